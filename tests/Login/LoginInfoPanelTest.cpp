// The saved-accounts panel on the login window and the refresh of the window's fields, driven by
// taps on the real windows built from the compiled resource tree; accounts in real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyWindow.h"
#include "Login/LoginInfoPanel.h"
#include "Login/UserLoginInfo.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WidgetsTestSupport.h"
#include "WyTile.h"
#include "host/KeyStore.h"
#include "scene2d/Image.h"
#include "scene2d/TextRenderer.h"
#include "scene2d/Texture2D.h"

namespace fs = std::filesystem;
using scene2d::Point;
using scene2d::Size;
using WyEngine::WyButton;
using WyEngine::WyEdit;
using WyEngine::WyNode;

namespace {

// The middle is taken in the node's own coordinates and then converted, so a tap lands on the node
// wherever its parents stand.
Point centreOf(scene2d::Node* node) {
    const Size& s = node->getContentSize();
    return node->toWorld(Point(s.width / 2, s.height / 2));
}

// The pixel size of a button's text title.
Size titleSize(WyButton* button) {
    // A button without a title gives (-1, -1), the same value textSize gives for an empty text, so
    // the two compare equal.
    if (!button || !button->getTitleTile() || !button->getTitleTile()->getTexture()) return Size(-1, -1);
    return button->getTitleTile()->getTexture()->getContentSizeInPixels();
}
// Measures the text in the font and size expected of the titles. A title is a rendered texture
// with no text to read back, so tests compare its pixel size with this one.
Size textSize(const std::string& text) {
    if (text.empty()) return Size(-1, -1);
    return scene2d::TextRenderer::instance()->measure(text, "Arial", static_cast<float>(gFontSizeMake(15)));
}

// A plain picture of the given size.
void writePng(const std::string& path, int w, int h) {
    // Four bytes per pixel: a picture of 30 by 31 takes 3720 bytes, all set to 200.
    std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4), 200);
    scene2d::Image img;
    ASSERT_TRUE(img.initWithRawData(rgba.data(), w, h));
    // The folder must exist before the picture is saved. A failed assertion in this helper leaves
    // the helper only, not the test that called it.
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(img.saveToPng(path));
}

// Builds the login window for each test and gives access to its fields, the panel and the rows.
// The nodes are looked up by tag at each call, so a panel that has closed shows up as null and not
// as an old pointer.
class LoginInfoPanelTest : public widgets_test::WidgetsTest {
protected:
    // The order matters: the base set-up comes first because the pictures go under its temporary
    // root, and the pictures are written before the window is built.
    void SetUp() override {
        WidgetsTest::SetUp();
        host::KeyStore::setInMemory(true);
        LanguageTextParser::reload();
        // The open button's two pictures, told apart by their sizes.
        writePng(m_harness.tempRoot() + "upd/img/accountEditBgUp.png", 30, 31);
        writePng(m_harness.tempRoot() + "upd/img/accountEditBgDown.png", 26, 27);
        m_window = UIEditorParser::getSingleton()->getUIWithFile(3600);
        ASSERT_NE(m_window, nullptr);
        ui()->addChild(m_window);
        frame();
    }
    // The parser singleton is dropped before the base class tears down what it set up, so the next
    // test starts with a new one.
    void TearDown() override {
        UIEditorParser::purgeSingleton();
        WidgetsTest::TearDown();
    }

    // The frame before the tap brings the layout up to date so the centre is right; the frame
    // after it lets the effects of the tap take place.
    void tap(scene2d::Node* node) {
        ASSERT_NE(node, nullptr);
        frame();
        m_touch.tap(centreOf(node));
        frame();
    }
    // Writes the record to the accounts file. The password is derived from the account, "pw-a" for
    // "a", so a test can tell which record filled a field.
    void save(const std::string& account, const std::string& server, int line) {
        _UserLoginInfo_ info;
        info.account = account.c_str();
        info.password = ("pw-" + account).c_str();
        info.server = server.c_str();
        info.line = line;
        saveUserLoginInfo(info);
    }
    // Saved newest first: c, b, a.
    void saveThree() {
        save("a", "", -1);
        save("b", "S2", 1);
        save("c", "S3", 0);
    }
    // Reads upwards from index 0, the newest, until no record is found, so the result is in the
    // order of the file.
    std::vector<std::string> saved() {
        std::vector<std::string> out;
        _UserLoginInfo_ info;
        for (int i = 0; getUserLoginInfo(i, info); ++i) out.push_back(info.account.str());
        return out;
    }

