// The team window on a running game scene: the nearby list with its filters and operate menu, the
// team page's rows, bars and roles, the team buttons, drops, the member popup, and the apply list.
#include <cstring>
#include <set>

#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyWindow.h"
#include "Quests/EscortMessageProcessor.h"
#include "Social/MailWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "SocialTestSupport.h"
#include "World/StringList.h"
#include "World/WyMsgRecive.h"

using namespace socialtest;
using WyEngine::WyLabel;
using WyEngine::WyNode;

namespace {

// The mail write window a mail entry opened over the team window, shown and put away again.
void closeMailWriteWindow() {
    WyEngine::WyNode* write = MailWindow::node("2010");
    // A fatal assertion in a helper leaves just the helper; the test that called it carries on.
    ASSERT_NE(write, nullptr);
    write->removeFromParentAndCleanup(true);
}

// Another player as 1014 gives it, with his level and profession byte.
std::vector<std::string> nearby(uint32_t id, const std::string& name, uint32_t status, int level = 30,
                                int profession = 20, int x100 = 1100) {
    // The two overwrites below rely on the field order of the record: index 4 is the level and
    // index 12 the profession byte. A field added in front of them would silently change something
    // else.
    std::vector<std::string> f = maptest::MapFixture::playerRecord(id, x100, 1250, name, status);
    f[4] = "u16:" + std::to_string(level);
    f[12] = "u8:" + std::to_string(profession);
    return f;
}

// A key that the table lacks comes back unchanged, so comparing two texts alone does not prove
// that the entry exists.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

std::string labelText(WyNode* node, int tag) {
    auto* label = node ? dynamic_cast<WyLabel*>(node->getChildByTag(tag)) : nullptr;
    return label && label->getIsVisible() ? label->getText() : "-";
}

// Gives false for a missing row and a missing child as well as for a hidden one, so a false result
// says the user cannot see it, not that it exists.
bool visible(WyNode* node, int tag) {
    WyNode* child = node ? node->getChildByTag(tag) : nullptr;
    return child && child->getIsVisible();
}

class TeamWindowTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        // The guide step is static and survives from one test to the next; a left-over 9 would
        // change how the team window behaves.
        WyMsgRecive::guideValue = -1;
        // The map's load window would take every touch.
        ASSERT_TRUE(f.loadMap());
        hero = f.placeHero(600, 600);
    }

    // Looked up afresh on each call, so it turns null once the window has been taken off the scene
    // instead of dangling.
    TeamWindow* window() const {
        return dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    }
    TeamWindow* open(unsigned page) {
        team->showTeamWindow(page);
        scene2d::test::advance(1.0f, 0.1f);
        // Requests sent while the window opened are dropped here, so what a test reads afterwards
        // comes from its own actions. The second of frames before it has to come first.
        WyNetProbe::clear();
        return window();
    }

    // The string lists on the UI node, oldest first.
    static std::vector<StringList*> menus() {
        std::vector<StringList*> out;
        for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
            if (auto* l = dynamic_cast<StringList*>(n)) out.push_back(l);
        return out;
    }
    static StringList* topMenu() {
        // The newest menu is the last child, so this one is on top even while an older one is
        // still attached. Null means no menu is open.
        const auto all = menus();
        return all.empty() ? nullptr : all.back();
    }
    static std::vector<std::string> entries(StringList* menu) {
        std::vector<std::string> out;
        // Entry buttons are tagged 0, 1, 2 and so on, and the walk stops at the first tag without
        // a labelled button. A null menu gives an empty list, not a crash.
        for (int i = 0; menu; ++i) {
            auto* button = dynamic_cast<WyEngine::WyButton*>(menu->getChildByTag(i));
            auto* label = button ? dynamic_cast<WyLabel*>(button->getChildByTag(StringList::kEntryLabelTag)) : nullptr;
            if (!label) break;
            out.push_back(label->getText());
        }
        return out;
    }
    static void choose(StringList* menu, int index) {
        ASSERT_NE(menu, nullptr);
        // The handler is called directly with the entry's button, so no touch has to reach it. The
        // index is the same tag that entries() counts by.
        menu->onMenuClikced(menu->getChildByTag(index));
        scene2d::test::tick(0);
    }
    // The name labels of the nearby list in order.
    std::vector<std::string> listedNames() const {
        std::vector<std::string> out;
        // window() is used without a null check, so this may be called only while the team window
        // is open.
        WyEngine::WyListBox* list = window()->playerList();
        for (unsigned i = 0; list && i < list->itemCount(); ++i)
            out.push_back(labelText(list->itemAt(i), TeamWindow::kRowName));
        return out;
    }
    // Taps the nearby row of the player.
    void selectRow(unsigned row) {
        WyEngine::WyListBox* list = window()->playerList();
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->itemCount());
        // The tap goes through the real touch path. Besides selecting the row it opens the operate
        // menu, which the tests then fetch with topMenu().
        tapNode(list->itemAt(row));
    }
};

}  // namespace

