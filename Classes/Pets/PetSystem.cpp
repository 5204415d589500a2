/*
 * Keeps the hero's pets and mounts and links the server's pet messages with the pet windows and
 * the map. The constructor registers handlers for two message types; they read a record, drop it
 * when it is cut short, update the roster and pass the data to the window concerned, and a few
 * answers build that window first. The map shows a separate Pet object, looked up by owner id, so
 * a change to a roster pet has to be repeated on it. The send functions write an action number and
 * its arguments, and the answers come back through processPetEudemon.
 */
#include "Pets/PetSystem.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/SetEquipmentCtrl.h"
#include "Pets/CurPetAttrController.h"
#include "Pets/EudemonInfo.h"
#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetDoubleTalentController.h"
#include "Pets/PetEvolutionUI.h"
#include "Pets/PetListController.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatView.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

// Tests the raw pointer, so closing does nothing when there is no indicator.
void closeBusy() {
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
}

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The common request form: a 16-bit action, then the 32-bit pet id. The C++ type of a value
// selects the stream operator, so the parameter types here and the casts on action numbers
// elsewhere are part of the message layout.
void sendWithId(int16_t action, uint32_t id) {
    WyDataTransStream s(PetSystem::_MSG_EUDEMON);
    s << action << id;
    send(s);
}

// Gives null outside the list. That covers the -1 from indexOf, so the two can be chained into a
// lookup by id that yields null for an unknown pet.
Pet* at(const std::vector<scene2d::RefPtr<Pet>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}

// Ids are compared as unsigned 32-bit values, so an id above 0x7FFFFFFF still matches after
// passing through an int parameter. Null entries are skipped.
int indexOf(const std::vector<scene2d::RefPtr<Pet>>& list, uint32_t id) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] && static_cast<uint32_t>(list[i]->getID()) == id) return static_cast<int>(i);
    return -1;
}

// A controller of another type under the same tag also gives null, so callers need a single test
// before using the window.
template <typename T>
T* openWindow(int tag) {
    return dynamic_cast<T*>(getCurentSceneWindowController(tag));
}

// Returns the flag it was given, so a caller can log and leave in one condition.
bool dropped(const bool failed, const char* what) {
    if (failed) wyLog("PetSystem: %s cut short, dropped", what);
    return failed;
}

}  // namespace

PetSystem::PetSystem() {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(_MSG_EUDEMON, this, WY_MSGFN(PetSystem::processPetEudemon));
    centre->registCommand(_MSG_EUDEMONATTRIB, this, WY_MSGFN(PetSystem::processPetEudemonAttrib));
}

// The message centre holds this object as a target, so the registration has to end with it.
PetSystem::~PetSystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

// --- lookups ---

Pet* PetSystem::getPetById(int id) const { return at(m_pets, indexOf(m_pets, static_cast<uint32_t>(id))); }

// Mounts live in their own list. Handlers that use getPetById alone, such as those for looks,
// renames and attribute changes, therefore ignore a mount's id.
Pet* PetSystem::getHorseById(int id) const { return at(m_horses, indexOf(m_horses, static_cast<uint32_t>(id))); }

int PetSystem::getPetByIndexById(unsigned id) const { return indexOf(m_pets, id); }

int PetSystem::getHorseIndexById(unsigned id) const { return indexOf(m_horses, id); }

Pet* PetSystem::getPetByIndex(int index) const { return at(m_pets, index); }

Pet* PetSystem::getHorseByIndex(int index) const { return at(m_horses, index); }

// --- roster ---

void PetSystem::onMsgAddPet(WyDataTransStream* stream) {
    if (!stream) return;
    // Another owner's record is parsed but not stored; the window refresh at the end runs for it
    // as well.
    const __SRV_EUDEMON_INFO__ info(stream);
    if (dropped(info.failed, "pet record")) return;
    Hero* hero = Hero::getSingleton();
    if (static_cast<int64_t>(info.idOwner) == hero->getID()) {
        Pet* pet = getPetById(static_cast<int>(info.idEudemon));
        if (!pet) pet = getHorseById(static_cast<int>(info.idEudemon));
        if (pet) {
            // A known pet or mount is updated in place and keeps its object and its index. When it
            // is the one on view, the map's own object gets the same record.
            pet->updateWithServerInfo(info);
            MapLayer* layer = WyMsgRecive::getMapLayer();
            if (info.ucViewFlag == 1 && layer)
                if (Pet* shown = layer->getPet(static_cast<int>(info.idOwner))) shown->updateWithServerInfo(info);
        } else {
            scene2d::RefPtr<Pet> made = scene2d::adoptRef(new Pet());
            // The record goes in before init, the same order as in showHeroPet. The tag is the
            // pet's id.
            made->updateWithServerInfo(info);
            made->init();
            made->setTag(static_cast<int>(info.idEudemon));
            made->setFlag(kPetElementFlag);
            (info.usType == kMountType ? m_horses : m_pets).push_back(made);
        }
    }
    // A new record can change what the list shows, so an open list is rebuilt; without that window
    // the busy indicator is left as it is.
    if (openWindow<PetListController>(kPetListWindowTag)) {
        closeBusy();
        refreshOpenPetList();
    }
}

