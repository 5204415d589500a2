// Other players and pets on map 1001: the 1014 record, placement, status tests, titles from the
// worn-title list, the companions behind a walk, and pets' walks and records.
#include <gtest/gtest.h>

#include "Game/src/WyLabel.h"
#include "RoleTestSupport.h"
#include "Social/SystemSet.h"
#include "World/TitleAttribute.h"
#include "WyDataTransStream.h"

using namespace roletest;

namespace {

constexpr auto num = gametest::numberField;
constexpr auto str = gametest::textField;

// Holds the values that the tests vary. playerFields fixes the rest of the record. The defaults
// make a complete record with no title text, so a test that wants a worn title has to set one.
struct PlayerRecord {
    uint32_t id = 2002;
    uint32_t lookface = 200213;
    uint32_t status = 0;
    uint16_t x = 150, y = 400;  // 1/100 cell
    std::string name = "Rin";
    uint8_t profession = 23;
    uint8_t rank = 3;
    uint32_t idSyn = 9;
    uint8_t strength = 0;
    std::string title;
    int32_t titleKind = 0;
};

// The 30 wire fields of a 1014 record.
std::vector<WyField> playerFields(const PlayerRecord& r) {
    using T = WyFieldType;
    // Order and width must follow the order in which __SRV_PLAYER_INFO__ reads. The plain numbers
    // 11 to 21 are fillers with distinct values, so a read that slips by one field gives a visibly
    // wrong number. These 22 fields, the five below and the last three make up the 30.
    std::vector<WyField> f = {num(T::u32, r.id),
                              num(T::u32, r.lookface),
                              num(T::u32, r.status),
                              num(T::u32, 11),
                              num(T::u16, 12),
                              num(T::u16, r.x),
                              num(T::u16, r.y),
                              num(T::u16, 13),
                              num(T::u8, 14),
                              num(T::u16, 15),
                              str(r.name),
                              num(T::u32, 16),
                              num(T::u8, r.profession),
                              num(T::u8, 17),
                              num(T::u8, r.rank),
                              num(T::u32, r.idSyn),
                              str("Wolves"),
                              num(T::u32, 18),
                              num(T::u8, r.strength),
                              num(T::u8, 19),
                              str(r.title),
                              num(T::u8, 20)};
    // Gives -1, -2, -3, -4, -5. The values differ, so the reader test can tell by the -5 in the
    // last slot that all five were taken in order.
    for (int i = 0; i < 5; ++i) f.push_back(num(T::i32, -1 - i));
    f.push_back(num(T::u32, 21));
    f.push_back(num(T::i32, r.titleKind));
    // Arrives as ucWeaponEffect. As the last field it also shows that nothing before it was read
    // too short or too long.
    f.push_back(num(T::u8, 3));
    return f;
}

__SRV_PLAYER_INFO__ playerInfo(const PlayerRecord& r) {
    // The stream is read completely by the constructor on the next line, so it can be released
    // before the record is returned.
    WyDataTransStream* s = WyDataTransStream::fromFields(1014, playerFields(r));
    __SRV_PLAYER_INFO__ info(s);
    s->release();
    return info;
}

// gtest builds a new instance for each TEST_F, so each of these tests starts with its own
// RoleFixture. The walk test further down is a plain TEST because it needs a new fixture for each
// of its cases.
class PlayerTest : public ::testing::Test {
protected:
    RoleFixture f;
};

}  // namespace

TEST_F(PlayerTest, PlayerRecord_ReadsTheFieldsInOrderAndACutRecordFails) {
    std::vector<WyField> fields = playerFields(PlayerRecord());
    __SRV_PLAYER_INFO__ info = playerInfo(PlayerRecord());
    // The full record is checked first. Without that, a reader that reported failed for everything
    // would pass the loop below.
    EXPECT_FALSE(info.failed);
    EXPECT_EQ(info.id, 2002u);
    EXPECT_EQ(info.usPosX, 150);
    EXPECT_STREQ(info.strName.getData(), "Rin");
    EXPECT_EQ(info.ucSynRank, 3);
    EXPECT_STREQ(info.strSynName.getData(), "Wolves");
    EXPECT_EQ(info.nReserve11[4], -5);  // unnamed fields kept as received
    EXPECT_EQ(info.uReserve12, 21u);
    EXPECT_EQ(info.ucWeaponEffect, 3);
    // Every record cut short by whole fields reports failed.
    for (size_t keep = 0; keep < fields.size(); ++keep) {
        // keep runs from 0 to 29, so the stream goes from empty to lacking only its last field.
        // The complete record is not part of this loop.
        SCOPED_TRACE(keep);
        WyDataTransStream* s =
            WyDataTransStream::fromFields(1014, std::vector<WyField>(fields.begin(), fields.begin() + long(keep)));
        __SRV_PLAYER_INFO__ cut(s);
        s->release();
        EXPECT_TRUE(cut.failed);
    }
}

