/*
 * Sends equipment and gem requests under one message id and turns the answers into windows. Each
 * request starts with a 16-bit sub-code and puts up the busy indicator, which the next answer
 * takes down. Inlaying takes two steps: the equipment id is kept while the server's gem list fills
 * the picker, then the chosen gem is sent together with that id. A gem level-up likewise shows the
 * cost sheet first, and its menu entry sends the real request. Picker and info window report back
 * to this object, so the destructor detaches it from both.
 */
#include "Items/EquipCultivationSystem.h"

#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Items/EquipLevUpUI.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Items/ItemServiceRecords.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

void sendRequest(WyDataTransStream& request) {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransThread::getInstance()->transData(&request);
}

std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The cost keys in the order of the record's amounts.
const char* const kCostKeys[_stGemLevUp_::kAmounts] = {"CostMoney",  "CostExp",    "CostProffer",
                                                       "CostGodexp", "CostEmoney", "CostGemDigest"};

}  // namespace

EquipCultivationSystem::EquipCultivationSystem() {
    WyMessageCenter::getInstance()->registCommand(kMessage, this,
                                                  WY_MSGFN(EquipCultivationSystem::processDisconnectCmd));
}

EquipCultivationSystem::~EquipCultivationSystem() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // Windows that report here must not outlive it: the picker closes, the info window forgets it.
    if (auto* picker = dynamic_cast<TempBag*>(getCurentSceneWindowController(TempBag::kWindowTag)))
        picker->clearTempBagDelegate(this);
    if (auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(kInfoWindowTag)))
        info->clearDelegate(this);
}

void EquipCultivationSystem::showInlayWindow(ItemEx* item) {
    if (!item) return;
    // Kept here because openPicker takes no target from the answer. A second call before the
    // player chooses replaces the first target.
    m_nInlayTargetId = item->itemId;
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kInlayWindow);
    sendRequest(request);
}

void EquipCultivationSystem::inlayOk(int32_t equipmentId, int32_t gemId) {
    WyDataTransStream request(kMessage);
    // The casts fix the width of each field: two bytes, one, then three times four, 15 in all.
    request << static_cast<int16_t>(kInlay) << static_cast<uint8_t>(0) << equipmentId << gemId
            << static_cast<int32_t>(0);
    sendRequest(request);
}

void EquipCultivationSystem::extirpatePreStone(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kExtirpate) << static_cast<uint8_t>(0) << itemId;
    sendRequest(request);
}

void EquipCultivationSystem::onEquipLevUp(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kLevelUp) << itemId;
    sendRequest(request);
}

void EquipCultivationSystem::EquipLevUpOk(int32_t first, int32_t second, int32_t third) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kLevelUpOk) << first << second << third;
    sendRequest(request);
}

void EquipCultivationSystem::sendQueryPrecioustoneCost(int32_t itemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kGemCost) << itemId;
    sendRequest(request);
}

void EquipCultivationSystem::sendPrecioustoneLevUp(int32_t gemId) {
    WyDataTransStream request(kMessage);
    request << static_cast<int16_t>(kGemLevelUp) << gemId;
    sendRequest(request);
}

void EquipCultivationSystem::processDisconnectCmd(WyDataTransStream* stream) {
    // Closed before anything is parsed, so a null, cut or unknown answer also ends the wait.
    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
    if (!stream) return;
    const int16_t subCode = stream->readShort();
    switch (subCode) {
        case kInlayWindow:
            openPicker(stream);
            break;
        case kLevelUpDone:
            removeCurentSceneWindowController(kLevelUpWindowTag);
            break;
        // The braces are needed: without them the jump to a later label would cross the recipe's
        // initialisation. The recipe dies at the closing brace, so the window must copy what it
        // keeps.
        case kLevelUp: {
            _stEquipLevUp_ recipe(stream);
            if (recipe.failed) {
                wyLog("EquipCultivationSystem: level-up recipe cut short, dropped");
                return;
            }
            auto* window = dynamic_cast<EquipLevUpUI*>(
                ControllerFactory::getSingleton()->generateControllerByTag(kLevelUpWindowTag));
            if (window && window->init(recipe)) pushWindowControllerToCurentScene(window);
            break;
        }
        case kGemCost: {
            _stGemLevUp_ costs(stream);
            if (costs.failed) {
                wyLog("EquipCultivationSystem: gem level-up costs cut short, dropped");
                return;
            }
            showPrecioustoneCost(costs);
            break;
        }
        default:
            break;
    }
}