    WyEdit* account() const { return dynamic_cast<WyEdit*>(m_window->getChildByTag(LoginInfoPanel::kAccountField)); }
    WyEdit* password() const { return dynamic_cast<WyEdit*>(m_window->getChildByTag(LoginInfoPanel::kPasswordField)); }
    WyButton* server() const { return dynamic_cast<WyButton*>(m_window->getChildByTag(LoginInfoPanel::kServerButton)); }
    WyButton* openButton() const {
        return dynamic_cast<WyButton*>(m_window->getChildByTag(LoginInfoPanel::kOpenButton));
    }
    WyEngine::WyWindow* panel() const {
        return dynamic_cast<WyEngine::WyWindow*>(m_window->getChildByTag(LoginInfoPanel::kPanelWindow));
    }
    // Rows carry their index as tag, starting at 0; a closed panel gives null just as a missing
    // row does.
    WyNode* row(int index) const { return panel() ? dynamic_cast<WyNode*>(panel()->getChildByTag(index)) : nullptr; }
    WyButton* rowButton(int index, int tag) const {
        return row(index) ? dynamic_cast<WyButton*>(row(index)->getChildByTag(tag)) : nullptr;
    }
    // The two fields are compared by text, but the server button by the size of its title.
    void expectFields(const std::string& a, const std::string& p, const std::string& serverText) {
        EXPECT_STREQ(account()->getContentText(), a.c_str());
        EXPECT_STREQ(password()->getContentText(), p.c_str());
        EXPECT_EQ(titleSize(server()), textSize(serverText)) << serverText;
    }

    WyNode* m_window = nullptr;
};

TEST_F(LoginInfoPanelTest, LoginPanel_FieldsShowTheNewestAccount) {
    struct Case {
        std::string server;
        int line;
        std::string shown;
    };
    const std::string xian = LanguageTextParser::getSingleton()->valueOfKey("xian");
    EXPECT_EQ(xian, "线");
    const std::vector<Case> cases = {
        {"", -1, "--"},
        {"", 4, "--"},
        {"S1", 0, "S1 1" + xian},
        {"龙城", 2, "龙城 3" + xian},
        {"S1", -1, "S1 0" + xian},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Cleared for each case, so the values checked below come from this fill and not from the
        // case before.
        m_loginInfo = _UserLoginInfo_();
        save("hero", c.server, c.line);
        setUserInfoToShow(m_window);
        expectFields("hero", "pw-hero", c.shown);
        EXPECT_EQ(m_loginInfo.account, "hero");
        EXPECT_EQ(m_loginInfo.password, "pw-hero");
        EXPECT_EQ(m_loginInfo.server.str(), c.server);
        EXPECT_EQ(m_loginInfo.line, c.line);
    }
}

// With no record to show, both the typed text and the login info in memory stay as they are.
TEST_F(LoginInfoPanelTest, LoginPanel_NoSavedAccountChangesNothing) {
    account()->setContentText("typed");
    password()->setContentText("secret");
    m_loginInfo = _UserLoginInfo_();
    m_loginInfo.account = "kept";
    setUserInfoToShow(m_window);
    EXPECT_STREQ(account()->getContentText(), "typed");
    EXPECT_STREQ(password()->getContentText(), "secret");
    EXPECT_EQ(m_loginInfo.account, "kept");
    // Without all three nodes nothing is filled.
    save("hero", "S1", 0);
    // A record now exists, so the untouched text is due to the missing server button alone.
    m_window->removeChild(server(), true);
    setUserInfoToShow(m_window);
    EXPECT_STREQ(account()->getContentText(), "typed");
    setUserInfoToShow(nullptr);
}

