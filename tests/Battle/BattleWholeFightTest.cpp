// A whole fight of two battles over a real loopback connection, played by taps and `tick`: an attack,
// a skill that takes its target by itself, a death and a revive, auto battle from round 3 carried
// into the second battle, entrances and a dialogue tapped through, a potion, the ends and the
// awards. The server expects every command, show report and story report in order.
#include "BattleLoopback.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTextBox.h"
#include "Items/ItemCtrl.h"
#include "Items/TempBag.h"
#include "Skills/SkillSystem.h"
#include "World/StringList.h"

using battletest::Loopback;
using battletest::ringButton;
using battletest::tapFighter;
using battletest::tapNode;

namespace {

StringList* popUp() {
    auto* scene = WyEngine::WyBaseScene::getRunningScene();
    StringList* found = nullptr;
    if (scene)
        for (scene2d::Node* n : *scene->getUINode()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) found = list;
    return found;
}

}  // namespace

TEST(Battle_Loopback, WholeFightOfTwoBattles) {
    Loopback loop("battle_whole_fight");
    ASSERT_TRUE(loop.started);
    ASSERT_TRUE(scene2d::test::pumpUntil([] {
        MapLayer* map = WyMsgRecive::getMapLayer();
        return map && map->isMapLoaded() && !map->isLoading() && ItemCtrl::getSingleton()->GetItemEx(102) &&
               !SkillSystem::getSingleton()->getBattleSkillVec().empty();
    }));
    loop.gate(1);
    BattleLayer* layer = nullptr;
    uint32_t enemy = 2002;  // an enemy of the battle being fought
    // A turn open for commands; no game time passes while the network is waited for.
    auto turn = [&](int index) {
        return scene2d::test::pumpUntil([&] {
            layer = Loopback::layer();
            return layer && layer->getFighterWithId(enemy) && layer->getTurnIndex() == index &&
                   layer->getState() == BattleLayer::kStateTurnBegin;
        });
    };
    auto reports = [&](size_t n) { return loop.play([&] { return loop.received(1040).size() >= n; }); };

    // Round 1: the attack on the tapped wolf; the wolf dies (20 - 30), the ally dies.
    ASSERT_TRUE(turn(0));
    tapNode(ringButton(layer, BattleLayer::kAttackButton));
    tapFighter(layer->getFighterWithId(2001));
    ASSERT_TRUE(reports(1));
    EXPECT_EQ(layer->getFighterWithId(2001), nullptr);
    ASSERT_NE(layer->getFighterWithId(1002), nullptr);
    EXPECT_EQ(layer->getFighterWithId(1002)->getCurrentBlood(), 0u);
    EXPECT_NE(layer->getFighterWithId(1002)->getSavedFigure(), nullptr);

    // Round 2: the skill takes the one enemy left; the pet revives the ally.
    ASSERT_TRUE(turn(1));
    tapNode(ringButton(layer, BattleLayer::kSkillButton));
    ASSERT_NE(layer->getSkillList(), nullptr);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getItems()->count(), 1);
    tapNode(dynamic_cast<scene2d::Node*>(box->getItems()->at(0)));
    ASSERT_TRUE(reports(2));
    BattleFighter* ally = layer->getFighterWithId(1002);
    EXPECT_EQ(ally->getCurrentBlood(), 500u);
    EXPECT_EQ(ally->getSavedFigure(), nullptr);  // revived
    EXPECT_EQ(layer->getFighterWithId(2002)->getCurrentBlood(), 800u);

    // Round 3: auto battle; the ally heals the pet; then two entrances and three lines.
    // The skill's cooldown of 2 has counted down once as the turn began (the next turn may have begun
    // already when the report above was seen, so it is read here).
    ASSERT_TRUE(turn(2));
    EXPECT_EQ(layer->isSkillCoolDown(31), 1);
    tapNode(ringButton(layer, BattleLayer::kAutoButton));
    ASSERT_TRUE(reports(3));
    EXPECT_EQ(layer->getFighterWithId(1003)->getCurrentBlood(), 450u);
    ASSERT_TRUE(loop.play([&] { return layer->getDialogWindow() != nullptr; }));
    EXPECT_NE(layer->getFighterWithId(2003), nullptr);
    EXPECT_NE(layer->getFighterWithId(2004), nullptr);
    for (const char* line : {"又来了两只！", "嗷呜——", "一起上吧！"}) {
        auto* text = dynamic_cast<WyEngine::WyTextBox*>(
            UIEditorParser::getSingleton()->getNodeByID("2", layer->getDialogWindow()));
        ASSERT_NE(text, nullptr);
        EXPECT_STREQ(text->getText(), line);
        loop.tap(battletest::dialogTapButton(layer));
    }
    ASSERT_TRUE(loop.heard(1050, 1));

    // Round 4: auto battle sends nothing; the newcomer dies; the end and the award. The end may come
    // within the same pump as the report, so the layer is held while it is read.
    scene2d::RefPtr<BattleLayer> firstBattle(layer);
    ASSERT_TRUE(reports(4));
    EXPECT_EQ(layer->getTurnIndex(), 3);
    EXPECT_FALSE(layer->getCommandPanel()->getIsVisible());
    EXPECT_EQ(loop.received(1041).size(), 3u);
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentBlood(), 950u);
    firstBattle = nullptr;
    enemy = 2101;

    // The second battle: auto starts 3 s into its first turn.
    ASSERT_TRUE(turn(0));
    EXPECT_TRUE(layer->getCancelAutoButton()->getIsVisible());
    ASSERT_TRUE(loop.play([&] { return loop.received(1041).size() >= 4; }));
    ASSERT_TRUE(reports(5));
    ASSERT_TRUE(turn(1));
    tapNode(layer->getCancelAutoButton());
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
    ASSERT_TRUE(reports(6));

    // The third turn: the potion on the hero.
    ASSERT_TRUE(turn(2));
    tapNode(ringButton(layer, BattleLayer::kItemButton));
    ASSERT_NE(getCurentSceneWindowController(TempBag::kWindowTag), nullptr);
    scene2d::test::tick(1.0f);
    tapNode(TempBag::s_bagNode->getItemBagCellBtn(0));
    ASSERT_NE(popUp(), nullptr);
    tapNode(popUp()->getChildByTag(TempBag::kChoose));
    scene2d::RefPtr<BattleLayer> secondBattle(layer);
    ASSERT_TRUE(reports(7));
    EXPECT_EQ(layer->getFighterWithId(1001)->getCurrentBlood(), 970u);  // 1000 + 100 is kept at 1000, then - 30
    secondBattle = nullptr;
    ASSERT_TRUE(loop.play([] { return Loopback::layer() == nullptr; }));

    std::vector<int> order;
    for (int id : loop.receivedIds())
        if (id == 1040 || id == 1041 || id == 1050) order.push_back(id);
    EXPECT_EQ(order,
              (std::vector<int>{1041, 1040, 1041, 1040, 1041, 1040, 1050, 1040, 1041, 1040, 1041, 1040, 1041, 1040}));
    EXPECT_TRUE(loop.clean());
}
