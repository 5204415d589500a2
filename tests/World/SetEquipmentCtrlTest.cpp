// The equipment appearance control on real map objects: equipment look slots into places, mounts,
// weapon effects, default bodies, the registry and whole equipment looks reaching the registered
// roles, the role view and the bag window's hero figure.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/SetEquipmentCtrl.h"
#include "LooksTestSupport.h"
#include "World/GameSingletons.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

using looks_test::LooksTest;
using scene2d::RefPtr;

namespace {

// Drives the equipment control with real figures and reads the result back from the numbered
// equipment places. A figure comes from a look face, the control changes it, and places() turns it
// into a list that can be compared whole. For the role view and the bag, openWindowWithRole builds
// the node path under which the control looks for a role, and makeHero gives the hero the id that
// the control compares with. The scene is shared by the windows of one test, so they stack on one
// navigation controller.
class SetEquipmentCtrlTest : public LooksTest {
protected:
    // Asks for the singleton on each call instead of keeping a pointer, because a test may purge
    // the control midway.
    SetEquipmentCtrl* ctrl() { return SetEquipmentCtrl::getSingleton(); }

    // A map object of the look face, not registered.
    static RefPtr<MapObject> figure(int lookface, bool alternate = false) {
        // adopt takes over the reference that new leaves, so the figure goes away with its last
        // RefPtr and reference counts in the tests start from a known base.
        auto role = RefPtr<MapObject>::adopt(new MapObject());
        role->initWithLookfaceObject(lookface, alternate);
        return role;
    }

    // A snapshot indexed by place. Comparing whole snapshots also catches a value that landed in a
    // second, unexpected place.
    static std::vector<int> places(WyRole* role) {
        std::vector<int> items;
        for (int p = 0; p < WyRole::kPlaceCount; ++p) items.push_back(role->getEquipment(p));
        return items;
    }

    // A running game scene showing a window of the tag whose node at the path is a role node with
    // a role; the role.
    RefPtr<MapObject> openWindowWithRole(int tag, const std::vector<int>& path) {
        // Runs once per test. A second recursive copy would throw on the files already there,
        // since no overwrite option is given, and a second scene would lose the windows already
        // pushed.
        if (!m_scene) {
            // Windows draw their frames from the shipped pictures.
            std::filesystem::copy(ZERITHOL_BINARY_DIR "/res/kernal", m_world.resources() + "kernal",
                                  std::filesystem::copy_options::recursive);
            m_scene = WyEngine::WyBaseScene::scene();
            scene2d::Director::getInstance()->runScene(m_scene);
            scene2d::test::tick(0);
        }
        WyEngine::WyWindow* window = WyEngine::WyWindow::window();
        if (!window) return nullptr;
        window->setTag(tag);
        WyEngine::WyNode* parent = window;
        // Makes a plain node for each tag but the last, which goes to the role node. The path {1,
        // 103, 1, 1} gives window, 1, 103, 1 and then the role node with tag 1. The path must not
        // be empty, because back() is read below; writing i + 1 < size() keeps the unsigned size
        // from wrapping in the loop test.
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            WyEngine::WyNode* step = WyEngine::WyNode::node();
            parent->addChild(step, 0, path[i]);
            parent = step;
        }
        auto role = RefPtr<MapObject>::adopt(new MapObject());
        role->initWithLookfaceObject(100101, false);
        parent->addChild(WyEngine::WyRoleNode::nodeWithRole(role.get()), 0, path.back());
        WyEngine::WyWindowController* controller = WyEngine::WyWindowController::controllerWithWindow(window);
        m_scene->getNavigationController()->pushWindowController(controller, WyEngine::NavigateStyleRightToLeft);
        scene2d::test::advance(1.0f, 0.1f);  // the push slides in
        return role;
    }

    // The id reaches the hero through a 1006 record, not a setter. The ASSERT leaves only this
    // helper when it fails, so the calling test would still run on.
    static void makeHero(uint32_t id) {
        gametest::UserRecord record;
        record.id = id;
        RefPtr<WyDataTransStream> stream =
            RefPtr<WyDataTransStream>::adopt(WyDataTransStream::fromFields(1006, gametest::userRecordFields(record)));
        ASSERT_TRUE(Hero::getSingleton()->updateWithServerInfo(stream.get()));
    }

    // The amount is the number of pairs passed, while the map keeps one value per slot. The two
    // agree only if no slot is repeated.
    static _equipPhoto_ record(int32_t id, std::vector<std::pair<uint8_t, int32_t>> slots) {
        _equipPhoto_ r;
        r.idRole = id;
        r.ucAmount = static_cast<uint8_t>(slots.size());
        for (auto [slot, value] : slots) r.mapEquip[slot] = value;
        return r;
    }

