// The role choice and role creation windows over the login window: the carousel, the labels, enter
// and delete with their 1081s, the creation's previews and its 1001, and the damaged answers.
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Items/SetEquipmentCtrl.h"
#include "Login/ChooseRoleController.h"
#include "Login/CreateRoleController.h"
#include "LoginTestSupport.h"
#include "World/ConfirmationEditUI.h"
#include "World/MapObject.h"
#include "WyDetectLog.h"
#include "WyMessageCenter.h"

using namespace logintest;
using T = WyFieldType;

namespace {

// Input of roleFields(). The slot is the place the role stands in: the tests use 0 to 2, and one
// role with slot 7 that must be dropped.
struct Role {
    int id, level, look, profession;
    std::string name;
    int slot;
};

// The notation of one role record: equipment looks 11..16, weapon 20, effect 0, fifth look 30.
std::vector<std::string> roleFields(const Role& r) {
    // One record is 19 fields in a fixed order: eight here with the slot as the seventh, six
    // zeros, then the five of the tail. A u8 and an i32 differ in width, so a changed type or a
    // lost field shifts everything read after it.
    std::vector<std::string> f = {"i32:" + std::to_string(r.id),         "i32:" + std::to_string(r.level),
                                  "i32:" + std::to_string(r.look),       "u8:1",
                                  "u16:" + std::to_string(r.profession), "str:" + r.name,
                                  "u8:" + std::to_string(r.slot),        "i32:0"};
    for (int i = 0; i < 6; ++i) f.push_back("i32:0");
    // 2290001 heads the tail. It is the value the first test reads back from Bob's equipment as
    // his weapon.
    for (const char* tail : {"i32:2290001", "i32:0", "i32:0", "u8:0", "i32:0"}) f.push_back(tail);
    return f;
}

// The count goes first as one byte, then the records back to back. An empty vector gives just
// "u8:0", a whole and valid answer that opens the choice with no roles.
std::vector<std::string> roleList(const std::vector<Role>& roles) {
    std::vector<std::string> f = {"u8:" + std::to_string(roles.size())};
    for (const Role& r : roles)
        for (const std::string& s : roleFields(r)) f.push_back(s);
    return f;
}

// One role for each slot, in slot order, so kThree[i] stands in slot i. The cases below rely on
// that when they pick single entries.
const std::vector<Role> kThree = {
    {11, 30, 100101, 11, "Ann", 0}, {12, 40, 200103, 23, "Bob", 1}, {13, 50, 100102, 42, "Cid", 2}};

// Looked up again on each call, so it gives null before the window opens and after it is popped.
// Tests that expect no window compare it with null.
ChooseRoleController* choose() {
    return dynamic_cast<ChooseRoleController*>(LoginRig::stack()->getWindowControllerByTag(3700));
}
CreateRoleController* create() {
    return dynamic_cast<CreateRoleController*>(LoginRig::stack()->getWindowControllerByTag(3800));
}

std::string labelText(int holder) {
    scene2d::Node* node = UIEditorParser::getSingleton()->getNodeByID(("3700-" + std::to_string(holder)).c_str());
    if (!node || !node->getChildren() || node->getChildren()->count() != 1) return "<none>";
    auto* label = dynamic_cast<WyEngine::WyLabel*>(node->getChildren()->at(0));
    return label ? label->getText() : "<none>";
}

// Opens the role choice with the list, as the game server's answer would.
void showList(const std::vector<Role>& roles) {
    WyMessageCenter::getInstance()->inject(1080, roleList(roles), WyMessageSource::socket());
    scene2d::test::advance(1.0f, 0.1f);
}

// Uses choose() without a null check, so assert that the window is open first. A child that is
// absent or of another type comes back as null.
WyEngine::WyButton* chooseButton(int tag) {
    return dynamic_cast<WyEngine::WyButton*>(choose()->getWindow()->getChildByTag(tag));
}
// Same precondition as chooseButton(), for the creation window.
WyEngine::WyButton* createButton(int tag) {
    return dynamic_cast<WyEngine::WyButton*>(create()->getWindow()->getChildByTag(tag));
}

// The trace-log lines recorded so far that hold the text.
int logged(const std::string& text) {
    // Counts lines, not occurrences, and finds only what was logged while recording was on.
    int n = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// Message boxes hold the window's touches until they close.
void waitForBoxesToClose() { scene2d::test::advance(3.5f, 0.5f); }

}  // namespace

TEST(RoleChoice, ThreeRolesWithSavedSlotTwoOpenWithSlotTwoInFront) {
    LoginRig rig;
    rig.start("demo");
    // Set before the list is injected, because the saved slot decides which role the window opens
    // with.
    m_loginInfo.roleSlot = 2;
    showList(kThree);
    ASSERT_NE(choose(), nullptr);
    EXPECT_EQ(choose()->getFocus(), 2);
    // Focus is the slot in front and turn is how far the carousel has rotated. In this file's role
    // choice checks the two add up to 0 or 3: slot 2 in front goes with turn 1, slot 1 with turn
    // 2.
    EXPECT_EQ(choose()->getTurn(), 1);
    // The labels must follow the role in front, Cid with level 50 and profession 42, and not the
    // first role of the list.
    EXPECT_EQ(labelText(11), "Cid");
    EXPECT_EQ(labelText(12), "50" + tr("grade"));
    EXPECT_EQ(labelText(13), tr("jingling") + tr("mushi"));
    // Each slot holds its dressed role over its shadow; slot 2 stands at the front position.
    for (int j = 0; j < 3; ++j) {
        // The slot holders carry the tags 23, 24 and 25 for slots 0, 1 and 2, whatever position
        // the carousel has moved them to.
        scene2d::Node* slot = choose()->getWindow()->getChildByTag(23 + j);
        ASSERT_EQ(slot->getChildren()->count(), 1u);
        auto* node = dynamic_cast<WyEngine::WyRoleNode*>(slot->getChildren()->at(0));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getChildren()->at(0)->getZOrder(), -5);
    }
    // Position 0 is the front. Holder 25 belongs to slot 2, so finding it there shows that the
    // holders were really moved and not just the counters.
    const scene2d::Point front = setPoint(ChooseRoleController::positionFor(currentDeviceType(), 0));
    EXPECT_EQ(choose()->getWindow()->getChildByTag(25)->getPosition(), front);
    // Profession 23: the weapon at position 14.
    auto* bob = dynamic_cast<WyEngine::WyRoleNode*>(choose()->getWindow()->getChildByTag(24)->getChildren()->at(0));
    // The weapon arrives as a plain field of the record. Which equipment place it takes depends on
    // the profession, so Bob is checked here and placeOfSlot() translates the position.
    EXPECT_EQ(bob->getRole()->getEquipment(SetEquipmentCtrl::placeOfSlot(14)), 2290001);
    // The login window keeps the list; the front area takes no touch while a role stands there.
    ASSERT_NE(LoginRig::login()->getRoleInfos(), nullptr);
    EXPECT_EQ(LoginRig::login()->getRoleInfos()->roles.size(), 3u);
}

