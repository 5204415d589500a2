/*
 * Builds the role creation window and keeps the chosen sex, race and class in step with its
 * buttons, its previews and the carousel. init() dresses one preview per class, wires the buttons,
 * then makes the first choices through the same setters that later taps reach by way of
 * createRoleClicked(). Sex and race choices re-dress all previews in place, while a class choice
 * leaves the clothes alone and turns the carousel. Preview j stands at place (m_turn + j) % 4, so
 * m_turn and m_clan must change together. reguster() reads the final choices and sends them.
 */
#include "Login/CreateRoleController.h"

#include <cstring>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Login/LoginController.h"
#include "Login/LoginMessages.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/MapObject.h"
#include "World/ShellHelpers.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Action.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kShadowImage = "img/shadow.png";

// Each pair holds the plain picture first and the chosen one second; rows follow sex - 1 here, and
// race and class in the two tables below.
const char* const kSexImages[2][2] = {{"img/man.png", "img/manSelect.png"}, {"img/woman.png", "img/womanSelcet.png"}};
const char* const kRaceImages[3][2] = {{"img/human.png", "img/humanSelect.png"},
                                       {"img/spirit.png", "img/spiritSelect.png"},
                                       {"img/demon.png", "img/demonSelect.png"}};
const char* const kClanImages[4][2] = {{"img/knight.png", "img/knightSelect.png"},
                                       {"img/warrior.png", "img/warriorSelect.png"},
                                       {"img/Master.png", "img/MasterSelect.png"},
                                       {"img/pastor.png", "img/pastorSelect.png"}};
const char* const kClanTexts[4] = {"uf jieshao", "uf jieshao1", "uf jieshao2", "uf jieshao3"};
const char* const kFirstPets[4] = {"meihunshi", "jinwei", "leiling", "shuiqilin"};

// The class-dependent parts 5 and 7-10: man's value, woman's value per class.
constexpr int kClanParts[5][4][2] = {
    {{700711, 700712}, {700729, 700730}, {700745, 700746}, {700769, 700770}},  // part 5
    {{700911, 700912}, {700929, 700930}, {700945, 700946}, {700969, 700970}},  // part 7
    {{701011, 701012}, {701029, 701030}, {701045, 701046}, {701069, 701070}},  // part 8
    {{701211, 701212}, {701229, 701230}, {701245, 701246}, {701269, 701270}},  // part 9
    {{701311, 701312}, {701329, 701330}, {701345, 701346}, {701369, 701370}},  // part 10
};
// Part 6 is worn by men only, so there is one value per class; women get 0 for it.
constexpr int kManPart6[4] = {700811, 700827, 700845, 700869};

// Null when the window is null, the tag is absent or the child is not a button, so callers test
// the result instead of the window file's layout.
WyEngine::WyButton* buttonOf(WyEngine::WyWindow* window, int tag) {
    return window ? dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(tag)) : nullptr;
}

void setDescription(WyEngine::WyWindow* window, const char* key) {
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(CreateRoleController::kDescription)))
        box->setText(text(key), kWhite);
}

}  // namespace

// Only the heights differ by device type; types 3 and 4 share one set, and an unlisted type keeps
// the initial values.
scene2d::Point CreateRoleController::placeFor(int deviceType, int p) {
    static const float kX[kPreviews] = {137, 59, 137, 216};
    float y[kPreviews] = {210, 252, 274, 252};
    switch (deviceType) {
        case 1:
            y[0] = 192, y[1] = 240, y[2] = 264, y[3] = 240;
            break;
        case 2:
            y[0] = 185, y[1] = 222, y[2] = 250, y[3] = 222;
            break;
        case 3:
        case 4:
            y[0] = 230, y[1] = 277, y[2] = 290, y[3] = 279;
            break;
        default:
            break;
    }
    // Wraps negative places too: -1 gives -1 + 4 = 3, and -4 gives 0 + 4 = 4, which the second
    // remainder brings back to 0.
    p = ((p % kPreviews) + kPreviews) % kPreviews;
    return scene2d::Point(kX[p], y[p]);
}

