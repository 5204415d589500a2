// The read-mail window, the settings window's advanced page and the role info window's base page,
// each drawn into the frame on a game scene and written as a PNG under the build tree.
#include <filesystem>

#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindowController.h"
#include "Social/MailWindow.h"
#include "Social/RoleInfoWindow.h"
#include "Social/SystemSetUI.h"
#include "SocialTestSupport.h"
#include "WidgetsTestSupport.h"
#include "World/ControllerFactory.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using widgets_test::pixelsNear;

namespace {

class MailDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        // The resource roots are set before the text parser and the scene are first used, so that
        // what they load is looked for under these roots.
        WyPath::getInstance()->setRoots(maptest::compiledResources().c_str(),
                                        (world.harness().tempRoot() + "upd/").c_str(), world.writable().c_str());
        LanguageTextParser::getSingleton();
        // Clears static map state that an earlier test in the same process may have left. The
        // tear-down does the same for the next one.
        maptest::MapFixture::resetStatics();
        scene = GameScene::node();
        ASSERT_NE(scene, nullptr);
        scene->setTag(GameScene::SceneTagGame);
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        auto* layer = new MapLayer();
        layer->init();
        scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
        // The scene holds its own reference once the layer has been added, so the one from new is
        // given up here.
        layer->release();
        Hero* hero = roletest::RoleFixture::installHero();
        hero->userInfo()->uExp = 500;
        hero->userInfo()->uMaxExp = 1000;
        hero->userInfo()->ucProfession = 23;
        hero->userInfo()->strSynName = "晨星";
        hero->userInfo()->ucSynRank = 3;
        scene->getUINode()->removeChildByTag(1024, true);
        WyMsgRecive::guideValue = -1;
    }
    // The singletons and statics outlive the fixture, so the mail system and the hero installed in
    // the set-up are taken down by hand.
    void TearDown() override {
        MailSystem::purgeSingleton();
        Hero::replaceSingleton(nullptr);
        maptest::MapFixture::resetStatics();
    }

    WorldFixture world{drawnFrame()};
    GameScene* scene = nullptr;
};

}  // namespace

TEST_F(MailDrawing, TheReadWindowShowsSenderBodyAndAttachment) {
    // Called for its effect alone: the mail system has to exist before the message comes in, or
    // nothing would open the window for it.
    MailSystem::getSingleton();
    socialtest::inject(
        1500, {"i16:3", "i32:105", "i32:0", "str:凯特", "str:", "str:明天一起去打猎吧！#(0,1019004,1,1)Free gift",
               "u8:0", "i32:4401", "str:药水 x2", "u32:0", "i16:2", "u32:0", "u32:0"});
    // The message by itself opens the window; no row was selected in a mail list.
    WyEngine::WyNode* read = MailWindow::node("2011");
    ASSERT_NE(read, nullptr);
    scene2d::test::advance(0.5f, 0.1f);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Social", "mail-read-window.png", shot));
    // The sender and the body are written in white.
    EXPECT_GT(pixelsNear(shot, MailWindow::node("2011-15"), scene2d::Color4B(255, 255, 255, 255), 40), 100);
    EXPECT_GT(pixelsNear(shot, MailWindow::node("2011-19"), scene2d::Color4B(255, 255, 255, 255), 40), 50);
}

TEST_F(MailDrawing, TheSettingsWindowsAdvancedPage) {
    auto* window = dynamic_cast<SystemSetUI*>(ControllerFactory::getSingleton()->generateControllerByTag(3230));
    ASSERT_NE(window, nullptr);
    // The window goes onto the scene first; the advanced page is then switched to as if its button
    // had been pressed.
    pushWindowControllerToCurentScene(window);
    window->onSetAdvancedBtnClick(nullptr);
    scene2d::test::advance(0.5f, 0.1f);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Social", "settings-advanced.png", shot));
    // The tolerance is tight here because this is a flat fill and covers a large area.
    EXPECT_GT(pixelsNear(shot, window->getWindow(), scene2d::Color4B(30, 43, 55, 255), 12), 1000);
    // The switch tracks: on is green, off is red.
    EXPECT_GT(pixelsNear(shot, window->getWindow(), scene2d::Color4B(70, 170, 90, 255), 12), 100);
}

TEST_F(MailDrawing, TheRoleWindowsBasePage) {
    auto* window = dynamic_cast<RoleInfoWindow*>(ControllerFactory::getSingleton()->generateControllerByTag(2012));
    ASSERT_NE(window, nullptr);
    pushWindowControllerToCurentScene(window);
    // The text holds three currencies separated by underscores, each a name and an amount joined
    // by a dash.
    window->setBaseInfoData("点券-100_礼券-20_金币-5");
    scene2d::test::advance(0.5f, 0.1f);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Social", "role-info-base.png", shot));
    // The currency rows' bars are drawn.
    EXPECT_GT(pixelsNear(shot, window->getWindow(), scene2d::Color4B(200, 160, 90, 255), 24), 10);
}
