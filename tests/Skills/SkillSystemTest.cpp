// The skill system by injected 1103 and 1015 messages: the five lists, the requests and their busy
// indicator, title pages, pending pet magic, the titles of the roles on the map and its life.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyLabel.h"
#include "RoleTestSupport.h"
#include "Skills/NameAct.h"
#include "Skills/SkillSystem.h"
#include "SkillsTestSupport.h"
#include "Social/SystemSet.h"
#include "World/GameSingletons.h"
#include "World/TitleAttribute.h"

using namespace roletest;
using namespace skills_test;

namespace {

// A player whose decorations are gone once it is bare.
class BarePlayer : public Player {
public:
    // Starts false so that updateWithServerInfo and addElement still see normal decorations. A
    // test sets it once the player stands on the layer, and from then on getTitleAttribute returns
    // null.
    bool bare = false;
    TitleAttribute* getTitleAttribute() const override { return bare ? nullptr : Player::getTitleAttribute(); }
};

// Each test gets a new SkillSystem, with the net probe offline but recording, so requests can be
// read back through sentFields. Titles drawn depend on the global systemSet entry, which is why it
// is set to 1 before and after each test.
class SkillSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        WyNetProbe::setOffline(true);
        WyNetProbe::setRecording(true);
        // Purging first matters because getSingleton would otherwise hand back an instance still
        // holding the lists and the title counter of earlier use.
        SkillSystem::purgeSingleton();
        skills = SkillSystem::getSingleton();
        systemSet[kSystemSetShowTitles] = 1;
    }
    void TearDown() override {
        SkillSystem::purgeSingleton();
        // The map title test leaves this setting at 0, so it is put back here for whatever runs
        // next in the process.
        systemSet[kSystemSetShowTitles] = 1;
    }

    // The default id carries the skill sub-codes. Title and name messages have to pass 1015
    // explicitly, or they would be read as a skill answer.
    static void inject(const std::vector<std::string>& fields, uint16_t id = 1103) {
        WyMessageCenter::getInstance()->inject(id, fields);
    }
    // Looks at _singleton directly, so asking whether the indicator is shown doesn't create one.
    static bool busy() {
        return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
    }
    // Keeps the order of the list, so comparing the result also proves that a replaced skill stays
    // in its old place.
    static std::vector<uint32_t> idsOf(const std::vector<_stMagicInfo_>& list) {
        std::vector<uint32_t> out;
        for (const _stMagicInfo_& s : list) out.push_back(s.idMagic);
        return out;
    }
    // A map layer with the hero (1001) and a player (300) standing on it.
    Player* mapWithHeroAndPlayer() {
        RecordingMapLayer* layer = f.runGameScene();
        Hero* hero = RoleFixture::installHero();
        layer->addElement(hero, hero->getID());
        // The fixture's RefPtr holds its own reference, so the player doesn't depend on the map
        // layer alone to stay alive. The raw pointer returned below is valid as long as this
        // member isn't reassigned.
        player = scene2d::RefPtr<Player>::adopt(new Player());
        __SRV_PLAYER_INFO__ info;
        info.id = 300;
        info.strName = "Bob";
        player->updateWithServerInfo(info);
        player->setFlag(MapLayer::kPlayerFlag);
        layer->addElement(player.get(), 300);
        return player.get();
    }
    // Builds a 1015 message: the leading byte 28 selects the title branch, and the last field
    // picks the drawing, 0 for the general label and 1 for the special plate.
    static std::vector<std::string> title(uint32_t owner, const std::string& text, int kind) {
        return {"u8:28", num("u32", owner), "str:" + text, num("i32", kind)};
    }
    // Reads the title as drawn, not as remembered. The general label is tested first, so a role
    // that wrongly kept both would read as general. The role must have decorations, because the
    // attribute is used without a null check.
    static std::string shownTitle(Player* p) {
        TitleAttribute* t = p->getTitleAttribute();
        if (WyEngine::WyLabel* general = t->getGeneralTitleLab()) return std::string("general ") + general->getText();
        if (WyEngine::WyNode* plate = t->getSpecialTitleNode()) {
            auto* label = dynamic_cast<WyEngine::WyLabel*>(plate->getChildByTag(TitleAttribute::kSpecialTitleLabelTag));
            return std::string("special ") + (label ? label->getText() : "?");
        }
        return "none";
    }
    // Flattens the global m_vecName to "owner title kind" strings in list order, for example "300
    // Bold 1", so a comparison covers order as well as content.
    static std::vector<std::string> remembered() {
        std::vector<std::string> out;
        for (const _nameAct_& r : m_vecName)
            out.push_back(std::to_string(r.idOwner) + " " + r.strTitle.getData() + " " + std::to_string(r.nKind));
        return out;
    }

    RoleFixture f;
    // Not owned. It dangles as soon as the singleton is purged, so a test that recreates the
    // system has to assign it again.
    SkillSystem* skills = nullptr;
    scene2d::RefPtr<Player> player;
};

}  // namespace

