/*
 * Keeps the team as a fixed set of member slots, changed in place by incoming messages and read by
 * the team window, which is refreshed after each change. Requests travel the other way: a send
 * method writes a message and leaves the slots alone, so a kick or a row change shows up here when
 * a message reports it. Invitations and join requests open a dialog that carries the other
 * player's id, and its buttons send the answer for that id. Three timers registered in the
 * constructor run beside this: automatic invitations, the window's buttons, and moving the members
 * behind a leading hero. A slot whose position is 0 is free.
 */
#include "Social/TeamSystem.h"

#include <cmath>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyNavigationController.h"
#include "Items/ConfirmationWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Scenes/MapLayer.h"
#include "Social/SocialText.h"
#include "Social/SystemSet.h"
#include "Social/TeamWindow.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"

namespace {

// Codes written first in an outgoing kTeamMessage. They form a separate set from the incoming
// codes below, even where the numbers agree: 11 goes out as quitting and comes in as the team
// being dismissed.
enum : int16_t {
    kActionCreate = 0,
    kActionLeave = 1,
    kActionInvite = 2,
    kActionAcceptInvite = 3,
    kActionRefuseInvite = 4,
    kActionRequestJoin = 6,
    kActionAcceptJoin = 7,
    kActionRefuseJoin = 8,
    kActionClearApply = 9,
    kActionQuit = 11,
    kActionKickOut = 12,
    kActionAutoRefuse = 13,
    kActionAutoAccept = 14,
    kActionChangePos = 19,
    kActionOpenAutoAccept = 20,
    kActionOpenApplyList = 21,
    kActionPromote = 34,
    kActionAutoJoinSuccess = 41,
    kActionDealOnOtherUI = 53,
    kActionBack = 55,
    kActionTempLeave = 56,
};

// Codes read first from an incoming kTeamMessage. A number that is not handled in processTeamMsg
// is ignored.
enum : uint16_t {
    kMsgLeave = 1,
    kMsgInvite = 2,
    kMsgRequestJoin = 6,
    kMsgDismiss = 11,
    kMsgKickOut = 12,
    kMsgAutoRefuse = 13,
    kMsgAutoWalkClose = 18,
    kMsgPromoted = 34,
};

enum : uint16_t {
    kMemberAdd = 0,
    kMemberChangePos = 1,
    kMemberApplyList = 4,
    kMemberFlags = 5,
};

// Tests the pointer itself instead of asking getSingleton(), so a message that arrives while no
// indicator exists has nothing to close.
void closeBusyIndicator() {
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
}

// A request sent with busy set shows the indicator until the next team or member message arrives.
// Both handlers close it whatever the code, so it is not tied to the reply to this particular
// request.
void send(WyDataTransStream& stream, bool busy) {
    if (busy) WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransThread::getInstance()->transData(&stream);
}

// The hero's id; -1 (as a hero without a record answers) when there is no hero.
int heroId() { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

// Null when the window is not open or the tag belongs to another type, so callers must test the
// result.
TeamWindow* openTeamWindow() {
    return dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamSystem::kTeamWindowTag));
}

// Null without a hero and also while the hero's scene is not a MapLayer.
MapLayer* heroMap() {
    Hero* hero = Hero::_singleton;
    return hero ? dynamic_cast<MapLayer*>(hero->getMainScene()) : nullptr;
}

scene2d::Scheduler* scheduler() { return scene2d::Director::getInstance()->getScheduler(); }

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

}  // namespace

// These are keys for the text lookup, not text to display. Indexes 1 to 4 have a key of their own,
// while 0 and 5 to 14 share one, so an index has to stay within 0 to 14.
const char* const TeamSystem::professionNameKeys[15] = {
    "wu xian zhi", "soilder",     "batter",      "fashi",       "mushi",
    "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi",
    "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi", "wu xian zhi",
};

// ---- records

