/*
 * Runs the attribute window of one pet: it wires the buttons, sends a request for a tap and writes
 * the answers into the widgets. init comes first, since node() looks widgets up under the window
 * init took. An answer is parsed whole before a widget changes, so one cut short leaves the window
 * as it was. The strengthen state also drives a timer: fillPetStrengthCDInfo works out position
 * and step, update moves the bar and swaps the two buttons at the end, and stopTimer takes it out
 * of the scheduler. Name, level and view flag are read from the PetSystem roster when needed.
 */
#include "Pets/CurPetAttrController.h"

#include <string>

#include "Game/src/CountDownNode.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Pets/EudemonInfo.h"
#include "Pets/PetSystem.h"
#include "Script/LuaReCall.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kWindowColour(165, 177, 191, 255);
const scene2d::Color4B kPanelColour(13, 27, 38, 255);
const scene2d::Color4B kTitleColour(247, 213, 76, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kGrey(134, 134, 134, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

float fontSize(int n) { return float(gFontSizeMake(n)); }

void send(WyDataTransStream& s) { WyDataTransThread::getInstance()->transData(&s); }

void removeGuide() {
    if (Hero::_singleton) Hero::_singleton->delGuide();
}

// Accepts a null node, so a caller may pass the result of a lookup unchecked.
void showGuide(scene2d::Node* node) {
    if (Hero::_singleton && node) Hero::_singleton->showGuide(0, node, "");
}

// The point is in screen coordinates; the panels convert it with toNodeSpace before using it as a
// position inside the window.
scene2d::Point screenCentre() {
    const scene2d::Size size = scene2d::Director::getInstance()->getWindowSize();
    return scene2d::Point(size.width / 2, size.height / 2);
}

// The figure of the roster pet, tag 100, centred across the area at y 20.
void hostFigure(WyEngine::WyNode* area, Pet* pet, WyEngine::WyRoleNode* reused) {
    // The figure gets a copy, so it doesn't share the roster's Pet object. A later change to the
    // roster pet therefore shows once refreshLookface hands over a fresh copy.
    auto* copy = dynamic_cast<Pet*>(pet->copyWithZone(nullptr));
    if (!copy) return;
    WyEngine::WyRoleNode* figure = reused;
    if (figure) {
        figure->setRole(copy);
    } else {
        figure = WyEngine::WyRoleNode::nodeWithRole(copy);
        if (!figure) return;
        figure->setTag(CurPetAttrController::kFigureTag);
        area->addChild(figure);
    }
    // Runs for a reused figure too, so it is centred by its present width: an area 100 wide and a
    // figure 40 wide give x 30.
    figure->setAnchorPoint(scene2d::Point(0, 0));
    figure->setPosition(scene2d::Point((area->getContentSize().width - figure->getContentSize().width) * 0.5f,
                                       CurPetAttrController::kFigureY));
}

// Markup through the game's parser.
void setMarkup(WyEngine::WyTextBox* box, const char* text) {
    // The delegate is set before the text, so the parser is in place when the markup arrives.
    box->setParserDelegate(TextParser::getSingleton());
    box->setText(text, kWhite);
}

// Title colour and touch state change together, so a grey title means the button takes no taps. A
// null button is ignored, which lets callers pass a failed cast straight in.
void setButtonState(WyEngine::WyButton* button, const char* key, bool enabled) {
    if (!button) return;
    button->setTitle(textOf(key), "Arial", fontSize(15), enabled ? kWhite : kGrey);
    button->setIsTouchEnabled(enabled);
}

}  // namespace

// The scheduler was given this object as its target, so a timer still marked as running is taken
// out before the object goes.
CurPetAttrController::~CurPetAttrController() {
    if (m_timerFlag) stopTimer();
}

// Finds a widget by its path of tags below the window, such as "13-65-1"; null while there is no
// window, so callers check the result.
WyEngine::WyNode* CurPetAttrController::node(const char* path) const {
    return getWindow() ? UIEditorParser::getSingleton()->getNodeByID(path, getWindow()) : nullptr;
}

// Builds the window and sends the first request. The six pet buttons, the fruit button and nodes
// 10, 13, 5 and 6 are required, and init fails without them; the phantom button and the three
// strengthen buttons under 13 may be missing. On a false return, some handlers may already be
// attached.
bool CurPetAttrController::init(uint32_t petId) {
    m_petId = petId;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    // The base init has to take the window before the lookups below, because node() searches under
    // getWindow().
    if (!window || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kWindowColour);
    window->setTitle(textOf("pet shuxing"), "Arial", fontSize(15), kTitleColour);
    const auto button = [this](int tag) {
        return dynamic_cast<WyEngine::WyButton*>(node(std::to_string(tag).c_str()));
    };
    const struct {
        int tag;
        scene2d::NodeFn handler;
    } carrying[] = {
        {kCultivateButton, S2D_NODEFN(CurPetAttrController::onClickAttrBtn)},
        {kFightAttrButton, S2D_NODEFN(CurPetAttrController::onClickFightAttrBtn)},
        {kTalentButton, S2D_NODEFN(CurPetAttrController::onClickTalentBtn)},
        {kRenameButton, S2D_NODEFN(CurPetAttrController::onClickChangeNameBtn)},
        {kReleaseButton, S2D_NODEFN(CurPetAttrController::onClickFreeLiveBtn)},
        {kViewButton, S2D_NODEFN(CurPetAttrController::onClickViewBtn)},
    };
    for (const auto& row : carrying) {
        WyEngine::WyButton* b = button(row.tag);
        if (!b) return false;
        b->setScriptContent(&m_petId, sizeof m_petId);
        b->setSelectorOnButtonClicked(this, row.handler);
    }
    // The guide value picks the button to point at: 4 or 5 the cultivate button, 6 the talent
    // button. Their tap handlers remove the guide again.
    const int guide = WyMsgRecive::guideValue;
    if (guide == 4 || guide == 5) showGuide(button(kCultivateButton));
    if (guide == 6) showGuide(button(kTalentButton));
    WyEngine::WyNode* detail = node("10");
    WyEngine::WyNode* strengthen = node("13");
    WyEngine::WyButton* fruit = button(kMagicFruitButton);
    WyEngine::WyNode* five = node("5");
    WyEngine::WyNode* six = node("6");
    if (!detail || !strengthen || !fruit || !five || !six) return false;
    detail->setBackgroundColor(kPanelColour);
    strengthen->setBackgroundColor(kPanelColour);
    five->setIsVisible(false);
    six->setIsVisible(false);
    fruit->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onMagicFruitBtnClicked));
    if (WyEngine::WyButton* phantom = button(kPhantomButton))
        phantom->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onClickPhantom));
    if (auto* level = dynamic_cast<WyEngine::WyButton*>(node("13-64"))) {
        const WyString image = resourceImagePath("kernal/multi-page-large-other.png");
        if (!image.isEmpty()) level->setBackgroundImage(image.getData());
        level->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onClickStrengthenInfoBtn));
    }
    if (auto* up = dynamic_cast<WyEngine::WyButton*>(node("13-62"))) {
        up->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onClickStrengthenBtn));
        // Both strengthen buttons start without touch, since it isn't known yet whether a
        // strengthening is running. fillPetStrengthCDInfo enables the one that fits.
        up->setIsTouchEnabled(false);
    }
    if (auto* cd = dynamic_cast<WyEngine::WyButton*>(node("13-61"))) {
        cd->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onClickCDBtn));
        cd->setIsTouchEnabled(false);
    }
    setPetViewStatus();
    // Sent last, when the widgets its answer fills are wired up and the window is known to be
    // complete.
    PetSystem::getSingleton()->sendRequestDetailAttr(m_petId);
    return true;
}

