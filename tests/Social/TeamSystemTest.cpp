// The team system's slots, requests, handlers, dialogs and timers on a running game scene.
#include <functional>

#include "Game/src/WyLabel.h"
#include "Social/SocialText.h"
#include "Social/SystemSet.h"
#include "SocialTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/GameSingletons.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyDetectLog.h"

using namespace socialtest;

namespace {

// Feeds the team system server messages as typed field lists and checks what it keeps, draws and
// sends back. Messages 1023 and 1026 both begin with an i16 sub-code; 1026 with sub-code 0 carries
// member records that fill three fixed slots, and 1023 brings removals, invitations and join
// requests. A slot index is not a position: positions run from 1 to 3 and can change while the
// slot order stays. Requests are read back from the network probe, so a test clears it before the
// step it measures, and closes the busy indicator where an earlier request may have raised it.
class TeamTest : public SocialTest {
protected:
    // Slot positions as "id:position" in slot order.
    std::string slots() const {
        // An unused slot prints as "0:0 " and each entry ends in a space, so one expected string
        // pins the slot order, the positions and the gaps together.
        std::string out;
        for (const auto& m : team->members) out += std::to_string(m.id) + ":" + std::to_string(m.position) + " ";
        return out;
    }
    // The team window on its team page.
    TeamWindow* openTeam() {
        // The window is looked up by its tag after the call, and the cast gives null when nothing
        // of that type is there, so callers assert the result before using it.
        team->showTeamWindow(1);
        return dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    }
    // The text of a label of a team row; "-" when it is missing or hidden.
    static std::string rowLabel(TeamWindow* window, int row, int tag) {
        // A null row is tolerated as well, so "-" cannot tell a missing row from a missing or
        // hidden label. The text is copied into the returned string and outlives a later redraw.
        WyEngine::WyNode* node = window->teamRow(row);
        auto* label = node ? dynamic_cast<WyEngine::WyLabel*>(node->getChildByTag(tag)) : nullptr;
        return label && label->getIsVisible() ? label->getText() : "-";
    }
};

}  // namespace

TEST_F(TeamTest, Team_PlacementTakesFreeSlotsInOrderAndDropsRowsOutsideOneToThreeAndSurplus) {
    auto* window = openTeam();
    ASSERT_NE(window, nullptr);
    // Traced through: 1001 takes slot 0, 2002 and 9009 are dropped for positions 0 and 9, 3003 and
    // 4004 take slots 1 and 2, and 5005 has a valid position but finds no slot left. The u8 count
    // has to match the six records that follow.
    inject(1026, join({"i16:0", "u8:6"}, {member(1001, "Hero", 1, 1, {{3, 10}, {1, 20}, {3, 30}}),
                                          member(2002, "Zero", 0), member(9009, "Nine", 9), member(3003, "Bo", 2),
                                          member(4004, "Cy", 3), member(5005, "Extra", 1)}));
    EXPECT_EQ(slots(), "1001:1 3003:2 4004:3 ");
    EXPECT_EQ(team->getMemberCount(), 3);
    const __TeamMemberInfo_Type& first = team->members[0];
    EXPECT_EQ(first.name, "Hero");
    EXPECT_EQ(first.look, 100101u);
    EXPECT_EQ(first.hp, 300);
    EXPECT_EQ(first.maxMp, 80);
    EXPECT_EQ(first.job, 1);
    EXPECT_EQ(first.level, 12);
    // Ordered by key, the later value of a repeated key kept.
    EXPECT_EQ(first.photo.parts, (std::map<uint8_t, int32_t>{{1, 20}, {3, 30}}));
    // The window redrew its rows.
    EXPECT_EQ(rowLabel(window, 0, TeamWindow::kNameLabel), "Hero");
    EXPECT_EQ(rowLabel(window, 1, TeamWindow::kNameLabel), "Bo");
    EXPECT_EQ(rowLabel(window, 2, TeamWindow::kNameLabel), "Cy");

    // Queries in slot order.
    EXPECT_TRUE(team->iSALeader(1001));
    EXPECT_EQ(team->getLeaderID(), 1001);
    EXPECT_TRUE(team->isATeamMember(3003));
    // 1001 sits in slot 0 and still gives false, so this query does not mean "is in some slot";
    // iSALeader is the one that answers for him.
    EXPECT_FALSE(team->isATeamMember(1001));
    // The index counts from 0, so index 1 gives 3003, whose position is 2. Index 3 lies past the
    // last row and gives 0 instead of an id.
    EXPECT_EQ(team->getIDbyUIPos(1), 3003);
    EXPECT_EQ(team->getIDbyUIPos(3), 0);
    // The result points at the live slot itself, not at a copy, so what is written through it
    // changes the team.
    EXPECT_EQ(team->getMemberByID(4004), &team->members[2]);
    EXPECT_EQ(team->getMemberByID(9), nullptr);

    // Placement ignores existing ids: with no free slot nothing more is taken.
    inject(1026, join({"i16:0", "u8:1"}, {member(6006, "Late", 1)}));
    EXPECT_EQ(slots(), "1001:1 3003:2 4004:3 ");
}

