#include "World/LoadWin.h"

LoadWin* LoadWin::loadWin() {
    auto* window = new LoadWin();
    if (!window->init()) {
        window->release();
        return nullptr;
    }
    window->autorelease();
    return window;
}
