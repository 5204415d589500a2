// The interface bars: the face bar's bars, portrait and role button, the menu strip's layout, switch
// and tutorial pointer, the map bar's texts and map script, and the guide step pointing at them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyProgressBar.h"
#include "MapTestSupport.h"
#include "Social/RoleInfoWindow.h"
#include "World/HeroFaceBar.h"
#include "World/InterFace.h"
#include "World/MapInfoNode.h"
#include "scene2d/LuaEngine.h"

using maptest::MapFixture;

namespace {

// Notes where the guide pointer goes.
class GuideHero : public Hero {
public:
    // Records the call and draws nothing, so no real pointer node appears during a test. The three
    // vectors grow together: index i of each describes the same call. A null text is stored as
    // "(null)", because a std::string must not be built from a null pointer, and the mark keeps it
    // apart from the empty text the strip passes.
    void showGuide(int side, scene2d::Node* node, const char* text) override {
        guided.push_back(node);
        sides.push_back(side);
        texts.push_back(text ? text : "(null)");
    }
    std::vector<scene2d::Node*> guided;
    std::vector<int> sides;
    std::vector<std::string> texts;
};

// Fills a hero from a user record, makes it the singleton, then runs init and sets the status
// bits. Each call puts a new hero with empty vectors in place, so a test must look at the pointer
// from its latest call; one kept from an earlier call no longer receives the pointers.
GuideHero* installGuideHero(uint32_t status = 0) {
    auto* hero = new GuideHero();
    WyDataTransStream* s = WyDataTransStream::fromFields(1006, gametest::userRecordFields());
    EXPECT_TRUE(hero->updateWithServerInfo(s));
    s->release();
    Hero::replaceSingleton(hero);
    hero->init();
    hero->setKeepEfect(status);
    return hero;
}

// Listens to a strip as its touch target. The strip passes itself as the sender, not the tapped
// button, so the tag has to be read back through getLastTag. The cast is unchecked: register
// onStrip on an InterFace only.
class Target : public scene2d::Ref {
public:
    void onStrip(scene2d::Node* sender) { tags.push_back(static_cast<InterFace*>(sender)->getLastTag()); }
    std::vector<int> tags;
};

// A strip of three buttons and a switch, as the game scene builds it.
InterFace* stripOfThree(bool expanded) {
    // Buttons get the tags 0, 1 and 2 in the order they are added. The switch is set last and
    // takes the place after them, so the strip counts four entries.
    InterFace* strip = InterFace::interFace();
    EXPECT_NE(strip, nullptr);
    for (const char* image : {"mainInterface/bag.png", "mainInterface/task.png", "mainInterface/system.png"})
        strip->addInterBtn(image, nullptr, expanded);
    strip->setSwitch();
    return strip;
}

}  // namespace

TEST(Map_Bars, BarValuesFollowTheDeviceTypeTable) {
    struct Case {
        long long value, maximum;
        int length;
        // Division rounds down: 1 of 3 over a length of 80 is 26.67 and gives 26.
        unsigned expected;
    } cases[] = {
        {150, 100, 48, 48},  // above the maximum: the whole length
        {50, 100, 48, 24},  {1, 3, 80, 26},
        {100, 0, 48, 0},  // no maximum: empty
        {-5, 100, 48, 0},   {2147483647, 2147483647, 110, 110},
    };
    // The last case would overflow 32 bits if multiplied first: 2147483647 times 110 is about 236
    // billion. Value and maximum therefore have to stay long long through the calculation.
    for (const Case& c : cases)
        EXPECT_EQ(HeroFaceBar::barValue(c.value, c.maximum, c.length), c.expected) << c.value << "/" << c.maximum;
    // One row per device type from 0 to 6, in the order life, mana, experience. Types 5 and 6
    // repeat the lengths of types 0 and 1.
    const int lengths[7][3] = {{48, 48, 80},  {49, 49, 80}, {38, 39, 69}, {58, 58, 95},
                               {65, 65, 110}, {48, 48, 80}, {49, 49, 80}};
    for (int type = 0; type < 7; ++type) {
        const HeroFaceBar::Lengths l = HeroFaceBar::lengthsOf(type);
        EXPECT_EQ((std::vector<int>{l.life, l.mana, l.exp}),
                  (std::vector<int>{lengths[type][0], lengths[type][1], lengths[type][2]}))
            << "device type " << type;
    }
}