TEST_F(TeamTest, Team_PositionChanges) {
    struct Case {
        const char* name;
        int id, position;
        const char* after;
    };
    // A swap exchanges positions and leaves the slots alone: 3003 asks for 1, so 1001 takes over
    // his old 2 while the order stays 1001, 3003. Id 0 is tried because unused slots carry that
    // id, and a plain search by id would find slot 2 and give it position 3.
    const Case cases[] = {
        {"swap", 3003, 1, "1001:2 3003:1 0:0 "},       {"free row", 3003, 3, "1001:1 3003:3 0:0 "},
        {"position 0", 3003, 0, "1001:1 3003:2 0:0 "}, {"position 9", 3003, 9, "1001:1 3003:2 0:0 "},
        {"unknown id", 7777, 1, "1001:1 3003:2 0:0 "}, {"empty record's id", 0, 3, "1001:1 3003:2 0:0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Placement takes free slots without looking at ids, so without this the next message
        // would put 1001 a second time into the slot still free from the previous case.
        team->clearTeamData();
        inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
        inject(1026, {"i16:1", "i32:" + std::to_string(c.id), "u8:" + std::to_string(c.position)});
        EXPECT_EQ(slots(), c.after);
        EXPECT_EQ(team->getMemberCount(), 2);  // no empty record gains a position
    }
}

TEST_F(TeamTest, Team_FlagsLeaveKickDismissAndTheHerosOwnRemoval) {
    inject(1026, join({"i16:0", "u8:3"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2), member(4004, "Cy", 3)}));
    // Sub-code 5 sets a member's state by id; state 2 is the one isTempLeave reports.
    inject(1026, {"i16:5", "u32:3003", "u8:2"});
    EXPECT_TRUE(team->isTempLeave(3003));
    // A removal empties the slot in place. 4004 stays in slot 2 rather than moving up, which the
    // "0:0" in the middle shows.
    inject(1023, {"i16:1", "i32:3003", "str:Bo"});
    EXPECT_EQ(slots(), "1001:1 0:0 4004:3 ");
    // An emptied slot's name is a single space, not an empty string, so a test for an empty name
    // would not recognise a free slot.
    EXPECT_EQ(team->members[1].name, " ");
    // Sub-code 12 removes by id as sub-code 1 does, but no name follows the id.
    inject(1023, {"i16:12", "i32:4004"});
    EXPECT_EQ(slots(), "1001:1 0:0 0:0 ");
    inject(1023, {"i16:1", "i32:1001", "str:Hero"});  // the hero himself: the whole team goes
    EXPECT_EQ(team->getMemberCount(), 0);

    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    // Sub-code 11 carries no id at all: it empties the slots whoever is in them. The team was
    // filled again just before so that there is something to clear.
    inject(1023, {"i16:11"});
    EXPECT_EQ(slots(), "0:0 0:0 0:0 ");
}