// Area 34 brings the next slot to the front, 35 the one after it, and 33 is the front itself.
// Three taps on 34 go through focus 1, 2, 0 and turn 2, 1, 0. A tap on an empty slot opens the
// creation for that slot and leaves focus and turn as they were.
TEST(RoleChoice, SideTouchesTurnTheCarouselAndEmptySlotsOpenCreation) {
    struct Case {
        std::vector<Role> roles;
        std::vector<int> taps;  // touch areas 33-35
        int focus, turn;
        int createdSlot;  // -1: no creation window
    };
    const std::vector<Case> cases = {
        {kThree, {34}, 1, 2, -1},                          // left brings (0 + 1) mod 3
        {kThree, {35}, 2, 1, -1},                          // right brings (0 + 2) mod 3
        {kThree, {34, 34, 34}, 0, 0, -1},                  // three lefts come round
        {kThree, {35, 34}, 0, 0, -1},                      // and back
        {{{11, 1, 100101, 11, "Ann", 0}}, {34}, 0, 0, 1},  // an empty side slot opens creation for it
        {{}, {33}, 0, 0, 0},                               // no roles: the front opens creation for slot 0
        {{}, {35}, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.roles.size()) + " roles, " + std::to_string(c.taps.size()) + " taps");
        // A new rig for each case, so no window or rotation of the case before is carried over.
        LoginRig rig;
        rig.start("demo");
        showList(c.roles);
        ASSERT_NE(choose(), nullptr);
        for (int tap : c.taps) {
            rig.tap(chooseButton(tap));
            // Gives the turn time to end, so the next tap does not land in the middle of a move.
            scene2d::test::advance(0.6f, 0.1f);
        }
        // Read before looking at the creation window: the role choice has to stay on the stack
        // beneath it.
        EXPECT_EQ(choose()->getFocus(), c.focus);
        EXPECT_EQ(choose()->getTurn(), c.turn);
        if (c.createdSlot < 0) {
            EXPECT_EQ(create(), nullptr);
            continue;
        }
        ASSERT_NE(create(), nullptr);
        EXPECT_EQ(create()->getSlot(), c.createdSlot);
    }
}

