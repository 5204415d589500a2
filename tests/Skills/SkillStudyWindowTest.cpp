// The skill study and skill detail windows driven by injected 1103 answers, taps and swipes: pages
// asked for once, cells and their records, tabs, the study answer, the chat link, the detail texts
// and buttons, the preview message and cut records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/src/WyMessageBox.h"
#include "Game/src/WyMultiPage.h"
#include "SkillWindowSupport.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"

using namespace skillwin_test;

namespace {

using Fields = std::vector<std::vector<std::string>>;

// Pushes a chat window under the tag that marks the player as chatting, which changes what taps in
// the skill window do. Returns null when init fails, so callers assert on the result. The
// controller is autoreleased, and callers do not release it.
ChatController* openChat() {
    auto* chat = new ChatController();
    chat->autorelease();
    if (!chat->init(WyEngine::WyWindow::window())) return nullptr;
    chat->setTag(ChatProcessor::kChatWindowTag);
    getCurentSceneNavigationController()->pushWindowController(chat);
    scene2d::test::tick(1.0f);
    return chat;
}

// Copies the record attached to a cell's button. A null node or a block of another size fails the
// expectation and gives back a default record. The bytes are copied only once the size matches, so
// a short block is not read past its end, and memcpy needs no alignment from the stored pointer.
StudySkillCell recordOf(WyEngine::WyNode* node) {
    StudySkillCell out;
    void* data = nullptr;
    unsigned size = 0;
    if (node) node->getScriptContent(&data, size);
    EXPECT_EQ(size, sizeof out);
    if (data && size == sizeof out) std::memcpy(&out, data, sizeof out);
    return out;
}

class SkillStudyWindowTest : public SkillWindowTest {};

}  // namespace

TEST_F(SkillStudyWindowTest, SkillStudy_ElevenSkillsMakeThreePagesEachAskedForOnce) {
    deliver(studyPage(11, skillsNumbered(1, 5)));
    SkillStudyUI* window = study();
    ASSERT_NE(window, nullptr) << "the first page pushes the window";
    ASSERT_NE(window->getTableBox(), nullptr);
    // Eleven skills at five to a page round up to three pages. The total comes with each page, so
    // the count is known before the other pages arrive.
    EXPECT_EQ(window->getTableBox()->getPageCount(), 3);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(cellName(i), "S" + std::to_string(i + 1));
    WyNetProbe::clear();

    swipe(true);
    EXPECT_EQ(window->getTableBox()->getPageIndex(), 1);
    // The page index counts from 0 but the request counts from 1: index 1 asks for page 2, with 5
    // as the page size.
    EXPECT_EQ(sent(), (Fields{{"i16:6", "u8:2", "u8:5"}}));
    deliver(studyPage(11, skillsNumbered(6, 10)));
    EXPECT_EQ(cellName(0), "S6");
    EXPECT_EQ(cellName(4), "S10");
    swipe(true);
    deliver(studyPage(11, skillsNumbered(11, 11)));
    EXPECT_EQ(cellName(0), "S11");
    // The cells of the page before must not linger on a page with fewer skills.
    for (int i = 1; i < 5; ++i) EXPECT_EQ(cell(i), nullptr) << "cell " << i << " stays empty";
    EXPECT_EQ(sent(), (Fields{{"i16:6", "u8:2", "u8:5"}, {"i16:6", "u8:3", "u8:5"}}));

    WyNetProbe::clear();
    swipe(false);
    swipe(false);
    EXPECT_EQ(window->getTableBox()->getPageIndex(), 0);
    EXPECT_TRUE(sent().empty()) << "pages already seen are not asked for again";

    // Studying from the detail window asks for the page shown and every page again on its showing.
    tap(nodeAt(cell(0), "1"));
    // Skill 1 has the id 1001, which here happens to equal the last field. The last field is the
    // same 1001 in requests for other skills, as with skill 7002 further down.
    EXPECT_EQ(sent(), (Fields{{"i16:11", "i32:1001", "i32:1001"}}));
    Detail d;
    d.id = 1001;
    deliver(detailFields(d));
    ASSERT_NE(detail(), nullptr);
    WyNetProbe::clear();
    tap(nodeAt(detail()->getWindow(), "6"));
    // The study request goes out first and the shown page is asked for right after it, without
    // waiting for the study answer.
    EXPECT_EQ(sent(), (Fields{{"i16:13", "i32:1001", "i32:1001"}, {"i16:6", "u8:1", "u8:5"}}));
    deliver(studyPage(11, skillsNumbered(1, 5)));
    EXPECT_EQ(detail(), nullptr) << "a list page closes the detail window";
    WyNetProbe::clear();
    swipe(true);
    swipe(true);
    // Studying made the client forget which pages it had seen, so pages 2 and 3 are requested once
    // more. Page 1 was already asked for by the study itself.
    EXPECT_EQ(sent(), (Fields{{"i16:6", "u8:2", "u8:5"}, {"i16:6", "u8:3", "u8:5"}}));
}

