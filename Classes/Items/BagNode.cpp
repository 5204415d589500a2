/*
 * Shows items in a paged grid of cell buttons and turns clicks and drops into delegate calls.
 * init() takes the rows and columns from the first page of the window file, then extends the box
 * to the wanted number of pages. One running index covers all pages; clearAndInitItemNode() writes
 * it into each button, and it must have run before clicks can be reported. An item cell carries
 * the item's id and list kind, not a pointer, so each click or drop looks the record up again in
 * ItemCtrl.
 */
#include "Items/BagNode.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "WyDetectLog.h"
#include "scene2d/Log.h"

using WyEngine::WyButton;
using WyEngine::WyLabel;
using WyEngine::WyNode;

// Empty defaults: a delegate overrides only the events it handles.
void BagNodeDelegate::onBagNodeDragToPosition(ItemEx*, const scene2d::Point&) {}
void BagNodeDelegate::onBagNodeTouch(WyButton*, ItemEx*, int) {}
void BagNodeDelegate::onBagNodeTouchSel(int) {}
void BagNodeDelegate::onFuntionLeftBtnClick(scene2d::Node*) {}
void BagNodeDelegate::onFuntionRightBtnClick(scene2d::Node*) {}
void BagNodeDelegate::onFuntionLeftMostBtnClick(scene2d::Node*) {}

namespace {

constexpr const char* kTracePath = "Classes/Items/BagNode";
// Raised by the constructor and lowered by the destructor, so a grid whose init() failed counts
// too until it is destroyed.
int s_liveGrids = 0;

float scaledFont(float size) {
    // Device type 6 uses the size as it is. Elsewhere the fraction is cut off before scaling, so
    // 12.5 is scaled as 12.
    return currentDeviceType() == 6 ? size : static_cast<float>(gFontSizeMake(static_cast<int>(size)));
}

WyEngine::WyTable* tableAt(WyEngine::WyTableBox* box, int page) {
    // The sign is tested before the cast, since page -1 would otherwise turn into a huge unsigned
    // index.
    return box && page >= 0 ? box->getTableByIndex(static_cast<unsigned>(page)) : nullptr;
}

// The cell index a cell button carries, or -1.
int cellIndexOf(WyNode* button) {
    void* data = nullptr;
    unsigned size = 0;
    if (button) button->getScriptContent(&data, size);
    // Longer content is accepted, and only its first four bytes are read.
    if (!data || size < sizeof(int32_t)) return -1;
    int32_t index = 0;
    std::memcpy(&index, data, sizeof index);
    return index;
}

// A function button: its click goes to the grid; a title shows it, an empty one hides it.
void setUpFunctionButton(WyButton* button, const char* title, BagNode* grid, scene2d::NodeFn selector) {
    // Connected before the title is looked at, so a button hidden here already reports its click
    // if it is shown later.
    button->setSelectorOnButtonClicked(grid, selector);
    if (title && *title) {
        button->setTitle(title, "Arial", scaledFont(BagNode::kTitleFontSize), scene2d::Color4B(255, 255, 255, 255));
        button->setIsVisible(true);
    } else {
        button->setIsVisible(false);
    }
}

}  // namespace

int BagNode::liveCount() { return s_liveGrids; }

BagNode::BagNode() {
    ++s_liveGrids;
    scene2d::log("BagNode: %d grids", s_liveGrids);
}

BagNode::~BagNode() {
    --s_liveGrids;
    scene2d::log("BagNode: %d grids", s_liveGrids);
}

BagNode* BagNode::bagNode(int pages, const char* rightTitle, const char* leftTitle, const char* leftMostTitle,
                          bool hideMoneyButton) {
    auto* grid = new BagNode();
    // Handed to the autorelease pool before init(), so a grid that fails to initialise is still
    // freed although the caller gets null.
    grid->autorelease();
    return grid->init(pages, rightTitle, leftTitle, leftMostTitle, hideMoneyButton) ? grid : nullptr;
}