TEST(Map_Bars, FaceBarShowsTheHerosBarsLevelAndPortrait) {
    MapFixture f;
    Hero* hero = roletest::RoleFixture::installHero();
    // The maxima are set before any bar value, since each value below is scaled against them. The
    // zero for mana reaches the empty-bar case through the real setter.
    hero->userInfo()->nMaxLife = 100;
    hero->userInfo()->nMaxMana = 0;
    hero->userInfo()->uMaxExp = 1000;
    HeroFaceBar* bar = HeroFaceBar::heroFaceBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getBackground(), nullptr);
    EXPECT_EQ(bar->getContentSize(), bar->getBackground()->getContentSize());
    ASSERT_NE(bar->getLifeBar(), nullptr);
    ASSERT_NE(bar->getManaBar(), nullptr);
    ASSERT_NE(bar->getExpBar(), nullptr);
    ASSERT_NE(bar->getLevelDigits(), nullptr);
    // Before any value: 50, 50 and 80 of 320; the experience bar lies behind the background.
    EXPECT_EQ(bar->getLifeBar()->getValue(), 50u);
    EXPECT_EQ(bar->getExpBar()->getValue(), 80u);
    EXPECT_EQ(bar->getLifeBar()->getMaxValue(), 320u);
    EXPECT_EQ(bar->getExpBar()->getZOrder(), -1);
    EXPECT_EQ(getNodePostion(bar->getLifeBar()), scene2d::Point(42, 19));  // device type 0
    EXPECT_EQ(getNodePostion(bar->getManaBar()), scene2d::Point(42, 10));

    // The value is cut to the maximum before it counts: scaled as it is, 150 of 100 over 48 would
    // give 72 and run past the bar's end.
    bar->setLife(150);  // of 100 on device type 0
    EXPECT_EQ(bar->getLifeBar()->getValue(), 48u);
    bar->setMana(30);  // maximum 0
    EXPECT_EQ(bar->getManaBar()->getValue(), 0u);
    // 500 of 1000 over the experience length 80 gives 40.
    bar->setExp(500);
    EXPECT_EQ(bar->getExpBar()->getValue(), 40u);

    const size_t digitsBefore = bar->getLevelDigits()->getChildren()->count();
    // setLev takes no argument and reads the level from the hero's record, so the record has to
    // change first.
    hero->userInfo()->ucLevel = 105;
    bar->setLev();
    EXPECT_EQ(bar->getLevelDigits()->getChildren()->count(), digitsBefore + 1);  // "12" to "105"

    // Race and sex of the look give the portrait; a second call changes only its picture.
    EXPECT_EQ(HeroFaceBar::portraitImage(4321), "mainInterface/4321.png");
    EXPECT_EQ(bar->getPortraitButton(), nullptr);
    bar->showHeroFace(4321);  // no such picture
    EXPECT_EQ(bar->getPortraitButton(), nullptr);
    bar->showHeroFace(0);
    WyEngine::WyButton* portrait = bar->getPortraitButton();
    ASSERT_NE(portrait, nullptr);
    EXPECT_EQ(portrait->getParent(), bar->getBackground());
    EXPECT_EQ(portrait->getPosition(),
              scene2d::Point(portrait->getContentSize().width / 2, bar->getBackground()->getContentSize().height / 2));
    // 5691616 is 5681616 + 10000, which is race 0 and sex 1 in the numbering of the next test. The
    // button must stay the same object, because the scene and the guide hand out its pointer.
    bar->showHeroFace(5691616);
    EXPECT_EQ(bar->getPortraitButton(), portrait);
}

