/*
 * Shows a pet's evolution: its growth, the price, the material and a strip of cards with the four
 * forms. `init` has to come first because it stores the pet id, which the answer does not carry.
 * `loadEvolutionData` fills the window and keeps the price, material type and needed amount, from
 * which `refreshMaterialAmount` later recolours the labels without a new answer. Evolving goes
 * through a confirmation before the request is sent. Buying material is passed step by step to the
 * buy dialog object.
 */
#include "Pets/PetEvolution.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"

namespace {

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

const char* const kFormNames[__EudEvolutionInfo__::kForms] = {"pu tong xing xiang", "xian ji xing xiang",
                                                              "shen ji xing xiang", "di ji xing xiang"};
constexpr const char* kSelectedPanel = "img/roleBgSelect.png";

// Looks up a node by its path below `root`. A null root, an unknown path and a node of another
// type all give null, so callers need one test.
template <typename T>
T* find(WyEngine::WyNode* root, const char* path) {
    return root ? dynamic_cast<T*>(UIEditorParser::getSingleton()->getNodeByID(path, root)) : nullptr;
}

// Without a hero the points count as 0, so any price above 0 shows red.
uint32_t heroPoints() { return Hero::_singleton ? Hero::_singleton->getEmoney() : 0; }

}  // namespace

// Each form's look is read from the same stream right after its name, so the order cannot change.
// A failed look is remembered in `cut`, because the next pass replaces nothing of it but the
// result is judged only after the loop.
__EudEvolutionInfo__::__EudEvolutionInfo__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> nNeed[0] >> nNeed[1] >> nNeed[2] >> uPrice >> ucForm;
    bool cut = false;
    for (__EudTempInfo__& form : forms) {
        s >> form.idLookface >> form.strName;
        form.look = __RoleDat__(stream);
        cut = cut || form.look.failed;
    }
    material = __EudGrowUpMaterial__(stream);
    s >> strText >> nGrowth;
    failed = cut || material.failed || s.failed();
}

PetEvolution::~PetEvolution() { ConfirmationWindow::clearSelectorsOfTarget(this); }

void PetEvolution::cleanup() {
    // An OK tapped after the window went reaches nothing.
    ConfirmationWindow::clearSelectorsOfTarget(this);
    WyEngine::WyWindowController::cleanup();
}

WyEngine::WyNode* PetEvolution::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

// How far a form's name is moved down for the device type; `showForms` subtracts it from the y
// position. Unlisted types keep the position from the window file.
float PetEvolution::nameOffset(int deviceType) {
    switch (deviceType) {
        case 1:
            return 10;
        case 2:
        case 3:
            return 20;
        case 4:
            return 30;
        default:
            return 0;
    }
}

bool PetEvolution::init(uint32_t petId) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kFile, kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("PetEvolution: window file %d/%d is missing", kFile, kWindowTag);
        return false;
    }
    window->setBackgroundColor(PetColor::windowGrey());
    m_petId = petId;
    return true;
}

