// The player's treasure boxes of a cleared copy (window 3560): four free boxes and four paid ones
// under a countdown. Opening a free box locks the free boxes, a paid one (after a confirmation) all
// eight; the result shows the won reward in the opened box and the other possible rewards of its
// group in the other boxes. The rewards every member gets are listed below the boxes.
#pragma once
#include <string>
#include <vector>

#include "CopySystem/CopySystem.h"
#include "Game/src/WyWindowController.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyNode;
class WyTimerAnimation;
}  // namespace WyEngine

class HeroCopyAward : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3560,
        kBackgroundNode = 1,  // tinted with the window
        kFirstBox = 2,        // boxes 2 to 5 are free
        kLastFreeBox = 5,
        kFirstPaidBox = 6,  // boxes 6 to 9 cost points
        kLastBox = 9,
        kSurelyGetTextBox = 11,  // the rewards every member gets
        kCountDownNode = 13,
        kBoxPart = 100,  // part of file 3560 in every box, and its tag
        kPartAmount = 1,
        kPartImage = 2,
        kPartName = 3,
        kPartArrowPlace = 4,
        kArrowTag = 1,  // the arrow inside the arrow place
        kArrowGroup = 7480,
        kArrowLift = 30,
        kMaxSeconds = 99,      // the countdown cannot show more
        kCurrencyKinds = 108,  // kinds below are currencies, the others item type ids
    };

    HeroCopyAward();
    ~HeroCopyAward() override;

    // Loads file 3560 and prepares the boxes; false when the file is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    // The countdown and the box confirmations forget the window.
    void cleanup() override;

    // The countdown in node "13", from the seconds clamped to 0..99; when it runs out the window goes
    // unless the team window is open.
    void setTimes(int seconds);
    void addCountDown(int seconds);
    void onCountDownOver(scene2d::Node* timer);

    // Replaces the box contents; an empty group hides its boxes. False for a record cut short, which
    // changes nothing.
    bool saveBoxItem(WyDataTransStream* stream);
    void saveBoxItem(const _stOpenBox_& contents);

    // A box clicked: free boxes open at once, paid ones after a confirmation tagged with the box.
    void onHeroAwardClikced(scene2d::Node* box);
    void onConfirmMoneyClikced(scene2d::Node* box);
    void onConfirmMoneySure(scene2d::Node* dialog);
    void seeBoxAwardItemInfo(scene2d::Node* box);

    // One reward shown in a box.
    void showAwardItem(const _stTemplateDrop_& drop, int box);
    // The arrow over a box (while no result has come, over that box alone).
    void showArrows(int box);
    // A result: the hero's own reveals the group of the opened box.
    void openBox(const _awardSuc_& result);
    // The rewards every member gets, into text box "11". False for a record cut short.
    bool showSurelyGet(WyDataTransStream* stream);
    static std::string surelyGetText(const _stCopySurelyGet_& rewards);

    WyEngine::WyNode* box(int number) const;
    WyEngine::WyNode* boxPart(int number, int child) const;
    int getSelectedBox() const { return m_nSelectedBox; }
    bool isFirstTime() const { return m_bFirstTime; }
    bool hasBoxItem() const { return m_bHasContents; }
    const _stOpenBox_& getBoxItem() const { return m_contents; }
    WyEngine::WyTimerAnimation* getCountDown() const { return m_pTimer.get(); }

private:
    void lockBoxes(int first, int last);
    WyEngine::WyNode* partOf(int number, const char* path) const;

    _stOpenBox_ m_contents;
    bool m_bHasContents = false;
    int m_nSelectedBox = kFirstBox;
    bool m_bFirstTime = true;
    scene2d::RefPtr<WyEngine::WyTimerAnimation> m_pTimer;
};