bool st_UserPhoto::read(WyDataTransStream* stream) {
    uint8_t count = 0;
    *stream >> unused >> count;
    if (stream->failed()) return false;
    // Filled aside and moved in at the end, so a cut message leaves the old parts untouched. A key
    // sent twice keeps its last item, and a count of 0 empties the parts.
    std::map<uint8_t, int32_t> read;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t key = 0;
        int32_t item = 0;
        *stream >> key >> item;
        // Checked in each round, so a large count with little data behind it ends at the first
        // missing item.
        if (stream->failed()) return false;
        read[key] = item;
    }
    parts = std::move(read);
    return true;
}

// The extraction order is the message layout. Fields are written straight into the record, so
// after a false result it may be half filled; read into a temporary, as st_TeamApplyList does, and
// use it only on true.
bool __TeamMemberInfo_Type::read(WyDataTransStream* stream) {
    WyString text;
    *stream >> id >> text >> look >> hp >> maxHp >> mp >> maxMp >> job >> level >> position >> flags;
    name = text.str();
    if (stream->failed()) return false;
    return photo.read(stream);
}

// All or nothing: with a count of 3 and the second record cut, the result is false and members is
// empty, since the old list is cleared first. A count of 0 succeeds with an empty list.
bool st_TeamApplyList::read(WyDataTransStream* stream) {
    members.clear();
    uint8_t count = 0;
    *stream >> count;
    if (stream->failed()) return false;
    std::vector<__TeamMemberInfo_Type> read;
    read.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        __TeamMemberInfo_Type member;
        if (!member.read(stream)) return false;
        read.push_back(std::move(member));
    }
    members = std::move(read);
    return true;
}

// On false the fields may be partly set, so the caller has to drop the record.
bool __MsgRequestJoinTeam_Type::read(WyDataTransStream* stream) {
    WyString text;
    *stream >> id >> text >> number >> value >> first >> second;
    name = text.str();
    return !stream->failed();
}

// ---- life

TeamSystem::TeamSystem() {
    scene2d::Scheduler* timers = scheduler();
    timers->schedule(S2D_SCHEDULE(TeamSystem::forAutoIvite), this, kAutoInviteInterval, false);
    timers->unschedule(S2D_SCHEDULE(TeamSystem::updateBtn), this);
    timers->schedule(S2D_SCHEDULE(TeamSystem::updateBtn), this, kButtonInterval, false);
    timers->schedule(S2D_SCHEDULE(TeamSystem::upDateTeamWork), this, kFollowInterval, false);
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    // The two messages split the work: the first brings team events and dialogs, the second the
    // contents of the slots and the list of applicants.
    centre->registCommand(kTeamMessage, this, WY_MSGFN(TeamSystem::processTeamMsg));
    centre->registCommand(kTeamMemberMessage, this, WY_MSGFN(TeamSystem::processTeamMember));
}

// Timers, message handlers and dialog buttons all hold this object as their target. Each has to be
// released here, or a later tick, message or click would call a destroyed object; a timer added to
// the constructor needs its line here too.
TeamSystem::~TeamSystem() {
    scene2d::Scheduler* timers = scheduler();
    timers->unschedule(S2D_SCHEDULE(TeamSystem::forAutoIvite), this);
    timers->unschedule(S2D_SCHEDULE(TeamSystem::updateBtn), this);
    timers->unschedule(S2D_SCHEDULE(TeamSystem::upDateTeamWork), this);
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    ConfirmationWindow::clearSelectorsOfTarget(this);
}

// ---- queries

bool TeamSystem::iSALeader(int id) const {
    for (const auto& member : members)
        if (member.id == id && (member.flags & __TeamMemberInfo_Type::kFlagLeader)) return true;
    return false;
}

// Gives 0 when no occupied slot has the leader flag.
int TeamSystem::getLeaderID() const {
    for (const auto& member : members)
        if (member.position != 0 && iSALeader(member.id)) return member.id;
    return 0;
}

bool TeamSystem::isTempLeave(int id) const {
    for (const auto& member : members)
        if (member.id == id && (member.flags & __TeamMemberInfo_Type::kFlagTempLeave)) return true;
    return false;
}

// Answers for ordinary members: the leader gets false, just as a stranger does. Ask iSALeader as
// well when the question is whether somebody is in the team at all.
bool TeamSystem::isATeamMember(int id) const {
    for (const auto& member : members)
        if (member.id == id && !(member.flags & __TeamMemberInfo_Type::kFlagLeader)) return true;
    return false;
}

