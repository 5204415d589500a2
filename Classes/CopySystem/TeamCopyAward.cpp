/*
 * Shows what each member of a team won in a cleared copy and lets the player leave. Setup reads
 * the team record into m_start, and from then on a member's place in that list decides which panel
 * and cells of the window belong to him. Each later box result is matched to a member by role id,
 * takes away his waiting mark and fills one of his cells with a currency label or an item button.
 * The free result is expected before the paid one, as it puts a chest into the paid cell that the
 * paid result clears. Leaving may pass through a confirmation that points back at this window.
 */
#include "CopySystem/TeamCopyAward.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"
#include "scene2d/RefPtr.h"

namespace {

const scene2d::Color4B kBackground(0, 0, 0, 160);
const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kFont = "Arial";

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The map layer the hero stands on, else the receiver's.
MapLayer* heroMapLayer() {
    if (Hero* hero = Hero::_singleton)
        if (auto* layer = dynamic_cast<MapLayer*>(hero->getMainScene())) return layer;
    return WyMsgRecive::getMapLayer();
}

// The role shown for a member: the hero once its data has come, else the player on the map.
Player* memberRole(int32_t id) {
    Hero* hero = Hero::_singleton;
    // A hero without user info falls through to the map lookup under the same id.
    if (hero && hero->getID() == id && hero->getUserInfo()) return hero;
    MapLayer* layer = heroMapLayer();
    return layer ? layer->getPlayer(uint32_t(id)) : nullptr;
}

}  // namespace

// Covers a window destroyed without an earlier cleanup. As cleanup may already have run,
// everything in it must bear a second call.
TeamCopyAward::~TeamCopyAward() { cleanup(); }

// The base init has to take the window before showTeamMemberLook runs, because memberCell and
// memberPanel find their nodes through getWindow.
bool TeamCopyAward::init(WyDataTransStream* stream) {
    if (!stream) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("TeamCopyAward: window file %d is missing", kWindowTag);
        return false;
    }
    window->setTitle(textOf("tao fa succ"));
    window->setBackgroundColor(kBackground);
    // The record is checked before any member of it is used, so a record cut short shows no
    // figures.
    m_start = _awardStart_(stream);
    if (m_start.failed) return false;
    auto* leave = dynamic_cast<WyEngine::WyButton*>(
        UIEditorParser::getSingleton()->getNodeByID(std::to_string(kLeaveButton).c_str(), window));
    if (!leave) return false;
    if (Hero::_singleton) Hero::_singleton->showCopyGuide(0, leave, "");
    leave->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamCopyAward::onLeaveCopyBtnClick));
    showTeamMemberLook();
    return true;
}

void TeamCopyAward::cleanup() {
    // The confirmation keeps this window as the target of onSureLeaveCopy. Without this call, a
    // click after the window is gone would reach a dead object.
    ConfirmationWindow::clearSelectorsOfTarget(this);
    WyEngine::WyWindowController::cleanup();
}

// The index is checked against the member list first, so a wrong one gives null and not some other
// child of the window. Member 2 with the paid cell gives tag (2 + 1) * 10 + 3 = 33.
WyEngine::WyNode* TeamCopyAward::memberCell(int index, int cell) const {
    WyEngine::WyWindow* window = getWindow();
    if (!window || index < 0 || index >= int(m_start.members.size())) return nullptr;
    return dynamic_cast<WyEngine::WyNode*>(window->getChildByTag((index + 1) * kCellsPerMember + cell));
}

// Panels carry the tags 1, 2 and so on, one above the member's index.
WyEngine::WyNode* TeamCopyAward::memberPanel(int index) const {
    WyEngine::WyWindow* window = getWindow();
    if (!window || index < 0 || index >= int(m_start.members.size())) return nullptr;
    return dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(index + 1));
}

// Needs m_start and the window in place. Nothing is removed beforehand, so a second call would
// stack further figures and marks on the first ones. A member whose role is not found still gets
// his waiting mark.
void TeamCopyAward::showTeamMemberLook() {
    for (int i = 0; i < int(m_start.members.size()); ++i) {
        if (Player* role = memberRole(m_start.members[size_t(i)])) {
            // The figure is built from a copy, so the role on the map is not the one handed to the
            // window.
            auto* copy = dynamic_cast<WyRole*>(role->copyWithZone(nullptr));
            WyEngine::WyNode* cell = memberCell(i, kFigureCell);
            if (WyEngine::WyRoleNode* figure = copy && cell ? WyEngine::WyRoleNode::nodeWithRole(copy) : nullptr) {
                figure->setAnchorPoint(scene2d::Point(0, 0));
                figure->setPosition(cell->getContentSize().width / 50, 0);
                cell->addChild(figure);
            }
        }
        // The first member in the record gets a figure but no waiting mark.
        if (i == 0) continue;
        WyEngine::WyNode* panel = memberPanel(i);
        WyEngine::WyNode* waiting =
            panel ? UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kWaitingPart) : nullptr;
        if (!waiting) continue;
        waiting->setAnchorPoint(scene2d::Point(0, 0));
        waiting->setPosition(0, 0);
        // The tag is what showTeamAwardItem looks for when it takes the mark away.
        panel->addChild(waiting, 0, kWaitingPart);
        auto* place = dynamic_cast<WyEngine::WyNode*>(waiting->getChildByTag(kWaitingAnimation));
        WyEngine::WyAnimationNode* spinner =
            place ? WyEngine::WyAnimationNode::nodeWithAnimation(
                        WyAnimationFactory::getInstance()->generateAnimationByIndex(kWaitingGroup, 0))
                  : nullptr;
        // Without the animation the mark stays, just unmoving.
        if (!spinner) continue;
        const scene2d::Size& size = place->getContentSize();
        spinner->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        spinner->setPosition(size.width / 2, size.height / 2);
        place->addChild(spinner);
    }
}

