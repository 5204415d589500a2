/*
 * Sends the skill and title requests as message 1103, each opening with a 16-bit sub-code, and
 * routes what comes back on 1103 and 1015. An answer on 1103 enters through processSkillInfoCmd,
 * which picks a skill list, a window, a Lua slot or a handler by sub-code; one on 1015 enters
 * through processTitleShow, which draws and remembers the titles worn on the map. Title pages and
 * pet magic pages build up in members over several messages, and the pet magic goes to its window
 * only when the hand-over code arrives. The records in m_vecName stay when titles are hidden, so
 * they can be drawn again.
 */
#include "Skills/SkillSystem.h"

#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Items/ItemInfoUI.h"
#include "Pets/PetTalentController.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "Skills/NameAct.h"
#include "Skills/SkillDetailUI.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/TitleShow.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatView.h"
#include "Social/SystemSet.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// processSkillInfoCmd closes the indicator on the next 1103 message, whatever its sub-code, so a
// request that shows it counts on some answer coming back.
void showBusy() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

// A window made here is not on the stack yet: the caller, or the window itself, still has to push
// it. Callers cast the result and test it for null before use.
WyEngine::WyWindowController* openOrMake(int tag) {
    if (WyEngine::WyWindowController* open = getCurentSceneWindowController(tag)) return open;
    return ControllerFactory::getSingleton()->generateControllerByTag(tag);
}

bool titlesShown() { return systemSet[kSystemSetShowTitles] != 0; }

// Kind 1 sets the special title and any other value the general one, so a kind not known here is
// still drawn.
void drawTitle(TitleAttribute* decorations, const _nameAct_& record) {
    if (record.nKind == 1)
        decorations->setSpecialTitle(record.strTitle.getData());
    else
        decorations->setGeneralTitle(record.strTitle.getData());
}

}  // namespace

SkillSystem::SkillSystem() {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(_MSG_MAGICINFO, this, WY_MSGFN(SkillSystem::processSkillInfoCmd));
    centre->registCommand(_MSG_NAME, this, WY_MSGFN(SkillSystem::processTitleShow));
}

// Both handlers are bound to this object; left registered, they would be called on a destroyed
// one.
SkillSystem::~SkillSystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

// --- requests ---

void SkillSystem::queryStudySkillList(int tab, uint8_t page, uint8_t pageSize) {
    // The tab is only the index: tab 0 sends code 6 and tab 2 sends code 8. Page and page size
    // follow as single bytes.
    static const int16_t kTabCodes[] = {6, 7, 8};
    // Checked before showBusy, because a request that is never sent would leave the indicator up
    // with no answer to close it.
    if (tab < 0 || tab > 2) return;
    showBusy();
    WyDataTransStream s(_MSG_MAGICINFO);
    s << kTabCodes[tab] << page << pageSize;
    send(s);
}

void SkillSystem::querySkillDetail(int skillId) {
    showBusy();
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(11) << int32_t(skillId) << int32_t(Hero::getSingleton()->getID());
    send(s);
}

// The answer, code 12, goes into a detail window that is already open. If that window has been
// closed in the meantime, the answer is dropped.
void SkillSystem::preViewMaxSkill(int skillId) {
    showBusy();
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(12) << int32_t(skillId) << int32_t(Hero::getSingleton()->getID());
    send(s);
}

// The request goes out as 13, but the result arrives as kSubStudyDone, 14. That answer updates the
// open windows and closes the detail window.
void SkillSystem::studySkill(int skillId) {
    showBusy();
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(13) << int32_t(skillId) << int32_t(Hero::getSingleton()->getID());
    send(s);
}

// Two messages go out in this order: the bare page code 19, then 18 with the pet's id. Pages under
// 19 gather in m_pendingPetMagic, while an answer 18 is read only if the pet talent window is
// open.
void SkillSystem::queryMagicStudyList(uint32_t petId) {
    WyDataTransStream first(_MSG_MAGICINFO);
    first << int16_t(kSubPetMagicPage);
    send(first);
    showBusy();
    WyDataTransStream second(_MSG_MAGICINFO);
    second << int16_t(18) << petId;
    send(second);
}

