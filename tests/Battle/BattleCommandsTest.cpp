// The player's side of a battle turn: the layout, the turn begin, the ring and its buttons, the skill
// list, the item choice, the target tests, auto battle and its cancel, the SP bar, and the 1041
// messages byte by byte.
#include <cstring>
#include <filesystem>
#include <fstream>

#include "BattleTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyLoadBar.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyTimerAnimation.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemEx.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatText.h"
#include "World/ShellHelpers.h"
#include "World/TipWindow.h"
#include "WyNetProbe.h"
#include "WyPath.h"

using battletest::battleMessage;
using battletest::BattleRig;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;
using battletest::tapNode;
using scene2d::Point;

namespace {

// Expected messages are looked up by key, so the tests follow the language table instead of
// repeating its wording.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Ids starting with 1 are in camp 1, the hero's side, and ids starting with 2 are in camp 2, the
// enemies.
constexpr uint32_t kHero = 1001, kPet = 1002, kAlly = 1003, kDeadAlly = 1004, kWolf = 2001, kBear = 2002;

// Builds a record with full default health. Passing 0 for hp gives a dead fighter, which the rule
// tests need.
FighterSpec fighterSpec(uint32_t id, uint16_t kind, uint16_t camp, uint16_t pos, int32_t hp = 1000) {
    FighterSpec f;
    f.id = id;
    f.kind = kind;
    f.camp = camp;
    f.pos = pos;
    f.hp = hp;
    if (kind == __MSG_FIGHTER__::kKindPlayer) f.look = 100101;
    return f;
}

// Big-endian bytes of (width, value) pairs.
std::vector<uint8_t> be(std::initializer_list<std::pair<int, int64_t>> fields) {
    // The pair {2, 201} gives 00 c9. A value too big for its width loses its high bytes, and -1 in
    // four bytes gives ff ff ff ff because it is widened to 64 bits first.
    std::vector<uint8_t> out;
    for (const auto& [width, value] : fields)
        for (int i = width - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>((uint64_t(value) >> (8 * i)) & 0xff));
    return out;
}

// The payloads of the 1041 frames sent so far.
std::vector<std::vector<uint8_t>> commands() {
    std::vector<std::vector<uint8_t>> out;
    // The first six bytes of a sent frame are skipped, so every payload begins with the two-byte
    // command code.
    for (const WySentMessage& m : roletest::sentWithId(1041)) out.emplace_back(m.bytes.begin() + 6, m.bytes.end());
    return out;
}

// The command 1041 for the turn's low byte.
std::vector<uint8_t> command(int cmd, int turn, uint32_t target, int targetType, uint32_t id = 0, int32_t second = 0,
                             int autoFlag = 0, uint32_t third = 0) {
    // The widths add up to 32 bytes: 2 + 1 + six fields of 4 + 1 + 4. The turn takes one byte, so
    // index 256 would be written as 0. Cancel and escape have other layouts, and the tests build
    // those with be directly.
    return be({{2, cmd},
               {1, turn},
               {4, kHero},
               {4, 1},
               {4, target},
               {4, targetType},
               {4, id},
               {4, second},
               {1, autoFlag},
               {4, third}});
}

// The third value is derived from the id, so skill 31 carries 70031 and a message with another
// skill's data is caught. The default cost code 102 means 10 MP, one more than the rig's hero has.
_stMagicInfo_ skill(uint32_t id, const char* name, uint8_t targetType, int32_t costCode = 102, uint8_t costKind = 0,
                    uint8_t rule = 0) {
    _stMagicInfo_ s;
    s.name = name;
    s.idMagic = id;
    s.second = 7;
    s.costKind = costKind;
    s.costCode = costCode;
    s.targetRule = rule;
    s.targetType = targetType;
    s.third = 70000 + id;
    return s;
}

// A battle with the hero (SP 60, MP 9 of 100), its pet, an ally, a dead ally and two enemies,
// begun and in its first turn.
class CommandRig {
public:
    // The sent messages and the skill lists are global, so they are emptied before the battle
    // begins. A test that needs skills sets them afterwards, before it opens a turn or a list.
    CommandRig() {
        WyNetProbe::clear();
        SkillSystem::getSingleton()->setBattleSkillVec({});
        SkillSystem::getSingleton()->setPhantonSkillVec({});
        layer = rig.begin();
        EXPECT_NE(layer, nullptr);
        addFighters();
    }
    // Drops the global skills and the pending command, which would otherwise reach the next test.
    // The rig member is destroyed only after this body has run.
    ~CommandRig() {
        SkillSystem::purgeSingleton();
        BattleLayer::clearMsgAttackInfo();
    }

    // Kept apart from the constructor so that a second battle can be filled the same way. The
    // order matters: automatic targeting takes the first fitting record, which makes the wolf the
    // first enemy and the hero the first of his side.
    void addFighters() {
        FighterSpec hero = fighterSpec(kHero, __MSG_FIGHTER__::kKindPlayer, 1, 1);
        // SP 60 and MP 9 are the amounts that the cost and SP bar tests calculate with.
        hero.sp = 60;
        hero.mp = 9;
        inject(1048, fighterMessage(0, hero));
        inject(1048, fighterMessage(0, fighterSpec(kPet, __MSG_FIGHTER__::kKindPet, 1, 2)));
        inject(1048, fighterMessage(0, fighterSpec(kAlly, __MSG_FIGHTER__::kKindMonster, 1, 3)));
        inject(1048, fighterMessage(0, fighterSpec(kDeadAlly, __MSG_FIGHTER__::kKindMonster, 1, 4, 0)));
        inject(1048, fighterMessage(0, fighterSpec(kWolf, __MSG_FIGHTER__::kKindMonster, 2, 1)));
        inject(1048, fighterMessage(0, fighterSpec(kBear, __MSG_FIGHTER__::kKindMonster, 2, 3)));
    }