// Area 35 brings slot 2 to the front, so the role sent must be Cid with id 13, and slot 2 is what
// must be remembered.
TEST(RoleChoice, EnterSendsTheFrontRoleAndSavesItsSlot) {
    LoginRig rig;
    rig.start("demo");
    m_loginInfo.account = WyString("acct");
    showList(kThree);
    rig.tap(chooseButton(35));
    scene2d::test::advance(0.6f, 0.1f);
    // Drops what was sent until now, so the count below covers the enter tap alone.
    WyNetProbe::clear();
    rig.tap(chooseButton(ChooseRoleController::kEnterButton));
    const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1081);
    ASSERT_EQ(sent.size(), 1u);
    // Entering sends the id alone. Deletion uses the same 1081 with a second field, so an extra
    // field here would change what is asked of the server.
    EXPECT_EQ(sent[0].fields, (std::vector<WyField>{num(T::i32, 13)}));
    EXPECT_EQ(m_loginInfo.roleSlot, 2);
    _UserLoginInfo_ saved;
    // The slot must be in the saved accounts too, not just in m_loginInfo. Record 0 is the account
    // saved last.
    ASSERT_TRUE(getUserLoginInfo(0, saved));
    EXPECT_EQ(saved.roleSlot, 2);
    EXPECT_TRUE(LoginRig::busy());
}

// Each case tries a wrong password, which may send nothing, and then the right one, which sends
// the request. The role leaves the list when the server's 1081 arrives, and the carousel then
// turns to a role that remains.
TEST(RoleChoice, DeletionAsksThePasswordAndTurnsToARemainingRole) {
    struct Case {
        std::vector<Role> roles;
        int front;  // area touched first (0: none)
        // Id of the role in front once the optional first tap is done, so also the one that the
        // delete button applies to.
        int deletedId;
        int focus, turn;
        // Whether area 33 takes touches afterwards. It does when the slot in front is empty, since
        // a touch there opens the creation.
        bool frontTouchable;
    };
    // Traced: without Ann the next occupied slot is 1, turn 2. With just slots 0 and 2 filled,
    // slot 1 is skipped and slot 2 comes forward, turn 1. In the third case area 35 first brings
    // Cid forward, and his deletion returns to slot 0. With Bob alone there is nothing to turn to,
    // so focus stays at 1 on an empty slot.
    const std::vector<Case> cases = {
        {kThree, 0, 11, 1, 2, false},                   // one of three
        {{kThree[0], kThree[2]}, 0, 11, 2, 1, false},   // one of two
        {{kThree[0], kThree[2]}, 35, 13, 0, 0, false},  // the other of two
        {{kThree[1]}, 0, 12, 1, 2, true},               // the only role
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("delete " + std::to_string(c.deletedId) + " of " + std::to_string(c.roles.size()));
        LoginRig rig;
        rig.start("demo");
        // The dialog's text is compared with this password of the login in progress, so it must be
        // set before the sure button is tapped.
        m_loginInfo.password = WyString("pw1");
        showList(c.roles);
        ASSERT_NE(choose(), nullptr);
        if (c.front) {
            rig.tap(chooseButton(c.front));
            scene2d::test::advance(0.6f, 0.1f);
        }
        rig.tap(chooseButton(ChooseRoleController::kDeleteButton));
        ConfirmationEditUI* dialog = choose()->getDeleteDialog();
        ASSERT_NE(dialog, nullptr);
        // A parent shows that the dialog is attached to the scene, not merely created.
        ASSERT_NE(dialog->getParent(), nullptr);
        EXPECT_EQ(dialog->getEdit()->getMaxCharCount(), 13u);
        WyNetProbe::clear();
        dialog->getEdit()->setContentText("wrong");
        rig.tap(dialog->getSureButton());
        EXPECT_TRUE(LoginRig::boxShown(tr("mi ma cuo wu")));
        EXPECT_TRUE(LoginRig::sent(WyNetChannel::Socket, 1081).empty());
        // The message about the wrong password would swallow the next tap on the delete button.
        waitForBoxesToClose();

        rig.tap(chooseButton(ChooseRoleController::kDeleteButton));
        // Read again after the second tap, because the dialog of the first try need not be the one
        // now open.
        dialog = choose()->getDeleteDialog();
        dialog->getEdit()->setContentText("pw1");
        rig.tap(dialog->getSureButton());
        const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1081);
        ASSERT_EQ(sent.size(), 1u);
        // The second field, a u8 of 1, is what sets a deletion apart from entering with the same
        // message.
        EXPECT_EQ(sent[0].fields, (std::vector<WyField>{num(T::i32, c.deletedId), num(T::u8, 1)}));

        // The answer names the deleted role by its id alone. The wait after it covers the turn to
        // the remaining role.
        WyMessageCenter::getInstance()->inject(1081, {"i32:" + std::to_string(c.deletedId)}, WyMessageSource::socket());
        scene2d::test::advance(0.6f, 0.1f);
        EXPECT_EQ(choose()->getRoles().size(), c.roles.size() - 1);
        EXPECT_EQ(choose()->getFocus(), c.focus);
        EXPECT_EQ(choose()->getTurn(), c.turn);
        EXPECT_EQ(chooseButton(33)->getIsTouchEnabled(), c.frontTouchable);
        // The slot comes from the case's own data, since the controller has already forgotten the
        // role. Each deletedId is in its list, so the -1 does not survive the loop.
        int slot = -1;
        for (const Role& r : c.roles)
            if (r.id == c.deletedId) slot = r.slot;
        scene2d::Node* holder = choose()->getWindow()->getChildByTag(23 + slot);
        ASSERT_EQ(holder->getChildren()->count(), 1u);
        // The role's node must be replaced, not joined, by the empty slot's node: one child, with
        // that tag.
        EXPECT_EQ(holder->getChildren()->at(0)->getTag(), ChooseRoleController::kEmptySlotTag);
    }
}

