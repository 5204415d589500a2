// The player's side of a turn: the command ring, the skill list, the item choice, the target tests,
// auto battle, the cooldowns, the SP bar and the 1041 messages.
#include <algorithm>
#include <cstring>
#include <string>

#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyLoadBar.h"
#include "Game/src/WyTimerAnimation.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatText.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyTile.h"
#include "scene2d/Director.h"

using scene2d::Point;

namespace {

// Gold marks a skill that is ready by name and payable by cost; the two colours below replace it
// separately, so one row can show a grey name beside a red cost.
const scene2d::Color4B kSkillColour(247, 213, 76, 255);
const scene2d::Color4B kCoolingColour(134, 134, 134, 255);
const scene2d::Color4B kUnpaidColour(254, 95, 106, 255);
const scene2d::Color4B kSkillListColour(0, 0, 0, BattleLayer::kSkillListOpacity);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const Point kTimerPosition(135, 420);      // design units
const Point kTurnLabelPosition(260, 460);  // design units
constexpr float kNewCommandY = 40;         // design units

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Without a hero the id is -1, and callers that look up a record test for a negative value before
// casting to unsigned, since the cast would turn -1 into 4294967295.
int32_t heroId() { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

bool inNewPlayerGuide() { return Hero::_singleton && Hero::_singleton->isNewPlayerGuide(); }

void showGuideTip() { showTip(text("guideMsg"), {}, 0, nullptr, nullptr); }

void send(WyDataTransStream& request) { WyDataTransThread::getInstance()->transData(&request); }

// A ring button's image and its place on the ring by device type (types 0, 5 and 6 share a column);
// a negative coordinate stands for the middle of the ring.
struct RingButton {
    // Serves both as the child tag that ringButton looks up and as the value onButtonClicked
    // switches on, so the two stay in step through this table.
    int tag;
    // Used as the pressed picture only, so at rest the ring's own artwork shows through; the auto
    // button is the exception while auto battle is on.
    const char* image;
    Point places[5];  // other types, type 1, type 2, type 3, type 4
};
constexpr float kMiddle = -1;
// Adding a row gives the ring another button, but its tag also needs a case in onButtonClicked, or
// a click just swaps the ring for the new-command button.
const RingButton kRingButtons[] = {
    {BattleLayer::kSpSkillButton, "img/petBtnSel.png", {{180, 84}, {180, 74}, {180, 71}, {200, 78}, {180, 78}}},
    {BattleLayer::kAttackButton, "img/attackBtnSel.png", {{60, 170}, {60, 151}, {60, 143}, {67, 158}, {60, 159}}},
    {BattleLayer::kSkillButton, "img/skillBtnSel.png", {{158, 170}, {158, 151}, {157, 143}, {174, 158}, {157, 159}}},
    {BattleLayer::kAutoButton,
     "img/autoAttackBtnSel.png",
     {{kMiddle, kMiddle}, {kMiddle, kMiddle}, {kMiddle, kMiddle}, {kMiddle, kMiddle}, {kMiddle, kMiddle}}},
    {BattleLayer::kItemButton, "img/itemBtnSel.png", {{36, 83}, {36, 73}, {36, 70}, {41, 78}, {37, 77}}},
    {BattleLayer::kEscapeButton,
     "img/escapeBtnSel.png",
     {{kMiddle, 29}, {kMiddle, 29}, {kMiddle, 26}, {kMiddle, 29}, {kMiddle, 29}}},
};

Point ringPlace(const RingButton& button, const scene2d::Size& ring) {
    const int type = currentDeviceType();
    // Types outside 1 to 4 fall back to column 0, which keeps the index inside the five places
    // whatever the device reports.
    const Point& p = button.places[type >= 1 && type <= 4 ? type : 0];
    // Each axis is resolved by itself: the escape button's x of -1 on a ring 240 wide becomes 120,
    // while its y of 29 is taken as it stands.
    return Point(p.x == kMiddle ? ring.width / 2 : p.x, p.y == kMiddle ? ring.height / 2 : p.y);
}

// A titled button with its two pictures; null when a picture is missing.
WyEngine::WyButton* titledButton(const char* background, const char* pressed, const char* title, int size) {
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return nullptr;
    const WyString normal = resourceImagePath(background);
    const WyString down = resourceImagePath(pressed);
    if (normal.isEmpty() || down.isEmpty()) return nullptr;
    button->setBackgroundImage(normal.getData());
    button->setSelectedImage(down.getData());
    // A path can resolve and the picture still fail to load, so the tile itself is checked before
    // the button is handed out.
    if (!button->getBackgroundTile()) return nullptr;
    button->setTitle(title, "Arial", static_cast<float>(size), kWhite);
    return button;
}

// The title at the scaled size, made smaller until it fits the button's picture.
void setFittedTitle(WyEngine::WyButton* button, const char* title, int size) {
    // The limit is the button's own width, so the background picture has to be set before this is
    // called.
    const float width = button->getContentSizeInPixels().width;
    // Each pass lays the title out again one size smaller and measures the result. A title 90 wide
    // at size 15 on a button 80 wide is retried at 14, 13 and so on, and the first size that fits
    // is left in place.
    for (; size > 1; --size) {
        button->setTitle(title, "Arial", static_cast<float>(size), kWhite);
        const WyTile* tile = button->getTitleTile();
        if (!tile || tile->getTextureRect().size.width <= width) return;
    }
    // Reached when no size above 1 fits, or when the size passed in was already 1 or less; the
    // title is then set at size 1 without measuring.
    button->setTitle(title, "Arial", 1.0f, kWhite);
}

}  // namespace

// Layout

bool BattleLayer::buildControls() {
    const scene2d::Size window = getContentSize();

    m_pCancelAutoButton =
        titledButton("img/SetBtn.png", "img/SetBtnSelect.png", text("qu xiao zidong"), gFontSizeMake(16));
    if (!m_pCancelAutoButton) return false;
    m_pCancelAutoButton->setTag(kCancelAutoButton);
    m_pCancelAutoButton->setAnchorPoint(Point(0.5f, 0));
    m_pCancelAutoButton->setPosition(Point(window.width / 2, setPoint(0, kNewCommandY).y));
    // Hidden until auto battle is on; beginTurn and onAutoButtonClicked show it, and
    // onCancelAutoAttackButtonClicked hides it again.
    m_pCancelAutoButton->setIsVisible(false);
    m_pCancelAutoButton->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onCancelAutoAttackButtonClicked));
    addChild(m_pCancelAutoButton);

    WyEngine::WyNode* chatBackdrop = WyEngine::WyNode::node();
    if (!chatBackdrop) return false;
    chatBackdrop->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    chatBackdrop->setAnchorPoint(Point(0, 0));
    setNodePostion(chatBackdrop, kChatLineX, kChatLineY);
    // Added before the chat text so that, at equal z order, it is drawn beneath it.
    addChild(chatBackdrop);
    m_pChatText = ChatText::chatText(kChatLineWidth, "Arial", static_cast<float>(gFontSizeMake(12)), chatBackdrop);
    if (!m_pChatText) return false;
    m_pChatText->setTag(kChatLine);
    m_pChatText->setMaxShowLine(1);
    m_pChatText->setPosition(setPoint(kChatLineX, kChatLineY));
    addChild(m_pChatText);

    m_pChatButton = WyEngine::WyButton::button();
    const WyString chat = resourceImagePath("mainInterface/chat.png");
    if (!m_pChatButton || chat.isEmpty()) return false;
    m_pChatButton->setBackgroundImage(chat.getData());
    m_pChatButton->setTag(kChatButton);
    m_pChatButton->setAnchorPoint(Point(0, 0));
    setNodePostion(m_pChatButton, 0, kChatButtonY);
    m_pChatButton->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onButtonClicked));
    addChild(m_pChatButton);

    // The title names what a click will do, not the present state: while the bars are shown it
    // offers to hide them.
    const char* bloodTitle = text(BattleFighter::isShowBlood ? "yincangxuetiao" : "xianshixuetiao");
    m_pBloodSwitch = titledButton("img/BtnNormalFor4.png", "img/BtnClickFor4.png", bloodTitle, gFontSizeMake(15));
    if (!m_pBloodSwitch) return false;
    setFittedTitle(m_pBloodSwitch, bloodTitle, gFontSizeMake(15));
    m_pBloodSwitch->setAnchorPoint(Point(0, 0));
    // The anchor is the lower left corner, so the button's width is taken off the window's width
    // to bring its right edge flush with the window. This needs the picture's size, hence the
    // placement after titledButton.
    m_pBloodSwitch->setPosition(
        Point(window.width - m_pBloodSwitch->getContentSize().width, setPoint(0, kBloodSwitchY).y));
    m_pBloodSwitch->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onSwitchBloodBtnClick));
    addChild(m_pBloodSwitch);
    return true;
}