void SkillSystem::studyPetMagic() {
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(20);
    send(s);
}

void SkillSystem::queryPetMagiDetail(uint32_t magicId, uint8_t flag) {
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(22) << magicId << flag;
    send(s);
}

void SkillSystem::petMagicOblivion(uint32_t magicId) {
    WyDataTransStream s(_MSG_MAGICINFO);
    // A zero byte stands between the code and the id, unlike in the other pet requests. Without it
    // the id would start one byte too early.
    s << int16_t(23) << uint8_t(0) << magicId;
    send(s);
}

void SkillSystem::petMagicAble(uint32_t a, uint32_t b) {
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(24) << a << b;
    send(s);
}

void SkillSystem::petMagicUnable(uint32_t a, uint32_t b) {
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(25) << a << b;
    send(s);
}

void SkillSystem::queryPetTalentDetail(uint32_t talentId) {
    WyDataTransStream s(_MSG_MAGICINFO);
    s << int16_t(26) << talentId;
    send(s);
}

// --- 1103 ---

std::vector<_stMagicInfo_>* SkillSystem::listOfSubCode(int sub) {
    // For the codes 0 to 4 the sub-code itself names the list. Null tells processSkillInfoCmd that
    // the code is no list and belongs to its own switch.
    switch (sub) {
        case 0:
            return &m_battleSkills;
        case 1:
            return &m_equipSkills;
        case 2:
            return &m_petSkills;
        case 3:
            return &m_vehicleSkills;
        case 4:
            return &m_phantomSkills;
        default:
            return nullptr;
    }
}

bool SkillSystem::saveSkill(WyDataTransStream* stream, std::vector<_stMagicInfo_>& list) {
    // The head holds a 32-bit value and a byte that are not used here, then the record count in
    // one byte, so at most 255 records. The two discarded reads must stay, or the count would be
    // taken from the wrong place.
    stream->readUInt();
    stream->readByte();
    const uint8_t n = stream->readByte();
    // Records go into a local vector first and are merged only after the whole message was read,
    // so a failure halfway leaves the caller's list as it was. The loop stops at the first failed
    // read instead of running on to the count.
    std::vector<_stMagicInfo_> records;
    for (int i = 0; i < n && !stream->failed(); ++i) records.emplace_back(stream);
    if (stream->failed()) {
        wyLog("SkillSystem: skill list of %d records cut short", int(n));
        return false;
    }
    // A resent list replaces its skills instead of standing twice.
    for (_stMagicInfo_& record : records) {
        // With ids 5 and 7 in the list, a message holding 7 and 9 overwrites the second entry in
        // place and appends 9, giving 5, 7, 9. Skills the message does not name stay, and an id
        // that occurs twice in one message ends up with its later record.
        bool replaced = false;
        for (_stMagicInfo_& entry : list) {
            if (entry.idMagic == record.idMagic) {
                entry = record;
                replaced = true;
                break;
            }
        }
        if (!replaced) list.push_back(record);
    }
    return true;
}