void PetSystem::refreshOpenPetList() {
    if (auto* list = openWindow<PetListController>(kPetListWindowTag)) list->refreshPetList();
}

void PetSystem::onMsgLookface(WyDataTransStream* stream) {
    if (!stream) return;
    const __EudLookfaceChg__ change(stream);
    if (dropped(change.failed, "pet look record")) return;
    Pet* pet = getPetById(static_cast<int>(change.idEudemon));
    if (!pet) return;
    // The look is set first and the equipment is put on that figure afterwards, one piece for each
    // position in the record.
    pet->initWithLookfaceObject(static_cast<int>(change.idLookface), false);
    for (const auto& [position, type] : change.roleDat.mapEquip) pet->setEquipment(position, type);
}

// Redraws the open windows without closing them, unlike refreshPetList, which also closes the
// attribute and current-pet windows. The list is emptied before it is loaded, so the figures start
// from cleared places.
void PetSystem::refresh() {
    if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->refreshLookface();
    if (auto* list = openWindow<PetListController>(kPetListWindowTag)) {
        list->clearAllPetNode();
        list->loadPetAndSetPlace();
    }
}

// Stops at the first pet marked as on view, since the map is asked for one pet per owner.
void PetSystem::showPet() {
    for (const auto& pet : m_pets) {
        if (pet && pet->getViewFlag() == 1) {
            showHeroPet(pet.get());
            return;
        }
    }
}

// Builds a second Pet from the roster pet's record and puts it on the map, leaving the roster's
// object out of the scene. If the map already has a pet for this owner nothing happens, so
// repeated calls do not add another.
void PetSystem::showHeroPet(Pet* pet) {
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer || !pet || !pet->getEudemonInfo()) return;
    const __SRV_EUDEMON_INFO__ info = *pet->getEudemonInfo();
    if (layer->getPet(static_cast<int>(info.idOwner))) return;
    // The hero may not exist yet, so the pointer is read directly and tested.
    Hero* hero = Hero::_singleton;
    if (!hero || static_cast<int64_t>(info.idOwner) != hero->getID()) return;
    scene2d::RefPtr<Pet> shown = scene2d::adoptRef(new Pet());
    shown->updateWithServerInfo(info);
    shown->init();
    shown->setTag(static_cast<int>(info.idEudemon));
    shown->setFlag(kPetElementFlag);
    layer->addElement(shown.get());
    // The pet starts on the hero's own spot. If the hero is already walking, follow is called at
    // once, as the walk began before this pet was there.
    shown->setPosition(hero->getPosition());
    shown->setClickSelector(layer, static_cast<scene2d::ObjectFn>(&MapLayer::clickPet));
    if (hero->isMove()) hero->follow();
}

// Stores the new view state, then brings the map into line: 1 puts the pet out, 0 calls it back by
// owner id, and another value changes the record alone. The record is written before the attribute
// window is told, because setPetViewStatus is given no flag.
void PetSystem::updataPetViewFlag(uint32_t flag, Pet* pet) {
    __SRV_EUDEMON_INFO__* info = pet ? pet->getEudemonInfo() : nullptr;
    if (!info) return;
    info->ucViewFlag = static_cast<uint8_t>(flag);
    if (flag == 1) {
        showHeroPet(pet);
    } else if (flag == 0) {
        if (MapLayer* layer = WyMsgRecive::getMapLayer()) layer->callBackEudemon(static_cast<int>(info->idOwner));
    }
    if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->setPetViewStatus();
}

// Cleans up the pet objects but keeps them in the list; mounts are not touched.
void PetSystem::cleanupPet() {
    for (const auto& pet : m_pets)
        if (pet) pet->cleanup();
}

