// The map messages on a loaded map 2001: NPCs, players, walks, team walks, attributes, equipment
// looks, pets and the stored settings, with records cut short and counts the bytes cannot hold.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Items/BagNode.h"
#include "Items/HeroBagController.h"
#include "Items/StoreCtrl.h"
#include "Items/StoreWindow.h"
#include "MapTestSupport.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/SystemSetFile.h"
#include "World/HeroFaceBar.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "scene2d/Array.h"

using maptest::MapFixture;

namespace {

// Points along one side of a map cell, used below to turn the cells in the records into positions.
constexpr float kCell = 60;

// Gives each test a running game scene with map 2001 loaded and the hero at (630, 750), in cell
// (10, 12).
class MapMessages : public ::testing::Test {
protected:
    // The order matters: the scene brings the layer, the map is loaded into it, and only then is
    // the hero placed. If the map fails to load, the assertion ends the setup and the test body
    // does not run.
    void SetUp() override {
        layer = f.runGameScene();
        ASSERT_TRUE(f.loadMap());
        hero = f.placeHero(10 * kCell + 30, 12 * kCell + 30);
    }

    MapFixture f;
    // Borrowed from the fixture above, like the hero; nothing here releases them.
    MapLayer* layer = nullptr;
    Hero* hero = nullptr;
};

// Builds a message 1017: a leading 0, the role's id, the number of pairs, then a code and a value
// per pair. The count always fits the pairs, so tests with a wrong count write their message out
// by hand.
std::vector<std::string> attributes(int32_t id, const std::vector<std::pair<int, int>>& pairs) {
    std::vector<std::string> m = {"u8:0", "i32:" + std::to_string(id), "i32:" + std::to_string(pairs.size())};
    for (const auto& [code, value] : pairs) {
        m.push_back("i32:" + std::to_string(code));
        m.push_back("i32:" + std::to_string(value));
    }
    return m;
}

// Builds a message 1127 for a pet. The string at index 6 is the level, here 5, and a test may
// overwrite it. Without the equipment the message ends just where the list would begin, which
// makes it a record cut short.
std::vector<std::string> petPlacement(int32_t id, int32_t owner, bool withEquipment = true) {
    std::vector<std::string> m = {"i16:13",     "i32:" + std::to_string(id),
                                  "i32:790100", "i32:" + std::to_string(owner),
                                  "str:Pup",    "i32:0",
                                  "i16:5",      "i16:0",
                                  "i16:0",      "i16:100",
                                  "i16:0",      "i16:50",
                                  "i16:0"};
    if (withEquipment) {
        m.insert(m.end(), {"i32:0", "u8:1", "u8:2", "i32:3003"});
    }
    return m;
}

}  // namespace

// The NPC's id is also its element tag. A second record with a known id changes the NPC that is
// there, so pointers to it stay good.
TEST_F(MapMessages, NpcRecordsAddOnceAndUpdateInPlace) {
    MapFixture::inject(2030, MapFixture::npcRecord(20001, 14, 10, 2, "Elder", 790200, 11));
    Npc* npc = layer->getNpc(20001);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->getFlag(), MapLayer::kNpcFlag);
    EXPECT_EQ(npc->getTag(), 20001);
    // NPC records give whole cells: 14 and 10 become the point (840, 600).
    EXPECT_EQ(npc->getPosition(), scene2d::Point(14 * kCell, 10 * kCell));
    EXPECT_STREQ(npc->getTitleAttribute()->getName(), "Elder");
    ASSERT_NE(npc->getAnimation(), nullptr);
    EXPECT_TRUE(npc->getAnimation()->isMirror());  // animation field 11: index 1, mirrored
    EXPECT_TRUE(npc->hasClickSelector());

    MapFixture::inject(2030, MapFixture::npcRecord(20001, 14, 10, 3, "Elder"));
    // Still one NPC, and the old pointer shows the new type, so the record was applied in place.
    EXPECT_EQ(layer->getArrayOfNpc()->count(), 1);
    EXPECT_EQ(npc->getNpcType(), 3);

    // A cut record adds nothing.
    std::vector<std::string> cut = MapFixture::npcRecord(20002, 1, 1, 2);
    // Only the last field is missing, yet the NPC is not added with what could be read.
    cut.pop_back();
    MapFixture::inject(2030, cut);
    EXPECT_EQ(layer->getNpc(20002), nullptr);
}

