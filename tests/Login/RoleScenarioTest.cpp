// The dev server's role and notice scenarios over loopback, each checked by what the player sees
// and what the server received.
#include "Game/src/WyTextBox.h"
#include "Login/ChooseRoleController.h"
#include "LoginTestSupport.h"
#include "Update/NoticeUpdate.h"
#include "World/ConfirmationEditUI.h"

using namespace logintest;

namespace {

// Null until the role choice has opened, which is what the waits below poll for.
ChooseRoleController* choose() {
    return dynamic_cast<ChooseRoleController*>(LoginRig::stack()->getWindowControllerByTag(3700));
}

// Logs in as the account and waits for the role choice to settle.
void logInToTheRoleList(LoginRig& rig, const std::string& scenario, const std::string& account) {
    rig.start(scenario);
    rig.type(account, "pw1");
    rig.tapLogin(LoginController::kLoginButton);
    // A failed ASSERT leaves this helper but not the test that called it, so the caller would go
    // on without a role choice.
    ASSERT_TRUE(rig.waitFor([] { return choose() != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
}

// Null when the window has no button with the tag. The notice tests use that to show that a link
// has no button.
WyEngine::WyButton* button(scene2d::Node* window, int tag) {
    return dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(tag));
}

}  // namespace

TEST(RoleScenario, ThreeRolesOpenWithTheSavedSlotInFrontAndEnterSendsIt) {
    LoginRig rig;
    _UserLoginInfo_ earlier;
    earlier.account = WyString("ivy");
    earlier.password = WyString("pw1");
    earlier.roleSlot = 2;
    // Saved before the rig starts. The typed log in carries no slot, so the 2 can only come from
    // this earlier record of the same account.
    saveUserLoginInfo(earlier);
    rig.start("roles_three_saved_slot2.json");
    rig.type("ivy", "pw1");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([] { return choose() != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(choose()->getFocus(), 2);
    EXPECT_EQ(choose()->getTurn(), 1);
    rig.tap(button(choose()->getWindow(), ChooseRoleController::kEnterButton));
    // Waits for the server's own record of the 1081, which proves that it crossed the connection
    // and did not just leave the client.
    ASSERT_TRUE(rig.waitFor([&] { return !rig.events("received", "game", 1081).empty(); }));
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
}

TEST(RoleScenario, DeletionOverLoopbackLeavesTheOtherRoleInFront) {
    LoginRig rig;
    logInToTheRoleList(rig, "roles_delete.json", "jack");
    ASSERT_EQ(choose()->getRoles().size(), 2u);
    rig.tap(button(choose()->getWindow(), ChooseRoleController::kDeleteButton));
    ConfirmationEditUI* dialog = choose()->getDeleteDialog();
    ASSERT_NE(dialog, nullptr);
    dialog->getEdit()->setContentText("pw1");
    rig.tap(dialog->getSureButton());
    // The list shrinks when the server's answer has been handled, not at the tap, so the size is
    // what to wait for.
    ASSERT_TRUE(rig.waitFor([] { return choose()->getRoles().size() == 1; }));
    scene2d::test::advance(0.6f, 0.1f);
    // The remaining role stands in slot 2 and keeps that slot: deletion turns the carousel and
    // does not renumber the roles.
    EXPECT_EQ(choose()->getFocus(), 2);
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
}

TEST(RoleScenario, CutRoleListFailsToConnectAndOpensNothing) {
    LoginRig rig;
    rig.start("roles_cut.json");
    rig.type("kim", "pw1");
    rig.tapLogin(LoginController::kLoginButton);
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown(tr("fail to connect")); }));
    EXPECT_FALSE(LoginRig::busy());
    EXPECT_EQ(choose(), nullptr);
    EXPECT_EQ(LoginRig::login()->getRoleInfos(), nullptr);
    // The player is left on the login window and can try again.
    EXPECT_EQ(LoginRig::stack()->topWindowController(), LoginRig::login());
}

TEST(RoleScenario, RefusedRegistrationShowsTheServersText) {
    LoginRig rig;
    rig.start("register_refused.json");
    rig.tapLogin(LoginController::kRegisterButton);
    scene2d::test::advance(0.5f, 0.1f);
    WyEngine::WyWindowController* reg = LoginRig::stack()->getWindowControllerByTag(3010);
    ASSERT_NE(reg, nullptr);
    // The three edits must be filled before the tap on 12, which sends the registration.
    for (int id : {2, 4, 7}) dynamic_cast<WyEngine::WyEdit*>(reg->getWindow()->getChildByTag(id))->setContentText("x1");
    rig.tap(reg->getWindow()->getChildByTag(12));
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown("该账号已被注册"); }));
    EXPECT_FALSE(LoginRig::busy());
    _UserLoginInfo_ saved;
    // A refused registration must not leave an account behind, not even as record 0.
    EXPECT_FALSE(getUserLoginInfo(0, saved));
}

