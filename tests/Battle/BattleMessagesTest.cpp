// The battle messages: registrations, every handler with and without a battle layer, records cut
// short, the revive, award and sparring dialogs and the requests they send.
#include "BattleTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "Social/SystemSet.h"
#include "World/GameSingletons.h"
#include "World/ShellHelpers.h"
#include "WyDetectLog.h"
#include "WyNetProbe.h"

using battletest::battleMessage;
using battletest::BattleRig;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;

namespace {

// Expected texts are looked up by key at run time, so the assertions follow the loaded language
// table and hold no copy of its wording.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Walks all children of the UI node without stopping at a match, so with several windows open the
// one latest in the child list is returned. Null means no dialog is open, which the tests use to
// check that an answer closed it.
ConfirmationWindow* dialogOn(GameScene* scene) {
    ConfirmationWindow* found = nullptr;
    for (scene2d::Node* n : *scene->getUINode()->getChildren())
        if (auto* d = dynamic_cast<ConfirmationWindow*>(n)) found = d;
    return found;
}

// Reduces the last message sent under the id to its numbers and loses the field types, so a test
// that cares about i16 against u16 has to look at the WySentMessage itself. If nothing was sent
// the list is empty, and the comparison fails instead of reading an empty optional.
std::vector<int64_t> lastSent(uint16_t id) {
    std::optional<WySentMessage> m = WyNetProbe::lastSent(id);
    return m ? roletest::numbers(*m) : std::vector<int64_t>{};
}

// Adds 0 or 1 per recorded line, so a line counts once however often it contains the part.
int logged(const std::string& part) {
    int count = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded())
        count += line.find(part) != std::string::npos;
    return count;
}

// `count` is the number the message announces, `records` the number of nine-field records that
// really follow. Keeping them apart lets a test announce more than it sends: effectMessage(11, 2,
// 1) claims two records and carries one.
std::vector<std::string> effectMessage(int group, int count, int records) {
    std::vector<std::string> out = {"u16:" + std::to_string(group), "i16:" + std::to_string(count)};
    for (int i = 0; i < records; ++i)
        for (const char* f : {"u32:201", "u32:0", "u32:5000", "i16:22", "i32:-40", "str:hit", "u8:0", "u32:0", "u32:0"})
            out.push_back(f);
    return out;
}

// The order of the fields matters: the second is read back as idAttacker, the ninth as
// uAttackEffect, the eleventh as usGroup. The skill name is last, so cut() takes away exactly that
// string.
std::vector<std::string> actionMessage() {
    return {"u32:0", "u32:1001", "u32:201",    "u32:0",      "u32:0", "i32:3",
            "u32:0", "u8:0",     "u32:693012", "u32:693100", "u16:7", "str:Slash"};
}

// Works on its own copy, so the caller's message stays whole. The list must not be empty, because
// pop_back on an empty vector is undefined.
std::vector<std::string> cut(std::vector<std::string> fields) {
    fields.pop_back();
    return fields;
}

}  // namespace

TEST(Battle_Messages, TheProcessorRoutesTenMessagesAndSurvivesFinalization) {
    BattleRig rig;
    initialization();
    // Reads the static pointer instead of calling getSingleton(), so the check sees only what
    // initialization() has left there.
    BattleMessageProcessor* processor = BattleMessageProcessor::_singleton;
    ASSERT_NE(processor, nullptr);
    finalization();
    // finalization() has to leave the same processor object in place. The routes go only with
    // purgeSingleton(), as the two checks of id 1040 before and after it show.
    EXPECT_EQ(BattleMessageProcessor::_singleton, processor);
    EXPECT_NE(BattleAnimation::_singleton, nullptr);
    for (uint16_t id : {1040, 1048, 1050, 1041, 1042, 1059, 1157, 1049, 1060, 1044})
        EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(id)) << id;
    // 1158 is an id the client sends, through requestPk, and it has no handler for it.
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1158));
    BattleMessageProcessor::purgeSingleton();
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1040));
}