TEST_F(LoginInfoPanelTest, LoginPanel_ListsSavedAccountsNewestFirst) {
    saveThree();
    EXPECT_TRUE(LoginInfoPanel::addLoginInfoList(m_window));
    frame();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->getBackgroundColor(), scene2d::Color4B(0, 0, 0, 160));
    EXPECT_FALSE(panel()->isFrameVisible());
    EXPECT_FALSE(panel()->getBackButton()->getIsVisible());
    // The two pictures differ in size, so the content size tells which one is on: 30 by 31 while
    // the panel is open, 26 by 27 when it is closed.
    EXPECT_EQ(openButton()->getContentSize(), Size(30, 31)) << "the open picture";

    const float panelHeight = getNodeContentSize(panel()).height;
    const std::vector<std::string> expected = {"c", "b", "a"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(row(i), nullptr);
        EXPECT_EQ(titleSize(rowButton(i, LoginInfoPanel::kRowPickButton)), textSize(expected[i]));
        EXPECT_NE(rowButton(i, LoginInfoPanel::kRowDeleteButton), nullptr);
        EXPECT_EQ(row(i)->getAnchorPoint(), Point(0, 0));
        const float rowHeight = getNodeContentSize(row(i)).height;
        // Row positions count from 1 in rowY while tags count from 0, hence i + 1.
        EXPECT_FLOAT_EQ(getNodePostion(row(i)).y,
                        LoginInfoPanel::rowY(panelHeight, i + 1, rowHeight, currentDeviceType()));
        EXPECT_FLOAT_EQ(getNodePostion(row(i)).x, 0);
    }
    EXPECT_EQ(row(3), nullptr);
}

// The height of the rows so far and a margin are taken off the panel height. For row 2 of height
// 30 in a panel of 100, device type 2 gives 100 - 60 - 10 = 30, type 1 gives 32, and types 0 and 6
// give 38.
TEST_F(LoginInfoPanelTest, LoginPanel_RowsStandByDeviceMargin) {
    struct Case {
        int deviceType;
        float y;
    };
    for (const Case& c : std::vector<Case>{{2, 100 - 60 - 10}, {1, 100 - 60 - 8}, {0, 100 - 60 - 2}, {6, 100 - 60 - 2}})
        EXPECT_FLOAT_EQ(LoginInfoPanel::rowY(100, 2, 30, c.deviceType), c.y) << c.deviceType;
}

// The return value tells whether there were accounts to list, not whether the panel was shown.
TEST_F(LoginInfoPanelTest, LoginPanel_ShowsEmptyWithNothingSaved) {
    EXPECT_FALSE(LoginInfoPanel::addLoginInfoList(m_window)) << "no accounts file";
    ASSERT_NE(panel(), nullptr) << "shown all the same";
    EXPECT_EQ(row(0), nullptr);
    tap(panel()->getCloseButton());
    EXPECT_EQ(panel(), nullptr);

    // Opening and closing the stream leaves a file of no bytes, a different case from the missing
    // file above.
    std::ofstream(std::string(WyPath::getInstance()->getWritableDirectory()) + kUserLoginInfoFile).close();
    EXPECT_FALSE(LoginInfoPanel::addLoginInfoList(m_window)) << "empty accounts file";
    EXPECT_NE(panel(), nullptr);
    EXPECT_FALSE(LoginInfoPanel::addLoginInfoList(nullptr));
}