// The pointer leads into the slots themselves, so writing through it changes the team. Do not keep
// it across messages, as the slot may be reset or given to another player.
__TeamMemberInfo_Type* TeamSystem::getMemberByID(int id) {
    for (auto& member : members)
        if (member.id == id) return &member;
    return nullptr;
}

// Window rows count from 0 and positions from 1, so row 2 finds the member at position 3. The
// result 0 means an empty row, and the row-based requests below then send nothing.
int TeamSystem::getIDbyUIPos(int row) const {
    for (const auto& member : members)
        if (int(member.position) == row + 1) return member.id;
    return 0;
}

int TeamSystem::getMemberCount() const {
    int count = 0;
    for (const auto& member : members)
        if (member.position != 0) ++count;
    return count;
}

WyRole* TeamSystem::getTeamRole(unsigned look) {
    return SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(static_cast<int>(look), false);
}

__TeamMemberInfo_Type* TeamSystem::firstSlotWithId(unsigned id) { return getMemberByID(static_cast<int>(id)); }

// The value is stored as given, without comparing it with maxHp. An unknown id changes nothing and
// does not refresh the window; the three setters below work alike.
void TeamSystem::setUserBlood(unsigned id, int value) {
    if (auto* member = firstSlotWithId(id)) {
        member->hp = value;
        refreshTeamWindow();
    }
}

void TeamSystem::setUserMaxBlood(unsigned id, int value) {
    if (auto* member = firstSlotWithId(id)) {
        member->maxHp = value;
        refreshTeamWindow();
    }
}

void TeamSystem::setUserMana(unsigned id, int value) {
    if (auto* member = firstSlotWithId(id)) {
        member->mp = value;
        refreshTeamWindow();
    }
}

void TeamSystem::setUserMaxMana(unsigned id, int value) {
    if (auto* member = firstSlotWithId(id)) {
        member->maxMp = value;
        refreshTeamWindow();
    }
}

// ---- window

void TeamSystem::showTeamWindow(unsigned page) {
    // With the window already open the call ends here, so the page asked for is not selected.
    if (getCurentSceneWindowController(kTeamWindowTag)) return;
    auto* window =
        dynamic_cast<TeamWindow*>(ControllerFactory::getSingleton()->generateControllerByTag(kTeamWindowTag));
    if (window) window->showTeamUISelectPage(page);
}

// Does nothing while the window is closed, so the slots can be changed at any time without
// checking for it first.
void TeamSystem::refreshTeamWindow() {
    if (TeamWindow* window = openTeamWindow()) window->refresh();
}

void TeamSystem::refreshSurroundingPlayerList(int filter) {
    if (TeamWindow* window = openTeamWindow()) window->refreshSurroundingPlayerList(filter);
}

void TeamSystem::deleteTeamMember(int id) {
    // When the hero is the one who goes, the whole team is gone from his view, so every slot is
    // emptied instead of one.
    if (id == heroId()) {
        clearTeamData();
        return;
    }
    // The slot is reset in place and the others keep their rows: removing position 2 from 1, 2, 3
    // leaves 1 and 3 with a gap between them.
    for (auto& member : members)
        if (member.id == id) member = __TeamMemberInfo_Type();
    refreshTeamWindow();
}

void TeamSystem::clearTeamData() {
    for (auto& member : members) member = __TeamMemberInfo_Type();
    refreshTeamWindow();
}

// ---- requests

void TeamSystem::sendAction(int16_t action, bool busy) {
    WyDataTransStream stream(kTeamMessage);
    stream << action;
    send(stream, busy);
}

void TeamSystem::sendActionWithId(int16_t action, int32_t id, bool busy) {
    WyDataTransStream stream(kTeamMessage);
    stream << action << id;
    send(stream, busy);
}

// Differs from sendActionWithId by one zero byte ahead of the id, so the two layouts are not
// interchangeable. Leaving, quitting, kicking and promoting use this one.
void TeamSystem::sendActionWithZeroAndId(int16_t action, int32_t id, bool busy) {
    WyDataTransStream stream(kTeamMessage);
    stream << action << uint8_t(0) << id;
    send(stream, busy);
}