TEST(Battle_Messages, TheBattleStateIsLoggedForItsSixSubCodes) {
    BattleRig rig;
    // Switched on before the first message, because logged() can count only lines that were
    // recorded.
    WyDetectLog::getInstance()->setRecording(true);
    // Sub code 4 stands last in the table because it ends the battle; 6 is therefore still handled
    // while the battle runs.
    const struct {
        int sub;
        const char* name;
    } cases[] = {{0, "BATTLE_ACTION_BEGIN:sec("},       {1, "BATTLE_ACTION_TURN_BEGIN:sec("},
                 {2, "BATTLE_ACTION_SHOW:sec("},        {3, "BATTLE_ACTION_TURN_END:sec("},
                 {6, "BATTLE_ACTION_DEL_FIGHTER:sec("}, {4, "BATTLE_ACTION_END:sec("}};
    for (const auto& c : cases) {
        inject(1040, battleMessage(c.sub));
        EXPECT_EQ(logged(c.name), 1) << c.sub;
    }
    // The line count is taken after the six known codes, so a line of whatever text logged for 5
    // or 7 would show up as a difference.
    const size_t before = WyDetectLog::getInstance()->recorded().size();
    inject(1040, battleMessage(5));
    inject(1040, battleMessage(7));
    EXPECT_EQ(WyDetectLog::getInstance()->recorded().size(), before);
    // One line with "usec(" for each of the six cases, so the unknown codes have not added a
    // seventh.
    EXPECT_EQ(logged("usec("), 6);
    WyDetectLog::getInstance()->reset();
}

TEST(Battle_Messages, BeginClosesEveryWindowAndAttachesTheLayerEndTakesItAway) {
    BattleRig rig;
    GameScene* scene = rig.scene();
    WyEngine::WyNavigationController* windows = scene->getNavigationController();
    // Two windows are pushed, because closing only the top one would still leave a controller
    // behind and fail the null check after the battle begins.
    for (int tag : {3001, 3002}) {
        auto* window = WyEngine::WyWindow::window();
        window->setTag(tag);
        auto* controller = new WyEngine::WyWindowController();
        controller->init(window);
        windows->pushWindowController(controller);
        // Gives up the reference that came from `new`; from here on the navigation controller
        // keeps the window controller alive.
        controller->release();
    }
    scene2d::test::advance(0.5f, 0.1f);
    ASSERT_NE(windows->topWindowController(), nullptr);
    WyEngine::WyActivityIndicator::getSingleton()->show();

    // The third argument comes back as the layer's battle type 3.
    inject(1040, battleMessage(0, 0, 3));
    EXPECT_EQ(windows->topWindowController(), nullptr);
    EXPECT_FALSE(WyEngine::WyActivityIndicator::getSingleton()->isShown());
    BattleLayer* layer = rig.layer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getZOrder(), 0);
    EXPECT_EQ(layer->getBattleTpye(), 3);
    EXPECT_EQ(layer->getState(), BattleLayer::kStateBegin);
    EXPECT_EQ(layer->getContentSize(), scene2d::Director::getInstance()->getWindowSize());
    ASSERT_GE(layer->getChildrenCount(), 1);
    // The backdrop is expected as the first child, and the size check before it keeps at(0) within
    // range.
    auto* backdrop = dynamic_cast<WyEngine::WyNode*>(layer->getChildren()->at(0));
    ASSERT_NE(backdrop, nullptr);
    EXPECT_EQ(backdrop->getZOrder(), BattleLayer::kBackdropZ);
    EXPECT_EQ(backdrop->getContentSize(), layer->getContentSize());
    EXPECT_EQ(backdrop->getBackgroundColor().a, 130);
    EXPECT_TRUE(scene->isBattleing());
    // Touches on the map are off for as long as the battle lasts; the end message has to turn them
    // on again, which is checked further down.
    EXPECT_FALSE(rig.mapLayer()->getIsTouchEnabled());

    // For 1, 2 and 3 the layer's state equals the sub code itself. An unknown code must leave the
    // last state standing, so after 5 it is still 3.
    for (int sub : {1, 2, 3}) {
        inject(1040, battleMessage(sub));
        EXPECT_EQ(layer->getState(), sub);
    }
    inject(1040, battleMessage(5));  // nothing
    EXPECT_EQ(layer->getState(), 3);

    inject(1040, battleMessage(4));
    // The layer is looked up by its tag here, because the raw pointer `layer` must not be used
    // once the end message has taken the layer away.
    EXPECT_EQ(scene->getUINode()->getChildByTag(GameScene::UITagBattleLayer), nullptr);
    EXPECT_FALSE(scene->isBattleing());
    EXPECT_TRUE(rig.mapLayer()->getIsTouchEnabled());

    // A second begin makes a new layer; the first turn counts from 0 again.
    inject(1040, battleMessage(0));
    inject(1040, battleMessage(1));
    ASSERT_NE(rig.layer(), nullptr);
    // The first layer has already begun one turn, so a turn counter carried over from it would
    // read 1 here.
    EXPECT_EQ(rig.layer()->getTurnIndex(), 0);
}

