// Equipment cultivation: owns message 1521. The bag window's item menu sends its requests; the
// answers open the gem picker for inlaying, the equipment level-up window and the gem level-up cost
// sheet in the item info window. The server decides every outcome.
#pragma once
#include <cstdint>
#include <string>

#include "Items/ItemInfoUI.h"
#include "Items/TempBag.h"
#include "World/GameSingleton.h"

struct ItemEx;
struct _stGemLevUp_;
class WyDataTransStream;

class EquipCultivationSystem : public GameSingleton<EquipCultivationSystem>,
                               public TempBagDelegate,
                               public ItemInfoUIDelegate {
public:
    enum : int {
        kMessage = 1521,
        // Sub-codes (i16) and what follows them.
        kInlayWindow = 36,  // sent: nothing; answer: [i32][u8 n] n x [i32 item id]
        kLevelUpDone = 41,  // answer: nothing
        kInlay = 55,        // [u8 0][i32 equipment][i32 gem][i32 0]
        kExtirpate = 59,    // [u8 0][i32 id]
        kLevelUp = 83,      // sent: [i32 id]; answer: the recipe
        kLevelUpOk = 84,    // [i32][i32][i32]
        kGemCost = 86,      // sent: [i32 id]; answer: the gem's costs
        kGemLevelUp = 87,   // [i32 id]
    };
    enum : int {
        kLevelUpWindowTag = 2600,
        kInfoWindowTag = 3350,
        kPickerPages = 5,
        kGemCategory = 390,
    };

    EquipCultivationSystem();
    ~EquipCultivationSystem() override;

    // Keeps the equipment's id as the inlay target.
    void showInlayWindow(ItemEx* item);
    uint32_t getInlayTargetId() const { return m_nInlayTargetId; }
    void inlayOk(int32_t equipmentId, int32_t gemId);
    void extirpatePreStone(int32_t itemId);
    void onEquipLevUp(int32_t itemId);
    void EquipLevUpOk(int32_t first, int32_t second, int32_t third);
    void sendQueryPrecioustoneCost(int32_t itemId);
    void sendPrecioustoneLevUp(int32_t gemId);

    void processDisconnectCmd(WyDataTransStream* stream);
    // The cost sheet's markup for the record, as the item info window shows it.
    static std::string precioustoneCostText(const _stGemLevUp_& costs);
    void showPrecioustoneCost(const _stGemLevUp_& costs);

    void onTempBagItemChoose(ItemEx* item) override;
    void onMenuBtnClick(uint32_t id, int index, WyString text) override;
    using ItemInfoUIDelegate::onMenuBtnClick;

private:
    void openPicker(WyDataTransStream* stream);
    uint32_t m_nInlayTargetId = 0;
};