TEST_F(SkillStudyWindowTest, SkillStudy_CellsCarryTheSkillWithoutItsStrings) {
    struct Case {
        int16_t level;
        uint16_t max;
        uint8_t can;
        const char* key;
        const char* background;
        bool grey;
    };
    // The rows show how the cell is chosen. A level of 0 or below reads "study" on the normal
    // background, a higher one "upgrade" on the clicked background, and a level equal to the
    // maximum "man ji". The button is grey in both rows where can is 0.
    const Case cases[] = {
        {0, 3, 1, "study", "StroeItemNormal.png", false},
        {2, 3, 1, "upgrade", "StroeItemClick.png", false},
        {3, 3, 0, "man ji", "StroeItemClick.png", true},
        {-1, 5, 0, "study", "StroeItemNormal.png", true},
    };
    std::vector<StudySkill> page;
    for (const Case& c : cases) {
        StudySkill s;
        // Ids follow the row number, so the request from cell 2 must carry 7002.
        s.id = uint32_t(7000 + page.size());
        s.name = "K" + std::to_string(page.size());
        s.level = c.level;
        s.max = c.max;
        s.can = c.can;
        page.push_back(s);
    }
    deliver(studyPage(4, page));
    ASSERT_NE(study(), nullptr);
    for (size_t i = 0; i < page.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        auto* detailButton = dynamic_cast<WyEngine::WyButton*>(nodeAt(cell(int(i)), "1"));
        auto* studyButton = dynamic_cast<WyEngine::WyButton*>(nodeAt(cell(int(i)), "2"));
        ASSERT_NE(detailButton, nullptr);
        ASSERT_NE(studyButton, nullptr);
        // Both buttons hold the same record, since a tap handler is given only the button and
        // reads the skill from it.
        for (WyEngine::WyButton* b : {detailButton, studyButton}) {
            const StudySkillCell r = recordOf(b);
            EXPECT_EQ(r.idMagic, page[i].id);
            EXPECT_EQ(r.level, c.level);
            EXPECT_EQ(r.maxLevel, c.max);
            EXPECT_EQ(r.canStudy, c.can);
        }
        // The fields add up to 4 + 2 + 2 + 1 bytes, so the record has no padding. Normal alignment
        // would round it up to 12 and the size check in recordOf would be comparing something
        // else.
        EXPECT_EQ(sizeof(StudySkillCell), 9u);
        EXPECT_EQ(titleOf(studyButton), text(c.key));
        // A missing tile or texture becomes an empty string, so the check below fails with a
        // message instead of a null pointer being followed.
        const std::string background =
            detailButton->getBackgroundTile() && detailButton->getBackgroundTile()->getTexture()
                ? detailButton->getBackgroundTile()->getTexture()->getSourcePath()
                : "";
        EXPECT_NE(background.find(c.background), std::string::npos) << background;
        const std::string grey = studyButton->getBackgroundTile() && studyButton->getBackgroundTile()->getTexture()
                                     ? studyButton->getBackgroundTile()->getTexture()->getSourcePath()
                                     : "";
        // Comparing the two truth values also catches a button that is grey when it should not be.
        EXPECT_EQ(grey.find("SetBtnGray.png") != std::string::npos, c.grey) << grey;
        auto* level = dynamic_cast<WyEngine::WyLabel*>(nodeAt(cell(int(i)), "5"));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(std::string(level->getText()), SkillStudyUI::levelText(c.level));
        EXPECT_NE(nodeAt(cell(int(i)), "3")->getChildrenCount(), 0) << "the icon";
    }
    EXPECT_EQ(cellName(2), "K2");
    // A skill at its highest level still sends the study request; a learnable unlearnt one asks for
    // the page again.
    WyNetProbe::clear();
    tap(nodeAt(cell(2), "2"));
    // The grey button still reacts to a tap. Cell 2 sends only the study request, while cell 0
    // below also asks for page 1 again.
    EXPECT_EQ(sent(), (Fields{{"i16:13", "i32:7002", "i32:1001"}}));
    WyNetProbe::clear();
    tap(nodeAt(cell(0), "2"));
    EXPECT_EQ(sent(), (Fields{{"i16:13", "i32:7000", "i32:1001"}, {"i16:6", "u8:1", "u8:5"}}));
}