TEST_F(TeamTest, Team_MemberSettersChangeTheFirstSlotWithTheIdThenRefresh) {
    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    // The window has to be open before the setters run, because the labels read below show their
    // effect only if the setter itself causes the redraw.
    auto* window = openTeam();
    ASSERT_NE(window, nullptr);
    // Each change redraws Bo's row.
    team->setUserBlood(3003, 11);
    // The label joins the current and the maximum value. Only the first has changed so far, so the
    // 400 still comes from the member record.
    EXPECT_EQ(rowLabel(window, 1, TeamWindow::kHpLabel), "11/400");
    team->setUserMaxBlood(3003, 12);
    EXPECT_EQ(rowLabel(window, 1, TeamWindow::kHpLabel), "11/12");
    team->setUserMana(3003, 13);
    EXPECT_EQ(rowLabel(window, 1, TeamWindow::kMpLabel), "13/80");
    team->setUserMaxMana(3003, 14);
    EXPECT_EQ(rowLabel(window, 1, TeamWindow::kMpLabel), "13/14");
    // An id that no slot holds must leave the others alone; the four values compared next would
    // show a write that landed on Bo.
    team->setUserBlood(9999, 1);  // nobody
    const __TeamMemberInfo_Type& bo = team->members[1];
    EXPECT_EQ((std::vector<int>{bo.hp, bo.maxHp, bo.mp, bo.maxMp}), (std::vector<int>{11, 12, 13, 14}));
    // The nearby list under filter 2 holds the leader only.
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(6006, 1100, 1250, "Lead", 0x200040));
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(7007, 1200, 1250, "Free"));
    team->refreshSurroundingPlayerList(2);
    // A fatal check, since the next line takes item 0 without looking at the count.
    ASSERT_EQ(window->playerList()->itemCount(), 1u);
    auto* name = dynamic_cast<WyEngine::WyLabel*>(window->playerList()->itemAt(0)->getChildByTag(TeamWindow::kRowName));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->getText(), "Lead");
}

TEST_F(TeamTest, Team_TheTwentyThreeRequestsFieldForFieldWithTheirBusyColumn) {
    // Bo is placed second so that row index 1 in the table below resolves to id 3003.
    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    // The accept and refuse calls without an argument answer whoever is stored here, which is why
    // their expected id is 77.
    team->lastRequesterId = 77;
    struct Case {
        const char* name;
        // The call is stored rather than made, so that it runs inside the loop after the probe and
        // the indicator have been reset.
        std::function<void()> call;
        std::vector<std::string> fields;
        bool busy;
    };
    // Rows count from 0 and positions from 1: changing row 1 to 2 sends Bo's id 3003 with position
    // 3. The last column records whether the request raises the busy indicator, which differs even
    // between close relatives such as kick (no) and promote (yes).
    const Case cases[] = {
        {"create", [&] { team->sendCreateTeam(); }, {"i16:0", "i32:1001"}, true},
        {"leave", [&] { team->sendLeaveTeam(); }, {"i16:1", "u8:0", "i32:1001"}, false},
        {"invite", [&] { team->sendInviteJoinTeam(55); }, {"i16:2", "i32:55"}, true},
        {"accept invite", [&] { team->sendAcceptInvite(56); }, {"i16:3", "i32:56"}, false},
        {"refuse invite", [&] { team->sendRefuseInvite(57); }, {"i16:4", "i32:57"}, false},
        {"request join", [&] { team->sendRequsetJoinTeam(58); }, {"i16:6", "i32:58"}, true},
        {"accept join", [&] { team->sendAcceptJoinTeam(59); }, {"i16:7", "i32:59"}, true},
        {"accept last", [&] { team->sendAcceptJoinTeam(); }, {"i16:7", "i32:77"}, true},
        {"refuse join", [&] { team->sendRefuseJoinTeam(60); }, {"i16:8", "i32:60"}, true},
        {"refuse last", [&] { team->sendRefuseJoinTeam(); }, {"i16:8", "i32:77"}, true},
        {"clear apply", [&] { team->sendClearApplyInvte(); }, {"i16:9"}, true},
        {"quit", [&] { team->sendQuitTeam(); }, {"i16:11", "u8:0", "i32:1001"}, true},
        {"kick row 1", [&] { team->sendKickOutTeam(1); }, {"i16:12", "u8:0", "i32:3003"}, false},
        {"auto refuse", [&] { team->sendAutoRefSet(); }, {"i16:13"}, false},
        {"auto accept", [&] { team->sendAutoJionSet(); }, {"i16:14"}, false},
        {"change row 1 to 2", [&] { team->sendChangePos(1, 2); }, {"i16:19", "i32:3003", "u8:3"}, true},
        {"open auto accept", [&] { team->sendOpenAutoJion(); }, {"i16:20"}, false},
        {"apply list", [&] { team->sendOpenApplyList(); }, {"i16:21"}, true},
        {"promote row 1", [&] { team->sendPromoteleLeader(1); }, {"i16:34", "u8:0", "i32:3003"}, true},
        {"auto join success", [&] { team->sendAutoJoinTeamSuccess(); }, {"i16:41", "i32:1001"}, true},
        {"deal on other window",
         [&] { team->sendDealTeamOnOtherUI(WyString("Bo")); },
         {"i16:53", "i32:0", "str:Bo"},
         false},
        {"back", [&] { team->sendBackTeam(); }, {"i16:55"}, true},
        {"temporary leave", [&] { team->sendTempLeave(); }, {"i16:56"}, true},
    };
    // Ties the table to the count in the test's name, so a case that gets lost in an edit is
    // noticed.
    ASSERT_EQ(std::size(cases), 23u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An indicator left up by the previous case would make a request that shows none look as
        // if it did.
        closeBusy();
        WyNetProbe::clear();
        c.call();
        // Comparing the whole list also proves that the call sent exactly one 1023 message, not
        // just that the expected one is among them.
        EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{c.fields}));
        EXPECT_EQ(busyShown(), c.busy);
    }
    // A row nobody holds sends nothing and shows no busy indicator.
    closeBusy();
    WyNetProbe::clear();
    // Two members hold rows 0 and 1, so row 2 has no id to send. In the position change the empty
    // row is the source, even though its target row 0 is held.
    team->sendKickOutTeam(2);
    team->sendPromoteleLeader(2);
    team->sendChangePos(2, 0);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    EXPECT_FALSE(busyShown());
}