    // Begins a turn. The first call in a battle gives turn index 0, so after n calls the index is
    // n - 1. Action 2 starts the show and action 4 ends the battle.
    void turn() { inject(1040, battleMessage(1)); }
    void show() { inject(1040, battleMessage(2)); }
    BattleFighter* fighter(uint32_t id) const { return layer->getFighterWithId(id); }
    scene2d::Node* ringButton(int tag) const { return battletest::ringButton(layer, tag); }
    bool panelShown() const { return layer->getCommandPanel() && layer->getCommandPanel()->getIsVisible(); }
    // The panel and the ring are checked separately, because choosing a command hides the ring
    // while the panel stays up for the new command button.
    bool ringShown() const {
        scene2d::Node* ring =
            layer->getCommandPanel() ? layer->getCommandPanel()->getChildByTag(BattleLayer::kRing) : nullptr;
        return panelShown() && ring && ring->getIsVisible();
    }
    // Calls the layer's handler directly, without a touch, so it also reaches buttons that are
    // hidden or covered.
    void click(int tag) { layer->onButtonClicked(ringButton(tag)); }
    std::vector<std::string> boxes() const { return gametest::boxTexts(rig.scene()); }
    // Gives an empty string when no tip is open, so a comparison with an expected text fails
    // instead of crashing.
    std::string tip() const {
        auto* tip = dynamic_cast<TipWindow*>(rig.scene()->getUINode()->getChildByTag(kTipTag));
        return tip && tip->getTextBox() ? tip->getTextBox()->getText() : "";
    }
    void tapFighter(uint32_t id) { battletest::tapFighter(fighter(id)); }

    BattleRig rig;
    // Points into the current battle only. After action 4 it is stale until a test assigns the
    // result of a new begin.
    BattleLayer* layer = nullptr;
};

}  // namespace

// Checks the layer before any turn message has come: the cancel, chat and HP buttons already
// exist, while the panel and the timer are made only by a turn.
TEST(Battle_Commands, InitLaysOutTheBackdropButtonsAndChatLine) {
    CommandRig c;
    BattleLayer* layer = c.layer;
    const scene2d::Size window = scene2d::Director::getInstance()->getWindowSize();
    EXPECT_EQ(layer->getContentSize().width, window.width);

    WyEngine::WyButton* cancel = layer->getCancelAutoButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->getTag(), BattleLayer::kCancelAutoButton);
    EXPECT_FALSE(cancel->getIsVisible());
    EXPECT_EQ(cancel->getPosition(), Point(window.width / 2, setPoint(0, 40).y));
    EXPECT_EQ(cancel->getAnchorPoint(), Point(0.5f, 0));

    ChatText* chat = layer->getChatText();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->getTag(), BattleLayer::kChatLine);
    EXPECT_EQ(chat->getMaxShowLine(), 1);
    EXPECT_EQ(chat->getAnchor(), setPoint(20, 400));
    // The chat line holds one line, so the second message pushes out the first.
    layer->showChatMsg("one");
    layer->showChatMsg("two");
    EXPECT_EQ(chat->getLines(), std::deque<std::string>{"two"});

    WyEngine::WyButton* chatButton = layer->getChatButton();
    ASSERT_NE(chatButton, nullptr);
    EXPECT_EQ(chatButton->getTag(), BattleLayer::kChatButton);
    EXPECT_EQ(chatButton->getPosition(), setPoint(0, 50));

    WyEngine::WyButton* blood = layer->getBloodSwitch();
    ASSERT_NE(blood, nullptr);
    // The x place is the window width less the button's own width, which puts the switch flush
    // with the right edge whatever its picture size.
    EXPECT_EQ(blood->getPosition(), Point(window.width - blood->getContentSize().width, setPoint(0, 420).y));
    // Nothing of the turn yet.
    EXPECT_EQ(layer->getCommandPanel(), nullptr);
    EXPECT_EQ(layer->getCommandTimer(), nullptr);
}

// Turn index 0 builds the timer, the ring and the label, and the label counts from one, so it
// reads 1/30.
TEST(Battle_Commands, TheFirstTurnShowsTheTimerTheRingAndTheTurnLabel) {
    CommandRig c;
    c.turn();
    BattleLayer* layer = c.layer;
    ASSERT_NE(layer->getCommandTimer(), nullptr);
    EXPECT_EQ(layer->getCommandTimer()->getRemainingSeconds(), 30);
    EXPECT_EQ(layer->getCommandTimer()->getPosition(), setPoint(135, 420));
    EXPECT_TRUE(c.ringShown());
    // The loop relies on the ring's tags being consecutive from the SP skill button to the escape
    // button.
    for (int tag = BattleLayer::kSpSkillButton; tag <= BattleLayer::kEscapeButton; ++tag) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(c.ringButton(tag));
        ASSERT_NE(button, nullptr) << tag;
        EXPECT_EQ(button->getBackgroundTile(), nullptr) << tag;  // only the pressed picture
        EXPECT_NE(button->getSelectedTile(), nullptr) << tag;
    }
    // Type-0 places on the ring (the 640x960 window), the middle ones from the ring's size.
    scene2d::Node* ring = c.ringButton(BattleLayer::kAutoButton)->getParent();
    EXPECT_EQ(c.ringButton(BattleLayer::kAttackButton)->getPosition(), Point(60, 170));
    EXPECT_EQ(c.ringButton(BattleLayer::kAutoButton)->getPosition(),
              Point(ring->getContentSize().width / 2, ring->getContentSize().height / 2));
    EXPECT_EQ(c.ringButton(BattleLayer::kEscapeButton)->getPosition(), Point(ring->getContentSize().width / 2, 29));
    // The button is created together with the ring but stays hidden until a command has been
    // chosen.
    ASSERT_NE(layer->getNewCommandButton(), nullptr);
    EXPECT_FALSE(layer->getNewCommandButton()->getIsVisible());
    ASSERT_NE(layer->getTurnLabel(), nullptr);
    EXPECT_STREQ(layer->getTurnLabel()->getText(), "回合 1/30");
    EXPECT_EQ(layer->getTurnLabel()->getPosition(), setPoint(260, 460));
    // No phantom skills: no SP bar.
    EXPECT_EQ(layer->getSpBar(), nullptr);
    EXPECT_NE(c.fighter(kHero), nullptr);
}

// The shown number stops at 30 while the battle's own turn count goes on.
TEST(Battle_Commands, TheTurnLabelCountsToThirtyAndStays) {
    CommandRig c;
    const struct {
        int turns;
        const char* label;
    } cases[] = {{1, "回合 1/30"}, {29, "回合 29/30"}, {30, "回合 30/30"}, {31, "回合 30/30"}, {35, "回合 30/30"}};
    // The count runs on through the cases, so their turn numbers must be in rising order: from 29
    // to 30 only one more turn is played.
    int done = 0;
    for (const auto& k : cases) {
        while (done < k.turns) {
            c.turn();
            ++done;
        }
        EXPECT_STREQ(c.layer->getTurnLabel()->getText(), k.label) << k.turns;
    }
}