TEST_F(TeamWindowTest, TeamWindow_OpensOnceAndIsRefusedWhileOneIsShown) {
    TeamWindow* first = open(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pages()->selectedPageIndex(), 0);
    ASSERT_NE(UIEditorParser::getSingleton()->getNodeByID("2001"), nullptr);
    // A second one cannot be built while "2001" is on the scene, even when made by hand.
    scene2d::RefPtr<TeamWindow> second(new TeamWindow());
    // The object is created holding one reference and RefPtr adds its own. Releasing the first
    // leaves RefPtr as sole owner, so the refused window is freed at the end of the test.
    second->release();
    EXPECT_FALSE(second->init());
    team->showTeamWindow(1);
    EXPECT_EQ(window(), first);
    // The request for page 1 neither replaces the open window nor changes its page.
    EXPECT_EQ(first->pages()->selectedPageIndex(), 0);
}

TEST_F(TeamWindowTest, TeamWindow_FiltersPickPlayersByTheirTeamBits) {
    // The status bits decide the group: 0x200000 means in a team and 0x40 added to it means
    // leader. Hence 0x200040 is a leader, 0x200000 an ordinary member, and 0x80 marks an escort
    // without saying anything about a team.
    inject(1014, nearby(3001, "Free", 0));
    inject(1014, nearby(3002, "Lead", 0x200040));
    inject(1014, nearby(3003, "Member", 0x200000));
    inject(1014, nearby(3004, "Escort", 0x80));
    TeamWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    // The escort has no team bit, so filter 1 lists him as free, and his name carries a prefix
    // text in front. Filter 3 leaves out the leader although he has the team bit too.
    struct Case {
        int filter;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"Free", "Lead", "Member", std::string(text("str00037")) + "Escort"}},
        {1, {"Free", std::string(text("str00037")) + "Escort"}},
        {2, {"Lead"}},
        {3, {"Member"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        w->refreshSurroundingPlayerList(c.filter);
        EXPECT_EQ(listedNames(), c.names);
    }
    // The filter menu: its choice filters the list by its index.
    w->onClickSiftBtn(nullptr);
    // The entries stand in the order of the filter numbers, which is what lets the chosen index
    // serve as the filter without a lookup.
    EXPECT_EQ(entries(topMenu()),
              (std::vector<std::string>{text("quan bu"), text("kong xian"), text("dui zhang"), text("dui yuan")}));
    choose(topMenu(), 2);
    EXPECT_EQ(listedNames(), (std::vector<std::string>{"Lead"}));
    // Filtering works on the players already known to the map and asks the server for nothing.
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(TeamWindowTest, TeamWindow_RowsShowLevelAsDecimalTheProfessionAndCarryTheId) {
    // 65535 is the largest level the u16 field can hold; read as a signed 16-bit number it would
    // show as -1.
    inject(1014, nearby(3001, "Free", 0, 65535, 20));
    inject(1014, nearby(3002, "Lead", 0x200040, 7, 200));  // profession index 20: no name
    inject(1014, nearby(3003, "Member", 0x200000, 12, 30));
    TeamWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    WyEngine::WyListBox* list = w->playerList();
    ASSERT_EQ(list->itemCount(), 3u);
    // Profession bytes 20 and 30 give indexes 2 and 3, which have names. Byte 200 gives none, and
    // then the unknown text replaces the whole label, level 7 included.
    struct Case {
        const char* level;
        const char* state;
        int32_t id;
    } cases[] = {
        {"65535级 刺客", "kong xian", 3001},
        {"未知", "dui zhang", 3002},
        {"12级 法师", "dui yuan", 3003},
    };
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        WyNode* row = list->itemAt(i);
        EXPECT_EQ(labelText(row, TeamWindow::kRowLevel), cases[i].level);
        EXPECT_EQ(labelText(row, TeamWindow::kRowState), text(cases[i].state));
        auto* level = dynamic_cast<WyLabel*>(row->getChildByTag(TeamWindow::kRowLevel));
        int32_t id = 0;
        // The player's id is attached to the level label, not to the row, so code that needs to
        // know whose row it is has to read it from there.
        ASSERT_TRUE(getScriptContentInt(level, id));
        EXPECT_EQ(id, cases[i].id);
        for (int tag : {TeamWindow::kRowName, TeamWindow::kRowLevel, TeamWindow::kRowState}) {
            const scene2d::Color4B c = dynamic_cast<WyLabel*>(row->getChildByTag(tag))->getColor();
            EXPECT_EQ((std::vector<int>{c.r, c.g, c.b, c.a}), (std::vector<int>{247, 213, 76, 255}));
        }
    }
}