// Fills the window from top to bottom and stops at the first required node that is missing,
// leaving what follows as it was. A record cut short is dropped before anything is touched.
void PetEvolution::loadEvolutionData(WyDataTransStream* stream) {
    const __EudEvolutionInfo__ record(stream);
    if (record.failed) {
        wyLog("PetEvolution: evolution record cut short, dropped");
        return;
    }
    WyEngine::WyNode* panel = node("1");
    if (!panel) return;
    panel->setBackgroundColor(PetColor::panel());
    const int form = record.currentForm();

    auto* growth = find<WyEngine::WyLabel>(panel, "3");
    if (!growth) return;
    growth->setText(
        (std::string(textOf("dang qian chong wu cheng zhang zhi")) + ":" + std::to_string(record.nGrowth)).c_str());
    // `nNeed[form]` is the growth needed for the next form: at form 1 it is `nNeed[1]`, the number
    // shown on the card of form 2. The last form, 3, has no next one, so the test on `form` comes
    // first and keeps the index in range.
    growth->setColor(form < 3 && record.nGrowth < record.nNeed[form] ? PetColor::red() : PetColor::white());

    auto* price = find<WyEngine::WyLabel>(panel, "11");
    if (!price) return;
    price->setText(
        (std::string(textOf("jin hua xu yao xiao hao dian quan")) + ":" + std::to_string(record.uPrice)).c_str());
    price->setColor(heroPoints() < record.uPrice ? PetColor::red() : PetColor::white());

    auto* text = find<WyEngine::WyTextBox>(getWindow(), "2");
    if (!text) return;
    TextParser::getSingleton()->setText(text, record.strText.getData());

    const __EudGrowUpMaterial__& material = record.material;
    const PetMaterialContent content(material);
    // The buy dialog object gets the new material before the labels are looked up, so a missing
    // label does not hold it back.
    m_buy.setLatest(content);
    WyEngine::WyNode* frame = find<WyEngine::WyNode>(panel, "4");
    auto* need = find<WyEngine::WyLabel>(panel, "4-8");
    auto* name = find<WyEngine::WyLabel>(panel, "4-5");
    auto* buy = find<WyEngine::WyButton>(panel, "4-6");
    if (!frame || !need || !name || !buy) return;
    // The image is added anew with each answer, so the earlier one is taken off by its tag first.
    if (frame->getChildByTag(kMaterialImageTag)) frame->removeChildByTag(kMaterialImageTag, true);
    if (auto* evolve = find<WyEngine::WyButton>(panel, "12")) {
        need->setText((std::string(textOf("sheng yi")) + std::to_string(material.usNeed)).c_str());
        need->setColor(PetColor::gold());
        const WyString icon = ItemCtrl::getSingleton()->getItemImagePath(int(material.idIcon), scene2d::Rect());
        WyEngine::WyImage* image = icon.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(icon.getData());
        if (!image) return;
        image->setTag(kMaterialImageTag);
        image->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = frame->getContentSize();
        image->setPosition(scene2d::Point(size.width / 2, size.height / 2));
        setOwnedCountLabel(image, material.usHave);
        frame->addChild(image);
        name->setText(material.strName.getData());
        name->setColor(material.usHave < material.usNeed ? PetColor::red() : PetColor::white());
        // Both handlers read the material from the button they are given, so each button needs the
        // content.
        content.putOn(buy);
        buy->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolution::onBuyEvolutionMateriaClicked));
        content.putOn(evolve);
        evolve->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolution::onEvolutionBtn));
        m_needed = material.usNeed;
        m_materialType = material.idType;
    }
    m_cost = record.uPrice;
    if (auto* strip = find<WyEngine::WyScrollBox>(panel, "50")) showForms(record, strip);
}

// Lays the forms out two to a card, the even one on the left and the odd one on the right: forms 0
// and 1 share the first card, 2 and 3 the second. `card` carries over from an even form to its odd
// partner. The caller has already checked that the node is a scroll box, which the static cast
// relies on.
void PetEvolution::showForms(const __EudEvolutionInfo__& record, WyEngine::WyNode* stripNode) {
    auto* strip = static_cast<WyEngine::WyScrollBox*>(stripNode);
    strip->setScrollVertical(false);
    strip->removeAllChildrenWithCleanup(true);
    const int current = record.currentForm();
    WyEngine::WyNode* card = nullptr;
    for (int k = 0; k < __EudEvolutionInfo__::kForms; ++k) {
        const __EudTempInfo__& form = record.forms[k];
        const bool even = k % 2 == 0;
        if (even && form.idLookface == 0) {
            card = nullptr;  // no card; an odd partner then makes its own
            continue;
        }
        // An odd form whose partner was skipped gets a card of its own, when it has a look to show.
        if (!even && !card && form.idLookface == 0) continue;
        if (even || !card) {
            card = UIEditorParser::getSingleton()->getUIWithFile(kFile, kCardPart);
            if (!card) return;
            // The strip grows with each card made: k = 2 gives 2 / 2 + 1 = 2 card widths, so a
            // skipped second card leaves no empty space to scroll to.
            setNodeContentSize(strip, float((k / 2 + 1) * kCardWidth), float(kCardHeight));
            card->setAnchorPoint(scene2d::Point(0, 0));
            const scene2d::Size size = getNodeContentSize(card);
            // Integer division puts both forms of a pair at the same x: k = 2 and k = 3 both give
            // one card width.
            setNodePostion(card, float(k / 2) * size.width, (kCardHeight - size.height) / 2);
            strip->addChild(card);
            // The left half of a card made for an odd form shows nothing.
            if (!even)
                if (WyEngine::WyNode* left = find<WyEngine::WyNode>(card, "1")) left->setIsVisible(false);
        }
        auto* panel = find<WyEngine::WyImage>(card, even ? "1" : "2");
        auto* nameLabel = find<WyEngine::WyLabel>(card, even ? "1-3" : "2-4");
        auto* needLabel = find<WyEngine::WyLabel>(card, even ? "1-5" : "2-6");
        if (!panel || !nameLabel || !needLabel) return;
        if (panel->getChildByTag(kFigureTag)) panel->removeChildByTag(kFigureTag, true);
        if (k == current) {
            const WyString selected = resourceImagePath(kSelectedPanel);
            if (!selected.isEmpty()) panel->setImage(selected.getData());
        }
        nameLabel->setText(textOf(kFormNames[k]));
        // The first form needs no growth, so the requirements are shifted by one: form 3 shows
        // `nNeed[2]`.
        if (k >= 1)
            needLabel->setText(
                (std::string(textOf("xu cheng zhang ti sheng dao")) + std::to_string(record.nNeed[k - 1])).c_str());
        // The shift starts from the label's current position, so it must be applied only once to
        // each label; the cards are loaded again on every call.
        const scene2d::Point at = getNodePostion(nameLabel);
        setNodePostion(nameLabel, at.x, at.y - nameOffset(currentDeviceType()));

        Pet* pet = PetSystem::getSingleton()->getPetById(int(m_petId));
        if (!pet) return;
        // Only an odd form on its partner's card gets here without a look, as the other cases were
        // skipped above. Its half is hidden and the partner stays visible.
        if (form.idLookface == 0) {
            panel->setIsVisible(false);
            continue;
        }
        // A form with a look shows its figure, with or without equipment.
        auto* copy = dynamic_cast<Pet*>(pet->copyWithZone(nullptr));
        if (!copy) continue;
        copy->initWithLookfaceObject(int(form.idLookface), false);
        WyEngine::WyRoleNode* figure = WyEngine::WyRoleNode::nodeWithRole(copy);
        if (!figure) continue;
        figure->setAnchorPoint(scene2d::Point(0, 0));
        figure->setPosition(
            scene2d::Point((panel->getContentSize().width - figure->getContentSize().width) / 2, kFigureY));
        figure->setTag(kFigureTag);
        panel->addChild(figure);
        for (const auto& [position, type] : form.look.mapEquip) copy->setEquipment(position, type);
    }
}

