/*
 * Decodes the answers of message 1170 into records and steers two windows with them, the team
 * result and the treasure boxes. copyAwardMessage is the single entry for answers; it picks a case
 * by action and either opens a window or passes the data to one already open. No window pointer is
 * stored here: windows are looked up by tag each time, so one that has been closed is simply not
 * served. The requests go the other way, and the busy indicator they show is closed by the next
 * 1170 message.
 */
#include "CopySystem/CopySystem.h"

#include <algorithm>

#include "CopySystem/HeroCopyAward.h"
#include "CopySystem/TeamCopyAward.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyString.h"

namespace {

// The stream fills a WyString, while the records keep std::string, hence the detour.
std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

// A group of possible rewards: a byte count, then the entries, read while the message holds them.
std::vector<_stTemplateDrop_> readDrops(WyDataTransStream* stream) {
    std::vector<_stTemplateDrop_> drops;
    const uint8_t count = stream->readByte();
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stTemplateDrop_ drop(stream);
        // A half-read drop is left out, and the failure stays for the caller to find: _stOpenBox_
        // checks the stream after both groups.
        if (drop.failed) break;
        drops.push_back(std::move(drop));
    }
    return drops;
}

// Gives null when the controller under the tag is of another class, so callers test the result
// before use.
HeroCopyAward* boxWindow() {
    return dynamic_cast<HeroCopyAward*>(getCurentSceneWindowController(CopySystem::kBoxWindowTag));
}

TeamCopyAward* teamWindow() {
    return dynamic_cast<TeamCopyAward*>(getCurentSceneWindowController(CopySystem::kTeamWindowTag));
}

void send(WyDataTransStream& request) { WyDataTransThread::getInstance()->transData(&request); }

void busy() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

}  // namespace

_awardStart_::_awardStart_(WyDataTransStream* stream) {
    uint8_t count = 0;
    *stream >> carried1 >> carried2 >> count;
    // Members come as pairs of ints and only the first is kept. For the pairs (11, 5) and (12, 9)
    // the list becomes 11, 12; the second int must still be read to reach the next id.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        int32_t id = 0;
        int32_t skipped = 0;
        *stream >> id >> skipped;
        if (stream->failed()) break;
        members.push_back(id);
    }
    failed = stream->failed();
}

_stTemplateDrop_::_stTemplateDrop_(WyDataTransStream* stream) {
    *stream >> idIcon >> kind;
    name = readText(stream);
    *stream >> amount;
    failed = stream->failed();
}

_stOpenBox_::_stOpenBox_(WyDataTransStream* stream) {
    *stream >> idRecord;
    // The free group comes first on the wire. Both calls read from the same position onward, so
    // swapping them would put free rewards under the paid boxes.
    freeDrops = readDrops(stream);
    paidDrops = readDrops(stream);
    *stream >> carried;
    failed = stream->failed();
}

_awardSuc_::_awardSuc_(WyDataTransStream* stream) {
    *stream >> idRole >> kind;
    name = readText(stream);
    *stream >> idIcon >> paid >> amount;
    failed = stream->failed();
}

_stCopySurelyGet_::_stCopySurelyGet_(WyDataTransStream* stream) {
    *stream >> experience >> money >> reserveMoney >> points >> tongbao >> xueshi >> str00065;
    const uint8_t count = stream->readByte();
    // These entries are not kept, but they stand before the item fields: without reading past them
    // idItem and itemCount would be taken from the wrong bytes.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        (void)stream->readByte();
        (void)stream->readInt();
    }
    *stream >> idItem >> itemCount;
    failed = stream->failed();
}

CopySystem::CopySystem() {
    WyMessageCenter::getInstance()->registCommand(kMsgCopy, this, WY_MSGFN(CopySystem::copyAwardMessage));
}