TEST(Map_Bars, PortraitOfEachRaceAndSexIsShipped) {
    MapFixture f;
    for (int race = 0; race < 3; ++race)
        for (int sex = 0; sex < 2; ++sex) {
            // Six names come out, from 5681616 for race 0 and sex 0 to 5731616 for race 2 and sex
            // 1, in steps of 10000. An empty path means the picture was not found.
            const std::string name = "mainInterface/" + std::to_string(race * 20000 + sex * 10000 + 5681616) + ".png";
            EXPECT_FALSE(resourceImagePath(name.c_str()).isEmpty()) << name;
        }
}

TEST(Map_Bars, PortraitTakesTheGuideAwayAndOpensTheRoleWindowOutsideBattle) {
    MapFixture f;
    f.runGameScene();
    GuideHero* hero = installGuideHero();
    HeroFaceBar* bar = f.scene()->getHeroFaceBar();
    ASSERT_NE(bar, nullptr);
    bar->showHeroFace(0);
    ASSERT_EQ(f.scene()->getFacePortraitButton(), bar->getPortraitButton());
    ASSERT_NE(bar->getPortraitButton(), nullptr);
    scene2d::Node* ui = f.scene()->getUINode();
    // Battle has to come first. No window may open in that round, and the check for a null top
    // would fail if the window of the peaceful round were already on the stack.
    for (bool battle : {true, false}) {
        SCOPED_TRACE(battle);
        f.scene()->setInBattleState(battle);
        auto* arrow = WyEngine::WyNode::node();
        // A plain node with the guide's tag plays the arrow. It is added anew in each round
        // because showRoleInfo removes it, in battle too, where no window follows.
        ui->addChild(arrow, 0, Hero::UITagGuide);
        bar->showRoleInfo(bar->getPortraitButton());
        EXPECT_EQ(ui->getChildByTag(Hero::UITagGuide), nullptr);
        WyEngine::WyWindowController* top = f.scene()->getNavigationController()->topWindowController();
        if (battle) {
            EXPECT_EQ(top, nullptr);
        } else {
            ASSERT_NE(dynamic_cast<RoleInfoWindow*>(top), nullptr);
        }
    }
    // A second tap while it is shown opens no other.
    bar->showRoleInfo(bar->getPortraitButton());
    EXPECT_EQ(f.scene()->getNavigationController()->getWindowControllers()->count(), 1);
    (void)hero;
}

TEST(Map_Bars, StripPlacesButtonsAndSwitchAlongItself) {
    MapFixture f;  // 640 x 960: two points a design unit
    InterFace* strip = stripOfThree(true);
    EXPECT_EQ(strip->getButtonCount(), 4);
    for (int tag = 0; tag < 3; ++tag) {
        ASSERT_NE(strip->getButton(tag), nullptr);
        // Every entry takes 42 design units, so the buttons lie at 0, 42 and 84, the switch at
        // 126, and the whole strip is 4 times 42, or 168, long.
        EXPECT_EQ(getNodePostion(strip->getButton(tag)), scene2d::Point(42.0f * tag, 0));
        EXPECT_TRUE(strip->getButton(tag)->getIsVisible());
    }
    ASSERT_NE(strip->getSwitch(), nullptr);
    EXPECT_EQ(getNodePostion(strip->getSwitch()), scene2d::Point(126, 0));
    EXPECT_EQ(getNodeContentSize(strip), scene2d::Size(168, 42));

    InterFace* column = InterFace::interFace();
    column->setVertical();
    column->addInterBtn("mainInterface/bag.png", "mainInterface/none.png", false);
    // A button without a picture still exists and keeps its slot, so the switch lands at 84 and
    // not at 42. Tags and positions after it would shift otherwise.
    column->addInterBtn(nullptr, nullptr, false);
    column->setSwitch();
    EXPECT_EQ(getNodePostion(column->getButton(1)), scene2d::Point(0, 42));
    EXPECT_FALSE(column->getButton(1)->getIsVisible());
    EXPECT_EQ(getNodePostion(column->getSwitch()), scene2d::Point(0, 84));
    EXPECT_EQ(getNodeContentSize(column), scene2d::Size(42, 126));
}