TEST(Battle_Messages, WithoutAMapLayerNoBattleBeginsAndLayerMessagesAreDropped) {
    maptest::MapFixture fixture;
    // Called for its effect alone: the processor has to exist with its routes, or the messages
    // below would reach no handler.
    BattleMessageProcessor::getSingleton();
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    // Begin finds no map layer to attach to and must leave the current battle layer null. The
    // messages after it then reach each handler without a layer, where getting through without a
    // crash is the point.
    inject(1040, battleMessage(0));
    EXPECT_EQ(BattleMessageProcessor::getCurrentBattleLayer(), nullptr);
    inject(1040, battleMessage(4));
    inject(1040, battleMessage(1));
    inject(1041, {"i16:101", "u32:1001"});
    inject(1042, actionMessage());
    inject(1044, {"i32:0", "i32:0", "str:hello", "i32:0"});
    inject(1048, fighterMessage(1, FighterSpec()));
    inject(1048, {"i16:3", "i32:201"});
    inject(1050, {"i16:1", "u8:0"});
    inject(1050, {"i16:2"});
    inject(1059, effectMessage(7, 1, 1));
    inject(1060, {"u32:0", "i16:0"});
    EXPECT_EQ(BattleMessageProcessor::getCurrentBattleLayer(), nullptr);
    // The processor was made by hand in this test, so it is also removed by hand, together with
    // its routes.
    BattleMessageProcessor::purgeSingleton();
}