// The filled text has 20 characters and the label drops the last one. The cut counts characters,
// not bytes, so a multi-byte character is not split. The %s stays as two ordinary characters, so
// the table text must not be passed on as a format string.
TEST(Battle_Commands, TheTurnLabelIsCutAtNineteenCharactersOnACharacterBoundary) {
    CommandRig c;
    // A longer table text from the update directory: only its %d is filled, and the label keeps 19 characters.
    const std::string table = std::string(WyPath::getInstance()->getUpdateDirectory()) + "zh-cn.txt";
    std::filesystem::create_directories(WyPath::getInstance()->getUpdateDirectory());
    {
        // The inner block closes the stream, so the whole line is on disk before the table is
        // reloaded.
        std::ofstream out(table);
        out << "\"hui he %d/30\" = \"第%d回合共三十回合，%s请选择指令吧谢谢\"\n";
    }
    LanguageTextParser::reload();
    c.turn();
    EXPECT_STREQ(c.layer->getTurnLabel()->getText(), "第1回合共三十回合，%s请选择指令吧谢");
    // The file is removed and the table reloaded so that later tests read the usual text again.
    // The check above is an EXPECT, so a failure still gets to this cleanup.
    std::filesystem::remove(table);
    LanguageTextParser::reload();
}

// Running out of time is not a command: the client closes its panel and leaves the wire silent.
TEST(Battle_Commands, TheTimerRunningOutHidesThePanelAndSendsNothing) {
    CommandRig c;
    c.turn();
    ASSERT_TRUE(c.panelShown());
    // With 30 seconds on the clock, 29 ticks leave the panel up. Three more take the total to 32,
    // past the end.
    for (int i = 0; i < 29; ++i) scene2d::test::tick(1.0f);
    EXPECT_TRUE(c.panelShown());
    for (int i = 0; i < 3; ++i) scene2d::test::tick(1.0f);
    EXPECT_EQ(c.layer->getCommandTimer(), nullptr);
    EXPECT_FALSE(c.panelShown());
    EXPECT_TRUE(commands().empty());
    // The next turn shows a fresh timer.
    c.turn();
    ASSERT_NE(c.layer->getCommandTimer(), nullptr);
    EXPECT_TRUE(c.panelShown());
}

// The ring button only creates the pending command and swaps the ring for the new command button.
// The tap on a fighter supplies the target and sends it.
TEST(Battle_Commands, AnAttackIsSentToTheTappedEnemyAndStaysPending) {
    CommandRig c;
    c.turn();
    tapNode(c.ringButton(BattleLayer::kAttackButton));
    ASSERT_NE(BattleLayer::s_attackInfo, nullptr);
    EXPECT_EQ(BattleLayer::s_attackInfo->usCommand, 1);
    EXPECT_FALSE(c.ringShown());
    EXPECT_TRUE(c.layer->getNewCommandButton()->getIsVisible());
    c.tapFighter(kWolf);
    ASSERT_EQ(commands().size(), 1u);
    // The wolf goes out with target type 4. Other tests show type 1 for the hero and type 2 for
    // the pet.
    EXPECT_EQ(commands()[0], command(1, 0, kWolf, 4));
    EXPECT_EQ(commands()[0].size(), 32u);
    EXPECT_FALSE(c.panelShown());
    EXPECT_EQ(c.layer->getCommandTimer(), nullptr);
    // An attack is kept after sending, so the player needs only a target tap in the next turn.
    ASSERT_NE(BattleLayer::s_attackInfo, nullptr);

    // Outside state 1 a tap changes nothing; next turn the pending attack goes with one tap.
    c.show();
    c.tapFighter(kBear);
    EXPECT_EQ(commands().size(), 1u);
    c.turn();
    c.tapFighter(kBear);
    ASSERT_EQ(commands().size(), 2u);
    // The turn byte has moved from 0 to 1, while the command itself is the kept one.
    EXPECT_EQ(commands()[1], command(1, 1, kBear, 4));
}

// After a command is chosen the ring is hidden, and this button is the player's way back to a
// different choice in the same turn.
TEST(Battle_Commands, TheNewCommandButtonBringsTheRingBack) {
    CommandRig c;
    c.turn();
    c.click(BattleLayer::kAttackButton);
    ASSERT_FALSE(c.ringShown());
    tapNode(c.layer->getNewCommandButton());
    EXPECT_TRUE(c.ringShown());
    EXPECT_FALSE(c.layer->getNewCommandButton()->getIsVisible());
}

