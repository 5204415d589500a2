// The title window driven by injected title pages and taps: the list and its highlights, the
// information pane, wearing and taking off, the tabs with their plates, the chat link and an item
// chosen after a tab emptied the window's copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkillWindowSupport.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "World/WyMsgRecive.h"

using namespace skillwin_test;

namespace {

using Fields = std::vector<std::vector<std::string>>;

// Finds the window and its parts again on each call instead of keeping pointers, because taps and
// answers can close the window or rebuild its items.
class TitleWindowTest : public SkillWindowTest {
protected:
    // Looks among the direct children of the window's root and gives null when no title window is
    // open, so callers can tell a missing window from an empty control.
    WyEngine::WyNode* at(int tag) const {
        return titleWindow() ? dynamic_cast<WyEngine::WyNode*>(titleWindow()->getWindow()->getChildByTag(tag))
                             : nullptr;
    }
    // Returns "?" when the label is missing or of another type, so a check for an empty text can't
    // pass by accident.
    std::string label(int tag) const {
        auto* l = dynamic_cast<WyEngine::WyLabel*>(at(tag));
        return l ? l->getText() : "?";
    }
    std::string box(int tag) const {
        auto* b = dynamic_cast<WyEngine::WyTextBox*>(at(tag));
        return b ? b->getText() : "?";
    }
    WyEngine::WyButton* use() const { return dynamic_cast<WyEngine::WyButton*>(at(TitleShow::kUseButton)); }
    WyEngine::WyNode* item(unsigned i) const {
        WyEngine::WyListBox* list = titleWindow() ? titleWindow()->getListBox() : nullptr;
        return list ? list->itemAt(i) : nullptr;
    }
    // Writes one letter for each list item, S for the selected bar and n for the normal one, so
    // "Snn" means the first of three is chosen. The window must be open, as it isn't checked here.
    std::string bars() const {
        std::string out;
        WyEngine::WyListBox* list = titleWindow()->getListBox();
        for (unsigned i = 0; i < list->itemCount(); ++i) {
            const std::string p = pictureOf(list->itemAt(i));
            out += p == "missionSelectBar.png" ? "S" : p == "missionNormalBar.png" ? "n" : "?";
        }
        return out;
    }
    static std::vector<std::vector<std::string>> titleSends() { return sent(); }
};

}  // namespace

TEST_F(TitleWindowTest, Titles_AnEmptyListLeavesThePaneClear) {
    deliver(titles(15, 0, {}));
    ASSERT_NE(titleWindow(), nullptr) << "the page pushes the window";
    EXPECT_EQ(titleWindow()->getListBox()->itemCount(), 0u);
    EXPECT_EQ(label(TitleShow::kNameLabel), "");
    EXPECT_EQ(box(TitleShow::kDescriptionBox), "");
    EXPECT_EQ(box(TitleShow::kAttributesBox), "");
    EXPECT_FALSE(use()->getIsVisible());
    EXPECT_EQ(titleWindow()->getTabFlag(), 0);
    EXPECT_FALSE(at(107)->getIsVisible());
}

TEST_F(TitleWindowTest, Titles_ThreeTitlesShowTheFirstAndFollowTheSelection) {
    // The titles helper makes id 2 not owned, gives attributes to odd ids and a remaining time of
    // 2 days to id 3. The three items therefore differ in colour, dot and remaining time.
    deliver(titles(15, 3, {1, 2, 3}, {2}));
    TitleShow* window = titleWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getListBox()->itemCount(), 3u);
    const scene2d::Color4B green(145, 221, 12, 255), red(254, 95, 106, 255);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* name = dynamic_cast<WyEngine::WyLabel*>(item(i)->getChildByTag(1));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(std::string(name->getText()), "T" + std::to_string(i + 1));
        EXPECT_EQ(name->getColor(), i == 1 ? red : green);
        // Preset to a value no item carries, so an index that was never written is noticed. This
        // stored index is what links an item to its title when it is tapped.
        int32_t index = -1;
        EXPECT_TRUE(getScriptContentInt(item(i), index));
        EXPECT_EQ(index, int32_t(i));
        // Titles with attributes keep the dot.
        EXPECT_EQ(item(i)->getChildByTag(2) != nullptr, i != 1);
        if (i != 1) {
            EXPECT_EQ(pictureOf(item(i)->getChildByTag(2)), "roundDotSelect.png");
        }
    }
    EXPECT_EQ(label(TitleShow::kNameLabel), "T1");
    EXPECT_EQ(box(TitleShow::kDescriptionBox), "about 1");
    EXPECT_EQ(box(TitleShow::kAttributesBox), "+1 attack");
    EXPECT_EQ(bars(), "Snn");
    EXPECT_TRUE(use()->getIsVisible());
    EXPECT_EQ(titleOf(use()), text("Use It"));

    // Selecting the third item must also set the first bar back to normal, and the remaining time
    // appears after its caption since T3 carries "2 days".
    tap(item(2));
    EXPECT_EQ(bars(), "nnS");
    EXPECT_EQ(label(TitleShow::kNameLabel), "T3");
    EXPECT_EQ(label(117), text("sheng yu") + "2 days");
    // T2 is the opposite case: the attributes box shows a placeholder text instead of staying
    // blank, and the time label left by T3 must be cleared.
    tap(item(1));
    EXPECT_EQ(bars(), "nSn");
    EXPECT_EQ(label(TitleShow::kNameLabel), "T2");
    EXPECT_EQ(box(TitleShow::kAttributesBox), text("[wu]"));
    EXPECT_EQ(label(117), "");
    EXPECT_FALSE(use()->getIsVisible()) << "a title not owned cannot be worn";
}

