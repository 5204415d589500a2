/*
 * Shows a pet's two talents from one answer and turns taps into requests. `init` wires the buttons
 * and must succeed before `fillDoubleTalent` has nodes to fill. Each valid answer stores the pet
 * id, renews the countdown and bars, and sets each button's title and handler by the state of its
 * talent. A tap opens a confirmation first, and its OK handler sends the request with the stored
 * pet id. The opening price travels on the button itself, not in the controller.
 */
#include "Pets/PetDoubleTalentController.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Game/src/CountDownNode.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/ProgressBarEx.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Pets/PetMaterial.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"

namespace {

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The in-use marker of each talent.
const char* const kMarkers[__EudTalentSwitch__::kTalents] = {"100-55", "101-56"};
// Indexed by talent in the same order as `kMarkers` and the record's `talents`, so one index picks
// button, marker and values.
const int kButtons[__EudTalentSwitch__::kTalents] = {PetDoubleTalentController::kFirstButton,
                                                     PetDoubleTalentController::kSecondButton};
// Icon ids of the attack, defence and physique rows, and the icon nodes of both talents per row.
const int kIcons[3] = {PetDoubleTalentController::kAttackIcon, PetDoubleTalentController::kDefenceIcon,
                       PetDoubleTalentController::kPhysiqueIcon};
const int kIconNodes[3][2] = {{4, 5}, {6, 7}, {8, 9}};
const char* const kValueKeys[3] = {"gong", "fang", "ti"};

// Takes the opening price off a tapped button. A null or foreign node, missing content or content
// of another size gives false and leaves `price` untouched. The bytes are copied out, so their
// alignment does not matter.
bool readPrice(const scene2d::Node* button, uint32_t& price) {
    auto* node = dynamic_cast<const WyEngine::WyNode*>(button);
    void* data = nullptr;
    unsigned size = 0;
    if (node) node->getScriptContent(&data, size);
    if (!data || size != sizeof(PetTalentPriceContent)) return false;
    PetTalentPriceContent content;
    std::memcpy(&content, data, sizeof content);
    price = content.uPrice;
    return true;
}

}  // namespace

// The talents come without a count, so exactly two are read. The stream is tested once at the end,
// which means the fields count only when `failed` is false.
__EudTalentSwitch__::__EudTalentSwitch__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> uCountDown >> uPrice;
    for (__EudPointInfo2__& t : talents)
        s >> t.uAttack >> t.uDefence >> t.uPhysique >> t.ucAttackPercent >> t.ucDefencePercent >> t.ucPhysiquePercent >>
            t.ucState;
    s >> strText;
    failed = s.failed();
}

// Clears the selectors here as well, so no confirmation keeps a handler on a destroyed controller
// when `cleanup` was not called before.
PetDoubleTalentController::~PetDoubleTalentController() { ConfirmationWindow::clearSelectorsOfTarget(this); }

void PetDoubleTalentController::cleanup() {
    // An OK tapped after the window went reaches nothing.
    ConfirmationWindow::clearSelectorsOfTarget(this);
    WyEngine::WyWindowController::cleanup();
}

WyEngine::WyNode* PetDoubleTalentController::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

// The parent number is the icon node from `kIconNodes`, and the label's number is ten higher.
// Talent 0 with attribute 0 gives "4-14"; talent 1 with attribute 2 gives 5 + 4 = 9 and so "9-19".
// A change to the window file's numbering has to be made in both places.
WyString PetDoubleTalentController::valueLabelPath(int talent, int attribute) {
    const int base = (talent == 0 ? 4 : 5) + 2 * attribute;
    return WyString((std::to_string(base) + "-" + std::to_string(base + 10)).c_str());
}

