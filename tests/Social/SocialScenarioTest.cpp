// Over a real loopback connection the dev server plays the social scenarios: team_flow (slots fill
// and change, both dialogs answered, members walking in a chain behind the hero on map 2001 and the
// leader's last walk report at his stop point), friends (the three lists and a request) and
// social_malformed (cut records, huge counts and wrong positions change nothing).
#include <nlohmann/json.hpp>

#include "SocialTestSupport.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

using namespace socialtest;

namespace {

// Picks the server's log entries for messages with this id, in log order. value() supplies a
// default for an absent key, so entries of another shape are passed over instead of throwing.
std::vector<nlohmann::json> received(const devserver::DevServer& server, int id) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "received" && ev.value("id", 0) == id) out.push_back(ev);
    return out;
}

// True once the server has logged a mismatch event. The tests ask last, when the traffic they
// provoke has been waited for.
bool mismatched(const devserver::DevServer& server) {
    for (const nlohmann::json& ev : server.events())
        if (ev.value("event", "") == "mismatch") return true;
    return false;
}

// Collects the confirmation windows among the UI node's direct children in child order, so back()
// is the one added last. The result is empty while there is no running scene or UI node. The
// pointers are not retained, so fetch them afresh after a dialog may have closed.
std::vector<ConfirmationWindow*> openDialogs() {
    std::vector<ConfirmationWindow*> out;
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene || !scene->getUINode()) return out;
    for (scene2d::Node* n : *scene->getUINode()->getChildren())
        if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
    return out;
}

// Writes the slots as "id:position " in slot order, trailing space included. An empty slot shows
// as "0:0 ", so the text also tells how many slots there are.
std::string positions(const TeamSystem* team) {
    std::string out;
    for (const auto& m : team->members) out += std::to_string(m.id) + ":" + std::to_string(m.position) + " ";
    return out;
}

// Same notation as positions(), with the entry's value after the id; order and duplicates are
// kept.
std::string listed(const std::vector<__Friend_info__>& list) {
    std::string out;
    for (const auto& e : list) out += std::to_string(e.id) + ":" + std::to_string(e.value) + " ";
    return out;
}

class SocialScenario : public ::testing::Test {
protected:
    void SetUp() override {
        TeamSystem::getSingleton();
        FriendSystem::getSingleton()->init();
    }
    void TearDown() override {
        WyDataTransThread::getInstance()->stop();
        server.stop();
    }
    // Declared before the server, so it is destroyed after it.
    WorldFixture world{frame(640, 960)};
    devserver::DevServer server;
};

}  // namespace

TEST_F(SocialScenario, TeamFlow_OverLoopbackTheTeamFormsAnswersAndFollowsTheLeader) {
    ASSERT_TRUE(maptest::playScenario(world, server, "team_flow"));
    TeamSystem* team = TeamSystem::_singleton;
    ASSERT_NE(team, nullptr);

    // The invitation comes once the members are placed, moved and flagged.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !openDialogs().empty(); })) << server.events().size();
    // Slot order and position differ here: 5002 sits in the second slot but holds position 3.
    EXPECT_EQ(positions(team), "1001:1 5002:3 5003:2 ");
    EXPECT_EQ(team->members[0].photo.parts, (std::map<uint8_t, int32_t>{{1, 700201}}));
    ConfirmationWindow* invitation = openDialogs().back();
    EXPECT_NE(invitation->getText().find("达娜"), std::string::npos) << invitation->getText();
    invitation->onClickSure(invitation->getSureButton());

    // Had the invitation stayed open, this wait would end at once and the text check below would
    // fail on the wrong name.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !openDialogs().empty(); }));
    ConfirmationWindow* request = openDialogs().back();
    EXPECT_NE(request->getText().find("伊莱"), std::string::npos) << request->getText();
    EXPECT_EQ(team->lastRequesterId, 6002);
    // The invitation was accepted, this request is refused, so both answer paths of the dialog
    // run.
    request->onClickReturn(request->getReturnButton());

    // The refusal switch, a kick, the dismissal, then the team again.
    ASSERT_TRUE(scene2d::test::pumpUntil(
        [&] { return positions(team) == "1001:1 5002:2 5003:3 " && !team->autoRefuse && systemSet[5] == 1; }));
    MapLayer* layer = WyMsgRecive::getMapLayer();
    ASSERT_NE(layer, nullptr);
    // The players are looked up by id on the layer, which needs the loaded map.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return layer->isMapLoaded() && !layer->isLoading(); }));
    Hero* hero = Hero::_singleton;
    ASSERT_NE(hero, nullptr);
    ASSERT_TRUE(hero->iSATeamLeader());
    Player* aria = layer->getPlayer(5002);
    Player* bran = layer->getPlayer(5003);
    ASSERT_NE(aria, nullptr);
    ASSERT_NE(bran, nullptr);
    // Kept from before the walk, as the later checks compare against them.
    const scene2d::Point ariaStart = aria->getPosition(), branStart = bran->getPosition();

    // The leader walks north and stops; the members walk after him, each behind the one before.
    const scene2d::Point stop(21 * 60, 6 * 60);
    // The target is (1260, 360); the same two numbers return in hex in the last walk report.
    hero->moveToPoint(stop);
    bool ariaWalked = false, branWalked = false;
    // Ends as soon as the three stand still, or after 300 ticks of 0.1, 30 seconds of game time.
    // isMoving is false again by the end, so the two flags note the walking while it happens.
    for (int i = 0; i < 300 && (hero->isMoving() || aria->isMoving() || bran->isMoving()); ++i) {
        scene2d::test::tick(0.1f);
        ariaWalked = ariaWalked || aria->isMoving();
        branWalked = branWalked || bran->isMoving();
    }
    EXPECT_EQ(hero->getPosition(), stop);
    EXPECT_TRUE(ariaWalked);
    EXPECT_TRUE(branWalked);
    // North is towards smaller y. The checks together demand the order stop, Aria, Bran from north
    // to south, with both members north of where they began.
    EXPECT_LT(aria->getPosition().y, ariaStart.y);
    EXPECT_LT(bran->getPosition().y, branStart.y);
    EXPECT_LT(aria->getPosition().y, bran->getPosition().y);  // Aria nearer the leader
    EXPECT_GT(aria->getPosition().y, stop.y);

    // The last report names the stop point: id 1001, a direction, x 1260, y 360, walk code 0.
    scene2d::test::tick(1.0f);
    ASSERT_TRUE(scene2d::test::pumpUntil([&] {
        std::vector<nlohmann::json> reports = received(server, 1005);
        const std::string last = reports.empty() ? "" : reports.back()["payload"].get<std::string>();
        // The payload is hex text, so 20 digits are 10 bytes. 000003e9 is 1001, digits 8 and 9
        // hold the direction and are skipped, 04ec is 1260, 0168 is 360 and the final 00 is the
        // walk code. The size is tested first because substr throws when its start lies past the
        // end.
        return last.size() == 20 && last.substr(0, 8) == "000003e9" && last.substr(10) == "04ec016800";
    })) << received(server, 1005).size();

    team->sendLeaveTeam();
    // Three messages fit the two dialog answers above plus this leave.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return received(server, 1023).size() == 3; }));
    EXPECT_FALSE(mismatched(server));
}

