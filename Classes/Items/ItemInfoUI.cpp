/*
 * Shows an item, or a bare item type, with a menu of actions, and reports the chosen one to a
 * delegate. init must succeed first, since node finds nothing without a window. One of the two
 * loadItemUIData calls then fills the texts, builds the buttons through createMenu and records
 * what is shown; m_bHasItem tells which kind it was. A click comes back in onMenuClick, which
 * reads the label on the button, informs the delegate and takes the window off the stack.
 */
#include "Items/ItemInfoUI.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"

// Both versions do nothing by default, so a delegate overrides just the one that matches the way
// it loads the window.
void ItemInfoUIDelegate::onMenuBtnClick(ItemEx*, int, WyString) {}
void ItemInfoUIDelegate::onMenuBtnClick(uint32_t, int, WyString) {}

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kBackground(30, 43, 55, 255);

// Compares with the translated text for the key, so entries have to be passed in already
// translated for the guide checks to match.
bool isText(const WyString& text, const char* key) {
    return text == WyString(LanguageTextParser::getSingleton()->valueOfKey(key));
}

void centreIn(WyEngine::WyNode* holder, scene2d::Node* child) {
    if (!holder || !child) return;
    child->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = holder->getContentSize();
    child->setPosition(size.width / 2, size.height / 2);
    holder->addChild(child);
}

}  // namespace

bool ItemInfoUI::init() {
    // A missing file and a root that is not a WyWindow both give null here, so one test covers
    // them.
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("ItemInfoUI: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    return true;
}

WyEngine::WyNode* ItemInfoUI::node(int tag) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), getWindow())
                       : nullptr;
}

void ItemInfoUI::clearDelegate(ItemInfoUIDelegate* owner) {
    if (m_pDelegate == owner) m_pDelegate = nullptr;
}

ItemEx* ItemInfoUI::getItem() const {
    if (!m_bHasItem || !ItemCtrl::_singleton) return nullptr;
    return ItemCtrl::getSingleton()->findItem(m_nItemId, static_cast<ItemCtrl::ListKind>(m_nItemList));
}

void ItemInfoUI::loadItemUIData(ItemEx* item, const WyString& special, const std::vector<WyString>& entries,
                                ItemInfoUIDelegate* delegate) {
    showItemInfo(item);
    createMenu(special, entries);
    setDelegate(delegate);
    m_bHasItem = item != nullptr;
    m_nItemId = item ? item->itemId : 0;
    // The list kind is taken now, while the pointer is valid, because getItem needs it later to
    // search by id.
    m_nItemList = item ? static_cast<int>(ItemCtrl::getSingleton()->listKindOf(item)) : -1;
}

void ItemInfoUI::loadItemUIData(int typeId, int iconId, const WyString& title, const WyString& special,
                                const std::vector<WyString>& entries, const WyString& description,
                                ItemInfoUIDelegate* delegate) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kTitleLabel))) label->setText(title.getData());
    centreIn(node(kIconNode), ItemCtrl::getSingleton()->getItemImage(iconId, 0));
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(node(kDescription))) box->setText(description.getData(), kWhite);
    createMenu(special, entries);
    setDelegate(delegate);
    // With the flag false getItem returns null, whatever id an earlier load left, and clicks are
    // reported by type id.
    m_bHasItem = false;
    m_nItemTypeId = static_cast<uint32_t>(typeId);
}

void ItemInfoUI::showItemInfo(ItemEx* item) {
    if (!item) return;
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(kTitleLabel))) {
        std::string title = item->displayName.getData();
        // A level of 0 or below adds nothing; level 3 turns the title Sword into Sword +3.
        if (item->plusLevel > 0) title += " +" + std::to_string(item->plusLevel);
        label->setText(title.c_str());
    }
    centreIn(node(kIconNode), item->getItemImage());
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(node(kDescription))) {
        const std::string text = std::string(item->infoText1.getData()) + item->infoText2.getData();
        box->setText(text.c_str(), kWhite);
    }
}

void ItemInfoUI::createMenu(const WyString& special, const std::vector<WyString>& entries) {
    const int step = WyMsgRecive::guideValue;
    Hero* hero = Hero::getSingleton();
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(node(kSpecialButton))) {
        if (special.isEmpty()) {
            button->setIsVisible(false);
        } else {
            createMenuStrLabel(special, button);
            if ((step == 8 && isText(special, "Use It")) || (step == 12 && isText(special, "Diao Zhuo")))
                hero->showGuide(kGuideSide, button, "");
        }
    }
    // With two entries, i from 5 down to 2 hides buttons 11 to 8, then buttons 7 and 6 get entries
    // 1 and 0. Entries past the sixth are not shown.
    for (int i = kListButtons - 1; i >= 0; --i) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(node(kFirstListButton + i));
        if (!button) continue;
        if (i >= static_cast<int>(entries.size())) {
            button->setIsVisible(false);
            continue;
        }
        const WyString& entry = entries[static_cast<size_t>(i)];
        createMenuStrLabel(entry, button);
        if ((step == 1 && isText(entry, "Strengthen Up")) || (step == 6 && isText(entry, "Use It")) ||
            (step == 100 && isText(entry, "Xiang Qian")))
            hero->showGuide(kGuideSide, button, "");
    }
}

void ItemInfoUI::createMenuStrLabel(const WyString& text, WyEngine::WyButton* button) {
    if (!button) return;
    const float size =
        currentDeviceType() == 6 ? kMenuFontSize : static_cast<float>(gFontSizeMake(static_cast<int>(kMenuFontSize)));
    // Removed first, so that kLabelTag names a single label and onMenuClick reads the current
    // text.
    if (scene2d::Node* old = button->getChildByTag(kLabelTag)) old->removeFromParentAndCleanup(true);
    if (WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(text.getData(), "Arial", size)) {
        label->setTag(kLabelTag);
        centreIn(button, label);
    }
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemInfoUI::onMenuClick));
}

void ItemInfoUI::onMenuClick(scene2d::Node* button) {
    if (!button) return;
    // Keeps this controller alive to the end of the method, even if the delegate or the removal
    // below drops the last other reference.
    scene2d::RefPtr<ItemInfoUI> hold(this);
    auto* label = dynamic_cast<WyEngine::WyLabel*>(button->getChildByTag(kLabelTag));
    const WyString text(label ? label->getText() : "");
    // Cleared before the delegate runs, so a guide that its handler starts is not wiped.
    Hero::getSingleton()->delGuide();
    // Button 5 gives index 0, button 6 gives 1 and button 11 gives 6.
    const int index = button->getTag() - kSpecialButton;
    if (m_pDelegate) {
        if (m_bHasItem) {
            // An item gone meanwhile reaches nobody.
            if (ItemEx* item = getItem()) m_pDelegate->onMenuBtnClick(item, index, text);
        } else {
            m_pDelegate->onMenuBtnClick(m_nItemTypeId, index, text);
        }
    }
    // The delegate may already have closed or replaced this window, so it is removed only if the
    // tag still finds this very object.
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        if (stack->getWindowControllerByTag(kWindowTag) == this) stack->removeWindowController(this);
}
