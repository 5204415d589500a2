// The story events of a battle: the queue, entrances, the dialogue window 4800 tapped through line by
// line with its speakers, the report 1050/2, a missing window and an entrance without a record.
#include <filesystem>
#include <fstream>

#include "BattleTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyAnimation.h"
#include "WyDetectLog.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "scene2d/Director.h"

using battletest::AnimationSpec;
using battletest::battleMessage;
using battletest::BattleRig;
using battletest::defineGroup;
using battletest::fighterMessage;
using battletest::FighterSpec;
using battletest::inject;
using scene2d::Point;

namespace {

// Gives the messages of one id in sending order, each as a row of plain numbers, so whole rows can
// be compared. The field types are lost here and have to be checked on the message itself.
std::vector<std::vector<int64_t>> sent(uint16_t id) {
    std::vector<std::vector<int64_t>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(roletest::numbers(m));
    return out;
}

// One spoken line: the figure shown as its speaker and the words.
struct Line {
    uint32_t look;
    std::string text;
};

// Builds 1050 with sub-code 1, which queues a dialogue; sub-code 2 sets the queue going. After the
// sub-code and a one-byte line count come four fields for each line, so two lines make 2 + 2 * 4 =
// 10 fields.
std::vector<std::string> talkMessage(const std::vector<Line>& lines) {
    std::vector<std::string> out = {"i16:1", battletest::n("u8", lines.size())};
    for (const Line& l : lines) {
        out.push_back("u32:0");
        out.push_back(battletest::n("u32", l.look));
        out.push_back("u8:0");
        out.push_back("str:" + l.text);
    }
    return out;
}

// Each test starts in a running battle with the hero and one wolf, and with no recorded messages.
// Tests queue events through inject, start them with 1050 sub-code 2 and then read the window, the
// fighters and the reports.
class Story : public ::testing::Test {
protected:
    void SetUp() override {
        WyDetectLog::getInstance()->setRecording(true);
        // The groups must be defined after the rig is constructed, because its constructor resets
        // the animation factory, and before the fighters that use them arrive. At 100 ms for each
        // of two frames, one pass lasts 200 ms.
        defineGroup(102000, {{202, 100, true}, {102, 100}});
        defineGroup(7801, {{10, 100, true}, {20, 100, true}, {60, 100}});
        layer = rig.begin();
        ASSERT_NE(layer, nullptr);
        hero.id = 1001;
        hero.look = 100101;
        hero.kind = __MSG_FIGHTER__::kKindPlayer;
        hero.camp = 1;
        hero.pos = 1;
        wolf.id = 201;
        inject(1048, fighterMessage(0, hero));
        inject(1048, fighterMessage(0, wolf));
        inject(1040, battleMessage(1));
        // Drops whatever the set-up has sent, so the counts of 1050 in the tests start from zero.
        WyNetProbe::clear();
    }
    void TearDown() override { WyDetectLog::getInstance()->setRecording(false); }

    WyEngine::WyNode* window() const { return layer->getDialogWindow(); }
    // Null while no dialogue is open, so the helpers below can be called at any time.
    WyEngine::WyNode* node(const char* path) const {
        return window() ? UIEditorParser::getSingleton()->getNodeByID(path, window()) : nullptr;
    }
    // An absent window reads as an empty text, so a comparison with a real line fails cleanly
    // instead of following a null pointer.
    std::string lineShown() const {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(node("2"));
        return box ? box->getText() : "";
    }
    // -1 tells a missing window or node apart from an open one with no speakers, which gives 0.
    int speakers() const { return node("1") ? node("1")->getChildrenCount() : -1; }
    // The transparent button over the text box.
    WyEngine::WyButton* tapButton() const {
        // The button is reached as a sibling of the text box: the first WyButton among the
        // children of the box's parent.
        WyEngine::WyNode* text = node("2");
        if (!text || !text->getParent()) return nullptr;
        for (scene2d::Node* child : *text->getParent()->getChildren())
            if (auto* b = dynamic_cast<WyEngine::WyButton*>(child)) return b;
        return nullptr;
    }
    void tap() { battletest::tapNode(tapButton()); }

    BattleRig rig;
    FighterSpec hero, wolf;
    BattleLayer* layer = nullptr;
};

}  // namespace

TEST_F(Story, Battle_EmptyQueueReportsTheNextTurnAtOnce) {
    // The set-up has already opened one turn, which leaves the counter at 0; this second message
    // raises it. The report carries the counter plus one, hence the 2 in the middle of {2, 2,
    // 1001}, while the tests without this step get 1.
    inject(1040, battleMessage(1));  // turn counter 1
    inject(1050, {"i16:2"});
    const auto reports = sent(1050);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::vector<int64_t>{2, 2, 1001}));
    const std::optional<WySentMessage> last = WyNetProbe::lastSent(1050);
    ASSERT_TRUE(last);
    ASSERT_EQ(last->fields.size(), 3u);
    EXPECT_EQ(last->fields[0].type, WyFieldType::u16);
    EXPECT_EQ(last->fields[1].type, WyFieldType::i32);
    EXPECT_EQ(last->fields[2].type, WyFieldType::i32);
    EXPECT_EQ(window(), nullptr);
}