TEST(Battle_Messages, RecordsAreFiledWholeAndCutOnesDropped) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);

    inject(1042, actionMessage());
    // Only the skill name is missing, yet the whole record has to be dropped: the list still holds
    // one action afterwards.
    inject(1042, cut(actionMessage()));
    ASSERT_EQ(layer->getActions().size(), 1u);
    EXPECT_EQ(layer->getActions()[0].idAttacker, 1001u);
    EXPECT_EQ(layer->getActions()[0].uAttackEffect, 693012u);
    EXPECT_EQ(layer->getActions()[0].usGroup, 7);
    EXPECT_STREQ(layer->getActions()[0].strSkill.getData(), "Slash");

    // Five messages leave three entries. Group 7 keeps its two records, and groups 8 and 9 are
    // filed with empty lists because their counts are 0 and -3. Group 10 lacks the last field of
    // its second record and group 11 the whole second record, so neither is filed.
    inject(1059, effectMessage(7, 2, 2));
    inject(1059, effectMessage(8, 0, 0));
    inject(1059, effectMessage(9, -3, 0));
    inject(1059, cut(effectMessage(10, 2, 2)));
    inject(1059, effectMessage(11, 2, 1));  // one record short
    ASSERT_EQ(layer->getEffects().size(), 3u);
    EXPECT_EQ(layer->getEffects()[0].vecEffect.size(), 2u);
    EXPECT_EQ(layer->getEffects()[0].vecEffect[1].nData, -40);
    EXPECT_EQ(layer->getEffects()[0].vecEffect[1].sType, EFFECT_HP);
    EXPECT_TRUE(layer->getEffects()[1].vecEffect.empty());
    EXPECT_TRUE(layer->getEffects()[2].vecEffect.empty());

    std::vector<std::string> skill = effectMessage(0, 1, 1);
    // 1060 starts with a u32 where 1059 has its u16 group; the rest of the layout is the same, so
    // only the first field is replaced.
    skill[0] = "u32:0";
    inject(1060, skill);
    EXPECT_EQ(layer->getSkillEffects().size(), 1u);

    // After the sub code comes a u8 count and then four fields for each line of dialogue. The
    // second message announces two lines and carries one, so it leaves no event. A dialogue event
    // belongs to no fighter and keeps idFighter 0.
    inject(1050, {"i16:1", "u8:2", "u32:0", "u32:0", "u8:0", "str:Halt!", "u32:0", "u32:100101", "u8:0", "str:Never"});
    inject(1050, {"i16:1", "u8:2", "u32:0", "u32:0", "u8:0", "str:Halt!"});  // cut
    ASSERT_EQ(layer->getBattleEvents().size(), 1u);
    EXPECT_EQ(layer->getBattleEvents()[0].vecDialog.size(), 2u);
    EXPECT_EQ(layer->getBattleEvents()[0].idFighter, 0u);

    FighterSpec joining;
    joining.id = 205;
    joining.pos = 5;
    // Sub code 2 only files an event that names the fighter. The fighter list keeps the single
    // entry it had, so 205 is not on the field yet.
    inject(1048, fighterMessage(2, joining));
    ASSERT_EQ(layer->getBattleEvents().size(), 2u);
    EXPECT_EQ(layer->getBattleEvents()[1].idFighter, 205u);
    EXPECT_TRUE(layer->getBattleEvents()[1].vecDialog.empty());
    EXPECT_EQ(layer->getFighters().size(), 1u);

    // None of the three cut messages may add a fighter; the count checked after the next short
    // message must still be 1.
    for (int sub : {0, 1, 2}) inject(1048, cut(fighterMessage(sub, FighterSpec())));
    FighterSpec looks;
    looks.id = 206;
    looks.pngs = {{1, 7801}, {2, 7802}};
    looks.equips = {{4, 700201}};
    std::vector<std::string> shortList = fighterMessage(0, looks);
    shortList.resize(shortList.size() - 2);  // the last appearance part missing
    inject(1048, shortList);
    EXPECT_EQ(layer->getFighters().size(), 1u);
    inject(1048, fighterMessage(0, looks));
    ASSERT_EQ(layer->getFighters().size(), 2u);
    EXPECT_EQ(layer->getFighters()[1].vecPng.size(), 2u);
    EXPECT_EQ(layer->getFighters()[1].vecEquip.size(), 1u);
    EXPECT_EQ(layer->getFighters()[1].vecPng[1].idImage, 7802u);

    inject(1044, {"i32:1", "i32:2", "str:Go!", "i32:3"});
    EXPECT_EQ(layer->getChatLine(), "Go!");
    // The length says 40 but far fewer bytes follow, so the handler must leave the earlier chat
    // line alone and not show a part of the new one.
    inject(1044, {"i32:1", "i32:2", "u16:40", "raw:4142"});  // the text is not all there
    EXPECT_EQ(layer->getChatLine(), "Go!");
}

TEST(Battle_Messages, CalledInFightersShow6920AndLeavingFightersWalkOff) {
    BattleRig rig;
    BattleLayer* layer = rig.begin();
    ASSERT_NE(layer, nullptr);
    FighterSpec wolf;
    wolf.id = 201;
    inject(1048, fighterMessage(1, wolf));
    BattleFighter* f = layer->getFighterWithId(201);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->getSkillAnimation(), nullptr);
    EXPECT_EQ(f->getSkillAnimation()->getKey(), BattleAnimation::kCalledInSkill);

    inject(1048, {"i16:3"});  // cut
    EXPECT_NE(layer->getFighterWithId(201), nullptr);
    inject(1048, {"i16:3", "i32:201"});
    // Walking off takes two seconds, so 2.1 s lets it finish and the layer drop the fighter.
    scene2d::test::advance(2.1f, 0.1f);
    EXPECT_EQ(layer->getFighterWithId(201), nullptr);

    inject(1048, fighterMessage(1, wolf));
    // Sub code 6 removes the fighter named by the second argument at once: no frame is played
    // before the check. An id that nobody has must do no harm.
    inject(1040, battleMessage(6, 201));
    EXPECT_EQ(layer->getFighterWithId(201), nullptr);
    inject(1040, battleMessage(6, 4242));  // nobody
}

