// The recharge price list (window tag 8001): nine amounts, one row each from window file 8001/100,
// whose buttons hand the price index to the payment facade. Nothing in the game opens it yet.
#pragma once
#include "Game/src/WyWindow.h"

class WyPayWindow : public WyEngine::WyWindow {
public:
    enum : int {
        kWindowTag = 8001,
        kRowFile = 100,
        kListBox = 10832,
        kBeansButton = 3,
        kTopLabel = 2,
        kRowBeans = 2,  // labels of a row: the price in beans, then in money
        kRowMoney = 4,
        kRowButton = 10837,
        kAmountCount = 9,
        kBeansPerAmount = 20,
    };
    static constexpr int kAmounts[kAmountCount] = {5, 10, 20, 30, 50, 100, 200, 300, 500};

    static WyPayWindow* window();
    using WyEngine::WyWindow::init;
    // The argument is not used. False when the window file, its list box or a row format is missing.
    bool init(int unused);
    void onButtonClicked(scene2d::Node* button);
    void onButtonClicked91Beans(scene2d::Node* button);
    void addToCurScene();
};