// Both tests run on each pair, because one pass is not enough for a tap. An attack on the ally
// passes the item test but fails the skill test, and the next test shows that such a tap sends
// nothing.
TEST(Battle_Commands, TargetTestsByCommandTypeCodeAndRule) {
    CommandRig c;
    c.turn();
    const struct {
        // The values stand in this order: command, id, second, auto flag, third, target type, item
        // kind code, rule. In these cases -1 fills a type or code the command does not use, and
        // 255 goes with commands that are not skills.
        MsgAttackInfo info;
        uint32_t target;
        bool item, skill;
    } cases[] = {
        // attack: any enemy, never a pet, not an own fighter
        {{1, 0, 0, 0, 0, -1, -1, 255}, kWolf, true, true},
        {{1, 0, 0, 0, 0, -1, -1, 255}, kAlly, true, false},
        {{1, 0, 0, 0, 0, -1, -1, 255}, kPet, false, false},
        // items by kind code: 150 the hero's side, 250 the enemies
        {{4, 9, 0, 0, 0, -1, 150, 255}, kAlly, true, true},
        {{4, 9, 0, 0, 0, -1, 150, 255}, kWolf, false, true},
        {{4, 9, 0, 0, 0, -1, 250, 255}, kWolf, true, true},
        {{4, 9, 0, 0, 0, -1, 250, 255}, kHero, false, true},
        {{4, 9, 0, 0, 0, -1, 1350, 255}, kHero, false, true},
        {{4, 9, 0, 0, 0, -1, 150, 255}, kPet, false, true},
        // skills by target type
        {{99, 5, 0, 0, 0, 21, -1, 0}, kBear, true, true},
        {{99, 5, 0, 0, 0, 29, -1, 0}, kHero, true, false},
        {{99, 5, 0, 0, 0, 31, -1, 0}, kWolf, true, true},
        {{99, 5, 0, 0, 0, 11, -1, 0}, kAlly, true, true},
        {{99, 5, 0, 0, 0, 14, -1, 0}, kBear, true, false},
        {{99, 5, 0, 0, 0, 36, -1, 4}, kAlly, true, false},
        {{99, 5, 0, 0, 0, 36, -1, 4}, kDeadAlly, true, true},
        {{99, 5, 0, 0, 0, 30, -1, 0}, kWolf, true, false},
        {{99, 5, 0, 0, 0, 15, -1, 0}, kAlly, true, false},
        {{99, 5, 0, 0, 0, 4, -1, 0}, kAlly, true, false},
    };
    for (const auto& k : cases) {
        // Assigning a new object frees the one from the previous case. The two tests read the
        // pending command from this static, not from an argument.
        BattleLayer::s_attackInfo = std::make_unique<MsgAttackInfo>(k.info);
        BattleFighter* target = c.fighter(k.target);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(c.layer->selectedItemTarget(target), k.item)
            << k.info.usCommand << "/" << k.info.nTargetType << "/" << k.info.nTargetCode << " on " << k.target;
        EXPECT_EQ(c.layer->selectedSkillTarget(target), k.skill)
            << k.info.usCommand << "/" << k.info.nTargetType << "/" << k.info.nTargetCode << " on " << k.target;
    }
}

// A refused tap must not leave the refused fighter selected, because the next automatic target
// choice would start from it. The bear is selected first to prove that the earlier selection comes
// back.
TEST(Battle_Commands, AFailedTargetShowsAMessageAndTakesTheSelectionBack) {
    CommandRig c;
    c.turn();
    c.click(BattleLayer::kAttackButton);
    c.fighter(kBear)->runSelectedEffect();
    c.tapFighter(kPet);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(c.boxes(), std::vector<std::string>{text("wufaxuanzegaimubiao")});
    EXPECT_EQ(c.layer->getSelectedFighter(), c.fighter(kBear));
    c.tapFighter(kAlly);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(c.layer->getSelectedFighter(), c.fighter(kBear));
}

// The last digit of a cost code is the mode and the rest is the amount: 102 is a flat 10, and 904
// is 90 per mille of the maximum. The cost kinds 0, 1 and 2 draw on MP, HP and SP, with 150 as the
// SP maximum. Paying exactly what is left is allowed.
TEST(Battle_Commands, SkillCostsAndTheirColours) {
    CommandRig c;
    c.turn();
    BattleFighter* hero = c.fighter(kHero);  // MP 9 of 100, HP 1000 of 1000, SP 60
    ASSERT_NE(hero, nullptr);
    const struct {
        uint8_t kind;
        int32_t code;
        bool pays;
        const char* text;
    } cases[] = {
        {0, 92, true, "消耗MP：9"},       // 9 MP of 9
        {0, 102, false, "消耗MP：10"},    // 10 MP with 9 left
        {0, 904, true, "消耗MP：90"},     // 90 per mille of 100 is 9
        {0, 1004, false, "消耗MP：100"},  // 100 per mille of 100 is 10
        {1, 10002, true, "消耗HP：1000"},
        {1, 10012, false, "消耗HP：1001"},
        {1, 10004, true, "消耗HP：1000"},  // the whole of it
        {2, 602, true, "消耗SP：60"},
        {2, 612, false, "消耗SP：61"},
        {2, 4004, true, "消耗SP：400"},   // 400 per mille of 150 is 60
        {2, 4074, false, "消耗SP：407"},  // 61 of 60
        {0, 105, true, "消耗MP：10"},     // another mode always pays
        {3, 102, true, ""},
    };
    for (const auto& k : cases) {
        const _stMagicInfo_ s = skill(1, "x", 3, k.code, k.kind);
        EXPECT_EQ(BattleLayer::canPaySkill(s, hero), k.pays) << int(k.kind) << " " << k.code;
        // The text shows the amount from the code, not the resolved cost: 904 reads 90, although
        // it takes 9 from a maximum of 100.
        EXPECT_EQ(BattleLayer::skillCostText(s), k.text) << int(k.kind) << " " << k.code;
    }
    // Per mille in 64 bits: a big maximum does not wrap.
    hero->setMaxMagic(3000000000u);
    // One point below the maximum, so 1000 per mille costs 3000000000 and is refused, while 999
    // per mille costs 2997000000 and is paid. The product before the division is about
    // 3000000000000, far beyond 32 bits.
    hero->setCurrentMagic(2999999999u);
    EXPECT_FALSE(BattleLayer::canPaySkill(skill(1, "x", 3, 10004, 0), hero));
    EXPECT_TRUE(BattleLayer::canPaySkill(skill(1, "x", 3, 9994, 0), hero));
}

