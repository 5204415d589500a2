// The small money window the bag grid's money button opens: the hero's money, premium currency and
// coupons in short form, a button asking for the money tap, one for the premium currency (not open)
// and one to the activity list. A touch anywhere or the back button closes it.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"
#include "WyString.h"

class MoneyInfo : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 1035,
        kWindowFile = 100,  // file 100, element 1035
        kBackdrop = 11,
        kMoneyButton = 7,   // asks for the money tap
        kEmoneyButton = 8,  // premium currency, not open
        kGiftButton = 9,    // the activity list
        kMoneyLabel = 4,
        kEmoneyLabel = 5,
        kCouponLabel = 6,
        kMoneyTapMessage = 1148,
        kMoneyTapAction = 7,
    };

    // False when the file or one of its nodes is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void onPushEnded() override;

    void onWndTouched(scene2d::Node* node);
    void onMoneyBtnClick(scene2d::Node* node);
    void onEMoneyBtnClick(scene2d::Node* node);
    void onGiftMoneyBtnClick(scene2d::Node* node);

    // The short text of an amount: hundred-millions, ten-millions, ten-thousands or the number.
    static WyString filterMoney(uint32_t value);
};