bool BagNode::init(int pages, const char* rightTitle, const char* leftTitle, const char* leftMostTitle,
                   bool hideMoneyButton) {
    if (!WyNode::init()) return false;
    WyNode* root = UIEditorParser::getSingleton()->getUIWithFile(kWindowFile);
    if (!root) return false;
    UIEditorParser* parser = UIEditorParser::getSingleton();
    auto find = [&](int tag) { return parser->getNodeByID(std::to_string(tag).c_str(), root); };
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(find(kPageBox));
    auto* right = dynamic_cast<WyButton*>(find(kRightButton));
    auto* left = dynamic_cast<WyButton*>(find(kLeftButton));
    auto* leftMost = dynamic_cast<WyButton*>(find(kLeftMostButton));
    auto* money = dynamic_cast<WyButton*>(find(kMoneyInfoButton));
    auto* moneyLabel = dynamic_cast<WyLabel*>(find(kMoneyLabel));
    auto* emoneyLabel = dynamic_cast<WyLabel*>(find(kEmoneyLabel));
    auto* couponLabel = dynamic_cast<WyLabel*>(find(kCouponLabel));
    // Every lookup goes into a local first, and the members are set only after all the checks, so
    // a failed init() leaves none of them half filled.
    if (!box || !right || !left || !leftMost || !money || !moneyLabel || !emoneyLabel || !couponLabel) {
        wyLog("BagNode: window file %d lacks a required node", kWindowFile);
        return false;
    }
    WyEngine::WyTable* first = tableAt(box, 0);
    // The first page is the model for all index arithmetic; with no rows or no columns there would
    // be no cell to map an index to.
    if (!first || first->getNumberOfRows() == 0 || first->getNumberOfColumns() == 0) {
        wyLog("BagNode: the first page of window file %d has no cell", kWindowFile);
        return false;
    }
    m_pPageBox = box;
    m_nRows = static_cast<int>(first->getNumberOfRows());
    m_nColumns = static_cast<int>(first->getNumberOfColumns());
    m_pRightButton = right;
    m_pLeftButton = left;
    m_pLeftMostButton = leftMost;
    m_pMoneyInfoButton = money;
    m_pMoneyLabel = moneyLabel;
    m_pEmoneyLabel = emoneyLabel;
    m_pCouponLabel = couponLabel;

    setUpFunctionButton(right, rightTitle, this, S2D_NODEFN(BagNode::onFuntionRightBtnClick));
    setUpFunctionButton(left, leftTitle, this, S2D_NODEFN(BagNode::onFuntionLeftBtnClick));
    setUpFunctionButton(leftMost, leftMostTitle, this, S2D_NODEFN(BagNode::onFuntionLeftMostBtnClick));
    money->setSelectorOnButtonClicked(this, S2D_NODEFN(BagNode::onMoneyInfoBtnClick));
    money->setContentSize(scene2d::Size(kMoneyButtonWidth, kMoneyButtonHeight));
    if (hideMoneyButton) money->setIsVisible(false);
    // Must follow the label assignments above, because refreshMoney() returns early while any of
    // the three labels is null.
    refreshMoney();

    setContentSize(root->getContentSize());
    addChild(root);
    // This only creates the pages. The cells get their index and click selector in
    // clearAndInitItemNode(), which init() does not call.
    copyTable(pages);
    return true;
}

void BagNode::clearBagDelegate(BagNodeDelegate* owner) {
    // Only the current delegate can detach itself: an owner going away late does not remove a
    // newer one that has taken over the grid.
    if (m_pBagDelegate == owner) m_pBagDelegate = nullptr;
}

void BagNode::moveToParent(WyNode* parent) {
    if (!parent || getParent() == parent) return;
    // Leaving the old parent may drop the last reference, so this one keeps the grid alive until
    // the new parent has it.
    scene2d::RefPtr<BagNode> hold(this);
    if (getParent()) removeFromParentAndCleanup(false);
    parent->addChild(this);
}

int BagNode::getPageCount() const { return m_pPageBox ? m_pPageBox->getPageCount() : 0; }

void BagNode::copyTable(int pages) {
    // The window file already brings the first page, so a request for 0 or 1 pages changes
    // nothing.
    if (pages < 2 || !m_pPageBox) return;
    const std::string cellFile = std::to_string(kWindowFile) + "-" + std::to_string(kCellFile);
    resetTableBoxPageCount(m_pPageBox, pages, cellFile.c_str());
}

void BagNode::clearAndInitItemNode() {
    const int perPage = getCellsPerPage();
    for (int page = 0; page < getPageCount(); ++page) {
        WyEngine::WyTable* table = tableAt(m_pPageBox, page);
        for (int tag = 0; table && tag < perPage; ++tag) {
            WyNode* cell = table->getChildByTag(tag);
            auto* button = cell ? dynamic_cast<WyButton*>(cell->getChildByTag(kCellButton)) : nullptr;
            if (!button) continue;
            // Takes the item off the button but keeps the button, which is then numbered again.
            button->removeChildByTag(kItemCell, true);
            // With 16 cells per page, tag 3 on page 2 becomes 3 + 16 * 2 = 35. getItemBagCellBtn()
            // reverses this, so the two must change together.
            const int32_t index = tag + perPage * page;
            button->setScriptContent(&index, sizeof index);
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(BagNode::onBtnClick));
        }
    }
}

