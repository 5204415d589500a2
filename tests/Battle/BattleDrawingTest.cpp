// The command ring and the skill list of a battle over the map, the countdown's digits, the HP
// switch and the hero's face bar, drawn into the frame over a loopback scenario and written as PNGs
// under the build tree.
#include <filesystem>

#include "BattleTestSupport.h"
#include "Game/src/DesignScale.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTimerAnimation.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WidgetsTestSupport.h"
#include "World/GameSingletons.h"
#include "World/HeroFaceBar.h"
#include "WyDataTransThread.h"
#include "WyTile.h"
#include "devserver/DevServer.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"

using widgets_test::pixelsNear;

TEST(Battle_Drawing, TheRingAndTheSkillList) {
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    BattleLayer::clearMsgAttackInfo();
    ASSERT_TRUE(maptest::playScenario(world, server, "battle_commands"));
    initialization();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading() &&
               !SkillSystem::getSingleton()->getBattleSkillVec().empty();
    }));
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 1);
    BattleLayer* layer = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = BattleMessageProcessor::getCurrentBattleLayer();
        return layer && layer->getTurnIndex() == 0;
    }));
    scene2d::test::advance(0.5f, 0.1f);

    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Battle", "battle-ring.png", shot));
    scene2d::Node* ring = layer->getCommandPanel()->getChildByTag(BattleLayer::kRing);
    ASSERT_NE(ring, nullptr);
    EXPECT_GT(pixelsNear(shot, ring, scene2d::Color4B(196, 160, 82, 255), 40), 500) << "the ring's rim";
    EXPECT_GT(pixelsNear(shot, layer->getTurnLabel(), scene2d::Color4B(255, 255, 255, 255), 60), 5) << "turn label";

    layer->showBattleSkillUI(false);
    scene2d::test::advance(0.5f, 0.1f);
    ASSERT_TRUE(shootFrame("Battle", "battle-skill-list.png", shot));
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    auto* row = dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(0));
    ASSERT_NE(row, nullptr);
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("1", row),
                         scene2d::Color4B(247, 213, 76, 255), 60),
              10)
        << "skill name";
    EXPECT_GT(pixelsNear(shot, UIEditorParser::getSingleton()->getNodeByID("2", row),
                         scene2d::Color4B(247, 213, 76, 255), 60),
              10)
        << "skill cost";
    WyDataTransThread::getInstance()->stop();
    server.stop();
}