void TeamSystem::sendCreateTeam() { sendActionWithId(kActionCreate, heroId(), true); }
void TeamSystem::sendLeaveTeam() { sendActionWithZeroAndId(kActionLeave, heroId(), false); }
void TeamSystem::sendInviteJoinTeam(int id) { sendActionWithId(kActionInvite, id, true); }
void TeamSystem::sendAcceptInvite(int id) { sendActionWithId(kActionAcceptInvite, id, false); }
void TeamSystem::sendRefuseInvite(int id) { sendActionWithId(kActionRefuseInvite, id, false); }
void TeamSystem::sendRequsetJoinTeam(int id) { sendActionWithId(kActionRequestJoin, id, true); }
void TeamSystem::sendAcceptJoinTeam(int id) { sendActionWithId(kActionAcceptJoin, id, true); }
// Without an argument the answer goes to the player of the newest join request, since each new one
// overwrites lastRequesterId. To answer an earlier one, pass its id.
void TeamSystem::sendAcceptJoinTeam() { sendActionWithId(kActionAcceptJoin, lastRequesterId, true); }
void TeamSystem::sendRefuseJoinTeam(int id) { sendActionWithId(kActionRefuseJoin, id, true); }
void TeamSystem::sendRefuseJoinTeam() { sendActionWithId(kActionRefuseJoin, lastRequesterId, true); }
void TeamSystem::sendClearApplyInvte() { sendAction(kActionClearApply, true); }
void TeamSystem::sendQuitTeam() { sendActionWithZeroAndId(kActionQuit, heroId(), true); }
void TeamSystem::sendAutoRefSet() { sendAction(kActionAutoRefuse, false); }
void TeamSystem::sendAutoJionSet() { sendAction(kActionAutoAccept, false); }
void TeamSystem::sendOpenAutoJion() { sendAction(kActionOpenAutoAccept, false); }
void TeamSystem::sendOpenApplyList() { sendAction(kActionOpenApplyList, true); }
void TeamSystem::sendAutoJoinTeamSuccess() { sendActionWithId(kActionAutoJoinSuccess, heroId(), true); }
void TeamSystem::sendBackTeam() { sendAction(kActionBack, true); }
void TeamSystem::sendTempLeave() { sendAction(kActionTempLeave, true); }

void TeamSystem::sendKickOutTeam(int row) {
    const int id = getIDbyUIPos(row);
    if (id != 0) sendActionWithZeroAndId(kActionKickOut, id, false);
}

void TeamSystem::sendPromoteleLeader(int row) {
    const int id = getIDbyUIPos(row);
    if (id != 0) sendActionWithZeroAndId(kActionPromote, id, true);
}

void TeamSystem::sendChangePos(int row, int newRow) {
    const int id = getIDbyUIPos(row);
    if (id == 0) return;
    WyDataTransStream stream(kTeamMessage);
    // The casts fix the width of each field in the message. The new row becomes a position here,
    // so row 2 is sent as 3; newRow is not range checked and must be a valid row.
    stream << int16_t(kActionChangePos) << int32_t(id) << static_cast<uint8_t>(newRow + 1);
    send(stream, true);
}

void TeamSystem::sendDealTeamOnOtherUI(const WyString& name) {
    WyDataTransStream stream(kTeamMessage);
    // The other player is given by name here, and the id field that precedes it is filled with 0.
    stream << int16_t(kActionDealOnOtherUI) << int32_t(0) << name;
    send(stream, false);
}

// ---- 1023

