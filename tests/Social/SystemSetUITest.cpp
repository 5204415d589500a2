// The settings window on a running game scene: base options and switch halves stored once and
// applied, the requests of the switches, the delete-role password check, the line list, the
// settings file written on close, the dialogs going with the window, the user centre and the way
// back to the login scene.
#include <filesystem>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMessageBox.h"
#include "Login/LoginSystemScene.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatText.h"
#include "Social/SystemSet.h"
#include "Social/SystemSetFile.h"
#include "Social/SystemSetUI.h"
#include "SocialTestSupport.h"
#include "Update/UpdateProcessor.h"
#include "WidgetsTestSupport.h"
#include "World/ControllerFactory.h"
#include "World/ReturnMainMenu.h"
#include "World/StringList.h"
#include "World/WyMsgRecive.h"
#include "WyPath.h"
#include "platform_pay/WyPay.h"

using namespace socialtest;

namespace {

// Expected captions are read from the loaded language text by key, so the tests hold whatever
// wording the language file carries.
const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Both the stored password and the server line are set back in TearDown, because the tests change
// them and the line is a static of MapLayer that outlives the fixture.
class SettingsTest : public SocialTest {
protected:
    void SetUp() override {
        SocialTest::SetUp();
        f.scene()->getUINode()->removeChildByTag(1024, true);
        // The tests that press the delete dialog's sure button depend on this value: typing the
        // same word later is a correct password, so a missing request must have another cause.
        m_loginInfo.password = "secret";
    }
    void TearDown() override {
        m_loginInfo.password = "";
        MapLayer::serverLine = 0;
    }

    // Builds the window through the factory and pushes it under tag 3230, the same tag the tests
    // use to remove it. The probe is cleared last, so whatever opening the window sends is not
    // counted. Returns null when the factory gives no SystemSetUI, and callers must assert on
    // that.
    SystemSetUI* open() {
        auto* window = dynamic_cast<SystemSetUI*>(ControllerFactory::getSingleton()->generateControllerByTag(3230));
        if (window) pushWindowControllerToCurentScene(window);
        scene2d::test::advance(0.5f, 0.1f);
        WyNetProbe::clear();
        return window;
    }
    // Finds a settings row by its tag rather than its position. Kinds 0 to 2 are used on both
    // pages, so the result depends on which page is showing; look the row up again after a page
    // switch.
    WyEngine::WyNode* row(SystemSetUI* window, int kind) {
        WyEngine::WyListBox* list = window->getSettingsList();
        // The list is tested before itemCount() is called, so a window without a list ends the
        // loop at once and gives null.
        for (unsigned i = 0; list && i < list->itemCount(); ++i)
            if (list->itemAt(i)->getTag() == kind) return list->itemAt(i);
        return nullptr;
    }
    WyEngine::WyButton* button(WyEngine::WyNode* root, const char* path) {
        return dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getNodeByID(path, root));
    }
    // Looks among the direct children of the scene's UI node, not inside the window. The line list
    // hangs beside the window there, so closing the window has to take it away separately.
    std::vector<StringList*> lineLists() {
        std::vector<StringList*> out;
        for (scene2d::Node* n : *f.scene()->getUINode()->getChildren())
            if (auto* l = dynamic_cast<StringList*>(n)) out.push_back(l);
        return out;
    }
};

}  // namespace

