// The pet list (3910), current-pet (1012) and pet attribute (1013) windows driven by answers, taps
// and the clock.
#include <gtest/gtest.h>

#include "Game/src/WyEdit.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyTextBox.h"
#include "PetsTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/StringList.h"

using namespace petstest;

namespace {

// Drives three pet windows through their whole path: a server answer injected as message 1130 or a
// tap goes in, and labels, child nodes, open windows and the requests caught by the net probe come
// out. PetFixture supplies a running game scene with a hero and a fresh pet system, and the
// helpers here find nodes by window path. Opening a window sends requests of its own, so the probe
// is cleared after opening and before the step under test. The windows slide in, so settle() has
// to run before a pushed or removed window is looked up.
class PetWindows : public ::testing::Test, public PetFixture {
protected:
    WyEngine::WyNode* content(PetListController* list) { return list ? list->getContent() : nullptr; }
    // A null list passes through content() and nodeAt() as null, so the result is null and not a
    // crash; it is also null when node "8" is not a list box.
    WyEngine::WyListBox* standby(PetListController* list) {
        return dynamic_cast<WyEngine::WyListBox*>(nodeAt(content(list), "8"));
    }
    // The choice list hangs on the scene's UI node and not inside the pet window, so it is
    // searched for there by type. The first one found is returned, or null when none is open.
    StringList* offers() {
        for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
            if (auto* list = dynamic_cast<StringList*>(n)) return list;
        return nullptr;
    }
    // Entries are tagged 0, 1, 2 and so on, and counting stops at the first missing tag. With tags
    // 0 and 1 present, tag 2 is missing and the result is 2.
    static size_t entries(StringList* menu) {
        size_t n = 0;
        while (menu->getChildByTag(int(n))) ++n;
        return n;
    }
    // Opens the attribute window directly for a pet that givePet has already delivered. Returns
    // null when the factory or init fails. The final clear drops the requests that opening sends
    // (actions 96 and 103), so a test sees just what it triggers itself.
    CurPetAttrController* openAttr(uint32_t id = 11) {
        auto* attr =
            dynamic_cast<CurPetAttrController*>(ControllerFactory::getSingleton()->generateControllerByTag(1013));
        if (!attr || !attr->init(id)) return nullptr;
        pushWindowControllerToCurentScene(attr);
        settle();
        WyNetProbe::clear();
        return attr;
    }
    WyEngine::WyProgressBar* bar(CurPetAttrController* attr) {
        return dynamic_cast<WyEngine::WyProgressBar*>(nodeAt(attr->getWindow(), "13-65-1"));
    }
    WyEngine::WyNode* node(CurPetAttrController* attr, const char* path) { return nodeAt(attr->getWindow(), path); }
};

}  // namespace

TEST_F(PetWindows, PetList_OpensOnceAndAsksForThePositions) {
    pets()->showPetListWnd();
    EXPECT_TRUE(busyShown());
    pets()->showPetListWnd();
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:98"}})) << "a second call while it is open sends nothing";
    EXPECT_NE(openWindow<PetListController>(3910), nullptr);
}

