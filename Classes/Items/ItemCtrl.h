// The single owner of the player's items: keeps one ItemEx per item the server reports, sorted into
// four lists by position, answers questions about them, decides their categories from the type id,
// sends the item requests, hands awards on and redraws the open item windows after each change.
#pragma once
#include <cstdint>
#include <vector>

#include "Items/ItemCodes.h"
#include "Items/ItemEx.h"
#include "World/GameSingleton.h"
#include "WyString.h"
#include "scene2d/Types.h"

class WyDataTransStream;
class TempBagDelegate;
struct _ITEMDETAILINFO_;
struct _ITEMINFO_SHWOTO_;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyImage;
}

using ItemList = std::vector<ItemEx*>;

class ItemCtrl : public GameSingleton<ItemCtrl> {
public:
    enum : int {
        kItemInfoMessage = 1008,
        kItemActionMessage = 1009,
        kItemDetailMessage = 1032,
        kItemAwardMessage = 1148,
        kItemUseMessage = 2405,
        kGiftBoxMessage = 1179,
        kGiftBoxSubCode = 6,

        // 1008 kinds
        kInfoKindAdd = 1,
        kInfoKindUpdate = 3,
        kInfoKindChange = 12,
        kInfoKindStorage = 16,

        // positions
        kPositionBag = 0,
        kPositionEquipFirst = 1,
        kPositionEquipLast = 15,
        kPositionSpecialFirst = 51,
        kPositionSpecialLast = 58,
        kPositionStorage = 201,

        // 1032 answer codes
        kDetailAnswerNone = 0,
        kDetailAnswerGem = 8,  // shown with the gem-info button

        // 1148 actions
        kAwardTreasureBox = 3,
        kAwardResult = 4,
        kAwardGiftBox = 5,
        kAwardToScripts = 7,
        kAwardTreasureBoxNoButton = 9,
        kAwardLuaDataKey = 14,

        // categories
        kCategoryEquipment = 100,
        kCategoryHorn = 62,
        kCategoryStackless = 209,
    };
    static constexpr uint32_t kGiftBoxTypeId = 3461000000u;
    static constexpr uint32_t kGuideItemTypeId = 3900000000u;  // the tutorial's first bag item

    // Window tags ItemCtrl looks for or makes.
    enum : int {
        kTagBagWindow = 3000,
        kTagStorageWindow = 4900,
        kTagItemView = 3250,
        kTagAwardFactory = 4514,  // the factory tag of the award window
        kTagAwardWindow = 4977,   // the tag of its window on the stack
        kTagTempBag = 3040,
        kTagChatWindow = 9000,
        kTagGiftPrompt = 1054,  // the gift-box prompt on the UI node (and its file)
        kGiftPromptButton = 1,  // the prompt's use button
        kGiftPromptIcon = 2,    // the node the box's icon is centred in
        kTagPetEvolutionUI = 4027,
        kTagPetBatchWash = 1015,
        kTagPetEvolution = 1016,
        kHornChannel = 4,
        kHornMaxChars = 40,
        kHornMinChars = 1,
    };

    // The lists kept per position.
    enum class ListKind : int { Bag = 0, Equip = 1, Storage = 2, Special = 3, None = -1 };

    ItemCtrl();
    ~ItemCtrl() override;

    ItemList bagItems, equipItems, storageItems, specialItems;
    uint32_t lastUsedItemId = 0;

    // Lookups: null or 0 when nothing matches; lists are searched from the front.
    ItemEx* GetItemEx(uint32_t itemId);
    ItemEx* getItem(uint32_t itemId, const ItemList& list);
    uint32_t GetItemID(uint32_t typeId);
    ItemEx* itemChat(int gridIndex);
    ItemEx* getItemByIndex(int index);
    ItemEx* getEquipByIndex(int index);
    bool isInEquipUserDB(const ItemEx* item);
    int getItemAllAmount(uint32_t typeId);
    // Which of the four lists holds this very record (None when none does).
    ListKind listKindOf(const ItemEx* item) const;
    ItemList* listOf(ListKind kind);
    // The record with the id in the list of that kind; in every list, bag first, for None.
    ItemEx* findItem(uint32_t itemId, ListKind kind);

    // Categories of the ten-digit type id.
    static bool TestType(int category, uint32_t typeId);
    static int getItemType(uint32_t typeId);
    static int getequip(const ItemEx* item);
    static bool testProfession(uint32_t professions, int profession);
    // The found path of the icon of an item type ("item/" + (type + 50000) + ".png"), empty when missing.
    static WyString getItemImagePath(int itemType);
    // Appends the bag items usable in battle; false, adding nothing, without the hero's user record.
    bool filterBattleItem(uint8_t battleType, ItemList& out);

    // List changes.
    ItemEx* addItem(uint32_t itemId, uint32_t typeId, int16_t amount, ItemList& list);
    void addItem(ItemEx* item);
    void delItem(uint32_t itemId, ItemList& list);
    void delItem(uint32_t itemId);
    void updateItemExAttribute(ItemEx* item, const _ITEMINFO_SHWOTO_& record);
    // Brings the open item windows in step (only on a scene with a window stack).
    void refresh();

    // Icons.
    WyString getItemImagePath(int iconId, const scene2d::Rect& rect);
    WyEngine::WyImage* getItemImage(int iconId, int amount);

    // Requests.
    void sendItemCmdPacket(int16_t code, int32_t first, int32_t second, uint8_t byte, int16_t fifth, int16_t sixth,
                           int32_t seventh);
    void tidyUpStorage();
    void stroageSaveOrDraw(bool save, uint32_t npcId, uint32_t itemId, int16_t amount);
    void extendStorage();
    void seeItemDetailInfoByItemTypeId(int typeId);
    void seeItemDetailInfoByItemId(int itemId);
    void showItemInfo(const _ITEMDETAILINFO_& detail, int kind);
    void eatFood(ItemEx* item, int16_t amount);
    void showGiftBoxGuide(ItemEx* item);
    void onGiftUseBtnClick(scene2d::Node* node);
    void sendHornMsg(scene2d::Node* node);
    bool createTmpBag(int pages, TempBagDelegate* delegate, const char* text1, const char* text2, bool flag1,
                      const ItemList& items, bool flag2);

    // Handlers.
    void processItemInfoCmd(WyDataTransStream* stream);
    void processItemTypeInfoCmd(WyDataTransStream* stream);
    void processItemCmd(WyDataTransStream* stream);
    void processItemAward(WyDataTransStream* stream);

private:
    void applyRecord(const _ITEMINFO_SHWOTO_& record);
    // A tidy list (n x (id, grid)) applied to one list; false, applying nothing, when it cannot be whole.
    bool applyTidyList(WyDataTransStream* stream, ItemList& list, const char* what);
    void openAwardWindow(WyDataTransStream* stream, int action);
    static void send(WyDataTransStream& stream, bool busy);
};