TEST_F(TeamWindowTest, TeamWindow_OperateMenuActsOnThePlayerStillOnTheMap) {
    inject(1014, nearby(3002, "Lead", 0x200040));
    inject(1014, nearby(3004, "Escort", 0x80, 30, 20, 1200));
    TeamWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    // Items count from 0 in the menu. Item 2 depends on the player: a leader is asked for a place
    // with sub-code 6, another player is invited with sub-code 2.
    struct Case {
        unsigned row;
        int item;
        uint16_t id;
        std::vector<std::string> fields;
    } cases[] = {
        {0, 2, 1023, {"i16:6", "i32:3002"}},                      // a leader: ask to join
        {1, 2, 1023, {"i16:2", "i32:3004"}},                      // otherwise invite
        {1, 4, 1019, {"i16:1", "i32:0", "str:Escort"}},           // friend by name
        {1, 5, 1019, {"i16:5", "u8:0", "i32:3004", "str:"}},      // black list by id
        {1, 6, 1157, {"u16:1", "u8:0", "i32:1001", "i32:3004"}},  // spar
        {1, 7, 1158, {"u16:2", "u8:0", "i32:1001", "u32:3004"}},  // PK
        {1, 8, 1158, {"u16:5", "u8:0", "i32:1001", "u32:3004"}},  // rob the escort
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.item));
        selectRow(c.row);
        StringList* menu = topMenu();
        ASSERT_NE(menu, nullptr);
        // The ninth entry, robbing the escort, exists only for the player with the escort bit; the
        // leader's menu ends at index 7.
        EXPECT_EQ(entries(menu).size(), c.row == 1 ? 9u : 8u);
        WyNetProbe::clear();
        choose(menu, c.item);
        EXPECT_EQ(sent(c.id), (std::vector<std::vector<std::string>>{c.fields}));
        // Opening the menu or choosing from it records the player in the team system, where this
        // shared id outlives the menu.
        EXPECT_EQ(team->selectedPlayerId, c.row == 0 ? 3002 : 3004);
        closeBusy();
    }
    // Mail goes to the mail system with the name.
    selectRow(0);
    choose(topMenu(), 3);
    EXPECT_EQ(MailSystem::getSingleton()->record().calls().back(), "showSendMailToPlayer Lead");
    closeMailWriteWindow();

    // The menu's third item follows the hero's team.
    inject(1026, join({"i16:0", "u8:1"}, {member(1001, "Hero", 1, 1)}));
    selectRow(0);
    // The same leader got the join request above while the hero had no team. Now that the hero has
    // one, item 2 offers to invite him instead.
    EXPECT_EQ(entries(topMenu())[2], text("yao qing zudui"));
    choose(topMenu(), 7);

    // A player who left the map after the menu opened: nothing is sent.
    selectRow(1);
    StringList* menu = topMenu();
    // The menu stays open while its player disappears, so the choice has to look him up again
    // rather than trust what was found when it opened.
    layer->leaveMap(3004);
    ASSERT_EQ(layer->getPlayer(3004), nullptr);
    WyNetProbe::clear();
    choose(menu, 6);
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST(TeamWindow_Bars, ThirtyTimesValueOverMaxClampedToTheBar) {
    // The values are 64 bits wide because 30 times 2147483647 does not fit in 32, and the quotient
    // of -2147483648 and -1 does not either.
    struct Case {
        int64_t value, max;
        unsigned bar;
    } cases[] = {{300, 400, 22},
                 {400, 400, 30},
                 {500, 400, 30},
                 {-5, 400, 0},
                 {7, 0, 30},
                 {0, 0, 0},
                 {2147483647, 2147483647, 30},
                 {2147483647, 2, 30},
                 {1, 2147483647, 0},
                 {-2147483648LL, -1, 30}};
    // Fractions are cut off: 30 x 300 / 400 is 22.5 and gives 22. A maximum of 0 does not divide
    // by zero: a value of 7 then fills the bar, and 0 leaves it empty.
    for (const Case& c : cases) EXPECT_EQ(TeamWindow::barValue(c.value, c.max), c.bar) << c.value << "/" << c.max;
}