TEST_F(PetWindows, PetList_PositionsAfterTheAnswer) {
    struct Case {
        int n, second, third;
        bool middleShown, generalShown, middleOpen, generalOpen;
    };
    // n, second and third are the three bytes of the 98 answer. With n = 1 the middle button
    // depends on second; with n = 2 it is shown in each row, and the general button depends on
    // third. At 3 both are shown without the children 200 and 300, and an out-of-range 9 hides
    // both.
    const Case cases[] = {
        {1, 0, 1, false, false, false, false}, {1, 1, 1, true, false, true, false},
        {2, 0, 0, true, false, false, false},  {2, 1, 1, true, true, true, true},
        {2, 0, 1, true, true, false, true},    {3, 1, 1, true, true, false, false},
        {9, 1, 1, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.second) + " " + std::to_string(c.third));
        PetListController* list = openList(c.n, c.second, c.third);
        ASSERT_NE(list, nullptr);
        WyEngine::WyNode* middle = nodeAt(content(list), "5");
        WyEngine::WyNode* general = nodeAt(content(list), "6");
        EXPECT_EQ(middle->getIsVisible(), c.middleShown);
        EXPECT_EQ(general->getIsVisible(), c.generalShown);
        EXPECT_EQ(middle->getChildByTag(200) != nullptr, c.middleOpen);
        EXPECT_EQ(general->getChildByTag(300) != nullptr, c.generalOpen);
        EXPECT_EQ(list->getBattlePosNum(), c.n);
        EXPECT_FALSE(busyShown());
        if (c.generalOpen) {
            // Child 300 exists in the two rows with n = 2 and third = 1. openList has cleared the
            // probe, so the 97 request can come from this tap alone.
            tapNode(general->getChildByTag(300));
            EXPECT_EQ(sentFields(1130), (Fields{{"i16:97", "u8:0", "u32:3"}}));
        }
        // The list has to go before the next case, because showPetListWnd sends nothing while it
        // is open.
        removeCurentSceneWindowController(list);
        settle();
    }
}

// Position 2 puts Pip on the middle button, while 0 and the unknown 7 both fall through to the
// standby rows. The script content of a button or row holds the pet id, which is how a later tap
// knows its pet.
TEST_F(PetWindows, PetList_PlacesPetsAndListsTheRestById) {
    givePet({11, kHeroId, "Pip", 2});
    givePet({12, kHeroId, "Rex", 0});
    givePet({13, kHeroId, "Tom", 7});  // any other position is standby
    PetListController* list = openList();
    ASSERT_NE(list, nullptr);
    auto* middle = dynamic_cast<WyEngine::WyButton*>(nodeAt(content(list), "5"));
    EXPECT_NE(middle->getChildByTag(100), nullptr) << "placed on the hidden button too";
    EXPECT_TRUE(middle->getIsTouchEnabled());
    int32_t carried = 0;
    ASSERT_TRUE(getScriptContentInt(middle, carried));
    EXPECT_EQ(carried, 11);
    WyEngine::WyListBox* rows = standby(list);
    // Three pets were given and one is placed, which leaves Rex (12) in row 0 and Tom (13) in row
    // 1.
    ASSERT_EQ(rows->itemCount(), 2u);
    ASSERT_TRUE(getScriptContentInt(rows->itemAt(1), carried));
    EXPECT_EQ(carried, 13) << "a row carries the pet id";
    EXPECT_EQ(labelText(rows->itemAt(0), "2"), "Rex");
    // The 10 is the default level of PetRec, as Rex was given without one.
    EXPECT_EQ(labelText(rows->itemAt(0), "3"), std::string("10") + text("grade"));
    EXPECT_EQ(labelText(content(list), "3-31"), text("chu zhan chong wu"));
    EXPECT_EQ(labelText(content(list), "4-10"), text("xianfeng"));
}

TEST_F(PetWindows, PetList_ChoosingAPetOpensTheCurrentPetOnceAndRenameReachesTheRow) {
    givePet({12, kHeroId, "Rex", 0});
    PetListController* list = openList();
    WyEngine::WyListBox* rows = standby(list);
    list->onListBoxItemSelected(rows, rows->itemAt(0), 0);
    settle();
    auto* current = openWindow<CurrentPetController>(1012);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->getPetId(), 12u);
    // The same row chosen again must not stack a second window: the count stays at 2, the list and
    // the one current-pet window.
    list->onListBoxItemSelected(rows, rows->itemAt(0), 0);
    EXPECT_EQ(getCurentSceneNavigationController()->getWindowControllers()->count(), 2u);
    // Action 15 is the rename answer. The list writes the new name into the row that was chosen,
    // without being reopened.
    answer(15, {"u32:12", "str:Max"});
    EXPECT_EQ(labelText(rows->itemAt(0), "2"), "Max");
    // Emptied, the window forgets the row: a rename writes into nothing removed.
    scene2d::RefPtr<WyEngine::WyNode> old(rows->itemAt(0));
    // The reference taken just before keeps the removed row alive, so its label can still be read.
    // It must go on saying Max after the second rename, and the chosen node must be null.
    list->clearAllPetNode();
    answer(15, {"u32:12", "str:Zed"});
    EXPECT_EQ(labelText(old.get(), "2"), "Max");
    EXPECT_EQ(list->getChosenNode(), nullptr);
}

