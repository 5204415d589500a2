// The shop side of the client: owns message 1033, keeps the goods of the mall and of the other
// shops, the four sell rates, the current shop type and what was bought during the visit, opens the
// store window and sends the buy and sell requests. The server decides every sale.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Items/StoreRecords.h"
#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;
class StoreWindow;

class StoreCtrl : public GameSingleton<StoreCtrl> {
public:
    enum : int {
        kSellRates = 4,
        kShopMessage = 1033,
        kSubBuy = 1,
        kSubSell = 2,
        kSubSellRates = 3,
        kSubGoods = 4,
        kSubBought = 5,
        kSubOpenShop = 6,
        kSubRoleInfo = 9,
        kMallType = 2,
        kMagicType = 6,  // goods priced in magic crystals
        kFirstShopType = 1,
        kLastShopType = 6,
        kStoreWindowTag = 2003,
        kRoleInfoWindowTag = 2012,
        kRoleInfoQuery = 21,  // 1006: the role info window's base text
        kMaxBoughtCount = 32767,
    };

    StoreCtrl();
    ~StoreCtrl() override;

    // Registers 1033; runs on every initialization, also on an instance that already existed.
    bool init();
    void processStoreMsg(WyDataTransStream* stream);
    void onGoodsMsg(WyDataTransStream* stream);
    void onMsgDiscount(WyDataTransStream*) {}

    // Opens the store window on the type, or refreshes an open one.
    void show(int type);
    // The mall pair while the shop type is 2, the other pair otherwise.
    const std::vector<__stShopGood_Type_>& getGoodsList() const;
    const _stGoodInfo_MSG_TYPE& getShopTypInfo() const;
    // Null when the current list has no such good.
    const __stShopGood_Type_* getGoodByID(uint32_t goodsId) const;
    void addGoodsInfo(const stBuyItemInfo& entry);
    // The first sell rate as a factor.
    double getCount() const;
    // False only in the mall when the hero's second currency cannot pay count pieces.
    bool IsEnoughEmoneyToBuyItem(uint32_t goodsId, int count) const;
    // With the store window open: its money line, its bag page.
    void refreshMoney();
    void refreshUserItem();
    void sendBuyMsg(int goodsId, short count);
    void sendSellMsg(int itemId, short count);

    // Per mille: bound single, bound stack, unbound single, unbound stack.
    int32_t getSellRate(int index) const { return index >= 0 && index < kSellRates ? sellRates[index] : 0; }
    // The currency text key, the money image of a shop type.
    static const char* currencyKey(int type);
    static const char* currencyImage(int type);
    // The balance the money line shows for a shop type; false without the hero's user info.
    bool balanceOf(int type, uint32_t& balance) const;

    // The role info window asks again for its base text on the 1033 answer 9 when it is shown (the
    // default); tests may put another hook in its place, null restores the default.
    static void setRoleInfoRequery(std::function<void()> hook);

    std::array<int32_t, kSellRates> sellRates{};
    std::vector<stBuyItemInfo> boughtList;
    _stGoodInfo_MSG_TYPE mallHeader, shopHeader;
    std::vector<__stShopGood_Type_> mallGoods, shopGoods;
    int16_t shopType = 0;
    uint32_t shopBalance = 0;
    WyString shopText;  // kept, not shown
    bool showShopCurrency = false;

private:
    static StoreWindow* openWindow();
    void sendTrade(int16_t sub, int32_t id, int16_t count);

    bool m_bHasMallHeader = false;
    bool m_bHasShopHeader = false;
};