// --- 1130 answers ---

void PetSystem::processPetEudemon(WyDataTransStream* stream) {
    if (!stream) return;
    // A script may purge the system from a handler below; it lives until this returns.
    const scene2d::RefPtr<PetSystem> keep(this);
    // The first 16 bits select the handler. What follows is left in the stream, so a handler must
    // read its fields from exactly this point.
    int16_t action = 0;
    *stream >> action;
    if (dropped(stream->failed(), "1130 action")) return;
    switch (action) {
        case 1:
            onMsgDropEud(stream);
            break;
        case 10: {
            int32_t id = 0;
            *stream >> id;
            getPetById(id);
            break;
        }
        case 15:
            onMsgChangeName(stream);
            break;
        // Answers 78, 81, 83, 85 and 87 fill a cultivation window that is already open and are
        // otherwise ignored. Answer 82 is the one that can open it.
        case 78:
            if (auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag)) window->loadDataToGrown(stream);
            break;
        case 81:
            if (auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag)) window->showEudstrLev(stream);
            break;
        case 82:
            showCultivationWindow(stream);
            break;
        case 83:
            if (auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag)) window->loadDataToQa(stream);
            break;
        case 85:
            if (auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag)) window->showEvolutionWnd(stream);
            break;
        case 87:
            if (auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag)) window->loadDataToWash(stream);
            // Runs whether or not the window is still there, so the indicator does not stay up
            // after the player has closed the window.
            closeBusy();
            break;
        case 89:
            onMsgBatchWash(stream);
            break;
        case 90:
            if (auto* wash = openWindow<PetBatchWashPulpController>(kBatchWashWindowTag))
                wash->fillBatchWashAttrInfo(stream);
            break;
        case 92:
            onMsgDoubleTalent(stream);
            break;
        case 95:
            showFightAttr(stream);
            break;
        case 96:
            if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->fillPetDetailInfo(stream);
            break;
        case 98:
            if (auto* list = openWindow<PetListController>(kPetListWindowTag)) list->setBattlePosQuery(stream);
            // Ends the wait that showPetListWnd began when it sent request 98.
            closeBusy();
            break;
        case 99:
            showOtherPetCard(stream);
            break;
        // Actions 100 and 102 pass the stream itself to the Lua side; the key tells the script
        // which of the two it has.
        case 100:
            LuaData::getSingleton()->setDataTransStream(kLuaKeyChangeInfo, stream);
            break;
        case 101:
            // Action 101 carries no data that is read here: it closes the strengthen and attribute
            // windows.
            removeCurentSceneWindowController(kStrengthenWindowTag);
            removeCurentSceneWindowController(kPetAttrWindowTag);
            break;
        case 102:
            LuaData::getSingleton()->setDataTransStream(kLuaKeyChangeDetail, stream);
            break;
        case 103:
            if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->fillPetStrengthCDInfo(stream);
            break;
        // Both actions deliver the same strengthen record, so they share one path.
        case 104:
        case 106:
            if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->fillPetStrengthInfo(stream);
            break;
        default:
            break;
    }
}

void PetSystem::onMsgBatchWash(WyDataTransStream* stream) {
    // An open window is refilled in place, so a repeated answer does not stack a second one on
    // top.
    if (auto* wash = openWindow<PetBatchWashPulpController>(kBatchWashWindowTag)) {
        wash->fillBatchWashPulpData(stream);
        return;
    }
    // The new controller is filled before it is pushed, because the result of the fill decides
    // whether it appears.
    auto* made = dynamic_cast<PetBatchWashPulpController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kBatchWashWindowTag));
    // A record cut short opens nothing.
    if (made && made->fillBatchWashPulpData(stream)) pushWindowControllerToCurentScene(made);
}

void PetSystem::onMsgDoubleTalent(WyDataTransStream* stream) {
    // Same scheme as onMsgBatchWash: refill the open window, or fill a new one and push it if the
    // record was whole.
    if (auto* talent = openWindow<PetDoubleTalentController>(kDoubleTalentWindowTag)) {
        talent->fillDoubleTalent(stream);
        return;
    }
    auto* made = dynamic_cast<PetDoubleTalentController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kDoubleTalentWindowTag));
    if (made && made->fillDoubleTalent(stream)) pushWindowControllerToCurentScene(made);
}