// Turn begin

void BattleLayer::beginTurn() {
    m_turnStartTime = currentTimeInMS();
    ++m_turnIndex;
    doAllFightersWaiting();
    // A timer still running from before is kept; onTimerOut and closeTimer clear the pointer, and
    // only then is a new one made.
    if (!m_pTimer) {
        auto* timer = new WyEngine::WyTimerAnimation();
        if (timer->init(kCommandSeconds)) {
            setNodePostion(timer, kTimerPosition);
            timer->setTimeOutSelector(this, S2D_NODEFN(BattleLayer::onTimerOut));
            addChild(timer);
            m_pTimer = timer;
        }
        // Gives up the reference held since new. After addChild the layer keeps the timer alive;
        // if init failed, this frees it and m_pTimer stays null.
        timer->release();
    }
    if (m_turnIndex == 0) {
        showFighters();
        showSpBar();
    }
    // No order at all counts as manual play, so the commands appear unless an order with ucAuto 1
    // is held. On later turns such an order leaves the command panel alone.
    if (!s_attackInfo || s_attackInfo->ucAuto != 1) {
        showOperationButtons();
    } else if (m_turnIndex == 0) {
        showOperationButtons();
        if (m_pCancelAutoButton) m_pCancelAutoButton->setIsVisible(true);
        scheduleOnce(S2D_SCHEDULE(BattleLayer::onStartAutoFighter), kAutoStartDelay);
    }
    showTurnIndex();
    // Runs once per turn, so a cooldown of 3 stored during one turn reads 2 when the next has
    // begun.
    coolDownSkill();
}

