/*
 * Shows the title, icon and detail text of an item, and lets the player ask for gem information.
 * init loads the window and then calls fill; a later answer goes through updateWndData to the same
 * fill on the open view, so fill has to replace what an earlier call left. The detail id travels
 * as raw bytes on the gem button until onClickPreciouStoneInfoBtn sends it on.
 */
#include "Items/ItemView.h"

#include <cstring>
#include <string>

#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/PreciouStoneSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"

bool ItemView::init(const _ITEMDETAILINFO_& detail, int kind) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    // The base init has to come before fill, because node finds nothing until getWindow returns
    // the window.
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("ItemView: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(scene2d::Color4B(30, 43, 55, 255));
    fill(detail, kind);
    return true;
}

void ItemView::updateWndData(const _ITEMDETAILINFO_& detail, int kind) {
    if (auto* view = dynamic_cast<ItemView*>(getCurentSceneWindowController(kWindowTag))) view->fill(detail, kind);
}

WyEngine::WyNode* ItemView::node(int tag) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), getWindow())
                       : nullptr;
}

void ItemView::fill(const _ITEMDETAILINFO_& detail, int kind) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kTitleLabel))) label->setText(detail.title.getData());
    if (WyEngine::WyNode* holder = node(kIconNode)) {
        // Removed before the new icon is looked up, so when that lookup fails the holder stays
        // empty instead of showing the previous item.
        if (scene2d::Node* old = holder->getChildByTag(kIcon)) old->removeFromParentAndCleanup(true);
        if (WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(detail.iconId, 0)) {
            icon->setTag(kIcon);
            icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& size = holder->getContentSize();
            icon->setPosition(size.width / 2, size.height / 2);
            holder->addChild(icon);
        }
    }
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(node(kGemButton))) {
        const int32_t id = detail.detailId;
        button->setScriptContent(&id, sizeof id);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemView::onClickPreciouStoneInfoBtn));
        // Set on every fill, as a refill may change from a gem, kind 8, to something else and
        // back.
        button->setIsVisible(kind == kGemKind);
    }
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(node(kText))) {
        // Texts A and B give A_B_.
        const std::string text = std::string(detail.text1.getData()) + "_" + detail.text2.getData() + "_";
        box->setText(text.c_str(), scene2d::Color4B(255, 255, 255, 255));
    }
}

void ItemView::onClickPreciouStoneInfoBtn(scene2d::Node* button) {
    void* data = nullptr;
    unsigned size = 0;
    if (auto* node = dynamic_cast<WyEngine::WyNode*>(button)) node->getScriptContent(&data, size);
    // Also ends a click without a usable node, as data then stays null. The size test keeps the
    // copy below within the stored bytes.
    if (!data || size < sizeof(int32_t)) return;
    int32_t id = 0;
    std::memcpy(&id, data, sizeof id);
    PreciouStoneSystem::sendQueryPreciouStoneInfo(id);
}