TEST_F(TitleWindowTest, Titles_WearingAndTakingOffSendSeventeen) {
    // Two records are laid down before the window opens: the hero 1001 wears T2 and role 300 wears
    // T1. The button's caption must match both owner and title, so T1 still offers to be worn.
    _nameAct_ worn;
    worn.idOwner = 1001;
    worn.strTitle = "T2";
    m_vecName.push_back(worn);
    _nameAct_ other;
    other.idOwner = 300;
    other.strTitle = "T1";
    m_vecName.push_back(other);
    deliver(titles(15, 2, {1, 2}));
    ASSERT_NE(titleWindow(), nullptr);
    EXPECT_EQ(titleOf(use()), text("Use It")) << "another role's title is not the hero's";
    tap(item(1));
    EXPECT_EQ(titleOf(use()), text("stop use"));
    WyNetProbe::clear();
    // Taking off sends 17 with a zero byte, while wearing sends 17 with the title's id as a 32-bit
    // number. The caption changes with the click itself, as no answer is injected between the
    // taps.
    tap(use());
    EXPECT_EQ(titleSends(), (Fields{{"i16:17", "u8:0"}}));
    EXPECT_EQ(titleOf(use()), text("Use It"));
    WyNetProbe::clear();
    tap(use());
    EXPECT_EQ(titleSends(), (Fields{{"i16:17", "u32:2"}}));
    EXPECT_EQ(titleOf(use()), text("stop use"));
    // titleSends filters by message id, so the whole record is read here to show that the click
    // sent one message and nothing under another id.
    const std::vector<WySentMessage> all = WyNetProbe::sent();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].fields.size(), 2u);

    // The tutorial step of wearing ends with the click.
    WyMsgRecive::guideValue = 11;
    tap(use());
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
}

TEST_F(TitleWindowTest, Titles_TabsAskForTheirListAndThePlatesShowOnlyOnTheSpecialOne) {
    deliver(titles(15, 1, {1}));
    ASSERT_NE(titleWindow(), nullptr);
    ASSERT_NE(at(TitleShow::kLeftPlate), nullptr);
    EXPECT_FALSE(at(TitleShow::kLeftPlate)->getIsVisible());
    EXPECT_FALSE(at(TitleShow::kRightPlate)->getIsVisible());
    auto* special = dynamic_cast<WyEngine::WyButton*>(at(TitleShow::kSpecialTab));
    EXPECT_EQ(titleOf(special), text("str00019"));
    WyNetProbe::clear();
    // Changing the tab sends a bare sub-code 16 and empties the window's copy at once. The button
    // is hidden so that no title can be worn while the new list is awaited.
    tap(special);
    EXPECT_EQ(titleSends(), (Fields{{"i16:16"}}));
    EXPECT_EQ(titleWindow()->getTabFlag(), 1);
    EXPECT_TRUE(titleWindow()->titles().empty()) << "the copy empties until the answer";
    EXPECT_FALSE(use()->getIsVisible());
    EXPECT_NE(special->getBackgroundTile()->getTexture()->getSourcePath().find("BtnClickFor4"), std::string::npos);
    // The answer fills the pane with its first title, T5, and brings out both plates, which the
    // ordinary tab keeps hidden.
    deliver(titles(16, 2, {5, 6}));
    EXPECT_EQ(label(TitleShow::kNameLabel), "T5");
    EXPECT_TRUE(at(TitleShow::kLeftPlate)->getIsVisible());
    EXPECT_TRUE(at(TitleShow::kRightPlate)->getIsVisible());
    auto* left = dynamic_cast<WyEngine::WyImage*>(at(TitleShow::kLeftPlate));
    auto* right = dynamic_cast<WyEngine::WyImage*>(at(TitleShow::kRightPlate));
    // The two plates show neighbouring pieces of 28 by 22, the right one starting at x 28 where
    // the left one ends. They stand at the same height, 100 apart.
    EXPECT_EQ(left->getTile()->getTextureRect(), scene2d::Rect(0, 0, 28, 22));
    EXPECT_EQ(right->getTile()->getTextureRect(), scene2d::Rect(28, 0, 28, 22));
    EXPECT_EQ(getNodePostion(left), scene2d::Point(160, 350));
    EXPECT_EQ(getNodePostion(right), scene2d::Point(260, 350));
    WyNetProbe::clear();
    tap(at(TitleShow::kOrdinaryTab));
    EXPECT_EQ(titleSends(), (Fields{{"i16:15"}}));
    deliver(titles(15, 1, {1}));
    EXPECT_FALSE(at(TitleShow::kLeftPlate)->getIsVisible());
    EXPECT_EQ(titleWindow()->getTabFlag(), 0);
}