TEST_F(SkillStudyWindowTest, SkillStudy_LevelTextIsFilledSafelyAndCutAt55Characters) {
    EXPECT_EQ(SkillStudyUI::levelText(4), "等级：4");
    // There is a single argument, and the first conversion takes it: "%s" becomes 7 while "%n" and
    // "%d" are left as plain text. The result is 5 characters followed by 50 of the x, which makes
    // 55.
    const std::string cut = SkillStudyUI::levelText(("%s%n%d" + std::string(60, 'x')).c_str(), 7);
    EXPECT_EQ(cut.rfind("7%n%dxx", 0), 0u) << "conversions without an argument stay as written: " << cut;
    EXPECT_EQ(cut.size(), 55u);
    // The cut falls before the conversion is reached, so the number does not appear at all.
    EXPECT_EQ(SkillStudyUI::levelText((std::string(60, 'y') + "%d").c_str(), 7), std::string(55, 'y'));
    // The limit counts characters, not bytes: 54 of the z and one three-byte character make 55
    // characters in 57 bytes, and the second such character is dropped whole.
    EXPECT_EQ(SkillStudyUI::levelText((std::string(54, 'z') + "级级%d").c_str(), 7), std::string(54, 'z') + "级")
        << "whole characters only";
    EXPECT_EQ(SkillStudyUI::levelText("%d%d", -3), "-3%d");
}

TEST_F(SkillStudyWindowTest, SkillStudy_StudyAnswerFindsTheSkillByItsThousands) {
    std::vector<StudySkill> page = skillsNumbered(3, 5);
    // With a maximum of 5 only the first case below reaches the highest level; levels 2 and 4 must
    // still offer an upgrade.
    for (StudySkill& s : page) s.max = 5;
    deliver(studyPage(3, page));
    ASSERT_NE(study(), nullptr);
    struct Case {
        int32_t magic;
        int cellIndex;
        const char* key;
        int level;
    };
    // The answer packs skill and level into one number: 4005 is skill 4 at level 5. The page
    // starts at skill 3, so skill 4 sits in cell 1.
    const Case cases[] = {
        {4 * 1000 + 5, 1, "man ji", 5}, {5 * 1000 + 2, 2, "upgrade", 2}, {3 * 1000 + 4, 0, "upgrade", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        deliver({"u16:14", num("i32", c.magic), "i32:0"});
        auto* level = dynamic_cast<WyEngine::WyLabel*>(nodeAt(cell(c.cellIndex), "5"));
        EXPECT_EQ(std::string(level->getText()), SkillStudyUI::levelText(c.level));
        EXPECT_EQ(titleOf(dynamic_cast<WyEngine::WyButton*>(nodeAt(cell(c.cellIndex), "2"))), text(c.key));
        // The answer changes the label and the caption only. The record on the button keeps level
        // 0 from the page until a new page is delivered.
        EXPECT_EQ(recordOf(nodeAt(cell(c.cellIndex), "2")).level, 0) << "the records stay";
    }
    // 9005 means skill 9, which is not on this page, so cell 0 must still show the level 4 that
    // the last case gave it.
    deliver({"u16:14", "i32:9005", "i32:0"});
    EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyLabel*>(nodeAt(cell(0), "5"))->getText()),
              SkillStudyUI::levelText(4));
}