TEST_F(TeamWindowTest, TeamWindow_TeamPageDrawsMembersInTheirRowsWithBarsAndRoles) {
    TeamWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->teamList(), nullptr);
    // The three rows exist even without a team; members are drawn into them and no row is added or
    // removed.
    ASSERT_EQ(w->teamList()->itemCount(), 3u);
    // Alone, in no team: row 0 shows the create and the invite buttons.
    EXPECT_TRUE(visible(w->teamRow(0), TeamWindow::kCreateButton));
    EXPECT_TRUE(visible(w->teamRow(0), TeamWindow::kInviteButton));
    EXPECT_FALSE(visible(w->teamRow(1), TeamWindow::kInviteButton));
    // Creating a team sends the hero's own id, and the request raises the busy indicator, which is
    // closed before the next step.
    tapNode(w->teamRow(0)->getChildByTag(TeamWindow::kCreateButton));
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:0", "i32:1001"}}));
    closeBusy();

    // The hero leads; the member at position 3 sits in slot 1; one at position 7 names no row.
    inject(1026, join({"i16:0", "u8:3"}, {member(1001, "Hero", 1, 1, {{19, 700201}, {32, 5}}), member(4004, "Cy", 3),
                                          member(9009, "Far", 7)}));
    EXPECT_EQ(labelText(w->teamRow(0), TeamWindow::kNameLabel), "Hero");
    // Cy is the second record and so lies in slot 1, but he is drawn by his position: 3 - 1 = row
    // 2. Row 1 stays blank because no one has position 2.
    EXPECT_EQ(labelText(w->teamRow(2), TeamWindow::kNameLabel), "Cy");
    EXPECT_EQ(labelText(w->teamRow(1), TeamWindow::kNameLabel), "-");
    EXPECT_EQ(labelText(w->teamRow(2), TeamWindow::kHpLabel), "300/400");
    EXPECT_EQ(labelText(w->teamRow(2), TeamWindow::kMpLabel), "50/80");
    EXPECT_EQ(labelText(w->teamRow(2), TeamWindow::kLevelLabel), "12级 战士");
    // The same node id occurs in each row, so the search is limited to one row by passing it as
    // the parent.
    auto* hp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("20-21", w->teamRow(2)));
    auto* mp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("30-31", w->teamRow(2)));
    ASSERT_TRUE(hp && mp);
    EXPECT_EQ(hp->getValue(), 22u);  // 30 x 300 / 400
    // 30 x 50 / 80 is 18.75, again cut and not rounded.
    EXPECT_EQ(mp->getValue(), 18u);  // 30 x 50 / 80
    EXPECT_EQ(hp->getMaxValue(), 30u);
    EXPECT_NE(w->teamRow(0)->getChildByTag(TeamWindow::kRoleNode), nullptr);
    EXPECT_NE(w->teamRow(2)->getChildByTag(TeamWindow::kRoleNode), nullptr);
    // A free row has no role node at all, so a member who leaves must not leave his figure behind.
    EXPECT_EQ(w->teamRow(1)->getChildByTag(TeamWindow::kRoleNode), nullptr);
    // The leader's kick and promote buttons on every row he sees, the invite button on the free row.
    for (int r : {0, 2}) {
        EXPECT_TRUE(visible(w->teamRow(r), TeamWindow::kKickButton)) << r;
        EXPECT_TRUE(visible(w->teamRow(r), TeamWindow::kPromoteButton)) << r;
        EXPECT_TRUE(visible(w->teamRow(r), TeamWindow::kMemberButton)) << r;
    }
    EXPECT_TRUE(visible(w->teamRow(1), TeamWindow::kInviteButton));
    EXPECT_FALSE(visible(w->teamRow(0), TeamWindow::kCreateButton));
    // The member buttons: the hero's own row green, another member white.
    const scene2d::Color4B own = dynamic_cast<WyEngine::WyButton*>(w->teamRow(0)->getChildByTag(50))->getTitleColor();
    const scene2d::Color4B other = dynamic_cast<WyEngine::WyButton*>(w->teamRow(2)->getChildByTag(50))->getTitleColor();
    EXPECT_EQ((std::vector<int>{own.r, own.g, own.b}), (std::vector<int>{145, 221, 12}));
    EXPECT_EQ((std::vector<int>{other.r, other.g, other.b}), (std::vector<int>{255, 255, 255}));

    // Kick on Cy's row kicks him; on the leader's own row the leader leaves; promote on his own dismisses.
    WyNetProbe::clear();
    tapNode(w->teamRow(2)->getChildByTag(TeamWindow::kKickButton));
    tapNode(w->teamRow(2)->getChildByTag(TeamWindow::kPromoteButton));
    // The kick raises no busy indicator, so the promote tap could follow it directly. The promote
    // request does raise one, and it is closed before the leader's own row is tapped.
    closeBusy();
    // The same two buttons mean something else on the hero's own row: kick sends the leave request
    // 1 and promote sends the dismissal 11, both with his own id.
    tapNode(w->teamRow(0)->getChildByTag(TeamWindow::kKickButton));
    tapNode(w->teamRow(0)->getChildByTag(TeamWindow::kPromoteButton));
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:12", "u8:0", "i32:4004"},
                                                                 {"i16:34", "u8:0", "i32:4004"},
                                                                 {"i16:1", "u8:0", "i32:1001"},
                                                                 {"i16:11", "u8:0", "i32:1001"}}));
    // The window keeps the flag itself for now.
    EXPECT_TRUE(w->getLeaveRequested());
}