TEST_F(SettingsTest, Settings_TheBasePageStoresAnOptionOnceAndAppliesIt) {
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->getSettingsList()->itemCount(), 3u);
    EXPECT_EQ(
        std::string(dynamic_cast<WyEngine::WyLabel*>(UIEditorParser::getSingleton()->getNodeByID("7", row(window, 2)))
                        ->getText()),
        text("si hang"));
    // kind picks both the row and the setter, tag is the option button's path inside that row, and
    // entry is the index into systemSet that must then hold value.
    struct Case {
        int kind;
        const char* tag;
        int entry, value;
    };
    // The stored value is not the tag: in rows 0 and 1 the tags 2, 4 and 6 stand for 0, 1 and 2,
    // while in the chat row 4 stores 3 and 6 stores 4. Two cases share each entry, so the second
    // proves that an earlier choice is replaced.
    const Case cases[] = {{0, "4", kSystemSetFlowMode, 1},     {0, "6", kSystemSetFlowMode, 2},
                          {1, "4", kSystemSetOtherPlayers, 1}, {1, "2", kSystemSetOtherPlayers, 0},
                          {2, "6", kSystemSetChatLines, 4},    {2, "4", kSystemSetChatLines, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.tag);
        WyEngine::WyButton* option = button(row(window, c.kind), c.tag);
        ASSERT_NE(option, nullptr);
        (window->*(c.kind == 0   ? &SystemSetUI::setFlowModel
                   : c.kind == 1 ? &SystemSetUI::setOthPlyShowModel
                                 : &SystemSetUI::setChatLine))(option);
        EXPECT_EQ(systemSet[c.entry], c.value);
    }
    // The last chat case pressed button 4, which stores 3, so the overlay must have followed to
    // three lines. Reordering the cases changes this number.
    EXPECT_EQ(f.scene()->getChatText()->getMaxShowLine(), 3);
    window->setChatLine(button(row(window, 2), "6"));
    EXPECT_EQ(f.scene()->getChatText()->getMaxShowLine(), 4);
    // The same option again leaves the overlay alone.
    f.scene()->getChatText()->setMaxShowLine(9);
    // systemSet already holds 4, so pressing button 6 again must return before applying. If it
    // applied the option anyway, the 9 set by hand would fall back to 4.
    window->setChatLine(button(row(window, 2), "6"));
    EXPECT_EQ(f.scene()->getChatText()->getMaxShowLine(), 9);
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(SettingsTest, Settings_SwitchHalvesStoreSendAndSetTheTeamRefusal) {
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    // The handler is called directly with no sender, so it must not rely on the button that was
    // pressed.
    window->onSetAdvancedBtnClick(nullptr);
    EXPECT_EQ(window->getPageFlag(), 1);
    ASSERT_EQ(window->getSettingsList()->itemCount(), 3u);
    struct Case {
        int kind;
        const char* half;
        int entry, value;
        uint16_t message;  // 0 none
        std::vector<std::string> fields;
    };
    // The cases run in order on state carried from one to the next. The PK switch starts on, so
    // pressing half 4 is silent; half 3 then stores 0 and sends, and half 4 stores 1 and sends
    // again. The second press of the team half 3 finds 0 already stored and sends nothing. The
    // title switch changes its entry without any request.
    const Case cases[] = {
        {1, "4", kSystemSetPKDisplay, 1, 0, {}},  // already on
        {1, "3", kSystemSetPKDisplay, 0, 1157, {"u16:5"}},
        {1, "4", kSystemSetPKDisplay, 1, 1157, {"u16:5"}},
        {2, "3", kSystemSetTeamSwitch, 0, 1023, {"i16:13"}},
        {2, "3", kSystemSetTeamSwitch, 0, 0, {}},
        {0, "3", kSystemSetShowTitles, 0, 0, {}},
        {0, "4", kSystemSetShowTitles, 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.half);
        // Clearing per case ties the counts below to a single press.
        WyNetProbe::clear();
        WyEngine::WyButton* half = button(row(window, c.kind), c.half);
        ASSERT_NE(half, nullptr);
        (window->*(c.kind == 0   ? &SystemSetUI::setTitleShowMode
                   : c.kind == 1 ? &SystemSetUI::setPkModel
                                 : &SystemSetUI::setTeamModel))(half);
        EXPECT_EQ(systemSet[c.entry], c.value);
        std::vector<std::vector<std::string>> expected;
        if (c.message) expected.push_back(c.fields);
        // With no message expected, this checks that 1157 is absent; the sum on the next line also
        // covers 1023. For the team case that sum is 1 + 0, so a stray request under the other id
        // would fail it.
        EXPECT_EQ(sent(c.message ? c.message : 1157), expected);
        EXPECT_EQ(sent(1023).size() + sent(1157).size(), expected.size());
    }
    // The flag is the reverse of the switch: the team cases ended with 0 stored, which means
    // invitations are refused.
    EXPECT_TRUE(team->autoRefuse);
    // Both halves are half the track wide.
    WyEngine::WyNode* track = UIEditorParser::getSingleton()->getNodeByID("2", row(window, 0));
    EXPECT_FLOAT_EQ(button(row(window, 0), "3")->getContentSize().width, track->getContentSize().width / 2);
    window->onSetBaseBtnClick(nullptr);
    EXPECT_EQ(window->getPageFlag(), 0);
}

TEST_F(SettingsTest, Settings_TheRoleGoesOnlyAfterTheRightPassword) {
    struct Case {
        const char* stored;
        const char* entered;
        bool sends;
    };
    // The comparison is case sensitive, and an empty stored password matches nothing, not even an
    // empty entry. Without that last rule a session with no password on record could delete the
    // role by pressing sure on a blank field.
    const Case cases[] = {{"secret", "secret", true},
                          {"secret", "Secret", false},
                          {"secret", "", false},
                          {"", "", false},
                          {"", "secret", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.entered);
        // The rule is checked alone first and then through the dialog, so a failure shows whether
        // the comparison or the wiring around it broke.
        EXPECT_EQ(SystemSetUI::passwordMatches(c.entered, c.stored), c.sends);
        m_loginInfo.password = c.stored;
        SystemSetUI* window = open();
        ASSERT_NE(window, nullptr);
        window->onDelRoleClick(nullptr);
        ConfirmationEditUI* dialog = window->getDeleteDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getEdit()->getMaxCharCount(), 13u);
        EXPECT_TRUE(dialog->getEdit()->getIsPasswordText());
        dialog->getEdit()->setContentText(c.entered);
        dialog->onClickSure(dialog->getSureButton());
        if (c.sends) {
            EXPECT_EQ(sent(1010), (std::vector<std::vector<std::string>>{
                                      {"i32:1001", "i32:0", "i16:0", "i16:0", "i16:0", "i32:0", "i16:149"}}));
            EXPECT_TRUE(busyShown());
        } else {
            EXPECT_TRUE(sent(1010).empty());
            EXPECT_FALSE(busyShown());
        }
        // No server answers here, so the indicator raised by the accepted password has to be
        // closed by hand, or the next case would find it still showing.
        closeBusy();
        removeCurentSceneWindowController(3230);
        scene2d::test::advance(0.5f, 0.1f);
    }
}