bool CreateRoleController::init(const char*) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    window->setFrameVisibled(false);
    window->setSelectorOnTouched(this, S2D_NODEFN(CreateRoleController::onWindowTouched));
    setDescription(window, kClanTexts[0]);
    if (auto* name = dynamic_cast<WyEngine::WyEdit*>(window->getChildByTag(kNameField))) {
        name->setBottomColor(scene2d::Color4B(0, 0, 0, 0));
        name->setFontColor(kWhite);
    }
    // Tries the picture once before any preview is made; the loop still fetches one for each
    // preview, because a node can hang under only one parent.
    if (!resourceImage(kShadowImage)) return false;
    for (int j = 0; j < kPreviews; ++j) {
        scene2d::Node* slot = window->getChildByTag(kFirstPreview + j);
        // A slot absent from the window file leaves m_previews[j] null, which
        // setChooseRoleAppearance() ignores later.
        if (!slot) continue;
        MapObject* preview = new MapObject();
        preview->autorelease();
        // Sex 2 and race 0 must match the first choices made at the end of init(), since the first
        // sex and race calls do not dress the previews again.
        setChooseRoleAppearance(preview, 2, 0, j);
        WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(preview);
        if (!node) return false;
        node->setAnchorPoint(scene2d::Point(0, 0));
        // With the anchor at the lower left corner, half the width difference centres the node: a
        // slot 100 wide and a node 60 wide give x = 20.
        node->setPosition(scene2d::Point((slot->getContentSize().width - node->getContentSize().width) / 2, 0));
        slot->addChild(node);
        WyEngine::WyImage* shadow = resourceImage(kShadowImage);
        if (!shadow) return false;
        shadow->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        shadow->setPosition(scene2d::Point(node->getContentSize().width / 2 + 2, 5));
        node->addChild(shadow, kShadowZOrder);
        m_previews[j] = preview;
    }
    // Create, the sexes, the races, the classes.
    for (int tag : {3, 21, 22, 11, 12, 13, 6, 7, 8, 9}) {
        WyEngine::WyButton* button = buttonOf(window, tag);
        if (!button) continue;
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(CreateRoleController::createRoleClicked));
        if (tag == kManButton || tag == kManButton + 1) button->setTouchRectScale(kSexTouchScale, kSexTouchScale);
        // Only two passes go on to make a marker: button 11 makes the race marker and button 7 the
        // class marker. Neither is placed here; moveMarker() does that when a choice is made.
        if (tag != kFirstRaceButton && tag != kFirstClanButton + 1) continue;
        WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(kMarkerGroup, 0);
        if (!animation) continue;
        WyEngine::WyAnimationNode* marker = WyEngine::WyAnimationNode::nodeWithAnimation(animation);
        if (!marker) return false;
        window->addChild(marker);
        (tag == kFirstRaceButton ? m_raceMarker : m_clanMarker) = marker;
    }
    // These come after the loop because they move the markers it made. The members start at 1, 2
    // and 3, valid values that differ from 2, 0 and 0; with equal values the setters would return
    // at once and no button would show as chosen.
    setSexFocusFImg(2);
    setRaceFocusFImg(0);
    setClanFocusFImg(0);
    return true;
}

void CreateRoleController::onWindowTouched(scene2d::Node*) {
    auto* name = getWindow() ? dynamic_cast<WyEngine::WyEdit*>(getWindow()->getChildByTag(kNameField)) : nullptr;
    // A touch on the window while the name is being typed ends the input.
    if (name && name->getIsInputing()) name->detachWithIME();
}

// Turns the button tag into the setter's own range: sex 21 and 22 become 1 and 2, races 11 to 13
// become 0 to 2, classes 6 to 9 become 0 to 3.
void CreateRoleController::createRoleClicked(scene2d::Node* node) {
    if (!node) return;
    const int tag = node->getTag();
    if (tag == kCreateButton)
        reguster();
    else if (tag == kManButton || tag == kManButton + 1)
        setSexFocusFImg(tag - 20);
    else if (tag >= kFirstRaceButton && tag <= kFirstRaceButton + 2)
        setRaceFocusFImg(tag - kFirstRaceButton);
    else if (tag >= kFirstClanButton && tag <= kFirstClanButton + 3)
        setClanFocusFImg(tag - kFirstClanButton);
}

void CreateRoleController::dressPreviews() {
    for (int j = 0; j < kPreviews; ++j) setChooseRoleAppearance(m_previews[j], m_sex, m_race, j);
}

// Swaps the pictures of the old and new button, then re-dresses the previews. The old button is
// found through m_sex, so the member may change only after that. The first call skips the
// dressing, as init() has just done it.
void CreateRoleController::setSexFocusFImg(int s) {
    WyEngine::WyWindow* window = getWindow();
    if ((s != 1 && s != 2) || s == m_sex || !window) return;
    if (WyEngine::WyButton* old = buttonOf(window, m_sex + 20))
        old->setBackgroundImage(resourceImagePath(kSexImages[m_sex - 1][0]).getData());
    if (WyEngine::WyButton* chosen = buttonOf(window, s + 20))
        chosen->setBackgroundImage(resourceImagePath(kSexImages[s - 1][1]).getData());
    m_sex = s;
    if (m_firstSex)
        m_firstSex = false;
    else
        dressPreviews();
}

