/*
 * Runs the treasure-box window: the player picks a free box or confirms a paid one, the request
 * goes out through CopySystem, and the result uncovers the rewards. Box contents must arrive
 * through saveBoxItem first, since clicks and results are ignored until m_bHasContents is set. A
 * click stores its box in m_nSelectedBox, and openBox later uses that number to place the won
 * reward, as the result itself names no box. m_bFirstTime marks the time before the first result
 * is shown. A countdown closes the window unless the team window is open.
 */
#include "CopySystem/HeroCopyAward.h"

#include <algorithm>
#include <cstring>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTimerAnimation.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"

namespace {

const scene2d::Color4B kBackground(0, 0, 0, 160);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

bool isBox(int number) { return number >= HeroCopyAward::kFirstBox && number <= HeroCopyAward::kLastBox; }

bool isPaidBox(int number) { return number >= HeroCopyAward::kFirstPaidBox && number <= HeroCopyAward::kLastBox; }

// Leaves the node as it is when it is not an image or the name resolves to no path.
void setImageOf(WyEngine::WyNode* node, const char* name) {
    auto* image = dynamic_cast<WyEngine::WyImage*>(node);
    const WyString path = resourceImagePath(name);
    if (image && !path.isEmpty()) image->setImage(path.getData());
}

}  // namespace

HeroCopyAward::HeroCopyAward() = default;

// The window may have been cleaned up before; m_pTimer is then null and its branch is skipped.
HeroCopyAward::~HeroCopyAward() { cleanup(); }

bool HeroCopyAward::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    // The base init has to succeed before the boxes are set up, because box() finds its nodes
    // through getWindow().
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("HeroCopyAward: window file %d is missing", kWindowTag);
        return false;
    }
    window->setTitle(textOf("tao fa succ"));
    window->setBackgroundColor(kBackground);
    if (auto* ground = dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(kBackgroundNode)))
        ground->setBackgroundColor(kBackground);
    for (int number = kFirstBox; number <= kLastBox; ++number) {
        WyEngine::WyNode* node = box(number);
        if (!node) continue;
        // Free boxes open on the click itself, while paid ones go through the confirmation dialog
        // first.
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(node))
            button->setSelectorOnButtonClicked(this, isPaidBox(number)
                                                         ? S2D_NODEFN(HeroCopyAward::onConfirmMoneyClikced)
                                                         : S2D_NODEFN(HeroCopyAward::onHeroAwardClikced));
        // Every box found gets its own instance of the part, the subtree that boxPart later
        // searches for picture, labels and arrow place.
        WyEngine::WyNode* part = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kBoxPart);
        if (!part) continue;
        part->setAnchorPoint(scene2d::Point(0, 0));
        part->setPosition(0, 0);
        node->addChild(part, 0, kBoxPart);
        if (!isPaidBox(number)) continue;
        // On a paid box the name label carries the price until showAwardItem writes the reward's
        // name over it.
        if (auto* price = dynamic_cast<WyEngine::WyLabel*>(part->getChildByTag(kPartName))) {
            price->setText(textOf("five yuan"));
            price->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            price->setPosition(part->getContentSize().width / 2, price->getPosition().y);
        }
        setImageOf(dynamic_cast<WyEngine::WyNode*>(part->getChildByTag(kPartImage)), "img/ThirTreaBox.png");
    }
    // Guide and arrow start on the first box and point there until a click moves on.
    if (WyEngine::WyNode* first = box(kFirstBox)) {
        if (Hero::_singleton) Hero::_singleton->showCopyGuide(1, first, "");
        showArrows(kFirstBox);
    }
    return true;
}

// The timer and the confirmation dialog hold this object as their callback target. Both are
// detached before the base cleanup, as a late timeout or a confirmed dialog would otherwise call
// into a window that is gone.
void HeroCopyAward::cleanup() {
    if (m_pTimer) {
        m_pTimer->setTimeOutSelector(nullptr, nullptr);
        m_pTimer = nullptr;
    }
    ConfirmationWindow::clearSelectorsOfTarget(this);
    WyEngine::WyWindowController::cleanup();
}

// The number serves both as the node id in the window file and as the tag that the click handlers
// read back. The result is null without a window, for a number outside the boxes or for a node
// that is not found, so callers test it.
WyEngine::WyNode* HeroCopyAward::box(int number) const {
    WyEngine::WyWindow* window = getWindow();
    if (!window || !isBox(number)) return nullptr;
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(number).c_str(), window);
}

WyEngine::WyNode* HeroCopyAward::partOf(int number, const char* path) const {
    WyEngine::WyNode* node = box(number);
    return node ? UIEditorParser::getSingleton()->getNodeByID(path, node) : nullptr;
}