// The strengthen state is asked for here and not in init, so the request goes out after the window
// has been pushed.
void CurPetAttrController::onPushEnded() { PetSystem::getSingleton()->sendRequestPetStrengthenInfo(m_petId); }

// --- answers ---

void CurPetAttrController::fillPetDetailInfo(WyDataTransStream* stream) {
    const __EudBasicInfo__ info(stream);
    if (info.failed) {
        wyLog("CurPetAttrController: detail attributes cut short, dropped");
        return;
    }
    WyEngine::WyNode* area = node("10-21");
    auto* name = dynamic_cast<WyEngine::WyLabel*>(node("10-26"));
    auto* attack = dynamic_cast<WyEngine::WyLabel*>(node("10-27"));
    auto* defence = dynamic_cast<WyEngine::WyLabel*>(node("10-28"));
    auto* physique = dynamic_cast<WyEngine::WyLabel*>(node("10-29"));
    auto* level = dynamic_cast<WyEngine::WyLabel*>(node("10-51"));
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(node("13-78"));
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(info.idEudemon));
    // Checked together before the first change, so a missing widget or a pet no longer in the
    // roster leaves the old contents whole and not half replaced.
    if (!area || !name || !attack || !defence || !physique || !level || !text || !pet) return;
    // hostFigure adds a new figure under the same tag when it gets none to reuse; without this
    // removal, a second answer would leave two figures in the area.
    area->removeChildByTag(kFigureTag, true);
    // Value 120 with percent 35 becomes "120(35%)".
    const auto pair = [](uint32_t value, unsigned percent) {
        return std::to_string(value) + "(" + std::to_string(percent) + "%)";
    };
    name->setText(pet->_getName().getData());
    // The pet's own level.
    level->setText(std::to_string(pet->getLevel()).c_str());
    attack->setText(pair(info.uAttack, info.ucAttackPercent).c_str());
    defence->setText(pair(info.uDefence, info.ucDefencePercent).c_str());
    physique->setText(pair(info.uPhysique, info.ucPhysiquePercent).c_str());
    for (WyEngine::WyLabel* label : std::initializer_list<WyEngine::WyLabel*>{name, level, attack, defence, physique})
        label->setColor(kTitleColour);
    setMarkup(text, info.strText.getData());
    hostFigure(area, pet, nullptr);
}

