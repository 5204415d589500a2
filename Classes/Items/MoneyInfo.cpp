/*
 * Shows the player's coupon, money and emoney balances over a dark backdrop, with a button for
 * each. init finds the nodes, wires the handlers and writes the balances, which are not refreshed
 * afterwards; onPushEnded then adds the ways to close. The money button sends a request to the
 * server, the gift button asks TaskEventSystem for event data, and the emoney button only shows a
 * message.
 */
#include "Items/MoneyInfo.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Quests/TaskEventSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

}  // namespace

bool MoneyInfo::init() {
    auto* window =
        dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowFile, kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("MoneyInfo: window file %d/%d is missing", kWindowFile, kWindowTag);
        return false;
    }
    WyEngine::WyNode* backdrop = nodeOf(window, kBackdrop);
    auto* money = dynamic_cast<WyEngine::WyButton*>(nodeOf(window, kMoneyButton));
    auto* emoney = dynamic_cast<WyEngine::WyButton*>(nodeOf(window, kEmoneyButton));
    auto* gift = dynamic_cast<WyEngine::WyButton*>(nodeOf(window, kGiftButton));
    auto* moneyLabel = dynamic_cast<WyEngine::WyLabel*>(nodeOf(window, kMoneyLabel));
    auto* emoneyLabel = dynamic_cast<WyEngine::WyLabel*>(nodeOf(window, kEmoneyLabel));
    auto* couponLabel = dynamic_cast<WyEngine::WyLabel*>(nodeOf(window, kCouponLabel));
    // All seven nodes are checked before any is used, so a window file lacking one makes init fail
    // without a handler being set.
    if (!backdrop || !money || !emoney || !gift || !moneyLabel || !emoneyLabel || !couponLabel) return false;

    window->setFrameVisibled(false);
    window->setSelectorOnTouched(this, S2D_NODEFN(MoneyInfo::onWndTouched));
    window->setCloseButtonVisibled(false);
    backdrop->setBackgroundColor(scene2d::Color4B(0, 0, 0, 200));
    money->setSelectorOnButtonClicked(this, S2D_NODEFN(MoneyInfo::onMoneyBtnClick));
    emoney->setSelectorOnButtonClicked(this, S2D_NODEFN(MoneyInfo::onEMoneyBtnClick));
    gift->setSelectorOnButtonClicked(this, S2D_NODEFN(MoneyInfo::onGiftMoneyBtnClick));

    // Without a hero or user info the labels keep the text they were loaded with.
    const __SRV_USER_INFO__* info = Hero::getSingleton() ? Hero::getSingleton()->getUserInfo() : nullptr;
    if (info) {
        // A negative coupon count from the server shows as its unsigned value, as every amount here.
        couponLabel->setText(filterMoney(static_cast<uint32_t>(info->nCoupon)).getData());
        moneyLabel->setText(filterMoney(info->uMoney).getData());
        emoneyLabel->setText(filterMoney(info->uEmoney).getData());
    }
    return true;
}

void MoneyInfo::onPushEnded() {
    if (WyEngine::WyWindow* window = getWindow()) {
        // The back button shares the touch handler, so both close the window the same way.
        window->setBackButtonSelector(this, S2D_NODEFN(MoneyInfo::onWndTouched));
        window->setAutoCloseOnTouchSpace(true);
    }
}

void MoneyInfo::onWndTouched(scene2d::Node*) {
    // Pops whatever is on top of the current scene's stack, so this window has to be the top one
    // when it is touched.
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        stack->popWindowController(WyEngine::NavigateStyleTopToBottom);
}

void MoneyInfo::onMoneyBtnClick(scene2d::Node*) {
    WyDataTransStream request(kMoneyTapMessage);
    // The cast fixes the field written to the stream at 16 bits, whatever type the constant has.
    request << static_cast<uint16_t>(kMoneyTapAction);
    WyDataTransThread::getInstance()->transData(&request);
}

void MoneyInfo::onEMoneyBtnClick(scene2d::Node*) { showMessage(textOf("Not open Yet")); }

void MoneyInfo::onGiftMoneyBtnClick(scene2d::Node*) { TaskEventSystem::getSingleton()->requestEventData(0); }

// Shortens an amount to whole units, cutting the rest off. The tests are strict and start with the
// largest unit: 250000000 gives 2 with the first text, 12345678 gives 1 with the second, 10001
// gives 1 with the last, and 10000 is written in full. Exactly 10000000 falls to the last branch
// and gives 1000.
WyString MoneyInfo::filterMoney(uint32_t value) {
    std::string text;
    if (value > 100000000u) {
        text = std::to_string(value / 100000000u) + textOf("billion chu shi");
    } else if (value > 10000000u) {
        text = std::to_string(value / 10000000u) + textOf("qian wan");
    } else if (value <= 10000u) {
        text = std::to_string(value);
    } else {
        text = std::to_string(value / 10000u) + textOf("thousand sheng shi");
    }
    return WyString(text.c_str());
}