// The fifth number is the state. Here 1 keeps the NPC and 2 removes it, but only when the message
// is whole.
TEST_F(MapMessages, TaskNpcStateTwoRemovesTheNpcOtherStatesKeepIt) {
    MapFixture::inject(2030, MapFixture::npcRecord(20001, 14, 10, 2));
    MapFixture::inject(2031, {"u32:20001", "u32:0", "u16:0", "u16:0", "u16:1", "u16:0"});
    EXPECT_NE(layer->getNpc(20001), nullptr);
    // The state 2 can already be read here, but the field after it is missing, so the NPC must
    // stay.
    MapFixture::inject(2031, {"u32:20001", "u32:0", "u16:0", "u16:0", "u16:2"});  // cut short
    EXPECT_NE(layer->getNpc(20001), nullptr);
    MapFixture::inject(2031, {"u32:20001", "u32:0", "u16:0", "u16:0", "u16:2", "u16:0"});
    EXPECT_EQ(layer->getNpc(20001), nullptr);
    EXPECT_EQ(layer->getArrayOfNpc()->count(), 0);
}

// A player record is matched by id, so a repeated one moves the player already there. A record
// with the hero's own name is passed over, whatever its id.
TEST_F(MapMessages, PlayersAreAddedOnceNeverWithTheHerosNameAndHiddenWhenTheSettingsSaySo) {
    MapFixture::inject(1014, MapFixture::playerRecord(5001, 1100, 1200, "Hero"));  // the hero's own name
    EXPECT_EQ(layer->getPlayer(5001), nullptr);
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    Player* aria = layer->getPlayer(5002);
    ASSERT_NE(aria, nullptr);
    // Players' coordinates come in hundredths of a cell: (1100 * 60 + 50) / 100 is 660 and (1250 *
    // 60 + 50) / 100 is 750, the added 50 rounding to the nearest point.
    EXPECT_EQ(aria->getPosition(), scene2d::Point(660, 750));  // (v x 60 + 50) / 100
    EXPECT_TRUE(aria->getIsVisibled());
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1200, 1250, "Aria"));
    EXPECT_EQ(layer->getArrayOfPlayer()->count(), 1);
    EXPECT_EQ(aria->getPosition(), scene2d::Point(720, 750));

    // The setting only hides: the player is still added and can be found, so later messages can
    // reach him.
    systemSet[kSystemSetOtherPlayers] = 1;
    MapFixture::inject(1014, MapFixture::playerRecord(5003, 1300, 1250, "Bran"));
    ASSERT_NE(layer->getPlayer(5003), nullptr);
    EXPECT_FALSE(layer->getPlayer(5003)->getIsVisibled());
}

TEST_F(MapMessages, WalksMoveKnownPlayersAndAskForUnknownOnes) {
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    // Clears the record of sent messages, so that any 1014 found below was caused by a walk.
    WyNetProbe::clear();
    MapFixture::inject(1005, {"i32:5002", "i16:1550", "i16:1250"});
    Player* aria = layer->getPlayer(5002);
    EXPECT_TRUE(aria->isMoving());
    // 1550 hundredths of a cell are 930 points, with the same rounding as in the player record.
    EXPECT_EQ(aria->getEndPos(), scene2d::Point(930, 750));
    EXPECT_TRUE(MapFixture::sent(1014).empty());
    // Nobody with the id 6000 is on the map, so the client asks for that player with a 1014 that
    // carries just the id.
    MapFixture::inject(1005, {"i32:6000", "i16:100", "i16:100"});
    std::vector<WySentMessage> asked = MapFixture::sent(1014);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(roletest::numbers(asked[0]), (std::vector<int64_t>{6000}));
    // The id is whole and unknown, but the missing y drops the message before anything is asked,
    // so the total stays at one.
    MapFixture::inject(1005, {"i32:6001", "i16:100"});  // cut short: nothing asked
    EXPECT_EQ(MapFixture::sent(1014).size(), 1u);
}

