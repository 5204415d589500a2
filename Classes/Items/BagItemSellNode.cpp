/*
 * Builds the sell panel from its window file and fills its slots with item icons. Each slot button
 * carries its slot number and each icon carries its item id, both as raw script content. A click
 * reads the two back and passes them to the delegate, so the node needs no table of what it shows.
 * Prices are not added up here: the owner passes the total to setTotalMoney().
 */
#include "Items/BagItemSellNode.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Items/ItemEx.h"
#include "ScriptSupport/UIEditorParser.h"

// Empty defaults let a delegate override just the clicks it cares about.
void BagItemSellNodeDelegate::onLeftBtnClick(scene2d::Node*) {}
void BagItemSellNodeDelegate::onRightBtnClick(scene2d::Node*) {}
void BagItemSellNodeDelegate::onItemNodeTouch(uint32_t, int) {}

namespace {

// Gives -1 for a null button, a node of another class or content too short for a number;
// onBtnClick relies on that to drop the click.
int slotOf(scene2d::Node* button) {
    void* data = nullptr;
    unsigned size = 0;
    if (auto* node = dynamic_cast<WyEngine::WyNode*>(button)) node->getScriptContent(&data, size);
    int32_t slot = -1;
    if (data && size >= sizeof slot) std::memcpy(&slot, data, sizeof slot);
    return slot;
}

void titleButton(WyEngine::WyButton* button, const char* title) {
    if (!title || !*title) {
        // A button without a title is hidden. One with a title keeps the visibility the window
        // file gave it, as nothing here shows it again.
        button->setIsVisible(false);
        return;
    }
    button->setTitle(title, "Arial",
                     static_cast<float>(gFontSizeMake(static_cast<int>(BagItemSellNode::kTitleFontSize))),
                     scene2d::Color4B(255, 255, 255, 255));
}

}  // namespace

BagItemSellNode* BagItemSellNode::sellNode(const char* leftTitle, const char* rightTitle) {
    auto* node = new BagItemSellNode();
    node->autorelease();
    return node->init(leftTitle, rightTitle) ? node : nullptr;
}

bool BagItemSellNode::init(const char* leftTitle, const char* rightTitle) {
    if (!WyNode::init()) return false;
    UIEditorParser* parser = UIEditorParser::getSingleton();
    WyEngine::WyNode* root = parser->getUIWithFile(kWindowFile, kRoot);
    if (!root) {
        wyLog("BagItemSellNode: window file %d/%d is missing", kWindowFile, kRoot);
        return false;
    }
    const auto child = [&](int tag) { return parser->getNodeByID(std::to_string(tag).c_str(), root); };
    m_pLeftButton = dynamic_cast<WyEngine::WyButton*>(child(kLeftButton));
    m_pRightButton = dynamic_cast<WyEngine::WyButton*>(child(kRightButton));
    m_pMoneyLabel = dynamic_cast<WyEngine::WyLabel*>(child(kMoneyLabel));
    m_pSlotBox = dynamic_cast<WyEngine::WyTableBox*>(child(kSlotBox));
    // The slot box is not tested: without it the panel still loads, and the slot methods find no
    // button and do nothing.
    if (!m_pLeftButton || !m_pRightButton || !m_pMoneyLabel) return false;
    root->setAnchorPoint(scene2d::Point(0, 0));
    root->setPosition(0, 0);
    root->setBackgroundColor(scene2d::Color4B(0, 0, 0, 230));
    m_pRoot = root;
    m_pLeftButton->setSelectorOnButtonClicked(this, S2D_NODEFN(BagItemSellNode::onLeftBtnClick));
    m_pRightButton->setSelectorOnButtonClicked(this, S2D_NODEFN(BagItemSellNode::onRightBtnClick));
    titleButton(m_pLeftButton, leftTitle);
    titleButton(m_pRightButton, rightTitle);
    setTotalMoney(0);
    // Runs after the slot box is looked up, because it numbers the slots and connects their
    // clicks.
    clearAndInitItemNode();
    setContentSize(root->getContentSize());
    // The button, label and box members are plain pointers into this tree, so they stay valid only
    // while the node holds the root.
    addChild(root);
    return true;
}

void BagItemSellNode::setTotalMoney(int64_t money) {
    totalMoney = money;
    if (m_pMoneyLabel) m_pMoneyLabel->setText(std::to_string(totalMoney).c_str());
}