void TeamSystem::processTeamMsg(WyDataTransStream* stream) {
    // Done before anything is read, so even a cut message or an unknown code takes the indicator
    // away.
    closeBusyIndicator();
    int16_t code = 0;
    *stream >> code;
    if (stream->failed()) return;
    // The cast matches the unsigned codes: a negative code such as -1 becomes 65535 and ends in
    // the default branch.
    switch (static_cast<uint16_t>(code)) {
        case kMsgLeave:
            onMsgLeaveTeam(stream);
            break;
        case kMsgInvite:
            onMsgInviteJoinTeam(stream);
            break;
        case kMsgRequestJoin:
            onMsgRequestJoinTeam(stream);
            break;
        case kMsgDismiss:
            onMsgDismissTeam();
            break;
        case kMsgKickOut:
            onMsgKickOutTeamMember(stream);
            break;
        case kMsgAutoRefuse: {
            uint8_t value = 0;
            *stream >> value;
            if (stream->failed()) return;
            systemSet[kSystemSetTeamSwitch] = value;
            // The meaning is inverted: 0 turns refusing on and any other value turns it off, while
            // systemSet keeps the value as received.
            autoRefuse = value == 0;
            break;
        }
        case kMsgAutoWalkClose:
            onMsgAutoWolkClose();
            break;
        case kMsgPromoted:
            onMsgPromotedCaptain(stream);
            break;
        default:
            break;
    }
}

void TeamSystem::onMsgLeaveTeam(WyDataTransStream* stream) {
    int32_t id = 0;
    WyString name;
    *stream >> id >> name;
    // The name is not used afterwards, but it is read so that a message cut inside it does not
    // remove anybody.
    if (stream->failed()) return;
    deleteTeamMember(id);
}

void TeamSystem::onMsgInviteJoinTeam(WyDataTransStream* stream) {
    int32_t id = 0;
    WyString name;
    int16_t number = 0;
    uint8_t unused = 0;
    *stream >> id >> name >> number >> unused;
    if (stream->failed()) {
        return;  // the message centre logs the cut message
    }
    // The name is text from another player, so its markup is stripped before it becomes part of
    // the dialog text.
    const std::string shown =
        formatDialogText("wan jia yao qing dui wu", {stripMarkup(name.getData()), int(number)}, kInviteTextBytes);
    showInviteJoinTeamWin(id, shown.c_str());
}

void TeamSystem::onMsgRequestJoinTeam(WyDataTransStream* stream) {
    __MsgRequestJoinTeam_Type request;
    if (!request.read(stream)) {
        return;  // the message centre logs the cut message
    }
    // Stored before the dialog is built, so the requests without an argument know the player even
    // if no dialog can be shown.
    lastRequesterId = request.id;
    const std::string shown =
        formatDialogText("wan jia qing qiu dui wu", {stripMarkup(request.name.c_str())}, kInviteTextBytes);
    showRequestJoinTeamWin(request.id, shown.c_str());
}

void TeamSystem::onMsgDismissTeam() { clearTeamData(); }

void TeamSystem::onMsgKickOutTeamMember(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (stream->failed()) return;
    deleteTeamMember(id);
}

void TeamSystem::onMsgAutoWolkClose() {}

void TeamSystem::onMsgPromotedCaptain(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
}

// ---- dialogs

void TeamSystem::showInviteJoinTeamWin(int id, const char* shown) {
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    dialog->setText(shown);
    // The id goes with the dialog as the bytes of an int32_t, the type dialogId reads back when a
    // button is pressed. Keep both sides the same if the type changes.
    const int32_t content = id;
    dialog->setScriptContent(&content, sizeof content);
    dialog->setBtnSureTitle(text("tongyi"));
    dialog->setBtnReturnTitle(text("jujue"));
    dialog->setSureSelector(this, S2D_NODEFN(TeamSystem::onClickedAcceptInvite));
    dialog->setReturnSelector(this, S2D_NODEFN(TeamSystem::onClickedRefuseInvite));
    dialog->addToCurScene();
}

void TeamSystem::showRequestJoinTeamWin(int id, const char* shown) {
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    dialog->setText(shown);
    // Kept with the dialog although lastRequesterId holds it too: another request may replace that
    // one before the player presses a button.
    const int32_t content = id;
    dialog->setScriptContent(&content, sizeof content);
    dialog->setSureSelector(this, S2D_NODEFN(TeamSystem::onClickedAcceptRequest));
    dialog->setReturnSelector(this, S2D_NODEFN(TeamSystem::onClickedRefuseRequest));
    dialog->addToCurScene();
}

namespace {
// False when the dialog yields no id; the four handlers below then send no answer, so id must not
// be used without this test.
bool dialogId(scene2d::Node* dialog, int32_t& id) {
    return getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(dialog), id);
}
}  // namespace

