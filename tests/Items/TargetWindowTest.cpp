// The bag window's target window (1047) for items used on the hero or a pet in battle, the pet
// roster it lists, the explanation window 1038, the strengthening script request and the pet tab.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/HeroBagController.h"
#include "ItemsTestSupport.h"
#include "Pets/PetSystem.h"
#include "World/ControllerFactory.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"

using items_test::centreOf;
using items_test::giveRecord;
using items_test::kHeroId;
using items_test::Rec;
using items_test::sentFields;
using Fields = std::vector<std::vector<std::string>>;

namespace {

// Expected captions are looked up by key at run time, so the tests compare with the loaded
// language text and not with a fixed wording.
const char* key(const char* k) { return LanguageTextParser::getSingleton()->valueOfKey(k); }

constexpr uint32_t kMedicine = 3002001005u;  // used on the hero or a pet

// Fixture that opens the bag window and then finds the target window anew on each call. Nothing
// about window 1047 is stored, so a closed window shows as null and not as a stale pointer.
class TargetWindow : public items_test::ItemsTest {
protected:
    // Builds controller 3000 through the factory, pushes it and lets one step run before handing
    // it back. It returns null if the factory yields another type, so callers assert on the
    // result.
    HeroBagController* open() {
        auto* bag = dynamic_cast<HeroBagController*>(ControllerFactory::getSingleton()->generateControllerByTag(3000));
        if (!bag) return nullptr;
        stack()->pushWindowController(bag);
        run(1);
        return bag;
    }
    // Injects a record, then returns the entry found by id, so a test can set requiredLevel on the
    // stored item itself.
    ItemEx* give(uint32_t id, uint32_t type, uint16_t amount = 1) {
        Rec r;
        r.id = id;
        r.type = type;
        r.amount = amount;
        r.limit = 99;
        r.name = "Elixir";
        giveRecord(r);
        return items->GetItemEx(id);
    }
    static WyEngine::WyWindowController* target() { return getCurentSceneWindowController(1047); }
    // Finds a node by its path inside the target window. It gives null while that window is
    // closed, which list() passes on because a dynamic_cast of null is null.
    static WyEngine::WyNode* at(const char* path) {
        return target() ? UIEditorParser::getSingleton()->getNodeByID(path, target()->getWindow()) : nullptr;
    }
    static WyEngine::WyListBox* list() { return dynamic_cast<WyEngine::WyListBox*>(at("10")); }
    // A missing label reads as "(none)", so a wrong path fails as a text mismatch and not as a
    // crash. The root may be the window or a single row.
    static std::string labelAt(WyEngine::WyNode* root, const char* path) {
        auto* label = dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
        return label ? label->getText() : "(none)";
    }
    // Collects the text at path 2 of each row, in list order. With no list open the result is
    // empty.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> out;
        WyEngine::WyListBox* box = list();
        for (unsigned i = 0; box && i < box->itemCount(); ++i) out.push_back(labelAt(box->itemAt(i), "2"));
        return out;
    }
    // Needs the target window open with a row at this index, because neither is checked here. A
    // frame passes before the row's centre is read, and a step runs after the tap so that its
    // effects can be checked.
    void tapRow(unsigned index) {
        frame();
        m_touch.tap(centreOf(list()->itemAt(index)));
        run(1);
    }
};

}  // namespace

