// The batch remodel window (tag and file 1015): ten remodels of a pet at once (90), of which the
// player keeps one by tapping its row (91, then 87 so the remodel tab behind follows). It shows the
// batch's cost and material and buys the material through the buy-material dialog.
#pragma once
#include <cstdint>

#include "Game/src/WyListBox.h"
#include "Game/src/WyWindowController.h"
#include "Pets/BuyMaterialDialog.h"
#include "Pets/PetMaterial.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyNode;
}  // namespace WyEngine

// 1130 action 89: the pet's values and percentages, the batch's cost and its one material.
struct __EudRemodeInfo2__ {
    uint32_t idEudemon = 0;
    uint32_t uAttack = 0;
    uint32_t uDefence = 0;
    uint32_t uPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
    uint32_t uMoney = 0;
    __EudGrowUpMaterial__ material;

    bool failed = false;

    explicit __EudRemodeInfo2__(WyDataTransStream* stream);
};

// One remodel result: three values (not shown) and three percentages.
struct __EudPointInfo__ {
    uint32_t uAttack = 0;
    uint32_t uDefence = 0;
    uint32_t uPhysique = 0;
    uint8_t ucAttackPercent = 0;
    uint8_t ucDefencePercent = 0;
    uint8_t ucPhysiquePercent = 0;
};

// 1130 action 90: the pet and exactly ten results (no count on the wire).
struct __EudRemodeBatch__ {
    static constexpr int kResults = 10;
    uint32_t idEudemon = 0;
    __EudPointInfo__ results[kResults];

    bool failed = false;

    explicit __EudRemodeBatch__(WyDataTransStream* stream);
};

class PetBatchWashPulpController : public WyEngine::WyWindowController, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kWindowTag = 1015,
        kRowPart = 101,  // file 1015/101: one result row
        kRowButton = 1,  // in a row: hidden in placeholders, untouchable in results
        kRowAttack = 2,
        kRowDefence = 3,
        kRowPhysique = 4,
        kRows = 10,
        kAttackIcon = 8500,
        kDefenceIcon = 8502,
        kPhysiqueIcon = 8501,
    };

    PetBatchWashPulpController() : m_buy(BuyMaterialDialog::Variant::BatchWash) {}
    ~PetBatchWashPulpController() override;

    // False when the window file or a required node is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    void cleanup() override;

    // Answer 89: values, cost, material and ten placeholder rows. Answer 90: the ten results.
    // A record cut short changes nothing (false).
    bool fillBatchWashPulpData(WyDataTransStream* stream);
    void fillBatchWashAttrInfo(WyDataTransStream* stream);

    void onClickBatchWashBtn(scene2d::Node* button);
    void onClickAffirmBatchWash(scene2d::Node* confirmation);
    // A result row kept: 91 with its index, then 87. An index outside the rows does nothing.
    void onListBoxItemSelected(WyEngine::WyListBox* list, WyEngine::WyNode* item, unsigned index) override;

    // The buy-material dialog of this window.
    void onClickBuyMaterialBtn(scene2d::Node* button);
    void onClickBuyNumBtn(scene2d::Node* button);
    void onClickAffirmBuyBtn(scene2d::Node* confirmation);

    // Every bag change: the material and cost colours and the owned count, then 87.
    void refreshMaterialAmount();

    uint32_t getPetId() const { return m_petId; }
    uint32_t getMaterialType() const { return m_materialType; }
    uint32_t getNeededAmount() const { return m_needed; }
    uint32_t getCost() const { return m_cost; }
    WyEngine::WyListBox* resultList() const;

private:
    WyEngine::WyNode* node(const char* path) const;

    BuyMaterialDialog m_buy;
    uint32_t m_petId = 0;
    uint32_t m_materialType = 0;
    uint32_t m_needed = 0;
    uint32_t m_cost = 0;
};