// Position 1 belongs to button "4", so the pet is reached by a tap there and not through a row.
// The rename then has to land in label "4-20" of that button.
TEST_F(PetWindows, PetList_RenameOfAPlacedPetWritesIntoItsHiddenLabel) {
    givePet({11, kHeroId, "Pip", 1});
    PetListController* list = openList();
    tapNode(nodeAt(content(list), "4"));
    settle();
    ASSERT_NE(openWindow<CurrentPetController>(1012), nullptr);
    answer(15, {"u32:11", "str:Ace"});
    EXPECT_EQ(labelText(content(list), "4-20"), "Ace");
}

// With a chat window on the stack, choosing a row picks the pet for the chat instead of opening
// it. Row 1 arrives as the label "e1" with an empty link; the list closes and the current-pet
// window never appears.
TEST_F(PetWindows, PetList_ChatPickInsertsThePetIndex) {
    givePet({11, kHeroId, "Pip", 0});
    givePet({12, kHeroId, "Rex", 0});
    PetListController* list = openList();
    ChatStandIn* chat = pushChatStandIn();
    settle();
    WyEngine::WyListBox* rows = standby(list);
    list->onListBoxItemSelected(rows, rows->itemAt(1), 1);
    settle();
    EXPECT_EQ(chat->links, (std::vector<std::pair<std::string, std::string>>{{"e1", ""}}));
    EXPECT_EQ(openWindow<PetListController>(3910), nullptr);
    EXPECT_EQ(openWindow<CurrentPetController>(1012), nullptr);
}

TEST_F(PetWindows, PetList_TutorialAcceptsOnlyTheFirstRow) {
    givePet({11, kHeroId, "Pip", 0});
    givePet({12, kHeroId, "Rex", 0});
    // Set before the list opens, since the scroll lock is checked straight after. The fixture puts
    // the value back to -1 when it ends, so it does not leak into the next test.
    WyMsgRecive::guideValue = 4;
    PetListController* list = openList();
    WyEngine::WyListBox* rows = standby(list);
    EXPECT_FALSE(rows->getScrollVertical());
    // Row 1 is refused while the guide value is 4; the same call with row 0 below goes through.
    list->onListBoxItemSelected(rows, rows->itemAt(1), 1);
    settle();
    EXPECT_EQ(openWindow<CurrentPetController>(1012), nullptr);
    list->onListBoxItemSelected(rows, rows->itemAt(0), 0);
    settle();
    EXPECT_NE(openWindow<CurrentPetController>(1012), nullptr);
}

TEST_F(PetWindows, PetList_LeavesItsListInCleanup) {
    givePet({12, kHeroId, "Rex", 0});
    PetListController* list = openList();
    // The extra reference lets the list box outlive its window. A delegate still set at that point
    // would refer to a controller that has been removed.
    scene2d::RefPtr<WyEngine::WyListBox> rows(standby(list));
    removeCurentSceneWindowController(list);
    settle();
    EXPECT_EQ(rows->getDelegate(), nullptr);
}