TEST_F(SkillStudyWindowTest, SkillStudy_TabTwoAsksForThePhantomAndFallsBack) {
    deliver(studyPage(1, skillsNumbered(1, 1)));
    SkillStudyUI* window = study();
    ASSERT_NE(window, nullptr);
    WyEngine::WyMultiPage* tabs = window->getMultiPage();
    ASSERT_NE(tabs, nullptr);
    WyNetProbe::clear();
    tap(tabs->getTabWithIndex(1));
    EXPECT_EQ(window->getLastRealTab(), 1);
    tap(tabs->getTabWithIndex(2));
    // Tab 2 has no page of its own: choosing it sends message 1182 and then selects the last real
    // tab again.
    EXPECT_EQ(skills_test::sentFields(1182), (Fields{{"u16:0", "i32:1001"}}));
    EXPECT_EQ(tabs->selectedPageIndex(), 1) << "back to the last real tab";
    tap(tabs->getTabWithIndex(0));
    // The 1182 message sent above does not count here, as sent() covers the skill messages only.
    EXPECT_TRUE(sent().empty()) << "tab 0 was shown first and is not asked for again";
    tap(tabs->getTabWithIndex(2));
    // The fallback follows the latest real tab, which is now 0, where the first time it was 1. The
    // size of 2 below shows that the request is sent on each choice.
    EXPECT_EQ(tabs->selectedPageIndex(), 0);
    EXPECT_EQ(skills_test::sentFields(1182).size(), 2u);

    // While chatting tab 2 asks nothing.
    ASSERT_NE(openChat(), nullptr);
    WyNetProbe::clear();
    // Selected directly and not by a tap, so the result does not depend on whether a touch gets
    // past the chat window.
    window->setMultipageSelect(2);
    EXPECT_TRUE(skills_test::sentFields(1182).empty());
    window->setMultipageSelect(7);  // beyond the tabs: nothing
}

TEST_F(SkillStudyWindowTest, SkillStudy_TheShortcutOpensTheWindowOnItsSecondTab) {
    fastGateFunction(343);
    settle();
    SkillStudyUI* window = study();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getMultiPage()->selectedPageIndex(), 1);
    EXPECT_EQ(window->getLastRealTab(), 1);
    fastGateFunction(343);
    settle();
    // The same pointer shows that the second call found the open window and did not push another.
    EXPECT_EQ(study(), window) << "the open window is reused";
}

TEST_F(SkillStudyWindowTest, SkillStudy_TheGuideStandsOverTheSecondTabAndTheSecondCell) {
    // Guide value 15 belongs to opening the window through the shortcut, and value 2 further down
    // to a window opened by a delivered page.
    WyMsgRecive::guideValue = 15;
    fastGateFunction(343);
    settle();
    ASSERT_NE(study(), nullptr);
    EXPECT_NE(ui()->getChildByTag(Hero::UITagGuide), nullptr);
    removeCurentSceneWindowController(study());
    settle();
    // The first guide is taken away by hand; otherwise the check after the second opening could be
    // met by the old node.
    Hero::getSingleton()->delGuide();
    WyMsgRecive::guideValue = 2;
    deliver(studyPage(2, skillsNumbered(1, 2)));
    ASSERT_NE(study(), nullptr);
    EXPECT_NE(ui()->getChildByTag(Hero::UITagGuide), nullptr);
    deliver({"u16:14", "i32:2001", "i32:0"});
    // The study answer ends the guide: the node is gone and the value is back at -1, so opening
    // the window again will not bring it up.
    EXPECT_EQ(ui()->getChildByTag(Hero::UITagGuide), nullptr);
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
}

