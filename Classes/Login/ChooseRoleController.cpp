/*
 * Shows the player's roles on three slots that turn like a carousel, and sends the requests to
 * enter the game with a role or to delete one. The role list fills m_roles and puts a dressed
 * figure on each slot that has a role; a touch on an area either turns that slot to the front or
 * opens role creation for it. Two members must move together: m_focus is the slot in front and
 * m_turn the rotation that slot positions are computed from. Deleting runs from the password
 * dialog to a request, and the reply then removes the role and turns the carousel.
 */
#include "Login/ChooseRoleController.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Login/CreateRoleController.h"
#include "Login/LoginMessages.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ConfirmationEditUI.h"
#include "World/ControllerFactory.h"
#include "World/MapObject.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Action.h"

namespace {

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyActivityIndicator* busy() { return WyEngine::WyActivityIndicator::getSingleton(); }

const scene2d::Color4B kLabelColour(145, 221, 12, 255);

// Equipment positions of the six looks, in record order.
constexpr int kEquipPositions[__SRV_ROLE_INFO__::kEquipLooks] = {11, 4, 10, 6, 2, 7};

// The weapon's equipment position follows from the profession number: 10 to 19 gives 13, 30 and
// above gives 15, and the rest, below 10 or 20 to 29, gives 14. Profession 23 therefore uses 14.
int weaponPosition(int profession) {
    if (profession >= 10 && profession <= 19) return 13;
    if (profession >= 30) return 15;
    return 14;
}

// A label centred in the holder; false when it cannot be made.
bool addCentredLabel(scene2d::Node* holder, const std::string& line, const scene2d::Color4B* colour) {
    WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(line.c_str(), "Arial", float(gFontSizeMake(15)));
    if (!label) return false;
    if (colour) label->setColor(*colour);
    label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = holder->getContentSize();
    label->setPosition(scene2d::Point(size.width / 2, size.height / 2));
    holder->addChild(label);
    return true;
}

// A non-negative remainder of a mod 3.
int mod3(int a) { return ((a % 3) + 3) % 3; }

}  // namespace

ChooseRoleController::ChooseRoleController() {
    // Replies to both requests of this window carry this message id. The registration lasts as
    // long as the object, so the destructor has to take it back before the message centre can call
    // a destroyed target.
    WyMessageCenter::getInstance()->registCommand(_MSG_LOGIN_GAME, this,
                                                  WY_MSGFN(ChooseRoleController::processDelRole));
}

ChooseRoleController::~ChooseRoleController() {
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // The dialog sits on the scene and calls back here: it goes with this window.
    if (m_dialog) {
        m_dialog->setSureSelector(nullptr, nullptr);
        if (m_dialog->getParent()) m_dialog->removeFromParentAndCleanup(true);
    }
}

// Place 0 is the front, in the middle and with the lowest y; place 1 is on the left and place 2 on
// the right. The x values are shared, while y depends on the device type, and types other than 1
// to 4 keep the starting values. For example, type 3 with p = 5 gives place 2, the point (216,
// 281).
scene2d::Point ChooseRoleController::positionFor(int deviceType, int p) {
    static const float kX[kSlots] = {137, 59, 216};
    float y[kSlots] = {210, 252, 252};
    switch (deviceType) {
        case 1:
            y[0] = 192, y[1] = 240, y[2] = 240;
            break;
        case 2:
            y[0] = 185, y[1] = 222, y[2] = 222;
            break;
        case 3:
            y[0] = 230, y[1] = 279, y[2] = 281;
            break;
        case 4:
            y[0] = 230, y[1] = 277, y[2] = 279;
            break;
        default:
            break;
    }
    p = mod3(p);
    return scene2d::Point(kX[p], y[p]);
}