TEST_F(TargetWindow, TargetWindow_ListsTheHeroAndThePetsInBattle) {
    items_test::givePet(31, kHeroId, "Tiger", 1);
    items_test::givePet(32, kHeroId, "Cat", 0);                 // on standby
    items_test::givePet(33, kHeroId, "Horse", 2, 1);            // a mount
    items_test::givePet(34, kHeroId + 1, "Stranger's pet", 3);  // another owner's
    items_test::givePet(35, kHeroId, "Wolf", 3);
    PetSystem* pets = PetSystem::getSingleton();
    // Five pets were given, but 31, 32 and 35 alone count: the mount is reached through
    // getHorseByIndex and 34 has another owner. Valid indexes are therefore 0 to 2, and both 3 and
    // -1 must give null.
    ASSERT_EQ(pets->getEudemonVecSize(), 3);
    EXPECT_EQ(pets->getPetByIndex(1)->getID(), 32);
    EXPECT_EQ(pets->getPetByIndex(3), nullptr);
    EXPECT_EQ(pets->getPetByIndex(-1), nullptr);
    ASSERT_NE(pets->getHorseByIndex(0), nullptr);
    // A second record of a known pet updates it in its place.
    items_test::givePet(32, kHeroId, "Cat", 2);
    EXPECT_EQ(pets->getEudemonVecSize(), 3);
    // Cat's flag moves from 0 to 2 while it keeps index 1. That change is what brings it into the
    // target list below.
    EXPECT_EQ(pets->getPetByIndex(1)->getFightFlag(), 2);

    ItemEx* elixir = give(901, kMedicine, 4);
    ASSERT_NE(elixir, nullptr);
    elixir->requiredLevel = 20;  // above the hero's 12
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->onMenuBtnClick(elixir, 4, key("Use It"));
    run(1);
    ASSERT_NE(target(), nullptr);
    EXPECT_TRUE(sentFields(2405).empty()) << "nothing is used before a target is chosen";
    // The hero comes first, then the pets with a non-zero fight flag in roster order, not sorted
    // by flag: Tiger 1, Cat 2, Wolf 3.
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Hero", "Tiger", "Cat", "Wolf"}));
    WyEngine::WyWindow* window = target()->getWindow();
    EXPECT_EQ(labelAt(window, "1-3"), "Elixir");
    // key() returns a plain char pointer, so it is wrapped in std::string before text can be
    // appended. The expected line is the caption followed by the required level, 20.
    EXPECT_EQ(labelAt(window, "1-4"), std::string(key("xuqiu dengji")) + "20");
    EXPECT_EQ(labelAt(window, "1-5"), std::string(key("str00024")) + "4" + key("Individual"));
    auto* level = dynamic_cast<WyEngine::WyLabel*>(at("1-4"));
    // The item asks for level 20 and the hero has 12, so the label takes this colour. The next
    // test lowers the level to 5 and expects the other one.
    EXPECT_EQ(level->getColor(), scene2d::Color4B(254, 95, 106, 255)) << "the hero is below the level";
    ASSERT_NE(at("1-2"), nullptr);
    EXPECT_NE(at("1-2")->getChildren(), nullptr) << "the icon";
    WyEngine::WyNode* heroRow = list()->itemAt(0);
    EXPECT_FALSE(UIEditorParser::getSingleton()->getNodeByID("1", heroRow)->getIsTouchEnabled());
    EXPECT_EQ(UIEditorParser::getSingleton()->getNodeByID("5", heroRow)->getBackgroundColor(),
              scene2d::Color4B(27, 27, 2, 255));

    // Asked again while open: still one window.
    bag->createInfoListMenu(elixir);
    // Four rows are the hero and three pets. A second call that appended to the open list would
    // leave eight.
    EXPECT_EQ(list()->itemCount(), 4u);
}

TEST_F(TargetWindow, TargetWindow_ARowUsesTheItemOnItsRoleAndCloses) {
    items_test::givePet(41, kHeroId, "Tiger", 1);
    ItemEx* elixir = give(902, kMedicine);
    elixir->requiredLevel = 5;
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    struct Case {
        unsigned row;
        const char* role;
    };
    // Row 1 is the pet and goes out under its own id, 41. Row 0 is the hero and goes out as role
    // 0, not as kHeroId.
    for (const Case& c : {Case{1, "i32:41"}, Case{0, "i32:0"}}) {
        SCOPED_TRACE(c.row);
        // Clears what the previous pass sent, so the check below sees this pass's message alone.
        WyNetProbe::clear();
        bag->createShowInfoMenu(elixir);
        run(1);
        ASSERT_NE(getCurentSceneWindowController(3350), nullptr);
        bag->onMenuBtnClick(elixir, 4, key("Use It"));
        run(1);
        ASSERT_NE(target(), nullptr);
        auto* level = dynamic_cast<WyEngine::WyLabel*>(at("1-4"));
        EXPECT_EQ(level->getColor(), scene2d::Color4B(247, 213, 76, 255));
        // The item's info window is taken away before the tap, leaving the target list to receive
        // it.
        removeCurentSceneWindowController(3350);
        run(1);
        tapRow(c.row);
        EXPECT_EQ(sentFields(2405), (Fields{{"u8:0", "i32:902", c.role, "u16:1"}}));
        EXPECT_EQ(target(), nullptr);
    }
}