// The two colours are independent: the name turns grey while the skill cools down, and the cost
// turns red when the hero cannot pay. With 9 MP only the first skill, at 10 MP, has a red cost.
TEST(Battle_Commands, TheSkillListShowsNamesCostsAndCooldownColours) {
    CommandRig c;
    SkillSystem::getSingleton()->setBattleSkillVec(
        {skill(31, "烈焰", 3, 102), skill(32, "治愈", 2, 52), skill(33, "冰封", 21, 22)});
    c.turn();
    // Set after the turn has begun, because a new turn counts the cooldowns down.
    c.layer->pushUseSkillCoolTime({33, 2});
    tapNode(c.ringButton(BattleLayer::kSkillButton));
    auto* window = dynamic_cast<WyEngine::WyWindow*>(c.layer->getSkillList());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getTag(), 4700);
    EXPECT_EQ(window->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 160));
    auto* box = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", window));
    ASSERT_NE(box, nullptr);
    // The layer is the list's delegate, so a tap on a row arrives in its onListBoxItemSelected.
    EXPECT_EQ(box->getDelegate(), static_cast<WyEngine::WyListBoxDelegate*>(c.layer));
    ASSERT_EQ(box->getItems()->count(), 3);
    const struct {
        const char* name;
        scene2d::Color4B nameColour;
        const char* cost;
        scene2d::Color4B costColour;
    } rows[] = {
        {"烈焰", {247, 213, 76, 255}, "消耗MP：10", {254, 95, 106, 255}},
        {"治愈", {247, 213, 76, 255}, "消耗MP：5", {247, 213, 76, 255}},
        {"冰封", {134, 134, 134, 255}, "消耗MP：2", {247, 213, 76, 255}},
    };
    for (unsigned i = 0; i < 3; ++i) {
        auto* row = dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(i));
        ASSERT_NE(row, nullptr);
        auto* name = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("1", row));
        auto* cost = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("2", row));
        ASSERT_NE(name, nullptr);
        ASSERT_NE(cost, nullptr);
        EXPECT_STREQ(name->getText(), rows[i].name);
        EXPECT_EQ(name->getColor(), rows[i].nameColour) << i;
        EXPECT_STREQ(cost->getText(), rows[i].cost);
        EXPECT_EQ(cost->getColor(), rows[i].costColour) << i;
        // The row holds the flat choice, not the record.
        void* data = nullptr;
        unsigned size = 0;
        row->getScriptContent(&data, size);
        // The size is checked before the copy, since the row hands out raw bytes and memcpy would
        // read past a shorter record.
        ASSERT_EQ(size, sizeof(BattleSkillChoice));
        BattleSkillChoice choice;
        std::memcpy(&choice, data, size);
        const uint32_t id = choice.idMagic, third = choice.third;  // packed: read into aligned copies
        // Rows keep the order of the skill list, so row 0 is skill 31 with third value 70031.
        EXPECT_EQ(id, 31u + i);
        EXPECT_EQ(third, 70031u + i);
    }
    // The ring stays while the list is open; the panel hides with the list.
    EXPECT_TRUE(c.ringShown());
}

// In these cases type 3 takes the selected enemy or else the first one, type 2 does the same on
// the hero's side, type 0 is the hero and type 1 the pet. Type 21 stays pending until a tap.
TEST(Battle_Commands, AChosenSkillTakesItsAutomaticTargetOrWaitsForATap) {
    CommandRig c;
    // These skills cost 10 MP and the hero has 9, yet they are sent: the cost colours the list but
    // does not hold back the choice here.
    SkillSystem::getSingleton()->setBattleSkillVec(
        {skill(31, "a", 3), skill(32, "b", 2), skill(33, "c", 0), skill(34, "d", 1), skill(35, "e", 21)});
    c.turn();
    struct Case {
        unsigned row;
        uint32_t preselected;  // 0: none
        uint32_t target;       // 0: waits for a tap
        int targetType;
    } cases[] = {
        {0, 0, kWolf, 4},      // the first enemy in record order
        {0, kBear, kBear, 4},  // the selected enemy is kept
        {1, kBear, kHero, 1},  // the first of the hero's side
        {1, kAlly, kAlly, 4}, {2, kBear, kHero, 1}, {3, 0, kPet, 2}, {4, 0, 0, 0},
    };
    size_t sent = 0;
    for (const Case& k : cases) {
        // The selection left by the previous case is removed first, or it would count as a
        // preselected target in this one.
        if (BattleFighter* selected = c.layer->getSelectedFighter()) selected->cancleSelectedEffect();
        if (k.preselected) c.fighter(k.preselected)->runSelectedEffect();
        c.layer->showBattleSkillUI(false);
        auto* box = dynamic_cast<WyEngine::WyListBox*>(
            UIEditorParser::getSingleton()->getNodeByID("2", c.layer->getSkillList()));
        ASSERT_NE(box, nullptr);
        auto* row = dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(k.row));
        c.layer->onListBoxItemSelected(box, row, k.row);
        EXPECT_EQ(c.layer->getSkillList(), nullptr);
        ASSERT_NE(BattleLayer::s_attackInfo, nullptr);
        EXPECT_EQ(BattleLayer::s_attackInfo->usCommand, 99);
        const uint32_t id = 31 + k.row;
        // The waiting case must send nothing. It also skips the new turn at the loop's end, so the
        // choice is still open for the tap after the loop.
        if (k.target == 0) {
            EXPECT_EQ(commands().size(), sent) << k.row;
            continue;
        }
        ASSERT_EQ(commands().size(), ++sent) << k.row;
        EXPECT_EQ(commands().back(), command(99, c.layer->getTurnIndex(), k.target, k.targetType, id, 7, 0, 70000 + id))
            << k.row;
        // A sent command closes the panel, so the next case needs a fresh turn.
        c.turn();
    }
    // Type 21 waits: a tap on an enemy sends it.
    c.tapFighter(kBear);
    ASSERT_EQ(commands().size(), sent + 1);
    EXPECT_EQ(commands().back(), command(99, c.layer->getTurnIndex(), kBear, 4, 35, 7, 0, 70035));
}

// Choosing a cooling skill gives only the message. The list stays open with nothing pending, so
// the player can pick another skill.
TEST(Battle_Commands, ACoolingSkillShowsTheTurnsLeft) {
    CommandRig c;
    SkillSystem::getSingleton()->setBattleSkillVec({skill(31, "a", 3)});
    c.turn();
    c.layer->pushUseSkillCoolTime({31, 3});
    c.turn();  // counts down to 2
    EXPECT_EQ(c.layer->isSkillCoolDown(31), 2);
    c.layer->showBattleSkillUI(false);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", c.layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    c.layer->onListBoxItemSelected(box, dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(0)), 0);
    // The message is put together from two table texts with the remaining turns between them, here
    // 3 - 1 = 2.
    EXPECT_EQ(c.boxes(),
              std::vector<std::string>{std::string(text("gai ji neng haixu lengque")) + "2" + text("hui he")});
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
    EXPECT_NE(c.layer->getSkillList(), nullptr);
    EXPECT_TRUE(commands().empty());
}