TEST_F(SkillStudyWindowTest, SkillStudy_ASkillGoesIntoTheChatAsALinkWithoutMarkup) {
    StudySkill s;
    s.id = 4001;
    // The name mixes letters with markup characters. Of these *, #, _, |, + and @ are removed
    // while the bracket and the digit stay, which leaves "Fire(1" in the link.
    s.name = "Fi*re#(1_|+@";
    ChatController* chat = openChat();
    ASSERT_NE(chat, nullptr);
    deliver(studyPage(1, {s}));
    ASSERT_NE(study(), nullptr);
    WyNetProbe::clear();
    tap(nodeAt(cell(0), "1"));
    // While the chat is open the detail button makes a link instead of asking the server for the
    // detail record.
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(study(), nullptr) << "the window closes";
    // The edit field shows only a short placeholder; the full link with the skill's id is kept
    // apart in skillLinks.
    EXPECT_EQ(chat->getEditText(), WyString("[skill]"));
    ASSERT_EQ(ChatDataCache::getSingleton()->skillLinks.size(), 1u);
    EXPECT_EQ(ChatDataCache::getSingleton()->skillLinks.front(), "*2<技能>*3#(5,1103041,4001)Fire(1*0");
}

TEST_F(SkillStudyWindowTest, SkillStudy_WhileChattingTheStudyButtonDoesNothing) {
    deliver(studyPage(1, skillsNumbered(1, 1)));
    ASSERT_NE(openChat(), nullptr);
    WyNetProbe::clear();
    ASSERT_NE(study(), nullptr);
    // The handler is called directly with the button, so it is the handler's own test for the chat
    // that is checked and not the way a touch travels.
    study()->onSkillUpBtnClick(nodeAt(cell(0), "2"));
    EXPECT_TRUE(sent().empty());
}

TEST_F(SkillStudyWindowTest, SkillStudy_ACutPageFillsNothing) {
    deliver(studyPage(11, skillsNumbered(1, 5)));
    ASSERT_NE(study(), nullptr);
    // The last argument announces five records while only three follow. The page is read whole
    // before any cell changes, so skills 6 to 8 must not appear.
    deliver(studyPage(11, skillsNumbered(6, 8), 5));
    EXPECT_EQ(cellName(0), "S1") << "the cut page left the cells as they were";
    EXPECT_EQ(cellName(4), "S5");
    removeCurentSceneWindowController(study());
    settle();
    // Two records are announced and one is sent. With no window open, the cut must be noticed
    // before the window is pushed.
    deliver(studyPage(2, skillsNumbered(1, 1), 2));
    EXPECT_EQ(study(), nullptr) << "a cut first page pushes no window";
}

