// The buy-material dialog of the pet cultivation windows (file 4027/1014): at most one per parent
// node, count buttons 1, 5 and 10, a confirmation that names the price and count, and the purchase
// (1033 {u16 7, u32 item type, u16 count}). A window keeps one `BuyMaterialDialog` of its variant,
// tells it the latest material entry its records named, and forwards its three handlers:
//   opener:  m_buy.open(parent, openerNode, this, S2D_NODEFN(Window::onCount));
//   count:   m_buy.askCount(button, this, S2D_NODEFN(Window::onAffirm));
//   affirm:  m_buy.affirm(confirmation, parent[, also]);
// The window clears the confirmation's selectors of itself (`ConfirmationWindow::
// clearSelectorsOfTarget`) in its cleanup and destructor, so no OK reaches a closed window.
#pragma once
#include <cstdint>

#include "Pets/PetMaterial.h"
#include "WyString.h"
#include "scene2d/Ref.h"
#include "scene2d/Types.h"

class ConfirmationWindow;
namespace WyEngine {
class WyNode;
}  // namespace WyEngine

// What the confirmation carries: the item type and count its text names, which OK buys.
#pragma pack(push, 1)
struct PetPurchaseContent {
    uint32_t idType = 0;
    uint16_t count = 0;
};
#pragma pack(pop)

class BuyMaterialDialog {
public:
    enum class Variant {
        BatchWash,   // 1015: tag 600 at (-3, 98), "Gold buy"
        Evolution,   // 1016: tag 500 at (0, 98), "dian quan"
        RemodelTab,  // 4027 remodel tab: tag 500 at (-3, 98), "dian quan"
    };
    enum : int {
        kFile = 4027,
        kPart = 1014,
        kTextBox = 25,
        kBatchWashTag = 600,
        kDialogTag = 500,
    };

    explicit BuyMaterialDialog(Variant variant) : m_variant(variant) {}

    Variant variant() const { return m_variant; }
    int dialogTag() const;
    scene2d::Point position() const;  // design units
    const char* currencyKey() const;

    // The material the window's latest record named: what the confirmation text shows and buys.
    void setLatest(const PetMaterialContent& material) {
        m_latest = material;
        m_hasLatest = true;
    }
    void clearLatest() { m_hasLatest = false; }
    const PetMaterialContent* latest() const { return m_hasLatest ? &m_latest : nullptr; }

    // The dialog under `parent` (an earlier one removed first); null when the parent is null, the
    // file is missing; without its count buttons it is left inert. The count buttons call
    // `onCount` on `target`; box 25 is marked when the opener carries a material entry.
    WyEngine::WyNode* open(WyEngine::WyNode* parent, scene2d::Node* opener, scene2d::Ref* target,
                           scene2d::NodeFn onCount);
    // A count button of the dialog: the confirmation (tag = count, content = PetPurchaseContent)
    // on the running scene, OK calling `onAffirm` on `target`; null when the button's dialog has
    // no box 25, the opener carried no material, or no latest entry is known.
    ConfirmationWindow* askCount(scene2d::Node* button, scene2d::Ref* target, scene2d::NodeFn onAffirm) const;
    // The confirmation's OK: the dialog leaves `parent` (and `also`, when given), then the purchase
    // it names is sent. False (nothing sent) when the node carries no purchase.
    bool affirm(scene2d::Node* confirmation, WyEngine::WyNode* parent, WyEngine::WyNode* also = nullptr) const;

    // The dialog now under `parent`, or null.
    WyEngine::WyNode* find(WyEngine::WyNode* parent) const;
    // The confirmation text for a count: "Are you sure spend", price x count, currency, count,
    // "Individual", name, joined without separators.
    WyString confirmationText(const PetMaterialContent& material, unsigned count) const;

private:
    Variant m_variant;
    PetMaterialContent m_latest;
    bool m_hasLatest = false;
};