// Message 1038 names the leader, then the point, a member count and the members' ids. Both the
// leader and the member have to be on the map first, or there would be nobody to move.
TEST_F(MapMessages, TeamPlacementMovesTheViewAndTeamWalkOffsetsAddUpOverAbsentMembers) {
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria", Player::kStatusTeamLeader));
    MapFixture::inject(1014, MapFixture::playerRecord(5003, 1100, 1250, "Bran", Player::kStatusTeamMember));
    // Kind 3: everyone stands at the point and the view follows the hero.
    MapFixture::inject(1038, {"i32:5002", "u8:1", "u8:3", "u16:1000", "u16:1500", "u8:2", "u32:1001", "u32:5003"});
    // 1000 and 1500 hundredths of a cell are the point (600, 900), the same for the hero and the
    // member, with no offset between them.
    EXPECT_EQ(hero->getPosition(), scene2d::Point(600, 900));
    EXPECT_EQ(layer->getPlayer(5003)->getPosition(), scene2d::Point(600, 900));
    const scene2d::Point viewAfterPlacement = layer->getPosition();
    EXPECT_NE(viewAfterPlacement, scene2d::Point(0, 0));

    // Facing right (1): each member 20 points further left, the absent 7777 counted too.
    MapFixture::inject(
        1038, {"i32:5002", "u8:1", "u8:1", "u16:1800", "u16:1500", "u8:3", "u32:7777", "u32:5003", "u32:1001"});
    Player* leader = layer->getPlayer(5002);
    EXPECT_TRUE(leader->isMoving());
    EXPECT_EQ(leader->getDirect(), 1);
    Player* member = layer->getPlayer(5003);
    EXPECT_TRUE(member->isMoving());
    const std::vector<scene2d::Point>& memberPath = member->getWalkPath();
    ASSERT_FALSE(memberPath.empty());
    // Only the end of the path is checked, since that is where the offset shows.
    EXPECT_EQ(memberPath.back(), scene2d::Point(1080 - 40, 900));
    ASSERT_FALSE(hero->getWalkPath().empty());
    EXPECT_EQ(hero->getWalkPath().back(), scene2d::Point(1080 - 60, 900));

    // A member count the bytes cannot hold drops the message.
    member->stopMove();
    // The count claims 255 members but one id follows. The member named by it must not move
    // either.
    MapFixture::inject(1038, {"i32:5002", "u8:1", "u8:2", "u16:1800", "u16:1500", "u8:255", "u32:5003"});
    EXPECT_FALSE(member->isMoving());
}

// One message may feed several places: the hero's own record, his team slot and the life bar, or
// the record of another player on the map.
TEST_F(MapMessages, AttributesReachTheHeroTheTeamAndKnownPlayers) {
    GameScene* game = f.scene();
    ASSERT_NE(game->getHeroFaceBar(), nullptr);
    const int id = hero->getID();
    TeamSystem* team = TeamSystem::getSingleton();
    // Team slots are matched by role id. The second belongs to a role that is not on the map, so
    // it can only be reached through the team.
    team->members[0].id = id;
    team->members[0].position = 1;
    team->members[1].id = 4444;
    team->members[1].position = 2;
    // Code 10 is life, 5 the level and 15 the money. The pair with code 99 does not keep the
    // others from being applied.
    MapFixture::inject(1017, attributes(id, {{10, 250}, {5, 13}, {15, 4321}, {99, 1}}));
    const __SRV_USER_INFO__* user = hero->getUserInfo();
    EXPECT_EQ(user->nLife, 250);
    EXPECT_EQ(user->ucLevel, 13);
    EXPECT_EQ(user->uMoney, 4321u);
    EXPECT_EQ(team->members[0].hp, 250);
    EXPECT_EQ(team->members[1].hp, 0);
    ASSERT_NE(game->getHeroFaceBar()->getLifeBar(), nullptr);
    // The bar shows life scaled to its own range, so the expected value comes from the bar's own
    // helper and not from the plain 250.
    EXPECT_EQ(game->getHeroFaceBar()->getLifeBar()->getValue(), HeroFaceBar::barValue(250, user->nMaxLife, 48));

    // Codes 10-13 of any role go to the team; an unknown role changes nothing else.
    MapFixture::inject(1017, attributes(4444, {{12, 7}}));
    // Code 12 lands in the mana of the slot with id 4444, and the hero's slot stays at 0.
    EXPECT_EQ(team->members[1].mp, 7);
    EXPECT_EQ(team->members[0].mp, 0);

    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    MapFixture::inject(1017, attributes(5002, {{37, 0}, {22, 3}}));
    EXPECT_EQ(layer->getPlayer(5002)->getPlayerInfo()->ucSynRank, 3);
    EXPECT_EQ(layer->getPlayer(5002)->getPlayerInfo()->idSyn, 0u);
}