// Places the marker at the button's position plus an offset; without a marker or a button nothing
// moves.
void CreateRoleController::moveMarker(WyEngine::WyAnimationNode* marker, int buttonTag, float dx, float dy) {
    WyEngine::WyButton* button = buttonOf(getWindow(), buttonTag);
    if (!marker || !button) return;
    const scene2d::Point at = getNodePostion(button);
    setNodePostion(marker, at.x + dx, at.y + dy);
}

void CreateRoleController::setRaceFocusFImg(int r) {
    WyEngine::WyWindow* window = getWindow();
    if (r < 0 || r > 2 || r == m_race || !window) return;
    if (WyEngine::WyButton* old = buttonOf(window, m_race + kFirstRaceButton))
        old->setBackgroundImage(resourceImagePath(kRaceImages[m_race][0]).getData());
    if (WyEngine::WyButton* chosen = buttonOf(window, r + kFirstRaceButton)) {
        moveMarker(m_raceMarker, r + kFirstRaceButton, 21, 21);
        chosen->setBackgroundImage(resourceImagePath(kRaceImages[r][1]).getData());
    }
    m_race = r;
    if (m_firstRace)
        m_firstRace = false;
    else
        dressPreviews();
}

// Chooses the class and the way the carousel turns. Choosing the current class again returns
// early, so it starts no movement.
void CreateRoleController::setClanFocusFImg(int k) {
    WyEngine::WyWindow* window = getWindow();
    if (k < 0 || k > 3 || k == m_clan || !window) return;
    if (WyEngine::WyButton* old = buttonOf(window, m_clan + kFirstClanButton))
        old->setBackgroundImage(resourceImagePath(kClanImages[m_clan][0]).getData());
    if (WyEngine::WyButton* chosen = buttonOf(window, k + kFirstClanButton)) {
        moveMarker(m_clanMarker, k + kFirstClanButton, 5, 7);
        chosen->setBackgroundImage(resourceImagePath(kClanImages[k][1]).getData());
    }
    setDescription(window, kClanTexts[k]);
    // -1 means no class was chosen yet. init() passes 0, so the turn becomes 0 and preview j
    // stands at place j, with nothing to animate.
    if (m_turn == -1) {
        m_turn = k;
    } else if (k == (m_clan + 1) % kPreviews) {
        // The next class, wrapping from 3 to 0, stands at place 1 and needs one step to the front.
        runToPostion(1, true);
    } else if (k == (m_clan + 3) % kPreviews) {
        // The previous class, counted as + 3 to stay non-negative, stands at place 3: from class
        // 0, class 3 comes forward in one step.
        runToPostion(1, false);
    } else {
        // Only the opposite class is left; it stands at place 2 and takes the two-step move.
        runToPostion(0, true);
    }
    // Set last, because the comparisons above measure the step from the old class.
    m_clan = k;
}

// Here steps 0 means a half turn made of two moves, and 1 a single step in the given direction;
// other values are ignored. The half turn always goes the same way round, whatever forward says.
void CreateRoleController::runToPostion(int steps, bool forward) {
    if (steps != 0 && steps != 1) return;
    WyEngine::WyWindow* window = getWindow();
    if (!window) return;
    // Class buttons stay off while the slots move, so no second turn starts from half-moved slots;
    // moveEnd() switches them on again one by one.
    for (int tag = kFirstClanButton; tag < kFirstClanButton + kPreviews; ++tag)
        if (WyEngine::WyButton* button = buttonOf(window, tag)) button->setIsTouchEnabled(false);
    const int device = currentDeviceType();
    // The shift is added to every preview's place modulo 4, so 3 is one step back in number. From
    // turn 0, choosing class 1 gives turn 3, and (3 + 1) % 4 = 0 puts preview 1 in front.
    const int shift = steps == 0 ? 2 : forward ? 3 : 1;
    for (int j = 0; j < kPreviews; ++j) {
        auto* slot = dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(kFirstPreview + j));
        if (!slot) continue;
        if (steps == 0) {
            // The slot carries its final place itself, because m_turn has already moved on when
            // runToPostion2() starts the second half.
            const int32_t second = (m_turn + j + 2) % kPreviews;
            slot->setScriptContent(&second, sizeof second);
            slot->runAction(scene2d::Sequence::create(
                scene2d::MoveTo::create(kMoveSeconds, setPoint(placeFor(device, (m_turn + j + 1) % kPreviews))),
                scene2d::CallFuncNode::create(this, S2D_NODEFN(CreateRoleController::runToPostion2))));
        } else {
            slot->runAction(scene2d::Sequence::create(
                scene2d::MoveTo::create(kMoveSeconds, setPoint(placeFor(device, (m_turn + j + shift) % kPreviews))),
                scene2d::CallFuncNode::create(this, S2D_NODEFN(CreateRoleController::moveEnd))));
        }
    }
    // Changed at once and not when the actions end; the loop above needs the old value for all
    // slots.
    m_turn = (m_turn + shift) % kPreviews;
}