void BattleLayer::showSpBar() {
    // The bar is made once, and only for a hero who has phantom skills; upDateSpProgressBar does
    // nothing while it is missing.
    if (m_pSpBar || SkillSystem::getSingleton()->getPhantonSkillVec().empty()) return;
    const int32_t hero = heroId();
    const __MSG_FIGHTER__* record = hero < 0 ? nullptr : getFighterRecord(static_cast<uint32_t>(hero));
    auto* bar = new WyEngine::WyLoadBar();
    if (bar->init()) {
        bar->setMaxValue(kMaxSp);
        // The starting value comes from the hero's fighter record, capped at the bar's maximum,
        // and is 0 when there is no hero or no record.
        bar->setValue(record ? std::min<unsigned>(record->usSp, kMaxSp) : 0);
        bar->setAnchorPoint(Point(0.5f, 0));
        bar->setPosition(Point(getContentSize().width / 2, 0));
        addChild(bar);
        m_pSpBar = bar;
    }
    bar->release();
}

void BattleLayer::showTurnIndex() {
    // The backdrop is created together with the label, so this one test also prevents a second
    // backdrop. It is added first to lie under the text.
    if (!m_pTurnLabel) {
        if (WyEngine::WyImage* back = resourceImage("img/MoneyInputBg.png")) {
            back->setAnchorPoint(Point(0.5f, 0.5f));
            setNodePostion(back, kTurnLabelPosition);
            addChild(back);
        }
        m_pTurnLabel =
            WyEngine::WyLabel::labelWithStringFont(text("hui he 0/30"), "Arial", static_cast<float>(gFontSizeMake(12)));
        if (!m_pTurnLabel) return;
        m_pTurnLabel->setAnchorPoint(Point(0.5f, 0.5f));
        setNodePostion(m_pTurnLabel, kTurnLabelPosition);
        addChild(m_pTurnLabel);
    }
    // Outside 0 to kTurnLimit - 1 the label keeps its last text. Within the range the number shown
    // is one higher than the index, so index 0 reads as turn 1.
    if (m_turnIndex < 0 || m_turnIndex >= kTurnLimit) return;
    const std::string label = TextFormat::format(text("hui he %d/30"), {m_turnIndex + 1});
    m_pTurnLabel->setText(cutDownText(kTurnLabelMaxChars, label.c_str()).getData());
    m_pTurnLabel->setIsVisible(true);
}

// When the time runs out the commands are taken away and no order is sent from here.
void BattleLayer::onTimerOut(scene2d::Node*) {
    m_pTimer = nullptr;  // it removes itself
    hideOperationButtons();
}

// Ends the countdown early once an order has gone out. Clearing the pointer matters as much as
// removing the node, since beginTurn makes a new timer only when it is null.
void BattleLayer::closeTimer() {
    if (m_pTimer) {
        m_pTimer->removeFromParentAndCleanup(true);
        m_pTimer = nullptr;
    }
    if (m_pCommandPanel) m_pCommandPanel->setIsVisible(false);
}

// The command panel