// A second push for id 5 overwrites its 2 with 3 instead of adding an entry, so two entries
// remain. An id that was not pushed reads as 0.
TEST(Battle_Commands, CooldownsAreReplacedByIdAndCountDownToZero) {
    CommandRig c;
    c.layer->pushUseSkillCoolTime({5, 2});
    c.layer->pushUseSkillCoolTime({6, 1});
    c.layer->pushUseSkillCoolTime({5, 3});
    ASSERT_EQ(c.layer->getSkillCools().size(), 2u);
    EXPECT_EQ(c.layer->isSkillCoolDown(5), 3);
    EXPECT_EQ(c.layer->isSkillCoolDown(7), 0);
    // Four rounds are more than either skill needs, which shows that the counters stop at 0 and do
    // not go negative.
    for (int i = 0; i < 4; ++i) c.layer->coolDownSkill();
    EXPECT_EQ(c.layer->isSkillCoolDown(5), 0);
    EXPECT_EQ(c.layer->isSkillCoolDown(6), 0);
}

// The button is tested on both sides of its limit: 149 gives the message and no list, 150 opens
// the list.
TEST(Battle_Commands, TheSpButtonNeedsOneHundredFifty) {
    CommandRig c;
    // The SP bar is built at the turn's beginning and only when there are phantom skills, so the
    // list must be filled before the turn.
    SkillSystem::getSingleton()->setPhantonSkillVec({skill(41, "幻化", 3, 1502, 2)});
    c.turn();
    ASSERT_NE(c.layer->getSpBar(), nullptr);
    EXPECT_EQ(c.layer->getSpBar()->getMaxValue(), 150u);
    EXPECT_EQ(c.layer->getSpBar()->getValue(), 60u);
    c.fighter(kHero)->setCurSp(149);
    c.click(BattleLayer::kSpSkillButton);
    EXPECT_EQ(c.boxes(), std::vector<std::string>{text("spbuzu")});
    EXPECT_EQ(c.layer->getSkillList(), nullptr);
    c.fighter(kHero)->setCurSp(150);
    c.click(BattleLayer::kSpSkillButton);
    ASSERT_NE(c.layer->getSkillList(), nullptr);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", c.layer->getSkillList()));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getItems()->count(), 1);
    auto* row = dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(0));
    EXPECT_STREQ(dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("1", row))->getText(),
                 "幻化");
}

// Each step starts from the result of the one before. From 60 the values go to 90, then 190 is
// held at 150, then 110, then -390 is held at 0.
TEST(Battle_Commands, TheSpBarFollowsChangesWithinZeroToOneHundredFifty) {
    CommandRig c;
    SkillSystem::getSingleton()->setPhantonSkillVec({skill(41, "x", 3)});
    c.turn();
    // The extreme deltas are clamped too: 0 + 2147483647 ends at 150, and 150 - 2147483648 ends at
    // 0. The smallest int is written as a subtraction because 2147483648 does not fit an int
    // literal.
    const struct {
        int delta, sp;
    } steps[] = {{30, 90}, {100, 150}, {-40, 110}, {-500, 0}, {2147483647, 150}, {-2147483647 - 1, 0}};
    for (const auto& s : steps) {
        c.layer->upDateSpProgressBar(s.delta);
        EXPECT_EQ(c.fighter(kHero)->getCurSp(), s.sp) << s.delta;
        EXPECT_EQ(c.layer->getSpBar()->getValue(), unsigned(s.sp)) << s.delta;
    }
}

// Kinds 150, 250 and 1299 wait for a target, 350 and -150 go on the hero at once, and 5 and -7 do
// neither. The code column is compared only for the waiting kinds.
TEST(Battle_Commands, ItemsByKindCode) {
    CommandRig c;
    c.turn();
    const struct {
        int16_t kind;
        bool pending;
        bool sent;
        int32_t code;
    } cases[] = {
        {150, true, false, 150}, {250, true, false, 250}, {1299, true, false, 1299}, {350, false, true, -1},
        {5, false, false, 0},    {-7, false, false, 0},   {-150, false, true, -1},
    };
    for (const auto& k : cases) {
        // The pending command and the sent messages are cleared for each case, so the checks below
        // see only what this item did.
        BattleLayer::clearMsgAttackInfo();
        WyNetProbe::clear();
        // The item id is derived from the kind, 4850 for -150 for example, so a message that
        // carries another item's id is caught.
        ItemEx item(5000 + k.kind, 3000001, 1);
        item.kindCode = k.kind;
        c.layer->onTempBagItemChoose(&item);
        EXPECT_FALSE(c.ringShown()) << k.kind;
        if (k.pending) {
            ASSERT_NE(BattleLayer::s_attackInfo, nullptr) << k.kind;
            EXPECT_EQ(BattleLayer::s_attackInfo->usCommand, 4);
            EXPECT_EQ(BattleLayer::s_attackInfo->id, uint32_t(5000 + k.kind));
            EXPECT_EQ(BattleLayer::s_attackInfo->nTargetCode, k.code);
        } else {
            EXPECT_EQ(BattleLayer::s_attackInfo, nullptr) << k.kind;  // sent and freed, or nothing
        }
        if (k.sent) {
            ASSERT_EQ(commands().size(), 1u) << k.kind;
            EXPECT_EQ(commands()[0], command(4, c.layer->getTurnIndex(), kHero, 1, uint32_t(5000 + k.kind)));
            // Sending has ended the player's turn, so the next item needs a new one.
            c.turn();
        } else {
            EXPECT_TRUE(commands().empty()) << k.kind;
        }
    }
    // An item waiting for an ally goes on the tap, then is freed.
    BattleLayer::clearMsgAttackInfo();
    WyNetProbe::clear();
    ItemEx item(7777, 3000001, 1);
    item.kindCode = 150;
    c.layer->onTempBagItemChoose(&item);
    c.tapFighter(kAlly);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], command(4, c.layer->getTurnIndex(), kAlly, 4, 7777));
    // An item is used up by its tap, whereas a sent attack stays pending for the next turn.
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
}

TEST(Battle_Commands, TheItemButtonOpensThePicker) {
    CommandRig c;
    c.turn();
    tapNode(c.ringButton(BattleLayer::kItemButton));
    EXPECT_NE(getCurentSceneWindowController(3040), nullptr);
    EXPECT_TRUE(c.ringShown());  // the ring stays until an item is chosen
}

