/*
 * Handles shop message 1033, stores what it carries and passes changes on to the store window when
 * one is open. Goods are held in two pairs of header and list, one for the mall and one shared by
 * the other shop types. shopType picks the pair that lookups, the affordability check and trade
 * requests work on, so it must be set before they run; show and the open-shop message do that.
 * Purchases reported by the server are summed in boughtList, which starts empty when show opens a
 * new window.
 */
#include "Items/StoreCtrl.h"

#include <algorithm>
#include <utility>

#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Items/StoreWindow.h"
#include "Social/RoleInfoWindow.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// Does nothing unless the window found under the role info tag really is a RoleInfoWindow, so the
// answer may arrive at any time.
void defaultRoleInfoRequery() {
    if (auto* window = dynamic_cast<RoleInfoWindow*>(getCurentSceneWindowController(StoreCtrl::kRoleInfoWindowTag)))
        window->sendQueryAttribute(StoreCtrl::kRoleInfoQuery);
}

// The hook lives in a function-local static, so it is built on first use and does not depend on
// the order in which globals are initialized.
std::function<void()>& roleInfoRequery() {
    static std::function<void()> hook = defaultRoleInfoRequery;
    return hook;
}

bool isShopType(int type) { return type >= StoreCtrl::kFirstShopType && type <= StoreCtrl::kLastShopType; }

// Clamps in 64 bits before narrowing, so a sum cannot wrap: 32760 + 10 gives 32767, and a negative
// count gives 0.
int16_t saturatedCount(int64_t count) {
    return static_cast<int16_t>(std::clamp<int64_t>(count, 0, StoreCtrl::kMaxBoughtCount));
}

}  // namespace

StoreCtrl::StoreCtrl() = default;

// The message center was given this object as a target and must not call it after it is gone.
StoreCtrl::~StoreCtrl() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

bool StoreCtrl::init() {
    WyMessageCenter::getInstance()->registCommand(kShopMessage, this, WY_MSGFN(StoreCtrl::processStoreMsg));
    return true;
}

void StoreCtrl::setRoleInfoRequery(std::function<void()> hook) {
    roleInfoRequery() = hook ? std::move(hook) : std::function<void()>(defaultRoleInfoRequery);
}

StoreWindow* StoreCtrl::openWindow() {
    return dynamic_cast<StoreWindow*>(getCurentSceneWindowController(kStoreWindowTag));
}

void StoreCtrl::processStoreMsg(WyDataTransStream* stream) {
    if (!stream) return;
    const int16_t sub = stream->readShort();
    if (stream->failed()) return;
    switch (sub) {
        case kSubSellRates: {
            // Rates are read into a local array first, so a message that ends early leaves the
            // previous rates untouched.
            std::array<int32_t, kSellRates> rates{};
            for (int32_t& rate : rates) rate = stream->readInt();
            if (stream->failed()) {
                wyLog("StoreCtrl: sell rates cut short");
                return;
            }
            sellRates = rates;
            break;
        }
        case kSubGoods:
            onGoodsMsg(stream);
            break;
        case kSubBought: {
            stBuyItemInfo entry;
            entry.goodsId = static_cast<int32_t>(stream->readUInt());
            entry.count = stream->readShort();
            if (stream->failed()) {
                wyLog("StoreCtrl: bought entry cut short");
                return;
            }
            addGoodsInfo(entry);
            // The purchase changes the bag, so the bag page loses its selected flag and is rebuilt
            // the next time the player turns to it.
            if (StoreWindow* window = openWindow()) window->canclePageSelected();
            break;
        }
        case kSubOpenShop: {
            const uint16_t type = stream->readUShort();
            const uint32_t balance = stream->readUInt();
            WyString text;
            const bool whole = stream->readString(text);
            if (!whole || stream->failed()) {
                wyLog("StoreCtrl: open-shop message cut short");
                return;
            }
            // The type is checked before anything is stored, so a dropped message leaves the
            // current shop, its balance and its text as they were.
            if (!isShopType(type)) {
                wyLog("StoreCtrl: shop type %u dropped", unsigned(type));
                return;
            }
            shopType = static_cast<int16_t>(type);
            shopBalance = balance;
            shopText = text;
            show(shopType);
            break;
        }
        case kSubRoleInfo:
            if (roleInfoRequery()) roleInfoRequery()();
            break;
        default:
            break;
    }
}

// Adds one goods message to the pair its header names. Messages with the same shopKey and
// shopSerial extend the list, so a long list may come in several parts; a different key or serial
// replaces it. The comparison has to happen before the stored header is overwritten, and the known
// flag keeps the first header from counting as a change.
void StoreCtrl::onGoodsMsg(WyDataTransStream* stream) {
    StoreGoodsMessage message(stream);
    if (message.failed) {
        wyLog("StoreCtrl: goods list dropped (count %d)", int(message.header.goodsCount));
        return;
    }
    const int type = message.header.shopType;
    const bool mall = type == kMallType;
    if (!mall && !isShopType(type)) {
        wyLog("StoreCtrl: goods of shop type %d dropped", type);
        return;
    }
    _stGoodInfo_MSG_TYPE& header = mall ? mallHeader : shopHeader;
    std::vector<__stShopGood_Type_>& goods = mall ? mallGoods : shopGoods;
    bool& known = mall ? m_bHasMallHeader : m_bHasShopHeader;
    // Another shop's goods must never be drawn or bought in this one.
    const bool newShop =
        known && (header.shopKey != message.header.shopKey || header.shopSerial != message.header.shopSerial);
    // True when the list being filled is the one the current shop type displays; goods for the
    // other pair are kept without clearing the visible pages.
    const bool shown = &goods == &getGoodsList();
    header = message.header;
    known = true;
    if (newShop) goods.clear();
    goods.insert(goods.end(), std::make_move_iterator(message.goods.begin()),
                 std::make_move_iterator(message.goods.end()));
    StoreWindow* window = openWindow();
    if (!window) return;
    if (newShop && shown) window->clearGoodsPages();
    // Shops other than the mall are redrawn as their goods arrive. Mall goods are redrawn here
    // just when a displayed list was replaced, since show draws the kept mall list on opening.
    if (!mall || (newShop && shown)) window->refleshShop();
}

