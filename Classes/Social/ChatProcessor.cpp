#include "Social/ChatProcessor.h"

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyNavigationController.h"
#include "Login/QuickRegisterController.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"

__SRV_MSG_INFO__::__SRV_MSG_INFO__(WyDataTransStream* s) {
    unused1 = s->readUInt();
    type = s->readUShort();
    sub = s->readUShort();
    unused2 = s->readUInt();
    sender = s->readString();
    target = s->readString();
    content = s->readString();
    failed = s->failed();
}

ChatProcessor::ChatProcessor() {
    WyMessageCenter::getInstance()->registCommand(_MSG_TALK, this, WY_MSGFN(ChatProcessor::processMessage));
}

ChatProcessor::~ChatProcessor() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void ChatProcessor::processMessage(WyDataTransStream* stream) {
    __SRV_MSG_INFO__ info(stream);
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (info.failed) {
        wyLog("1004: cut short");
        return;
    }
    if (info.type != kAccountResult) return;
    const WyString& content = info.content;
    if (content == "PASSWDOK") {
        showMessage(LanguageTextParser::getSingleton()->valueOfKey("mimaxiugaichenggong"));
    } else if (content == "ACCOK") {
        QuickRegisterController::onRegistered();
    } else if (content == "NEW_ROLE") {
    } else {
        returnMainMenu(content);
        showMessage(content.getData());
    }
}

bool ChatProcessor::isChating() const {
    WyEngine::WyNavigationController* navigation = getCurentSceneNavigationController();
    return navigation && navigation->getWindowControllerByTag(kChatWindowTag);
}

int ChatProcessor::getChatCopyMark(const char* /*line*/) const { return -1; }