void EquipCultivationSystem::openPicker(WyDataTransStream* stream) {
    // Steps over a leading 32-bit value; without this read the count would be taken from its first
    // byte.
    stream->readInt();
    const uint8_t n = stream->readByte();
    std::vector<uint32_t> ids;
    for (unsigned i = 0; i < n && !stream->failed(); ++i) ids.push_back(stream->readUInt());
    if (stream->failed()) {
        wyLog("EquipCultivationSystem: gem list of %u ids cut short, dropped", n);
        return;
    }
    ItemCtrl* items = ItemCtrl::getSingleton();
    ItemList gems;
    // Ids no longer in the bag are skipped, so the picker can show fewer gems than the server
    // listed, or none.
    for (uint32_t id : ids)
        if (ItemEx* item = items->findItem(id, ItemCtrl::ListKind::Bag)) gems.push_back(item);
    items->createTmpBag(kPickerPages, this, nullptr, nullptr, true, gems, true);
}

void EquipCultivationSystem::onTempBagItemChoose(ItemEx* item) {
    ItemCtrl* items = ItemCtrl::_singleton;
    // Looked up by id only now, since the equipment may be gone by the time a gem is chosen.
    ItemEx* target = items ? items->findItem(m_nInlayTargetId, ItemCtrl::ListKind::None) : nullptr;
    if (!item || !target) return;
    inlayOk(static_cast<int32_t>(target->itemId), static_cast<int32_t>(item->itemId));
}

std::string EquipCultivationSystem::precioustoneCostText(const _stGemLevUp_& costs) {
    std::string out = text("UpLevNeed") + "_";
    std::string colour = "*6";
    // A first material with icon 7, name Ore, 5 needed and 3 owned adds #(7,0)*6Ore*2(5/3)_, with
    // the needed count before the owned one.
    for (const _stConsumeEquipLevUp_& m : costs.materials) {
        out += "#(" + std::to_string(m.iconId) + ",0)" + colour + stripMarkup(m.name.getData());
        colour = m.ownedCount < m.requiredCount ? "*2" : "*4";
        out += colour + "(" + std::to_string(m.requiredCount) + "/" + std::to_string(m.ownedCount) + ")_";
    }
    const __SRV_USER_INFO__* hero = Hero::getSingleton()->getUserInfo();
    // With no hero the level counts as 0, so any requirement above 0 is coloured as unmet.
    const int level = hero ? hero->ucLevel : 0;
    out +=
        text("PlayerNeedLev") + (level < costs.requiredLevel ? "*2" : "*6") + std::to_string(costs.requiredLevel) + "_";
    // A zero cost is left out. Owning exactly the cost is enough: 200 of 200 gets *6, 150 of 200
    // gets *2.
    for (int i = 0; i < _stGemLevUp_::kAmounts; ++i) {
        if (costs.costs[i] == 0) continue;
        out +=
            text(kCostKeys[i]) + (costs.owned[i] < costs.costs[i] ? "*2" : "*6") + std::to_string(costs.costs[i]) + "_";
    }
    return out + text("PrecioustoneUpLevInfo");
}

void EquipCultivationSystem::showPrecioustoneCost(const _stGemLevUp_& costs) {
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kInfoWindowTag));
    if (!info) return;
    // The menu entry's text doubles as its identity: onMenuBtnClick compares against the same key,
    // so both must change together.
    info->loadItemUIData(static_cast<int>(costs.gemItemId), static_cast<int>(costs.iconId), costs.name,
                         WyString(text("Level Up").c_str()), {}, WyString(precioustoneCostText(costs).c_str()), this);
    pushWindowControllerToCurentScene(info);
}

// The entry is told by its translated text, not by its index, and any other text does nothing. The
// id is taken to be the gem's, as showPrecioustoneCost handed it to the window.
void EquipCultivationSystem::onMenuBtnClick(uint32_t id, int, WyString chosen) {
    if (chosen == WyString(text("Level Up").c_str())) sendPrecioustoneLevUp(static_cast<int32_t>(id));
}