TEST_F(TeamWindowTest, TeamWindow_AMemberAwayAndBadValuesDrawWithinTheirRows) {
    TeamWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    // The fourth argument is the member's state, and 2 stands for temporarily away. The elements
    // replaced below are the record's own fields, so their indexes depend on its order.
    std::vector<std::string> away = member(5005, "Away", 2, 2);
    away[3] = "i32:900";  // hp above max
    away[5] = "i32:-40";  // negative mp
    away[6] = "i32:0";    // max mp 0
    away[7] = "u16:200";  // job without a name
    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1), away}));
    // A state change for an id outside the team must not touch a row.
    inject(1026, {"i16:5", "u32:7007", "u8:1"});  // nobody
    // The label shows the raw 900 although it is above the maximum; limiting is left to the bar,
    // which stays at 30.
    EXPECT_EQ(labelText(w->teamRow(1), TeamWindow::kHpLabel), "900/400");
    // A maximum of 0 is shown as 1, while the negative value is printed as it is. The mana bar
    // drawn from the same numbers is empty.
    EXPECT_EQ(labelText(w->teamRow(1), TeamWindow::kMpLabel), "-40/1");
    // With no job name the level stays, followed by the space. The nearby list differs here: it
    // replaces the whole label with the unknown text.
    EXPECT_EQ(labelText(w->teamRow(1), TeamWindow::kLevelLabel), "12级 ");
    auto* hp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("20-21", w->teamRow(1)));
    auto* mp =
        dynamic_cast<WyEngine::WyProgressBar*>(UIEditorParser::getSingleton()->getNodeByID("30-31", w->teamRow(1)));
    ASSERT_TRUE(hp && mp);
    EXPECT_EQ(hp->getValue(), 30u);
    EXPECT_EQ(mp->getValue(), 0u);
    // Being away has its own title colour, which differs from both the hero's green and the white
    // of a present member.
    const scene2d::Color4B c = dynamic_cast<WyEngine::WyButton*>(w->teamRow(1)->getChildByTag(50))->getTitleColor();
    EXPECT_EQ((std::vector<int>{c.r, c.g, c.b}), (std::vector<int>{254, 95, 106}));
    // Nobody leads: no kick or promote buttons.
    EXPECT_FALSE(visible(w->teamRow(1), TeamWindow::kKickButton));
}

