// The client's record of one item: the fields of the server's item record, owned by the
// ItemCtrl list that holds it, with its icon and amount helpers.
#pragma once
#include <cstdint>

#include "WyString.h"

namespace WyEngine {
class WyButton;
class WyImage;
class WyLabel;
}  // namespace WyEngine

struct _ITEMINFO_SHWOTO_;

struct ItemEx {
    uint32_t itemId = 0;
    uint32_t ownerId = 0;
    int16_t amount = 0;
    int16_t amountLimit = 0;
    uint8_t position = 0;
    int16_t gridIndex = 0;
    uint16_t auxValue = 0;
    uint32_t bindState = 0;
    int32_t price = 0;
    uint32_t typeId = 0;
    WyString name;
    int16_t flagBits = 0;
    int16_t kindCode = 0;
    uint8_t requiredLevel = 0;
    uint32_t iconId = 0;
    int16_t plusLevel = 0;
    WyString extraText;
    uint8_t menuFlags = 0;
    WyString infoText1;
    WyString infoText2;
    WyString displayName;
    uint8_t upgradeable = 0;

    ItemEx(uint32_t id, uint32_t type, int16_t count);
    ItemEx(uint32_t id, uint32_t type, int16_t count, uint32_t icon);

    uint32_t getItemId() const { return itemId; }
    // Copies every field of the record.
    void assign(const _ITEMINFO_SHWOTO_& record);
    // A stack: not equipment (categories 100 and 209), a limit above 1 and more than one.
    bool typeOverAdd() const;
    // The amount of a stack, 1 for anything else.
    int getAmount() const;

    // The icon with the amount (above 1) and the up-arrow badge (upgradeable); null without the file.
    WyEngine::WyImage* getItemImage() const;
    // The icon as the button's title image, and the amount label when above 1.
    void setButtonItem(WyEngine::WyButton* button) const;
    static void setButtonItemByReqPro(WyEngine::WyButton* button, uint32_t icon);
    // "item/<icon + 50000>.png", unresolved.
    static WyString getItemImagePathByReqPro(uint32_t icon);
    // The decimal amount in the item font ("Arial", 12 scaled); null when it cannot be drawn.
    static WyEngine::WyLabel* amountLabel(int amount);
};