TEST_F(PetWindows, CurrentPet_OffersByTheOpenCount) {
    // Position 0 keeps Pip on standby, so button "3" offers battle positions. The last three
    // values are level 23, life 400 and mana 90, which the labels below repeat.
    givePet({11, kHeroId, "Pip", 0, 0, 0, 23, 400, 90});
    struct Case {
        int open;
        size_t offered;
    };
    // The open count sets how many positions are offered: 2 gives two, 3 gives three, and the
    // out-of-range 9 falls back to one. The 0 case opens no list and comes first, so no 98 answer
    // has been given yet; it also offers one.
    for (const Case& c : {Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{9, 1}}) {
        SCOPED_TRACE(c.open);
        PetListController* list = nullptr;
        if (c.open) list = openList(c.open);
        // Built through the factory and not by choosing a row, because the 0 case has no list to
        // choose from.
        auto* current =
            dynamic_cast<CurrentPetController*>(ControllerFactory::getSingleton()->generateControllerByTag(1012));
        ASSERT_TRUE(current->init(11));
        pushWindowControllerToCurentScene(current);
        settle();
        EXPECT_EQ(labelText(current->getWindow(), "4"), std::string(text("deng ji")) + "23" + text("grade"));
        EXPECT_EQ(labelText(current->getWindow(), "5"), std::string(text("lifes")) + "400");
        EXPECT_EQ(labelText(current->getWindow(), "6"), std::string(text("fali")) + "90");
        tapNode(nodeAt(current->getWindow(), "3"));
        StringList* menu = offers();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(entries(menu), c.offered);
        WyNetProbe::clear();
        // Picks the last entry by calling the delegate directly. The request carries the index
        // plus one: with three offers, index 2 goes out as u8:3.
        menu->getDelegate()->onStringListSelected(menu, int(c.offered) - 1, "");
        EXPECT_EQ(sentFields(1130), (Fields{{"i16:76", "u32:11", num("u8", int(c.offered))}}));
        EXPECT_TRUE(busyShown());
        // The choice did not come from a touch on the menu, so the menu is taken away by hand. The
        // busy indicator is closed further down for a similar reason: it would take the next
        // case's tap.
        menu->removeFromParentAndCleanup(true);
        settle();
        EXPECT_EQ(openWindow<CurrentPetController>(1012), nullptr);
        WyEngine::WyActivityIndicator::getSingleton()->close();
        if (list) removeCurentSceneWindowController(list);
        settle();
    }
}

TEST_F(PetWindows, CurrentPet_RestAndALateChoice) {
    givePet({11, kHeroId, "Pip", 2});
    // An open count of 2 makes the middle button visible, and Pip sits there with position 2, so
    // the tap on "5" can reach him.
    PetListController* list = openList(2);
    tapNode(nodeAt(content(list), "5"));
    settle();
    auto* current = openWindow<CurrentPetController>(1012);
    ASSERT_NE(current, nullptr);
    tapNode(nodeAt(current->getWindow(), "3"));
    // Resting a pet names the position and not the pet: u8:2 is sent, and the id 11 does not
    // appear.
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:77", "u8:2"}}));
    EXPECT_TRUE(busyShown());
    EXPECT_EQ(offers(), nullptr) << "the rest button offers nothing";
    // The battle button's list outlives the window: a choice after it closed reaches nothing.
    current->onClickFightBtn(nullptr);
    StringList* menu = offers();
    ASSERT_NE(menu, nullptr);
    // The window goes while its menu is still on the UI node. The menu's delegate has to be
    // cleared by then, or a late choice would call into a removed controller.
    removeCurentSceneWindowController(current);
    settle();
    EXPECT_EQ(menu->getDelegate(), nullptr);
}

// Button "2" swaps the windows: the current-pet window closes and the attribute window opens for
// the same pet. The two requests are compared in order, so 96 has to go out before 103.
TEST_F(PetWindows, CurrentPet_AttributesReplaceIt) {
    givePet({11, kHeroId, "Pip", 0});
    PetListController* list = openList();
    WyEngine::WyListBox* rows = standby(list);
    list->onListBoxItemSelected(rows, rows->itemAt(0), 0);
    settle();
    tapNode(nodeAt(openWindow<CurrentPetController>(1012)->getWindow(), "2"));
    settle();
    EXPECT_EQ(openWindow<CurrentPetController>(1012), nullptr);
    ASSERT_NE(openWindow<CurPetAttrController>(1013), nullptr);
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:96", "u32:11"}, {"i16:103", "u32:11"}}))
        << "init asks for the details, the end of the push for the strengthen state";
}