// Swaps the role inside the existing figure. Before the first detail answer there is no figure,
// and the call does nothing.
void CurPetAttrController::refreshLookface() {
    WyEngine::WyNode* area = node("10-21");
    auto* figure = area ? dynamic_cast<WyEngine::WyRoleNode*>(area->getChildByTag(kFigureTag)) : nullptr;
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(m_petId));
    if (figure && pet) hostFigure(area, pet, figure);
}

// Copies the roster's name into the label, so the roster must hold the new name before this is
// called.
void CurPetAttrController::changeName() {
    auto* name = dynamic_cast<WyEngine::WyLabel*>(node("10-26"));
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(m_petId));
    if (name && pet) name->setText(pet->_getName().getData());
}

void CurPetAttrController::setPetViewStatus() {
    auto* view = dynamic_cast<WyEngine::WyButton*>(node("9"));
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(m_petId));
    if (!view || !pet) return;
    const uint32_t flag = pet->getViewFlag();
    // The title goes with what a tap will ask for: at flag 1 onClickViewBtn sends 0, at flag 0 it
    // sends 1. Another flag value leaves the title as it was.
    if (flag == 1) view->setTitle(textOf("hideen"), "Arial", fontSize(15), kWhite);
    if (flag == 0) view->setTitle(textOf("watch"), "Arial", fontSize(15), kWhite);
}

void CurPetAttrController::fillPetFightInfo(WyDataTransStream* stream) {
    WyEngine::WyWindow* window = getWindow();
    // One panel at a time: an answer that arrives while the panel is open is dropped unread, and
    // the open panel keeps its text.
    if (!window || window->getChildByTag(kFightPanel)) return;
    const _EudFightAttr_ attr(stream);
    if (attr.failed) {
        wyLog("CurPetAttrController: fight attributes cut short, dropped");
        return;
    }
    auto* panel =
        dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kFightPanel));
    if (!panel) return;
    panel->setTag(kFightPanel);
    panel->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    // The panel becomes a child of the window, so the screen centre is converted to the window's
    // space; the anchor at one half puts the panel's middle there.
    panel->setPosition(window->toNodeSpace(screenCentre()));
    panel->setBackgroundColor(kPanelColour);
    panel->setTitle(textOf("pet battle shuxing"), "Arial", fontSize(15), kTitleColour);
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(panel->getChildByTag(kPanelText));
    if (!text) return;
    setMarkup(text, attr.strText.getData());
    window->addChild(panel);
}