// With a window already open, just the magic type redraws at once. Otherwise a new visit starts:
// boughtList is emptied and a window is created and pushed. The mall is then drawn from its kept
// goods, while other shops are drawn by onGoodsMsg.
void StoreCtrl::show(int type) {
    shopType = static_cast<int16_t>(type);
    showShopCurrency = true;
    if (StoreWindow* window = openWindow()) {
        if (type == kMagicType) window->refleshShop();
        return;
    }
    boughtList.clear();
    auto* window =
        dynamic_cast<StoreWindow*>(ControllerFactory::getSingleton()->generateControllerByTag(kStoreWindowTag));
    if (!window) return;
    pushWindowControllerToCurentScene(window);
    if (type == kMallType) window->refleshShop();
}

const std::vector<__stShopGood_Type_>& StoreCtrl::getGoodsList() const {
    return shopType == kMallType ? mallGoods : shopGoods;
}

const _stGoodInfo_MSG_TYPE& StoreCtrl::getShopTypInfo() const {
    return shopType == kMallType ? mallHeader : shopHeader;
}

// The pointer refers into the current goods list, so it must not be held across a goods message,
// which can grow or clear that list.
const __stShopGood_Type_* StoreCtrl::getGoodByID(uint32_t goodsId) const {
    for (const __stShopGood_Type_& good : getGoodsList())
        if (good.goodsId == goodsId) return &good;
    return nullptr;
}

// Keeps one entry per goods id. A repeated purchase adds to the entry and updates just its number
// in the window; a new id is appended, and the window draws the added cell.
void StoreCtrl::addGoodsInfo(const stBuyItemInfo& entry) {
    StoreWindow* window = openWindow();
    for (size_t i = 0; i < boughtList.size(); ++i) {
        if (boughtList[i].goodsId != entry.goodsId) continue;
        boughtList[i].count = saturatedCount(int64_t(boughtList[i].count) + entry.count);
        if (window) window->refreshBuyItemNum(int(i), entry.goodsId);
        return;
    }
    boughtList.push_back({entry.goodsId, saturatedCount(entry.count)});
    if (window) window->bulidBuyItemList();
}

double StoreCtrl::getCount() const { return sellRates[0] / 1000.0; }

// Answers true when the good or the user info is unknown, leaving the decision to the server. The
// cost is computed in 64 bits: 50 pieces at 100000000 make 5000000000, which 32 bits cannot hold.
bool StoreCtrl::IsEnoughEmoneyToBuyItem(uint32_t goodsId, int count) const {
    if (shopType != kMallType) return true;
    const __stShopGood_Type_* good = getGoodByID(goodsId);
    const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
    if (!good || !info) return true;
    const uint64_t cost = uint64_t(std::max(count, 0)) * good->price;
    return uint64_t(info->uEmoney) >= cost;
}

// Leaves balance untouched when it returns false. Types 5 and 6 use the balance sent with the
// open-shop message; the others read the hero's user info.
bool StoreCtrl::balanceOf(int type, uint32_t& balance) const {
    const __SRV_USER_INFO__* info = Hero::_singleton ? Hero::_singleton->getUserInfo() : nullptr;
    if (!info) return false;
    switch (type) {
        case kMallType:
            balance = info->uEmoney;
            break;
        case 3:
        case 4:
            balance = info->uReserve;
            break;
        case 5:
        case kMagicType:
            balance = shopBalance;
            break;
        default:
            balance = info->uMoney;
            break;
    }
    return true;
}

const char* StoreCtrl::currencyKey(int type) {
    switch (type) {
        case kMallType:
            return "dian quan";
        case 3:
            return "ji fen";
        case 4:
            return "zhan gong";
        case 5:
            return "chu bei jin";
        case kMagicType:
            return "magic jing";
        default:
            return "jin bi";
    }
}

const char* StoreCtrl::currencyImage(int type) {
    switch (type) {
        case kMallType:
        case kMagicType:
            return "img/dnf.png";
        case 3:
            return "img/pebble.png";
        case 4:
        case 5:
            return "img/silver.png";
        default:
            return StoreWindow::kGoldImage;
    }
}

void StoreCtrl::refreshMoney() {
    if (StoreWindow* window = openWindow()) window->refleshMoney();
}

void StoreCtrl::refreshUserItem() {
    if (StoreWindow* window = openWindow()) window->refleshUserItem();
}

// Buy and sell share one layout, and the order of the fields is the message format. The header
// comes from the pair of the current shop type, so the request names the shop on display.
void StoreCtrl::sendTrade(int16_t sub, int32_t id, int16_t count) {
    const _stGoodInfo_MSG_TYPE& header = getShopTypInfo();
    WyDataTransStream request(kShopMessage);
    request << sub << header.shopKey << header.shopSerial << header.shopType << id << count;
    WyDataTransThread::getInstance()->transData(&request);
}

void StoreCtrl::sendBuyMsg(int goodsId, short count) { sendTrade(kSubBuy, goodsId, count); }

void StoreCtrl::sendSellMsg(int itemId, short count) { sendTrade(kSubSell, itemId, count); }