TEST_F(PetWindows, PetAttr_DetailShowsThePetsOwnLevel) {
    givePet({11, kHeroId, "Pip", 0, 0, 0, 37});
    CurPetAttrController* attr = openAttr();
    ASSERT_NE(attr, nullptr);
    // The three totals and three percentages are paired by place: 300 with 10 gives "300(10%)" and
    // 100 with 30 gives "100(30%)".
    answer(96, {"u32:11", "u32:300", "u32:200", "u32:100", "u8:10", "u8:20", "u8:30", "str:*3Calm", "str:desc"});
    EXPECT_EQ(labelText(attr->getWindow(), "10-26"), "Pip");
    EXPECT_EQ(labelText(attr->getWindow(), "10-51"), "37") << "the pet's level, not the hero's";
    EXPECT_EQ(labelText(attr->getWindow(), "10-27"), "300(10%)");
    EXPECT_EQ(labelText(attr->getWindow(), "10-29"), "100(30%)");
    EXPECT_NE(node(attr, "10-21")->getChildByTag(100), nullptr);
}

TEST_F(PetWindows, PetAttr_ButtonsSendTheirRequests) {
    // The last value sets view to 1, so button "9" asks for u8:0. For a pet with view 0 the same
    // button asks for u8:1, as the team member test shows.
    givePet({11, kHeroId, "Pip", 0, 1});
    CurPetAttrController* attr = openAttr();
    ASSERT_NE(attr, nullptr);
    struct Case {
        const char* path;
        uint16_t id;
        std::vector<std::string> fields;
    };
    // Each tap is checked against the message id of its own row, since "3" and "4" send something
    // other than 1130. Empty fields mean that the tap must send nothing.
    const Case cases[] = {
        {"1", 1130, {"i16:82", "u32:11"}},
        {"2", 1130, {"i16:95", "u32:11"}},
        {"3", 1103, {"i16:19"}},
        {"8", 1130, {"i16:1", "u8:0", "u32:11"}},
        {"9", 1130, {"i16:48", "u32:11", "u8:0"}},
        {"4", 1181, {"i16:0", "u32:11"}},
        {"13-62", 1130, {}},
        {"13-61", 1130, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        WyNetProbe::clear();
        WyEngine::WyActivityIndicator::getSingleton()->close();  // it would take the next touch
        tapNode(node(attr, c.path));
        const Fields sent = sentFields(c.id);
        if (c.fields.empty()) {
            EXPECT_TRUE(sent.empty()) << "untouchable before the strengthen state";
        } else {
            ASSERT_FALSE(sent.empty());
            // Just the first request with that id is compared, so a button may send more after it.
            EXPECT_EQ(sent.front(), c.fields);
        }
    }
    // Level 0: only the message.
    WyNetProbe::clear();
    attr->onClickStrengthenInfoBtn(nullptr);
    EXPECT_TRUE(sentFields(1130).empty());
    EXPECT_EQ(takeMessages(), std::vector<std::string>{text("gai chong wu hai mei qiang hua guo")});
    // Level 2 with 0 of 100 seconds remaining is a finished wait, which makes "13-62" touchable.
    // The button that was dead in the table above now sends 104, and "13-64" sends 106 instead of
    // the message.
    answer(103, {"i32:2", "i32:0", "i32:100", "i32:9"});
    WyNetProbe::clear();
    for (const char* path : {"13-64", "13-62"}) tapNode(node(attr, path));
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:106", "u32:11"}, {"i16:104", "u8:0", "u32:11"}}));
}

// The member status alone blocks button "9". With the temporary leave bit added the hero no longer
// counts as following, and the request goes out.
TEST_F(PetWindows, PetAttr_AFollowingMemberCannotShowThePet) {
    givePet({11, kHeroId, "Pip"});
    CurPetAttrController* attr = openAttr();
    Hero::_singleton->setKeepEfect(Player::kStatusTeamMember);
    tapNode(node(attr, "9"));
    EXPECT_TRUE(sentFields(1130).empty());
    Hero::_singleton->setKeepEfect(Player::kStatusTeamMember | Player::kStatusTempLeaveTeam);
    tapNode(node(attr, "9"));
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:48", "u32:11", "u8:1"}}));
}

TEST_F(PetWindows, PetAttr_StrengthenBarAgainstTheState) {
    givePet({11, kHeroId, "Pip"});
    struct Case {
        int32_t level, remaining, total, most;
        unsigned value;
        bool timer, speedUp, strengthen, hidden;
    };
    // The bar runs from 0 to 60 by the share of time gone: 30 of 100 remaining gives 60 * 70 / 100
    // = 42. A total of 0 or less cannot be divided by, so the bar stays at 0 and no timer starts.
    // Remaining time allows the speed-up button and none remaining allows the strengthen button.
    // In the last row the level equals the highest one, 5, and node "13-65" is hidden.
    const Case cases[] = {
        {1, 30, 100, 5, 42, true, true, false, false},
        {1, 0, 100, 5, 60, true, false, true, false},
        {1, 30, 0, 5, 0, false, true, false, false},
        {1, 30, -5, 5, 0, false, true, false, false},
        {1, 500, 100, 5, 0, true, true, false, false},   // remaining kept within the total
        {1, -20, 100, 5, 60, true, false, true, false},  // and at least 0
        {1, 2000000000, 2000000000, 5, 0, true, true, false, false},
        {5, 0, 100, 5, 60, true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.remaining) + "/" + std::to_string(c.total));
        CurPetAttrController* attr = openAttr();
        ASSERT_NE(attr, nullptr);
        answer(103, {num("i32", c.level), num("i32", c.remaining), num("i32", c.total), num("i32", c.most)});
        ASSERT_NE(bar(attr), nullptr);
        EXPECT_EQ(bar(attr)->getValue(), c.value);
        // The timer is running even with 0 remaining, straight after the answer; it stops itself
        // on a later tick.
        EXPECT_EQ(attr->isTimerRunning(), c.timer);
        EXPECT_EQ(node(attr, "13-61")->getIsTouchEnabled(), c.speedUp);
        EXPECT_EQ(node(attr, "13-62")->getIsTouchEnabled(), c.strengthen);
        EXPECT_EQ(node(attr, "13-65")->getIsVisible(), !c.hidden);
        EXPECT_EQ(attr->getStrengthenLevel(), c.level);
        // Each case needs a new window, so that no timer or button state is carried over from the
        // one before.
        removeCurentSceneWindowController(attr);
        settle();
    }
}