// The panel, both markers and both buttons are required and their absence fails the window. The
// icons are decoration: they are added last, and a missing one ends the loop with the window still
// usable.
bool PetDoubleTalentController::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("PetDoubleTalentController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(PetColor::windowGrey());
    window->setTitle(textOf("Double talent"), kPetFont, float(petFont15()), PetColor::gold());
    WyEngine::WyNode* panel = node(std::to_string(kPanel).c_str());
    WyEngine::WyNode* markers[2] = {node(kMarkers[0]), node(kMarkers[1])};
    auto* first = dynamic_cast<WyEngine::WyButton*>(node(std::to_string(kFirstButton).c_str()));
    auto* second = dynamic_cast<WyEngine::WyButton*>(node(std::to_string(kSecondButton).c_str()));
    if (!panel || !markers[0] || !markers[1] || !first || !second) {
        wyLog("PetDoubleTalentController: a node of window %d is missing", kWindowTag);
        return false;
    }
    panel->setBackgroundColor(PetColor::panel());
    // Which talent is in use is known only from an answer, so both markers start hidden.
    for (WyEngine::WyNode* marker : markers) marker->setIsVisible(false);
    first->setSelectorOnButtonClicked(this, S2D_NODEFN(PetDoubleTalentController::onClickUseBtn));
    // Until an answer marks this talent as available or in use, a tap goes to the opening handler,
    // which does nothing unless the button carries a price.
    second->setSelectorOnButtonClicked(this, S2D_NODEFN(PetDoubleTalentController::onClickOpenTalentBtn));
    for (int row = 0; row < 3; ++row) {
        for (int talent = 0; talent < 2; ++talent) {
            WyEngine::WyNode* holder = node(std::to_string(kIconNodes[row][talent]).c_str());
            WyEngine::WyImage* icon = holder ? ItemCtrl::getSingleton()->getItemImage(kIcons[row], 0) : nullptr;
            if (!icon) return true;
            icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& size = holder->getContentSize();
            icon->setPosition(scene2d::Point(size.width / 2, size.height / 2));
            holder->addChild(icon);
        }
    }
    return true;
}