// The detail texts against the hero (level 12, 300 hit points, 50 mana, 1000 silver, 500 experience).
TEST_F(SkillStudyWindowTest, SkillDetail_TextsMarkMetAndUnmetRequirements) {
    // Each row changes one default Detail and names the text box that should show it. The changes
    // are lambdas without captures, as they have to convert to a plain function pointer.
    struct Case {
        const char* what;
        void (*change)(Detail&);
        const char* box;
        std::string expected;
    };
    const std::string _ = "_";
    // In the expected texts *3 marks a requirement that is met and *2 one that is not, directly
    // followed by the number: "*340_" is 40 mana, which the hero has, and "*251_" is 51 against
    // his 50. An underscore ends each line.
    const Case cases[] = {
        {"costs met", [](Detail&) {}, "1",
         text("jineng mingchneg") + "Fire_" + text("xiaohao mofa") + "*340_" + text("zengjia shuxing1") + "A1_" +
             text("zengjia shuxing3") + "A3_" + text("zui gaodengji") + "3"},
        {"mana short", [](Detail& d) { d.mana = 51; }, "1",
         text("jineng mingchneg") + "Fire_" + text("xiaohao mofa") + "*251_" + text("zengjia shuxing1") + "A1_" +
             text("zengjia shuxing3") + "A3_" + text("zui gaodengji") + "3"},
        {"no attributes", [](Detail& d) { d.attributes = false; }, "1",
         text("jineng mingchneg") + "Fire_" + text("xiaohao mofa") + "*340_" + text("zui gaodengji") + "3"},
        {"level", [](Detail&) {}, "21",
         text("jinneng dengji") + "1_" + text("xiaohao shengming") + "*320_" + text("lengque huihe") + "2_" +
             text("zengjia shuxing2") + "A2_"},
        {"not learnt, life short",
         [](Detail& d) {
             // A level of 0 is shown as the "wei xuexi" text and not as a number. A life cost of
             // 301 is one more than the hero has, so it reads "*2301_".
             d.level = 0;
             d.life = 301;
             d.attributes = false;
         },
         "21",
         text("jinneng dengji") + text("wei xuexi") + "_" + text("xiaohao shengming") + "*2301_" +
             text("lengque huihe") + "2_"},
        {"effects", [](Detail&) {}, "3", text("dangqian xiaoguo") + "Burns_" + text("shengji xiaoguo") + "Burns more"},
        {"requirements met", [](Detail&) {}, "5", text("suo xudengji") + "*310_" + text("suoxu yinliang") + "*3500_"},
        {"requirements unmet",
         [](Detail& d) {
             // Each value misses by a little: level 13 against 12, 1001 silver against 1000,
             // renown 8 of 9. For items that are short the name is followed by the count owned and
             // needed, (1/3).
             d.needLevel = 13;
             d.money = 1001;
             d.needRenown = 9;
             d.ownRenown = 8;
             d.needItems = 3;
             d.ownItems = 1;
         },
         "5",
         text("suo xudengji") + "*213_" + text("suoxu yinliang") + "*21001_" + text("suo xuyueli") + "*29_" +
             text("suo xuwupin") + "_#(11,22)*3Scroll*2(1/3)"},
        {"items owned, renown met",
         [](Detail& d) {
             // A cost of 0 leaves its line out altogether. Owning exactly what is needed counts as
             // met, and the item line then carries no count.
             d.money = 0;
             d.needRenown = 9;
             d.ownRenown = 9;
             d.needItems = 2;
             d.ownItems = 2;
         },
         "5",
         text("suo xudengji") + "*310_" + text("suo xuyueli") + "*39_" + text("suo xuwupin") + "_#(11,22)*3Scroll"},
        {"prerequisite met", [](Detail&) {}, "51",
         text("qianzhi jineng") + "Spark_" + text("suo xujingyan") + "*3400_"},
        {"experience short", [](Detail& d) { d.exp = 501; }, "51",
         text("qianzhi jineng") + "Spark_" + text("suo xujingyan") + "*2501_"},
        {"no experience", [](Detail& d) { d.exp = 0; }, "51", text("qianzhi jineng") + "Spark_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Detail d;
        c.change(d);
        deliver(detailFields(d));
        ASSERT_NE(detail(), nullptr);
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(nodeAt(detail()->getWindow(), c.box));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(std::string(box->getText()), c.expected);
        EXPECT_FALSE(box->getScrollHorizontal());
        EXPECT_FALSE(box->getScrollVertical());
        // The window is closed before the next row, so detail() cannot return the one filled by
        // the row before.
        removeCurentSceneWindowController(detail());
        settle();
    }
}

TEST_F(SkillStudyWindowTest, SkillDetail_ButtonsCarryTheIdOrGoAtTheHighestLevel) {
    Detail d;
    d.id = 6001;
    deliver(detailFields(d));
    ASSERT_NE(detail(), nullptr);
    for (const char* id : {"6", "7"}) {
        WyEngine::WyNode* button = nodeAt(detail()->getWindow(), id);
        ASSERT_NE(button, nullptr);
        int32_t carried = 0;
        // The id is carried by the button itself, which is how the study and preview requests know
        // their skill.
        EXPECT_TRUE(getScriptContentInt(button, carried));
        EXPECT_EQ(carried, 6001);
        EXPECT_TRUE(button->getIsVisible());
    }
    WyNetProbe::clear();
    tap(nodeAt(detail()->getWindow(), "7"));
    EXPECT_EQ(sent(), (Fields{{"i16:12", "i32:6001", "i32:1001"}}));
    // The preview: its text, shown for ten seconds.
    deliver({"u16:12", "str:Inferno", "i16:20", "str:All burns"});
    auto messages = [this] {
        std::vector<std::string> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(n)) out.push_back(box->getTextArea()->getText());
        return out;
    };
    // The preview needs level 20 and the hero has 12, so the number is marked with *2 as unmet:
    // "*220_".
    const std::string preview = text("jinng mingchneg") + "Inferno_" + text("xuqiu dengji") + "*220_*6All burns";
    EXPECT_EQ(messages(), std::vector<std::string>{preview});
    run(8);
    EXPECT_EQ(messages().size(), 1u);
    run(1.5f);
    EXPECT_TRUE(messages().empty());
    removeCurentSceneWindowController(detail());
    settle();

    d.level = 3;
    d.max = 3;
    deliver(detailFields(d));
    ASSERT_NE(detail(), nullptr);
    // At the highest level there is nothing left to study. The buttons stay in the window but
    // hidden, the two requirement boxes are empty, and the effect box drops the line about the
    // next level.
    for (const char* id : {"6", "7"}) EXPECT_FALSE(nodeAt(detail()->getWindow(), id)->getIsVisible());
    for (const char* id : {"5", "51"})
        EXPECT_STREQ(dynamic_cast<WyEngine::WyTextBox*>(nodeAt(detail()->getWindow(), id))->getText(), "");
    EXPECT_EQ(std::string(dynamic_cast<WyEngine::WyTextBox*>(nodeAt(detail()->getWindow(), "3"))->getText()),
              text("dangqian xiaoguo") + "Burns");
}