void CurPetAttrController::fillPetStrengthCDInfo(WyDataTransStream* stream) {
    const _EudStrengthenCD_ state(stream);
    if (state.failed) {
        wyLog("CurPetAttrController: strengthen state cut short, dropped");
        return;
    }
    // At the top level the countdown, the bar's area and both buttons are hidden and the level
    // button gets an extra label. Level 10 of 10 counts as the top.
    const bool atMost = state.level >= state.maxLevel;
    if (WyEngine::WyNode* countdown = node("13-63")) {
        // Each answer rebuilds the countdown from nothing, so a repeated answer doesn't stack a
        // second one on the first.
        countdown->removeAllChildrenWithCleanup(true);
        if (atMost) countdown->setIsVisible(false);
        if (state.remaining > 0) {
            if (WyEngine::CountDownNode* countdownNode =
                    WyEngine::CountDownNode::getCountDownNode(12.0f, 2, static_cast<unsigned>(state.remaining))) {
                countdownNode->setAnchorPoint(scene2d::Point(0, 0));
                countdownNode->setPosition(scene2d::Point(0, 0));
                countdown->addChild(countdownNode);
            }
        }
    }
    if (WyEngine::WyNode* area = node("13-65")) {
        area->removeAllChildrenWithCleanup(true);
        if (atMost) area->setIsVisible(false);
        if (WyEngine::WyProgressBar* bar = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGreen)) {
            bar->setMaxValue(kBarMaximum);
            // Width and maximum value are the same number, so one step of the value is one unit of
            // width.
            bar->setContentSize(scene2d::Size(kBarMaximum, bar->getContentSize().height));
            // update finds the bar by the path "13-65-1", so this tag has to match the last number
            // of that path.
            bar->setTag(kBarTag);
            area->addChild(bar);
            if (state.total > 0) {
                // In 64 bits with the remaining time kept within the total, the position stays 1..61.
                const int64_t total = state.total;
                const int64_t remaining = state.remaining < 0 ? 0 : (state.remaining > total ? total : state.remaining);
                // Elapsed share of the bar plus one. With a maximum of 60, total 600 and remaining
                // 150, 150 * -60 / 600 is -15, so the position is 46 and the step below is 0.1 a
                // tick. The total is above zero here, which both divisions need.
                m_progressPos = static_cast<float>(remaining * -kBarMaximum / total + kBarMaximum + 1);
                m_progressStep = static_cast<float>(kBarMaximum) / static_cast<float>(total);
                if (m_progressPos >= 1.0f) {
                    // Starts one below the position, 45 in the example; the first tick then shows
                    // 46.
                    bar->setValue(WyEngine::truncateToUnsigned(m_progressPos - 1));
                    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
                    // An earlier answer may have left the timer running. It is taken out first, so
                    // the new position and step start with a fresh interval.
                    scheduler->unschedule(S2D_SCHEDULE(CurPetAttrController::update), this);
                    scheduler->schedule(S2D_SCHEDULE(CurPetAttrController::update), this, kTimerInterval, false);
                    m_timerFlag = 1;
                }
            }
        }
    }
    if (auto* level = dynamic_cast<WyEngine::WyButton*>(node("13-64"))) {
        const std::string title =
            std::string(textOf("chong wu qiang hua")) + textOf("colon") + textOf("+") + std::to_string(state.level);
        level->setTitle(title.c_str(), "Arial", fontSize(12), kWhite);
        if (atMost) {
            // Clears the label a previous answer added, so the text for the top level appears
            // once.
            level->removeAllChildrenWithCleanup(true);
            if (WyEngine::WyLabel* top = WyEngine::WyLabel::labelWithStringFont(textOf("yi da dao zui gao deng ji"),
                                                                                "Arial", fontSize(15))) {
                top->setAnchorPoint(scene2d::Point(0, 0));
                top->setPosition(scene2d::Point(level->getContentSize().width + 10, 0));
                level->addChild(top);
            }
        }
    }
    // Kept for onClickStrengthenInfoBtn, which uses it to decide whether there are attributes to
    // ask for.
    m_strengthenLevel = state.level;
    auto* cd = dynamic_cast<WyEngine::WyButton*>(node("13-61"));
    auto* up = dynamic_cast<WyEngine::WyButton*>(node("13-62"));
    // The two buttons exclude each other: with time remaining the speed-up can be tapped, with
    // none the next strengthening can.
    setButtonState(cd, "kuai jin", state.remaining > 0);
    setButtonState(up, "Strengthen Up", state.remaining <= 0);
    if (atMost) {
        if (cd) cd->setIsVisible(false);
        if (up) up->setIsVisible(false);
    }
}