TEST_F(Story, Battle_TwoEntrancesThenThreeLines) {
    FighterSpec a, b;
    a.id = 301;
    a.pos = 6;
    b.id = 302;
    b.pos = 7;
    inject(1048, fighterMessage(2, a));
    inject(1048, fighterMessage(2, b));
    inject(1050, talkMessage({{0, "我来了"}, {780100, "嗷呜"}, {0, "看招"}}));
    // The dialogue counts as one event however many lines it has: two entrances and one talk make
    // 3, not 5.
    EXPECT_EQ(layer->getBattleEvents().size(), 3u);
    inject(1050, {"i16:2"});
    // Both entrances have started within the one call, since an entrance does not hold up the
    // event behind it. The dialogue does, and it is already open below.
    for (uint32_t id : {301u, 302u}) {
        BattleFighter* f = layer->getFighterWithId(id);
        ASSERT_NE(f, nullptr) << id;
        EXPECT_LT(f->getPosition().x, 0) << id;  // outside, walking in
    }
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(lineShown(), "我来了");
    EXPECT_EQ(speakers(), 1);
    // Look 0 is a copy of the hero's figure.
    auto* first = dynamic_cast<WyEngine::WyRoleNode*>(node("1")->getChildren()->at(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->getRole(), nullptr);
    // The window must show a role of its own. Sharing the hero's would tie the figure on the map
    // to the life of the window.
    EXPECT_NE(first->getRole(), static_cast<WyRole*>(rig.hero()));
    ASSERT_NE(first->getRole()->getAnimation(), nullptr);
    EXPECT_TRUE(first->getRole()->getAnimation()->isMirror());
    EXPECT_TRUE(sent(1050).empty());

    tap();
    EXPECT_EQ(lineShown(), "嗷呜");
    EXPECT_EQ(speakers(), 2);  // speakers pile up
    tap();
    EXPECT_EQ(lineShown(), "看招");
    EXPECT_EQ(speakers(), 3);
    EXPECT_TRUE(sent(1050).empty());
    tap();
    EXPECT_EQ(window(), nullptr);
    EXPECT_TRUE(layer->getBattleEvents().empty());
    // The report leaves with the last tap, while the two newcomers are still walking; the time for
    // their walk passes only afterwards.
    EXPECT_EQ(sent(1050), (std::vector<std::vector<int64_t>>{{2, 1, 1001}}));

    // 2.5 s in steps of 0.05 s, about 50 frames, is enough for both walks to end. Positions 6 and
    // 7 on side 0 are then entries 5 and 6 of the table.
    scene2d::test::advance(2.5f, 0.05f);
    const float width = layer->getFighterWithId(301)->getContentSize().width;
    (void)width;
    EXPECT_EQ(layer->getFighterWithId(301)->getPosition(), setPoint(BattleFighter::s_fighterPositions[5]));
    EXPECT_EQ(layer->getFighterWithId(302)->getPosition(), setPoint(BattleFighter::s_fighterPositions[6]));
}

TEST_F(Story, Battle_DialogueBetweenEntrancesPlaysThemInOrder) {
    FighterSpec a;
    a.id = 301;
    a.pos = 6;
    inject(1050, talkMessage({{0, "一"}}));
    inject(1048, fighterMessage(2, a));
    inject(1050, {"i16:2"});
    EXPECT_EQ(layer->getFighterWithId(301), nullptr);  // waits behind the dialogue
    tap();
    EXPECT_EQ(window(), nullptr);
    // Closing the window resumes the queue in the same tap: the entrance plays and the report
    // follows without a second show message.
    EXPECT_NE(layer->getFighterWithId(301), nullptr);
    EXPECT_EQ(sent(1050).size(), 1u);
}

TEST_F(Story, Battle_EntranceWithoutARecordIsDropped) {
    __MSG_TALK_INFO__ ghost;
    ghost.idFighter = 999;
    // The event is put straight into the queue, because a 1048 message would bring a record with
    // it. The id without a record must be skipped without stopping the queue or its report.
    layer->addBattleEvnetMsg(ghost);
    inject(1050, {"i16:2"});
    EXPECT_EQ(layer->getFighterWithId(999), nullptr);
    EXPECT_TRUE(layer->getBattleEvents().empty());
    EXPECT_EQ(sent(1050).size(), 1u);
}

TEST_F(Story, Battle_MissingWindowDropsTheDialogueAndPlaysOn) {
    namespace fs = std::filesystem;
    const fs::path file = fs::path(WyPath::getInstance()->getUpdateDirectory()) / "ui" / "4800" / "4800.ui";
    fs::create_directories(file.parent_path());
    std::ofstream(file.string()).close();  // empty: read as missing
    FighterSpec a;
    a.id = 301;
    a.pos = 6;
    inject(1050, talkMessage({{0, "一"}, {0, "二"}}));
    inject(1048, fighterMessage(2, a));
    int before = 0;
    // Adds 1 for each recorded line that names 4800. Lines from earlier steps may match as well,
    // so the test compares the counts before and after.
    for (const std::string& l : WyDetectLog::getInstance()->recorded()) before += l.find("4800") != std::string::npos;
    inject(1050, {"i16:2"});
    int after = 0;
    for (const std::string& l : WyDetectLog::getInstance()->recorded()) after += l.find("4800") != std::string::npos;
    // The file goes before the checks, so that it cannot spoil the dialogue window for later
    // tests, whatever the checks find.
    fs::remove(file);
    EXPECT_EQ(window(), nullptr);
    EXPECT_NE(layer->getFighterWithId(301), nullptr);
    EXPECT_TRUE(layer->getBattleEvents().empty());
    EXPECT_EQ(sent(1050).size(), 1u);
    EXPECT_GE(after, before + 1);
}

TEST_F(Story, Battle_SecondShowWhileTheDialogueIsOpenWaitsForIt) {
    inject(1050, talkMessage({{0, "一"}}));
    inject(1050, {"i16:2"});
    // The second show must neither restart the dialogue nor send a report over it, and it must not
    // be paid back later: the tap yields one report, not two.
    inject(1050, {"i16:2"});
    EXPECT_TRUE(sent(1050).empty());
    tap();
    EXPECT_EQ(sent(1050).size(), 1u);
}