void PetSystem::showCultivationWindow(WyDataTransStream* stream) {
    // A cut record opens nothing.
    const __EudBasicInfo__ info(stream);
    if (dropped(info.failed, "basic attributes")) return;
    auto* window = openWindow<PetEvolutionUI>(kCultivationWindowTag);
    if (!window) {
        window = dynamic_cast<PetEvolutionUI*>(
            ControllerFactory::getSingleton()->generateControllerByTag(kCultivationWindowTag));
        // Tested before the push, since a window needs a navigation controller in the scene to go
        // into. The record has already been read in full, so here the window can be pushed first
        // and filled afterwards.
        if (!window || !getCurentSceneNavigationController()) return;
        pushWindowControllerToCurentScene(window);
    }
    window->loadDataToAttr(info);
}

void PetSystem::onMsgDropEud(WyDataTransStream* stream) {
    int32_t id = 0;
    *stream >> id;
    if (dropped(stream->failed(), "pet drop")) return;
    // Only the pet list is searched, so a mount's id ends here without a change.
    const int index = indexOf(m_pets, static_cast<uint32_t>(id));
    if (index < 0) return;
    // Releases the list's reference. Later pets move down by one index, so an index taken earlier
    // no longer fits and the open list is refilled.
    m_pets.erase(m_pets.begin() + index);
    refreshOpenPetList();
}

void PetSystem::onMsgChangeName(WyDataTransStream* stream) {
    uint32_t id = 0;
    WyString name;
    *stream >> id >> name;
    if (!dropped(stream->failed(), "pet rename")) {
        Pet* pet = getPetById(static_cast<int>(id));
        if (__SRV_EUDEMON_INFO__* info = pet ? pet->getEudemonInfo() : nullptr) {
            // An empty name is stored in the record, but the name set on the figure stays as it
            // was.
            info->strName = name;
            if (!name.isEmpty()) {
                pet->setName(name.getData());
                MapLayer* layer = WyMsgRecive::getMapLayer();
                // The map finds its pet by owner, not by pet id. Without the view flag test,
                // renaming a resting pet would rename whichever other pet of the hero is out.
                Pet* shown = info->ucViewFlag == 1 && layer ? layer->getPet(static_cast<int>(info->idOwner)) : nullptr;
                if (__SRV_EUDEMON_INFO__* shownInfo = shown ? shown->getEudemonInfo() : nullptr) {
                    shownInfo->strName = name;
                    shown->setName(name.getData());
                }
            }
        }
        // The windows are given no name and read it again themselves, so they must be told after
        // the record has changed.
        if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->changeName();
        if (auto* list = openWindow<PetListController>(kPetListWindowTag)) list->changeName();
    }
    // Reached for a cut record and an unknown pet too, so the wait ends in those cases as well.
    closeBusy();
}

// The state of the chat when the answer arrives decides where it goes: a newly made info view
// during a chat, otherwise the attribute window if it is open.
void PetSystem::showFightAttr(WyDataTransStream* stream) {
    if (ChatProcessor::getSingleton()->isChating()) {
        if (auto* view =
                dynamic_cast<ChatView*>(ControllerFactory::getSingleton()->generateControllerByTag(kChatInfoViewTag))) {
            view->showPetFightAttrInfo(stream);
            pushWindowControllerToCurentScene(view);
        }
        return;
    }
    if (auto* attr = openWindow<CurPetAttrController>(kPetAttrWindowTag)) attr->fillPetFightInfo(stream);
}