WyButton* BagNode::getItemBagCellBtn(int index) {
    const int perPage = getCellsPerPage();
    // The page size is checked first because both the division and the remainder below need it
    // above zero.
    if (index < 0 || perPage <= 0) return nullptr;
    // With 16 cells per page, index 35 gives page 35 / 16 = 2 and tag 35 % 16 = 3.
    WyEngine::WyTable* table = tableAt(m_pPageBox, index / perPage);
    WyNode* cell = table ? table->getChildByTag(index % perPage) : nullptr;
    return cell ? dynamic_cast<WyButton*>(cell->getChildByTag(kCellButton)) : nullptr;
}

ItemEx* BagNode::getItemOfCellButton(WyButton* button) {
    return getItemOfItemCell(button ? button->getChildByTag(kItemCell) : nullptr);
}

ItemEx* BagNode::getItemOfItemCell(WyNode* itemCell) {
    void* data = nullptr;
    unsigned size = 0;
    if (itemCell) itemCell->getScriptContent(&data, size);
    // The size must match exactly, so content of another layout is not read as an item. Any change
    // to BagCellItem reaches the writer in addItemNodeToWyButton() and this reader alike.
    if (!data || size != sizeof(BagCellItem)) return nullptr;
    BagCellItem carried;
    std::memcpy(&carried, data, sizeof carried);
    ItemCtrl* items = ItemCtrl::_singleton;
    // Searches the list kind recorded when the cell was made, so an item that has moved to another
    // list since then is looked for in its old one.
    return items ? items->findItem(carried.itemId, static_cast<ItemCtrl::ListKind>(carried.list)) : nullptr;
}

// Returns a cell index despite its name. The pages are searched in order without regard to which
// one is showing, and the first button that contains the point wins.
int BagNode::getItemExByPoint(const scene2d::Point& worldPoint) {
    const int perPage = getCellsPerPage();
    for (int page = 0; page < getPageCount(); ++page) {
        for (int tag = 0; tag < perPage; ++tag) {
            WyButton* button = getItemBagCellBtn(page * perPage + tag);
            if (!button) continue;
            const scene2d::Point p = button->toNodeSpace(worldPoint);
            const scene2d::Size& size = button->getContentSize();
            // The edges count as inside: on a 40 x 40 button x = 40 still hits. A button that was
            // never numbered yields -1 even when hit.
            if (p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) return cellIndexOf(button);
        }
    }
    return -1;
}

// Does not remove an item cell that is already there, so the button should have been emptied
// first, as clearAndInitItemNode() does.
void BagNode::addItemNodeToWyButton(ItemEx* item, WyButton* button, bool dragEnabled) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    if (!button || !m_pPageBox || !item) return;
    wyLog("1 load the item cell");
    auto* cell =
        dynamic_cast<WyEngine::WyDragNode*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowFile, kItemCellFile));
    if (!cell) return;
    wyLog("2 place it");
    // Makes the grid the receiver of the cell's drag events, which is how a drop reaches
    // onNodeEndDrag().
    cell->setDelegate(this);
    cell->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& buttonSize = button->getContentSize();
    cell->setPosition(buttonSize.width / 2, buttonSize.height / 2);
    BagCellItem carried;
    carried.itemId = item->itemId;
    ItemCtrl* items = ItemCtrl::_singleton;
    // The list kind is stored beside the id because findItem() needs both; without an ItemCtrl it
    // is None.
    carried.list = static_cast<int32_t>(items ? items->listKindOf(item) : ItemCtrl::ListKind::None);
    cell->setScriptContent(&carried, sizeof carried);
    cell->setTag(kItemCell);
    cell->setDragEnabled(dragEnabled);
    wyLog("3 the icon");
    const scene2d::Size& cellSize = cell->getContentSize();
    if (WyEngine::WyImage* icon = item->getItemImage()) {
        icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const float dx = currentDeviceType() == 3 ? 1.0f : 0.0f;
        icon->setPosition(cellSize.width / 2 + dx, cellSize.height / 2);
        cell->addChild(icon);
    }
    if (item->plusLevel > 0) {
        wyLog("4 the plus level");
        const std::string text = "+" + std::to_string(item->plusLevel);
        if (WyLabel* plus = WyLabel::labelWithStringFont(text.c_str(), "Arial", scaledFont(kPlusFontSize))) {
            plus->setColor(scene2d::Color4B(247, 213, 76, 255));
            plus->setAnchorPoint(scene2d::Point(0, 0));
            // Measured from the cell's height: a cell 50 high puts the label at y = 35.
            plus->setPosition(3, cellSize.height - 15);
            cell->addChild(plus);
        }
    }
    // Attached last, so the early returns above leave the button as it was.
    button->addChild(cell);
    wyLog("5 done");
}