// The first click has the 0x200000 bit set in the map type and is refused with a message. The
// panel stays up, so the player can still choose another command.
TEST(Battle_Commands, EscapeIsThirtyFiveBytesAndRefusedOnACopyMap) {
    CommandRig c;
    c.turn();
    MapLayer::nType = 0x200000 | 0x14;
    c.click(BattleLayer::kEscapeButton);
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(c.boxes(), std::vector<std::string>{text("fubenbunengtaobao")});
    EXPECT_TRUE(c.panelShown());
    // Only the one bit is dropped and the rest of the type is kept, so the different outcome comes
    // from that bit.
    MapLayer::nType = 0x14;
    c.click(BattleLayer::kEscapeButton);
    ASSERT_EQ(commands().size(), 1u);
    // One two-byte code, one turn byte and eight four-byte fields make 35 bytes. The one-byte auto
    // flag of the other commands is a four-byte field here.
    EXPECT_EQ(commands()[0], be({{2, 6}, {1, 0}, {4, kHero}, {4, 1}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}}));
    EXPECT_EQ(commands()[0].size(), 35u);
    EXPECT_FALSE(c.panelShown());
    // The map type is static and would otherwise stay set for the tests that follow.
    MapLayer::nType = 0;
}

// Auto is one message in a battle's first turn: later turns bring neither a panel nor another
// command. The pending command keeps its auto flag after the battle, and the next battle starts
// from it.
TEST(Battle_Commands, AutoSendsAnAttackEveryFirstTurnAndCarriesIntoTheNextBattle) {
    CommandRig c;
    c.turn();
    // The selected ally is no target for an attack, so the automatic choice passes over it to the
    // first enemy, the wolf.
    c.fighter(kAlly)->runSelectedEffect();
    tapNode(c.ringButton(BattleLayer::kAutoButton));
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], command(1, 0, kWolf, 4, 0, 0, 1));
    EXPECT_TRUE(c.layer->getCancelAutoButton()->getIsVisible());
    EXPECT_TRUE(c.layer->getChatButton()->getIsVisible());
    EXPECT_FALSE(c.panelShown());
    // Later turns: no panel, nothing sent by the client.
    c.show();
    c.turn();
    EXPECT_FALSE(c.panelShown());
    EXPECT_EQ(commands().size(), 1u);
    inject(1040, battleMessage(4));
    EXPECT_EQ(c.rig.layer(), nullptr);
    ASSERT_NE(BattleLayer::s_attackInfo, nullptr);

    // A second battle: the panel and the cancel button, and auto 3.0 s into the first turn.
    WyNetProbe::clear();
    // The old layer is gone after action 4, so the pointer is replaced before the fighters are
    // added and looked up.
    c.layer = c.rig.begin();
    c.addFighters();
    c.turn();
    // The carried-over auto does not start at once: the panel stays open for three seconds, in
    // which the player can still cancel.
    EXPECT_TRUE(c.panelShown());
    EXPECT_TRUE(c.layer->getCancelAutoButton()->getIsVisible());
    auto* autoButton = dynamic_cast<WyEngine::WyButton*>(c.ringButton(BattleLayer::kAutoButton));
    EXPECT_NE(autoButton->getBackgroundTile(), nullptr);  // looks pressed
    // The ticks stop at 2.9 and then at 3.1 seconds, on either side of the 3.0 second start.
    scene2d::test::tick(2.9f);
    EXPECT_TRUE(commands().empty());
    scene2d::test::tick(0.2f);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], command(1, 0, kWolf, 4, 0, 0, 1));
    scene2d::test::tick(5.0f);
    EXPECT_EQ(commands().size(), 1u);  // once
}

// A ring button pressed during the wait does two things in order: it sends the cancel, then starts
// its own command. The attack then waits for a target, so the cancel is the only message.
TEST(Battle_Commands, AButtonBeforeTheAutoStartCancelsAuto) {
    CommandRig c;
    // The fourth value is the auto flag. Setting it by hand stands for an auto carried over from
    // an earlier battle without playing one.
    BattleLayer::s_attackInfo = std::make_unique<MsgAttackInfo>(MsgAttackInfo{1, 0, 0, 1, 0, -1, -1, 255});
    c.turn();
    ASSERT_TRUE(c.layer->getCancelAutoButton()->getIsVisible());
    c.click(BattleLayer::kAttackButton);
    ASSERT_EQ(commands().size(), 1u);
    // The cancel is code 201, the turn byte and the hero's id, seven bytes in all.
    EXPECT_EQ(commands()[0], be({{2, 201}, {1, 0}, {4, kHero}}));
    EXPECT_FALSE(c.layer->getCancelAutoButton()->getIsVisible());
    EXPECT_EQ(dynamic_cast<WyEngine::WyButton*>(c.ringButton(BattleLayer::kAutoButton))->getBackgroundTile(), nullptr);
    ASSERT_NE(BattleLayer::s_attackInfo, nullptr);
    EXPECT_EQ(BattleLayer::s_attackInfo->ucAuto, 0);  // the attack chosen after the cancel
    scene2d::test::tick(4.0f);
    EXPECT_EQ(commands().size(), 1u);  // no auto start
}

// The cancel button works turns after auto was switched on. Three turns have begun, so the message
// carries index 2.
TEST(Battle_Commands, CancelAutoFreesTheCommandAndSendsSevenBytes) {
    CommandRig c;
    c.turn();
    c.click(BattleLayer::kAutoButton);
    c.show();
    c.turn();
    c.turn();
    tapNode(c.layer->getCancelAutoButton());
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(commands()[1], be({{2, 201}, {1, 2}, {4, kHero}}));
    // Freed completely, so neither a later turn nor the next battle takes auto up again.
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
    EXPECT_FALSE(c.layer->getCancelAutoButton()->getIsVisible());
}

// Auto repeats the pending command where it can. An item is replaced by a plain attack with empty
// id fields, while a skill keeps its id, second and third values and only gains the flag.
TEST(Battle_Commands, AnAutoCarriedOverAfterAnItemBecomesAnAttack) {
    CommandRig c;
    c.turn();
    BattleLayer::s_attackInfo = std::make_unique<MsgAttackInfo>(MsgAttackInfo{4, 9, 0, 0, 0, -1, 150, 255});
    c.layer->onAutoButtonClicked();
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], command(1, 0, kWolf, 4, 0, 0, 1));
    // A skill keeps its fields.
    c.turn();
    BattleLayer::s_attackInfo = std::make_unique<MsgAttackInfo>(MsgAttackInfo{99, 31, 7, 0, 70031, 3, -1, 0});
    // The skill is of type 3, so the selected bear is kept as its target instead of the first
    // enemy.
    c.fighter(kBear)->runSelectedEffect();
    c.layer->onAutoButtonClicked();
    ASSERT_EQ(commands().size(), 2u);
    EXPECT_EQ(commands()[1], command(99, 1, kBear, 4, 31, 7, 1, 70031));
}