TEST_F(TeamWindowTest, TeamWindow_TeamButtonsFollowTheHerosState) {
    TeamWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    // The members decide what the team holds, while heroStatus sets the bits on the hero's figure;
    // both must describe the same situation for a case to make sense.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> members;  // 1026 records
        uint32_t heroStatus;
        bool second, fourth;
        std::vector<std::vector<std::string>> sent;  // by tapping buttons 2, 3, 4 in turn
    };
    // A leader's button 2 is hidden, button 3 switches auto-invite locally and button 4 asks for
    // the apply list, so one request is expected. For a member, button 3 sends 56 to step away,
    // and once the away bit 0x40000000 is set it sends 55 to come back.
    const Case cases[] = {
        {"in no team", {}, 0, true, true, {{"i16:13"}, {"i16:14"}}},
        {"leader", {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}, 0x200040, false, true, {{"i16:21"}}},
        {"member",
         {member(1001, "Hero", 2), member(3003, "Bo", 1, 1)},
         0x200000,
         true,
         false,
         {{"i16:1", "u8:0", "i32:1001"}, {"i16:56"}}},
        {"member away",
         {member(1001, "Hero", 2, 2), member(3003, "Bo", 1, 1)},
         0x40200000,
         true,
         false,
         {{"i16:1", "u8:0", "i32:1001"}, {"i16:55"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->showTeamUISelectPage(1);
        team->clearTeamData();
        team->autoAccept = false;
        // The case without a team sends no list at all, leaving the slots as clearTeamData left
        // them.
        if (!c.members.empty()) inject(1026, join({"i16:0", "u8:" + std::to_string(c.members.size())}, c.members));
        hero->setKeepEfect(c.heroStatus);
        // The buttons are renewed by a one-second timer, so a changed status shows after a full
        // second and not at once.
        scene2d::test::tick(1.0f);
        EXPECT_EQ(w->teamButton(2)->getIsVisible(), c.second);
        EXPECT_EQ(w->teamButton(4)->getIsVisible(), c.fourth);
        // The leader's button 3 flips this switch when tapped, so it is set back before the taps.
        team->autoInvite = false;
        WyNetProbe::clear();
        for (int b = 2; b <= 4; ++b) {
            // A hidden button is passed over, which is why the expected lists may be shorter than
            // three.
            if (!w->teamButton(b)->getIsVisible()) continue;
            tapNode(w->teamButton(b));
            scene2d::test::advance(3.5f, 0.5f);  // a message box closes
        }
        std::vector<std::vector<std::string>> requests;
        for (const auto& r : sent(1023))
            if (r != std::vector<std::string>{"i16:20"}) requests.push_back(r);  // the auto-accept timer's
        EXPECT_EQ(requests, c.sent);
        closeBusy();
    }
    // The leader's auto-invite switch shows its message each way.
    team->clearTeamData();
    inject(1026, join({"i16:0", "u8:1"}, {member(1001, "Hero", 1, 1)}));
    team->autoInvite = false;
    scene2d::test::tick(1.0f);
    tapNode(w->teamButton(3));
    // The switch was off, so a single tap must turn it on.
    EXPECT_TRUE(team->autoInvite);
}

TEST_F(TeamWindowTest, TeamWindow_DropsOnAnotherRowChangeThePosition) {
    TeamWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    inject(1026, join({"i16:0", "u8:3"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2), member(4004, "Cy", 3)}));
    WyNode* ui = WyEngine::WyBaseScene::getRunningScene()->getUINode();
    WyEngine::WyWindow* root = w->getWindow();
    // The drop point a row reports: its top-left corner on the UI node.
    auto dropOn = [&](int row, float dx, float dy) {
        // Row rectangles are in the window's own coordinates with y growing upwards, so the top
        // edge is the origin plus the height. The point then goes through world space to the UI
        // node, where drops are reported.
        const scene2d::Rect& r = w->rowRect(row);
        const scene2d::Point topLeft(r.origin.x + dx, r.origin.y + r.size.height + dy);
        return ui->toNodeSpace(root->toWorld(topLeft));
    };
    // The row index of the target becomes position index + 1: dropping row 0 on row 2 sends id
    // 1001 with position 3. An offset of 5 and -5 still counts as that row, while a drop on the
    // own row or far outside sends nothing.
    struct Case {
        int from;
        int onto;
        float dx, dy;
        std::vector<std::vector<std::string>> sent;
    } cases[] = {
        {0, 2, 0, 0, {{"i16:19", "i32:1001", "u8:3"}}},
        {2, 1, 5, -5, {{"i16:19", "i32:4004", "u8:2"}}},
        {1, 1, 0, 0, {}},
        {0, 0, 0, 2000, {}},  // far above every row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.onto));
        WyNetProbe::clear();
        auto* row = dynamic_cast<WyEngine::WyDragNode*>(w->teamRow(c.from));
        ASSERT_NE(row, nullptr);
        // Calling the handler directly checks the choice of the target row alone, apart from the
        // touch handling that a real drag adds.
        w->onNodeEndDrag(row, dropOn(c.onto, c.dx, c.dy));
        EXPECT_EQ(sent(1023), c.sent);
        closeBusy();
    }
    // A real drag: hold row 0, carry it to row 2 and let go.
    WyNetProbe::clear();
    ASSERT_TRUE(dragRow(w, 0, 2));
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:19", "i32:1001", "u8:3"}}));
    // The row is back home and its buttons still answer.
    closeBusy();
    // The dragged row needs a moment to travel home; tapping earlier could miss its button.
    scene2d::test::advance(0.3f, 0.1f);
    EXPECT_EQ(w->memberPopup(), nullptr);  // the release chose no row
    WyNetProbe::clear();
    tapNode(w->teamRow(0)->getChildByTag(TeamWindow::kKickButton));
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:1", "u8:0", "i32:1001"}}));
}

TEST_F(TeamWindowTest, TeamWindow_MemberPopupNamesTheMemberOfTheRowAndGoesWithTheWindow) {
    TeamWindow* w = open(1);
    ASSERT_NE(w, nullptr);
    // The records arrive out of order, so Cy is in slot 0 and on row 2. A popup that took its row
    // for a slot index would name the wrong member or none.
    inject(1026, join({"i16:0", "u8:2"}, {member(4004, "Cy", 3), member(1001, "Hero", 1, 1)}));
    // The hero's own row opens nothing.
    w->showUserInfo(0);
    EXPECT_EQ(w->memberPopup(), nullptr);
    tapNode(w->teamRow(2)->getChildByTag(TeamWindow::kMemberButton));
    WyNode* popup = w->memberPopup();
    ASSERT_NE(popup, nullptr);
    // The popup hangs on the UI node beside the window, not inside it, so closing the window does
    // not take it along by itself.
    EXPECT_EQ(popup->getParent(), WyEngine::WyBaseScene::getRunningScene()->getUINode());
    EXPECT_EQ(w->getPopupRow(), 2);
    ASSERT_NE(dynamic_cast<WyEngine::WyWindow*>(popup)->getTitle(), nullptr);
    WyNetProbe::clear();
    tapNode(popup->getChildByTag(TeamWindow::kPopupFriend));
    tapNode(popup->getChildByTag(TeamWindow::kPopupShield));
    tapNode(popup->getChildByTag(TeamWindow::kPopupMail));
    closeMailWriteWindow();
    tapNode(popup->getChildByTag(TeamWindow::kPopupCallMaster));
    // Two messages from four taps: mail and the master call send no 1019. The friend request here
    // goes by id with an empty name, unlike the nearby menu, which sends the name and id 0.
    EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{{"i16:1", "i32:4004", "str:"},
                                                                 {"i16:5", "u8:0", "i32:4004", "str:"}}));
    EXPECT_EQ(MailSystem::getSingleton()->record().calls().back(), "showSendMailToPlayer Cy");
    tapNode(popup->getChildByTag(TeamWindow::kPopupView));
    EXPECT_EQ(team->selectedPlayerId, 4004);

    // The window goes: its popup and menus go too, and the team system hears its flags.
    w->onClickSiftBtn(nullptr);
    ASSERT_FALSE(menus().empty());
    w->onClickDisOrLeave(nullptr);  // the leader dismisses
    // The popup is kept alive so that its parent can still be read after the window has dropped
    // it.
    scene2d::RefPtr<WyNode> held(popup);
    removeCurentSceneWindowController(TeamWindow::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_TRUE(menus().empty());
    EXPECT_EQ(window(), nullptr);
    // The flag set by the dismissal reaches the team system when the window goes, which is why it
    // is checked after the closing frames.
    EXPECT_TRUE(team->quitRequested);
}