// Second half of the half turn: reads the place stored in the slot and moves there, ending in
// moveEnd() like a single step.
void CreateRoleController::runToPostion2(scene2d::Node* node) {
    auto* slot = dynamic_cast<WyEngine::WyNode*>(node);
    int32_t place = 0;
    if (!getScriptContentInt(slot, place)) return;
    slot->runAction(
        scene2d::Sequence::create(scene2d::MoveTo::create(kMoveSeconds, setPoint(placeFor(currentDeviceType(), place))),
                                  scene2d::CallFuncNode::create(this, S2D_NODEFN(CreateRoleController::moveEnd))));
}

void CreateRoleController::moveEnd(scene2d::Node* node) {
    if (!node || !getCurentSceneWindowController(kWindowTag)) return;
    // Slot tags 23 to 26 less 17 give class buttons 6 to 9, so each slot that arrives frees the
    // button of its own class.
    if (WyEngine::WyButton* button = buttonOf(getWindow(), node->getTag() - 17)) button->setIsTouchEnabled(true);
}

// Dresses a role from sex 1 or 2, race 0 to 2 and class 0 to 3. Out-of-range values, a null role
// or a missing animation leave it untouched.
void CreateRoleController::setChooseRoleAppearance(MapObject* role, int sex, int race, int clan) {
    if (!role || (sex != 1 && sex != 2) || race < 0 || race > 2 || clan < 0 || clan > 3) return;
    WyAnimation* animation =
        WyAnimationFactory::getInstance()->generateAnimationByIndex(kPreviewGroup, clan == 1 ? 2 : 0);
    if (!animation) return;
    role->setAnimation(animation);
    SetEquipmentCtrl::getSingleton()->setDefRoleAni(sex, race + 1, clan + 1, role);
    // Runs from 0 to 5, a man and a woman for each race: a woman of race 1 gives 2 * 1 + 1 = 3, so
    // part 0 becomes 700104.
    const int body = 2 * race + (sex - 1);
    const int woman = sex - 1;
    role->setEquipment(0, 700101 + body);
    role->setEquipment(1, 700201 + body);
    role->setEquipment(2, 700301 + body);
    role->setEquipment(3, 700501 + body);
    role->setEquipment(5, kClanParts[0][clan][woman]);
    role->setEquipment(6, sex == 1 ? kManPart6[clan] : 0);
    // Rows 1 to 4 of the table hold parts 7 to 10, hence part - 6; row 0 is part 5.
    for (int part = 7; part <= 10; ++part) role->setEquipment(part, kClanParts[part - 6][clan][woman]);
    role->setEquipment(11, clan == 0 ? 701610 : 0);
    role->setEquipment(12, clan == 2 ? 701710 : clan == 3 ? 701730 : 0);
    role->setEquipment(13, clan == 1 ? 701810 : 0);
    role->setEquipment(14, clan == 0 ? 702010 : 0);
    // Sets one of parts 15 to 17 and does not clear the other two. That suits the previews, as
    // each keeps its class for life.
    if (clan == 0)
        role->setEquipment(15, 2270004);
    else if (clan == 1)
        role->setEquipment(17, 2290004);
    else
        role->setEquipment(16, 2280004);
}

void CreateRoleController::reguster() {
    WyEngine::WyWindow* window = getWindow();
    if (!window) return;
    auto* name = dynamic_cast<WyEngine::WyEdit*>(window->getChildByTag(kNameField));
    // An empty name stops here, before the activity indicator appears and anything is sent.
    if (!name || !*name->getContentText()) {
        showMessage(text("please shuru mingzi"));
        return;
    }
    WyEngine::WyActivityIndicator::getSingleton()->show();
    WyDataTransStream request(_MSG_REGISTER);
    // The order and widths of the fields form the message. For sex 2, race 0 and class 0 the look
    // is 1 + 200020 + 100 = 200121, and the two bytes are 11 and 31.
    request << WyString(name->getContentText()) << int32_t(lookOf(m_sex, m_race, m_clan))
            << uint8_t((m_clan + 1) * 10 + (m_race + 1)) << uint8_t((m_sex + 1) * 10 + (m_race + 1)) << int32_t(usID)
            << int32_t(kFixedValue) << WyString(text(kFirstPets[m_clan])) << uint8_t(m_slot);
    WyDataTransThread::getInstance()->transData(&request);
    // The slot is saved as soon as the request is handed over, without waiting for an answer.
    m_loginInfo.roleSlot = m_slot;
    saveUserLoginInfo(m_loginInfo);
}