// Builds the path below the box node: child 3 becomes "100-3".
WyEngine::WyNode* HeroCopyAward::boxPart(int number, int child) const {
    return partOf(number, ("100-" + std::to_string(child)).c_str());
}

// The countdown

void HeroCopyAward::setTimes(int seconds) { addCountDown(seconds); }

void HeroCopyAward::addCountDown(int seconds) {
    WyEngine::WyWindow* window = getWindow();
    WyEngine::WyNode* place =
        window ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(kCountDownNode).c_str(), window) : nullptr;
    // Without a place to show it no countdown is started, and a running one is left alone.
    if (!place) return;
    // The old timer loses its callback before it is removed, so a replaced countdown cannot close
    // the window in the middle of the new one.
    if (m_pTimer) {
        m_pTimer->setTimeOutSelector(nullptr, nullptr);
        if (m_pTimer->getParent()) m_pTimer->removeFromParentAndCleanup(true);
        m_pTimer = nullptr;
    }
    scene2d::RefPtr<WyEngine::WyTimerAnimation> timer(new WyEngine::WyTimerAnimation());
    timer->release();  // held by the pointer alone
    // Negative seconds count as 0 and values above kMaxSeconds as kMaxSeconds. If init fails, the
    // local pointer drops the timer on return and m_pTimer stays null.
    if (!timer->init(std::clamp(seconds, 0, int(kMaxSeconds)))) return;
    timer->setAnchorPoint(scene2d::Point(0, 0));
    timer->setPosition(0, 0);
    timer->setTimeOutSelector(this, S2D_NODEFN(HeroCopyAward::onCountDownOver));
    place->addChild(timer.get());
    m_pTimer = timer;
}

// With the team window open the boxes stay after the timeout. Otherwise the window removes itself,
// as the last step, because the removal may delete this object.
void HeroCopyAward::onCountDownOver(scene2d::Node*) {
    m_pTimer = nullptr;
    if (getCurentSceneWindowController(CopySystem::kTeamWindowTag)) return;
    removeCurentSceneWindowController(this);
}

// The box contents

bool HeroCopyAward::saveBoxItem(WyDataTransStream* stream) {
    if (!stream) return false;
    const _stOpenBox_ contents(stream);
    // The message is parsed into a local record first, so one cut short leaves the earlier
    // contents and the flag untouched.
    if (contents.failed) {
        wyLog("HeroCopyAward: box contents cut short are dropped");
        return false;
    }
    saveBoxItem(contents);
    return true;
}

void HeroCopyAward::saveBoxItem(const _stOpenBox_& contents) {
    m_contents = contents;
    // Opens the way for clicks and results, even when both groups are empty; the boxes of an empty
    // group are hidden below.
    m_bHasContents = true;
    for (int number = kFirstBox; number <= kLastBox; ++number) {
        const bool empty = isPaidBox(number) ? m_contents.paidDrops.empty() : m_contents.freeDrops.empty();
        if (empty)
            if (WyEngine::WyNode* node = box(number)) node->setIsVisible(false);
    }
}

// Clicks

void HeroCopyAward::lockBoxes(int first, int last) {
    // Only touch is switched off and the boxes stay visible; showAwardItem switches it on again
    // for boxes that reveal an item.
    for (int number = first; number <= last; ++number)
        if (WyEngine::WyNode* node = box(number)) node->setIsTouchEnabled(false);
}

void HeroCopyAward::onHeroAwardClikced(scene2d::Node* node) {
    const int number = node ? node->getTag() : 0;
    // The node must be the very box its tag names, so another node carrying the same tag does not
    // trigger a request.
    if (!m_bHasContents || !getWindow() || !isBox(number) || box(number) != node) return;
    if (Hero::_singleton) Hero::_singleton->delGuide();
    const bool paid = isPaidBox(number);
    // A paid pick locks all the boxes. A free pick locks just the free group, so a paid box can
    // still be opened afterwards.
    if (paid) {
        lockBoxes(kFirstBox, kLastBox);
        // Compares with the box picked before this click, so it has to run before m_nSelectedBox
        // is overwritten.
        if (m_nSelectedBox == kFirstBox) showArrows(kFirstBox);
    } else {
        lockBoxes(kFirstBox, kLastFreeBox);
    }
    // Stored before the request is sent, since openBox relies on it when the answer arrives.
    m_nSelectedBox = number;
    showArrows(number);
    setImageOf(boxPart(number, kPartImage), paid ? "img/ThirTreaBoxOpen.png" : "img/FirTreaBoxOpen.png");
    CopySystem::getSingleton()->requestOpenBox(m_contents.idRecord, paid);
}