void BattleLayer::buildCommandPanel() {
    WyEngine::WyNode* panel = WyEngine::WyNode::node();
    if (!panel) return;
    // Stored before the ring is built, so a missing ring picture still leaves a panel with the
    // new-command button on it.
    m_pCommandPanel.reset(panel);
    panel->setContentSize(getContentSize());
    addChild(panel);
    WyEngine::WyImage* ring = resourceImage("img/battleBtnBg.png");
    if (ring) {
        ring->setTag(kRing);
        ring->setAnchorPoint(Point(0.5f, 0.5f));
        ring->setPosition(Point(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
        panel->addChild(ring);
        const bool autoOn = s_attackInfo && s_attackInfo->ucAuto == 1;
        for (const RingButton& entry : kRingButtons) {
            WyEngine::WyButton* button = WyEngine::WyButton::button();
            const WyString image = resourceImagePath(entry.image);
            // A button without its picture is left out and the rest of the ring is still built;
            // ringButton then returns null for its tag.
            if (!button || image.isEmpty()) continue;
            button->setTag(entry.tag);
            button->setAnchorPoint(Point(0.5f, 0.5f));
            button->setSelectedImage(image.getData());
            // Gives the auto button its pressed look at rest as a sign that auto battle is on;
            // onCancelAutoAttackButtonClicked clears this background again.
            if (entry.tag == kAutoButton && autoOn) button->setBackgroundImage(image.getData());
            button->setPosition(ringPlace(entry, ring->getContentSize()));
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onButtonClicked));
            ring->addChild(button);
        }
    }
    WyEngine::WyButton* next =
        titledButton("img/SetBtn.png", "img/SetBtnSelect.png", text("xin shi zhi ling"), gFontSizeMake(15));
    if (next) {
        next->setTag(kNewCommandButton);
        next->setAnchorPoint(Point(0.5f, 0));
        next->setPosition(Point(panel->getContentSize().width / 2, setPoint(0, kNewCommandY).y));
        // Starts hidden because the ring is the first thing offered; showCommand later keeps
        // exactly one of the two visible.
        next->setIsVisible(false);
        next->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onNewCommandClicked));
        panel->addChild(next);
    }
}

WyEngine::WyButton* BattleLayer::ringButton(int tag) const {
    if (!m_pCommandPanel) return nullptr;
    scene2d::Node* ring = m_pCommandPanel->getChildByTag(kRing);
    return ring ? dynamic_cast<WyEngine::WyButton*>(ring->getChildByTag(tag)) : nullptr;
}

WyEngine::WyButton* BattleLayer::getNewCommandButton() const {
    return m_pCommandPanel ? dynamic_cast<WyEngine::WyButton*>(m_pCommandPanel->getChildByTag(kNewCommandButton))
                           : nullptr;
}

void BattleLayer::showOperationButtons() {
    if (!m_pCommandPanel) buildCommandPanel();
    if (!m_pCommandPanel) return;
    m_pCommandPanel->setIsVisible(true);
    // The guide follows the turn index: the skill button on the first turn, the SP skill button on
    // the second, and nothing from the third on. onButtonClicked enforces the same order for new
    // players.
    if (m_turnIndex == 0)
        showGuideAt(ringButton(kSkillButton));
    else if (m_turnIndex == 1)
        showGuideAt(ringButton(kSpSkillButton));
    else if (m_turnIndex == 2)
        removeGuide();
    showCommand(true);
    if (m_pChatButton) m_pChatButton->setIsVisible(true);
}

void BattleLayer::hideOperationButtons() {
    if (m_pCommandPanel) m_pCommandPanel->setIsVisible(false);
    // The chat button is hidden only for a manual order that exists. With auto battle on, or with
    // no order, it keeps its present state.
    if (m_pChatButton && s_attackInfo && s_attackInfo->ucAuto == 0) m_pChatButton->setIsVisible(false);
    if (getChildByTag(kSkillListTag)) removeChildByTag(kSkillListTag, true);
    removeGuide();
}

// True shows the ring to choose from; false shows the new-command button, which brings the ring
// back through onNewCommandClicked while a chosen order waits for its target.
void BattleLayer::showCommand(bool ring) {
    if (!m_pCommandPanel) return;
    if (scene2d::Node* node = m_pCommandPanel->getChildByTag(kRing)) node->setIsVisible(ring);
    if (scene2d::Node* node = m_pCommandPanel->getChildByTag(kNewCommandButton)) node->setIsVisible(!ring);
}

void BattleLayer::onNewCommandClicked(scene2d::Node*) { showCommand(true); }

void BattleLayer::showGuideAt(scene2d::Node* node) {
    if (Hero::_singleton && node) Hero::_singleton->showNewPlayerGuide(0, node, "");
}

void BattleLayer::removeGuide() {
    if (Hero::_singleton) Hero::_singleton->delGuide();
}

// Buttons