void BagNode::loadBagItemEx(const ItemList& items, bool byOrder, bool dragEnabled, bool clearFirst) {
    if (!m_pPageBox) return;
    if (clearFirst) clearAndInitItemNode();
    for (size_t n = 0; n < items.size(); ++n) {
        ItemEx* item = items[n];
        if (!item) continue;
        // By order, the list position is the cell, and a null entry still uses up its place: with
        // entry 1 null, entries 0 and 2 go to cells 0 and 2. Otherwise the item's own gridIndex
        // decides.
        const int index = byOrder ? static_cast<int>(n) : item->gridIndex;
        WyButton* button = getItemBagCellBtn(index);
        // An item whose index has no cell button is left out without any notice.
        if (!button) continue;
        addItemNodeToWyButton(item, button, dragEnabled);
        // Only the first list entry can trigger the guide, and only once it has been placed, since
        // the guide is attached to its button.
        if (n == 0 && item->typeId == ItemCtrl::kGuideItemTypeId && WyMsgRecive::guideValue == kGuideStep) {
            Hero::getSingleton()->showGuide(kGuideSide, button, "");
        }
    }
}

void BagNode::refreshMoney() {
    Hero* hero = Hero::getSingleton();
    const __SRV_USER_INFO__* info = hero ? hero->getUserInfo() : nullptr;
    // Without user info the labels keep their previous text.
    if (!info || !m_pMoneyLabel || !m_pEmoneyLabel || !m_pCouponLabel) return;
    m_pCouponLabel->setText(std::to_string(info->nCoupon).c_str());
    m_pMoneyLabel->setText(std::to_string(info->uMoney).c_str());
    m_pEmoneyLabel->setText(std::to_string(info->uEmoney).c_str());
}

void BagNode::onBtnClick(scene2d::Node* node) {
    if (!m_pBagDelegate) return;
    auto* button = dynamic_cast<WyButton*>(node);
    if (!button) return;
    const int index = cellIndexOf(button);
    // A button without a valid index is ignored, so nothing is reported before the cells have been
    // numbered.
    if (index < 0) return;
    // The item decides which event is sent. A cell whose record can no longer be found counts as
    // empty and reports just its index.
    if (ItemEx* item = getItemOfCellButton(button)) {
        m_pBagDelegate->onBagNodeTouch(button, item, index);
    } else {
        m_pBagDelegate->onBagNodeTouchSel(index);
    }
}

void BagNode::onFuntionLeftBtnClick(scene2d::Node* node) {
    // The three function buttons only forward their click; with no delegate set it has no effect.
    if (m_pBagDelegate) m_pBagDelegate->onFuntionLeftBtnClick(node);
}

void BagNode::onFuntionRightBtnClick(scene2d::Node* node) {
    if (m_pBagDelegate) m_pBagDelegate->onFuntionRightBtnClick(node);
}

void BagNode::onFuntionLeftMostBtnClick(scene2d::Node* node) {
    if (m_pBagDelegate) m_pBagDelegate->onFuntionLeftMostBtnClick(node);
}

// The one button the grid handles itself: it opens the window with tag kMoneyWindowTag without
// asking the delegate, and does nothing if the factory returns no controller.
void BagNode::onMoneyInfoBtnClick(scene2d::Node*) {
    if (WyEngine::WyWindowController* money =
            ControllerFactory::getSingleton()->generateControllerByTag(kMoneyWindowTag))
        pushWindowControllerToCurentScene(money);
}

// Nothing is prepared when a drag starts; the work is done at the drop.
void BagNode::onNodeBeginDrag(WyEngine::WyDragNode*) {}

void BagNode::onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& drop) {
    if (!m_pBagDelegate || !node) return;
    // The dragged node is the item cell itself, so its content names the item without a search
    // through the grid. The drop point is passed on unchanged, and its meaning is left to the
    // delegate.
    if (ItemEx* item = getItemOfItemCell(node)) m_pBagDelegate->onBagNodeDragToPosition(item, drop);
}