TEST(Map_Bars, SwitchShowsOrHidesTheButtonsAndPointsAtTheStepsButton) {
    // Several steps may share a button, and steps without one must leave the pointer alone. 100 is
    // also the switch's own tag, so this row shows that a step is not simply taken for a tag.
    struct Case {
        int step;
        int button;  // -1: no pointer
    } cases[] = {{1, 0}, {8, 0}, {12, 0}, {17, 1}, {9, 2}, {10, 2}, {13, 3}, {2, -1}, {-1, -1}, {100, -1}};
    MapFixture f;
    for (const Case& c : cases) {
        // A new hero for each case starts with empty vectors, so the sizes checked below count
        // this case's pointers alone.
        GuideHero* hero = installGuideHero();
        InterFace* strip = InterFace::interFace();
        // The strip starts collapsed, so the first click on the switch opens it. Four buttons are
        // needed because step 13 points at button 3.
        for (int i = 0; i < 4; ++i) strip->addInterBtn("mainInterface/bag.png", nullptr, false);
        strip->setSwitch();
        Target target;
        strip->setTouchSelector(&target, static_cast<scene2d::NodeFn>(&Target::onStrip));
        // The switch reads this static step when it is clicked, so it has to be set before the
        // click.
        WyMsgRecive::guideValue = c.step;

        strip->onSwitchClick(strip->getSwitch());  // opens
        EXPECT_TRUE(strip->isExpanded());
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(strip->getButton(i)->getIsVisible());
        if (c.button < 0) {
            EXPECT_TRUE(hero->guided.empty()) << "step " << c.step;
        } else {
            EXPECT_EQ(hero->guided, (std::vector<scene2d::Node*>{strip->getButton(c.button)})) << "step " << c.step;
            EXPECT_EQ(hero->sides, (std::vector<int>{3}));
            EXPECT_EQ(hero->texts, (std::vector<std::string>{""}));
        }
        strip->onSwitchClick(strip->getSwitch());  // closes: no pointer
        EXPECT_FALSE(strip->isExpanded());
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(strip->getButton(i)->getIsVisible());
        EXPECT_EQ(hero->guided.size(), c.button < 0 ? 0u : 1u);
        // Opening and closing both reach the target, each with the switch's tag 100. The tag stays
        // readable through getLastTag after the call has returned.
        EXPECT_EQ(target.tags, (std::vector<int>{100, 100}));
        EXPECT_EQ(strip->getLastTag(), 100);

        strip->onBtnClick(strip->getButton(2));
        EXPECT_EQ(target.tags.back(), 2);
    }
    // The step is static and outlives the test. -1 points at nothing, so later tests start without
    // a guide.
    WyMsgRecive::guideValue = -1;
}