TEST(Battle_Messages, TheReviveChoiceSendsItsAnswer) {
    BattleRig rig;
    GameScene* scene = rig.scene();
    // The answer repeats the sub code 1 and then gives the choice, 1 for the sure button and 0 for
    // the return button.
    const struct {
        bool ok;
        std::vector<int64_t> sent;
    } cases[] = {{true, {1, 1}}, {false, {1, 0}}};
    for (const auto& c : cases) {
        // Clears the probe so that the second pass cannot be satisfied by the answer of the first.
        WyNetProbe::clear();
        inject(1049, {"i16:1"});
        ConfirmationWindow* dialog = dialogOn(scene);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getText(), text("nin zhen wangl qing xuan ze fu huo fangshi"));
        if (c.ok)
            dialog->onClickSure(dialog->getSureButton());
        else
            dialog->onClickReturn(dialog->getReturnButton());
        EXPECT_EQ(lastSent(1049), c.sent);
        EXPECT_EQ(dialogOn(scene), nullptr);
    }
    inject(1049, {"i16:2"});
    // 257 is 256 + 1, so a handler that goes by the low byte treats it as sub code 1 and opens the
    // revive dialog.
    inject(1049, {"i16:257"});  // its low byte is 1
    EXPECT_NE(dialogOn(scene), nullptr);
}

