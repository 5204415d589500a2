#include "Social/ChatProcessor.h"

#include "Game/src/WyNavigationController.h"
#include "World/ShellHelpers.h"

bool ChatProcessor::isChating() const {
    WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
    return navigation && navigation->getWindowControllerByTag(kChatWindowTag);
}

int ChatProcessor::getChatCopyMark(const char* /*line*/) const { return -1; }