TEST_F(TargetWindow, TargetWindow_AnItemGoneMeanwhileIsNotUsed) {
    ItemEx* elixir = give(903, kMedicine);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->createInfoListMenu(elixir);
    run(1);
    ASSERT_NE(target(), nullptr);
    // The item leaves the store while the list is still open. The tap must then send nothing and
    // yet close the window. The elixir pointer is not used after this line.
    items->delItem(903);
    tapRow(0);
    EXPECT_TRUE(sentFields(2405).empty());
    EXPECT_EQ(target(), nullptr);
}

TEST_F(TargetWindow, TargetWindow_OtherItemsAreUsedAtOnce) {
    // This type differs from kMedicine, so the same menu entry sends its one use message straight
    // away and opens no target window.
    ItemEx* food = give(904, 2600000001u);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->onMenuBtnClick(food, 4, key("Use It"));
    run(1);
    EXPECT_EQ(target(), nullptr);
    EXPECT_EQ(sentFields(2405).size(), 1u);
}

TEST_F(TargetWindow, TargetWindow_TheBagWindowGoneFirstLeavesTheListWithoutItsDelegate) {
    ItemEx* elixir = give(905, kMedicine);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->createInfoListMenu(elixir);
    run(1);
    ASSERT_EQ(list()->getDelegate(), bag);
    // The bag is the list's delegate, yet the target window can outlive it. The delegate has to be
    // cleared on removal, or the tap below would call into a controller that is gone.
    stack()->removeWindowController(bag);
    run(1);
    ASSERT_EQ(getCurentSceneWindowController(3000), nullptr);
    ASSERT_NE(target(), nullptr);
    EXPECT_EQ(list()->getDelegate(), nullptr);
    tapRow(0);
    EXPECT_TRUE(sentFields(2405).empty());
}

TEST_F(TargetWindow, ExplainWindow_TheLeftMostButtonOpens1038WithItsText) {
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    frame();
    m_touch.tap(centreOf(HeroBagController::s_bagNode->getLeftMostButton()));
    run(1);
    WyEngine::WyWindowController* explain = getCurentSceneWindowController(1038);
    ASSERT_NE(explain, nullptr);
    EXPECT_EQ(stack()->topWindowController(), explain);
    EXPECT_NE(explain->getWindow()->getTitle(), nullptr) << "titled";
    auto* box =
        dynamic_cast<WyEngine::WyTextBox*>(UIEditorParser::getSingleton()->getNodeByID("1", explain->getWindow()));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getText()), key("guan wu shuo ming"));
    // Once only.
    const auto windows = stack()->getWindowControllers()->count();
    removeCurentSceneWindowController(explain);
    run(1);
    frame();
    m_touch.tap(centreOf(HeroBagController::s_bagNode->getLeftMostButton()));
    run(1);
    bag->onFuntionLeftMostBtnClick(nullptr);
    run(1);
    EXPECT_EQ(stack()->getWindowControllers()->count(), windows);
}

TEST_F(TargetWindow, HeroBag_StrengthenAsksForItsScriptWindowAndThePetTabForThePetList) {
    ItemEx* sword = give(906, 100000001);
    HeroBagController* bag = open();
    ASSERT_NE(bag, nullptr);
    bag->onMenuBtnClick(sword, 5, key("Strengthen Up"));
    // The last field is the id of the chosen item, 906, which ties the request to the sword.
    EXPECT_EQ(sentFields(1608), (Fields{{"u16:13", "i32:1010", "i32:0", "i32:906"}}));
    auto* tabs =
        dynamic_cast<WyEngine::WyMultiPage*>(UIEditorParser::getSingleton()->getNodeByID("1", bag->getWindow()));
    ASSERT_NE(tabs, nullptr);
    bag->onPageSelected(tabs, 1);
    EXPECT_NE(getCurentSceneWindowController(3910), nullptr);
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:98"}}));
    // Page 1 works like a button: it opens window 3910 and sends the 1130 request, while the bag
    // stays on page 0.
    EXPECT_EQ(tabs->selectedPageIndex(), 0);
}