void BattleLayer::onButtonClicked(scene2d::Node* node) {
    if (!node) return;
    const int tag = node->getTag();
    // During the guide the first turn accepts only the skill button and the second only the SP
    // skill button, chat included in the refusal; other clicks get the tip and change nothing.
    if (inNewPlayerGuide() &&
        ((m_turnIndex == 0 && tag != kSkillButton) || (m_turnIndex == 1 && tag != kSpSkillButton))) {
        showGuideTip();
        return;
    }
    // A command chosen by hand on the first turn overrides the auto order. Cancelling also drops
    // the delayed start, which could otherwise fire on top of the player's choice; opening the
    // chat does not count as choosing.
    if (s_attackInfo && s_attackInfo->ucAuto == 1 && tag != kChatButton && m_turnIndex == 0)
        onCancelAutoAttackButtonClicked(nullptr);
    switch (tag) {
        case kSpSkillButton: {
            BattleFighter* hero = getHeroFighter();
            // Phantom skills open only on a full SP bar; one point short gives the message
            // instead.
            if (hero && hero->getCurSp() >= kMaxSp)
                showBattleSkillUI(true);
            else
                showMessage(text("spbuzu"));
            break;
        }
        case kAttackButton:
            // Only stores the order. With target type and target code both -1, the next click on a
            // fighter of the other camp that is not a pet completes and sends it.
            newAttackInfo(MsgAttackInfo{kCommandAttack, 0, 0, 0, 0, -1, -1, kNoRule});
            break;
        case kSkillButton:
            showBattleSkillUI(false);
            return;
        case kAutoButton:
            onAutoButtonClicked();
            break;
        case kItemButton: {
            ItemList items;
            ItemCtrl* control = ItemCtrl::getSingleton();
            // The bag is filled with the items this battle type admits; the choice comes back
            // through onTempBagItemChoose, so the ring stays up until then.
            control->filterBattleItem(m_battleType, items);
            control->createTmpBag(kItemPickerKind, this, "", "", true, items, true);
            return;
        }
        case kEscapeButton:
            // Bit test on the map's type: in a copy map the escape is refused and nothing is sent.
            if (MapLayer::nType & kCopyMapBit) {
                showMessage(text("fubenbunengtaobao"));
                return;
            }
            sendEscapeMsg();
            hideOperationButtons();
            break;
        case kChatButton:
            ChatProcessor::getSingleton()->pushChatController();
            return;
        default:
            break;
    }
    showCommand(false);
}

void BattleLayer::onSwitchBloodBtnClick(scene2d::Node*) {
    const bool wasShown = BattleFighter::isShowBlood;
    // The switch is shared by the fighters, so it is changed once and each fighter is then asked
    // to update its bar.
    BattleFighter::isShowBlood = !wasShown;
    if (m_pBloodSwitch)
        setFittedTitle(m_pBloodSwitch, text(wasShown ? "xianshixuetiao" : "yincangxuetiao"), gFontSizeMake(15));
    for (BattleFighter* fighter : fightersInRecordOrder()) fighter->setBloodBarVisible();
}

// Skills

void BattleLayer::showBattleSkillUI(bool phantom) {
    BattleFighter* hero = getHeroFighter();
    if (!hero) return;
    if (getChildByTag(kSkillListTag)) removeChildByTag(kSkillListTag, true);
    UIEditorParser* parser = UIEditorParser::getSingleton();
    WyEngine::WyNode* window = parser->getUIWithFile(kSkillListTag);
    if (!window) return;
    window->setBackgroundColor(kSkillListColour);
    if (auto* frame = dynamic_cast<WyEngine::WyWindow*>(window)) frame->setTitle(text("Skills"));
    // The UI file's number is reused as the child tag, which lets hideOperationButtons and
    // getSkillList find the window later.
    window->setTag(kSkillListTag);
    addChild(window);
    auto* box = dynamic_cast<WyEngine::WyListBox*>(parser->getNodeByID(std::to_string(kSkillListBox).c_str(), window));
    if (!box) return;
    box->setDelegate(this);
    // Clears the rows that came with the UI file before the real ones are added.
    box->removeAllItems();

    SkillSystem* skills = SkillSystem::getSingleton();
    const std::vector<_stMagicInfo_> list = phantom ? skills->getPhantonSkillVec() : skills->getBattleSkillVec();
    const bool guide = m_turnIndex == 0 || (m_turnIndex == 1 && phantom);
    for (const _stMagicInfo_& skill : list) {
        WyEngine::WyNode* row = parser->getUIWithFile(kSkillListTag, kSkillRowFile);
        if (!row) break;
        if (auto* name = dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID("1", row))) {
            name->setText(skill.name.getData());
            // Colours are fixed when the list is built; a row does not change while the window
            // stays open.
            name->setColor(isSkillCoolDown(skill.idMagic) != 0 ? kCoolingColour : kSkillColour);
        }
        if (auto* cost = dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID("2", row))) {
            cost->setText(skillCostText(skill).c_str());
            cost->setColor(canPaySkill(skill, hero) ? kSkillColour : kUnpaidColour);
        }
        // The row holds these raw bytes and onListBoxItemSelected copies them back into the same
        // struct, so BattleSkillChoice must stay plain data without owning members.
        const BattleSkillChoice choice{skill.idMagic, skill.second, skill.third, skill.targetType, skill.targetRule};
        row->setScriptContent(&choice, sizeof choice);
        box->addItem(row);
        if (guide) showGuideAt(row);
    }
}

std::string BattleLayer::skillCostText(const _stMagicInfo_& skill) {
    static const char* const kCostKeys[] = {"xiaohao MP", "xiaohao HP", "xiaohao SP"};
    if (skill.costKind > 2) return std::string();
    // The last digit of costCode is the mode, not part of the amount: 502 prints as 50 after the
    // text for its kind of cost.
    return std::string(text(kCostKeys[skill.costKind])) + std::to_string(skill.costCode / 10);
}