bool ChooseRoleController::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    window->setFrameVisibled(false);
    for (int tag : {kFrontArea, kLeftArea, kRightArea, kEnterButton, kDeleteButton}) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(tag));
        if (!button) continue;
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(ChooseRoleController::onButtonClicked));
        // The comparison relies on the tag order: tags from kFrontArea upwards get the fixed touch
        // size, the ones below it keep their size from the window file.
        if (tag >= kFrontArea) setNodeContentSize(button, kAreaWidth, kAreaHeight);
        // The front area stays off while a role can stand there; setFrontTouchable turns it on
        // once there are no roles, so that a touch can create one.
        if (tag == kFrontArea) button->setIsTouchEnabled(false);
    }
    _UserLoginInfo_ saved;
    if (scene2d::Node* holder = window->getChildByTag(kServerHolder); holder && getUserLoginInfo(0, saved)) {
        const std::string line =
            std::string(saved.server.getData()) + " " + std::to_string(saved.line + 1) + text("xian");
        if (!addCentredLabel(holder, line, nullptr)) return false;
    }
    // This picture is made just to learn whether the image can be loaded; the ones shown are made
    // per slot below.
    if (!resourceImage(kEmptySlotImage)) return false;
    for (int j = 0; j < kSlots; ++j)
        if (scene2d::Node* slot = window->getChildByTag(kFirstSlot + j)) putEmptySlotPicture(slot);
    return true;
}

void ChooseRoleController::putEmptySlotPicture(scene2d::Node* slot) {
    WyEngine::WyImage* picture = resourceImage(kEmptySlotImage);
    if (!picture) return;
    picture->setTag(kEmptySlotTag);
    picture->setAnchorPoint(scene2d::Point(0, 0));
    // The anchor is the lower left corner, so half of the spare width centres the picture: a slot
    // 100 wide and a picture 60 wide give x = 20.
    picture->setPosition(scene2d::Point((slot->getContentSize().width - picture->getContentSize().width) / 2, 0));
    slot->addChild(picture);
}

void ChooseRoleController::setFrontTouchable(bool on) {
    if (auto* front = getWindow() ? dynamic_cast<WyEngine::WyButton*>(getWindow()->getChildByTag(kFrontArea)) : nullptr)
        front->setIsTouchEnabled(on);
}

// Replaces the whole role list. Roles are filtered first, then the focus is set, then the figures
// are built, because the focus is chosen from the filtered list.
void ChooseRoleController::setRoleInfos(const __SRV_ROLE_INFOS__& list) {
    busy()->close();
    removeCurentSceneWindowController(kServerListTag);
    m_roles.clear();
    for (const __SRV_ROLE_INFO__& role : list.roles) {
        // Slot numbers index the places and child tags, so a role outside the three slots is
        // dropped. Together with the next check this leaves at most one role per slot, the first
        // one received, and at most three in all.
        if (role.slot >= kSlots) {
            wyLog("role list: role %d dropped: slot %u outside 0-2", role.id, unsigned(role.slot));
            continue;
        }
        if (roleInSlot(role.slot)) {
            wyLog("role list: role %d dropped: slot %u already taken", role.id, unsigned(role.slot));
            continue;
        }
        m_roles.push_back(role);
    }
    m_count = static_cast<uint8_t>(m_roles.size());
    setDefaultFocusPos();
    WyEngine::WyWindow* window = getWindow();
    if (!window || !resourceImage(kShadowImage)) return;
    if (m_roles.empty()) {
        // With no roles, slot 0 counts as the front, so a touch on the front area opens creation
        // for slot 0.
        m_focus = 0;
        setFrontTouchable(true);
    }
    SetEquipmentCtrl* equip = SetEquipmentCtrl::getSingleton();
    for (const __SRV_ROLE_INFO__& info : m_roles) {
        scene2d::Node* slot = window->getChildByTag(kFirstSlot + info.slot);
        if (!slot) continue;
        // This clears the empty-slot picture or an earlier figure before the new one is added.
        slot->removeAllChildrenWithCleanup(true);
        auto* role = dynamic_cast<MapObject*>(equip->crete_SetEquipMentWyRole(info.lookface, false));
        if (!role) continue;
        // The look at index i goes to the position at the same index, so look 0 goes to 11 and
        // look 5 to 7; the two arrays must keep the same order.
        for (int i = 0; i < __SRV_ROLE_INFO__::kEquipLooks; ++i)
            equip->setEquipsImg(kEquipPositions[i], info.equipLooks[i], role);
        equip->setEquipsImg(weaponPosition(info.profession), info.weaponLook, role);
        equip->setEquipsImg(5, info.fifthLook, role);
        equip->setWeaponEffect(role, info.weaponEffect);
        WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(role);
        if (!node) continue;
        node->setAnchorPoint(scene2d::Point(0, 0));
        node->setPosition(scene2d::Point((slot->getContentSize().width - node->getContentSize().width) / 2, 0));
        slot->addChild(node);
        WyEngine::WyImage* shadow = resourceImage(kShadowImage);
        // A missing shadow ends the building of further figures, but the role's text below is
        // still refreshed.
        if (!shadow) break;
        shadow->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        shadow->setPosition(scene2d::Point(node->getContentSize().width / 2 + 2, 5));
        node->addChild(shadow, kShadowZOrder);
    }
    showRoleInfo();
}