// Shows a pet from a chat link. The data comes entirely from the record in the stream and the
// roster is not consulted, so the pet may belong to another player.
void PetSystem::showOtherPetCard(WyDataTransStream* stream) {
    const _MSG_ChatEudInfo_ card(stream);
    if (dropped(card.failed, "pet card")) return;
    WyEngine::WyWindowController* controller =
        ControllerFactory::getSingleton()->generateControllerByTag(kPetCardWindowTag);
    auto* tree = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kPetCardWindowTag));
    if (!controller || !tree) return;
    // The controller takes over the parsed tree as its window. The lookups below go through the
    // same tree, so they can fill it before it is pushed.
    controller->init(tree);
    UIEditorParser* parser = UIEditorParser::getSingleton();
    if (WyRole* role = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(int(card.idLookface), false)) {
        // The default equipment is removed first, so the figure wears what the card lists and
        // nothing else.
        role->clearEquipments();
        for (const auto& [position, type] : card.mapEquip) role->setEquipment(position, type);
        role->start();
        if (WyEngine::WyNode* holder = parser->getNodeByID(std::to_string(kPetCardFigureNode).c_str(), tree)) {
            if (WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(role)) {
                // Anchored at the middle of its lower edge and placed at half the holder's width:
                // in a holder 120 wide, x is 60.
                node->setAnchorPoint(scene2d::Point(0.5f, 0));
                node->setPosition(scene2d::Point(holder->getContentSize().width / 2, kPetCardFigureY));
                holder->addChild(node);
            }
        }
    }
    if (auto* box =
            dynamic_cast<WyEngine::WyTextBox*>(parser->getNodeByID(std::to_string(kPetCardTextNode).c_str(), tree))) {
        const auto line = [](const char* key, const std::string& values) {
            return std::string("_*0") + textOf(key) + " *6" + values;
        };
        // An attack of 1500 at 80 percent becomes "1500(80%)".
        const auto pair = [](int64_t value, unsigned percent) {
            return std::to_string(value) + "(" + std::to_string(percent) + "%)";
        };
        // A value of 90 with a maximum of 120 becomes "90/120".
        const auto ratio = [](unsigned value, unsigned most) {
            return std::to_string(value) + "/" + std::to_string(most);
        };
        // Markup is stripped from the pet's name, because the name is player text and its marks
        // would be parsed together with those added here.
        std::string text = std::string(textOf("Namer")) + " *6" + stripMarkup(card.strName.getData()) + "_" +
                           textOf("dengji") + " *6" + std::to_string(card.ucLevel);
        text += line("gong", pair(card.nAttack, card.ucAttackPercent));
        text += line("fang", pair(card.nDefence, card.ucDefencePercent));
        text += line("ti", pair(card.nPhysique, card.ucPhysiquePercent));
        text += line("gongjizizhi", ratio(card.usAttackQual, card.usAttackQualMax));
        text += line("fangyuzizhi", ratio(card.usDefenceQual, card.usDefenceQualMax));
        text += line("tilizizhi", ratio(card.usPhysiqueQual, card.usPhysiqueQualMax));
        text += line("qiang hua deng ji", std::to_string(card.ucStrengthenLevel));
        // The parser has to be in place before setText, as the string contains markup.
        box->setParserDelegate(TextParser::getSingleton());
        box->setText(text.c_str(), kWhite);
    }
    if (auto* button =
            dynamic_cast<WyEngine::WyButton*>(parser->getNodeByID(std::to_string(kPetCardFightButton).c_str(), tree))) {
        // The button carries the pet's id as four bytes, which onPetFightAttrBtnClick reads back,
        // so one handler serves whichever card is shown.
        const uint32_t id = card.idEudemon;
        button->setScriptContent(&id, sizeof id);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetSystem::onPetFightAttrBtnClick));
    }
    pushWindowControllerToCurentScene(controller);
}

void PetSystem::onPetFightAttrBtnClick(scene2d::Node* button) {
    int32_t id = 0;
    // The bytes are read as signed and cast back, which leaves the id's bits unchanged. A button
    // without an id sends nothing.
    if (getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(button), id))
        sendRequestFightAttr(static_cast<uint32_t>(id));
}

// --- 1134 ---

void PetSystem::processPetEudemonAttrib(WyDataTransStream* stream) {
    if (!stream) return;
    const scene2d::RefPtr<PetSystem> keep(this);
    const __EudemonAttrNum__ changes(stream);
    if (dropped(changes.failed, "pet attribute changes")) return;
    Pet* pet = getPetById(static_cast<int>(changes.idEudemon));
    if (!pet) return;
    // Applying a change runs map and window code. This reference keeps the pet alive until the
    // loop ends, even if that code takes it out of the roster.
    const scene2d::RefPtr<Pet> held(pet);
    for (const __EudemonAttr__& attr : changes.attrs) onMsgChangePetAttr(attr.code, attr.value, pet);
}

// Applies one changed value to the pet's record. Codes not listed are ignored, so a message may
// mix known and unknown ones.
void PetSystem::onMsgChangePetAttr(uint32_t code, uint32_t value, Pet* pet) {
    __SRV_EUDEMON_INFO__* info = pet ? pet->getEudemonInfo() : nullptr;
    if (!info) return;
    switch (code) {
        case kAttrLookface:
            info->idLookface = value;  // nothing is redrawn
            break;
        case kAttrViewFlag:
            // Goes through updataPetViewFlag because this value also changes the map and the
            // attribute window, while the other codes just write the record.
            updataPetViewFlag(value, pet);
            break;
        case kAttrLife:
            info->usLife = static_cast<uint16_t>(value);
            break;
        case kAttrMana:
            info->usMana = static_cast<uint16_t>(value);
            break;
        default:
            break;
    }
}