TEST_F(TeamTest, Team_AnswersCloseTheBusyIndicatorAndUnknownSubCodesChangeNothing) {
    inject(1026, join({"i16:0", "u8:1"}, {member(1001, "Hero", 1, 1)}));
    for (const std::vector<std::string>& message :
         std::vector<std::vector<std::string>>{{"i16:-1"}, {"i16:999"}, {"i16:18"}, {"i16:34", "i32:1001"}}) {
        team->sendCreateTeam();
        // Without this check the later "not shown" could pass simply because the indicator had
        // never come up.
        ASSERT_TRUE(busyShown());
        inject(1023, message);
        EXPECT_FALSE(busyShown());
        // Raised again because the first answer closed it; the same fields then arrive as 1026,
        // which has to close it too.
        team->sendCreateTeam();
        inject(1026, message);
        EXPECT_FALSE(busyShown());
        EXPECT_EQ(slots(), "1001:1 0:0 0:0 ");
    }
}

TEST_F(TeamTest, Team_AutoRefusalFollowsTheTeamSwitch) {
    inject(1023, {"i16:13", "u8:0"});
    EXPECT_EQ(systemSet[kSystemSetTeamSwitch], 0);
    EXPECT_TRUE(team->autoRefuse);
    // The switch works in reverse: 0 turns automatic refusal on, another value turns it off. Using
    // 7 rather than 1 shows that the byte is stored as it came.
    inject(1023, {"i16:13", "u8:7"});
    EXPECT_EQ(systemSet[kSystemSetTeamSwitch], 7);
    EXPECT_FALSE(team->autoRefuse);
}

TEST_F(TeamTest, Team_TheApplyListGoesToTheOpenWindowOrANewOneAndIsReadWhole) {
    inject(1026, join({"i16:4", "u8:2"}, {member(3003, "Bo", 0), member(4004, "Cy", 0)}));
    auto* list = dynamic_cast<TeamInvitorListController*>(getCurentSceneWindowController(2023));
    ASSERT_NE(list, nullptr);
    // Gives the record ids followed by the number of rows drawn, so "3003 4004 2" checks that the
    // data and the list box agree.
    auto ids = [list] {
        std::string out;
        for (const auto& r : list->getRecords()) out += std::to_string(r.id) + " ";
        return out + std::to_string(list->getList()->itemCount());
    };
    EXPECT_EQ(ids(), "3003 4004 2");
    // The same list pointer is read again afterwards. Had this message opened a second window, the
    // first would still report two entries.
    inject(1026, join({"i16:4", "u8:1"}, {member(5005, "Di", 0)}));
    EXPECT_EQ(ids(), "3003 4004 5005 3");
    // Cut inside the second record's look parts: the open window hears nothing.
    std::vector<std::string> cut = join({"i16:4", "u8:2"}, {member(6006, "Ed", 0), member(7007, "Fi", 0, 0, {{1, 5}})});
    cut.pop_back();
    inject(1026, cut);
    // 6006 was complete and is missing all the same: the list is read to its end before any record
    // is handed over.
    EXPECT_EQ(ids(), "3003 4004 5005 3");
}