const __SRV_ROLE_INFO__* ChooseRoleController::roleInSlot(int slot) const {
    for (const __SRV_ROLE_INFO__& role : m_roles)
        if (role.slot == slot) return &role;
    return nullptr;
}

// Chooses the slot to bring to the front: the saved one if a role stands there, otherwise that of
// the first role in the list. An empty list leaves the focus alone.
void ChooseRoleController::setDefaultFocusPos() {
    if (m_roles.empty()) return;
    // The saved slot only when a role stands there.
    const int saved = m_loginInfo.roleSlot;
    const int s = saved != -1 && roleInSlot(saved) ? saved : m_roles.front().slot;
    // The argument is a number of places to turn, not a slot. Starting from m_turn 0, s = 2 turns
    // forward and slot 2 lands on place (0 + 2 + 1) % 3 = 0, the front.
    lockRoleFocus(mod3(s));
    // lockRoleFocus changes m_focus relative to its former value, so the chosen slot is written
    // afterwards.
    m_focus = s;
}

// Brings the slot at place t to the front. Place 1 takes a backward turn and raises m_focus by
// one; place 2 takes a forward turn and lowers it by one, written as + 2 to stay non-negative. A t
// of 0 just refreshes the text.
void ChooseRoleController::lockRoleFocus(int t) {
    if (t == 1) {
        runToChooseRole(false);
        m_focus = (m_focus + 1) % 3;
    } else if (t == 2) {
        runToChooseRole(true);
        m_focus = (m_focus + 2) % 3;
    }
    showRoleInfo();
}

// Moves each slot one place on and records the new rotation. After the call, slot j belongs at
// place (m_turn + j) % 3. The caller must adjust m_focus itself, in the opposite direction:
// forward lowers it by one, backward raises it by one.
void ChooseRoleController::runToChooseRole(bool forward) {
    WyEngine::WyWindow* window = getWindow();
    const int device = currentDeviceType();
    for (int j = 0; window && j < kSlots; ++j) {
        scene2d::Node* slot = window->getChildByTag(kFirstSlot + j);
        if (!slot) continue;
        // m_turn still holds the old rotation here, so + 1 and + 2 stand for one step forward and
        // one step back. With m_turn 1 and a forward turn, slot 1 goes to place (1 + 1 + 1) % 3 =
        // 0.
        const int place = forward ? (m_turn + j + 1) % 3 : (m_turn + j + 2) % 3;
        slot->runAction(
            scene2d::Sequence::create(scene2d::MoveTo::create(kMoveSeconds, setPoint(positionFor(device, place))),
                                      scene2d::CallFuncNode::create(this, S2D_NODEFN(ChooseRoleController::moveEnd))));
    }
    // This also runs without a window, which keeps the rotation in step with the callers' change
    // of m_focus.
    m_turn = mod3(forward ? m_turn + 1 : m_turn - 1);
}