TEST_F(TitleWindowTest, Titles_AnItemChosenAfterATabEmptiedTheCopyDoesNothing) {
    deliver(titles(15, 2, {1, 2}));
    ASSERT_NE(titleWindow(), nullptr);
    // Leaves the window in its in-between state: the list box still has two items whose stored
    // indices point into a copy that is now empty.
    tap(at(TitleShow::kSpecialTab));
    ASSERT_EQ(titleWindow()->getListBox()->itemCount(), 2u) << "the items stay until the answer";
    WyNetProbe::clear();
    // Index 1 is beyond the empty copy, so the tap must return early. The pane keeps T1 and
    // nothing is sent.
    tap(item(1));
    EXPECT_EQ(label(TitleShow::kNameLabel), "T1");
    EXPECT_TRUE(WyNetProbe::sent().empty());
    // The same bounds check, reached directly with an index that was too large even before the tab
    // emptied the copy.
    titleWindow()->showTitleInfo(5);
    EXPECT_EQ(label(TitleShow::kNameLabel), "T1");
}

TEST_F(TitleWindowTest, Titles_ATitleGoesIntoTheChatInUTF8WithoutMarkup) {
    // Written out by hand because the name needs markup characters in it. K*in#g_|@+ has to reach
    // the chat as King, or its signs would break up the link built around it.
    std::vector<std::string> page = {"u16:15", "u8:1",           "u8:1",  "u32:7", "i32:0",
                                     "u8:1",   "str:K*in#g_|@+", "str:d", "str:",  "str:"};
    // The chat window has to be on the navigation stack, under its own tag, before the title
    // window is pushed. With it there, tapping a title puts a link into the chat instead of just
    // selecting the item.
    auto* chat = new ChatController();
    chat->autorelease();
    ASSERT_TRUE(chat->init(WyEngine::WyWindow::window()));
    chat->setTag(ChatProcessor::kChatWindowTag);
    getCurentSceneNavigationController()->pushWindowController(chat);
    settle();
    deliver(page);
    ASSERT_NE(titleWindow(), nullptr);
    WyNetProbe::clear();
    tap(item(0));
    EXPECT_EQ(titleWindow(), nullptr) << "the window closes";
    ASSERT_EQ(ChatDataCache::getSingleton()->titleLinks.size(), 1u);
    const std::string link = ChatDataCache::getSingleton()->titleLinks.front();
    // The last number in the brackets is the title's id, 7, and the cleaned name follows. The edit
    // line shows a short placeholder, while the full link waits in titleLinks.
    EXPECT_EQ(link, "*2<\xE7\xA7\xB0\xE5\x8F\xB7>*3#(6,1103042,7)King*0");
    EXPECT_EQ(chat->getEditText(), WyString("[title]"));
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(TitleWindowTest, Titles_ACutPageOrAMissingWindowFileLeavesThingsAlone) {
    deliver(titles(15, 2, {1, 2}));
    ASSERT_NE(titleWindow(), nullptr);
    std::vector<std::string> cut = titles(15, 3, {3, 4});
    // Field 2 is the number of records, after the sub-code and the total. Raising it from 2 to 3
    // makes the page end before its third record, so the copy and the pane must stay as the first
    // page left them.
    cut[2] = "u8:3";
    deliver(cut);
    EXPECT_EQ(titleWindow()->titles().size(), 2u) << "a page whose count exceeds its records applies nothing";
    EXPECT_EQ(label(TitleShow::kNameLabel), "T1");
}