// One tick of the strengthen bar. It looks its widgets up anew, because an answer may have
// replaced the bar since the last tick, and it stops the timer when the window or the bar is gone.
void CurPetAttrController::update(float) {
    if (!getWindow()) {
        stopTimer();
        return;
    }
    auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(node("13-65-1"));
    if (!bar) {
        stopTimer();
        return;
    }
    // The end is reached on the local count, without waiting for an answer: the countdown goes and
    // the buttons swap as they would for a state with no time remaining.
    if (m_progressPos >= kBarMaximum) {
        if (WyEngine::WyNode* countdown = node("13-63")) countdown->removeAllChildrenWithCleanup(true);
        setButtonState(dynamic_cast<WyEngine::WyButton*>(node("13-61")), "kuai jin", false);
        setButtonState(dynamic_cast<WyEngine::WyButton*>(node("13-62")), "Strengthen Up", true);
        stopTimer();
    }
    // Also runs on the last tick, so the bar is drawn at its end position after the timer stops.
    // Fractions are cut off: at a step of 0.1 the bar moves about once in ten ticks.
    bar->setValue(WyEngine::truncateToUnsigned(m_progressPos));
    m_progressPos += m_progressStep;
}

void CurPetAttrController::stopTimer() {
    // Clearing the flag along with the timer keeps the destructor from unscheduling a second time.
    scene2d::Director::getInstance()->getScheduler()->unschedule(S2D_SCHEDULE(CurPetAttrController::update), this);
    m_timerFlag = 0;
}

// Shows the strengthen attributes in a window of their own, not inside this one. A window already
// on the scene is reused and gets the new title and text; otherwise one is loaded, given a
// controller and pushed. Without a navigation controller there is nowhere to push it, and the
// answer is dropped.
void CurPetAttrController::fillPetStrengthInfo(WyDataTransStream* stream) {
    const _EudStrengthenAttr_ attr(stream);
    if (attr.failed) {
        wyLog("CurPetAttrController: strengthen attributes cut short, dropped");
        return;
    }
    if (!getCurentSceneNavigationController()) return;
    WyEngine::WyWindowController* shown = getCurentSceneWindowController(kStrengthenPart);
    if (!shown) {
        auto* window = dynamic_cast<WyEngine::WyWindow*>(
            UIEditorParser::getSingleton()->getUIWithFile(kStrengthenFile, kStrengthenPart));
        if (!window) return;
        // Set before the factory receives the window; the same number is the key by which the next
        // answer looks for an open one.
        window->setTag(kStrengthenPart);
        shown = ControllerFactory::getSingleton()->generateControllerWithWindow(window);
        if (!shown) return;
        pushWindowControllerToCurentScene(shown);
    }
    WyEngine::WyWindow* window = shown->getWindow();
    if (!window) return;
    window->setTitle((std::string(textOf("qiang hua deng ji")) + textOf("+") + std::to_string(attr.level)).c_str(),
                     "Arial", fontSize(15), kWhite);
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(kPanelText));
    if (!text) return;
    std::string markup = textOf("qiang hua shu xing");
    // The order here is the order in the text. An attack of 12 adds "_", the "gong ji" text, the
    // colon text and "12" after the heading.
    const std::pair<const char*, int32_t> lines[] = {
        {"gong ji", attr.attack},  {"fang yu", attr.defence},        {"shang hai ex", attr.damage},
        {"sheng ming", attr.life}, {"mo kang ex", attr.magicResist}, {"wu kang ex", attr.physicalResist},
    };
    for (const auto& [key, value] : lines)
        markup += std::string("_") + textOf(key) + textOf("colon") + std::to_string(value);
    setMarkup(text, markup.c_str());
}

// --- taps ---

void CurPetAttrController::onClickAttrBtn(scene2d::Node*) {
    removeGuide();
    PetSystem::getSingleton()->queryBaseAttrRequest(m_petId);
}

void CurPetAttrController::onClickFightAttrBtn(scene2d::Node*) {
    PetSystem::getSingleton()->sendRequestFightAttr(m_petId);
}

void CurPetAttrController::onClickTalentBtn(scene2d::Node*) {
    // The guide is removed when it is the one init put on this button; a guide with another value
    // stays.
    if (WyMsgRecive::guideValue == 6) removeGuide();
    SkillSystem::getSingleton()->queryMagicStudyList(m_petId);
}