TEST(RoleChoice, TheDeleteDialogGoesWithTheWindow) {
    LoginRig rig;
    rig.start("demo");
    m_loginInfo.password = WyString("pw1");
    showList(kThree);
    rig.tap(chooseButton(ChooseRoleController::kDeleteButton));
    // This reference keeps the dialog alive after the window is gone, so its parent can still be
    // read and its handler called.
    scene2d::RefPtr<ConfirmationEditUI> dialog(choose()->getDeleteDialog());
    ASSERT_NE(dialog->getParent(), nullptr);
    // A network loss pops the window; the dialog must not call the freed controller.
    LoginRig::stack()->popWindowController();
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(choose(), nullptr);
    EXPECT_EQ(dialog->getParent(), nullptr);
    WyNetProbe::clear();
    // Called directly, because a dialog outside the scene can no longer be tapped.
    dialog->onClickSure(nullptr);
    EXPECT_TRUE(LoginRig::sent(WyNetChannel::Socket, 1081).empty());
}

// Roles 21 and 22 both claim slot 1 and role 23 claims slot 7, outside 0 to 2. Only role 21 may
// stay. The saved slot 2 is empty, so the window opens with slot 1 in front instead.
TEST(RoleChoice, RolesSharingASlotKeepTheFirstAndTheSavedSlotCountsOnlyWithARole) {
    LoginRig rig;
    rig.start("demo");
    m_loginInfo.roleSlot = 2;  // no role stands there
    // Must be on before the list arrives, as the drops are logged while the list is handled.
    WyDetectLog::getInstance()->setRecording(true);
    showList({{21, 1, 100101, 11, "First", 1}, {22, 2, 100101, 11, "Second", 1}, {23, 3, 100101, 11, "Far", 7}});
    ASSERT_NE(choose(), nullptr);
    ASSERT_EQ(choose()->getRoles().size(), 1u);
    EXPECT_EQ(logged("role 22 dropped"), 1);
    EXPECT_EQ(logged("role 23 dropped"), 1);
    WyDetectLog::getInstance()->reset();
    EXPECT_EQ(choose()->getFocus(), 1);
    EXPECT_EQ(labelText(11), "First");
    WyNetProbe::clear();
    rig.tap(chooseButton(ChooseRoleController::kEnterButton));
    const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1081);
    ASSERT_EQ(sent.size(), 1u);
    // Entering must use the role that was kept, so the labels, the list and the request all agree
    // on role 21.
    EXPECT_EQ(sent[0].fields, (std::vector<WyField>{num(T::i32, 21)}));
}