// At 640 x 960 (design scale 2) the hero's face bar is at the top as on the map, the countdown's
// digits are whole cells of the sheet drawn for the 320 x 480 screen, scaled to their design size, a
// flying number is whole glyphs of its sheet and the HP switch's title fits its button.
TEST(Battle_Drawing, FaceBarCountdownNumbersAndHpSwitchAtDoubleScale) {
    WorldFixture world(drawnFrame());
    devserver::DevServer server;
    BattleLayer::clearMsgAttackInfo();
    BattleFighter::isShowBlood = true;
    ASSERT_TRUE(maptest::playScenario(world, server, "battle_commands"));
    initialization();
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading();
    }));
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 1);
    BattleLayer* layer = nullptr;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        layer = BattleMessageProcessor::getCurrentBattleLayer();
        return layer && layer->getTurnIndex() == 0 && layer->getCommandTimer();
    }));
    ASSERT_EQ(getUIScale(), scene2d::Point(2, 2));
    // The hero's face bar lies where the game scene's own does, at the top of the frame.
    ASSERT_NE(layer->getHeroFaceBar(), nullptr);
    auto* scene = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    ASSERT_TRUE(scene && scene->getHeroFaceBar());
    EXPECT_EQ(layer->getHeroFaceBar()->toWorld(scene2d::Point(0, 0)),
              scene->getHeroFaceBar()->toWorld(scene2d::Point(0, 0)));
    EXPECT_GT(layer->getHeroFaceBar()->toWorld(scene2d::Point(0, 0)).y, 960 / 2);
    scene2d::Image shot;
    ASSERT_TRUE(shootFrame("Battle", "battle-timer.png", shot));

    // Where a cell of the sheet and its neighbours are all opaque the digit is white, where they are
    // all clear it is not: each sheet pixel covers 2 x 2 pixels of the frame.
    scene2d::Image sheet;
    ASSERT_TRUE(sheet.initWithFile(std::string(ZERITHOL_BINARY_DIR) + "/res/img/timerOut.png"));
    ASSERT_EQ(sheet.getWidth(), 240);
    auto opaque = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= 240 || y >= 28) return false;
        return sheet.getData()[(y * 240 + x) * 4 + 3] > 128;
    };
    auto sameAround = [&](int x, int y, bool value) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (opaque(x + dx, y + dy) != value) return false;
        return true;
    };
    WyEngine::WyTimerAnimation* timer = layer->getCommandTimer();
    ASSERT_EQ(timer->getRemainingSeconds(), 30);
    const scene2d::Point timerAt = timer->toWorld(scene2d::Point(0, 0));
    struct Digit {
        WyEngine::WyImage* image;
        int digit;
        float x;  // design units in the timer
    };
    for (const Digit& d : {Digit{timer->getTensImage(), 3, 0}, Digit{timer->getUnitsImage(), 0, 25}}) {
        SCOPED_TRACE(d.digit);
        ASSERT_NE(d.image, nullptr);
        EXPECT_EQ(d.image->getTile()->getTextureRect(), scene2d::Rect(d.digit * 24.0f, 0, 24, 28));
        const scene2d::Point low = d.image->toWorld(scene2d::Point(0, 0));
        const scene2d::Point high = d.image->toWorld(scene2d::Point(24, 28));
        EXPECT_EQ(low, timerAt + scene2d::Point(d.x * 2, 30));
        EXPECT_EQ(high - low, scene2d::Point(48, 56));
        int strokes = 0, wrong = 0;
        for (int row = 0; row < 28; ++row) {
            for (int col = 0; col < 24; ++col) {
                const int x = d.digit * 24 + col;
                const bool stroke = sameAround(x, row, true);
                if (!stroke && !sameAround(x, row, false)) continue;
                const scene2d::Color4B drawn =
                    widgets_test::glPixel(shot, int(low.x) + 2 * col, int(high.y) - 2 * row - 1);
                const bool white = widgets_test::nearColour(drawn, scene2d::Color4B(255, 255, 255, 255), 30);
                strokes += stroke;
                wrong += white != stroke;
            }
        }
        EXPECT_GT(strokes, 20);
        EXPECT_EQ(wrong, 0);
    }

    // A flying number: each sheet holds the twelve cells (0-9, "+", "-") of 12 x 12 design units that
    // the digits are cut from, so a cell read at this scale is one whole glyph.
    for (int style = 0; style <= 4; ++style) {
        scene2d::Image digits;
        ASSERT_TRUE(digits.initWithFile(std::string(ZERITHOL_BINARY_DIR) + "/res/battleImg/" +
                                        std::to_string(673020 + style) + ".png"));
        EXPECT_EQ(digits.getWidth(), 12 * 12 * 2) << style;
        EXPECT_EQ(digits.getHeight(), 12 * 2) << style;
    }
    BattleFighter* hero = layer->getFighterWithId(1001);
    ASSERT_NE(hero, nullptr);
    hero->showEffectDigit("-60", 0, 1.0f);
    WyEngine::WyDigitNode* flying = nullptr;
    for (scene2d::Node* child : *hero->getChildren())
        if (auto* d = dynamic_cast<WyEngine::WyDigitNode*>(child)) flying = d;
    ASSERT_NE(flying, nullptr);
    ASSERT_TRUE(shootFrame("Battle", "battle-digits.png", shot));
    scene2d::Image strip;
    ASSERT_TRUE(strip.initWithFile(std::string(ZERITHOL_BINARY_DIR) + "/res/battleImg/673020.png"));
    const int cells[3] = {11, 6, 0};
    ASSERT_EQ(flying->getChildren()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* image = static_cast<WyEngine::WyImage*>(flying->getChildren()->at(i));
        EXPECT_EQ(image->getTile()->getTextureRect(), scene2d::Rect(cells[i] * 24.0f, 0, 24, 24));
        const scene2d::Point low = image->toWorld(scene2d::Point(0, 0));
        int strokes = 0, drawn = 0;
        for (int row = 0; row < 24; ++row)
            for (int col = 0; col < 24; ++col) {
                if (strip.getData()[(row * strip.getWidth() + cells[i] * 24 + col) * 4 + 3] < 128) continue;
                ++strokes;
                drawn += widgets_test::nearColour(widgets_test::glPixel(shot, int(low.x) + col, int(low.y) + 23 - row),
                                                  scene2d::Color4B(230, 60, 50, 255), 30);
            }
        EXPECT_GT(strokes, 20);
        EXPECT_GT(drawn, strokes * 9 / 10);
    }

    // The title at the scaled size 30 would be 120 pixels wide; it is made smaller to fit, also after
    // the switch changes it.
    WyEngine::WyButton* hp = layer->getBloodSwitch();
    ASSERT_NE(hp, nullptr);
    for (int click = 0; click < 2; ++click) {
        SCOPED_TRACE(click);
        const float width = hp->getContentSizeInPixels().width;
        ASSERT_EQ(width, 80);
        ASSERT_NE(hp->getTitleTile(), nullptr);
        const float title = hp->getTitleTile()->getTextureRect().size.width;
        EXPECT_LE(title, width);
        EXPECT_GT(title, width * 3 / 4);
        ASSERT_TRUE(shootFrame("Battle", "battle-hp-switch.png", shot));
        const scene2d::Point at = hp->toWorld(scene2d::Point(0, 0));
        int inside = 0, left = 0;
        for (int y = int(at.y); y < int(at.y + hp->getContentSize().height); ++y) {
            for (int x = int(at.x); x < int(at.x + width); ++x)
                inside += widgets_test::nearColour(widgets_test::glPixel(shot, x, y),
                                                   scene2d::Color4B(255, 255, 255, 255), 40);
            for (int x = int(at.x) - 24; x < int(at.x); ++x)
                left += widgets_test::nearColour(widgets_test::glPixel(shot, x, y),
                                                 scene2d::Color4B(255, 255, 255, 255), 40);
        }
        EXPECT_GT(inside, 50) << "the title";
        EXPECT_EQ(left, 0) << "nothing of it left of the button";
        layer->onSwitchBloodBtnClick(hp);
    }
    BattleFighter::isShowBlood = true;
    WyDataTransThread::getInstance()->stop();
    server.stop();
}
