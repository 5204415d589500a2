/*
 * Gives the controller an empty tagged window on the first call; later calls change nothing.
 */
#include "Items/RecordingWindow.h"

#include "Game/src/WyWindow.h"

bool RecordingWindow::init() {
    if (getWindow()) return true;
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    if (!window) return false;
    window->setTag(m_nWindowTag);
    return WyEngine::WyWindowController::init(window);
}