TEST(RoleScenario, NoticesWithLinksTenLinksAndANegativeCount) {
    LoginRig rig;
    logInToTheRoleList(rig, "notices.json", "lee");
    // buildwindow() shows what is queued, so the notice has to arrive first.
    ASSERT_TRUE(rig.waitFor([] { return !NoticeUpdate::getSingleton()->getQueue().empty(); }));
    // The map has loaded.
    NoticeUpdate::getSingleton()->buildwindow();
    scene2d::test::advance(0.5f, 0.1f);
    WyEngine::WyWindowController* window = LoginRig::stack()->getWindowControllerByTag(4016);
    ASSERT_NE(window, nullptr);
    // Link buttons start at tag 3. Tags 3 and 4 exist and 5 does not, so this notice has two
    // links.
    ASSERT_NE(button(window->getWindow(), 4), nullptr);
    EXPECT_EQ(button(window->getWindow(), 5), nullptr);
    rig.tap(button(window->getWindow(), 3));
    // The server answers the link with the ten-link notice, then the negative one.
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(window->getWindow()->getChildByTag(1));
    ASSERT_NE(box, nullptr);
    // Waits for the text of the last notice, since the one with ten links arrives before it. The
    // box pointer stays in use because the open window takes the new text itself.
    ASSERT_TRUE(rig.waitFor([&] { return std::string(box->getText()).find("负数") != std::string::npos; }));
    // The text is replaced, not appended, so nothing of the notice before may remain.
    EXPECT_EQ(std::string(box->getText()).find("十个链接"), std::string::npos);
    // A negative count gives no button, and the buttons of the earlier notices must be gone too.
    EXPECT_EQ(button(window->getWindow(), 3), nullptr);
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
}

TEST(RoleScenario, HugeLinkCountReadsTheLinksSentAndShowsNoButtons) {
    LoginRig rig;
    logInToTheRoleList(rig, "notice_huge_count.json", "max");
    ASSERT_TRUE(rig.waitFor([] { return !NoticeUpdate::getSingleton()->getQueue().empty(); }));
    // A reference into the queue, so it is read before buildwindow() gets to work on that queue.
    const _strNotice_& queued = NoticeUpdate::getSingleton()->getQueue()[0];
    // The count is kept as sent, here the largest int, yet reading stops with the links that are
    // really there. The second one proves that they were read.
    EXPECT_EQ(queued.linkCount, 2147483647);
    EXPECT_EQ(queued.links[1].id, 301);
    NoticeUpdate::getSingleton()->buildwindow();
    WyEngine::WyWindowController* window = LoginRig::stack()->getWindowControllerByTag(4016);
    ASSERT_NE(window, nullptr);
    // A count this large must not be used to lay out buttons, so not even the first one appears.
    EXPECT_EQ(button(window->getWindow(), 3), nullptr);
}