TEST_F(TeamWindowTest, TeamWindow_APurgedTeamSystemHearsNothingFromTheClosingWindow) {
    TeamWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    // The extra reference postpones the window's destructor until after the purge, the order this
    // test is about.
    scene2d::RefPtr<TeamWindow> held(w);
    // Leaves the window with a flag to report, so the destructor has a reason to turn to the team
    // system.
    w->onClickDisOrLeave(nullptr);
    removeCurentSceneWindowController(TeamWindow::kWindowTag);
    scene2d::test::advance(1.0f, 0.1f);
    TeamSystem::purgeSingleton();
    held = nullptr;  // the destructor finds no team system
    // Still null: the destructor has to check the pointer and not call getSingleton, which would
    // create a new system.
    EXPECT_EQ(TeamSystem::_singleton, nullptr);
}

TEST_F(TeamWindowTest, TeamWindow_GuideStepNinePointsAtTheTeamTabUntilItIsChosen) {
    // Set before the window opens, because SetUp has put it back to -1 and the window must find
    // the step active.
    WyMsgRecive::guideValue = 9;
    TeamWindow* w = open(0);
    ASSERT_NE(w, nullptr);
    w->showTeamUISelectPage(1);
    // Choosing page 1 finishes the step, and -1 says that no guide step is active any more.
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
}

