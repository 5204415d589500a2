/*
 * Builds a window from a level-up recipe and turns clicks in it into item details or a level-up
 * request. init finds the nodes it needs, keeps its own copy of the recipe, then fills in the
 * product, its name and one row per material. Each icon button carries its item type as script
 * content, which the click handlers read back, so they need no link to a row or to the recipe. The
 * level-up click works from the stored copy, so it does nothing until init has stored one.
 */
#include "Items/EquipLevUpUI.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kShort(254, 95, 106, 255);

// A null root gives null, so callers can chain lookups and test just the final cast.
WyEngine::WyNode* find(WyEngine::WyNode* root, int tag) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root) : nullptr;
}

// A button the size of the icon, holding it, carrying the item type it tells about.
WyEngine::WyButton* iconButton(int iconId, int32_t typeId, scene2d::Ref* target, scene2d::NodeFn selector) {
    // May return null, and a missing icon still gives a button, but one without picture or icon
    // size. The icon is anchored at its lower left corner so that it covers the button exactly.
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return nullptr;
    if (WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(iconId, 0)) {
        button->setContentSize(icon->getContentSize());
        icon->setAnchorPoint(scene2d::Point(0, 0));
        icon->setPosition(0, 0);
        button->addChild(icon);
    }
    button->setScriptContent(&typeId, sizeof typeId);
    button->setSelectorOnButtonClicked(target, selector);
    return button;
}

// Reads back the type that iconButton stored; a node of another class or without such content
// gives 0.
int32_t typeIdOf(scene2d::Node* node) {
    int32_t value = 0;
    auto* n = dynamic_cast<WyEngine::WyNode*>(node);
    return n && getScriptContentInt(n, value) ? value : 0;
}

}  // namespace

bool EquipLevUpUI::init(const _stEquipLevUp_& source) {
    UIEditorParser* parser = UIEditorParser::getSingleton();
    auto* window = dynamic_cast<WyEngine::WyWindow*>(parser->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("EquipLevUpUI: window file %d is missing", kWindowTag);
        return false;
    }
    WyEngine::WyNode* holder = find(window, kProductHolder);
    auto* name = dynamic_cast<WyEngine::WyTextBox*>(find(window, kNameText));
    auto* levelUp = dynamic_cast<WyEngine::WyButton*>(find(window, kLevelUpButton));
    auto* list = dynamic_cast<WyEngine::WyListBox*>(find(window, kMaterialList));
    // The base init comes last in the chain, so it is not run on a window that lacks one of the
    // four nodes.
    if (!holder || !name || !levelUp || !list || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    window->setTitle(LanguageTextParser::getSingleton()->valueOfKey("make juanzhou"));
    recipe = std::make_unique<_stEquipLevUp_>(source);

    if (WyEngine::WyButton* product =
            iconButton(recipe->productIconId, recipe->productTypeId, this, S2D_NODEFN(EquipLevUpUI::onProductClick))) {
        product->setTag(kProductButton);
        holder->addChild(product);
    }

    name->setText(recipe->name.getData(), kWhite);
    const int chars = static_cast<int>(WyEngine::_calcCharCount(recipe->name.getData()));
    const scene2d::Point at = name->getPosition();
    // Longer names move left and shorter ones right of the base length: 15 characters shift by (15
    // - 13) * -2.5 = -5, while 11 characters shift by +5.
    name->setPosition(at.x + static_cast<float>(chars - kNameShiftBase) * kNameShiftPerChar, at.y);

    levelUp->setSelectorOnButtonClicked(this, S2D_NODEFN(EquipLevUpUI::onLevelUpClick));
    if (WyMsgRecive::guideValue == kGuideStep) Hero::getSingleton()->showGuide(kGuideSide, levelUp, "");

    for (const _stConsumeEquipLevUp_& m : recipe->materials) {
        WyEngine::WyNode* row = parser->getUIWithFile(kWindowTag, kRowFile);
        // A row that cannot be loaded is left out and the remaining materials are still listed.
        if (!row) continue;
        if (WyEngine::WyButton* icon =
                iconButton(m.iconId, m.typeId, this, S2D_NODEFN(EquipLevUpUI::onMaterialClick))) {
            icon->setTag(kRowButton);
            icon->setAnchorPoint(scene2d::Point(0, 0));
            icon->setPosition(kRowButtonX, kRowButtonY);
            row->addChild(icon);
        }
        if (auto* label = dynamic_cast<WyEngine::WyLabel*>(find(row, kRowLabel))) {
            // The required count comes before the owned one: needing 3 and owning 1 gives "3/1",
            // and since 1 < 3 the text also turns to the shortage colour.
            const std::string line = std::string(m.name.getData()) + "  " + std::to_string(m.requiredCount) + "/" +
                                     std::to_string(m.ownedCount);
            label->setText(line.c_str());
            if (m.ownedCount < m.requiredCount) label->setColor(kShort);
        }
        list->addItem(row);
    }
    return true;
}

void EquipLevUpUI::onProductClick(scene2d::Node* button) {
    ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(typeIdOf(button));
}

void EquipLevUpUI::onMaterialClick(scene2d::Node* button) {
    ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(typeIdOf(button));
}

void EquipLevUpUI::onLevelUpClick(scene2d::Node*) {
    if (!recipe) return;
    Hero::getSingleton()->reGuideValue();
    EquipCultivationSystem::getSingleton()->EquipLevUpOk(recipe->replyB, recipe->replyA, recipe->replyC);
}