void TeamSystem::onClickedAcceptInvite(scene2d::Node* dialog) {
    int32_t id = 0;
    if (dialogId(dialog, id)) sendAcceptInvite(id);
}

void TeamSystem::onClickedRefuseInvite(scene2d::Node* dialog) {
    int32_t id = 0;
    if (dialogId(dialog, id)) sendRefuseInvite(id);
}

void TeamSystem::onClickedAcceptRequest(scene2d::Node* dialog) {
    int32_t id = 0;
    if (dialogId(dialog, id)) sendAcceptJoinTeam(id);
}

void TeamSystem::onClickedRefuseRequest(scene2d::Node* dialog) {
    int32_t id = 0;
    if (dialogId(dialog, id)) sendRefuseJoinTeam(id);
}

// ---- 1026

void TeamSystem::processTeamMember(WyDataTransStream* stream) {
    closeBusyIndicator();
    int16_t code = 0;
    *stream >> code;
    if (stream->failed()) return;
    switch (static_cast<uint16_t>(code)) {
        case kMemberAdd:
            onMsgAddTeamMember(stream);
            break;
        case kMemberChangePos:
            onMsgChangePos(stream);
            break;
        case kMemberApplyList:
            onMsgApplyList(stream);
            break;
        case kMemberFlags:
            onMsgMemberFlags(stream);
            break;
        default:
            break;
    }
}

void TeamSystem::onMsgAddTeamMember(WyDataTransStream* stream) {
    st_TeamApplyList records;  // the same layout: a count, then the members
    if (!records.read(stream)) {
        return;  // the message centre logs the cut message
    }
    for (const __TeamMemberInfo_Type& record : records.members) {
        if (record.position == 0 || record.position > kMemberSlots) continue;  // rows are 1..3
        // The record takes the first free slot whatever its position, so slot order says nothing
        // about rows: position 3 may sit in the first slot. Search by id or position, not by
        // index. With no free slot the record is dropped.
        for (auto& slot : members) {
            if (slot.position == 0) {
                slot = record;
                break;
            }
        }
    }
    refreshTeamWindow();
}

void TeamSystem::onMsgChangePos(WyDataTransStream* stream) {
    int32_t id = 0;
    uint8_t position = 0;
    *stream >> id >> position;
    if (stream->failed()) return;
    // Rows are 1..3; anything else would give an empty record a position.
    if (position < 1 || position > kMemberSlots) return;
    __TeamMemberInfo_Type* mover = nullptr;
    // The position test keeps a freed slot from being picked and so given a row without a member.
    for (auto& slot : members)
        if (slot.id == id && slot.position != 0) mover = &slot;
    if (!mover) return;
    __TeamMemberInfo_Type* target = nullptr;
    for (auto& slot : members)
        if (&slot != mover && slot.position == position) target = &slot;
    // If the row is taken, the two members swap. With A at 1 and B at 3, moving A to 3 first gives
    // B the 1 and then A the 3; the other order would lose A's old row. A free row has no target,
    // so A just moves.
    if (target) {
        target->position = mover->position;
    }
    mover->position = position;
    refreshTeamWindow();
}

void TeamSystem::onMsgApplyList(WyDataTransStream* stream) {
    st_TeamApplyList list;
    if (!list.read(stream)) {
        return;  // the message centre logs the cut message
    }
    // An open list gets the new data in place, so repeated messages do not stack further windows.
    if (auto* open = dynamic_cast<TeamInvitorListController*>(getCurentSceneWindowController(kApplyListWindowTag))) {
        open->setApplyListData(list);
        return;
    }
    // The stack is looked up before the window is generated, so none is created with nowhere to
    // push it.
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (!stack) {
        wyLog("1026 apply list: no window stack, dropped");
        return;
    }
    auto* window = dynamic_cast<TeamInvitorListController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kApplyListWindowTag));
    if (!window) return;
    stack->pushWindowController(window, WyEngine::NavigateStyleRightToLeft);
    window->setApplyListData(list);
}

