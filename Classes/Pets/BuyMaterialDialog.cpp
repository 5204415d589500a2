/*
 * Sells pet material in three steps: open shows the count buttons, askCount turns a tapped count
 * into a confirmation, and affirm sends the purchase that confirmation carries. Two things must
 * come together for a confirmation: the mark open leaves on box 25 and the entry last given to
 * setLatest. The dialog is found again by its tag, so the steps must run on an object of the same
 * variant.
 */
#include "Pets/BuyMaterialDialog.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"

namespace {

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* child(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

// Box 25 is marked with one byte when the opener carried a material entry.
constexpr unsigned char kCarriesMaterial = 1;

// Takes the purchase out of a node's script content. The exact size check (6 bytes, as the struct
// is packed) rejects nodes that carry something else, and the bytes are copied so that out doesn't
// depend on the node's buffer. out is untouched on false.
bool purchaseOf(const scene2d::Node* node, PetPurchaseContent& out) {
    const auto* holder = dynamic_cast<const WyEngine::WyNode*>(node);
    if (!holder) return false;
    void* data = nullptr;
    unsigned size = 0;
    holder->getScriptContent(&data, size);
    if (!data || size != sizeof out) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

}  // namespace

int BuyMaterialDialog::dialogTag() const { return m_variant == Variant::BatchWash ? kBatchWashTag : kDialogTag; }

scene2d::Point BuyMaterialDialog::position() const {
    return m_variant == Variant::Evolution ? scene2d::Point(0, 98) : scene2d::Point(-3, 98);
}

const char* BuyMaterialDialog::currencyKey() const {
    return m_variant == Variant::BatchWash ? "Gold buy" : "dian quan";
}

WyEngine::WyNode* BuyMaterialDialog::find(WyEngine::WyNode* parent) const {
    return parent ? dynamic_cast<WyEngine::WyNode*>(parent->getChildByTag(dialogTag())) : nullptr;
}

WyEngine::WyNode* BuyMaterialDialog::open(WyEngine::WyNode* parent, scene2d::Node* opener, scene2d::Ref* target,
                                          scene2d::NodeFn onCount) {
    if (!parent) return nullptr;
    // Removed before the new one is loaded, so when the file is missing the parent ends up with no
    // dialog.
    parent->removeChildByTag(dialogTag(), true);
    WyEngine::WyNode* dialog = UIEditorParser::getSingleton()->getUIWithFile(kFile, kPart);
    if (!dialog) return nullptr;
    dialog->setTag(dialogTag());
    dialog->setAnchorPoint(scene2d::Point(0, 0));
    setNodePostion(dialog, position());
    dialog->setBackgroundColor(PetColor::dialog());
    if (auto* window = dynamic_cast<WyEngine::WyWindow*>(dialog))
        window->setTitle(textOf("Buy pet growth character"), kPetFont, static_cast<float>(petFont15()),
                         PetColor::gold());
    parent->addChild(dialog);

    auto* one = dynamic_cast<WyEngine::WyButton*>(child(dialog, "1"));
    auto* five = dynamic_cast<WyEngine::WyButton*>(child(dialog, "5"));
    auto* ten = dynamic_cast<WyEngine::WyButton*>(child(dialog, "10"));
    if (!one || !five || !ten) return dialog;
    for (WyEngine::WyButton* button : {one, five, ten}) button->setSelectorOnButtonClicked(target, onCount);
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(child(dialog, "25"))) {
        box->setText(textOf("Please choose what level of study you want to buy the number"), PetColor::white());
        // The entry is parsed just to learn whether the opener has one; its type and price are not
        // kept, since askCount takes those from m_latest.
        PetMaterialContent carried;
        if (PetMaterialContent::fromNode(dynamic_cast<WyEngine::WyNode*>(opener), carried))
            box->setScriptContent(&kCarriesMaterial, sizeof kCarriesMaterial);
    }
    return dialog;
}

WyString BuyMaterialDialog::confirmationText(const PetMaterialContent& material, unsigned count) const {
    std::string text = textOf("Are you sure spend");
    // The count is widened to 64 bits before multiplying, so the total isn't cut to 32 bits. Price
    // 30 and count 5 put 150 before the currency and 5 after it.
    text += std::to_string(material.price * static_cast<int64_t>(count));
    text += textOf(currencyKey());
    text += std::to_string(count);
    text += textOf("Individual");
    text += material.name;
    return WyString(text.c_str());
}

ConfirmationWindow* BuyMaterialDialog::askCount(scene2d::Node* button, scene2d::Ref* target,
                                                scene2d::NodeFn onAffirm) const {
    if (!button || !m_hasLatest) return nullptr;
    // The button's tag is the amount to buy. The upper limit is what the uint16_t count of the
    // purchase can hold; a larger tag would wrap in the cast below.
    const int count = button->getTag();
    if (count <= 0 || count > 0xFFFF) return nullptr;
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(child(dynamic_cast<WyEngine::WyNode*>(button->getParent()), "25"));
    if (!box) return nullptr;
    void* data = nullptr;
    unsigned size = 0;
    box->getScriptContent(&data, size);
    if (!data || size != sizeof kCarriesMaterial) return nullptr;

    ConfirmationWindow* confirmation = ConfirmationWindow::getConfirmationWindow();
    if (!confirmation) return nullptr;
    const WyString text = confirmationText(m_latest, static_cast<unsigned>(count));
    confirmation->setText(text.getData());
    confirmation->setTag(count);
    // Type and count are fixed here together with the text, so a later setLatest can't make OK buy
    // something other than what the player was shown.
    PetPurchaseContent purchase;
    purchase.idType = m_latest.idType;
    purchase.count = static_cast<uint16_t>(count);
    confirmation->setScriptContent(&purchase, sizeof purchase);
    confirmation->setSureSelector(target, onAffirm);
    confirmation->addToCurScene();
    return confirmation;
}

bool BuyMaterialDialog::affirm(scene2d::Node* confirmation, WyEngine::WyNode* parent, WyEngine::WyNode* also) const {
    PetPurchaseContent purchase;
    if (!purchaseOf(confirmation, purchase)) return false;
    if (parent) parent->removeChildByTag(dialogTag(), true);
    if (also) also->removeChildByTag(dialogTag(), true);
    PetSystem::getSingleton()->sendPurchaseRequest(purchase.idType, purchase.count);
    return true;
}
