/*
 * Runs the window that remodels a pet in a batch and lets the player pick one of the results.
 * fillBatchWashPulpData shows the present values, cost and material and stores the pet id, cost,
 * needed amount and material type that later handlers rely on, so it has to run before they are of
 * use. The batch button asks for confirmation and then sends the request; fillBatchWashAttrInfo
 * puts the results into the list. A tapped row sends its index and asks for the window data again.
 * Buying material passes through m_buy, and refreshMaterialAmount then updates counts and colours.
 */
#include "Pets/PetBatchWashPulpController.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "WyDataTransStream.h"

namespace {

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Gives null for a null root, a missing node or a node that is not a label, so callers need one
// test for all three.
WyEngine::WyLabel* labelIn(WyEngine::WyNode* root, const char* path) {
    return root ? dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root)) : nullptr;
}

// Without a hero the money counts as 0, and any cost above 0 is shown in red.
uint32_t heroMoney() { return Hero::_singleton ? Hero::_singleton->getMoney() : 0; }

// "攻:120(35%)": the key's text, ":", the value, then the percentage in parentheses.
std::string valueLine(const char* key, uint32_t value, uint8_t percent) {
    return std::string(textOf(key)) + ":" + std::to_string(value) + "(" + std::to_string(percent) + "%)";
}

std::string percentLine(const char* key, uint8_t percent) {
    return std::string(textOf(key)) + ":" + std::to_string(percent) + "%";
}

}  // namespace

__EudRemodeInfo2__::__EudRemodeInfo2__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> uAttack >> uDefence >> uPhysique >> ucAttackPercent >> ucDefencePercent >> ucPhysiquePercent >>
        uMoney;
    // The material block follows the money on the same stream, so it is read after it; a cut in
    // either part fails the whole record.
    material = __EudGrowUpMaterial__(stream);
    failed = s.failed() || material.failed;
}

__EudRemodeBatch__::__EudRemodeBatch__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon;
    // No count is read: the number of results is fixed by the array, and a message with fewer sets
    // `failed`.
    for (__EudPointInfo__& r : results)
        s >> r.uAttack >> r.uDefence >> r.uPhysique >> r.ucAttackPercent >> r.ucDefencePercent >> r.ucPhysiquePercent;
    failed = s.failed();
}

// Repeats the clearing done in cleanup, for a controller destroyed without cleanup having run.
PetBatchWashPulpController::~PetBatchWashPulpController() { ConfirmationWindow::clearSelectorsOfTarget(this); }

void PetBatchWashPulpController::cleanup() {
    // A row or an OK tapped after the window went reaches nothing.
    if (WyEngine::WyListBox* list = resultList()) list->setDelegate(nullptr);
    ConfirmationWindow::clearSelectorsOfTarget(this);
    // Comes last because resultList above still looks the list up through the window.
    WyEngine::WyWindowController::cleanup();
}

// Null without a window as well as for a missing node, so a late answer or tap has to test the
// result.
WyEngine::WyNode* PetBatchWashPulpController::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

WyEngine::WyListBox* PetBatchWashPulpController::resultList() const {
    return dynamic_cast<WyEngine::WyListBox*>(node("10"));
}

bool PetBatchWashPulpController::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("PetBatchWashPulpController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(PetColor::windowGrey());
    auto* batch = dynamic_cast<WyEngine::WyButton*>(node("50-26"));
    WyEngine::WyNode* values = node("1");
    WyEngine::WyListBox* list = resultList();
    WyEngine::WyNode* footer = node("50");
    const char* const iconPaths[3] = {"1-2", "1-4", "1-6"};
    const int icons[3] = {kAttackIcon, kDefenceIcon, kPhysiqueIcon};
    WyEngine::WyNode* holders[3] = {node(iconPaths[0]), node(iconPaths[1]), node(iconPaths[2])};
    // All nodes are checked before any handler or delegate is set, so a false return leaves none
    // of them pointing here. The labels are not checked; fillBatchWashPulpData tests those itself.
    if (!batch || !values || !list || !footer || !holders[0] || !holders[1] || !holders[2]) {
        wyLog("PetBatchWashPulpController: a node of window %d is missing", kWindowTag);
        return false;
    }
    for (WyEngine::WyNode* panel : {values, static_cast<WyEngine::WyNode*>(list), footer})
        panel->setBackgroundColor(PetColor::panel());
    batch->setSelectorOnButtonClicked(this, S2D_NODEFN(PetBatchWashPulpController::onClickBatchWashBtn));
    for (int i = 0; i < 3; ++i) {
        WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(icons[i], 0);
        // A missing icon leaves its holder empty but does not stop the window from opening.
        if (!icon) continue;
        icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = holders[i]->getContentSize();
        // The anchor is the icon's middle, so half the holder's size centres it: a 60 by 40 holder
        // gives (30, 20).
        icon->setPosition(scene2d::Point(size.width / 2, size.height / 2));
        holders[i]->addChild(icon);
    }
    list->setDelegate(this);
    return true;
}