void SkillSystem::processSkillInfoCmd(WyDataTransStream* stream) {
    // Closed before any check, so that even a null or malformed answer ends the wait. The pointer
    // is tested because there may be no indicator at this moment.
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
    if (!stream) return;
    const uint16_t sub = stream->readUShort();
    if (stream->failed() || sub > kLastSubCode) return;
    // Codes 0 to 4 end here: they are stored and no window is told. The result of saveSkill can be
    // ignored, since a short message is logged there and changes nothing.
    if (std::vector<_stMagicInfo_>* list = listOfSubCode(sub)) {
        saveSkill(stream, *list);
        return;
    }
    switch (sub) {
        case 6:
        case 7:
        case 8: {
            auto* study = dynamic_cast<SkillStudyUI*>(openOrMake(kStudyWindowTag));
            if (!study) return;
            // The window reads the rest of the page from the stream and pushes itself if it was
            // only just made, so there is no push here. The detail window is closed afterwards.
            study->showSkillList(stream);
            if (WyEngine::WyWindowController* detail = getCurentSceneWindowController(kDetailWindowTag))
                removeCurentSceneWindowController(detail);
            break;
        }
        case 11: {
            // Unlike the study window, a new detail window is made for each answer. It is pushed
            // only when its init accepts the stream.
            auto* detail = dynamic_cast<SkillDetailUI*>(
                ControllerFactory::getSingleton()->generateControllerByTag(kDetailWindowTag));
            if (detail && detail->init(stream)) pushWindowControllerToCurentScene(detail);
            break;
        }
        case 12:
            if (auto* detail = dynamic_cast<SkillDetailUI*>(getCurentSceneWindowController(kDetailWindowTag)))
                detail->showPreViewMaxLevInfo(stream);
            break;
        case kSubStudyDone: {
            // Both values are read before any window is touched, so a short message changes
            // nothing on screen. The id goes to whichever of the study and pet talent windows is
            // open, the type only to the latter.
            const int32_t magicId = stream->readInt();
            const int32_t magicType = stream->readInt();
            if (stream->failed()) {
                wyLog("SkillSystem: study answer cut short");
                return;
            }
            if (auto* study = dynamic_cast<SkillStudyUI*>(getCurentSceneWindowController(kStudyWindowTag)))
                study->updateStudySkill(magicId);
            if (auto* talent = dynamic_cast<PetTalentController*>(getCurentSceneWindowController(kPetTalentWindowTag)))
                talent->updateMagicTypeId(magicId, magicType);
            if (WyEngine::WyWindowController* detail = getCurentSceneWindowController(kDetailWindowTag))
                removeCurentSceneWindowController(detail);
            break;
        }
        // Ordinary and special titles share m_titles and one page counter; the sub-code is not
        // passed on, so the handler cannot tell them apart.
        case kSubOrdinaryTitles:
        case kSubSpecialTitles:
            onTitlePage(stream);
            break;
        case kSubPetMagicPage:
            onPetMagicPage(stream);
            break;
        // The script codes hand over the stream with the sub-code already read. Each has its own
        // Lua slot, and the stream is not parsed here.
        case 30:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_ADVANCE_MAGIC_VIEW, stream);
            break;
        case 31:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_ADVANCE_MAGIC_QUERY, stream);
            break;
        case 32:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_ADVANCE_MAGIC_OK, stream);
            break;
        case 35:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_ADVANCE_UPDATE_POINT, stream);
            break;
        case kSubPetMagicHandOver:
            onPetMagicHandOver();
            break;
        case kSubChatMagic:
            onChatMagic(stream);
            break;
        case kSubChatTitle:
            // Outside a chat the answer is dropped unread.
            if (!ChatProcessor::getSingleton()->isChating()) return;
            // The chat-info view shows the title the player asked for from a chat link.
            if (auto* view = dynamic_cast<ChatView*>(
                    ControllerFactory::getSingleton()->generateControllerByTag(kChatInfoViewTag))) {
                view->showTitleInfo(stream);
                pushWindowControllerToCurentScene(view);
            }
            break;
        case 45:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_AMEND_EMBLEMS, stream);
            break;
        case 46:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_AMEND_EMBLEMS_DETAIL, stream);
            break;
        case 47:
            LuaData::getSingleton()->setDataTransStream(LuaData_SCRIPT_AMEND_EMBLEMS_GET, stream);
            break;
        case 18:
        case 21:
        case 22:
        case 23:
        case 24:
        case 25:
        case 26:
        case 29:
            onPetTalentAnswer(sub, stream);
            break;
        default:
            break;
    }
}

