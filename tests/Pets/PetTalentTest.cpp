// The pet talent window (4500) driven by the skill system's 1103 answers and by taps.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "Game/src/WyTextBox.h"
#include "Items/ItemInfoUI.h"
#include "PetsTestSupport.h"
#include "Skills/SkillSystem.h"
#include "World/TipWindow.h"

using namespace petstest;

namespace {

// One row of the learnable page. A level of 0 means the magic is not learned yet, and inUse marks
// one that sits in a slot.
struct Magic {
    uint32_t id;
    uint16_t level;
    uint8_t inUse;
};

// Builds the 1103 answer with sub-code 19: a count, then five fields per magic. For example {5001,
// 1, 0} becomes u32:5001, str:M5001, u32:3, u16:1, u8:0. The count is one byte, so a page holds at
// most 255 rows.
std::vector<std::string> magicPage(const std::vector<Magic>& magics) {
    std::vector<std::string> f = {"u16:19", num("u8", int(magics.size()))};
    for (const Magic& m : magics) {
        const std::vector<std::string> r = {num("u32", m.id), "str:M" + std::to_string(m.id), "u32:3",
                                            num("u16", m.level), num("u8", m.inUse)};
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// 1103 sub-code 18: the open count and six slots (id 0 is empty), each locked slot's tip "tip<i>".
std::vector<std::string> activeList(int open, const std::vector<uint32_t>& ids, uint32_t pet = 11) {
    std::vector<std::string> f = {"u16:18", num("u8", open)};
    for (int i = 0; i < 6; ++i) {
        // The answer has six slots whatever the test passes; ids that are not given are padded
        // with 0, so {5001} fills slot 0 and leaves five empty.
        const uint32_t id = i < int(ids.size()) ? ids[size_t(i)] : 0;
        const std::vector<std::string> r = {num("u32", id), "str:S", "u32:3", "u16:1", "str:tip" + std::to_string(i)};
        f.insert(f.end(), r.begin(), r.end());
    }
    f.push_back("str:");
    f.push_back(num("u32", pet));
    // This closing string is part of the record. The test for cut answers drops just this field.
    f.push_back("str:");
    return f;
}

// Copies the data attached to a button. A null button, no data or a block smaller than the struct
// gives a default-built content, so the checks can compare fields without a null test and nothing
// is read past the block.
PetMagicButtonContent content(WyEngine::WyNode* button) {
    PetMagicButtonContent c;
    void* data = nullptr;
    unsigned size = 0;
    if (button) button->getScriptContent(&data, size);
    if (data && size >= sizeof c) std::memcpy(&c, data, sizeof c);
    return c;
}

// The skill system takes in the 1103 answers, so it is created before a test injects anything and
// purged afterwards.
class PetTalent : public ::testing::Test, public PetFixture {
protected:
    PetTalent() { SkillSystem::getSingleton(); }
    ~PetTalent() override { SkillSystem::purgeSingleton(); }

    // The order matters: the page (19) arrives while no window is open and is kept as pending, 40
    // opens the window that takes it over, and the active list (18) then fills the slots. The
    // probe is cleared last, so sentFields() shows just what the test's own taps send.
    PetTalentController* open(const std::vector<Magic>& magics, int slots, const std::vector<uint32_t>& ids) {
        inject(1103, magicPage(magics));
        inject(1103, {"u16:40"});
        settle();
        inject(1103, activeList(slots, ids));
        WyNetProbe::clear();
        return openWindow<PetTalentController>(4500);
    }
    std::string tipText() {
        auto* tip =
            dynamic_cast<TipWindow*>(WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildByTag(kTipTag));
        return tip && tip->getTextBox() ? tip->getTextBox()->getText() : "<none>";
    }
};

}  // namespace

TEST_F(PetTalent, Talent_TheHandOverOpensTheWindowWithBothTables) {
    // The three rows cover the three button states: learned and in use gives 2, learned but idle
    // gives 3, and level 0 gives 0.
    PetTalentController* w = open({{5001, 1, 1}, {6001, 1, 0}, {7001, 0, 0}}, 2, {5001});
    ASSERT_NE(w, nullptr);
    // Nothing stays pending once the window has taken the page, so a later window cannot pick up
    // old data.
    EXPECT_EQ(SkillSystem::getSingleton()->pendingPetMagic(), nullptr);
    EXPECT_EQ(w->learnable().size(), 3u);
    EXPECT_EQ(content(w->learnButton(0)).state, 2);
    EXPECT_NE(w->learnButton(0)->getChildByTag(1)->getChildByTag(2), nullptr) << "the used badge";
    EXPECT_EQ(content(w->learnButton(1)).state, 3);
    EXPECT_EQ(content(w->learnButton(2)).state, 0);
    EXPECT_NE(w->learnButton(2)->getChildByTag(1)->getChildByTag(1), nullptr) << "the not-learned shade";
    EXPECT_EQ(content(w->slotButton(0)).idMagic, 5001u);
    // Slot states differ from those of the learnable buttons: here 1 is a filled slot and 0 an
    // empty one.
    EXPECT_EQ(content(w->slotButton(0)).state, 1);
    EXPECT_EQ(content(w->slotButton(1)).state, 0);
    EXPECT_EQ(w->getOpenSlotCount(), 2);
    EXPECT_EQ(w->getPetId(), 11u);
}

// Three limits bound the walk over the list: the count sent, the entries that really came, and the
// cells of the window.
TEST_F(PetTalent, Talent_LearnableWalksStopAtTheCountTheEntriesAndTheCells) {
    PetTalentController* w = open({}, 2, {});
    ASSERT_NE(w, nullptr);
    _stEudMagicList_ one;
    one.count = 30;  // the count says 30, one entry came
    _stEudMagicInfo_ only;
    only.idMagic = 5001;
    only.level = 1;
    one.magics.push_back(only);
    w->loadMagicList(&one);
    EXPECT_EQ(w->learnable().size(), 1u);
    EXPECT_EQ(content(w->learnButton(0)).idMagic, 5001u);
    // The second cell stays empty although the count promised 30 entries.
    EXPECT_EQ(content(w->learnButton(1)).idMagic, 0u);
    std::vector<Magic> many;
    // The ids run 1001, 2001, 3001 and so on, so index 23 holds 1000 * 24 + 1 = 24001, the last
    // one with a cell. Index 24 has no button.
    for (uint32_t i = 0; i < 30; ++i) many.push_back({1000 * (i + 1) + 1, 1, 0});
    _stEudMagicList_ list;
    list.count = 30;
    for (const Magic& m : many) {
        _stEudMagicInfo_ e;
        e.idMagic = m.id;
        e.level = 1;
        list.magics.push_back(e);
    }
    w->loadMagicList(&list);
    EXPECT_EQ(content(w->learnButton(23)).idMagic, 24001u);
    EXPECT_EQ(w->learnButton(24), nullptr);
}

TEST_F(PetTalent, Talent_LockedSlotsTipAndFiveOpenAskToOpen) {
    PetTalentController* w = open({{5001, 1, 0}}, 0, {});
    // With no slot open, slot 3 answers with its own tip text and sends nothing.
    tapNode(w->slotButton(3));
    EXPECT_EQ(tipText(), "tip3");
    EXPECT_TRUE(sentFields(1103).empty());
    // The tip is taken away so that it does not lie over the slots tapped next.
    WyEngine::WyBaseScene::getRunningScene()->getUINode()->removeChildByTag(kTipTag, true);
    inject(1103, activeList(5, {5001}));
    WyNetProbe::clear();
    // With five slots open, the locked sixth slot and the open but empty slot 2 send the same
    // request, sub-code 27 with pet 11. Slot 0 holds a magic, so it asks for that magic's details
    // instead.
    tapNode(w->slotButton(5));
    tapNode(w->slotButton(2));
    EXPECT_EQ(sentFields(1103), (Fields{{"i16:27", "u8:0", "u32:11"}, {"i16:27", "u8:0", "u32:11"}}));
    tapNode(w->slotButton(0));
    // back() on an empty list is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(sentFields(1103).empty());
    EXPECT_EQ(sentFields(1103).back(), (std::vector<std::string>{"i16:22", "u32:5001", "u8:1"}));
}

TEST_F(PetTalent, Talent_PointsAndTheAddButton) {
    PetTalentController* w = open({}, 1, {});
    // The three numbers are points used, points in total and the most there can be: 10 - 3 = 7 are
    // left of 10. The add button shows because 10 is below 12, and it hides once the total reaches
    // 12.
    inject(1103, {"u16:29", "u8:3", "u8:10", "u8:12"});
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(w->getWindow()->getChildByTag(9));
    const std::string c = text("colon");
    EXPECT_EQ(box->getText(),
              std::string(text("sheng yu ji neng dian")) + c + "7   " + text("zong ji neng dian") + c + "10");
    WyEngine::WyNode* add = dynamic_cast<WyEngine::WyNode*>(w->getWindow()->getChildByTag(10));
    EXPECT_TRUE(add->getIsVisible());
    tapNode(add);
    EXPECT_EQ(sentFields(1103), (Fields{{"i16:28", "u8:0"}}));
    inject(1103, {"u16:29", "u8:3", "u8:12", "u8:12"});
    EXPECT_FALSE(add->getIsVisible());
}

TEST_F(PetTalent, Talent_MenusByStateMatchedByText) {
    PetTalentController* w = open({{5001, 1, 0}}, 2, {});
    struct Case {
        int state;
        std::vector<const char*> keys;
    };
    // Pairs a state with the entries it must show, in order. State 0, not learned, offers none.
    const Case cases[] = {
        {1, {"qiyong", "Level Up"}}, {2, {"yiwang", "Level Up"}}, {3, {"Use It", "Level Up", "yiwang"}}, {0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        inject(1103, {"u16:22", "u32:5001", "str:Bite", "u32:3", "str:It bites.", num("u8", c.state)});
        settle();
        auto* info = openWindow<ItemInfoUI>(3350);
        ASSERT_NE(info, nullptr);
        std::vector<std::string> shown;
        for (int i = 0; i < ItemInfoUI::kListButtons; ++i) {
            auto* b =
                dynamic_cast<WyEngine::WyNode*>(info->getWindow()->getChildByTag(ItemInfoUI::kFirstListButton + i));
            auto* l = b && b->getIsVisible() ? dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(ItemInfoUI::kLabelTag))
                                             : nullptr;
            if (l) shown.push_back(l->getText());
        }
        std::vector<std::string> want;
        for (const char* k : c.keys) want.push_back(text(k));
        EXPECT_EQ(shown, want);
        EXPECT_EQ(info->getDelegate(), w);
        // The window is closed between the cases so that the next state fills a newly opened one.
        removeCurentSceneWindowController(info);
        settle();
    }
    const std::vector<std::pair<const char*, std::vector<std::string>>> menus = {
        {"Use It", {"i16:24", "u32:11", "u32:5001"}},
        {"Level Up", {"i16:11", "i32:5001", "i32:1001"}},
        {"yiwang", {"i16:23", "u8:0", "u32:5001"}},
        {"qiyong", {"i16:25", "u32:11", "u32:5001"}},
    };
    for (const auto& [key, fields] : menus) {
        WyNetProbe::clear();
        // The handler is called directly with the same index, 1, for the four texts. Only the text
        // differs, so the text alone must pick the request.
        w->onMenuBtnClick(5001u, 1, WyString(text(key)));
        EXPECT_EQ(sentFields(1103), Fields{fields}) << key;
    }
}

// The menu handler tells the actions apart by their translated text, so two equal translations
// would send the wrong request.
TEST_F(PetTalent, Talent_TheFourMenuTextsAreDistinct) {
    std::set<std::string> texts;
    for (const char* key : {"Use It", "Level Up", "yiwang", "qiyong"}) texts.insert(text(key));
    EXPECT_EQ(texts.size(), 4u);
}

// Ids that share their thousands are levels of one magic: 5002 and 5003 both match 5001. The steps
// below build on each other, so their order must be kept.
TEST_F(PetTalent, Talent_UpdatesMatchByTheMagicType) {
    PetTalentController* w = open({{5001, 1, 0}, {6001, 0, 0}}, 3, {});
    inject(1103, {"u16:24", "i32:5002", "u8:1"});  // another level of magic 5
    EXPECT_EQ(content(w->learnButton(0)).state, 2);
    // The slot takes the id from the learnable row, 5001, and not the 5002 that the answer named.
    EXPECT_EQ(content(w->slotButton(1)).idMagic, 5001u);
    EXPECT_EQ(content(w->slotButton(1)).state, 1);
    // A level change from 5000 to 5003 reaches both the row and the slot, though neither held 5000
    // exactly.
    inject(1103, {"u16:14", "i32:5003", "i32:5000"});
    EXPECT_EQ(content(w->slotButton(1)).idMagic, 5003u) << "the slot is the last match";
    EXPECT_EQ(w->learnable()[0].idMagic, 5003u);
    // Taking the magic out of use empties its slot and puts the row back to learned but idle,
    // state 3.
    inject(1103, {"u16:25", "i32:5003"});
    EXPECT_EQ(content(w->learnButton(0)).state, 3);
    EXPECT_EQ(content(w->slotButton(1)).idMagic, 0u);
    inject(1103, {"u16:21", "i32:6001"});
    EXPECT_EQ(content(w->learnButton(1)).state, 3);
    EXPECT_EQ(w->learnButton(1)->getChildByTag(1)->getChildren()->count(), 0u) << "the shade goes";
    // The row of 6001 is replaced by 6009 and returns to not learned, state 0.
    inject(1103, {"u16:23", "i32:6009", "i32:6001"});
    EXPECT_EQ(content(w->learnButton(1)).idMagic, 6009u);
    EXPECT_EQ(content(w->learnButton(1)).state, 0);
    inject(1103, {"u16:24", "i32:9001", "u8:0"});  // no such magic
    EXPECT_EQ(content(w->slotButton(0)).idMagic, 0u);
    // The row still becomes in use, while the slot number 9 is simply not applied to the six
    // slots.
    inject(1103, {"u16:24", "i32:5003", "u8:9"});  // a slot past the six
    EXPECT_EQ(content(w->learnButton(0)).state, 2);
}

TEST_F(PetTalent, Talent_LeavesTheItemInfoWindowInCleanup) {
    PetTalentController* w = open({{5001, 1, 0}}, 2, {});
    inject(1103, {"u16:22", "u32:5001", "str:Bite", "u32:3", "str:It bites.", "u8:3"});
    settle();
    auto* info = openWindow<ItemInfoUI>(3350);
    ASSERT_NE(info, nullptr);
    // The reference keeps the info window alive, so its delegate can still be read after the
    // talent window is gone.
    scene2d::RefPtr<ItemInfoUI> held(info);
    removeCurentSceneWindowController(w);
    settle();
    // The info window holds a plain pointer to the talent window; left set, a later menu tap would
    // call a destroyed object.
    EXPECT_EQ(info->getDelegate(), nullptr);
}

TEST_F(PetTalent, Talent_CutAnswersApplyNothing) {
    PetTalentController* w = open({{5001, 1, 0}}, 2, {5001});
    // Five open slots are announced, but the last string is missing, so the whole record must be
    // refused and the count stay at 2.
    std::vector<std::string> cut = activeList(5, {});
    cut.pop_back();
    inject(1103, cut);
    EXPECT_EQ(w->getOpenSlotCount(), 2);
    // Three more answers end too soon: 23 lacks its second id, 24 its slot number and 29 two of
    // its three numbers. Slot 0 must keep 5001 through them.
    inject(1103, {"u16:23", "i32:5001"});
    inject(1103, {"u16:24", "i32:5001"});
    inject(1103, {"u16:29", "u8:1"});
    EXPECT_EQ(content(w->slotButton(0)).idMagic, 5001u);
}