// Pairs with the registration in the constructor, so that the message centre does not keep a
// handler bound to a deleted object.
CopySystem::~CopySystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void CopySystem::copyAwardMessage(WyDataTransStream* stream) {
    if (!stream) return;
    const int16_t action = stream->readShort();
    // Closed before the failure check, so that even an unreadable answer ends the wait started by
    // a request.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (stream->failed()) return;
    ControllerFactory* factory = ControllerFactory::getSingleton();
    // Only the low byte selects the case: an action of 263 (0x0107) is handled as 7.
    switch (action & 0xFF) {
        case kActionTeamStart: {
            // Constructed only: its init reads the team record.
            auto* team = dynamic_cast<TeamCopyAward*>(factory->generateControllerByTag(kTeamWindowTag));
            const bool shown = team && team->init(stream);
            // Checked after init has read from the stream: a team result cut short opens neither
            // window, while a team window that could not be made leaves the stream unread and the
            // boxes still come.
            if (stream->failed()) {
                wyLog("CopySystem: a team result cut short is dropped");
                return;
            }
            if (shown) pushWindowControllerToCurentScene(team);
            // The boxes come even when the team window could not be built.
            if (auto* boxes = dynamic_cast<HeroCopyAward*>(factory->generateControllerByTag(kBoxWindowTag))) {
                boxes->setTimes(kTeamCountDown);
                pushWindowControllerToCurentScene(boxes);
            }
            return;
        }
        case kActionResult:
        case kActionSoloResult: {
            const _awardSuc_ result(stream);
            if (result.failed) {
                wyLog("CopySystem: a box result cut short is dropped");
                return;
            }
            // Both windows get the same result. The box window ignores results of other roles,
            // while the team window is given those of every member.
            if (HeroCopyAward* boxes = boxWindow()) boxes->openBox(result);
            if (TeamCopyAward* team = teamWindow()) team->showTeamAwardItem(result);
            return;
        }
        case kActionCloseBoxes:
            removeCurentSceneWindowController(kBoxWindowTag);
            return;
        case kActionBoxContents:
            if (HeroCopyAward* boxes = boxWindow()) boxes->saveBoxItem(stream);
            return;
        case kActionSurelyGet:
            if (HeroCopyAward* boxes = boxWindow()) boxes->showSurelyGet(stream);
            return;
        case kActionSoloStart: {
            const _stOpenBox_ contents(stream);
            // The seconds follow the box contents in the message, so they can be read only once
            // _stOpenBox_ has consumed its last field.
            const int32_t seconds = stream->readInt();
            if (contents.failed || stream->failed()) {
                wyLog("CopySystem: the box contents of a copy cut short are dropped");
                return;
            }
            // An open box window is reused, with its contents replaced and its countdown
            // restarted, so that a second one is not stacked on it.
            HeroCopyAward* boxes = boxWindow();
            if (!boxes) {
                boxes = dynamic_cast<HeroCopyAward*>(factory->generateControllerByTag(kBoxWindowTag));
                if (!boxes) return;
                pushWindowControllerToCurentScene(boxes);
            }
            boxes->saveBoxItem(contents);
            boxes->setTimes(seconds);
            return;
        }
        default:
            return;
    }
}

void CopySystem::leaveCopyMap() {
    busy();
    WyDataTransStream request(kMsgCopy);
    request << int16_t(kLeaveCode);
    send(request);
}

void CopySystem::requestMopUpCopyAward(uint32_t idCopy) {
    WyDataTransStream request(kMsgCopy);
    request << int16_t(kMopUpCode) << idCopy;
    send(request);
    busy();
}

void CopySystem::requestOpenBox(int32_t idRecord, bool paid) {
    WyDataTransStream request(kMsgCopy);
    // The open team window decides the code. Record 7 with a paid box goes out as 1, 7, 1 while it
    // is open and as 8, 7, 1 otherwise.
    request << int16_t(teamWindow() ? kTeamOpenBoxCode : kSoloOpenBoxCode) << idRecord << int8_t(paid ? 1 : 0);
    send(request);
    busy();
}