// Splits costCode into an amount and a mode in its last digit. Mode 2 is a flat amount: 502 needs
// 50 points. Mode 4 is thousandths of the maximum: 1004 means 100 thousandths, so a fighter with a
// maximum of 850 needs 85. Other modes and other kinds of cost count as payable.
bool BattleLayer::canPaySkill(const _stMagicInfo_& skill, const BattleFighter* fighter) {
    if (!fighter) return false;
    const int64_t amount = skill.costCode / 10;
    const int mode = skill.costCode % 10;
    int64_t current = 0, maximum = 0;
    switch (skill.costKind) {
        case 0:
            current = fighter->getCurrentMagic();
            maximum = fighter->getMaxMagic();
            break;
        case 1:
            current = fighter->getCurrentBlood();
            maximum = fighter->getMaxBlood();
            break;
        case 2:
            current = fighter->getCurSp();
            maximum = kMaxSp;
            break;
        default:
            return true;
    }
    if (mode == 2) return amount <= current;
    // Multiplying before dividing keeps the fraction, and the 64-bit values keep the product from
    // overflowing.
    if (mode == 4) return maximum * amount / 1000 <= current;
    return true;
}

void BattleLayer::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    removeGuide();
    if (m_turnIndex == 0 && inNewPlayerGuide()) {
        // In the guide's first turn the player is led on to one fixed fighter of side 0; its tag
        // is remembered so that onFighterClicked can refuse another one.
        if (BattleFighter* enemy = getFighterBySidePos(0, kGuideFighterPosition)) {
            showGuideAt(enemy);
            m_guideTarget = static_cast<uint32_t>(enemy->getTag());
        }
    }
    if (!item) return;
    void* data = nullptr;
    unsigned size = 0;
    item->getScriptContent(&data, size);
    // Too little data would make the copy below read past its end, so such a row is ignored.
    if (!data || size < sizeof(BattleSkillChoice)) return;
    BattleSkillChoice choice;
    std::memcpy(&choice, data, sizeof choice);
    // Checked before a new order is made, so a skill still cooling leaves both the earlier order
    // and the open list untouched.
    if (const int32_t turns = isSkillCoolDown(choice.idMagic)) {
        const std::string message =
            std::string(text("gai ji neng haixu lengque")) + std::to_string(turns) + text("hui he");
        showMessage(message.c_str());
        return;
    }
    newAttackInfo(MsgAttackInfo{kCommandSkill, choice.idMagic, choice.second, 0, choice.third, choice.targetType, -1,
                                choice.targetRule});
    if (getChildByTag(kSkillListTag)) removeChildByTag(kSkillListTag, true);
    showCommand(false);
    // Skills whose target follows from their type are sent at once; for the others the order waits
    // for a click on a fighter.
    if (assignSelectedEffect()) onSendAttackMsg();
}

// Picks the target for types 0 to 3: the hero, the hero's pet, side 1 or side 0. False means
// either that the type needs a click or that no such fighter was found, and the caller then sends
// nothing.
bool BattleLayer::assignSelectedEffect() {
    if (!s_attackInfo) return false;
    BattleFighter* target = nullptr;
    switch (s_attackInfo->nTargetType) {
        case 0:
            target = getHeroFighter();
            break;
        case 1:
            target = getCurBattlePet();
            break;
        case 2:
            return selectOnSide(1) != nullptr;
        case 3:
            return selectOnSide(0) != nullptr;
        default:
            return false;
    }
    if (target) target->runSelectedEffect();
    return target != nullptr;
}

// Items

void BattleLayer::onTempBagItemChoose(ItemEx* item) {
    if (!item) return;
    showCommand(false);
    const int k = item->kindCode;
    // The last three digits decide. A code ending in 120 or 250 needs a target, so the order is
    // stored with the code for selectedItemTarget to judge, and the player clicks next.
    if (k % 1000 >= 100 && k % 1000 <= 299) {
        newAttackInfo(MsgAttackInfo{kCommandItem, item->itemId, 0, 0, 0, -1, k, kNoRule});
        return;
    }
    // Codes whose last two digits are 00 to 09 and that were not caught above give no order: 5305
    // ends here, while 5350 goes on.
    if (k % 100 >= -9 && k % 100 <= 9) return;
    // Everything else is used on the hero directly. The hero has to be marked first, because
    // onSendAttackMsg takes its target from the selection.
    if (BattleFighter* hero = getHeroFighter()) hero->runSelectedEffect();
    newAttackInfo(MsgAttackInfo{kCommandItem, item->itemId, 0, 0, 0, -1, -1, kNoRule});
    onSendAttackMsg();
}

// Targets