// The guide opens one step at a time: the skill button and the enemy it points at in the first
// turn, the SP button in the second, and everything in the third. A refused click gives the tip
// and changes nothing else.
TEST(Battle_Commands, TheTutorialAllowsOnlyTheGuidedButtons) {
    CommandRig c;
    c.rig.hero()->setKeepEfect(Hero::kStatusNewPlayerGuide);
    // Type 21 waits for a tap, which makes the guide's second step, pointing at an enemy,
    // possible.
    SkillSystem::getSingleton()->setBattleSkillVec({skill(31, "a", 21)});
    SkillSystem::getSingleton()->setPhantonSkillVec({skill(41, "b", 3)});
    c.turn();
    EXPECT_NE(c.rig.scene()->getUINode()->getChildByTag(Hero::UITagGuide), nullptr);
    c.click(BattleLayer::kAttackButton);
    EXPECT_EQ(c.tip(), text("guideMsg"));
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
    EXPECT_TRUE(c.ringShown());
    c.click(BattleLayer::kSkillButton);
    ASSERT_NE(c.layer->getSkillList(), nullptr);
    auto* box =
        dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("2", c.layer->getSkillList()));
    c.layer->onListBoxItemSelected(box, dynamic_cast<WyEngine::WyNode*>(box->getItems()->at(0)), 0);
    // The guide now points at the enemy at position 3 (its arrow lets only touches there through);
    // another fighter only gets the tip.
    EXPECT_EQ(c.layer->getGuideTarget(), kBear);
    // The handler is called directly, because the guide's arrow would stop a touch on the wolf
    // before it got to the layer.
    c.layer->onFighterClicked(c.fighter(kWolf));
    EXPECT_EQ(c.tip(), text("guideMsg"));
    EXPECT_TRUE(commands().empty());
    // The refusal clears the guide's target, yet the skill stays pending and the bear can still be
    // chosen.
    EXPECT_EQ(c.layer->getGuideTarget(), 0u);
    c.tapFighter(kBear);  // closes the tip
    EXPECT_TRUE(commands().empty());
    c.tapFighter(kBear);
    ASSERT_EQ(commands().size(), 1u);
    EXPECT_EQ(commands()[0], command(99, 0, kBear, 4, 31, 7, 0, 70031));
    // Second turn: only the SP button; third turn: the guide goes.
    c.show();
    c.turn();
    c.click(BattleLayer::kSkillButton);
    EXPECT_EQ(c.layer->getSkillList(), nullptr);
    c.click(BattleLayer::kSpSkillButton);
    // The message about too little SP, with 60 of the needed 150, proves that the guide let this
    // button through, since a refused button gives only the tip.
    EXPECT_EQ(c.boxes().back(), text("spbuzu"));
    c.show();
    c.turn();
    EXPECT_EQ(c.rig.scene()->getUINode()->getChildByTag(Hero::UITagGuide), nullptr);
    c.click(BattleLayer::kAttackButton);
    EXPECT_NE(BattleLayer::s_attackInfo, nullptr);
}

// The show ends the player's turn even when no command was given. The selection goes as well, so
// it cannot serve as a target in the next turn.
TEST(Battle_Commands, TheShowClosesTheTimerAndThePanel) {
    CommandRig c;
    c.turn();
    c.fighter(kWolf)->runSelectedEffect();
    c.show();
    EXPECT_EQ(c.layer->getState(), BattleLayer::kStateShow);
    EXPECT_EQ(c.layer->getCommandTimer(), nullptr);
    EXPECT_FALSE(c.panelShown());
    EXPECT_EQ(c.layer->getSelectedFighter(), nullptr);
}

// The switch changes a static flag and also the bars of fighters already on the field. The second
// tap puts the flag back for later tests.
TEST(Battle_Commands, TheHpSwitchTogglesItsTitleAndTheBars) {
    CommandRig c;
    c.turn();
    WyEngine::WyButton* blood = c.layer->getBloodSwitch();
    ASSERT_NE(blood, nullptr);
    tapNode(blood);
    EXPECT_FALSE(BattleFighter::isShowBlood);
    EXPECT_FALSE(c.fighter(kWolf)->getBloodBar()->getIsVisible());
    tapNode(blood);
    EXPECT_TRUE(BattleFighter::isShowBlood);
    EXPECT_TRUE(c.fighter(kWolf)->getBloodBar()->getIsVisible());
}

// Sending without a selected fighter is refused quietly: no message goes out, and the command
// waits for a proper target.
TEST(Battle_Commands, AnAttackWithoutASelectedFighterStaysUnsent) {
    CommandRig c;
    c.turn();
    c.click(BattleLayer::kAttackButton);
    c.layer->onSendAttackMsg();
    EXPECT_TRUE(commands().empty());
    EXPECT_NE(BattleLayer::s_attackInfo, nullptr);
}

// A plain attack outlives its battle as an auto command does, but without the auto flag. The next
// battle therefore shows no cancel button and sends nothing until a fighter is tapped.
TEST(Battle_Commands, APendingAttackIsResentByATapInTheNextBattle) {
    CommandRig c;
    c.turn();
    c.click(BattleLayer::kAttackButton);
    c.tapFighter(kWolf);
    ASSERT_EQ(commands().size(), 1u);
    inject(1040, battleMessage(4));
    ASSERT_NE(BattleLayer::s_attackInfo, nullptr);

    c.layer = c.rig.begin();
    c.addFighters();
    c.turn();
    EXPECT_TRUE(c.panelShown());
    EXPECT_FALSE(c.layer->getCancelAutoButton()->getIsVisible());
    c.tapFighter(kBear);
    ASSERT_EQ(commands().size(), 2u);
    // The turn byte is 0 again because the new battle counts its own turns, although the command
    // was chosen in the old one.
    EXPECT_EQ(commands()[1], command(1, 0, kBear, 4));
    // Only the game scene's end frees it.
    EXPECT_NE(BattleLayer::s_attackInfo, nullptr);
    BattleLayer::clearMsgAttackInfo();
    EXPECT_EQ(BattleLayer::s_attackInfo, nullptr);
}