void HeroCopyAward::onConfirmMoneyClikced(scene2d::Node* node) {
    const int number = node ? node->getTag() : 0;
    if (!m_bHasContents || !getWindow() || !isPaidBox(number)) return;
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    confirm->setText(textOf("ni que ren hua wu dian quan da kai bao xiang ma"));
    // The box number travels in the dialog's tag, and onConfirmMoneySure reads it back from there.
    confirm->setTag(number);
    confirm->setSureSelector(this, S2D_NODEFN(HeroCopyAward::onConfirmMoneySure));
    confirm->addToCurScene();
}

void HeroCopyAward::onConfirmMoneySure(scene2d::Node* dialog) {
    const int number = dialog ? dialog->getTag() : 0;
    if (!isPaidBox(number)) return;
    // The box is looked up again, because time passes while the dialog is open. From here a
    // confirmed paid box takes the same path as a free one, including its checks.
    if (WyEngine::WyNode* node = box(number)) onHeroAwardClikced(node);
}

// The type id was stored on the box node by showAwardItem; a node without such content does
// nothing.
void HeroCopyAward::seeBoxAwardItemInfo(scene2d::Node* node) {
    int32_t type = 0;
    if (getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(node), type))
        ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(type);
}

// Showing rewards

void HeroCopyAward::showArrows(int number) {
    // Before the first result the arrow moves: arrows on all boxes are removed before one is
    // placed. Afterwards they stay, so the won free box keeps its arrow when a paid box gets one
    // too.
    if (m_bFirstTime) {
        for (int other = kFirstBox; other <= kLastBox; ++other)
            if (WyEngine::WyNode* arrow = partOf(other, "100-4-1")) arrow->removeFromParentAndCleanup(true);
    }
    WyEngine::WyNode* place = boxPart(number, kPartArrowPlace);
    if (!place) return;
    // Replaces an arrow already on this box, so repeated calls do not stack them.
    if (scene2d::Node* old = place->getChildByTag(kArrowTag)) old->removeFromParentAndCleanup(true);
    WyEngine::WyAnimationNode* arrow = WyEngine::WyAnimationNode::nodeWithAnimation(
        WyAnimationFactory::getInstance()->generateAnimationByIndex(kArrowGroup, 0));
    if (!arrow) return;
    const scene2d::Size& size = place->getContentSize();
    arrow->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    arrow->setPosition(size.width / 2, size.height / 2 + kArrowLift);
    place->addChild(arrow, 0, kArrowTag);
}

// Turns a box into the display of one reward. A currency shows only amount and name, with the
// picture hidden and touch off. An item shows its icon, and a click on the box now opens the item
// details instead of requesting a box.
void HeroCopyAward::showAwardItem(const _stTemplateDrop_& drop, int number) {
    WyEngine::WyNode* node = box(number);
    if (!node) return;
    WyEngine::WyNode* image = boxPart(number, kPartImage);
    if (drop.kind < uint32_t(kCurrencyKinds)) {
        node->setIsTouchEnabled(false);
        if (image) image->setIsVisible(false);
    } else {
        // Needed because lockBoxes has usually switched touch off by the time a reward is shown.
        node->setIsTouchEnabled(true);
        const int32_t type = int32_t(drop.kind);
        // Stores the raw bytes of the type id on the node, for seeBoxAwardItemInfo to read on a
        // click.
        node->setScriptContent(&type, sizeof type);
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(node))
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(HeroCopyAward::seeBoxAwardItemInfo));
        const WyString path = ItemCtrl::getSingleton()->getItemImagePath(int(drop.idIcon), scene2d::Rect());
        if (auto* picture = dynamic_cast<WyEngine::WyImage*>(image)) {
            if (!path.isEmpty()) picture->setImage(path.getData());
            picture->setIsVisible(true);
        }
    }
    const scene2d::Size& size = node->getContentSize();
    if (auto* amount = dynamic_cast<WyEngine::WyLabel*>(boxPart(number, kPartAmount))) {
        amount->setText(std::to_string(drop.amount).c_str());
        amount->setAnchorPoint(scene2d::Point(0.5f, 0));
        // The amount sits 20 below the top edge: at y 80 in a box 100 high.
        amount->setPosition(size.width / 2, size.height - 20);
    }
    if (auto* name = dynamic_cast<WyEngine::WyLabel*>(boxPart(number, kPartName))) {
        name->setText(drop.name.c_str());
        name->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        name->setPosition(size.width / 2, 10);
    }
}

namespace {

// Where a group's entries go: the won one into `wonBox` (0: it cannot be shown), the rest into the
// group's boxes from `first` to `last`, past the won box; entries beyond the last box are not shown.
struct GroupPlacement {
    int wonBox = 0;
    int first = 0;
    int last = 0;
};

}  // namespace