uint16_t BattleLayer::roleTypeOf(uint32_t id) const {
    const __MSG_FIGHTER__* record = getFighterRecord(id);
    // The kind is reported only when the fighter has both a record and a figure in the layer;
    // otherwise it is 0.
    return record && getFighterWithId(id) ? record->usKind : 0;
}

// One of two tests that must both pass in onFighterClicked. For item orders it decides the side;
// for attacks and skills, whose code is -1, it only rules out pets.
bool BattleLayer::selectedItemTarget(BattleFighter* fighter) const {
    if (!fighter || !s_attackInfo) return false;
    if (roleTypeOf(static_cast<uint32_t>(fighter->getTag())) == kPetRoleType) return false;
    const int32_t code = s_attackInfo->nTargetCode;
    if (code == -1) return true;
    // The hundreds digit names the side: 2150 gives 150 and then 1, so side 1 is required, while
    // 2250 requires side 0.
    switch (code % 1000 / 100) {
        case 1:
            return fighter->getSide() == 1;
        case 2:
            return fighter->getSide() == 0;
        default:
            return false;
    }
}

bool BattleLayer::selectedSkillTarget(BattleFighter* fighter) const {
    if (!fighter || !s_attackInfo) return false;
    // An item order was already judged by selectedItemTarget, so it passes here.
    if (s_attackInfo->nTargetCode != -1) return true;
    const int32_t type = s_attackInfo->nTargetType;
    const bool ownCamp = getFighterCamp(static_cast<uint32_t>(fighter->getTag())) == getSelfCampType();
    if (type == -1 || (type >= 21 && type <= 29) || type == 31) return !ownCamp;
    // Own-camp types. With kRuleDeadTarget the fighter must also be at zero blood, so a living
    // ally is refused.
    if ((type >= 11 && type <= 14) || (type >= 32 && type <= 36))
        return ownCamp && (s_attackInfo->ucTargetRule != kRuleDeadTarget || fighter->getCurrentBlood() == 0);
    return false;
}

void BattleLayer::onFighterClicked(scene2d::Node* node) {
    auto* fighter = dynamic_cast<BattleFighter*>(node);
    if (!s_attackInfo || !fighter) return;
    // A wrong choice during the guide shows the tip and lifts the restriction, so the next click
    // is judged by the usual rules.
    if (m_guideTarget != 0 && static_cast<uint32_t>(fighter->getTag()) != m_guideTarget) {
        showGuideTip();
        m_guideTarget = 0;
        return;
    }
    // Clicks count only while commands are being taken and the order is a manual one.
    if (m_state != kStateTurnBegin || s_attackInfo->ucAuto != 0) return;
    BattleFighter* previous = getSelectedFighter();
    // The fighter is marked before the tests because onSendAttackMsg sends to whichever fighter is
    // selected. If a test fails, the mark is taken off and the earlier selection restored.
    fighter->runSelectedEffect();
    if (selectedItemTarget(fighter) && selectedSkillTarget(fighter)) {
        onSendAttackMsg();
        return;
    }
    showMessage(text("wufaxuanzegaimubiao"));
    fighter->cancleSelectedEffect();
    if (previous && previous != fighter) previous->runSelectedEffect();
}

BattleFighter* BattleLayer::firstFighterOnSide(uint16_t side) const {
    for (BattleFighter* fighter : fightersInRecordOrder())
        if (fighter->getSide() == side) return fighter;
    return nullptr;
}

// Keeps a selection already on the wanted side and otherwise marks the first fighter there in
// record order; null means the side is empty.
BattleFighter* BattleLayer::selectOnSide(uint16_t side) {
    BattleFighter* selected = getSelectedFighter();
    if (selected && selected->getSide() == side) return selected;
    BattleFighter* first = firstFighterOnSide(side);
    if (first) first->runSelectedEffect();
    return first;
}

// Auto battle

void BattleLayer::newAttackInfo(const MsgAttackInfo& info) {
    // The old order is destroyed before info is copied, so info must not refer to the order held
    // in s_attackInfo.
    s_attackInfo.reset();
    s_attackInfo = std::make_unique<MsgAttackInfo>(info);
}

// An attack or skill order already held becomes the auto order; with none, or with an item order,
// a plain attack is used instead, so an item is never repeated automatically.
void BattleLayer::onAutoButtonClicked() {
    if (s_attackInfo && s_attackInfo->usCommand != kCommandItem)
        s_attackInfo->ucAuto = 1;
    else
        newAttackInfo(MsgAttackInfo{kCommandAttack, 0, 0, 1, 0, -1, -1, kNoRule});
    if (m_pCancelAutoButton) m_pCancelAutoButton->setIsVisible(true);
    hideOperationButtons();
    if (m_pChatButton) m_pChatButton->setIsVisible(true);
    // Must come before sending, since onSendAttackMsg returns without a message when no fighter is
    // selected.
    selectOnSide(0);
    onSendAttackMsg();
}