TEST(Battle_Messages, TheAwardTextFollowsItsRule) {
    BattleRig rig;
    const std::string win = text("zhan dou shengli");
    auto key = [](const char* k) { return std::string(text(k)); };
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        std::string expected;
    };
    // An amount is shown only when above zero, as label, number and "_". Each of the three strings
    // adds a "_" even when empty, which gives the bare "___". Currencies stand between the first
    // and second string in the message but come last in the text, joined by "_" with none at the
    // end. So 4000000000 is followed by four "_": one of its own and three from the empty strings.
    // That amount is above the signed 32-bit limit of 2147483647 and must stay unsigned.
    const std::vector<Case> cases = {
        {"nothing",
         {"u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "i32:0", "str:", "u8:0", "str:", "str:"},
         win + "___"},
        {"every amount",
         {"u32:1", "u32:2", "u32:3", "u32:4", "u32:5", "u32:6", "i32:7", "str:a", "u8:0", "str:b", "str:c"},
         win + key("jingyan +") + "1_" + key("huan shou jingyan +") + "2_" + key("zuo ji jingyan +") + "3_" +
             key("yinliang +") + "4_" + key("xiu wei+") + "5_" + key("xueshi +") + "6_" + key("lingnneg +") +
             "7_a_b_c_"},
        {"negative field 7",
         {"u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "i32:-5", "str:", "u8:0", "str:", "str:"},
         win + "___"},
        {"two currencies",
         {"u32:4000000000", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "i32:0", "str:", "u8:2", "str:Gold", "u16:3",
          "str:Jade", "u16:65535", "str:", "str:"},
         win + key("jingyan +") + "4000000000____GoldX3_JadeX65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the box of the previous case, since the check expects exactly one text.
        rig.scene()->getUINode()->removeAllChildrenWithCleanup(true);
        inject(1049, [&] {
            std::vector<std::string> f = {"i16:3"};
            f.insert(f.end(), c.fields.begin(), c.fields.end());
            return f;
        }());
        EXPECT_EQ(gametest::boxTexts(rig.scene()), (std::vector<std::string>{c.expected}));
    }
    // Cut short: nothing shown. After 3 s the box closes.
    rig.scene()->getUINode()->removeAllChildrenWithCleanup(true);
    inject(1049, {"i16:3", "u32:1", "u32:2"});
    EXPECT_TRUE(gametest::boxTexts(rig.scene()).empty());
    inject(1049,
           {"i16:3", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "i32:0", "str:", "u8:0", "str:", "str:"});
    EXPECT_EQ(gametest::boxTexts(rig.scene()).size(), 1u);
    scene2d::test::advance(3.2f, 0.1f);
    EXPECT_TRUE(gametest::boxTexts(rig.scene()).empty());
}

TEST(Battle_Messages, SparringInvitationsAreAnsweredWithTheirRecord) {
    BattleRig rig;
    GameScene* scene = rig.scene();
    const std::string ask = text("xiang ni fasong qiecuo qingqiu");
    struct Case {
        const char* what;
        std::vector<std::string> fields;
        std::string text;
        bool accept;
    };
    // Each inviter gives a name, a level and a clan number and becomes one piece ending in "_":
    // "Bo", 7 and 1 turn into "Bo7", the grade word, the clan name and "_". The question follows
    // last, and stands alone when the count is 0.
    const std::vector<Case> cases = {
        {"nobody named", {"i16:1", "u8:0", "i32:1001", "i32:5002", "u8:0"}, ask, true},
        {"two inviters",
         {"i16:1", "u8:4", "i32:77", "i32:-9", "u8:2", "str:Aria", "u8:30", "u8:2", "str:Bo", "u8:7", "u8:1"},
         std::string("Aria30") + text("grade") + getClanStr(2) + "_Bo7" + text("grade") + getClanStr(1) + "_" + ask,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WyNetProbe::clear();
        inject(1157, c.fields);
        ConfirmationWindow* dialog = dialogOn(scene);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getText(), c.text);
        if (c.accept)
            dialog->onClickSure(dialog->getSureButton());
        else
            dialog->onClickReturn(dialog->getReturnButton());
        // The answer starts with 3 for yes or 2 for no and then returns the three values of the
        // invitation unchanged, including the negative -9.
        const std::vector<int64_t> values =
            c.accept ? std::vector<int64_t>{3, 0, 1001, 5002} : std::vector<int64_t>{2, 4, 77, -9};
        EXPECT_EQ(lastSent(1157), values);
        ASSERT_TRUE(WyNetProbe::lastSent(1157));
        // The list of numbers has lost the field types, so the widths on the wire are checked
        // separately.
        EXPECT_EQ(WyNetProbe::lastSent(1157)->fields[0].type, WyFieldType::i16);
        EXPECT_EQ(WyNetProbe::lastSent(1157)->fields[1].type, WyFieldType::u8);
    }
    // One inviter is announced but the clan number is missing, so no dialog may open.
    inject(1157, {"i16:1", "u8:4", "i32:77", "i32:-9", "u8:1", "str:Aria", "u8:30"});  // cut
    EXPECT_EQ(dialogOn(scene), nullptr);

    inject(1157, {"i16:5", "i32:0"});
    EXPECT_EQ(systemSet[kSystemSetPKDisplay], 0);
    inject(1157, {"i16:5"});  // cut
    EXPECT_EQ(systemSet[kSystemSetPKDisplay], 0);
    inject(1157, {"i16:5", "i32:1"});
    EXPECT_EQ(systemSet[kSystemSetPKDisplay], 1);
    // Sub code 9 carries a 0 but must not touch the setting, which keeps the 1 set just before.
    inject(1157, {"i16:9", "i32:0"});
    EXPECT_EQ(systemSet[kSystemSetPKDisplay], 1);
}

TEST(Battle_Messages, SparringAndPkRequests) {
    BattleRig rig;
    WyNetProbe::clear();
    BattleMessageProcessor::getSingleton()->inviteRehearse(0, 5002);
    BattleMessageProcessor::getSingleton()->requestPk(0, 4000000000u);
    std::optional<WySentMessage> invite = WyNetProbe::lastSent(1157);
    std::optional<WySentMessage> pk = WyNetProbe::lastSent(1158);
    ASSERT_TRUE(invite && pk);
    // The 1001 is not passed in: the processor puts it between the two arguments. The comparison
    // covers the types too, and a new invitation starts with a u16 where the answers start with an
    // i16.
    EXPECT_EQ(invite->fields, (std::vector<WyField>{{WyFieldType::u16, 1, ""},
                                                    {WyFieldType::u8, 0, ""},
                                                    {WyFieldType::i32, 1001, ""},
                                                    {WyFieldType::i32, 5002, ""}}));
    // The last field is a u32 here, while the invitation uses an i32; 4000000000 would not fit in
    // an i32.
    EXPECT_EQ(pk->fields, (std::vector<WyField>{{WyFieldType::u16, 2, ""},
                                                {WyFieldType::u8, 0, ""},
                                                {WyFieldType::i32, 1001, ""},
                                                {WyFieldType::u32, 4000000000ll, ""}}));
}