TEST_F(PetWindows, PetAttr_TheBarFillsUnderTheClockAndTheTimerStopsItself) {
    givePet({11, kHeroId, "Pip"});
    CurPetAttrController* attr = openAttr();
    answer(103, {"i32:1", "i32:4", "i32:4", "i32:5"});
    EXPECT_EQ(bar(attr)->getValue(), 0u);
    EXPECT_FALSE(node(attr, "13-62")->getIsTouchEnabled());
    unsigned last = 0;
    // Six ticks of one second cover the four seconds of the answer with room to spare. The value
    // may pause but must not fall, and at the end the timer is off and the two buttons have
    // changed over.
    for (int second = 0; second < 6; ++second) {
        scene2d::test::tick(1.0f);
        EXPECT_GE(bar(attr)->getValue(), last);
        last = bar(attr)->getValue();
    }
    EXPECT_GE(last, 60u);
    EXPECT_FALSE(attr->isTimerRunning());
    EXPECT_TRUE(node(attr, "13-62")->getIsTouchEnabled());
    EXPECT_FALSE(node(attr, "13-61")->getIsTouchEnabled());
    // A window closed with its timer running stops it.
    answer(103, {"i32:1", "i32:50", "i32:100", "i32:5"});
    // The new answer starts the timer again in the same window, with 50 seconds left, so it is
    // sure to be running at the removal.
    EXPECT_TRUE(attr->isTimerRunning());
    removeCurentSceneWindowController(attr);
    settle();
    // Three more seconds pass without the window. A timer still scheduled would fire here on a
    // removed controller; nothing is compared, the ticks just have to run through.
    scene2d::test::advance(3.0f, 1.0f);
    SUCCEED();
}