TEST_F(SettingsTest, Settings_TheLineListOffersTheOtherLinesAndSendsOnlyOneOfThem) {
    struct Case {
        int lines, current, index;
        std::vector<std::string> entries;
        int line;  // -1: nothing sent
    };
    const std::string x = text("xian");
    const Case cases[] = {
        {3, 1, 1, {"1" + x, "3" + x}, 2},
        {3, 1, 0, {"1" + x, "3" + x}, 0},
        {3, 1, 2, {"1" + x, "3" + x}, -1},
        {3, 1, -1, {"1" + x, "3" + x}, -1},
        {12, 0, 10, {}, 11},
        {0, 0, 0, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, index " + std::to_string(c.index));
        hero->userInfo()->ucMaxLine = uint8_t(c.lines);
        MapLayer::serverLine = c.current;
        SystemSetUI* window = open();
        ASSERT_NE(window, nullptr);
        window->onChangeLineBtnClick(nullptr);
        // With no lines no list is made, and the selection call below then receives a null list,
        // which must also send nothing.
        if (c.lines == 0) {
            EXPECT_EQ(window->getLineList(), nullptr);
        } else {
            ASSERT_NE(window->getLineList(), nullptr);
            EXPECT_EQ(lineLists().size(), 1u);
        }
        if (!c.entries.empty()) {
            std::vector<std::string> shown;
            for (WyEngine::WyButton* b : widgets_test::buttonsOf(window->getLineList()))
                if (auto* label = dynamic_cast<WyEngine::WyLabel*>(b->getChildByTag(StringList::kEntryLabelTag)))
                    shown.push_back(label->getText());
            EXPECT_EQ(shown, c.entries);
        }
        // Calling the handler directly allows indexes that no tap on an entry could produce.
        window->onStringListSelected(window->getLineList(), c.index, "");
        if (c.line < 0) {
            EXPECT_TRUE(sent(1702).empty());
        } else {
            EXPECT_EQ(sent(1702), (std::vector<std::vector<std::string>>{{"u16:1", "u8:" + std::to_string(c.line)}}));
        }
        removeCurentSceneWindowController(3230);
        scene2d::test::advance(0.5f, 0.1f);
        EXPECT_TRUE(lineLists().empty());
    }
}

TEST_F(SettingsTest, Settings_TheDialogsGoWithTheWindowAndClosingWritesTheFile) {
    const std::string file = std::string(WyPath::getInstance()->getWritableDirectory()) + kSystemSetFile;
    // Any file left by an earlier run is removed first, so the size check after closing can pass
    // only if this close wrote one. file_size throws when the file is missing.
    std::filesystem::remove(file);
    hero->userInfo()->ucMaxLine = 2;
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    window->onDelRoleClick(nullptr);
    window->onChangeLineBtnClick(nullptr);
    // The extra reference keeps the dialog alive after the window is gone, so its sure button can
    // still be pressed below.
    scene2d::RefPtr<ConfirmationEditUI> dialog(window->getDeleteDialog());
    ASSERT_TRUE(dialog);
    ASSERT_EQ(lineLists().size(), 1u);
    systemSet[kSystemSetFlowMode] = 2;
    removeCurentSceneWindowController(3230);
    scene2d::test::advance(0.5f, 0.1f);
    EXPECT_EQ(dialog->getParent(), nullptr);
    EXPECT_TRUE(lineLists().empty());
    // This is the right password from SetUp, so the silence that follows shows that the detached
    // dialog no longer reaches the window, not that the password was refused.
    dialog->getEdit()->setContentText("secret");
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_TRUE(sent(1010).empty());
    EXPECT_EQ(std::filesystem::file_size(file), uintmax_t(kSystemSetFileSize));
    // The value in memory is spoiled before reading back, so the 2 can come only from the file.
    systemSet[kSystemSetFlowMode] = 0;
    getSystemSet();
    EXPECT_EQ(systemSet[kSystemSetFlowMode], 2);
}

TEST_F(SettingsTest, Settings_TheVersionButtonAsksForTheVersionNotes) {
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    auto* version =
        dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getNodeByID("7", window->getWindow()));
    ASSERT_NE(version, nullptr);
    window->versionUpdate(version);
    const auto asked = sent(1527);
    ASSERT_EQ(asked.size(), 1u);
    // The first and last fields are pinned; those between them are left open.
    EXPECT_EQ(asked[0].front(), "u8:4");
    EXPECT_EQ(asked[0].back(), "u8:1");
}

