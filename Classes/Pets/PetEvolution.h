// The evolution window (tag 1016, part 1016 of file 4027): a pet's four evolution forms on cards,
// the pet's figure dressed in each form's look, the current form, the growth each further form needs,
// the points price and the material of the next evolution. Evolving sends 86; the material is
// bought through the buy-material dialog.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"
#include "Pets/BuyMaterialDialog.h"
#include "Pets/EudemonInfo.h"
#include "Pets/PetMaterial.h"
#include "WyString.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyNode;
}  // namespace WyEngine

// One form: its lookface (0: no figure), a name the window does not show and its equipment look.
struct __EudTempInfo__ {
    uint32_t idLookface = 0;
    WyString strName;
    __RoleDat__ look;
};

// 1130 action 85: the growth each form needs, the price, the current form, exactly four forms, the
// material, the markup and the pet's growth.
struct __EudEvolutionInfo__ {
    static constexpr int kForms = 4;
    int32_t nNeed[3] = {};  // growth needed for forms 1, 2 and 3
    uint32_t uPrice = 0;
    uint8_t ucForm = 0;
    __EudTempInfo__ forms[kForms];
    __EudGrowUpMaterial__ material;
    WyString strText;
    int32_t nGrowth = 0;

    bool failed = false;

    explicit __EudEvolutionInfo__(WyDataTransStream* stream);
    // The current form, a value above 3 counting as 3.
    int currentForm() const { return ucForm > 3 ? 3 : ucForm; }
};

class PetEvolution : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 1016,
        kFile = 4027,     // the window is part 1016 of this file
        kCardPart = 101,  // file 4027/101: a card of two forms
        kMaterialImageTag = 90,
        kFigureTag = 118,
        kCardWidth = 280,  // design units
        kCardHeight = 195,
        kFigureY = 20,
    };

    PetEvolution() : m_buy(BuyMaterialDialog::Variant::Evolution) {}
    ~PetEvolution() override;

    // Builds the window for the pet; false when the file is missing.
    bool init(uint32_t petId);
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    // Answer 85; a record cut short changes nothing.
    void loadEvolutionData(WyDataTransStream* stream);

    void onEvolutionBtn(scene2d::Node* button);
    void onAffirmEvolutionBtn(scene2d::Node* confirmation);

    // The buy-material dialog of this window.
    void onBuyEvolutionMateriaClicked(scene2d::Node* button);
    void onBuyNumBtnClicked(scene2d::Node* button);
    void onAffirmBuyBtnClicked(scene2d::Node* confirmation);

    // Every bag change: the price against the points, the material name against the bag, the count.
    void refreshMaterialAmount();

    uint32_t getPetId() const { return m_petId; }
    uint32_t getMaterialType() const { return m_materialType; }
    uint32_t getNeededAmount() const { return m_needed; }
    uint32_t getCost() const { return m_cost; }
    // How far the name label of a card moves down on a device type (design units).
    static float nameOffset(int deviceType);

private:
    WyEngine::WyNode* node(const char* path) const;
    void showForms(const __EudEvolutionInfo__& record, WyEngine::WyNode* strip);

    BuyMaterialDialog m_buy;
    uint32_t m_petId = 0;
    uint32_t m_materialType = 0;
    uint32_t m_needed = 0;
    uint32_t m_cost = 0;
};