// Works out the member's index from the role id, then fills the cell for the box type. A result
// for a role outside the team record changes nothing.
void TeamCopyAward::showTeamAwardItem(const _awardSuc_& result) {
    int index = -1;
    for (size_t i = 0; i < m_start.members.size(); ++i)
        if (uint32_t(m_start.members[i]) == result.idRole) {
            index = int(i);
            break;
        }
    if (index < 0) return;
    // The member's first result removes the mark. His second finds none, nor does any result of
    // the first member, and both simply go on.
    if (WyEngine::WyNode* panel = memberPanel(index))
        if (scene2d::Node* waiting = panel->getChildByTag(kWaitingPart)) waiting->removeFromParentAndCleanup(true);
    const bool paid = result.paid == 1;
    WyEngine::WyNode* cell = memberCell(index, paid ? kPaidCell : kFreeCell);
    if (!cell) return;
    // Clears the chest that the free result left here, which would otherwise stay beside the
    // reward.
    if (paid) cell->removeAllChildrenWithCleanup(true);
    // Kind 107 still becomes a label, while 108 is taken as an item type id and becomes a button.
    if (result.kind < uint32_t(kCurrencyKinds)) {
        showAwardMoney(result.kind, cell, result.amount);
    } else {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) return;
        button->setAnchorPoint(scene2d::Point(0, 0));
        button->setPosition(0, 0);
        const WyString icon = ItemCtrl::getSingleton()->getItemImagePath(int(result.idIcon), scene2d::Rect());
        if (!icon.isEmpty()) button->setTitle(icon.getData());
        const int32_t type = int32_t(result.kind);
        // The type id travels with the button, and seeAwardItemInfo reads it back on a click.
        button->setScriptContent(&type, sizeof type);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamCopyAward::seeAwardItemInfo));
        const std::string text = std::string(textOf("sheng yi")) + std::to_string(result.amount);
        if (WyEngine::WyLabel* label =
                WyEngine::WyLabel::labelWithStringFont(text.c_str(), kFont, float(gFontSizeMake(15)))) {
            // Read after the icon is set, so that the amount lands beside the finished button: a
            // width of 40 puts the label's centre at x = 60.
            const scene2d::Size& size = button->getContentSize();
            label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            label->setPosition(size.width + 20, size.height / 2);
            button->addChild(label);
        }
        cell->addChild(button);
    }
    if (paid) return;
    if (WyEngine::WyNode* paidCell = memberCell(index, kPaidCell))
        if (WyEngine::WyImage* chest = resourceImage(kMissingIconImage)) {
            chest->setPosition(0, 0);
            paidCell->addChild(chest);
        }
}

// Not every kind below kCurrencyKinds has a key: 2 and 103, for example, give null, so callers
// must test the result before looking up a text.
const char* TeamCopyAward::currencyKey(uint32_t kind) {
    switch (kind) {
        case 1:
            return "jin bi";
        case 3:
            return "xiu wei";
        case 4:
            return "jing yan";
        case 5:
            return "yue li";
        case 101:
            return "li quan";
        case 102:
            return "ling li";
        case 104:
            return "bao shi jing hua";
        case 106:
            return "huan shou shui jing";
        case 107:
            return "magic jing";
        default:
            return nullptr;
    }
}

void TeamCopyAward::showAwardMoney(uint32_t kind, WyEngine::WyNode* cell, uint32_t amount) {
    if (!cell) return;
    const char* key = currencyKey(kind);
    // A kind without a key still shows its amount, with the text starting at the colon.
    const std::string text = std::string(key ? textOf(key) : "") + textOf("colon") + std::to_string(amount);
    WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(text.c_str(), kFont, float(gFontSizeMake(12)));
    if (!label) return;
    label->setAnchorPoint(scene2d::Point(0, 0.5f));
    label->setPosition(-20, cell->getContentSize().height / 2);
    cell->addChild(label);
}

// A hero in a team, leader or member, is asked first; without a team, or without a hero, the copy
// is left at once. If no confirmation can be had, the click does nothing.
void TeamCopyAward::onLeaveCopyBtnClick(scene2d::Node*) {
    Hero* hero = Hero::_singleton;
    if (!hero || (!hero->iSATeamLeader() && !hero->isATeamMember())) {
        onSureLeaveCopy(nullptr);
        return;
    }
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    confirm->setText(textOf("ni shi fou que ding li kai fu ben"));
    confirm->setSureSelector(this, S2D_NODEFN(TeamCopyAward::onSureLeaveCopy));
    confirm->addToCurScene();
}

// Reached from the confirmation or straight from the leave button. The argument is not used, which
// is why null may be passed.
void TeamCopyAward::onSureLeaveCopy(scene2d::Node*) {
    CopySystem::getSingleton()->leaveCopyMap();
    // Held: the stack lets go of the window while this runs.
    scene2d::RefPtr<TeamCopyAward> hold(this);
    removeCurentSceneWindowController(this);
}

void TeamCopyAward::seeAwardItemInfo(scene2d::Node* button) {
    int32_t type = 0;
    // A node that carries no readable type id is ignored, so the initial 0 is not looked up.
    if (getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(button), type))
        ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(type);
}