void CurPetAttrController::onClickChangeNameBtn(scene2d::Node*) {
    WyEngine::WyWindow* window = getWindow();
    // A second tap while the rename panel is open does nothing, so a name being typed isn't lost.
    if (!window || window->getChildByTag(kRenamePanel)) return;
    auto* panel =
        dynamic_cast<WyEngine::WyNode*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRenamePanel));
    if (!panel) return;
    panel->setTag(kRenamePanel);
    panel->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    panel->setPosition(window->toNodeSpace(screenCentre()));
    panel->setBackgroundColor(kPanelColour);
    window->addChild(panel);
    if (auto* sure = dynamic_cast<WyEngine::WyButton*>(panel->getChildByTag(kRenameSure))) {
        sure->setScriptContent(&m_petId, sizeof m_petId);
        sure->setSelectorOnButtonClicked(this, S2D_NODEFN(CurPetAttrController::onClickSureBtn));
    }
}

void CurPetAttrController::onClickSureBtn(scene2d::Node*) {
    WyEngine::WyWindow* window = getWindow();
    WyEngine::WyNode* panel = window ? dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(kRenamePanel)) : nullptr;
    auto* edit = panel ? dynamic_cast<WyEngine::WyEdit*>(panel->getChildByTag(kRenameEdit)) : nullptr;
    if (!edit) return;
    // Copied before the panel is removed, because the text belongs to the edit box inside it. A
    // null text counts as empty.
    const std::string name = edit->getContentText() ? edit->getContentText() : "";
    window->removeChild(panel, true);
    // The panel is already closed at this point, so after the message the player has to open it
    // again to retry.
    if (name.empty()) {
        showMessage(textOf("mingzi bunneg weikong"));
        return;
    }
    // The label isn't touched here; changeName rewrites it from the roster.
    PetSystem::getSingleton()->sendChangeNameInfo(m_petId, name.c_str());
    WyEngine::WyActivityIndicator::getSingleton()->show();
}

void CurPetAttrController::onClickFreeLiveBtn(scene2d::Node*) { PetSystem::getSingleton()->sendFreeLiveInfo(m_petId); }

void CurPetAttrController::onClickViewBtn(scene2d::Node*) {
    Hero* hero = Hero::_singleton;
    // A team member who is neither the leader nor temporarily away can't switch the flag, and the
    // tap ends without a message. With no hero the check is passed over.
    if (hero && hero->isATeamMember() && !hero->iSATeamLeader() && !hero->isTempLeaveTeam()) return;
    PetSystem* pets = PetSystem::getSingleton();
    Pet* pet = pets->getPetById(static_cast<int>(m_petId));
    if (!pet) return;
    // A flag other than 0 is sent as 0, so a value outside 0 and 1 is also brought back into
    // range.
    pets->sendViewSetFlag(m_petId, pet->getViewFlag() == 0 ? 1 : 0);
}

void CurPetAttrController::onMagicFruitBtnClicked(scene2d::Node*) {
    WyDataTransStream s(kMagicFruitMessage);
    // The operand types set the layout of the message, here a 16-bit zero and then the pet id, so
    // changing a cast changes what is sent.
    s << int16_t(0) << m_petId;
    send(s);
}

void CurPetAttrController::onClickPhantom(scene2d::Node*) {
    // The script reads the pet from the bridge, so it is there before the script runs.
    LuaReCall::getSingleton()->setuID(m_petId);
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(ScriptGlobals::showPetPhantomWnd);
}

void CurPetAttrController::onClickStrengthenInfoBtn(scene2d::Node*) {
    // Uses the level of the last strengthen state received. At 0 or below, the player gets a
    // message and no request is sent.
    if (m_strengthenLevel <= 0) {
        showMessage(textOf("gai chong wu hai mei qiang hua guo"));
        return;
    }
    WyDataTransStream s(kPetMessage);
    s << int16_t(kStrengthenAttrAction) << m_petId;
    send(s);
}

void CurPetAttrController::sendWithZero(int16_t action) {
    WyDataTransStream s(kPetMessage);
    // Unlike the attribute request above, these two actions carry a zero byte between the action
    // and the pet id; leaving it out would shift the id by one byte.
    s << action << uint8_t(0) << m_petId;
    send(s);
}

// Neither this tap nor the speed-up changes a button or the bar; they are redrawn when a
// strengthen state reaches fillPetStrengthCDInfo.
void CurPetAttrController::onClickStrengthenBtn(scene2d::Node*) { sendWithZero(kStrengthenAction); }

void CurPetAttrController::onClickCDBtn(scene2d::Node*) { sendWithZero(kSpeedUpAction); }