// Applies one answer. False means only that the record was cut short; a missing node ends or skips
// part of the display and still gives true.
bool PetDoubleTalentController::fillDoubleTalent(WyDataTransStream* stream) {
    const __EudTalentSwitch__ record(stream);
    if (record.failed) {
        wyLog("PetDoubleTalentController: double talent record cut short, dropped");
        return false;
    }
    // Stored before any node is looked up, so the requests name this pet even if the display stops
    // early.
    m_petId = record.idEudemon;
    WyEngine::WyNode* holder = node(std::to_string(kCountDownNode).c_str());
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(node(std::to_string(kExplanation).c_str()));
    if (!holder || !text) return true;
    // Each answer adds a new countdown node, so the previous one has to go or the two would
    // overlap.
    holder->removeAllChildrenWithCleanup(true);
    TextParser::getSingleton()->setText(text, record.strText.getData());
    // Longer times are capped at 359999 seconds, so 400000 also starts at 99:59:59.
    const uint32_t seconds = std::min(record.uCountDown, kLongestCountDown);
    if (WyEngine::CountDownNode* countdown =
            WyEngine::CountDownNode::getCountDownNode(float(kCountDownFont), kCountDownMode, seconds)) {
        countdown->setAnchorPoint(scene2d::Point(0, 0));
        countdown->setPosition(scene2d::Point(0, 0));
        holder->addChild(countdown);
    }
    for (int talent = 0; talent < __EudTalentSwitch__::kTalents; ++talent) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(node(std::to_string(kButtons[talent]).c_str()));
        WyEngine::WyNode* marker = node(kMarkers[talent]);
        if (!button || !marker) continue;
        const __EudPointInfo2__& info = record.talents[talent];
        switch (info.ucState) {
            case kStateInUse:
                button->setTitle(textOf("Use It"), kPetFont, float(petFont15()), PetColor::windowGrey());
                button->setIsTouchEnabled(false);
                // The same button may have been locked in an earlier answer and still call the
                // opening handler, so the selector is set again here and in the available state.
                button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetDoubleTalentController::onClickUseBtn));
                marker->setIsVisible(true);
                break;
            case kStateAvailable:
                button->setTitle(textOf("Use It"), kPetFont, float(petFont15()), PetColor::white());
                button->setIsTouchEnabled(true);
                button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetDoubleTalentController::onClickUseBtn));
                marker->setIsVisible(false);
                break;
            case kStateLocked: {
                PetTalentPriceContent content;
                // The opening handler reads the price back from the button, so it has to be put
                // there before a tap can ask for confirmation.
                content.uPrice = record.uPrice;
                button->setScriptContent(&content, sizeof content);
                button->setTitle(textOf("kaiqi"), kPetFont, float(gFontSizeMake(15)), PetColor::white());
                button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetDoubleTalentController::onClickOpenTalentBtn));
                break;
            }
            default:
                break;  // a state the window does not know leaves the button as it was
        }
    }
    // A loop of its own, so a button or marker missing above does not keep that talent's values
    // from being shown.
    for (int talent = 0; talent < __EudTalentSwitch__::kTalents; ++talent) {
        const __EudPointInfo2__& info = record.talents[talent];
        const uint32_t values[3] = {info.uAttack, info.uDefence, info.uPhysique};
        const uint8_t percents[3] = {info.ucAttackPercent, info.ucDefencePercent, info.ucPhysiquePercent};
        for (int attribute = 0; attribute < 3; ++attribute) {
            auto* label = dynamic_cast<WyEngine::WyLabel*>(node(valueLabelPath(talent, attribute).getData()));
            if (!label) return true;
            // The bar is a child of its label; without this, every answer would lay another bar
            // over the old one.
            label->removeAllChildrenWithCleanup(true);
            label->setText(
                (std::string(textOf(kValueKeys[attribute])) + ":" + std::to_string(values[attribute])).c_str());
            WyEngine::ProgressBarEx* bar =
                WyEngine::ProgressBarEx::getProgressBarEx(WyEngine::EnumProgressBarTypeGreen);
            if (!bar) continue;
            bar->setAnchorPoint(scene2d::Point(0, 0));
            bar->setPosition(scene2d::Point(0, kBarY));
            bar->setWidth(kBarWidth);
            // Measured against the bar's own width, so a full percentage fills it.
            bar->setMaxValue(kBarWidth);
            // Integer arithmetic rounds down: 50 percent gives 50 * 70 / 100 = 35, and 33 percent
            // gives 2310 / 100 = 23.
            bar->setValue(unsigned(percents[attribute]) * kBarWidth / 100);
            label->addChild(bar);
        }
    }
    return true;
}

// Serves both buttons. The tapped one is not looked at, because the request sent after OK names
// the pet and no talent.
void PetDoubleTalentController::onClickUseBtn(scene2d::Node*) {
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    confirm->setText(textOf("shi fou shi yong ci tian fu"));
    confirm->setSureSelector(this, S2D_NODEFN(PetDoubleTalentController::onClickUseSecondTalentBtn));
    confirm->addToCurScene();
}

// The switch goes out first, so that the remodel values asked for next can already reflect it.
void PetDoubleTalentController::onClickUseSecondTalentBtn(scene2d::Node*) {
    PetSystem::getSingleton()->sendTalentSwitchOK(m_petId);
    PetSystem::getSingleton()->sendRequestPetWashWnd(m_petId);
}

// The price is used only for the question; the request after OK carries the pet id alone. A button
// without a price opens no confirmation.
void PetDoubleTalentController::onClickOpenTalentBtn(scene2d::Node* button) {
    uint32_t price = 0;
    if (!readPrice(button, price)) return;
    ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow();
    if (!confirm) return;
    const std::string text = std::string(textOf("Are you sure spend")) + std::to_string(price) + textOf("Gold buy 1") +
                             textOf("Open the second day fu");
    confirm->setText(text.c_str());
    confirm->setSureSelector(this, S2D_NODEFN(PetDoubleTalentController::onClickAffirmOpen));
    confirm->addToCurScene();
}

void PetDoubleTalentController::onClickAffirmOpen(scene2d::Node*) {
    PetSystem::getSingleton()->sendSecondTalentOpen(m_petId);
}