// False means that the record was cut short. A missing window or node still returns true, so true
// does not promise that everything was shown.
bool PetBatchWashPulpController::fillBatchWashPulpData(WyDataTransStream* stream) {
    const __EudRemodeInfo2__ record(stream);
    if (record.failed) {
        wyLog("PetBatchWashPulpController: batch remodel record cut short, dropped");
        return false;
    }
    if (!getWindow()) return true;
    m_petId = record.idEudemon;
    WyEngine::WyLabel* attack = labelIn(getWindow(), "1-2-3");
    WyEngine::WyLabel* defence = labelIn(getWindow(), "1-4-5");
    WyEngine::WyLabel* physique = labelIn(getWindow(), "1-6-7");
    WyEngine::WyLabel* cost = labelIn(getWindow(), "50-21");
    WyEngine::WyLabel* note = labelIn(getWindow(), "50-22");
    // One missing label ends the filling here: m_petId is already new, while m_cost, m_needed and
    // the material keep their former values.
    if (!attack || !defence || !physique || !cost || !note) return true;
    attack->setText(valueLine("gong", record.uAttack, record.ucAttackPercent).c_str());
    defence->setText(valueLine("fang", record.uDefence, record.ucDefencePercent).c_str());
    physique->setText(valueLine("ti", record.uPhysique, record.ucPhysiquePercent).c_str());
    cost->setText(std::to_string(record.uMoney).c_str());
    // Red means the hero cannot pay: with 500 in hand a cost of 500 stays gold and 501 turns red.
    cost->setColor(record.uMoney > heroMoney() ? PetColor::red() : PetColor::gold());
    // Kept for the confirmation text and for recolouring in refreshMaterialAmount.
    m_cost = record.uMoney;
    note->setText(textOf("Pay attention to the cost is 10 times the cost of remodeling"));
    note->setColor(PetColor::green());

    const __EudGrowUpMaterial__& material = record.material;
    const PetMaterialContent content(material);
    // The purchase helper gets the same content that is put on the buy button below, so both start
    // from one record.
    m_buy.setLatest(content);
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(node("50-23"))) {
        // Stored even if the picture then fails to load, because refreshMaterialAmount counts the
        // owned items by this type.
        m_materialType = material.idType;
        const WyString icon = ItemCtrl::getSingleton()->getItemImagePath(int(material.idIcon), scene2d::Rect());
        if (!icon.isEmpty() && image->setImage(icon.getData())) {
            // The old children go once the new picture has loaded, so a failed load keeps the
            // former picture and its count together.
            image->removeAllChildrenWithCleanup(true);
            setOwnedCountLabel(image, material.usHave);
        }
    }
    if (auto* buy = dynamic_cast<WyEngine::WyButton*>(node("50-25"))) {
        content.putOn(buy);
        buy->setSelectorOnButtonClicked(this, S2D_NODEFN(PetBatchWashPulpController::onClickBuyMaterialBtn));
    }
    if (WyEngine::WyLabel* name = labelIn(getWindow(), "50-24")) {
        name->setText((std::string(material.strName.getData()) + " ×" + std::to_string(material.usNeed)).c_str());
        // Having exactly the needed amount is enough: 3 of 3 is white, 2 of 3 is red.
        name->setColor(material.usHave < material.usNeed ? PetColor::red() : PetColor::white());
    }
    m_needed = material.usNeed;

    WyEngine::WyListBox* list = resultList();
    if (!list) return true;
    list->removeAllItems();
    // Blank rows stand in until fillBatchWashAttrInfo brings the results; their buttons are hidden
    // as there is nothing to choose yet. A row without its button is not added and ends the
    // filling.
    for (int i = 0; i < kRows; ++i) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart);
        auto* hidden = row ? dynamic_cast<WyEngine::WyNode*>(row->getChildByTag(kRowButton)) : nullptr;
        if (!hidden) return true;
        hidden->setIsVisible(false);
        list->addItem(row);
    }
    return true;
}