TEST_F(PetWindows, PetAttr_RenamePanel) {
    givePet({11, kHeroId, "Pip"});
    CurPetAttrController* attr = openAttr();
    tapNode(node(attr, "7"));
    // The second tap must not stack another panel. The null check after the confirm below depends
    // on it, as a duplicate would still be found under tag 101.
    tapNode(node(attr, "7"));
    auto* panel = dynamic_cast<WyEngine::WyNode*>(attr->getWindow()->getChildByTag(101));
    ASSERT_NE(panel, nullptr);
    auto* edit = dynamic_cast<WyEngine::WyEdit*>(panel->getChildByTag(1));
    ASSERT_NE(edit, nullptr);
    attr->onClickSureBtn(nullptr);
    EXPECT_EQ(attr->getWindow()->getChildByTag(101), nullptr);
    EXPECT_TRUE(sentFields(1130).empty()) << "an empty name sends nothing";
    // Reading the message also removes its box, which would otherwise take the next tap on "7".
    EXPECT_EQ(takeMessages(), std::vector<std::string>{text("mingzi bunneg weikong")});
    // The panel closes on an empty name too, so it has to be opened again.
    tapNode(node(attr, "7"));
    panel = dynamic_cast<WyEngine::WyNode*>(attr->getWindow()->getChildByTag(101));
    ASSERT_NE(panel, nullptr);
    dynamic_cast<WyEngine::WyEdit*>(panel->getChildByTag(1))->setContentText("Rex");
    attr->onClickSureBtn(nullptr);
    EXPECT_EQ(sentFields(1130), (Fields{{"i16:15", "u32:11", "str:Rex"}}));
    EXPECT_TRUE(busyShown());
    // The request alone is not the rename: the name label is checked after the server's answer
    // with the new name.
    answer(15, {"u32:11", "str:Rex"});
    EXPECT_EQ(labelText(attr->getWindow(), "10-26"), "Rex");
}

TEST_F(PetWindows, PetAttr_FightPanelOnceAndStrengthenWindow) {
    givePet({11, kHeroId, "Pip"});
    CurPetAttrController* attr = openAttr();
    answer(95, {"u32:11", "str:*3Fast"});
    // A second answer while panel 102 is open is ignored, so the text stays "*3Fast".
    answer(95, {"u32:11", "str:*3Again"});
    auto* panel = dynamic_cast<WyEngine::WyNode*>(attr->getWindow()->getChildByTag(102));
    ASSERT_NE(panel, nullptr);
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(panel->getChildByTag(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(std::string(box->getText()), "*3Fast");
    // The first number, 3, does not appear in the text. The other six do, but the last two change
    // places: 60 is printed before 50.
    answer(104, {"i32:3", "i32:10", "i32:20", "i32:30", "i32:40", "i32:50", "i32:60"});
    settle();
    WyEngine::WyWindowController* shown = getCurentSceneWindowController(1044);
    ASSERT_NE(shown, nullptr);
    auto* text1044 = dynamic_cast<WyEngine::WyTextBox*>(shown->getWindow()->getChildByTag(1));
    const std::string c = text("colon");
    EXPECT_EQ(std::string(text1044->getText()), std::string(text("qiang hua shu xing")) + "_" + text("gong ji") + c +
                                                    "10_" + text("fang yu") + c + "20_" + text("shang hai ex") + c +
                                                    "30_" + text("sheng ming") + c + "40_" + text("mo kang ex") + c +
                                                    "60_" + text("wu kang ex") + c + "50");
    // Action 101 carries no fields and closes the attribute window.
    answer(101);
    settle();
    EXPECT_EQ(openWindow<CurPetAttrController>(1013), nullptr);
}