void TeamSystem::onMsgMemberFlags(WyDataTransStream* stream) {
    uint32_t id = 0;
    uint8_t flags = 0;
    *stream >> id >> flags;
    if (stream->failed()) return;
    // The byte replaces all flags at once instead of adding to them, so a value without the leader
    // bit takes the leadership away, and likewise for temporary leave.
    for (auto& slot : members)
        if (static_cast<uint32_t>(slot.id) == id) slot.flags = flags;
    refreshTeamWindow();
}

// ---- timers

void TeamSystem::forAutoIvite(float) {
    // Acts on every kAutoInviteTicks-th call: with a value of 5, calls 1 to 4 return here and the
    // fifth goes on. The counter restarts even if a test below stops the round, so the next try is
    // a full round later.
    if (++autoInviteTicks <= kAutoInviteTicks - 1) return;
    autoInviteTicks = 0;
    // More than 2 members means that all three rows are taken.
    if (!autoInvite || leaveRequested || quitRequested || getMemberCount() > 2) return;
    MapLayer* map = heroMap();
    if (!map) return;
    scene2d::Array* players = map->getArrayOfPlayer();
    if (!players) return;
    // The ids are collected first, so nothing is sent while the map's array is being walked.
    // Players without a loaded record are left out.
    std::vector<int> ids;
    for (int i = 0; i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->at(i));
        if (player && player->getPlayerInfo()) ids.push_back(player->getID());
    }
    for (int id : ids)
        if (!isATeamMember(id)) sendInviteJoinTeam(id);
}

void TeamSystem::updateBtn(float) {
    // Repeated on every tick for as long as autoAccept is set, whether or not the window is open.
    if (autoAccept) sendOpenAutoJion();
    if (TeamWindow* window = openTeamWindow()) window->refreshTeamButtons();
}

void TeamSystem::upDateTeamWork(float) {
    Hero* hero = Hero::_singleton;
    // Members are moved only while the hero leads. Clearing m_bFollowing makes a later leadership
    // start from a fresh point instead of the one left from before.
    if (!hero || !hero->iSATeamLeader()) {
        m_bFollowing = false;
        return;
    }
    MapLayer* map = heroMap();
    // The layer and the map id are both compared, so a change of either restarts the trail. The
    // old point belongs to the old map's coordinates and would send the members to a wrong place.
    if (!m_bFollowing || map != m_pFollowMap || MapLayer::idMap != m_nFollowMap) {
        m_followPoint = hero->getPrePoint();
        m_pFollowMap = map;
        m_nFollowMap = MapLayer::idMap;
        m_bFollowing = true;
    }
    const scene2d::Point now = hero->getPosition();
    // While the hero stands still, the members get no new orders.
    if (now.x == m_followPoint.x && now.y == m_followPoint.y) return;
    // The members are sent to where the hero was at the last tick, and only then is his present
    // place saved for the next one. Saving it first would send them onto the hero himself.
    teamWork(hero->getDirect(), m_followPoint);
    m_followPoint = now;
}

void TeamSystem::teamWork(uint8_t direct, const scene2d::Point& point) {
    Hero* hero = Hero::_singleton;
    MapLayer* map = heroMap();
    // heroMap() also gives null without a hero, so this test covers the use of hero below as well.
    if (!map) return;
    const int self = hero->getID();
    scene2d::Point follow = point;
    for (const auto& slot : members) {
        // Free slots, the hero, players not on this map and those temporarily away are passed over
        // without changing follow, so the next member closes the gap.
        if (slot.position == 0 || slot.id == self) continue;
        Player* role = map->getPlayer(static_cast<uint32_t>(slot.id));
        if (!role || role->isTempLeaveTeam()) continue;
        role->setDirect(direct);
        const scene2d::Point at = role->getPosition();
        // Each axis is compared on its own, so one of them being too far is enough to move. A
        // member already near on both still turns to the hero's direction but stays in place.
        if (std::fabs(follow.x - at.x) > kFollowDistance || std::fabs(follow.y - at.y) > kFollowDistance)
            role->moveToPosition(follow);
        // Makes the members a chain in slot order: each heads for the place where the one before
        // stood. With the hero's point at x 300, A at 200 and B at 100, and the gaps above
        // kFollowDistance, A goes to 300 and B to 200. The place is taken before the move, so B
        // does not aim at A's new one.
        follow = at;
    }
}