// A damaged 1080 or 1082 is refused as a whole: no window, no stored roles, the indicator gone and
// a message shown. One byte too many counts as damage just like a record that ends early.
TEST(RoleChoice, DamagedRoleAnswersFailToConnectAndOpenNothing) {
    const std::vector<std::pair<uint16_t, std::vector<std::string>>> cases = {
        {1080, {"u8:2", "i32:1"}},  // cut inside a record
        {1080,
         [] {
             auto f = roleList({kThree[0]});
             f.push_back("u8:9");
             return f;
         }()},             // not whole
        {1082, {}},        // no string
        {1082, {"u8:5"}},  // a cut string
    };
    for (const auto& [id, fields] : cases) {
        SCOPED_TRACE(id);
        LoginRig rig;
        rig.start("demo");
        // Shown first, so that finding it gone below proves that the failure path hides it.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        WyMessageCenter::getInstance()->inject(id, fields, WyMessageSource::socket());
        scene2d::test::tick(0);
        EXPECT_FALSE(LoginRig::busy());
        EXPECT_TRUE(LoginRig::boxShown(tr("fail to connect")));
        EXPECT_EQ(choose(), nullptr);
        EXPECT_EQ(create(), nullptr);
        EXPECT_EQ(LoginRig::login()->getRoleInfos(), nullptr);
    }
    // A damaged 1081 is only dropped.
    LoginRig rig;
    // This part needs an open role choice: a u8 where the i32 id belongs must leave all three
    // roles in place.
    rig.start("demo");
    showList(kThree);
    WyMessageCenter::getInstance()->inject(1081, {"u8:1"}, WyMessageSource::socket());
    EXPECT_EQ(choose()->getRoles().size(), 3u);
}

// A 1082 with any readable string opens the creation. The defaults checked here are the starting
// point that the later cases tap away from.
TEST(RoleCreation, AccountWithoutRoleOpensCreationWithFourDressedPreviews) {
    LoginRig rig;
    rig.start("demo");
    WyMessageCenter::getInstance()->inject(1082, {"str:none"}, WyMessageSource::socket());
    scene2d::test::advance(1.0f, 0.1f);
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(create()->getSex(), 2);
    EXPECT_EQ(create()->getRace(), 0);
    EXPECT_EQ(create()->getClan(), 0);
    EXPECT_EQ(create()->getTurn(), 0);
    // There is one preview for each class, and each must already be dressed when the window has
    // opened.
    for (int j = 0; j < 4; ++j) {
        MapObject* preview = create()->getPreview(j);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->getEquipment(0), 700102);  // woman, human
    }
    auto* description = dynamic_cast<WyEngine::WyTextBox*>(create()->getWindow()->getChildByTag(5));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(std::string(description->getText()), tr("uf jieshao"));
}

TEST(RoleCreation, WarriorWomanParts) {
    LoginRig rig;  // the resource roots
    // The RefPtr takes its own reference, so release() gives up the one that came with new.
    // Without it the object would never be freed.
    scene2d::RefPtr<MapObject> role(new MapObject());
    role->release();
    CreateRoleController::setChooseRoleAppearance(role.get(), 2, 0, 1);
    // The zeros matter as much as the values: parts 6, 11 and 14 must stay empty for this choice.
    const std::vector<std::pair<int, int>> parts = {{5, 700730}, {6, 0},  {13, 701810}, {17, 2290004},
                                                    {11, 0},     {14, 0}, {0, 700102}};
    for (const auto& [part, value] : parts) EXPECT_EQ(role->getEquipment(part), value) << "part " << part;
}