void SkillSystem::onPetTalentAnswer(uint16_t sub, WyDataTransStream* stream) {
    // Read only while the talent window is open.
    auto* talent = dynamic_cast<PetTalentController*>(getCurentSceneWindowController(kPetTalentWindowTag));
    // With the window closed the answer is dropped without a log line, as nothing else keeps this
    // data.
    if (!talent) return;
    switch (sub) {
        case 18:
            talent->loadActiveMagicList(stream);
            return;
        case 29:
            talent->loadAddMagicInfo(stream);
            return;
        case 22: {
            const _stEudMagicDetailInfo_ detail(stream);
            // This break leads to the tail below the switch, where a detail code matches none of
            // the tests and so ends in the log line. The same holds for code 26.
            if (detail.failed) break;
            talent->showMagiDetail(detail);
            return;
        }
        case 26: {
            const _stEudTalentDetailInfo_ detail(stream);
            if (detail.failed) break;
            talent->showTalentDetail(detail);
            return;
        }
        default:
            break;
    }
    // Answers 21, 23, 24 and 25 begin with a 32-bit value. Codes 21 and 25 end there, 23 adds a
    // second such value and 24 a single byte. The window is called only after the last read
    // succeeded; otherwise control falls through to the log.
    const int32_t a = stream->readInt();
    if (sub == 21 && !stream->failed()) return talent->showRealizationSucess(a);
    if (sub == 25 && !stream->failed()) return talent->showUnUseMagic(a);
    if (sub == 23) {
        const int32_t b = stream->readInt();
        if (!stream->failed()) return talent->showUnRealization(a, b);
    }
    if (sub == 24) {
        uint8_t slot = 0;
        *stream >> slot;
        if (!stream->failed()) return talent->showUseMagic(a, slot);
    }
    wyLog("SkillSystem: pet talent answer %d cut short", int(sub));
}

void SkillSystem::onTitlePage(WyDataTransStream* stream) {
    _stTitleAmendList_ page(stream);
    if (page.failed) {
        wyLog("SkillSystem: title page of %d records cut short", int(page.count));
        return;
    }
    // Zero remaining means the previous list is complete, so this page starts a new one. With a
    // total of 12 and pages of 5, 5 and 2, the counter goes to 7, 2 and 0, and the page after that
    // clears the list again.
    if (m_titlesRemaining == 0) {
        m_titles.clear();
        m_titlesRemaining = page.total;
    }
    for (_stTitleAmendInfo_& title : page.titles) {
        --m_titlesRemaining;
        m_titles.push_back(title);
    }
    // The window is rebuilt after every page, so the list grows on screen while pages arrive. A
    // window made here is filled before it is pushed.
    auto* window = dynamic_cast<TitleShow*>(openOrMake(kTitleWindowTag));
    if (!window) return;
    window->buildTitleList();
    if (!getCurentSceneWindowController(kTitleWindowTag)) pushWindowControllerToCurentScene(window);
}

void SkillSystem::onPetMagicPage(WyDataTransStream* stream) {
    auto page = std::make_unique<_stEudMagicList_>(stream);
    if (page->failed) {
        wyLog("SkillSystem: pet magic page of %d records cut short", int(page->count));
        return;
    }
    // The first page becomes the pending list as a whole; later pages add only their count and
    // records. A page cut short was dropped above, leaving what was gathered before it untouched.
    if (!m_pendingPetMagic) {
        m_pendingPetMagic = std::move(page);
        return;
    }
    m_pendingPetMagic->count = static_cast<uint8_t>(m_pendingPetMagic->count + page->count);
    m_pendingPetMagic->magics.insert(m_pendingPetMagic->magics.end(), page->magics.begin(), page->magics.end());
}

void SkillSystem::onPetMagicHandOver() {
    WyEngine::WyWindowController* window = getCurentSceneWindowController(kPetTalentWindowTag);
    if (!window) {
        // With no window stack to show it on the list waits as well.
        if (!getCurentSceneNavigationController()) return;
        window = ControllerFactory::getSingleton()->generateControllerByTag(kPetTalentWindowTag);
        if (!window) return;  // the pending list waits for the next hand-over
        pushWindowControllerToCurentScene(window);
    }
    // The pointer is null when no page came before the hand-over. The reset below destroys the
    // list, so the pointer holds good only during this call; it also lets the next page start a
    // fresh list.
    if (auto* talent = dynamic_cast<PetTalentController*>(window)) talent->loadMagicList(m_pendingPetMagic.get());
    m_pendingPetMagic.reset();
}