TEST_F(TeamWindowTest, ApplyList_RowsAppendAndRowKIsRecordK) {
    inject(1026, join({"i16:4", "u8:2"}, {member(3003, "Bo", 0), member(4004, "Cy", 0)}));
    auto* list = dynamic_cast<TeamInvitorListController*>(getCurentSceneWindowController(2023));
    ASSERT_NE(list, nullptr);
    // Arrives while the list window is open, so its record goes to the end and becomes row 2.
    inject(1026, join({"i16:4", "u8:1"}, {member(5005, "Di", 0)}));
    scene2d::test::advance(1.0f, 0.1f);
    WyEngine::WyListBox* box = list->getList();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->itemCount(), 3u);
    EXPECT_EQ(labelText(box->itemAt(0), TeamInvitorListController::kRowName), "Bo");
    EXPECT_EQ(labelText(box->itemAt(2), TeamInvitorListController::kRowName), "Di");
    EXPECT_EQ(labelText(box->itemAt(2), TeamInvitorListController::kRowJob), text("soilder"));
    // The row number picks the record: row 2 with item 1 refuses 5005, the player from the second
    // message. If rows and records ever got out of step, the answer would go to someone else.
    struct Case {
        unsigned row;
        int item;
        uint16_t id;
        std::vector<std::string> fields;
    } cases[] = {
        {0, 0, 1023, {"i16:7", "i32:3003"}},
        {2, 1, 1023, {"i16:8", "i32:5005"}},
        {1, 4, 1019, {"i16:5", "u8:0", "i32:4004", "str:"}},
        {0, 2, 1023, {}},  // "View" only shows its message
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        WyNetProbe::clear();
        tapNode(box->itemAt(c.row));
        StringList* menu = topMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entries(menu).size(), 5u);
        choose(menu, c.item);
        // Empty expected fields mean that no message was sent, which is an empty list and not a
        // list holding one empty message.
        EXPECT_EQ(sent(c.id), c.fields.empty() ? std::vector<std::vector<std::string>>{}
                                               : std::vector<std::vector<std::string>>{c.fields});
        closeBusy();
    }
    // Clearing takes the rows away; the records stay.
    list->onClickClear(nullptr);
    EXPECT_EQ(box->itemCount(), 0u);
    EXPECT_EQ(list->getRecords().size(), 3u);
}

TEST_F(TeamWindowTest, TeamWindow_MenuTextsOfTheShippedTableNeverReadAsAFilter) {
    const std::vector<const char*> filters = {"quan bu", "kong xian", "dui zhang", "dui yuan"};
    const std::vector<const char*> operate = {"Chat Private", "View",           "zu dui",         "Email",
                                              "Friend",       "Shield It",      "qie cuo",        "PK",
                                              "da jie",       "yao qing zudui", "shen qing jairu"};
    const std::vector<const char*> apply = {"yun xu jiaru", "ju jue jiaru", "View", "Chat Private", "Shield It"};
    // Collects the translated filter texts; insert reports a duplicate through its second value,
    // so two filters cannot share a text.
    std::set<std::string> seen;
    for (const char* key : filters) {
        EXPECT_STRNE(text(key), key) << key;  // present in the table
        EXPECT_TRUE(seen.insert(text(key)).second) << key;
    }
    for (const char* key : operate) {
        if (std::strcmp(key, "PK") != 0) {  // "PK" reads as itself
            EXPECT_STRNE(text(key), key) << key;
        }
        // The texts are compared, not the keys, because two different keys may translate to the
        // same words. Operate texts are not added to the set, so they are checked against the
        // filters alone.
        EXPECT_EQ(seen.count(text(key)), 0u) << key;
    }
    // A set of its own, since the apply menu shares entries such as "View" with the operate menu;
    // its five texts need to differ only among themselves.
    std::set<std::string> applied;
    for (const char* key : apply) EXPECT_TRUE(applied.insert(text(key)).second) << key;
}