// The grid is a shared static, so the message has to cope with it being there or not.
TEST_F(MapMessages, TheSharedBagGridShowsTheNewMoney) {
    HeroBagController::s_bagNode.reset(BagNode::bagNode(HeroBagController::kGridPages, "a", "b", "c", false));
    ASSERT_NE(HeroBagController::s_bagNode, nullptr);
    ASSERT_NE(HeroBagController::s_bagNode->getMoneyLabel(), nullptr);
    MapFixture::inject(1017, attributes(hero->getID(), {{15, 4321}}));
    EXPECT_STREQ(HeroBagController::s_bagNode->getMoneyLabel()->getText(), "4321");
    // Dropping the grid sets up the second half and also keeps it from outliving this test.
    HeroBagController::s_bagNode.reset();
    // Without the grid the list applies all the same.
    MapFixture::inject(1017, attributes(hero->getID(), {{15, 99}}));
    EXPECT_EQ(hero->getUserInfo()->uMoney, 99u);
}

// The money label is refreshed only when a store already exists; the message must not bring one
// into being.
TEST_F(MapMessages, AnOpenStoreWindowShowsTheNewMoney) {
    StoreCtrl::purgeSingleton();
    MapFixture::inject(1017, attributes(hero->getID(), {{15, 77}}));
    // The static pointer is read directly because getSingleton would create the control and spoil
    // the check.
    EXPECT_EQ(StoreCtrl::_singleton, nullptr) << "the list never makes the store control";
    StoreCtrl::getSingleton()->show(1);
    auto* store = getCurentSceneWindowController(StoreWindow::kWindowTag);
    ASSERT_NE(store, nullptr);
    MapFixture::inject(1017, attributes(hero->getID(), {{15, 4321}}));
    // The label is found by its id in the window's layout, so a change of that id breaks the
    // lookup and not the money update.
    auto* money =
        dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("2", store->getWindow()));
    ASSERT_NE(money, nullptr);
    EXPECT_STREQ(money->getText(), "4321");
    // The control is a singleton and would otherwise be carried over into later tests.
    StoreCtrl::purgeSingleton();
}

TEST_F(MapMessages, TheLevelUpEffectPlaysOnlyForAHigherLevel) {
    const int id = hero->getID();
    // Looks the effect up afresh at each call, so the same check serves before and after the level
    // rises.
    auto effects = [&] { return f.scene()->getUINode()->getChildByTag(Hero::UITagLevelUpEffect) != nullptr; };
    // An equal level must not play the effect: 12 against 12 is no rise, while 13 below is.
    MapFixture::inject(1017, attributes(id, {{5, 12}}));  // the hero is level 12
    EXPECT_FALSE(effects());
    MapFixture::inject(1017, attributes(id, {{5, 13}}));
    EXPECT_TRUE(effects());
}