TEST_F(SkillStudyWindowTest, SkillDetail_ACutDetailPushesNothing) {
    std::vector<std::string> cut = detailFields(Detail());
    // The cuts fall at the last field, in the middle and near the start, so a missing field must
    // be noticed wherever the reading stops.
    for (size_t keep : {cut.size() - 1, size_t(12), size_t(3)}) {
        SCOPED_TRACE(keep);
        deliver(std::vector<std::string>(cut.begin(), cut.begin() + long(keep)));
        EXPECT_EQ(detail(), nullptr);
    }
    Detail d;
    // Leaving out the attribute texts is a valid form of the record, so the shorter length alone
    // must not be taken for a cut.
    d.attributes = false;
    deliver(detailFields(d));
    EXPECT_NE(detail(), nullptr) << "without attribute texts the record is shorter";
    WyNetProbe::clear();
    deliver({"u16:12", "str:Inferno"});
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

namespace {

using SkillStudyScriptTest = widgets_test::WidgetsScriptTest;

}  // namespace

// The second tab hands over to two global script functions, in order, each time it is chosen.
TEST_F(SkillStudyScriptTest, SkillStudy_TheSecondTabRunsTheTwoScriptFunctions) {
    // The two functions have to exist before the shortcut is used, since it opens the window on
    // the second tab and they are called at once.
    ASSERT_TRUE(script(R"(
        calls = {}
        function sendProfessionalGradeQueryRequest() table.insert(calls, "grade") end
        function sendFaceInfoRequest() table.insert(calls, "face") end
    )"));
    fastGateFunction(343);
    frame();
    auto* window = dynamic_cast<SkillStudyUI*>(getCurentSceneWindowController(SkillStudyUI::kTag));
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(script(R"(assert(table.concat(calls, ",") == "grade,face", table.concat(calls, ",")))"));
    window->setMultipageSelect(0);
    // Going to tab 0 and back runs both functions again, unlike the skill pages, which are asked
    // for once.
    window->setMultipageSelect(1);
    ASSERT_TRUE(script(R"(assert(table.concat(calls, ",") == "grade,face,grade,face", table.concat(calls, ",")))"));
    removeCurentSceneWindowController(window);
    // This fixture is the plain script one, so the window is closed and the skill system purged
    // here by hand, leaving neither for the next test.
    SkillSystem::purgeSingleton();
}