// An empty name is refused first with a box and no message. With a name typed, the one 1001 must
// carry the choices tapped before. The defaults give 200121, 11 and 31, while the taps 21, 13 and
// 9 change all three numbers and the pet.
TEST(RoleCreation, CreateSendsTheChosenLookAndPet) {
    struct Case {
        std::vector<int> taps;
        int look, profession, sexRace;
        const char* pet;
    };
    const std::vector<Case> cases = {
        {{}, 200121, 11, 31, "meihunshi"},
        {{21, 13, 9}, 100413, 43, 23, "shuiqilin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        LoginRig rig;
        rig.start("demo");
        // Sent along as the fifth field. That it equals the message number 1001 is a coincidence
        // of this test.
        usID = 1001;
        m_loginInfo.account = WyString("acct");
        showList({});
        // With no roles, area 35 stands for slot 2. That is where the last field of the message
        // and the saved slot below get their 2.
        rig.tap(chooseButton(35));
        ASSERT_NE(create(), nullptr);
        scene2d::test::advance(1.0f, 0.1f);
        for (int tap : c.taps) {
            rig.tap(createButton(tap));
            // Class buttons ignore touches during a move, and the longest turn takes two moves of
            // half a second, so 1.2 seconds covers it.
            scene2d::test::advance(1.2f, 0.1f);
        }
        WyNetProbe::clear();
        rig.tap(createButton(CreateRoleController::kCreateButton));
        EXPECT_TRUE(LoginRig::boxShown(tr("please shuru mingzi")));
        EXPECT_TRUE(LoginRig::sent(WyNetChannel::Socket, 1001).empty());
        waitForBoxesToClose();
        dynamic_cast<WyEngine::WyEdit*>(create()->getWindow()->getChildByTag(14))->setContentText("Neo");
        rig.tap(createButton(CreateRoleController::kCreateButton));
        const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1001);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].fields, (std::vector<WyField>{str("Neo"), num(T::i32, c.look), num(T::u8, c.profession),
                                                        num(T::u8, c.sexRace), num(T::i32, 1001), num(T::i32, 40111),
                                                        str(tr(c.pet)), num(T::u8, 2)}));
        // The slot is remembered as soon as the request goes out, before any answer.
        EXPECT_EQ(m_loginInfo.roleSlot, 2);
    }
}

// Here the carousel has four places and turn is (4 - clan) mod 4: class 1 gives 3, class 2 gives
// 2, class 3 gives 1. Classes 1 and 3 are neighbours of the front and need one move, class 2
// stands opposite and needs two.
TEST(RoleCreation, ClassChoicesTurnTheCarouselAndClassButtonsAreDeadDuringAMove) {
    struct Case {
        int clan, turn;
        float seconds;  // a two-step turn takes two moves
    };
    const std::vector<Case> cases = {{1, 3, 0.5f}, {3, 1, 0.5f}, {2, 2, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clan);
        LoginRig rig;
        rig.start("demo");
        WyMessageCenter::getInstance()->inject(1082, {"str:"}, WyMessageSource::socket());
        scene2d::test::advance(1.0f, 0.1f);
        ASSERT_NE(create(), nullptr);
        // The class buttons have the tags 6 to 9, so the tag is 6 plus the class.
        rig.tap(createButton(6 + c.clan));
        // Class, turn and description change at once with the tap. Only the previews take time to
        // follow.
        EXPECT_EQ(create()->getClan(), c.clan);
        EXPECT_EQ(create()->getTurn(), c.turn);
        EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyTextBox*>(create()->getWindow()->getChildByTag(5))->getText()),
                  tr(c.clan == 1   ? "uf jieshao1"
                     : c.clan == 2 ? "uf jieshao2"
                                   : "uf jieshao3"));
        // While the previews move a class touch does nothing.
        rig.tap(createButton(6));
        EXPECT_EQ(create()->getClan(), c.clan);
        // The 0.2 seconds on top keep the check clear of the last frame of the move.
        scene2d::test::advance(c.seconds + 0.2f, 0.1f);
        for (int tag = 6; tag <= 9; ++tag) EXPECT_TRUE(createButton(tag)->getIsTouchEnabled()) << tag;
        // Preview k stands at the front place.
        const scene2d::Point front = setPoint(CreateRoleController::placeFor(currentDeviceType(), 0));
        EXPECT_EQ(create()->getWindow()->getChildByTag(23 + c.clan)->getPosition(), front);
        // The same touch that was ignored during the move works again now, so the buttons were
        // held back and not lost.
        rig.tap(createButton(6));
        EXPECT_EQ(create()->getClan(), 0);
    }
}