// Asks before evolving. The material name and amount come from the tapped button, the price from
// the last answer; a button without material content opens nothing.
void PetEvolution::onEvolutionBtn(scene2d::Node* button) {
    PetMaterialContent material;
    if (!PetMaterialContent::fromNode(dynamic_cast<WyEngine::WyNode*>(button), material)) return;
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    const std::string text = std::string(textOf("Are you sure spend")) + std::to_string(m_cost) + textOf("dian quan") +
                             textOf("he") + std::to_string(material.usNeed) + textOf("Individual") + material.name +
                             textOf("jin hua chong wu ma");
    confirm->setText(text.c_str());
    confirm->setSureSelector(this, S2D_NODEFN(PetEvolution::onAffirmEvolutionBtn));
    confirm->addToCurScene();
}

void PetEvolution::onAffirmEvolutionBtn(scene2d::Node*) {
    PetSystem::getSingleton()->sendPetAffirmEvolutionInfo(m_petId);
}

// First of three steps that share `m_buy`: open the dialog, ask for the count, then affirm. Each
// step hands over the handler of the next, so the order is fixed by the selectors.
void PetEvolution::onBuyEvolutionMateriaClicked(scene2d::Node* button) {
    m_buy.open(getWindow(), button, this, S2D_NODEFN(PetEvolution::onBuyNumBtnClicked));
}

void PetEvolution::onBuyNumBtnClicked(scene2d::Node* button) {
    m_buy.askCount(button, this, S2D_NODEFN(PetEvolution::onAffirmBuyBtnClicked));
}

void PetEvolution::onAffirmBuyBtnClicked(scene2d::Node* confirmation) { m_buy.affirm(confirmation, getWindow()); }

// Brings colours and the owned count up to date from the kept amounts. Paths start at the window
// here, so "1-11" is the label found as "11" under panel "1" when the answer is shown. If one of
// the three nodes is missing, nothing changes.
void PetEvolution::refreshMaterialAmount() {
    if (!getWindow()) return;
    const int owned = ItemCtrl::getSingleton()->getItemAllAmount(m_materialType);
    WyEngine::WyNode* image = node("1-4-90");
    auto* price = find<WyEngine::WyLabel>(getWindow(), "1-11");
    auto* name = find<WyEngine::WyLabel>(getWindow(), "1-4-5");
    if (!image || !price || !name) return;
    // The price is in points, as the answer compares it.
    price->setColor(heroPoints() < m_cost ? PetColor::red() : PetColor::white());
    // Compared as 64-bit signed numbers, so a negative count stays below the need instead of
    // turning into a huge unsigned value; the count label then shows 0.
    name->setColor(owned < int64_t(m_needed) ? PetColor::red() : PetColor::white());
    setOwnedCountLabel(image, owned < 0 ? 0u : uint32_t(owned));
}