// The list is applied whole or not at all. In each case the first pair is complete and would set
// the life to 1, so a life of 300 proves that it was held back.
TEST_F(MapMessages, AHugeAttributeCountIsDroppedWholeWithoutSpinning) {
    const int id = hero->getID();
    TeamSystem* team = TeamSystem::getSingleton();
    team->members[0].id = id;
    team->members[0].position = 1;
    // A value that no message here carries, so any write to the team slot would show.
    team->members[0].hp = -1;
    struct Case {
        const char* name;
        std::vector<std::string> message;
    };
    // A pair takes 8 bytes, so 2^31-1 pairs would need about 17 billion bytes while 8 are there.
    // The last case falls just one value short of its two pairs.
    const Case cases[] = {
        {"2^31-1 pairs with one present", {"u8:0", "i32:" + std::to_string(id), "i32:2147483647", "i32:10", "i32:1"}},
        {"negative count", {"u8:0", "i32:" + std::to_string(id), "i32:-5", "i32:10", "i32:1"}},
        {"pair cut short", {"u8:0", "i32:" + std::to_string(id), "i32:2", "i32:10", "i32:1", "i32:12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapFixture::inject(1017, c.message);
        EXPECT_EQ(hero->getUserInfo()->nLife, 300);  // as the user record gave it
        EXPECT_EQ(team->members[0].hp, -1);
    }
}

TEST_F(MapMessages, EquipmentLooksGoOnlyToTheBattleLayerDuringABattle) {
    // The slot in the message is not the index on the hero: slot 4 has to be turned into a place
    // first.
    const int place = SetEquipmentCtrl::placeOfSlot(4);
    const int before = hero->getEquipment(place);
    auto* battle = WyEngine::WyNode::node();
    // A plain node is enough, as having a battle node is what marks a battle. The look is then
    // kept from the map's hero.
    f.scene()->setBattleNode(battle);
    const std::vector<std::string> look = {"u8:0",      "i32:" + std::to_string(hero->getID()), "u8:0", "u8:1", "u8:4",
                                           "i32:700201"};
    MapFixture::inject(1603, look);
    EXPECT_EQ(hero->getEquipment(place), before);

    f.scene()->setBattleNode(nullptr);
    std::vector<std::string> cut = look;
    // Drops the look itself and leaves the slot without a value, so the hero keeps what he wore.
    cut.pop_back();
    MapFixture::inject(1603, cut);
    EXPECT_EQ(hero->getEquipment(place), before);
    // The very message that was held back during the battle now applies, so neither its content
    // nor the slot was the reason.
    MapFixture::inject(1603, look);
    EXPECT_EQ(hero->getEquipment(place), 700201);
}

// The equipment list is needed to add a pet but not to update one that is already on the map.
TEST_F(MapMessages, APetOnTheMapIsUpdatedWithoutItsEquipmentList) {
    MapFixture::inject(1127, petPlacement(801, hero->getID()));
    WySceneElement* element = layer->getElementByTag(801);
    auto* pet = dynamic_cast<Pet*>(element);
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getFlag(), MapLayer::kPetFlag);
    // The record carries no position that is used here: a new pet starts where its owner stands.
    EXPECT_EQ(pet->getPosition(), hero->getPosition());
    // getPet takes the owner's id, while the pet's own id, 801, is its element tag.
    EXPECT_EQ(layer->getPet(hero->getID()), pet);
    // Again, with the list cut away: the pet takes the new record all the same.
    std::vector<std::string> again = petPlacement(801, hero->getID(), false);
    again[6] = "i16:9";  // level 9
    MapFixture::inject(1127, again);
    EXPECT_EQ(pet->getLevel(), 9);
    EXPECT_EQ(layer->getArrayOfPet()->count(), 1);
    // A new pet without its list is not added.
    MapFixture::inject(1127, petPlacement(802, hero->getID(), false));
    EXPECT_EQ(layer->getElementByTag(802), nullptr);
}

// A missing owner does not stop the pet from being added. It only leaves the pet without a place
// to start from, so it stays at (0, 0).
TEST_F(MapMessages, APetWhoseOwnerIsNotOnTheMapKeepsItsPosition) {
    MapFixture::inject(1127, petPlacement(803, 424242));
    auto* pet = dynamic_cast<Pet*>(layer->getElementByTag(803));
    ASSERT_NE(pet, nullptr);
    EXPECT_EQ(pet->getOwnerID(), 424242u);
    EXPECT_EQ(pet->getPosition(), scene2d::Point(0, 0));
}

// A pet's visibility is worked out again at every update, so a changed setting or status takes
// effect without a new message.
TEST_F(MapMessages, OtherPlayersPetsStayHiddenThroughTheUpdateWhileTheSettingsHideThem) {
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    systemSet[kSystemSetOtherPlayers] = 1;
    // The first pet belongs to the other player and the second to the hero; the setting may only
    // touch the first.
    MapFixture::inject(1127, petPlacement(804, 5002));
    MapFixture::inject(1127, petPlacement(805, hero->getID()));
    auto* theirs = dynamic_cast<Pet*>(layer->getElementByTag(804));
    auto* mine = dynamic_cast<Pet*>(layer->getElementByTag(805));
    ASSERT_NE(theirs, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_FALSE(theirs->getIsVisibled());
    // The pet was already hidden on arrival; the update must not bring it back.
    layer->upDate(0.5f);
    EXPECT_FALSE(theirs->getIsVisibled());
    EXPECT_TRUE(mine->getIsVisibled());
    systemSet[kSystemSetOtherPlayers] = 0;
    layer->upDate(0.5f);
    EXPECT_TRUE(theirs->getIsVisibled());
    // A team member's pet is hidden.
    hero->setKeepEfect(Player::kStatusTeamLeader);
    // The setting is off by now, so it is the hero's team status that hides his own pet.
    layer->upDate(0.5f);
    EXPECT_FALSE(mine->getIsVisibled());
}

// Message 1142 holds a count, then an NPC id and a mark for each entry. The id 999 matches no NPC
// and is passed over without harm to the others.
TEST_F(MapMessages, QuestMarksReachTheirNpcs) {
    MapFixture::inject(2030, MapFixture::npcRecord(20001, 14, 10, 2));
    MapFixture::inject(1142, {"u8:2", "i32:20001", "u8:3", "i32:999", "u8:1"});
    EXPECT_EQ(layer->getNpc(20001)->getNpcInfo()->ucTaskStatus, 3);
    // The first entry is whole and would change the mark to 4, but the second lacks its mark, so
    // the 3 from before stays.
    MapFixture::inject(1142, {"u8:2", "i32:20001", "u8:4", "i32:999"});  // cut short: nothing applied
    EXPECT_EQ(layer->getNpc(20001)->getNpcInfo()->ucTaskStatus, 3);
}

// Does not use the class above, whose setup starts the scene and so loads the settings before a
// file could be written.
TEST(Map_Settings, TheStoredSettingsLoadWholeOrNotAtAll) {
    MapFixture f;
    const std::string file = f.world().writable() + kSystemSetFile;
    // Writes each value as four bytes, highest first, and then takes the given number of bytes off
    // the end to make a short file.
    auto write = [&](const std::vector<int32_t>& values, size_t cut = 0) {
        std::string bytes;
        for (int32_t v : values) {
            for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char(uint32_t(v) >> shift));
        }
        bytes.resize(bytes.size() - cut);
        std::ofstream(file, std::ios::binary) << bytes;
    };
    // Eight settings, though the file holds only seven. The last one, 2, keeps its default even
    // after a good load.
    const std::vector<int> defaults = {0, 0, 1, 1, 1, 1, 1, 2};
    auto current = [] { return std::vector<int>(systemSet, systemSet + kSystemSetCount); };

    getSystemSet();  // no file
    EXPECT_EQ(current(), defaults);
    write({});
    getSystemSet();  // empty
    EXPECT_EQ(current(), defaults);
    // Seven values are 28 bytes and this file has 27. The six values that are whole are not taken
    // either.
    write({2, 1, 0, 0, 0, 1, 0}, 1);
    getSystemSet();  // one byte short
    EXPECT_EQ(current(), defaults);
    EXPECT_FALSE(TeamSystem::getSingleton()->autoRefuse);

    write({2, 1, 0, 0, 0, 0, 0});
    f.runGameScene();  // the map layer loads them
    EXPECT_EQ(current(), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 2}));
    EXPECT_TRUE(TeamSystem::getSingleton()->autoRefuse);
}

// Calls the layer directly. The stream belongs to the test, which releases it after each call.
TEST_F(MapMessages, SyndicateNamesReachTheHeroAndKnownPlayers) {
    MapFixture::inject(1014, MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    auto rename = [&](int32_t id, const std::string& name) {
        WyDataTransStream* s =
            WyDataTransStream::fromFields(1103, {{WyFieldType::i32, id, ""}, {WyFieldType::str, 0, name}});
        layer->updateSynName(s);
        s->release();
    };
    rename(hero->getID(), "Dawn");
    EXPECT_STREQ(hero->getUserInfo()->strSynName.getData(), "Dawn");
    rename(5002, "Dusk");
    EXPECT_STREQ(layer->getPlayer(5002)->getPlayerInfo()->strSynName.getData(), "Dusk");
    rename(6000, "Nobody");  // not on the map: nothing
    // The id is there but the name is missing. The hero keeps the old name and does not end up
    // with an empty one.
    WyDataTransStream* cut = WyDataTransStream::fromFields(1103, {{WyFieldType::i32, hero->getID(), ""}});
    layer->updateSynName(cut);
    cut->release();
    EXPECT_STREQ(hero->getUserInfo()->strSynName.getData(), "Dawn");
}
