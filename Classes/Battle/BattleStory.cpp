// The battle layer's story events: queued entrances walk in, a dialogue opens window 4800 whose lines
// the player taps through, and the server hears when the queue has been played to its end.
#include "Battle/BattleFighter.h"
#include "Battle/BattleLayer.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "WyAnimation.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

using scene2d::Point;

namespace {

const scene2d::Color4B kDialogBackground(0, 0, 0, 160);
const scene2d::Color4B kLineColour(255, 255, 255, 255);

enum : int {
    kDialogZ = 200,    // over the fighters, the bars and the command panel
    kTapButtonZ = 50,  // over the text box
};

}  // namespace

WyEngine::WyNode* BattleLayer::getDialogWindow() const {
    // The const_cast is there only to call getChildByTag from a const method; nothing is changed
    // through it.
    return dynamic_cast<WyEngine::WyNode*>(const_cast<BattleLayer*>(this)->getChildByTag(kDialogTag));
}

// Plays the queue from the front. Entrances run straight through the loop, while a dialogue leaves
// it and comes back here from its last tap. With entrance 7, a two-line dialogue and entrance 9
// queued, fighter 7 joins and line one shows; one tap brings line two, the next closes the window,
// lets 9 join and sends the end report. An empty queue reports at once.
void BattleLayer::showBattleEvnet() {
    // An open dialogue goes on by its own taps.
    if (getDialogWindow()) return;
    while (!m_vecEvent.empty()) {
        if (m_vecEvent.front().idFighter == 0) {
            showBattleEvnetTalk();
            if (getDialogWindow()) return;
            wyLog("BattleLayer: window file %d is missing, the dialogue is skipped", int(kDialogTag));
            m_vecEvent.erase(m_vecEvent.begin());
            continue;
        }
        // The id is saved and the event erased before the fighter is made, so the front of the
        // queue is already the next event while the entrance runs.
        const uint32_t id = m_vecEvent.front().idFighter;
        m_vecEvent.erase(m_vecEvent.begin());
        showBattleJoinEventEffect(id);
    }
    onEndDialog();
}

void BattleLayer::showBattleEvnetTalk() {
    WyEngine::WyNode* window = UIEditorParser::getSingleton()->getUIWithFile(kDialogTag);
    if (!window) return;
    if (auto* frame = dynamic_cast<WyEngine::WyWindow*>(window)) {
        // The event leaves the queue in the tap handler, so the window must not be closed in
        // another way: the dialogue would stay at the front and the end report would wait.
        frame->setAutoCloseOnTouchSpace(false);
        frame->setCloseButtonVisibled(false);
    }
    window->setBackgroundColor(kDialogBackground);
    window->setTag(kDialogTag);
    // getDialogWindow finds the window by this tag, and both the queue loop and the tap handler
    // depend on it.
    addChild(window, kDialogZ, kDialogTag);
    WyEngine::WyNode* text = UIEditorParser::getSingleton()->getNodeByID(std::to_string(kDialogText).c_str(), window);
    if (text && text->getParent()) {
        // The button copies the size, anchor and position of the text and shares its parent, so it
        // covers exactly the text area and catches the taps there.
        if (WyEngine::WyButton* tap = WyEngine::WyButton::button()) {
            tap->setContentSize(text->getContentSize());
            tap->setAnchorPoint(text->getAnchorPoint());
            tap->setPosition(text->getPosition());
            tap->setSelectorOnButtonClicked(this, S2D_NODEFN(BattleLayer::onEventDialogInfoTurnClick));
            text->getParent()->addChild(tap, kTapButtonZ);
            if (Hero::_singleton) Hero::_singleton->showNewPlayerGuide(0, tap, "");
        }
    }
    // A first call without a tap fills in the opening line; otherwise the window would start with
    // no line of the event.
    onEventDialogInfoTurnClick(nullptr);
}

// Shows the next line and takes it out of the event, so the lines left are the progress through
// the dialogue. A tap that finds none left closes the window and moves the queue on.
void BattleLayer::onEventDialogInfoTurnClick(scene2d::Node*) {
    WyEngine::WyNode* window = getDialogWindow();
    if (m_vecEvent.empty() || !window) return;
    __MSG_TALK_INFO__& event = m_vecEvent.front();
    if (event.vecDialog.empty()) {
        // The layer holds a reference to itself while the window goes and the following events
        // run, because members are still used after the removal.
        scene2d::RefPtr<BattleLayer> keep(this);
        window->removeFromParentAndCleanup(true);
        m_vecEvent.erase(m_vecEvent.begin());
        showBattleEvnet();
        return;
    }
    // Copied, not referenced: the erase below would shift the remaining lines under a reference.
    const __stDialogInfo__ line = event.vecDialog.front();
    event.vecDialog.erase(event.vecDialog.begin());
    UIEditorParser* parser = UIEditorParser::getSingleton();
    if (auto* box =
            dynamic_cast<WyEngine::WyTextBox*>(parser->getNodeByID(std::to_string(kDialogText).c_str(), window)))
        box->setText(line.strText.getData(), kLineColour);
    WyEngine::WyNode* speaker = parser->getNodeByID(std::to_string(kDialogSpeaker).c_str(), window);
    if (!speaker) return;
    WyRole* figure = nullptr;
    if (line.uLookface != 0)
        figure = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(static_cast<int>(line.uLookface), false);
    else if (Hero::_singleton)
        figure = dynamic_cast<WyRole*>(Hero::_singleton->copyWithZone(nullptr));
    if (!figure) return;
    if (WyAnimation* animation = figure->getAnimation()) animation->setMirror(true);
    WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(figure);
    if (!node) return;
    // Anchored at its bottom centre, the figure stands in the middle of the speaker node: at x 100
    // for a width of 200.
    node->setAnchorPoint(Point(0.5f, 0));
    node->setPosition(Point(speaker->getContentSize().width / 2, 0));
    speaker->addChild(node);
}

void BattleLayer::showBattleJoinEventEffect(uint32_t id) {
    const __MSG_FIGHTER__* record = getFighterRecord(id);
    if (!record) return;
    // createFighter gets a copy, so a change it makes to the layer's records cannot invalidate
    // what it is reading. An id without a record is skipped and the queue goes on.
    const __MSG_FIGHTER__ copy = *record;
    if (BattleFighter* fighter = createFighter(copy)) fighter->onJoinEventEffect();
}

void BattleLayer::onEndDialog() {
    WyDataTransStream report(kMsgTalk);
    // The turn is reported counting from 1, so index 0 goes out as 1. Without a hero the id is
    // sent as 0.
    report << uint16_t(kTalkShowEnd) << int32_t(m_turnIndex + 1)
           << int32_t(Hero::_singleton ? Hero::_singleton->getID() : 0);
    WyDataTransThread::getInstance()->transData(&report);
    if (Hero::_singleton) Hero::_singleton->delGuide();
}