TEST(Map_Bars, GuideStepPointsAtTheStripTheSwitchThePortraitAndTheMapBar) {
    MapFixture f;
    f.runGameScene();
    WyMsgRecive::getSingleton()->init();
    GuideHero* hero = installGuideHero();
    GameScene* game = f.scene();
    InterFace* strip = game->getInterFace();
    ASSERT_TRUE(strip->isExpanded());
    ASSERT_NE(game->getMapInfoButton(), nullptr);
    EXPECT_EQ(game->getMapInfoButton(), game->getMapInfoNode()->getButton());

    // The message both moves the pointer at once and stores the step. The stored 9 is what makes
    // the later click on the switch point again without a new message.
    MapFixture::inject(1186, {"i16:9"});
    ASSERT_EQ(hero->guided.size(), 1u);
    EXPECT_EQ(hero->guided[0], strip->getButton(2));
    // Closing adds no pointer of its own, so the second entry checked below comes from the
    // repeated message.
    strip->onSwitchClick(strip->getSwitch());  // collapsed: the pointer goes to the switch
    MapFixture::inject(1186, {"i16:9"});
    ASSERT_EQ(hero->guided.size(), 2u);
    EXPECT_EQ(hero->guided[1], strip->getSwitch());
    // While the strip is collapsed its buttons are hidden, so a request for button 0 is answered
    // with the switch that brings them back.
    EXPECT_EQ(game->getInterFaceButton(0), strip->getSwitch());
    strip->onSwitchClick(strip->getSwitch());  // opened again during step 9: the pointer moves to button 2
    ASSERT_EQ(hero->guided.size(), 3u);
    EXPECT_EQ(hero->guided[2], strip->getButton(2));
    EXPECT_EQ(game->getInterFaceButton(5), nullptr);  // the switch has tag 100, no button 5
    // Here step 10 leads to the map bar, while opening the strip during the same step points at
    // button 2, as the table in the switch test shows. The two paths choose their targets
    // separately.
    MapFixture::inject(1186, {"i16:10"});
    ASSERT_EQ(hero->guided.size(), 4u);
    EXPECT_EQ(hero->guided[3], game->getMapInfoNode()->getButton());
    // The portrait button is made by the first showHeroFace that finds a picture. Without this
    // call step 2 would have no node to point at.
    game->getHeroFaceBar()->showHeroFace(0);
    ASSERT_NE(game->getHeroFaceBar()->getPortraitButton(), nullptr);
    MapFixture::inject(1186, {"i16:2"});
    ASSERT_EQ(hero->guided.size(), 5u);
    EXPECT_EQ(hero->guided[4], game->getHeroFaceBar()->getPortraitButton());
    WyMsgRecive::guideValue = -1;
}

TEST(Map_Bars, MapBarShowsNameAndCellAndRunsTheMapScriptUnlessFollowing) {
    MapFixture f;
    auto* lua = scene2d::LuaEngine::create({});
    ASSERT_NE(lua, nullptr);
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(lua);
    // runString returns 1 on success. The script counts its calls in a Lua global, which each case
    // below sets back to 0.
    ASSERT_EQ(lua->runString("opened = 0 function createMap() opened = opened + 1 end"), 1);
    MapInfoNode* bar = MapInfoNode::mapInfoNode();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->getButton(), nullptr);
    EXPECT_EQ(bar->getContentSize(), bar->getButton()->getContentSize());
    bar->setMapInfo("Newbie Village");
    bar->setPos(14, 9);
    EXPECT_STREQ(bar->getNameLabel()->getText(), "Newbie Village");
    EXPECT_STREQ(bar->getPosLabel()->getText(), "14,9");
    EXPECT_EQ(bar->getNameLabel()->getAnchorPoint(), scene2d::Point(0.5f, 0));

    struct Case {
        // Being a team member blocks the script, but the temporary-leave bit lifts that block, so
        // member and leave together run it once. A check of the member bit alone would get the
        // last row wrong.
        uint32_t status;
        int runs;
    } cases[] = {
        {0, 1},
        {Player::kStatusTeamMember, 0},  // follows its leader
        {Player::kStatusTeamLeader, 1},
        {Player::kStatusTeamMember | Player::kStatusTempLeaveTeam, 1},
    };
    for (const Case& c : cases) {
        installGuideHero(c.status);
        ASSERT_EQ(lua->runString("opened = 0"), 1);
        bar->onMapInterFaceClicked(bar->getButton());
        // The count is compared inside Lua: a failed assert makes runString return something other
        // than 1, so no value has to be brought over to C++.
        ASSERT_EQ(lua->runString("assert(opened == " + std::to_string(c.runs) + ")"), 1) << "status " << c.status;
    }
    // The script manager is shared by the process, so the engine is taken out again before the
    // next test.
    scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
}
