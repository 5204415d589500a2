// The demo over loopback from the log in to the game scene: no role yet, the creation's taps and
// typed name, the 1001 the server expects, the new role in front of the role choice, its entry and
// the player's data that replaces the login scene.
#include "Login/ChooseRoleController.h"
#include "Login/CreateRoleController.h"
#include "LoginTestSupport.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"

using namespace logintest;
using T = WyFieldType;

// Nothing is injected here: each step waits for what the server's answer opens, so the windows
// must follow one another through real messages.
TEST(RoleDemo, CreateARoleEnterItAndReachTheGameScene) {
    LoginRig rig;
    rig.start("demo");
    rig.type("demo", "secret");
    rig.tapLogin(LoginController::kLoginButton);
    // Polled, since the number of frames that the log in takes over loopback is not fixed.
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::stack()->getWindowControllerByTag(3800) != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
    auto* create = dynamic_cast<CreateRoleController*>(LoginRig::stack()->getWindowControllerByTag(3800));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(LoginRig::stack()->topWindowController(), create);
    // Tag 8 chooses class 2, which stands opposite the front. Its two moves of half a second fit
    // into the 1.2 seconds.
    for (int tag : {21, 13, 8}) {
        rig.tap(create->getWindow()->getChildByTag(tag));
        scene2d::test::advance(1.2f, 0.1f);
    }
    dynamic_cast<WyEngine::WyEdit*>(create->getWindow()->getChildByTag(14))->setContentText("Neo");
    WyNetProbe::clear();
    rig.tap(create->getWindow()->getChildByTag(CreateRoleController::kCreateButton));
    const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1001);
    ASSERT_EQ(sent.size(), 1u);
    // Compared with the taps 21, 13, 9 in the creation test, the other class turns 100413 and 43
    // into 100313 and 33, while 23 stays. The last field is slot 0, as no slot was tapped before
    // the creation opened.
    EXPECT_EQ(sent[0].fields,
              (std::vector<WyField>{str("Neo"), num(T::i32, 100313), num(T::u8, 33), num(T::u8, 23), num(T::i32, 1001),
                                    num(T::i32, 40111), str(tr("leiling")), num(T::u8, 0)}));

    ASSERT_TRUE(rig.waitFor([] { return LoginRig::stack()->getWindowControllerByTag(3700) != nullptr; }));
    scene2d::test::advance(1.0f, 0.1f);
    auto* choose = dynamic_cast<ChooseRoleController*>(LoginRig::stack()->getWindowControllerByTag(3700));
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(choose->getFocus(), 0);
    scene2d::Node* name = UIEditorParser::getSingleton()->getNodeByID("3700-11");
    ASSERT_NE(name, nullptr);
    ASSERT_EQ(name->getChildren()->count(), 1u);
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(name->getChildren()->at(0))->getText(), "Neo");
    rig.tap(choose->getWindow()->getChildByTag(ChooseRoleController::kEnterButton));
    // The probe was last cleared before the creation, so this also shows that no other 1081 went
    // out since then.
    EXPECT_EQ(LoginRig::sent(WyNetChannel::Socket, 1081).size(), 1u);

    ASSERT_TRUE(rig.waitFor([] {
        // The scene is fetched on each poll because the login scene is replaced while waiting. It
        // may be null in between.
        WyEngine::WyBaseScene* scene = LoginRig::scene();
        return scene && scene->getTag() == kGameSceneTag;
    }));
    EXPECT_NE(dynamic_cast<MapLayer*>(LoginRig::scene()->getChildByTag(MapLayer::ChildTagMapLayer)), nullptr);
    EXPECT_EQ(MapLayer::ChildTagMapLayer, 128);
    EXPECT_EQ(kGameSceneTag, 2);
    // The text after << is evaluated only when the check fails, so [0] is not reached on an empty
    // list.
    EXPECT_TRUE(rig.events("mismatch").empty()) << rig.events("mismatch")[0].dump();
}