TEST_F(SettingsTest, Settings_OtherPlayersAreShownOrHiddenOnTheMap) {
    WyMsgRecive::getSingleton()->init();
    maptest::MapFixture::inject(1014, maptest::MapFixture::playerRecord(5002, 1100, 1250, "Aria"));
    ASSERT_NE(layer->getPlayer(5002), nullptr);
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    // Tag 6 is tried once after hiding and once after showing, so it is seen to keep either state.
    struct Case {
        const char* tag;
        bool visible;
    };
    // Option 2 leaves the map as it is.
    for (const Case c : {Case{"4", false}, Case{"6", false}, Case{"2", true}, Case{"6", true}}) {
        SCOPED_TRACE(c.tag);
        window->setOthPlyShowModel(button(row(window, 1), c.tag));
        EXPECT_EQ(layer->getPlayer(5002)->getIsVisibled(), c.visible);
    }
}

TEST_F(SettingsTest, Settings_TheUserCentreButtonAsksTheAccountFacadeAndChangesNothingElse) {
    // The facade is made by its first caller; this build's account service does nothing.
    WyPay::purgeSingleton();
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    tapNode(UIEditorParser::getSingleton()->getNodeByID("10", window->getWindow()));
    // The singleton was purged before the window opened, so a non-null pointer shows that it has
    // been asked for since.
    EXPECT_NE(WyPay::_singleton, nullptr);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    EXPECT_FALSE(busyShown());
    EXPECT_EQ(getCurentSceneWindowController(3230), window);
    EXPECT_EQ(WyEngine::WyBaseScene::getRunningScene(), f.scene());
    for (scene2d::Node* n : *f.scene()->getUINode()->getChildren())
        EXPECT_EQ(dynamic_cast<WyEngine::WyMessageBox*>(n), nullptr);
}

TEST_F(SettingsTest, Settings_BackToLoginShowsTheLoginSceneWithItsNoteAndNewSingletons) {
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
    const std::string file = std::string(WyPath::getInstance()->getWritableDirectory()) + kSystemSetFile;
    std::filesystem::remove(file);
    // Held by the test, so a new one cannot take the same address.
    scene2d::RefPtr<TeamSystem> oldTeam(team);
    scene2d::RefPtr<FriendSystem> oldFriends(friends);
    // Set on the old object so that the false read from the new one later proves that no state was
    // carried over.
    team->autoRefuse = true;
    SystemSetUI* window = open();
    ASSERT_NE(window, nullptr);
    tapNode(UIEditorParser::getSingleton()->getNodeByID("6", window->getWindow()));
    scene2d::test::tick(0);
    scene2d::test::tick(0);

    auto* login = dynamic_cast<LoginSystemScene*>(WyEngine::WyBaseScene::getRunningScene());
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->getTag(), int(kLoginSceneTag));
    std::vector<std::string> notes;
    for (scene2d::Node* n : *login->getUINode()->getChildren())
        if (auto* box = dynamic_cast<WyEngine::WyMessageBox*>(n)) notes.push_back(box->getTextArea()->getText());
    // Comparing the whole vector also fails on a second message box, not just on a wrong text.
    EXPECT_EQ(notes, std::vector<std::string>{text("you return to login scene")});
    // The game singletons were let go and made again.
    ASSERT_NE(TeamSystem::_singleton, nullptr);
    EXPECT_NE(TeamSystem::_singleton, oldTeam.get());
    // The one reference left is the test's own, so the game has dropped its hold on the old
    // object.
    EXPECT_EQ(oldTeam->getRefCount(), 1u);
    EXPECT_FALSE(TeamSystem::_singleton->autoRefuse);
    EXPECT_NE(FriendSystem::_singleton, oldFriends.get());
    EXPECT_EQ(oldFriends->getRefCount(), 1u);
    // Nothing went to the game server, and the window that went wrote the settings.
    for (const WySentMessage& m : WyNetProbe::sent()) EXPECT_EQ(m.channel, WyNetChannel::Http) << m.id;
    EXPECT_EQ(std::filesystem::file_size(file), uintmax_t(kSystemSetFileSize));
    // The preloading flag set at the start lives in this instance, so it is purged to keep it out
    // of later tests.
    UpdateProcessor::purgeInstance();
}