TEST_F(PlayerTest, Player_IsPlacedFromHundredthsOfACellAndDecorated) {
    scene2d::RefPtr<Player> p = scene2d::RefPtr<Player>::adopt(new Player());
    EXPECT_EQ(p->getID(), 0);
    // init() reports false on a player that no record has reached yet. The object stays usable:
    // the same one is filled by updateWithServerInfo below.
    EXPECT_FALSE(p->init());
    PlayerRecord r;
    r.strength = 4;
    p->updateWithServerInfo(playerInfo(r));
    // For y the sum is (400 x 60 + 50) / 100 = 240.5, which integer division cuts to 240.
    EXPECT_EQ(p->getPosition(), scene2d::Point(90, 240));  // (150 x 60 + 50) / 100
    EXPECT_EQ(p->getID(), 2002);
    EXPECT_EQ(p->getRoleID(), 2002u);
    ASSERT_NE(p->getLookfaceObject(), nullptr);
    EXPECT_EQ(p->getLookfaceObject()->getRoleType(), 64);
    EXPECT_EQ(p->getLookfaceObject()->getRoleProfession(), 2);
    EXPECT_EQ(p->getLookfaceObject()->getRoleRace(), 3);
    TitleAttribute* t = p->getTitleAttribute();
    EXPECT_STREQ(t->getName(), "Rin");
    EXPECT_EQ(t->getNameLab()->getColor(), scene2d::Color4B(100, 251, 253, 255));
    EXPECT_EQ(t->getNameLab()->getShadowColor(), scene2d::Color4B(17, 130, 7, 255));
    ASSERT_NE(t->getFactionTitleLab(), nullptr);
    // The label is the faction name from the record followed by a language text. The expected
    // string looks up the same key, so the test does not depend on the wording in the language
    // file.
    EXPECT_EQ(std::string(t->getFactionTitleLab()->getText()),
              std::string("Wolves") + LanguageTextParser::getSingleton()->valueOfKey("[futuanzhang]"));
    EXPECT_NE(t->getStrengthImg(), nullptr);
    EXPECT_NE(p->getShadowTile(), nullptr);
    // The default record has an empty title, and such a record must not add an entry to the list
    // of worn titles.
    EXPECT_TRUE(m_vecName.empty());  // no title text
}

TEST_F(PlayerTest, Player_StatusTests) {
    struct Case {
        uint32_t bits;
        bool leader, member, away, battle, escort;
    };
    // The leader bit 0x40 counts only together with the member bit 0x200000: 0x200040 is a leader,
    // 0x40 alone is neither leader nor member. Two different bits, 0x10 and 0x20000, both mean
    // battle.
    const Case cases[] = {
        {0x200000, false, true, false, false, false}, {0x200040, true, true, false, false, false},
        {0x40, false, false, false, false, false},    {0x40000000, false, false, true, false, false},
        {0x10, false, false, false, true, false},     {0x20000, false, false, false, true, false},
        {0x80, false, false, false, false, true},
    };
    // One player goes through all cases, so each setKeepEfect has to replace the bits of the case
    // before. The leader image that 0x200040 puts up must be gone again when 0x40 follows.
    scene2d::RefPtr<Player> p = scene2d::RefPtr<Player>::adopt(new Player());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        p->setKeepEfect(c.bits);
        EXPECT_EQ(p->iSATeamLeader(), c.leader);
        EXPECT_EQ(p->isATeamMember(), c.member);
        EXPECT_EQ(p->isTempLeaveTeam(), c.away);
        EXPECT_EQ(p->isBattleEffect(), c.battle);
        EXPECT_EQ(p->isEscortEffect(), c.escort);
        EXPECT_EQ(p->getTitleAttribute()->getTeamLeaderImg() != nullptr, c.leader);
        EXPECT_FALSE(p->isVehicleState());
    }
}