// --- the pet list window ---

void PetSystem::showPetListWnd() {
    WyEngine::WyWindowController* window =
        ControllerFactory::getSingleton()->generateControllerByTag(kPetListWindowTag);
    if (!window || !getCurentSceneNavigationController()) return;
    // The window is pushed before the request goes out, because answer 98 is delivered to an open
    // list window and is not kept for a later one.
    pushWindowControllerToCurentScene(window);
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(98);
    send(s);
    WyEngine::WyActivityIndicator::getSingleton()->show();
}

// --- requests ---

void PetSystem::sendFreeLiveInfo(uint32_t id) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(1);
    // The byte comes before the id here, whereas the other requests that carry both put the id
    // first.
    s << uint8_t(0) << id;
    send(s);
}

void PetSystem::sendChangeNameInfo(uint32_t id, const char* name) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(15);
    // A null name is sent as an empty string, so the message keeps its two fields.
    s << id << WyString(name ? name : "");
    send(s);
}

// Changes nothing locally. The record and the map follow when the server reports the new view
// flag.
void PetSystem::sendViewSetFlag(uint32_t id, uint8_t flag) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(48);
    s << id << flag;
    send(s);
}

void PetSystem::sendPetBattlePosAdd(uint32_t id, uint8_t position) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(76);
    s << id << position;
    send(s);
}

// A position is cleared by its number alone, so no pet id is sent.
void PetSystem::sendPetBattlePosDel(uint8_t position) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(77);
    s << position;
    send(s);
}

void PetSystem::queryGrownRequest(uint32_t id) { sendWithId(78, id); }

void PetSystem::sendPromoteGrownRequest(uint32_t id) { sendWithId(79, id); }

// The answer with the same number opens the cultivation window if needed, so a caller does not
// have to push it first.
void PetSystem::queryBaseAttrRequest(uint32_t id) { sendWithId(82, id); }

void PetSystem::queryQualRequest(uint32_t id, uint8_t b) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(83);
    s << id << b;
    send(s);
}

void PetSystem::promoteQualRequest(uint32_t id, uint8_t b, uint8_t c) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(84);
    s << id << b << c;
    send(s);
}

void PetSystem::sendPetEvolutionWnd(uint32_t id) { sendWithId(85, id); }

void PetSystem::sendPetAffirmEvolutionInfo(uint32_t id) { sendWithId(86, id); }

void PetSystem::sendRequestPetWashWnd(uint32_t id) { sendWithId(87, id); }

void PetSystem::sendWashAffirmInfo(uint32_t id) { sendWithId(88, id); }

// Answer 89 opens or refills the batch window, while answer 90 to the request below needs that
// window to be open already.
void PetSystem::sendRequestBatchWashWnd(uint32_t id) { sendWithId(89, id); }

void PetSystem::sendBatchWashAffirmInfo(uint32_t id) { sendWithId(90, id); }

void PetSystem::sendRemodeBatchUse(uint32_t id, uint8_t index) {
    WyDataTransStream s(_MSG_EUDEMON);
    s << int16_t(91);
    s << id << index;
    send(s);
}

void PetSystem::sendRequestPetDoubleTalentWnd(uint32_t id) { sendWithId(92, id); }

void PetSystem::sendTalentSwitchOK(uint32_t id) { sendWithId(93, id); }

void PetSystem::sendSecondTalentOpen(uint32_t id) { sendWithId(94, id); }

// The answer is routed by showFightAttr according to the chat state at that later moment, not the
// state when this was sent.
void PetSystem::sendRequestFightAttr(uint32_t id) { sendWithId(95, id); }

void PetSystem::sendRequestDetailAttr(uint32_t id) { sendWithId(96, id); }

void PetSystem::sendRequestPetStrengthenInfo(uint32_t id) { sendWithId(103, id); }

// Sent as a shop message, so its answer does not come through the action switch in
// processPetEudemon.
void PetSystem::sendPurchaseRequest(uint32_t itemType, uint16_t amount) {
    WyDataTransStream s(_MSG_SHOP);
    s << uint16_t(7) << itemType << amount;
    send(s);
}