// Shows the hero's own result and ignores those of other roles. The first result uncovers the free
// group, and a paid result uncovers the paid group, each through reveal.
void HeroCopyAward::openBox(const _awardSuc_& result) {
    Hero* hero = Hero::_singleton;
    if (!hero || result.idRole != uint32_t(hero->getID()) || !m_bHasContents || !getWindow()) return;
    // The result rewritten as a drop, for the case where no entry of the group matches it.
    _stTemplateDrop_ fromResult;
    fromResult.idIcon = result.idIcon;
    fromResult.kind = result.kind;
    fromResult.name = result.name;
    fromResult.amount = result.amount;

    const auto reveal = [&](const std::vector<_stTemplateDrop_>& group, const GroupPlacement& place) {
        std::vector<const _stTemplateDrop_*> rest;
        bool won = false;
        for (const _stTemplateDrop_& entry : group) {
            // Kind and amount together identify the won entry, and only the first match counts; an
            // identical second entry goes to the rest like any other.
            if (!won && place.wonBox != 0 && entry.kind == result.kind && entry.amount == result.amount) {
                won = true;
                showAwardItem(entry, place.wonBox);
                showArrows(place.wonBox);
            } else {
                rest.push_back(&entry);
            }
        }
        if (!won && place.wonBox != 0) {
            showAwardItem(fromResult, place.wonBox);
            showArrows(place.wonBox);
            // The result's own data took a box without using up an entry, so the last of the rest
            // makes way. A group of 3 then still fills 3 boxes: the won one and 2 others.
            if (!rest.empty()) rest.pop_back();
        }
        for (size_t i = 0; i < rest.size(); ++i) {
            int number = place.first + int(i);
            // Steps over the won box. With boxes 1 to 4, won box 2 and three entries left, they go
            // to 1, 3 and 4.
            if (place.wonBox != 0 && number >= place.wonBox) ++number;
            if (number > place.last) break;
            showAwardItem(*rest[i], number);
        }
    };

    if (m_bFirstTime) {
        // When the selected box is a paid one, the first free box serves as the won box of the
        // free group.
        const int wonBox = m_nSelectedBox > kLastFreeBox ? kFirstBox : m_nSelectedBox;
        reveal(m_contents.freeDrops, GroupPlacement{wonBox, kFirstBox, kLastFreeBox});
        // Cleared only after the free group is shown: showArrows still removes the old arrows
        // during that reveal, and later results do not lay out the free group again.
        m_bFirstTime = false;
    }
    if (result.paid == 1) {
        // A paid match counts only in a paid box; with a free box selected every entry is a rest one.
        const int wonBox = isPaidBox(m_nSelectedBox) ? m_nSelectedBox : 0;
        reveal(m_contents.paidDrops, GroupPlacement{wonBox, kFirstPaidBox, kLastBox});
    }
}

// Joins the non-zero rewards into one text, each value ending in "_". Experience 50 and money 200
// give the two labels with "50_" and "200_"; item 7 with count 2 adds its label and "#(7,0)X2". An
// item count of 0 leaves the item out whatever its id.
std::string HeroCopyAward::surelyGetText(const _stCopySurelyGet_& rewards) {
    const std::pair<const char*, int32_t> values[] = {{"huo de jingyan", rewards.experience},
                                                      {"huo de jinbi", rewards.money},
                                                      {"huo de chubeijin", rewards.reserveMoney},
                                                      {"huo de dianquan", rewards.points},
                                                      {"huo de tongbao", rewards.tongbao},
                                                      {"xueshi", rewards.xueshi},
                                                      {"str00065", rewards.str00065}};
    std::string text;
    for (const auto& value : values)
        if (value.second != 0) text += std::string(textOf(value.first)) + std::to_string(value.second) + "_";
    if (rewards.itemCount != 0)
        text += std::string(textOf("huo de wupin")) + "#(" + std::to_string(rewards.idItem) + ",0)X" +
                std::to_string(rewards.itemCount);
    return text;
}

bool HeroCopyAward::showSurelyGet(WyDataTransStream* stream) {
    if (!stream) return false;
    const _stCopySurelyGet_ rewards(stream);
    if (rewards.failed) {
        wyLog("HeroCopyAward: sure rewards cut short are dropped");
        return false;
    }
    WyEngine::WyWindow* window = getWindow();
    auto* box = window ? dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID(
                             std::to_string(kSurelyGetTextBox).c_str(), window))
                       : nullptr;
    if (box) box->setText(surelyGetText(rewards).c_str(), kWhite);
    // True means that the message was whole; it is returned even when there is no text box to show
    // the rewards in.
    return true;
}