TEST_F(PlayerTest, Player_OnlyTheLastWornTitleCounts) {
    // The switch for showing titles is turned on before the first record arrives, because the
    // labels checked below are made while a record is taken in.
    systemSet[kSystemSetShowTitles] = 1;
    scene2d::RefPtr<Player> a = scene2d::RefPtr<Player>::adopt(new Player());
    scene2d::RefPtr<Player> b = scene2d::RefPtr<Player>::adopt(new Player());
    PlayerRecord ra;
    ra.title = "Knight";
    a->updateWithServerInfo(playerInfo(ra));
    // Knight is the only entry at this point and therefore also the last one, so it is shown. Its
    // kind is 0, which puts it in the general label.
    ASSERT_NE(a->getTitleAttribute()->getGeneralTitleLab(), nullptr);
    EXPECT_STREQ(a->getTitleAttribute()->getGeneralTitleLab()->getText(), "Knight");

    PlayerRecord rb;
    rb.id = 2003;
    rb.title = "Sage";
    rb.titleKind = 1;
    b->updateWithServerInfo(playerInfo(rb));
    // Each titled role has added one entry, and b's is now the last.
    ASSERT_EQ(m_vecName.size(), 2u);
    EXPECT_NE(b->getTitleAttribute()->getSpecialTitleNode(), nullptr);  // kind 1: on the plate
    // a is asked again after Sage has joined the list. Knight is no longer the last entry, so
    // setTitle takes a's label away and puts nothing in its place.
    a->setTitle();
    EXPECT_EQ(a->getTitleAttribute()->getGeneralTitleLab(), nullptr);
    EXPECT_EQ(a->getTitleAttribute()->getSpecialTitleNode(), nullptr);

    // A record without title text leaves the titles and the PK mark as they were.
    b->setKeepEfect(Player::kStatusPK);
    // Puts the PK mark on the plate first, so that there is something the update without title
    // text could wrongly remove.
    b->setTitle();
    ASSERT_NE(b->getTitleAttribute()->getPKStatusImg(), nullptr);
    rb.title = "";
    rb.status = 0;
    // The status in this record is 0, which has no PK bit. The mark stays all the same, because
    // with an empty title the update leaves this part of the plate alone.
    b->updateWithServerInfo(playerInfo(rb));
    EXPECT_NE(b->getTitleAttribute()->getPKStatusImg(), nullptr);
    EXPECT_NE(b->getTitleAttribute()->getSpecialTitleNode(), nullptr);
    EXPECT_EQ(m_vecName.size(), 2u);
}

TEST_F(PlayerTest, Player_ATitledRoleComingBackIntoViewKeepsOneRecordAndIsLast) {
    systemSet[kSystemSetShowTitles] = 1;
    PlayerRecord ra;
    ra.title = "Knight";
    PlayerRecord rb;
    rb.id = 2003;
    rb.title = "Sage";
    // Every round makes new Player objects with the same two ids and drops them at its end. Ten
    // titled updates must leave two entries, so an entry has to be matched by role and title and
    // not by object. b is updated last in each round, which leaves Sage at the end.
    for (int i = 0; i < 5; ++i) {
        scene2d::RefPtr<Player> a = scene2d::RefPtr<Player>::adopt(new Player());
        a->updateWithServerInfo(playerInfo(ra));
        scene2d::RefPtr<Player> b = scene2d::RefPtr<Player>::adopt(new Player());
        b->updateWithServerInfo(playerInfo(rb));
    }
    ASSERT_EQ(m_vecName.size(), 2u);
    EXPECT_EQ(m_vecName.back().strTitle, "Sage");

    // The same role again: still one record each, the new one last.
    scene2d::RefPtr<Player> a = scene2d::RefPtr<Player>::adopt(new Player());
    // The list holds Knight, Sage before this call. The Knight entry moves behind Sage instead of
    // being added a second time, and being last makes it the title that is shown.
    a->updateWithServerInfo(playerInfo(ra));
    ASSERT_EQ(m_vecName.size(), 2u);
    EXPECT_EQ(m_vecName.back().strTitle, "Knight");
    ASSERT_NE(a->getTitleAttribute()->getGeneralTitleLab(), nullptr);
    EXPECT_STREQ(a->getTitleAttribute()->getGeneralTitleLab()->getText(), "Knight");

    // Another title for the same role is a record of its own.
    ra.title = "Baron";
    // Same role id but a different text, so nothing matches and the count goes from 2 to 3.
    a->updateWithServerInfo(playerInfo(ra));
    EXPECT_EQ(m_vecName.size(), 3u);
}

