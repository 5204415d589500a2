/*
 * Fills a client item from a server record and turns it into pictures: an icon path, a composed
 * image or a dressed button. assign copies the fields in, and the drawing helpers then read
 * amount, iconId and upgradeable. Both picture routes build the path with
 * getItemImagePathByReqPro, resolve it through WyPath and put amountLabel on top when the amount
 * is above 1; getItemImage alone adds the upgrade badge.
 */
#include "Items/ItemEx.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemRecords.h"
#include "WyPath.h"

namespace {
constexpr const char* kUpgradeBadge = "img/upIcon.png";
}  // namespace

ItemEx::ItemEx(uint32_t id, uint32_t type, int16_t count) : itemId(id), amount(count), typeId(type) {}

ItemEx::ItemEx(uint32_t id, uint32_t type, int16_t count, uint32_t icon)
    : itemId(id), amount(count), typeId(type), iconId(icon) {}

// The record's failed flag is not looked at, so a caller has to test it before copying.
void ItemEx::assign(const _ITEMINFO_SHWOTO_& r) {
    itemId = r.itemId;
    ownerId = r.ownerId;
    amount = static_cast<int16_t>(r.amount);
    amountLimit = static_cast<int16_t>(r.amountLimit);
    position = r.position;
    gridIndex = static_cast<int16_t>(r.gridIndex);
    auxValue = r.auxValue;
    bindState = r.bindState;
    price = static_cast<int32_t>(r.price);
    typeId = r.typeId;
    name = r.name;
    flagBits = static_cast<int16_t>(r.flagBits);
    kindCode = static_cast<int16_t>(r.kindCode);
    requiredLevel = r.requiredLevel;
    iconId = r.iconId;
    plusLevel = r.plusLevel;
    extraText = r.extraText;
    menuFlags = r.menuFlags;
    infoText1 = r.infoText1;
    infoText2 = r.infoText2;
    displayName = r.displayName;
    upgradeable = r.upgradeable;
}

// For a type outside both categories, amount 5 with limit 99 gives true and getAmount returns 5;
// with limit 1 it is false and getAmount returns 1.
bool ItemEx::typeOverAdd() const {
    return !ItemCtrl::TestType(100, typeId) && !ItemCtrl::TestType(209, typeId) && amountLimit > 1 && amount > 1;
}

int ItemEx::getAmount() const { return typeOverAdd() ? amount : 1; }

WyEngine::WyLabel* ItemEx::amountLabel(int count) {
    const float size = currentDeviceType() == 6 ? 12.0f : static_cast<float>(gFontSizeMake(12));
    return WyEngine::WyLabel::labelWithStringFont(std::to_string(count).c_str(), "Arial", size);
}

// The sum is made in 64 bits so that a large icon id cannot wrap: icon 12 gives item/50012.png and
// 4294967295 gives item/4295017295.png.
WyString ItemEx::getItemImagePathByReqPro(uint32_t icon) {
    return WyString(("item/" + std::to_string(static_cast<uint64_t>(icon) + 50000) + ".png").c_str());
}

WyEngine::WyImage* ItemEx::getItemImage() const {
    const WyString path = WyPath::getInstance()->getResourceFile("", getItemImagePathByReqPro(iconId));
    if (path.isEmpty()) return nullptr;
    WyEngine::WyImage* image = WyEngine::WyImage::imageWithFile(path.getData());
    if (!image) return nullptr;
    const scene2d::Size size = image->getContentSize();
    // The raw amount decides here, not getAmount, so a type that typeOverAdd rejects still gets
    // its number.
    if (amount > 1) {
        if (WyEngine::WyLabel* label = amountLabel(amount)) {
            // An anchor x of 1 pins the right edge, so longer numbers grow to the left: on an icon
            // 64 wide that edge sits at 63.
            label->setAnchorPoint(scene2d::Point(1, 0));
            label->setPosition(size.width - 1, 1);
            image->addChild(label);
        }
    }
    if (upgradeable == 1) {
        const WyString badgePath = WyPath::getInstance()->getResourceFile("", kUpgradeBadge);
        // A missing badge file only leaves the badge out; the icon is still returned.
        if (WyEngine::WyImage* badge =
                badgePath.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(badgePath.getData())) {
            badge->setPosition(size.width - badge->getContentSize().width, 0);
            image->addChild(badge);
        }
    }
    return image;
}

void ItemEx::setButtonItemByReqPro(WyEngine::WyButton* button, uint32_t icon) {
    if (!button) return;
    const WyString path = WyPath::getInstance()->getResourceFile("", getItemImagePathByReqPro(icon));
    button->setTitle(path.getData());
}

void ItemEx::setButtonItem(WyEngine::WyButton* button) const {
    if (!button) return;
    setButtonItemByReqPro(button, iconId);
    if (amount > 1) {
        if (WyEngine::WyLabel* label = amountLabel(amount)) {
            label->setAnchorPoint(scene2d::Point(1, 0));
            label->setPosition(button->getContentSize().width - 1, 1);
            button->addChild(label);
        }
    }
}