TEST_F(TeamTest, Team_TheApplyListWithoutAWindowStackIsDropped) {
    scene2d::Director::getInstance()->runScene(scene2d::Scene::create());
    scene2d::test::tick(0);
    // Recording has to be on before the message arrives, or the line counted below would not be
    // captured.
    WyDetectLog::getInstance()->setRecording(true);
    inject(1026, join({"i16:4", "u8:1"}, {member(3003, "Bo", 0)}));
    EXPECT_EQ(getCurentSceneNavigationController(), nullptr);
    int lines = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded())
        lines += line.find("1026 apply list") != std::string::npos;
    // Exactly one line: the drop is reported, and not once for each record.
    EXPECT_EQ(lines, 1);
}

TEST_F(TeamTest, Team_ACutMemberListChangesNothing) {
    std::vector<std::string> cut =
        join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2, 0, {{1, 5}})});
    cut.pop_back();  // inside the second member's look parts
    inject(1026, cut);
    // The first record was whole, yet 1001 is not placed either. A list is taken completely or not
    // at all, so a cut message cannot leave half a team.
    EXPECT_EQ(slots(), "0:0 0:0 0:0 ");
    // A count of 255 over two records.
    inject(1026, join({"i16:0", "u8:255"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    // The fields run out after two good records, long before 255, and the same rule discards both.
    EXPECT_EQ(slots(), "0:0 0:0 0:0 ");
}

TEST_F(TeamTest, Team_TheInvitationDialogAnswersWithActionThreeOrFour) {
    // The characters *, # and | vanish from the name before it enters the text, so "B*o#|" is
    // shown as "Bo". The i16 value 5 fills the number in the pattern.
    inject(1023, {"i16:2", "i32:3003", "str:B*o#|", "i16:5", "u8:0"});
    ConfirmationWindow* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    const char* pattern = LanguageTextParser::getSingleton()->valueOfKey("wan jia yao qing dui wu");
    EXPECT_EQ(dialog->getText(), TextFormat::format(pattern, {"Bo", 5}));
    EXPECT_NE(dialog->getText().find("Bo"), std::string::npos);
    int32_t id = 0;
    // The inviter's id travels with the dialog as script content, so an answer can name him even
    // when other dialogs are open.
    ASSERT_TRUE(getScriptContentInt(dialog, id));
    EXPECT_EQ(id, 3003);
    ASSERT_NE(dialog->getSureButton()->getTitleTile(), nullptr);
    ASSERT_NE(dialog->getReturnButton()->getTitleTile(), nullptr);
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:3", "i32:3003"}}));
    EXPECT_TRUE(dialogs().empty());

    // The probe still holds the acceptance, which would otherwise appear in front of the refusal
    // checked below.
    WyNetProbe::clear();
    inject(1023, {"i16:2", "i32:4004", "str:Cy", "i16:1", "u8:0"});
    ASSERT_NE(topDialog(), nullptr);
    topDialog()->onClickReturn(topDialog()->getReturnButton());
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:4", "i32:4004"}}));
}

TEST_F(TeamTest, Team_TheJoinRequestDialogAnswersWithActionSevenOrEight) {
    const std::vector<std::string> request = {"i32:5005", "str:Di", "i16:3", "u32:9", "u8:1", "u8:2"};
    inject(1023, join({"i16:6"}, {request}));
    // The requester is also remembered in the team system, which is what the accept and refuse
    // calls without an argument fall back on.
    EXPECT_EQ(team->lastRequesterId, 5005);
    ConfirmationWindow* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getText(),
              TextFormat::format(LanguageTextParser::getSingleton()->valueOfKey("wan jia qing qiu dui wu"), {"Di"}));
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:7", "i32:5005"}}));
    WyNetProbe::clear();
    inject(1023, join({"i16:6"}, {request}));
    topDialog()->onClickReturn(topDialog()->getReturnButton());
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:8", "i32:5005"}}));
}

TEST_F(TeamTest, Team_CutInvitationsAndRequestsOpenNoDialog) {
    // Both messages lack just their last u8. Everything the dialog would show has arrived, and
    // still nothing opens.
    inject(1023, {"i16:2", "i32:3003", "str:Bo", "i16:5"});
    inject(1023, {"i16:6", "i32:5005", "str:Di", "i16:3", "u32:9", "u8:1"});
    EXPECT_TRUE(dialogs().empty());
    // The id is stored after the whole request has been read, so the cut one leaves the initial 0.
    EXPECT_EQ(team->lastRequesterId, 0);
}

TEST_F(TeamTest, Team_DialogTextsAreCutOnAWholeCharacter) {
    // 300 bytes of three-byte characters: the text stops before the 128th byte, on a character.
    std::string name;
    for (int i = 0; i < 100; ++i) name += "队";
    inject(1023, {"i16:2", "i32:3003", "str:" + name, "i16:5", "u8:0"});
    ASSERT_NE(topDialog(), nullptr);
    const std::string shown = topDialog()->getText();
    EXPECT_LE(shown.size(), 127u);
    // Dropping a split three-byte character costs at most two bytes, so a text cut at 127 keeps at
    // least 125. The lower bound catches a cut that throws away too much.
    EXPECT_GT(shown.size(), 120u);
    const std::string whole =
        TextFormat::format(LanguageTextParser::getSingleton()->valueOfKey("wan jia yao qing dui wu"), {name, 5});
    // What is shown must be an unchanged beginning of the full text. That text is longer than 300
    // bytes, so indexing it at the cut below stays in range.
    EXPECT_EQ(whole.compare(0, shown.size(), shown), 0);
    EXPECT_NE(static_cast<unsigned char>(whole[shown.size()]) & 0xC0, 0x80);  // the next byte starts a character
    // "a队" takes 1 + 3 bytes. A limit of 2 falls inside the second character and leaves "a", while
    // a limit of 4 fits exactly and keeps both.
    EXPECT_EQ(cutUtf8("a队", 2), "a");
    EXPECT_EQ(cutUtf8("a队", 4), "a队");
}

TEST_F(TeamTest, Team_ThePurgedTeamLeavesOpenDialogsHarmless) {
    inject(1023, {"i16:2", "i32:3003", "str:Bo", "i16:5", "u8:0"});
    inject(1023, {"i16:6", "i32:5005", "str:Di", "i16:3", "u32:9", "u8:1", "u8:2"});
    ASSERT_EQ(dialogs().size(), 2u);
    TeamSystem::purgeSingleton();
    ASSERT_EQ(TeamSystem::_singleton, nullptr);
    // Both dialogs are held before the first click, because answering closes a dialog and would
    // change what dialogs() returns for the second.
    scene2d::RefPtr<ConfirmationWindow> a(dialogs()[0]), b(dialogs()[1]);
    a->onClickSure(a->getSureButton());
    b->onClickReturn(b->getReturnButton());
    EXPECT_TRUE(sent(1023).empty());
    // A click must not bring the system back to life either, as going through getSingleton would.
    EXPECT_EQ(TeamSystem::_singleton, nullptr);

    // The same after finalization.
    team = TeamSystem::getSingleton();
    inject(1023, {"i16:2", "i32:3003", "str:Bo", "i16:5", "u8:0"});
    // The reference keeps the dialog alive through finalization, so that it can still be clicked
    // afterwards.
    scene2d::RefPtr<ConfirmationWindow> c(topDialog());
    ASSERT_NE(c.get(), nullptr);
    finalization();
    c->onClickSure(c->getSureButton());
    EXPECT_TRUE(sent(1023).empty());
}

TEST_F(TeamTest, Team_TimersAutoInviteOnTheSixtiethSecondAndAutoAcceptEverySecond) {
    ASSERT_TRUE(f.loadMap());  // its load window would take the tap below
    hero = f.placeHero(600, 600);
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(3003, 1100, 1250, "Bo"));
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(4004, 1200, 1250, "Cy"));
    inject(1026, join({"i16:0", "u8:2"}, {member(1001, "Hero", 1, 1), member(3003, "Bo", 2)}));
    team->autoInvite = true;
    // Fifty-nine full seconds must stay silent. The one tick after them completes the minute and
    // sends a single invitation.
    for (int i = 0; i < 59; ++i) scene2d::test::tick(1.0f);
    EXPECT_TRUE(sent(1023).empty());
    scene2d::test::tick(1.0f);
    // Bo is a member; Cy gets one.
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:2", "i32:4004"}}));
    // Three members: none.
    WyNetProbe::clear();
    // Cy fills the third slot. With autoInvite still on, another full minute then has to pass
    // without a request.
    inject(1026, join({"i16:0", "u8:1"}, {member(4004, "Cy", 3)}));
    for (int i = 0; i < 60; ++i) scene2d::test::tick(1.0f);
    EXPECT_TRUE(sent(1023).empty());

    auto* window = openTeam();
    ASSERT_NE(window, nullptr);
    team->autoAccept = true;
    scene2d::test::tick(1.0f);
    scene2d::test::tick(1.0f);
    // Two ticks give two requests, so this timer has a period of one second, independent of the
    // minute that the invitations count.
    EXPECT_EQ(sent(1023), (std::vector<std::vector<std::string>>{{"i16:20"}, {"i16:20"}}));
    // The buttons follow the hero's state each second: the leader's button 3 is the auto-invite switch.
    window->teamButton(3)->setSelectorOnButtonClicked(nullptr, nullptr);
    // The button's handler was just taken away, so the tap can work only if this tick puts the
    // leader's handler back. autoInvite was on, so the tap turns it off.
    scene2d::test::tick(1.0f);
    tapNode(window->teamButton(3));
    EXPECT_FALSE(team->autoInvite);

    // Gone: no timer runs on it and its routes are dropped.
    TeamSystem::purgeSingleton();
    WyNetProbe::clear();
    // autoAccept was still on, so a timer that had outlived the system would send its request in
    // this second.
    scene2d::test::tick(1.0f);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1023));
    EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(1026));
}