TEST(Player, Player_FollowerAndPetStandBehindTheWalkEnd) {
    // The places behind the walk end are 20 apart. Walking to 630, the follower stops at 610 and
    // the pet at 590. Walking to 270, they stop at 290 and 310. Without a follower the pet moves
    // up to the first place, 610, and followerX is not looked at.
    struct Case {
        float targetX;
        bool withFollower;
        float followerX, petX;
    };
    // From x 450: to the right the companions stay behind at smaller x, to the left at larger x.
    const Case cases[] = {{630, true, 610, 590}, {270, true, 290, 310}, {630, false, 0, 610}};
    const float y = 150;  // a free row of the map
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetX);
        RoleFixture fixture;
        RecordingMapLayer* layer = fixture.runGameScene();
        ASSERT_TRUE(fixture.loadMap());
        scene2d::RefPtr<Player> p = scene2d::RefPtr<Player>::adopt(new Player());
        p->updateWithServerInfo(playerInfo(PlayerRecord()));
        p->setFlag(MapLayer::kPlayerFlag);
        layer->addElement(p.get(), p->getID());
        // Replaces the place that came with the record, (90, 240), so that player and companions
        // start from the same point.
        p->setPosition(450, int(y));

        scene2d::RefPtr<MapObject> follower = scene2d::RefPtr<MapObject>::adopt(new MapObject());
        if (c.withFollower) {
            follower->initWithLookfaceObject(790101, false);
            // Ties the follower to the player: 2002 is the id in the default record. The pet below
            // gets the same owner.
            follower->setOwnerID(2002);
            follower->setFlag(MapLayer::kPrincessFlag);
            layer->addElement(follower.get(), 5);
            follower->setPosition(scene2d::Point(450, y));
        }
        scene2d::RefPtr<Pet> pet = petOnMap(layer, 31, 2002, scene2d::Point(450, y));
        EXPECT_EQ(layer->getPet(2002), pet.get());

        p->moveToPoint(scene2d::Point(c.targetX, y));
        EXPECT_EQ(p->getEndPos(), scene2d::Point(c.targetX, y));
        // The player has 180 to cover in either direction. The time is long enough for player and
        // companions to have stopped before their places are compared.
        RoleFixture::run(4.0f);
        EXPECT_EQ(p->getPosition(), scene2d::Point(c.targetX, y));
        EXPECT_EQ(p->getAnimation()->getKey(), 30);  // profession 2 stands in its own frames
        if (c.withFollower) {
            EXPECT_EQ(follower->getPosition(), scene2d::Point(c.followerX, y));
            // The follower's frames are mirrored when it has walked to the right and plain when it
            // has walked to the left.
            EXPECT_EQ(follower->getAnimation()->isMirror(), c.targetX > 450);
        }
        EXPECT_EQ(pet->getPosition(), scene2d::Point(c.petX, y));
        // Direction 1 faces larger x, direction 3 smaller x.
        EXPECT_EQ(pet->getDirect(), c.targetX > 450 ? 1 : 3);
    }
}

TEST_F(PlayerTest, Pet_InitRunsOnceAndAVerticalWalkKeepsItsFacing) {
    RecordingMapLayer* layer = f.runGameScene();
    ASSERT_TRUE(f.loadMap());
    scene2d::RefPtr<Pet> pet = scene2d::RefPtr<Pet>::adopt(new Pet());
    EXPECT_EQ(pet->getID(), 0);
    // As with a player, init() before the first record reports false and does not spoil the object
    // for the record that follows.
    EXPECT_FALSE(pet->init());
    __SRV_EUDEMON_INFO__ info = petInfo(31, 2002);
    pet->updateWithServerInfo(info);
    LookfaceObject* look = pet->getLookfaceObject();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->getRoleType(), 2);
    EXPECT_STREQ(pet->getTitleAttribute()->getName(), "Pip");
    info.strName = "Pop";
    // The second record comes without equipment and with another name. The name has to change
    // while the look object stays the same one, which shows that later records update the pet
    // without building it again.
    info.mapEquip.clear();
    pet->updateWithServerInfo(info);
    EXPECT_EQ(pet->getLookfaceObject(), look);  // no second init
    EXPECT_STREQ(pet->getTitleAttribute()->getName(), "Pop");

    layer->addElement(pet.get(), 31);
    pet->setPosition(scene2d::Point(450, 150));
    pet->moveToPoint(scene2d::Point(570, 150));
    RoleFixture::run(2.0f);
    EXPECT_EQ(pet->getPosition(), scene2d::Point(570, 150));
    EXPECT_EQ(pet->getDirect(), 1);
    // Steps straight up or down keep the facing; a step to smaller x turns it.
    pet->willSetPosition(scene2d::Point(570, 100));
    // The pet stands at x 570 and both vertical points have x 570 too, so there is no sideways
    // step to take a facing from. The later point at 560 is 10 to the left and turns it to 3.
    EXPECT_EQ(pet->getDirect(), 1);
    pet->willSetPosition(scene2d::Point(570, 200));
    EXPECT_EQ(pet->getDirect(), 1);
    pet->willSetPosition(scene2d::Point(560, 150));
    EXPECT_EQ(pet->getDirect(), 3);
    // Facing left uses the frames as they are drawn, without mirroring.
    EXPECT_FALSE(pet->getAnimation()->isMirror());
}