// Takes the slot number plus one and returns the id of its role, with 0 standing for an empty
// slot.
int ChooseRoleController::getCurPositionIdActor(int slotPlusOne) const {
    for (const __SRV_ROLE_INFO__& role : m_roles)
        if (role.slot + 1 == slotPlusOne) return role.id;
    return 0;
}

void ChooseRoleController::onButtonClicked(scene2d::Node* node) {
    if (!node) return;
    switch (const int tag = node->getTag()) {
        case kDeleteButton:
            onDelRoleClikced();
            break;
        case kEnterButton:
            onEnterGameCicked();
            break;
        case kFrontArea:
        case kLeftArea:
        case kRightArea: {
            const int p = tag - kFrontArea;
            // The area's offset from the front is added to the front slot to find the slot under
            // it: with slot 2 in front, the area at offset 1 holds slot (2 + 1) % 3 = 0. A focus
            // outside 0 to 2 gives -1 and the touch is ignored.
            const int d = m_focus >= 0 && m_focus <= 2 ? (m_focus + p) % 3 : -1;
            if (d != -1 && getCurPositionIdActor(d + 1) != 0)
                lockRoleFocus(p);
            else if (d != -1)
                openCreateRoleWindow(nullptr, d);
            break;
        }
        default:
            break;
    }
}

// The parameter hides the text() helper inside this method. The slot is set before the push, so
// the window knows it by the time it goes on the stack.
void ChooseRoleController::openCreateRoleWindow(const char* text, int slot) {
    auto* create =
        dynamic_cast<CreateRoleController*>(ControllerFactory::getSingleton()->generateControllerByTag(kCreateRoleTag));
    if (!create || !create->init(text)) return;
    create->setSlot(slot);
    if (WyEngine::WyNavigationController* stack = bindNavigationController())
        stack->pushWindowController(create, WyEngine::NavigateStyleRightToLeft);
}

void ChooseRoleController::showRoleInfo() {
    if (m_roles.empty() || m_focus < 0) return;
    const __SRV_ROLE_INFO__* shown = roleInSlot(m_focus);
    // When the front slot is empty, the first role in the list is described instead.
    if (!shown) shown = &m_roles.front();
    // The last digit selects the race and the tens digit the class. Profession 23 gives race 3,
    // key "mozu", and clan 2, key "batter"; digits outside the tables give empty text.
    const int race = shown->profession % 10, clan = shown->profession / 10 % 10;
    static const char* const kRaces[] = {"renzu", "jingling", "mozu"};
    static const char* const kClans[] = {"soilder", "batter", "fashi", "mushi"};
    std::string raceText = race >= 1 && race <= 3 ? text(kRaces[race - 1]) : "";
    std::string clanText = clan >= 1 && clan <= 4 ? text(kClans[clan - 1]) : "";
    const std::string lines[] = {shown->name.getData(), std::to_string(shown->level) + text("grade"),
                                 raceText + clanText};
    for (int i = kNameLabel; i <= kProfessionLabel; ++i) {
        const std::string path = "3700-" + std::to_string(i);
        scene2d::Node* holder = UIEditorParser::getSingleton()->getNodeByID(path.c_str());
        if (!holder) continue;
        holder->removeAllChildrenWithCleanup(true);
        // The lines are indexed from kNameLabel, so the label tags must stay consecutive and in
        // the order name, level, profession.
        if (!addCentredLabel(holder, lines[i - kNameLabel], &kLabelColour)) break;
    }
}

void ChooseRoleController::onEnterGameCicked() {
    const __SRV_ROLE_INFO__* role = m_focus >= 0 ? roleInSlot(m_focus) : nullptr;
    if (!role) return;
    WyDataTransStream request(_MSG_LOGIN_GAME);
    // The id alone asks to enter the game; the delete request uses the same message with one more
    // byte.
    request << role->id;
    WyDataTransThread::getInstance()->transData(&request);
    // The slot is saved so that setDefaultFocusPos can bring this role to the front again.
    m_loginInfo.roleSlot = role->slot;
    saveUserLoginInfo(m_loginInfo);
    busy()->show();
}