// Empties the slots and also prepares them: until this has run, a slot button has neither its
// number nor its click target.
void BagItemSellNode::clearAndInitItemNode() {
    if (!m_pSlotBox) return;
    m_pSlotBox->setScrollHorizontal(false);
    m_pSlotBox->setScrollVertical(false);
    for (int slot = 0; slot < kSlots; ++slot) {
        WyEngine::WyButton* button = getItemBagCellBtn(slot);
        if (!button) continue;
        removeItemFromWyButton(button);
        // Stored as an int32_t because slotOf() reads back exactly that many bytes.
        const int32_t number = slot;
        button->setScriptContent(&number, sizeof number);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(BagItemSellNode::onBtnClick));
    }
}

// Only the first page of the box is used. Slot 7, for example, is the cell with tag 7, and its
// button is that cell's child with tag kSlotButton. Slots outside 0 to 9 give null.
WyEngine::WyButton* BagItemSellNode::getItemBagCellBtn(int slot) {
    if (!m_pSlotBox || slot < 0 || slot >= kSlots) return nullptr;
    WyEngine::WyTable* table = m_pSlotBox->getTableByIndex(0);
    scene2d::Node* cell = table ? table->getChildByTag(slot) : nullptr;
    return cell ? dynamic_cast<WyEngine::WyButton*>(cell->getChildByTag(kSlotButton)) : nullptr;
}

void BagItemSellNode::addItemNodeToWyButton(ItemEx* item, WyEngine::WyButton* button) {
    if (!item || !button) return;
    // The old icon goes before the new image is fetched, so an item without an image leaves the
    // slot empty.
    removeItemFromWyButton(button);
    WyEngine::WyImage* icon = item->getItemImage();
    if (!icon) return;
    icon->setTag(kItemIcon);
    // The id is what getItemFromBtn() later returns. Since 0 means an empty slot there, an item
    // with id 0 could not be clicked.
    const uint32_t id = item->itemId;
    icon->setScriptContent(&id, sizeof id);
    icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = button->getContentSize();
    const bool type3 = currentDeviceType() == 3;
    // Centred, except on device type 3: a 40 x 40 button puts the icon at (21, 17) there and at
    // (20, 20) elsewhere.
    icon->setPosition(size.width / 2 + (type3 ? 1 : 0), size.height / 2 - (type3 ? 3 : 0));
    if (item->plusLevel > 0) {
        const std::string text = "+" + std::to_string(item->plusLevel);
        if (WyEngine::WyLabel* plus =
                WyEngine::WyLabel::labelWithStringFont(text.c_str(), "Arial", static_cast<float>(gFontSizeMake(12)))) {
            plus->setAnchorPoint(scene2d::Point(0, 1));
            // The label hangs from its upper left corner, 2 units inside the icon's edges.
            plus->setPosition(2, icon->getContentSize().height - 2);
            icon->addChild(plus);
        }
    }
    button->addChild(icon);
}

// Loops until no child has the icon tag, so a slot that somehow holds two icons is emptied as
// well.
void BagItemSellNode::removeItemFromWyButton(WyEngine::WyButton* button) {
    if (!button) return;
    while (scene2d::Node* old = button->getChildByTag(kItemIcon)) old->removeFromParentAndCleanup(true);
}

uint32_t BagItemSellNode::getItemFromBtn(WyEngine::WyButton* button) {
    auto* icon = dynamic_cast<WyEngine::WyNode*>(button ? button->getChildByTag(kItemIcon) : nullptr);
    void* data = nullptr;
    unsigned size = 0;
    if (icon) icon->getScriptContent(&data, size);
    uint32_t id = 0;
    if (data && size >= sizeof id) std::memcpy(&id, data, sizeof id);
    return id;
}

void BagItemSellNode::onBtnClick(scene2d::Node* button) {
    const int slot = slotOf(button);
    const uint32_t id = getItemFromBtn(dynamic_cast<WyEngine::WyButton*>(button));
    // A click on an empty slot yields id 0 and is not reported.
    if (m_pDelegate && slot >= 0 && id) m_pDelegate->onItemNodeTouch(id, slot);
}

void BagItemSellNode::onLeftBtnClick(scene2d::Node* node) {
    if (m_pDelegate) m_pDelegate->onLeftBtnClick(node);
}

void BagItemSellNode::onRightBtnClick(scene2d::Node* node) {
    if (m_pDelegate) m_pDelegate->onRightBtnClick(node);
}