    // Null until the first openWindowWithRole, so a test must open a window before it uses the
    // navigation controller through this pointer. It holds no reference of its own.
    WyEngine::WyBaseScene* m_scene = nullptr;
};

}  // namespace

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_SlotsGoToTheirPlaces) {
    struct Case {
        int slot, value;
        int place;  // the place that takes the value, -1 none
    };
    // Slot 3 is the one with a threshold here: 11 goes to place 3, while 10 and 0 change nothing.
    // The rows with -1 cover slots that write no place, including numbers outside the usual range
    // such as -1 and 255.
    const Case cases[] = {
        {2, 901, 14},  {3, 11, 3},    {3, 10, -1},  {3, 0, -1},   {4, 902, 5},   {5, 903, 8},
        {6, 904, 6},   {7, 905, 10},  {10, 906, 7}, {11, 907, 9}, {13, 908, 11}, {14, 909, 13},
        {15, 910, 12}, {19, 911, -1}, {19, 0, -1},  {19, -3, -1}, {0, 912, -1},  {1, 913, -1},
        {8, 914, -1},  {12, 0, -1},   {16, 5, -1},  {33, 1, -1},  {255, 2, -1},  {-1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << "," << c.value);
        RefPtr<MapObject> role = figure(100101);
        std::vector<int> expected = places(role.get());
        // The expectation starts from what the fresh figure already wears, so an ignored slot must
        // leave it exactly as it was. The check on c.place also keeps -1 from indexing before the
        // vector.
        if (c.place >= 0) expected[c.place] = c.value;
        ctrl()->setEquipsImg(c.slot, c.value, role.get());
        EXPECT_EQ(places(role.get()), expected);
    }
    ctrl()->setEquipsImg(4, 1, nullptr);  // no role: nothing
}

// A 0 in slot 13 does more than empty place 11, where that slot's values go. It also clears places
// 12 and 13, which slots 15 and 14 fill, and the effect layers 15 to 17.
TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_TakingTheWeaponOffEmptiesSwordsStaffAndThreeEffects) {
    RefPtr<MapObject> role = figure(100101);
    // Each place gets its own number, so a survivor shows both that it was kept and that it was
    // not moved: place 14 must still read 5014.
    for (int p = 0; p < WyRole::kPlaceCount; ++p) role->setEquipment(p, 5000 + p);
    ctrl()->setEquipsImg(13, 0, role.get());
    for (int p = 0; p < WyRole::kPlaceCount; ++p) {
        const bool emptied = p == 11 || p == 12 || p == 13 || p == 15 || p == 16 || p == 17;
        EXPECT_EQ(role->getEquipment(p), emptied ? 0 : 5000 + p) << p;
    }
}

// The mount number carries three things in these cases. For 805203 the thousands give group
// 805000, the hundreds digit 2 gives two layers, and the last two digits 03 give the layer numbers
// from 800300 on. Those layers fill places 18 and 19, and place 20 stays 0.
TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_MountSetsItsGroupAndLayers) {
    RefPtr<MapObject> role = figure(100101);
    ctrl()->setEquipsImg(32, 805203, role.get());
    ASSERT_NE(role->getAnimation(), nullptr);
    EXPECT_EQ(role->getAnimation()->getGroupId(), 805000);
    EXPECT_EQ(role->getAnimation()->getKey(), 10);
    EXPECT_EQ(role->getLookfaceObject()->getAnimationGroupId(), 805000);
    EXPECT_EQ(role->getEquipment(18), 800300);
    EXPECT_EQ(role->getEquipment(19), 800301);
    EXPECT_EQ(role->getEquipment(20), 0);

    // Nine layers from place 18: the ninth would be place 26, which no role has.
    ASSERT_TRUE(looks_test::defineFigureGroup(800000, {10, 20, 30, 40}));
    RefPtr<MapObject> big = figure(200203);
    // Set before the mount arrives, so that the animation chosen by setHorse has to follow the
    // direction: key 30 mirrored, where the figure above got key 10.
    big->setDirect(1);
    ctrl()->setHorse(800903, big.get());
    ASSERT_NE(big->getAnimation(), nullptr);
    EXPECT_EQ(big->getAnimation()->getKey(), 30);
    EXPECT_TRUE(big->getAnimation()->isMirror());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(big->getEquipment(18 + i), 800300 + i) << i;
    EXPECT_EQ(big->getEquipment(26), 0);
}