void BattleLayer::onStartAutoFighter(float) {
    unschedule(S2D_SCHEDULE(BattleLayer::onStartAutoFighter));
    onAutoButtonClicked();
}

// Also called with null from onButtonClicked, so the node is not used. Dropping the whole order,
// and not just its auto flag, makes the next command start afresh.
void BattleLayer::onCancelAutoAttackButtonClicked(scene2d::Node*) {
    if (m_pCancelAutoButton) m_pCancelAutoButton->setIsVisible(false);
    s_attackInfo.reset();
    if (WyEngine::WyButton* autoButton = ringButton(kAutoButton)) autoButton->setBackgroundImage(nullptr);
    sendCancelAutoMsg();
    unschedule(S2D_SCHEDULE(BattleLayer::onStartAutoFighter));
}

// Messages

void BattleLayer::onSendAttackMsg() {
    BattleFighter* target = getSelectedFighter();
    if (!s_attackInfo || !target) return;
    const MsgAttackInfo& info = *s_attackInfo;
    const int32_t hero = heroId();
    const uint32_t targetId = static_cast<uint32_t>(target->getTag());
    WyDataTransStream request(kMsgCommand);
    // The order and width of these fields are the message's layout, so a change of type in
    // MsgAttackInfo changes what is sent. The turn index goes out as a single byte.
    request << info.usCommand << static_cast<uint8_t>(m_turnIndex) << static_cast<uint32_t>(hero)
            << static_cast<int32_t>(hero < 0 ? 0 : roleTypeOf(static_cast<uint32_t>(hero))) << targetId
            << static_cast<int32_t>(roleTypeOf(targetId)) << info.id << info.nParam2 << info.ucAuto << info.uParam3;
    send(request);
    hideOperationButtons();
    closeTimer();
    if (BattleFighter* heroFighter = getHeroFighter()) heroFighter->showSkillLabel();
    // Last because info refers to this object and hideOperationButtons still reads its auto flag.
    // Only item orders are dropped; an attack or skill order stays and can be turned into the auto
    // order.
    if (s_attackInfo->usCommand == kCommandItem) s_attackInfo.reset();
}

void BattleLayer::sendEscapeMsg() {
    const int32_t hero = heroId();
    WyDataTransStream request(kMsgCommand);
    // Starts with the same fields as an attack order: command, turn, hero and the hero's kind. No
    // target has to be selected, and zeros fill the rest.
    request << static_cast<int16_t>(kCommandEscape) << static_cast<uint8_t>(m_turnIndex) << hero
            << static_cast<int32_t>(hero < 0 ? 0 : roleTypeOf(static_cast<uint32_t>(hero)));
    for (int i = 0; i < kEscapeZeros; ++i) request << int32_t(0);
    send(request);
}

// The short form of the message, ending after the hero's id.
void BattleLayer::sendCancelAutoMsg() {
    WyDataTransStream request(kMsgCommand);
    request << kCommandCancelAuto << static_cast<uint8_t>(m_turnIndex) << heroId();
    send(request);
}

// Cooldowns and SP

void BattleLayer::pushUseSkillCoolTime(const skillCool& cool) {
    for (skillCool& entry : m_vecSkillCool)
        if (entry.idSkill == cool.idSkill) {
            entry.nTurns = cool.nTurns;
            return;
        }
    m_vecSkillCool.push_back(cool);
}

int32_t BattleLayer::isSkillCoolDown(uint32_t id) const {
    for (const skillCool& entry : m_vecSkillCool)
        if (entry.idSkill == id) return entry.nTurns;
    return 0;
}

void BattleLayer::coolDownSkill() {
    // Entries that have reached 0 stay in the list and mean ready, the same answer isSkillCoolDown
    // gives for a skill never used.
    for (skillCool& entry : m_vecSkillCool)
        if (entry.nTurns != 0) --entry.nTurns;
}

void BattleLayer::upDateSpProgressBar(int delta) {
    BattleFighter* hero = getHeroFighter();
    if (!m_pSpBar || !hero) return;
    // The sum is made in 64 bits so that a large delta cannot overflow, then held between 0 and
    // kMaxSp: 30 SP with a delta of -50 ends at 0. The fighter and the bar get the same result.
    const int64_t sp = std::clamp<int64_t>(int64_t(hero->getCurSp()) + delta, 0, kMaxSp);
    hero->setCurSp(static_cast<int>(sp));
    m_pSpBar->setValue(static_cast<unsigned>(sp));
}

WyEngine::WyNode* BattleLayer::getSkillList() const {
    // The cast is needed because getChildByTag is called on a non-const layer; the lookup gives
    // null while no list is open.
    return dynamic_cast<WyEngine::WyNode*>(const_cast<BattleLayer*>(this)->getChildByTag(kSkillListTag));
}