TEST_F(SocialScenario, Friends_OverLoopbackTheListsFillAndARequestIsAccepted) {
    ASSERT_TRUE(maptest::playScenario(world, server, "friends"));
    FriendSystem* friends = FriendSystem::_singleton;
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return !openDialogs().empty(); }));
    // The lists are compared in their stored order, which is not by id: 7002 stands before 7001.
    // The temp list keeps both entries of 7201.
    EXPECT_EQ(listed(friends->getFriendInfoList()), "7002:0 7001:6 ");
    EXPECT_EQ(listed(friends->getBlackPlayerList()), "7101:0 7102:0 ");
    EXPECT_EQ(listed(friends->getTempPlayerList()), "7201:0 7201:0 ");
    EXPECT_TRUE(friends->isBlackPlayer(WyString("Troll")));
    ConfirmationWindow* dialog = openDialogs().back();
    EXPECT_NE(dialog->getText().find("凯特"), std::string::npos);
    dialog->onClickSure(dialog->getSureButton());
    // The temp list shrinking from two entries to one marks the server's follow-up. By then 7001
    // has left the friends and 7102 the black list, and the entries that stay carry new values.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return friends->getSizeVecTempPlayer() == 1; }));
    EXPECT_EQ(listed(friends->getFriendInfoList()), "7002:50 ");
    EXPECT_EQ(listed(friends->getBlackPlayerList()), "7101:40 ");
    EXPECT_FALSE(friends->isBlackPlayer(WyString("Troll")));
    // The acceptance is the one 1019 message the client sends in this scenario.
    EXPECT_EQ(received(server, 1019).size(), 1u);
    EXPECT_FALSE(mismatched(server));
}

TEST_F(SocialScenario, SocialMalformed_OverLoopbackBadRecordsChangeNothing) {
    ASSERT_TRUE(maptest::playScenario(world, server, "social_malformed"));
    FriendSystem* friends = FriendSystem::_singleton;
    TeamSystem* team = TeamSystem::_singleton;
    // Waits for a change that must come. Without it the empty lists below would prove nothing, as
    // they are also empty before any record arrives.
    ASSERT_TRUE(scene2d::test::pumpUntil([&] { return friends->getSizeVecBlackPlayer() == 1; }));
    EXPECT_EQ(friends->getBlackPlayerInfoByPos(0)->name, "Last");
    EXPECT_EQ(friends->getSizeVecFriend(), 0u);
    EXPECT_EQ(friends->getSizeVecTempPlayer(), 0u);
    // The hero alone in the first slot, the other two still empty.
    EXPECT_EQ(positions(team), "1001:1 0:0 0:0 ");
    EXPECT_EQ(getCurentSceneWindowController(TeamInvitorListController::kWindowTag), nullptr);

    // Only the two whole dialogs: the name's markup stripped, the long name cut on a character.
    const auto shown = openDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0]->getText().find("<abcdefg>"), std::string::npos) << shown[0]->getText();
    // The limits count bytes, not characters. The lower one shows that the long name was shortened
    // and not dropped altogether.
    EXPECT_LE(shown[1]->getText().size(), 511u);
    EXPECT_GT(shown[1]->getText().size(), 300u);
    int32_t id = 0;
    // The second dialog must still carry the id it was opened for, even though its text was cut.
    ASSERT_TRUE(getScriptContentInt(shown[1], id));
    EXPECT_EQ(id, 8302);
    // Bad input must not end the connection's thread either.
    EXPECT_TRUE(WyDataTransThread::getInstance()->isRunning());
    EXPECT_FALSE(mismatched(server));
}