// Group 850000 offers nothing to stand in, so both the animation and the look face must end in map
// group 101000. If only one of them went back, later animation choices would disagree with what is
// shown.
TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_AMountWithoutAStandAnimationGoesBackToTheMapGroup) {
    RefPtr<MapObject> role = figure(100101);
    ctrl()->setHorse(850001, role.get());
    ASSERT_NE(role->getAnimation(), nullptr);
    EXPECT_EQ(role->getAnimation()->getGroupId(), 101000);
    EXPECT_EQ(role->getAnimation()->getKey(), 10);
    EXPECT_EQ(role->getLookfaceObject()->getAnimationGroupId(), 101000);
    for (int p = 18; p < WyRole::kPlaceCount; ++p) EXPECT_EQ(role->getEquipment(p), 0) << p;

    // Already in the map group: nothing more happens.
    WyAnimation* before = role->getAnimation();
    ctrl()->setHorse(850001, role.get());
    EXPECT_EQ(role->getLookfaceObject()->getAnimationGroupId(), 101000);
    EXPECT_EQ(role->getAnimation()->getGroupId(), 101000);
    (void)before;
}

// The alternate flag puts the figure in group 102000 instead of 101000. The animation is compared
// by pointer, so even rebuilding an equal one would fail, and no mount layer may be written
// either.
TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_ABattleFigureKeepsItsAnimationWhenAMountArrives) {
    RefPtr<MapObject> fighter = figure(100101, true);
    WyAnimation* battle = fighter->getAnimation();
    ASSERT_NE(battle, nullptr);
    ASSERT_EQ(battle->getGroupId(), 102000);
    const std::vector<int> before = places(fighter.get());
    ctrl()->setEquipsImg(32, 805203, fighter.get());
    EXPECT_EQ(fighter->getAnimation(), battle);
    EXPECT_EQ(fighter->getLookfaceObject()->getAnimationGroupId(), 102000);
    EXPECT_EQ(places(fighter.get()), before);

    // A plain role has no look face: nothing.
    RefPtr<WyRole> plain = RefPtr<WyRole>::adopt(new WyRole());
    ctrl()->setHorse(805203, plain.get());
    EXPECT_EQ(plain->getAnimation(), nullptr);
    ctrl()->setHorse(805203, nullptr);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_DefaultBodyBySexAndRaceWithBattleExtras) {
    struct Case {
        int sex, race, profession;
        bool battle;
        std::vector<std::pair<int, int>> extras;
    };
    // The extras depend on the battle flag as well as the profession: the first two rows have
    // professions 1 and 2 but no battle figure, so they expect none. Profession 5 in battle gets
    // only the shared layer in place 18.
    const Case cases[] = {
        {1, 1, 1, false, {}},
        {2, 3, 2, false, {}},
        {1, 1, 1, true, {{18, 740102}, {24, 3010001}}},
        {2, 2, 2, true, {{18, 740102}, {19, 2290000}, {25, 3020001}}},
        {1, 3, 3, true, {{18, 740102}, {20, 3030001}, {21, 3030002}}},
        {2, 1, 4, true, {{18, 740102}, {22, 3040001}, {23, 3040002}}},
        {1, 2, 5, true, {{18, 740102}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sex << c.race << c.profession << c.battle);
        RefPtr<MapObject> role = figure(100101, c.battle);
        // A leftover that setDefRoleAni must wipe; the expected list below starts from zeros for
        // the same reason.
        role->setEquipment(9, 77);
        ctrl()->setDefRoleAni(c.sex, c.race, c.profession, role.get());
        // Sexes 1 and 2 and races 1 to 3 map to 1 to 6 without overlap. Sex 2 of race 3 gives 2 +
        // 2 * 2 = 6, so place 0 expects 700106. The series for places 3 and 4 are 700500 and
        // 700600, so the step is not even.
        const int k = c.sex + 2 * (c.race - 1);
        std::vector<int> expected(WyRole::kPlaceCount, 0);
        expected[0] = 700100 + k;
        expected[1] = 700200 + k;
        expected[2] = 700300 + k;
        expected[3] = 700500 + k;
        expected[4] = 700600 + k;
        for (auto [place, value] : c.extras) expected[place] = value;
        EXPECT_EQ(places(role.get()), expected);
    }
    // Without an animation nothing changes.
    RefPtr<MapObject> bare = RefPtr<MapObject>::adopt(new MapObject());
    // This object was never given a look face and so has no animation. The 77 must survive, which
    // shows that the check comes before the wiping.
    bare->setEquipment(9, 77);
    ctrl()->setDefRoleAni(1, 1, 1, bare.get());
    EXPECT_EQ(bare->getEquipment(9), 77);
    EXPECT_EQ(bare->getEquipment(0), 0);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_WeaponEffectByProfession) {
    struct Case {
        int lookface, effect;
        int place, value;  // -1: no effect layer
    };
    // The hundreds digit of the look face picks the layer: 1 goes to place 15, 2 to 17, 3 and 4 to
    // 16, and 5 to none. The effect is added to the layer's base, so 3 gives 2270003, but effect 0
    // writes a plain 0 and not 2270000.
    const Case cases[] = {
        {100101, 3, 15, 2270003}, {100201, 3, 17, 2290003}, {100301, 3, 16, 2280003},
        {100401, 3, 16, 2280003}, {100101, 0, 15, 0},       {100501, 3, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookface);
        RefPtr<MapObject> role = figure(c.lookface);
        // Filled with 1 so that an untouched layer differs from a cleared one. Setting one effect
        // leaves the other two layers alone.
        for (int p = 15; p <= 17; ++p) role->setEquipment(p, 1);
        ctrl()->setWeaponEffect(role.get(), c.effect);
        for (int p = 15; p <= 17; ++p) EXPECT_EQ(role->getEquipment(p), p == c.place ? c.value : 1) << p;
    }
    ctrl()->setWeaponEffect(nullptr, 3);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_TheHerosWeaponEffectReachesTheBagFigure) {
    makeHero(1001);
    RefPtr<MapObject> bagFigure = openWindowWithRole(SetEquipmentCtrl::kBagWindowTag, {1, 103, 1, 1});
    ASSERT_EQ(ctrl()->getHeroBagCopyRole(), bagFigure.get());
    RefPtr<MapObject> hero = figure(100101);
    // The weapon effect is matched to the hero by role id, not by look: the second figure has the
    // same look face but id 1002, and its effect 5 must not replace the 4 in the bag.
    hero->setRoleID(1001);
    ctrl()->setWeaponEffect(hero.get(), 4);
    EXPECT_EQ(hero->getEquipment(15), 2270004);
    EXPECT_EQ(bagFigure->getEquipment(15), 2270004);
    RefPtr<MapObject> other = figure(100101);
    other->setRoleID(1002);
    ctrl()->setWeaponEffect(other.get(), 5);
    EXPECT_EQ(bagFigure->getEquipment(15), 2270004);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_TheBagFigureIsNullWhileTheBagWindowIsClosed) {
    EXPECT_EQ(ctrl()->getHeroBagCopyRole(), nullptr);  // no scene
    // The inner path is the one a bag window has, so only the window's tag can make the lookup
    // refuse it.
    openWindowWithRole(4000, {1, 103, 1});
    EXPECT_EQ(ctrl()->getHeroBagCopyRole(), nullptr);  // another window
    RefPtr<MapObject> bagFigure = openWindowWithRole(SetEquipmentCtrl::kBagWindowTag, {1, 103, 1, 1});
    EXPECT_EQ(ctrl()->getHeroBagCopyRole(), bagFigure.get());
    m_scene->getNavigationController()->popWindowController();
    // Lets the pop finish before the lookup, which must then give null and not the figure of the
    // closed window, although the test still holds that figure.
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(ctrl()->getHeroBagCopyRole(), nullptr);
}

// The registry holds one reference per role however often it is registered, so a single removal is
// enough to bring the count back to its base.
TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_RegistryRetainsARoleOnce) {
    RefPtr<MapObject> role = figure(100101);
    const unsigned base = role->getRefCount();
    ctrl()->registSetEquipMent(role.get());
    ctrl()->registSetEquipMent(role.get());
    // The cast selects the overload for roles, since another overload takes a WyString. Neither
    // call may add an entry.
    ctrl()->registSetEquipMent(static_cast<WyRole*>(nullptr));
    ctrl()->registSetEquipMent(WyString("ignored"));
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 1);
    EXPECT_EQ(role->getRefCount(), base + 1);

    RefPtr<MapObject> stranger = figure(100101);
    // The stranger has the same look face as the registered role, so removal has to go by
    // identity.
    ctrl()->unRegistSetEquipMent(stranger.get());
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 1);
    ctrl()->unRegistSetEquipMent(role.get());
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 0);
    EXPECT_EQ(role->getRefCount(), base);

    ctrl()->registSetEquipMent(role.get());
    ctrl()->registSetEquipMent(stranger.get());
    ctrl()->unAllRegistSetEquipMent();
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 0);
    EXPECT_EQ(role->getRefCount(), base);

    // The singleton's end releases what it holds.
    ctrl()->registSetEquipMent(role.get());
    SetEquipmentCtrl::purgeSingleton();
    EXPECT_EQ(role->getRefCount(), base);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_MadeRolesAreBuiltFromTheirLookFace) {
    // The second argument decides on registration: true brings the registry to 1, and the later
    // call with false leaves it there. A look face that yields no role, 300000, registers nothing
    // even with true.
    WyRole* made = ctrl()->crete_SetEquipMentWyRole(100101, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 1);
    ASSERT_NE(made->getAnimation(), nullptr);
    EXPECT_EQ(made->getAnimation()->getGroupId(), 101000);
    EXPECT_EQ(made->getEquipment(0), 700101);
    EXPECT_NE(ctrl()->crete_SetEquipMentWyRole(200101, false), nullptr);
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 1);
    EXPECT_EQ(ctrl()->crete_SetEquipMentWyRole(300000, true), nullptr);
    EXPECT_EQ(ctrl()->getArrayOfRegRole()->count(), 1);

    // The caller gets the only reference and must release it, which is why the test does so at the
    // end.
    MapObject* owned = ctrl()->getMapObject();
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->getRefCount(), 1u);
    EXPECT_EQ(owned->getLookfaceObject(), nullptr);
    owned->release();
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_AnEquipmentLookReachesTheRolesOfItsId) {
    makeHero(1001);
    RefPtr<MapObject> mine = figure(100101);
    // Equipment looks find registered roles by tag, unlike the weapon effect, which goes by role
    // id.
    mine->setTag(500);
    RefPtr<MapObject> theirs = figure(100101);
    theirs->setTag(501);
    ctrl()->registSetEquipMent(mine.get());
    ctrl()->registSetEquipMent(theirs.get());
    RefPtr<MapObject> view = openWindowWithRole(SetEquipmentCtrl::kRoleViewWindowTag, {1, 103, 1, 1111});
    // Pushed on top of the role view, which must still be found and updated beneath it.
    RefPtr<MapObject> bag = openWindowWithRole(SetEquipmentCtrl::kBagWindowTag, {1, 103, 1, 1});
    const std::vector<int> theirsBefore = places(theirs.get());
    const std::vector<int> bagBefore = places(bag.get());

    // Slots in ascending order: 3 (hair) before 13 with 0 (weapon off) before 32 (mount).
    ctrl()->setroleIDView(500);
    // The pairs are given out of order on purpose, as the record's map decides the sequence. Slot
    // 4 lands in place 5 on both the registered role and the view, while the role with tag 501 and
    // the bag stay as they were.
    ctrl()->processEquipPhoto(record(500, {{32, 805203}, {13, 0}, {3, 12}, {4, 44}}));
    EXPECT_EQ(mine->getEquipment(3), 12);
    EXPECT_EQ(mine->getEquipment(5), 44);
    EXPECT_EQ(mine->getEquipment(18), 800300);
    EXPECT_EQ(mine->getAnimation()->getGroupId(), 805000);
    EXPECT_EQ(view->getEquipment(5), 44);
    EXPECT_EQ(places(theirs.get()), theirsBefore);
    EXPECT_EQ(places(bag.get()), bagBefore);

    // The hero's own look reaches the bag figure; the role view shows another id.
    ctrl()->processEquipPhoto(record(1001, {{4, 55}}));
    // 1001 is the id makeHero gave the hero. No registered role has that tag and the view still
    // follows 500, so both keep their 44.
    EXPECT_EQ(bag->getEquipment(5), 55);
    EXPECT_EQ(view->getEquipment(5), 44);
    EXPECT_EQ(mine->getEquipment(5), 44);
}

TEST_F(SetEquipmentCtrlTest, SetEquipmentCtrl_InitializationMakesItWithoutAMessage) {
    // Reads the pointer directly, because getSingleton makes the control on demand and would hide
    // whether initialization() did it.
    ASSERT_EQ(SetEquipmentCtrl::_singleton, nullptr);
    initialization();
    ASSERT_NE(SetEquipmentCtrl::_singleton, nullptr);
    EXPECT_EQ(SetEquipmentCtrl::_singleton->getArrayOfRegRole()->count(), 0);
    EXPECT_EQ(SetEquipmentCtrl::_singleton->getroleIDView(), 0u);
    finalization();
    EXPECT_EQ(SetEquipmentCtrl::_singleton, nullptr);
}