TEST_F(SkillSystemTest, Skills_ListsGoToTheirSubCodesAndReplaceByIdInsteadOfStandingTwice) {
    struct Case {
        int sub;
        // A plain function pointer is enough since the lambdas below capture nothing. Each row
        // ties a sub-code to the getter of the list it has to fill.
        std::vector<uint32_t> (*ids)(SkillSystem*);
    };
    const Case cases[] = {
        {0, [](SkillSystem* s) { return idsOf(s->getBattleSkillVec()); }},
        {1, [](SkillSystem* s) { return idsOf(s->getEquipSkillVec()); }},
        {2, [](SkillSystem* s) { return idsOf(s->getPetSkillVec()); }},
        {3, [](SkillSystem* s) { return idsOf(s->getVehicleSkillVec()); }},
        {4, [](SkillSystem* s) { return idsOf(s->getPhantonSkillVec()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        inject(skillList(c.sub, {{1, "Fire"}, {2, "Ice"}}));
        EXPECT_EQ(c.ids(skills), (std::vector<uint32_t>{1, 2}));
        inject(skillList(c.sub, {{1, "Fire"}, {2, "Ice"}}));
        EXPECT_EQ(c.ids(skills), (std::vector<uint32_t>{1, 2})) << "a resent list stands once";
        // A list message merges by id and doesn't replace the whole list. Id 2 returns as Frost
        // and keeps the second place, then id 5 is appended, which gives 1, 2, 5 although neither
        // message named id 1.
        inject(skillList(c.sub, {{2, "Frost", 74}}));
        inject(skillList(c.sub, {{5, "Wind"}}));
        EXPECT_EQ(c.ids(skills), (std::vector<uint32_t>{1, 2, 5}));
    }
    const std::vector<_stMagicInfo_> battle = skills->getBattleSkillVec();
    EXPECT_EQ(battle[1].name, WyString("Frost"));
    EXPECT_EQ(battle[1].costCode, 74);
    // The 7, 3 and 9 checked here are the constants skillFields writes into each record. They show
    // that the fields are read in the right order and not shifted by a neighbour.
    EXPECT_EQ(battle[1].second, 7);
    EXPECT_EQ(battle[1].targetType, 3);
    EXPECT_EQ(battle[1].third, 9u);
    EXPECT_EQ(skills->getEquipSkillVec().size(), 3u) << "each list is its own";
}

TEST_F(SkillSystemTest, Skills_ACutListOrRecordChangesNothing) {
    inject(skillList(0, {{1, "Fire"}}));
    std::vector<std::string> cut = skillList(0, {{2, "Ice"}, {3, "Wind"}});
    // Drops the last field of the second record. The first record, Ice, is still whole, yet it
    // must not appear either: a message is applied completely or not at all.
    cut.pop_back();
    inject(cut);
    // The other way to be short: the header announces 2 skills but one record follows.
    inject(skillList(0, {{4, "Rock"}}, 2));
    EXPECT_EQ(idsOf(skills->getBattleSkillVec()), (std::vector<uint32_t>{1}));
}

TEST_F(SkillSystemTest, Skills_SettersAndGettersCopy) {
    std::vector<_stMagicInfo_> list(2);
    list[0].idMagic = 8;
    list[1].idMagic = 9;
    skills->setPhantonSkillVec(list);
    list[0].idMagic = 1;
    EXPECT_EQ(idsOf(skills->getPhantonSkillVec()), (std::vector<uint32_t>{8, 9}));
    // Writes into the vector the getter returned. If the getter gave out a reference, the next
    // line would read 2 instead of 8.
    skills->getPhantonSkillVec()[0].idMagic = 2;
    EXPECT_EQ(skills->getPhantonSkillVec()[0].idMagic, 8u);
}

// Checks the exact fields of each request and whether it leaves the busy indicator showing. The
// hero has to be installed first, since the detail, preview and study requests carry the hero's id
// 1001.
TEST_F(SkillSystemTest, Skills_RequestsAndTheirBusyIndicator) {
    f.runGameScene();
    RoleFixture::installHero();
    struct Case {
        void (*send)(SkillSystem*);
        std::vector<std::vector<std::string>> sent;
        bool busy;
    };
    // The first argument of queryStudySkillList selects the sub-code: 0 sends 6 and 2 sends 8,
    // while 3 sends nothing and must not show the indicator either. queryMagicStudyList sends two
    // messages, 19 before 18. The pet requests go out without the indicator.
    const Case cases[] = {
        {[](SkillSystem* s) { s->queryStudySkillList(0, 1, 5); }, {{"i16:6", "u8:1", "u8:5"}}, true},
        {[](SkillSystem* s) { s->queryStudySkillList(2, 3, 5); }, {{"i16:8", "u8:3", "u8:5"}}, true},
        {[](SkillSystem* s) { s->queryStudySkillList(3, 1, 5); }, {}, false},
        {[](SkillSystem* s) { s->querySkillDetail(4005); }, {{"i16:11", "i32:4005", "i32:1001"}}, true},
        {[](SkillSystem* s) { s->preViewMaxSkill(4005); }, {{"i16:12", "i32:4005", "i32:1001"}}, true},
        {[](SkillSystem* s) { s->studySkill(4005); }, {{"i16:13", "i32:4005", "i32:1001"}}, true},
        {[](SkillSystem* s) { s->queryMagicStudyList(77); }, {{"i16:19"}, {"i16:18", "u32:77"}}, true},
        {[](SkillSystem* s) { s->studyPetMagic(); }, {{"i16:20"}}, false},
        {[](SkillSystem* s) { s->queryPetMagiDetail(5, 1); }, {{"i16:22", "u32:5", "u8:1"}}, false},
        {[](SkillSystem* s) { s->petMagicOblivion(5); }, {{"i16:23", "u8:0", "u32:5"}}, false},
        {[](SkillSystem* s) { s->petMagicAble(5, 6); }, {{"i16:24", "u32:5", "u32:6"}}, false},
        {[](SkillSystem* s) { s->petMagicUnable(5, 6); }, {{"i16:25", "u32:5", "u32:6"}}, false},
        {[](SkillSystem* s) { s->queryPetTalentDetail(9); }, {{"i16:26", "u32:9"}}, false},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(i++);
        // Messages and an open indicator left by the previous row would otherwise be counted for
        // this one.
        WyNetProbe::clear();
        if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
        c.send(skills);
        EXPECT_EQ(sentFields(1103), c.sent);
        EXPECT_EQ(busy(), c.busy);
    }
}

TEST_F(SkillSystemTest, Skills_EveryAnswerClosesTheBusyIndicatorFirst) {
    f.runGameScene();
    // The answers include bare sub-codes without a body, the value 65535 and a message with no
    // fields at all. The indicator must close for each of them, so closing can't wait until the
    // body has been parsed.
    for (const std::vector<std::string>& answer :
         {std::vector<std::string>{"u16:48"}, {"u16:9"}, {"u16:14"}, {"u16:65535"}, {}}) {
        WyEngine::WyActivityIndicator::getSingleton()->show();
        ASSERT_TRUE(busy());
        inject(answer);
        EXPECT_FALSE(busy());
    }
    EXPECT_TRUE(skills->getBattleSkillVec().empty());
    EXPECT_TRUE(skills->titleDataToRole().empty());
}

TEST_F(SkillSystemTest, Skills_TitlePagesMakeOneListAndANewRequestStartsAnother) {
    // The total of the first page sets the counter: 5 announced less 3 received leaves 2. The next
    // page brings 2 more and takes it to 0, even though it arrives under sub-code 16.
    inject(titlePage(5, {1, 2, 3}));
    EXPECT_EQ(skills->titleDataToRole().size(), 3u);
    EXPECT_EQ(skills->titlesRemaining(), 2);
    inject(titlePage(5, {4, 5}, -1, 16));
    ASSERT_EQ(skills->titleDataToRole().size(), 5u);
    EXPECT_EQ(skills->titleDataToRole()[4].name, WyString("T5"));
    EXPECT_EQ(skills->titleDataToRole()[4].description, WyString("how"));
    EXPECT_EQ(skills->titleDataToRole()[4].owned, 1);
    // With the counter back at 0, this page starts a new list: the five old titles go, and 4 less
    // 1 leaves 3.
    inject(titlePage(4, {6}));
    ASSERT_EQ(skills->titleDataToRole().size(), 1u);
    EXPECT_EQ(skills->titleDataToRole()[0].idTitle, 6u);
    EXPECT_EQ(skills->titlesRemaining(), 3);
    // Compares addresses, because callers get a reference to the live list here, unlike the copies
    // the skill getters return.
    EXPECT_EQ(&skills->titleDataToRole(), &SkillSystem::getSingleton()->titleDataToRole()) << "the list itself";
}

TEST_F(SkillSystemTest, Skills_ATitleTotalOfZeroWrapsAndACutPageAppliesNothing) {
    // The counter is an unsigned byte, so 0 less 1 becomes 255. Being non-zero, it makes the next
    // page count as a continuation: its total of 9 is ignored, its title is appended and 254
    // remain.
    inject(titlePage(0, {1}));
    EXPECT_EQ(skills->titlesRemaining(), 255);
    inject(titlePage(9, {2}));
    EXPECT_EQ(skills->titleDataToRole().size(), 2u) << "appended to the wrapped list";
    // Announces 3 titles but holds 2. Neither the list nor the counter may move, so the counter
    // still reads 254.
    inject(titlePage(3, {7, 8}, 3));
    EXPECT_EQ(skills->titleDataToRole().size(), 2u);
    EXPECT_EQ(skills->titlesRemaining(), 254);
}

TEST_F(SkillSystemTest, Skills_PetMagicPagesGatherUntilTheHandOver) {
    EXPECT_EQ(skills->pendingPetMagic(), nullptr);
    // Pages add up in one pending object: 3 and then 4 magics give a count of 7, with M7 last at
    // index 6. The count must stay in step with the size of the vector.
    inject(petMagicPage({1, 2, 3}));
    inject(petMagicPage({4, 5, 6, 7}));
    ASSERT_NE(skills->pendingPetMagic(), nullptr);
    EXPECT_EQ(skills->pendingPetMagic()->count, 7);
    EXPECT_EQ(skills->pendingPetMagic()->magics.size(), 7u);
    EXPECT_EQ(skills->pendingPetMagic()->magics[6].name, WyString("M7"));
    std::vector<std::string> cut = petMagicPage({8});
    cut.pop_back();
    inject(cut);
    EXPECT_EQ(skills->pendingPetMagic()->count, 7) << "a cut page merges nothing";
    // No scene holds the pet talent window and none can be made: the list waits.
    inject({"u16:40"});
    EXPECT_NE(skills->pendingPetMagic(), nullptr);
}

TEST_F(SkillSystemTest, Skills_LivesFromInitializationToFinalizationAndTheNamesOutliveIt) {
    // SetUp has already made an instance. It is removed so that the one found afterwards must come
    // from initialization().
    SkillSystem::purgeSingleton();
    initialization();
    ASSERT_NE(SkillSystem::_singleton, nullptr);
    inject(skillList(0, {{1, "Fire"}}));
    EXPECT_EQ(SkillSystem::_singleton->getBattleSkillVec().size(), 1u) << "1103 is routed";
    // The remembered titles live in a global list outside the system, so finalization() must leave
    // this record in place while the skill lists vanish with the instance.
    m_vecName.push_back({5, "Old", 1});
    finalization();
    EXPECT_EQ(SkillSystem::_singleton, nullptr);
    EXPECT_EQ(m_vecName.size(), 1u);
    inject(skillList(0, {{1, "Fire"}}));  // no route: dropped
    initialization();
    EXPECT_TRUE(SkillSystem::_singleton->getBattleSkillVec().empty()) << "a new login starts empty";
    // The pointer taken in SetUp died with the first purge, so the fixture is given the new
    // instance.
    skills = SkillSystem::_singleton;
}

TEST_F(SkillSystemTest, Skills_TitlesOfTheRolesOnTheMap) {
    Player* bob = mapWithHeroAndPlayer();
    Hero* hero = Hero::_singleton;
    inject(title(300, "Brave", 0), 1015);
    inject(title(1001, "King", 1), 1015);
    EXPECT_EQ(shownTitle(bob), "general Brave");
    EXPECT_EQ(shownTitle(hero), "special King");
    // Bob changes from the general label to the special plate, and the old drawing must go. His
    // old record is erased and the new one appended, which is why he comes after the hero in the
    // list.
    inject(title(300, "Bold", 1), 1015);
    EXPECT_EQ(shownTitle(bob), "special Bold");
    EXPECT_EQ(remembered(), (std::vector<std::string>{"1001 King 1", "300 Bold 1"})) << "the owner's old record goes";

    // Away from the map: remembered beside the earlier records, nothing removed.
    m_vecName.push_back({999, "Far", 0});
    inject(title(999, "Farther", 0), 1015);
    EXPECT_EQ(remembered().size(), 4u);

    // Hidden titles are remembered, not drawn, and drawn again by showAllTitle.
    systemSet[kSystemSetShowTitles] = 0;
    // Quiet replaces Bold in the records, so the count stays 4, but the map keeps drawing Bold
    // until the titles are removed and shown again.
    inject(title(300, "Quiet", 0), 1015);
    EXPECT_EQ(shownTitle(bob), "special Bold");
    skills->removeAllTitle();
    EXPECT_EQ(shownTitle(bob), "none");
    EXPECT_EQ(shownTitle(hero), "none");
    EXPECT_EQ(remembered().size(), 4u) << "the records stay";
    // The setting is still 0 here. showAllTitle draws from the records regardless of it, so Bob
    // gets Quiet, the title he received while titles were hidden.
    skills->showAllTitle();
    EXPECT_EQ(shownTitle(bob), "general Quiet");
    EXPECT_EQ(shownTitle(hero), "special King");

    // An empty title takes every record of the owner away.
    m_vecName.push_back({300, "Twice", 0});
    inject(title(300, "", 0), 1015);
    EXPECT_EQ(shownTitle(bob), "none");
    EXPECT_EQ(remembered(), (std::vector<std::string>{"1001 King 1", "999 Far 0", "999 Farther 0"}));
}

TEST_F(SkillSystemTest, Skills_TitleOfARoleWithoutDecorationsIsNotRememberedAndCutOnesAreDropped) {
    RecordingMapLayer* layer = f.runGameScene();
    auto bare = scene2d::RefPtr<BarePlayer>::adopt(new BarePlayer());
    __SRV_PLAYER_INFO__ info;
    info.id = 301;
    bare->updateWithServerInfo(info);
    bare->setFlag(MapLayer::kPlayerFlag);
    layer->addElement(bare.get(), 301);
    // Switched on after the player is set up and added, so the title message finds the role but no
    // decorations to draw on.
    bare->bare = true;
    inject(title(301, "Lost", 0), 1015);
    EXPECT_TRUE(m_vecName.empty());
    // The first message lacks the kind field and the second begins with 27 instead of 28. Owner 5
    // isn't on the map, and a complete title for such an owner would be remembered, so the empty
    // list proves both were dropped.
    inject({"u8:28", "u32:5", "str:Cut"}, 1015);
    inject({"u8:27", "u32:5", "str:Other", "i32:0"}, 1015);
    EXPECT_TRUE(m_vecName.empty());
}

TEST_F(SkillSystemTest, Skills_NameKindThreeIsTheSyndicateNameAndNothingHappensWithoutAMap) {
    Player* bob = mapWithHeroAndPlayer();
    inject({"u8:3", "i32:300", "str:Wolves"}, 1015);
    ASSERT_NE(bob->playerInfo(), nullptr);
    EXPECT_EQ(bob->playerInfo()->strSynName, WyString("Wolves"));
    // Taking the layer away makes getMapLayer() null. This differs from an owner who is absent
    // from an existing map: here the title isn't even remembered.
    f.layer()->removeFromParentAndCleanup(true);
    ASSERT_EQ(WyMsgRecive::getMapLayer(), nullptr);
    const std::vector<std::string> before = remembered();
    inject(title(300, "Gone", 0), 1015);
    EXPECT_EQ(remembered(), before);
}

TEST_F(SkillSystemTest, Skills_TheTitleGuideStepFramesTheFirstReceivedTitle) {
    // Two titles arrive, and the guide text must name T4, the first in the list, and leave T9 out.
    inject(titlePage(2, {4, 9}));
    const std::string text = WyMsgRecive::heroTitleGuideText(skills->titleDataToRole()).getData();
    EXPECT_NE(text.find("T4"), std::string::npos) << text;
    EXPECT_EQ(text.find("T9"), std::string::npos) << text;
}