// Row 2 is "a", the oldest, and picking it moves it to the front while the others keep their
// order: c, b, a becomes a, c, b.
TEST_F(LoginInfoPanelTest, LoginPanel_PickMakesTheAccountNewest) {
    saveThree();
    setUserInfoToShow(m_window);
    LoginInfoPanel::addLoginInfoList(m_window);
    tap(rowButton(2, LoginInfoPanel::kRowPickButton));
    EXPECT_EQ(panel(), nullptr) << "the panel goes";
    EXPECT_EQ(saved(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(m_loginInfo.account, "a");
    EXPECT_EQ(m_loginInfo.password, "pw-a");
    expectFields("a", "pw-a", "--");
    EXPECT_EQ(openButton()->getContentSize(), Size(26, 27)) << "the closed picture";

    LoginInfoPanel::addLoginInfoList(m_window);
    // Rows follow the new order, so row 1 is now "c", and picking it gives c, a, b.
    tap(rowButton(1, LoginInfoPanel::kRowPickButton));
    EXPECT_EQ(saved(), (std::vector<std::string>{"c", "a", "b"}));
    expectFields("c", "pw-c", "S3 1" + std::string(LanguageTextParser::getSingleton()->valueOfKey("xian")));
}

// Moving the only record to the front must neither lose nor double it, and its server, line and
// password must survive.
TEST_F(LoginInfoPanelTest, LoginPanel_PickingTheOnlyAccountKeepsIt) {
    save("solo", "S1", 1);
    LoginInfoPanel::addLoginInfoList(m_window);
    tap(rowButton(0, LoginInfoPanel::kRowPickButton));
    EXPECT_EQ(saved(), std::vector<std::string>{"solo"});
    _UserLoginInfo_ info;
    ASSERT_TRUE(getUserLoginInfo(0, info));
    EXPECT_EQ(info.server, "S1");
    EXPECT_EQ(info.line, 1);
    EXPECT_EQ(info.password, "pw-solo");
}

// Deleting closes the panel, as picking does, and the fields then show the newest account left.
TEST_F(LoginInfoPanelTest, LoginPanel_DeleteRemovesTheRow) {
    saveThree();
    setUserInfoToShow(m_window);
    LoginInfoPanel::addLoginInfoList(m_window);
    tap(rowButton(1, LoginInfoPanel::kRowDeleteButton));
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(saved(), (std::vector<std::string>{"c", "a"}));
    expectFields("c", "pw-c", "S3 1" + std::string(LanguageTextParser::getSingleton()->valueOfKey("xian")));

    // The panel has to be opened again for each deletion. The loop value is the number of records
    // expected to remain, first 1, then 0.
    for (int left : {1, 0}) {
        LoginInfoPanel::addLoginInfoList(m_window);
        tap(rowButton(0, LoginInfoPanel::kRowDeleteButton));
        EXPECT_EQ(saved().size(), static_cast<size_t>(left));
    }
    // Deleting the last account empties the fields, whereas setUserInfoToShow on its own leaves
    // them alone when nothing is saved.
    expectFields("", "", "--");
}

TEST_F(LoginInfoPanelTest, LoginPanel_CloseButtonRestoresTheOpenButton) {
    save("hero", "", -1);
    LoginInfoPanel::addLoginInfoList(m_window);
    EXPECT_EQ(openButton()->getContentSize(), Size(30, 31));
    tap(panel()->getCloseButton());
    EXPECT_EQ(panel(), nullptr);
    EXPECT_EQ(openButton()->getContentSize(), Size(26, 27));
    EXPECT_EQ(saved(), std::vector<std::string>{"hero"}) << "closing changes no record";
}

TEST_F(LoginInfoPanelTest, LoginPanel_RowsOfADamagedFile) {
    const std::string path = std::string(WyPath::getInstance()->getWritableDirectory()) + kUserLoginInfoFile;
    // The copy goes to the path the client reads. It fails if the target exists, so no account may
    // be saved earlier in this test.
    fs::copy_file(std::string(ZERITHOL_SOURCE_DIR) + "/tests/fixtures/accounts/huge_count.dat", path);
    EXPECT_TRUE(LoginInfoPanel::addLoginInfoList(m_window));
    // The fixture gives two rows, at indexes 0 and 1.
    EXPECT_NE(row(0), nullptr);
    EXPECT_NE(row(1), nullptr);
    EXPECT_EQ(row(2), nullptr) << "only whole records make rows";
}

}  // namespace