void ChooseRoleController::onDelRoleClikced() {
    if (m_focus == -1) return;
    ConfirmationEditUI* dialog =
        ConfirmationEditUI::getConfirmationEditUI(WyString(text("mi ma yan zheng")), WyString(text("qing shu ru mima")),
                                                  true, 13, 0, WyString(text("yanzheng")), WyString(text("quxiao")));
    if (!dialog) return;
    if (m_dialog) {
        // An earlier dialog loses its callback before it is removed, so that just the newest one
        // can reach matchPassword.
        m_dialog->setSureSelector(nullptr, nullptr);
        if (m_dialog->getParent()) m_dialog->removeFromParentAndCleanup(true);
    }
    dialog->setAutoCloseOnTouchSpace(true);
    dialog->setSureSelector(this, S2D_NODEFN(ChooseRoleController::matchPassword));
    dialog->addToCurScene();
    m_dialog.reset(dialog);
}

void ChooseRoleController::matchPassword(scene2d::Node* node) {
    auto* dialog = dynamic_cast<ConfirmationEditUI*>(node);
    if (!dialog) return;
    if (dialog->getText() != m_loginInfo.password) {
        showMessage(text("mi ma cuo wu"));
        return;
    }
    // The role is taken from m_focus at the moment of confirming, not from when the dialog was
    // opened.
    const __SRV_ROLE_INFO__* role = roleInSlot(m_focus);
    if (!role) return;
    busy()->show();
    WyDataTransStream request(_MSG_LOGIN_GAME);
    // The trailing 1 marks the request as a deletion; the reply with the role's id arrives in
    // processDelRole.
    request << role->id << uint8_t(1);
    WyDataTransThread::getInstance()->transData(&request);
}

void ChooseRoleController::processDelRole(WyDataTransStream* stream) {
    // The indicator closes before the reply is read, so a reply that is cut short does not leave
    // it running.
    busy()->close();
    const int32_t id = stream->readInt();
    if (stream->failed()) {
        wyLog("1081: cut short, dropped");
        return;
    }
    for (auto it = m_roles.begin(); it != m_roles.end(); ++it) {
        if (it->id != id) continue;
        // This must come before the erase: it receives a reference into m_roles and counts the
        // list with the role still in it.
        delCurRoleNodeAndRoleInfo(*it);
        m_roles.erase(it);
        m_count = static_cast<uint8_t>(m_roles.size());
        // The erase invalidates the iterator, so the loop has to end here.
        break;
    }
    // With the last role gone, the front area becomes the way to create a new one.
    if (m_roles.empty()) setFrontTouchable(true);
}

// Empties the role's slot and turns a remaining role to the front. The argument must be an element
// of m_roles, not a copy, because the other role is found by comparing addresses.
void ChooseRoleController::delCurRoleNodeAndRoleInfo(__SRV_ROLE_INFO__& role) {
    WyEngine::WyWindow* window = getWindow();
    if (!window || !resourceImage(kEmptySlotImage)) return;
    if (scene2d::Node* slot = window->getChildByTag(kFirstSlot + role.slot)) {
        slot->removeAllChildrenWithCleanup(true);
        putEmptySlotPicture(slot);
    }
    const size_t n = m_roles.size();
    if (n == 2) {
        const __SRV_ROLE_INFO__* other = &m_roles[0] == &role   ? &m_roles[1]
                                         : &m_roles[1] == &role ? &m_roles[0]
                                                                : nullptr;
        if (other) {
            const int s = other->slot;
            const int e = m_focus - s;
            // A difference of -1 or 2 means the other role stands in the slot after the front one,
            // which takes a backward turn: front 2 and other 0 give e = 2. Front 1 and other 0
            // give e = 1 and turn forward.
            runToChooseRole(!(e == -1 || e == 2));
            m_focus = s;
        }
    } else if (n == 3) {
        // With two roles left, the following slot comes to the front, and m_focus rises by one to
        // match the backward turn.
        runToChooseRole(false);
        m_focus = (m_focus + 1) % 3;
    }
    showRoleInfo();
}
