/*
 * Lets the player pick one item from a bag grid and hands it to a delegate. A touch in the grid
 * stores the item's id and opens a two-entry pop-up; its answer looks the item up again and either
 * reports it and closes the window or opens the item's details. The grid is static and outlives a
 * picker, while the grid and the pop-up both point back at the picker, so closing, cleanup and
 * destruction must detach it from them.
 */
#include "Items/TempBag.h"

#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"

void TempBagDelegate::onTempBagItemChoose(ItemEx*) {}
void TempBagDelegate::onTempBagFunctionBtnTouch(ItemEx*, scene2d::Node*) {}

scene2d::RefPtr<BagNode> TempBag::s_bagNode;

namespace {

const scene2d::Color4B kBackground(165, 177, 191, 255);

// The string lists on the UI node that report to `delegate` forget it.
void forgetStringLists(StringListDelegate* delegate) {
    // Just the direct children of the running scene's UI node are searched; without a scene or
    // children there is nothing to detach.
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (!ui || !ui->getChildren()) return;
    for (scene2d::Node* child : *ui->getChildren())
        if (auto* list = dynamic_cast<StringList*>(child); list && list->getDelegate() == delegate)
            list->setDelegate(nullptr);
}

}  // namespace

TempBag::~TempBag() {
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
    forgetStringLists(this);
}

bool TempBag::init(int pages, const char* rightTitle, const char* leftTitle, bool hideMoneyButton,
                   const ItemList& items, bool byOrder) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("TempBag: window file %d is missing", kWindowTag);
        return false;
    }
    if (!s_bagNode) {
        // The page count and the money button flag, like the titles, have no effect once a grid
        // exists.
        s_bagNode.reset(
            BagNode::bagNode(pages, rightTitle ? rightTitle : "", leftTitle ? leftTitle : "", "", hideMoneyButton));
        if (!s_bagNode) return false;
    }
    if (!WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    // The grid may still hang in an earlier picker's window, so it is moved here rather than
    // added.
    s_bagNode->moveToParent(window);
    s_bagNode->setPosition(kGridX, kGridY);
    s_bagNode->setBagDelegate(this);
    s_bagNode->loadBagItemEx(items, byOrder, false, true);
    return true;
}

void TempBag::clearTempBagDelegate(TempBagDelegate* owner) {
    // Without the null test a null owner would equal an unset delegate and close the picker.
    if (!owner || m_pDelegate != owner) return;
    m_pDelegate = nullptr;
    close();
}

ItemEx* TempBag::getSelectedItem() const {
    ItemCtrl* items = ItemCtrl::_singleton;
    // The flag, not an id of 0, marks that nothing was touched yet.
    return m_bHasSelection && items ? items->findItem(m_nSelectedItemId, ItemCtrl::ListKind::None) : nullptr;
}

void TempBag::close() {
    // Leaving the stack may drop the last reference, so this one keeps the object alive until the
    // end.
    scene2d::RefPtr<TempBag> hold(this);
    forgetStringLists(this);
    // The tag alone could find another picker, hence the comparison with this one.
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        if (stack->getWindowControllerByTag(kWindowTag) == this) stack->removeWindowController(this);
}

void TempBag::cleanup() {
    forgetStringLists(this);
    if (s_bagNode) s_bagNode->clearBagDelegate(this);
    WyEngine::WyWindowController::cleanup();
}

void TempBag::onBagNodeDragToPosition(ItemEx*, const scene2d::Point&) {}
void TempBag::onBagNodeTouchSel(int) {}
void TempBag::onFuntionLeftBtnClick(scene2d::Node*) {}

void TempBag::onBagNodeTouch(WyEngine::WyButton*, ItemEx* item, int) {
    if (!item) return;
    // The id is kept instead of the pointer, because the item can go while the pop-up is open.
    m_nSelectedItemId = item->itemId;
    m_bHasSelection = true;
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    // The order of the entries must match kChoose (0) and kView (1).
    createStringList({WyString(texts->valueOfKey("Choose")), WyString(texts->valueOfKey("View"))}, 1, "", this);
}

void TempBag::onStringListSelected(StringList*, int index, const char*) {
    if (!m_bHasSelection) return;
    ItemEx* item = getSelectedItem();
    if (!item) {
        // The item went while the pop-up was open: nothing is chosen.
        close();
        return;
    }
    if (index == kChoose) {
        if (!m_pDelegate) return;
        // The delegate may let go of the picker during the call, and close() still needs it
        // afterwards.
        scene2d::RefPtr<TempBag> hold(this);
        m_pDelegate->onTempBagItemChoose(item);
        close();
    } else if (index == kView) {
        ItemCtrl::getSingleton()->seeItemDetailInfoByItemId(static_cast<int>(item->itemId));
    }
}

void TempBag::onFuntionRightBtnClick(scene2d::Node* node) {
    ItemEx* item = getSelectedItem();
    if (item && m_pDelegate) m_pDelegate->onTempBagFunctionBtnTouch(item, node);
}