void SkillSystem::onChatMagic(WyDataTransStream* stream) {
    _MSG_CHATMAGICINFO_ record(stream);
    if (record.failed) {
        wyLog("SkillSystem: chat skill record cut short");
        return;
    }
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kItemInfoTag));
    if (!info) return;
    // The item window is borrowed to show a skill: only icon, name and description come from the
    // record, and the other arguments are blanks.
    info->loadItemUIData(0, int(record.icon), record.name, WyString(), {}, record.description, nullptr);
    pushWindowControllerToCurentScene(info);
}

// --- 1015 ---

TitleAttribute* SkillSystem::decorationsOf(MapLayer* layer, uint32_t owner, bool& known) {
    // Players on the map are tried before the hero. The flag is set even when the attribute
    // returned is null, so a caller can tell an owner without decorations from one who is not
    // here.
    if (Player* player = layer->getPlayer(owner)) {
        known = true;
        return player->getTitleAttribute();
    }
    Hero* hero = Hero::_singleton;
    if (hero && static_cast<uint32_t>(hero->getID()) == owner) {
        known = true;
        return hero->getTitleAttribute();
    }
    known = false;
    return nullptr;
}

void SkillSystem::processTitleShow(WyDataTransStream* stream) {
    if (!stream) return;
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer) return;
    const uint8_t kind = stream->readByte();
    if (stream->failed()) return;
    // Kind 3 leaves the rest of the stream to the map layer. Apart from it only kind 28 is read;
    // other kinds are ignored.
    if (kind == kNameSyndicate) {
        layer->updateSynName(stream);
        return;
    }
    if (kind != kNameUserDesignation) return;
    _nameAct_ record;
    *stream >> record.idOwner >> record.strTitle >> record.nKind;
    if (stream->failed()) {
        wyLog("SkillSystem: title of a role cut short");
        return;
    }
    if (!record.strTitle.isEmpty()) {
        bool known = false;
        TitleAttribute* decorations = decorationsOf(layer, record.idOwner, known);
        // For an owner who is present, the older records go first, so the new title takes their
        // place, and it is drawn only if the setting allows. For an absent owner nothing is erased
        // or drawn here, but the record is still passed to appendNameAct.
        if (known) {
            if (!decorations) return;
            for (auto it = m_vecName.begin(); it != m_vecName.end();)
                it = it->idOwner == record.idOwner ? m_vecName.erase(it) : it + 1;
            if (titlesShown()) drawTitle(decorations, record);
        }
        appendNameAct(record);
        return;
    }
    // An empty title takes the owner's title away: all of that owner's records are erased and the
    // drawn title is removed. The iterator advances by itself only past records that are kept,
    // since erase already returns the next position. An owner without a record is left alone.
    for (auto it = m_vecName.begin(); it != m_vecName.end();) {
        if (it->idOwner != record.idOwner) {
            ++it;
            continue;
        }
        bool known = false;
        if (TitleAttribute* decorations = decorationsOf(layer, record.idOwner, known)) decorations->removeTitle();
        it = m_vecName.erase(it);
    }
}

void SkillSystem::removeAllTitle() {
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer) return;
    for (const _nameAct_& record : m_vecName) {
        bool known = false;
        if (TitleAttribute* decorations = decorationsOf(layer, record.idOwner, known)) decorations->removeTitle();
    }
}

void SkillSystem::showAllTitle() {
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer) return;
    // Records are drawn whatever the show-titles setting says, so that decision lies with the
    // caller. Owners who are neither on the map nor the hero are skipped.
    for (const _nameAct_& record : m_vecName) {
        bool known = false;
        if (TitleAttribute* decorations = decorationsOf(layer, record.idOwner, known)) drawTitle(decorations, record);
    }
}