void PetBatchWashPulpController::fillBatchWashAttrInfo(WyDataTransStream* stream) {
    const __EudRemodeBatch__ record(stream);
    if (record.failed) {
        wyLog("PetBatchWashPulpController: batch remodel results cut short, dropped");
        return;
    }
    WyEngine::WyListBox* list = resultList();
    if (!list) return;
    // Clearing first keeps row i in step with result i, which matters because
    // onListBoxItemSelected sends the row's index as the choice.
    list->removeAllItems();
    for (const __EudPointInfo__& result : record.results) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart);
        if (!row) return;
        // The row is added before its labels are checked, so a missing one leaves this row
        // unfilled and the remaining results out.
        list->addItem(row);
        auto* button = dynamic_cast<WyEngine::WyNode*>(row->getChildByTag(kRowButton));
        WyEngine::WyLabel* attack = labelIn(row, "2");
        WyEngine::WyLabel* defence = labelIn(row, "3");
        WyEngine::WyLabel* physique = labelIn(row, "4");
        if (!button || !attack || !defence || !physique) return;
        // The button takes no touches itself; the choice arrives through the list's
        // onListBoxItemSelected.
        button->setIsTouchEnabled(false);
        // Rows show the percentages alone, although the record also carries the attack, defence
        // and physique values.
        attack->setText(percentLine("gong", result.ucAttackPercent).c_str());
        defence->setText(percentLine("fang", result.ucDefencePercent).c_str());
        defence->setColor(PetColor::gold());
        physique->setText(percentLine("ti", result.ucPhysiquePercent).c_str());
        physique->setColor(PetColor::green());
    }
}

// Sends nothing yet. The text names m_cost from the last whole record, and the request goes out
// from onClickAffirmBatchWash when the player agrees.
void PetBatchWashPulpController::onClickBatchWashBtn(scene2d::Node*) {
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    const std::string text = std::string(textOf("Are you sure spend")) + std::to_string(m_cost) + textOf("jinqian") +
                             textOf("piliangchongshu");
    confirm->setText(text.c_str());
    confirm->setSureSelector(this, S2D_NODEFN(PetBatchWashPulpController::onClickAffirmBatchWash));
    confirm->addToCurScene();
}

void PetBatchWashPulpController::onClickAffirmBatchWash(scene2d::Node*) {
    // The request carries the pet id but not the cost that was shown.
    PetSystem::getSingleton()->sendBatchWashAffirmInfo(m_petId);
}

void PetBatchWashPulpController::onListBoxItemSelected(WyEngine::WyListBox* list, WyEngine::WyNode*, unsigned index) {
    // Refuses an index beyond the rows now in the list or beyond kRows; being unsigned, a -1 turns
    // into a huge number and is refused too.
    if (!list || index >= list->itemCount() || index >= unsigned(kRows)) return;
    // The index is sent counting from 0, so the first row sends 0. The window data is requested
    // after the choice, so that the answer can already reflect it.
    PetSystem::getSingleton()->sendRemodeBatchUse(m_petId, static_cast<uint8_t>(index));
    PetSystem::getSingleton()->sendRequestPetWashWnd(m_petId);
}

// First of three purchase steps: open shows the purchase, askCount asks how many, affirm completes
// it. Each step hands m_buy the handler of the next, so the three must keep this order.
void PetBatchWashPulpController::onClickBuyMaterialBtn(scene2d::Node* button) {
    m_buy.open(getWindow(), button, this, S2D_NODEFN(PetBatchWashPulpController::onClickBuyNumBtn));
}

void PetBatchWashPulpController::onClickBuyNumBtn(scene2d::Node* button) {
    m_buy.askCount(button, this, S2D_NODEFN(PetBatchWashPulpController::onClickAffirmBuyBtn));
}

// End of the chain, reached from the confirmation that askCount was given this handler for.
void PetBatchWashPulpController::onClickAffirmBuyBtn(scene2d::Node* confirmation) {
    m_buy.affirm(confirmation, getWindow());
}

void PetBatchWashPulpController::refreshMaterialAmount() {
    if (!getWindow()) return;
    const int owned = ItemCtrl::getSingleton()->getItemAllAmount(m_materialType);
    WyEngine::WyNode* image = node("50-23");
    WyEngine::WyLabel* name = labelIn(getWindow(), "50-24");
    WyEngine::WyLabel* cost = labelIn(getWindow(), "50-21");
    // The owned-count label exists once fillBatchWashPulpData has shown a material; before that
    // there is nothing to refresh and no request is sent.
    if (!image || !name || !cost || !image->getChildByTag(kOwnedCountTag)) return;
    // Widening to signed 64 bits keeps a negative count below the need; in a 32-bit unsigned
    // comparison -1 would read as 4294967295 and look like plenty.
    name->setColor(owned < int64_t(m_needed) ? PetColor::red() : PetColor::white());
    cost->setColor(heroMoney() < m_cost ? PetColor::red() : PetColor::gold());
    // A negative count is shown as 0.
    setOwnedCountLabel(image, owned < 0 ? 0u : uint32_t(owned));
    // The local numbers are updated at once, and the full record is then requested for the same
    // pet.
    PetSystem::getSingleton()->sendRequestPetWashWnd(m_petId);
}