TEST_F(TeamTest, Team_TheWindowOpensOnceWithThePage) {
    team->showTeamWindow(1);
    auto* window = dynamic_cast<TeamWindow*>(getCurentSceneWindowController(TeamWindow::kWindowTag));
    ASSERT_NE(window, nullptr);
    team->showTeamWindow(0);
    // The second call asked for page 0 and the page stays 1: an open window is left as it is, not
    // switched.
    EXPECT_EQ(window->pages()->selectedPageIndex(), 1);
    EXPECT_EQ(getCurentSceneWindowController(TeamWindow::kWindowTag), window);
}

TEST(Team_Texts, TheShippedDialogPatternsTakeTheirTypedArguments) {
    maptest::ShippedFixture shipped;
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    struct Case {
        const char* key;
        std::vector<std::string> conversions;
    };
    const Case cases[] = {
        {"wan jia yao qing dui wu", {"%s", "%d"}},
        {"wan jia qing qiu dui wu", {"%s"}},
        {"Player %s request to be your friend", {"%s"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string pattern = texts->valueOfKey(c.key);
        // The table returns the key itself for a text it does not have, so a result equal to the
        // key means the entry is missing.
        EXPECT_NE(pattern, c.key);  // shipped
        std::vector<std::string> found;
        // Stopping one short of the end keeps the two-character substr whole. The extra ++i steps
        // over the conversion letter, so "%%" would count once and not start a second match.
        for (size_t i = 0; i + 1 < pattern.size(); ++i)
            if (pattern[i] == '%') found.push_back(pattern.substr(i, 2)), ++i;
        EXPECT_EQ(found, c.conversions);
    }
    for (const char* key : TeamSystem::professionNameKeys) EXPECT_STRNE(texts->valueOfKey(key), key) << key;
}
