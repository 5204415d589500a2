// The equipment level-up window (tag 2600): the recipe's product, its name, the materials it takes
// with the counts the player owns, and the button that levels the equipment up by the recipe.
#pragma once
#include <memory>

#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "Items/ItemServiceRecords.h"

class EquipLevUpUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 2600,
        kRowFile = 100,  // one material row
        kLevelUpButton = 6,
        kMaterialList = 5,
        kProductHolder = 8,
        kNameText = 9,
        kProductButton = 1,  // the product's button in its holder
        kRowLabel = 2,       // a row's text
        kRowButton = 1,      // a row's icon button
        kGuideStep = 8,
        kGuideSide = 0,
        kNameShiftBase = 13,  // names of this many characters stay in place
    };
    static constexpr float kNameShiftPerChar = -2.5f;
    static constexpr float kRowButtonX = 4, kRowButtonY = 4;

    // Loads file 2600 and shows the recipe; false without the file or one of its nodes.
    bool init(const _stEquipLevUp_& recipe);
    using WyEngine::WyWindowController::init;

    void onProductClick(scene2d::Node* button);
    void onMaterialClick(scene2d::Node* button);
    void onLevelUpClick(scene2d::Node* button);

    const _stEquipLevUp_* getRecipe() const { return recipe.get(); }

private:
    std::unique_ptr<_stEquipLevUp_> recipe;
};
