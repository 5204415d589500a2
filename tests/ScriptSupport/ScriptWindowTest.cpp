// Server-driven script windows: the script request and its version, opening a window, node
// commands in both forms, events with the values their node scripts collect, window packages and
// item text nodes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "Game/src/DesignScale.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "ScriptSupport/FileTransport.h"
#include "ScriptSupport/ParsedNode.h"
#include "ScriptSupport/ScriptDataParser.h"
#include "ScriptSupport/ScriptEventListener.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UICreater.h"
#include "WindowFileTestSupport.h"
#include "World/Hero.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/MessageBox.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;
using rctest::TempTree;
using T = WyFieldType;

namespace {

// Tests the client side of script windows without a server. Messages are injected as field lists,
// or command strings are given straight to the parser. The results are read from the node tree,
// from the value lists in ScriptRequest and from the messages WyNetProbe recorded. Most tests
// start with open2100(), since paths such as 2100-5 resolve only once the window is there. The
// singletons hold state between calls, so beginEvent() or WyNetProbe::clear() comes before a step
// whose output is compared, and TearDown purges them.
WyField n(T type, int64_t v) { return WyField{type, v, ""}; }
WyField s(const std::string& text) { return WyField{T::str, 0, text}; }

// Window 2100: a window holding label 5, button 6, list 7, password edit 8 and check box 9; file
// 2101 is a list item (a node with label 1).
const char* kWindow2100 = R"({"elements": [
  {"id": 2100, "type": "window", "anchor": [0, 0], "x": 0, "y": 0, "width": 320, "height": 480, "closeButton": false},
  {"id": 5, "type": "label", "parent": 2100, "anchor": [0, 0], "x": 10, "y": 10, "font": "Arial", "fontSize": 12, "text": "gold"},
  {"id": 6, "type": "button", "parent": 2100, "anchor": [0.5, 0.5], "x": 100, "y": 100, "width": 80, "height": 30, "title": "go", "font": "Arial", "fontSize": 12},
  {"id": 7, "type": "list", "parent": 2100, "anchor": [0, 0], "x": 10, "y": 150, "width": 200, "height": 200},
  {"id": 8, "type": "edit", "parent": 2100, "anchor": [0, 0.5], "x": 10, "y": 400, "width": 100, "height": 28, "password": true},
  {"id": 9, "type": "checkbox", "parent": 2100, "anchor": [0, 0], "x": 10, "y": 440, "description": "ok"}
]})";
const char* kItem2101 = R"({"elements": [
  {"id": 2101, "type": "node", "anchor": [0, 0], "x": 0, "y": 0, "width": 200, "height": 30},
  {"id": 1, "type": "label", "parent": 2101, "anchor": [0, 0], "x": 0, "y": 0, "font": "Arial", "fontSize": 12, "text": "item"}
]})";

// Compiles the JSON windows above into a temporary resource tree for each test, so a test can add
// or remove window files without touching the shipped ones.
class ScriptWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resources.write("ui/2100/2100.json", kWindow2100);
        resources.write("ui/2100/2101.json", kItem2101);
        // The first image is a valid background for the button test, the second is the icon behind
        // #(1203). None is written for 999, which the item text test relies on.
        resources.png("img/ItemNullBg.png", 8, 8);
        resources.png("item/51203.png", 10, 10);
        CompileError err;
        ASSERT_TRUE(resources.build(err)) << err.toString();
        data = harness.tempRoot() + "data/";
        fs::create_directories(data);
        // The shipped resources give the window frames; the test files come as an update.
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", resources.out().c_str(), data.c_str());
        // Recording has to be on before a test makes its first request, because the tests read
        // outgoing messages from the probe.
        WyNetProbe::setRecording(true);
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
        ScriptRequest::getSingleton();
        FileTransport::getSingleton();
    }
    void TearDown() override {
        WyNetProbe::reset();
        ScriptRequest::purgeSingleton();
        FileTransport::purgeSingleton();
        UIEditorParser::purgeSingleton();
        // The list of shown boxes outlives the test, and the package tests expect exactly one
        // entry in it.
        scene2d::MessageBox::clearShown();
    }

    static WyEngine::WyBaseScene* scene() { return WyEngine::WyBaseScene::getRunningScene(); }
    static WyEngine::WyNode* node(const char* path) { return UIEditorParser::getSingleton()->getNodeByID(path); }
    // Window 2100 on the UI node, as sub-code 13 opens it after a request.
    void open2100() {
        // Sub-code 13 carries no window id, so the request has to come first to make 2100 the
        // current script. It also leaves a 1608 with code 13 in the probe, which is why tests look
        // for events by code 15.
        ScriptRequest::getSingleton()->requestScript(2100, 0);
        WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, std::vector<WyField>{n(T::i16, 13)});
        scene2d::test::tick(0);
        ASSERT_NE(node("2100"), nullptr);
    }
    // Sub-code 14 with the commands (path, type, method, text).
    static void commands(const std::vector<std::tuple<std::string, int, int, std::string>>& list) {
        // The count goes ahead of the records and each record takes four fields, so two commands
        // make 2 + 2 * 4 = 10 fields.
        std::vector<WyField> f{n(T::i16, 14), n(T::u8, static_cast<int64_t>(list.size()))};
        for (const auto& [path, type, method, text] : list) {
            f.push_back(s(path));
            f.push_back(n(T::u8, type));
            f.push_back(n(T::u8, method));
            f.push_back(s(text));
        }
        WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, f);
    }
    static std::vector<WySentMessage> sent1608(int code) {
        std::vector<WySentMessage> out;
        for (const WySentMessage& m : WyNetProbe::sent())
            if (m.id == _MSG_CLIENTUI && !m.fields.empty() && m.fields[0].number == code) out.push_back(m);
        return out;
    }
    static void setScript(WyEngine::WyNode* target, const std::string& script) {
        // The size leaves out the terminator, so the node's content is exactly the script's
        // characters.
        target->setScriptContent(script.data(), static_cast<unsigned>(script.size()));
    }
    void storePackage(int version) {
        TempTree package;
        package.write("ui/2100/2100.json", kWindow2100);
        fs::create_directories(data + "ui");
        // The real package tool writes straight into the data directory, so the package is in
        // place without passing through a message. The ui directory must exist before the tool
        // runs.
        ASSERT_EQ(uifile_test::runRescompile("package --window 2100 --src " + package.src().string() + " --version " +
                                             std::to_string(version) + " --out " + data + "ui/2100.zip"),
                  0);
    }

    scene2d::test::Harness harness;
    TempTree resources;
    std::string data;
};

std::vector<uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST_F(ScriptWindowTest, ScriptWindow_RequestReportsTheStoredPackageVersion) {
    ScriptRequest::getSingleton()->requestScript(2100, 4);
    storePackage(7);
    ScriptRequest::getSingleton()->requestScript(2100, 0);
    const auto sent = sent1608(13);
    ASSERT_EQ(sent.size(), 2u);
    // The fields are the code, the window, the stored version and the caller's parameter. Without
    // a package the version is 0. After storePackage(7) the same singleton reports 7, so the
    // version must be looked up at the request and not remembered from an earlier one.
    EXPECT_EQ(sent[0].fields, (std::vector<WyField>{n(T::u16, 13), n(T::i32, 2100), n(T::i32, 0), n(T::i32, 4)}));
    EXPECT_EQ(sent[1].fields, (std::vector<WyField>{n(T::u16, 13), n(T::i32, 2100), n(T::i32, 7), n(T::i32, 0)}));
    EXPECT_EQ(ScriptRequest::getSingleton()->getCurrentScriptId(), 2100);
}

TEST(ScriptNumbers, ScriptNumbers_ParseSaturating) {
    // The leading number counts and the rest is ignored, so "12abc" gives 12, and text without a
    // leading number gives 0. Values beyond int stop at its limits: the twenty nines become
    // INT_MAX instead of wrapping.
    const std::vector<std::pair<std::string, int>> cases = {
        {"7", 7},
        {"", 0},
        {"garbage", 0},
        {"12abc", 12},
        {"-5", -5},
        {" 3", 3},
        {"2147483647", INT_MAX},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999", INT_MIN},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ScriptDataParser::parseNumber(text), expected) << text;
}

TEST_F(ScriptWindowTest, ScriptWindow_OpenPushesTheWindowOnceAndRequestOtherAsksAgain) {
    open2100();
    WyEngine::WyNavigationController* nav = scene()->getNavigationController();
    ASSERT_NE(nav, nullptr);
    WyEngine::WyWindowController* top = nav->topWindowController();
    ASSERT_NE(top, nullptr);
    EXPECT_NE(dynamic_cast<WyriptUIController*>(top), nullptr);
    // Open again while it is there: nothing more is added.
    const auto before = scene()->getUINode()->getChildren()->count();
    WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, std::vector<WyField>{n(T::i16, 13)});
    EXPECT_EQ(scene()->getUINode()->getChildren()->count(), before);
    // Sub-code 10 asks for another window with parameter 0.
    WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, std::vector<WyField>{n(T::i16, 10), n(T::i32, 211)});
    const auto sent = sent1608(13);
    ASSERT_FALSE(sent.empty());
    // The last message sent is the new request. Its version is 0 because no package for 211 is
    // stored.
    EXPECT_EQ(sent.back().fields, (std::vector<WyField>{n(T::u16, 13), n(T::i32, 211), n(T::i32, 0), n(T::i32, 0)}));
}

TEST_F(ScriptWindowTest, NodeCommands_SetAndRoute) {
    open2100();
    // One message mixes good and bad commands to show that a bad one does not stop the others. The
    // two method 4 commands each add an item built from file 2101. Indices 5 and -1 then fall
    // outside the two items, and path 2100-404 finds no node.
    commands({{"2100-5", 5, 0, "silver"},
              {"2100-5", 5, 1, "16711680"},
              {"2100-6", 2, 102, "0"},
              {"2100-7", 6, 4, "2100-2101"},
              {"2100-7", 6, 4, "2100-2101"},
              {"2100-7", 6, 2, "5"},   // no such item: nothing
              {"2100-7", 6, 2, "-1"},  // nor this
              {"2100-9", 17, 0, "agree"},
              {"2100-404", 5, 0, "nobody"}});
    auto* label = static_cast<WyEngine::WyLabel*>(node("2100-5"));
    EXPECT_STREQ(label->getText(), "silver");
    EXPECT_FALSE(node("2100-6")->getIsVisible());
    EXPECT_EQ(static_cast<WyEngine::WyListBox*>(node("2100-7"))->itemCount(), 2u);
    // Indices count from 0, so 1 is the second of the two items and is in range this time. Method
    // 3 then empties the list.
    commands({{"2100-7", 6, 2, "1"}});
    EXPECT_EQ(static_cast<WyEngine::WyListBox*>(node("2100-7"))->itemCount(), 1u);
    commands({{"2100-7", 6, 3, ""}});
    EXPECT_EQ(static_cast<WyEngine::WyListBox*>(node("2100-7"))->itemCount(), 0u);
}

TEST_F(ScriptWindowTest, NodeCommands_TheUINodeTakenOffItsSceneLivesAsLongAsTheScene) {
    // A child that tells when it goes, so the UI node's end shows without touching it afterwards.
    struct Watched : WyEngine::WyNode {
        bool* gone = nullptr;
        ~Watched() override { *gone = true; }
    };
    // Kept outside the node so that it can still be read once the node is destroyed.
    bool gone = false;
    {
        auto* watched = new Watched();
        watched->gone = &gone;
        watched->init();
        watched->setTag(77);
        scene()->getUINode()->addChild(watched);
        // Gives up the reference from new, which leaves the UI node as the child's owner. The
        // child's end then marks the end of the UI node.
        watched->release();
    }
    WyEngine::WyBaseScene* first = scene();
    // The empty path names the UI node itself; method 103 takes a node off its parent.
    ScriptDataParser::getSingleton()->parseData("0,,0,103,");
    scene2d::test::tick(0);
    // Pending releases run here. Without the drain a node about to be freed would still look alive
    // in the check below.
    scene2d::AutoreleasePool::drain();
    ASSERT_FALSE(gone) << "the UI node went while its scene still hands it out";
    ASSERT_EQ(first->getUINode()->getParent(), nullptr) << "the command did not take the UI node off";
    EXPECT_EQ(first->getUINode()->getChildByTag(77)->getTag(), 77);
    // Commands after that find their nodes under the node the scene still hands out.
    EXPECT_EQ(node("77"), first->getUINode()->getChildByTag(77));
    // The node goes with its scene.
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    scene2d::AutoreleasePool::drain();
    EXPECT_TRUE(gone);
}

TEST_F(ScriptWindowTest, NodeCommands_WrongKindIsSkippedWithOneLogLine) {
    open2100();
    // Label text sent to the button as if it were a label.
    const auto lines = uifile_test::linesLoggedBy([] { commands({{"2100-6", 5, 0, "boom"}}); });
    int skipped = 0;
    for (const std::string& l : lines) skipped += l.find("is not of node type 5") != std::string::npos;
    EXPECT_EQ(skipped, 1);
}

TEST_F(ScriptWindowTest, NodeCommands_CutMessageAppliesNothing) {
    open2100();
    // The count promises two records, but the second stops after its path and type. The first is
    // complete and still must not be applied, so the whole message has to be read before any
    // command runs.
    std::vector<WyField> f{n(T::i16, 14), n(T::u8, 2), s("2100-5"), n(T::u8, 5),
                           n(T::u8, 0),   s("first"),  s("2100-5"), n(T::u8, 5)};  // the second record ends early
    WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, f);
    EXPECT_STREQ(static_cast<WyEngine::WyLabel*>(node("2100-5"))->getText(), "gold");
    // From an HTTP answer the message is not taken either.
    commands({});
    std::vector<WyField> fromHttp{n(T::i16, 14), n(T::u8, 1), s("2100-5"), n(T::u8, 5), n(T::u8, 0), s("http")};
    // These fields would be a complete message for one label command. Only the source differs, so
    // the unchanged text shows that the source decides.
    WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, fromHttp, WyMessageSource::http(nullptr));
    EXPECT_STREQ(static_cast<WyEngine::WyLabel*>(node("2100-5"))->getText(), "gold");
}

TEST_F(ScriptWindowTest, NodeCommands_ImagePathsFromOutsideAreConfined) {
    open2100();
    auto* button = static_cast<WyEngine::WyButton*>(node("2100-6"));
    commands({{"2100-6", 2, 2, "img/ItemNullBg.png"}});
    WyTile* good = button->getBackgroundTile();
    ASSERT_NE(good, nullptr);
    // The list holds a path that climbs out with "..", an absolute path, one with a backslash and
    // one whose file does not exist. Comparing tile pointers shows that the button keeps the very
    // tile it had, not merely a similar one.
    for (const char* bad : {"../etc/passwd", "/etc/passwd", "img\\x.png", "img/missing.png"}) {
        commands({{"2100-6", 2, 2, bad}});
        EXPECT_EQ(button->getBackgroundTile(), good) << bad;
    }
}

TEST_F(ScriptWindowTest, Events_ButtonSendsTheCollectedValues) {
    open2100();
    auto* button = node("2100-6");
    // Label 5's text, the list's item count, the check box state, then 104's literals.
    setScript(button, "0,2100-5,5,50,|0,2100-7,6,50,|0,2100-9,17,50,|0,2100-6,2,104,#abc#-$42$-xyz");
    WyNetProbe::clear();
    ScriptEventListener::getSingleton()->onButtonClicked(button);
    const auto sent = sent1608(15);
    ASSERT_EQ(sent.size(), 1u);
    std::vector<WyField> expected{n(T::u16, 15), n(T::i32, 2100), s("2100-6")};
    // Numbers and strings are collected in two separate lists and then paired by position. The
    // numbers are 0 (items), 0 (check box) and 42, the strings "gold" and "abc". So 42 stands
    // beside an empty string, and the rest is padded with 0 and "" up to six pairs.
    const std::vector<std::pair<int, std::string>> pairs = {{0, "gold"}, {0, "abc"}, {42, ""},
                                                            {0, ""},     {0, ""},    {0, ""}};
    for (const auto& [i, text] : pairs) {
        expected.push_back(n(T::i32, i));
        expected.push_back(s(text));
    }
    EXPECT_EQ(sent[0].fields, expected);
    // A button without a node script raises nothing.
    WyNetProbe::clear();
    // The label stands in for a button here, since it has no script of its own.
    ScriptEventListener::getSingleton()->onButtonClicked(node("2100-5"));
    EXPECT_TRUE(sent1608(15).empty());
}

TEST_F(ScriptWindowTest, Events_PairsAreCappedAndPadded) {
    struct Case {
        std::string script;
        std::vector<int> ints;
        std::vector<std::string> strings;
    };
    // Eight numbers are cut to the first six. A single string is padded to six pairs.
    const std::vector<Case> cases = {
        {"0,2100,0,104,$1$-$2$-$3$-$4$-$5$-$6$-$7$-$8$", {1, 2, 3, 4, 5, 6}, {"", "", "", "", "", ""}},
        {"0,2100,0,104,#one#", {0, 0, 0, 0, 0, 0}, {"one", "", "", "", "", ""}},
    };
    open2100();
    auto* button = node("2100-6");
    for (const Case& c : cases) {
        setScript(button, c.script);
        WyNetProbe::clear();
        ScriptEventListener::getSingleton()->onButtonClicked(button);
        const auto sent = sent1608(15);
        ASSERT_EQ(sent.size(), 1u) << c.script;
        // Code, window and path come first, then six pairs. Pair i has its number at 3 + 2 * i and
        // its string at 4 + 2 * i, so the last pair sits at 13 and 14.
        ASSERT_EQ(sent[0].fields.size(), 3u + 12u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(sent[0].fields[3 + 2 * i].number, c.ints[i]) << c.script << " pair " << i;
            EXPECT_EQ(sent[0].fields[4 + 2 * i].text, c.strings[i]) << c.script << " pair " << i;
        }
    }
}

TEST_F(ScriptWindowTest, Events_ScrollToEndOnlyBeforeTheLastPage) {
    open2100();
    auto* list = static_cast<WyEngine::WyListBox*>(node("2100-7"));
    // The text is the current page and the last one. 2 is before 3, so more is asked for; at 3 of
    // 3 there is nothing left.
    const std::vector<std::pair<std::string, bool>> cases = {{"2/3", true}, {"3/3", false}};
    for (const auto& [page, sends] : cases) {
        setScript(list, "0,2100-7,6,109," + page);
        // The first case leaves the indicator showing. Closed here, it can only be shown again by
        // the scroll of the current case.
        WyEngine::WyActivityIndicator::getSingleton()->close();
        WyNetProbe::clear();
        ScriptEventListener::getSingleton()->onListBoxScrollToEnd(list);
        const auto sent = sent1608(15);
        ASSERT_EQ(sent.size(), sends ? 1u : 0u) << page;
        EXPECT_EQ(WyEngine::WyActivityIndicator::getSingleton()->isShown(), sends) << page;
        if (sends) {
            // The marker -999 is appended to the list's own path, which tells a scroll event from
            // a tap on the same node.
            EXPECT_EQ(sent[0].fields[2].text, "2100-7-999");
        }
    }
}

TEST_F(ScriptWindowTest, Events_ScriptClosingItsOwnWindowStillSends) {
    open2100();
    auto* button = node("2100-6");
    // The label is read before 106 closes the window. The click handler must therefore finish the
    // event without relying on nodes that its own script has just removed.
    setScript(button, "0,2100-5,5,50,|0,2100,0,106,2100");
    WyNetProbe::clear();
    ScriptEventListener::getSingleton()->onButtonClicked(button);
    EXPECT_EQ(node("2100"), nullptr);
    ASSERT_EQ(sent1608(15).size(), 1u);
    // Field 4 is the string of the first pair.
    EXPECT_EQ(sent1608(15)[0].fields[4].text, "gold");
    scene2d::test::tick(0);
}

TEST_F(ScriptWindowTest, NodeCommands_ClosingAStackedWindowTakesItsControllerOffTheStack) {
    open2100();
    WyEngine::WyNavigationController* nav = scene()->getNavigationController();
    // The controller carries the window's id as its tag, which is how the close command can be
    // matched to an entry on the stack.
    ASSERT_NE(nav->getWindowControllerByTag(2100), nullptr);
    // Taking only the node away would leave a controller on the stack for a window that is gone,
    // so both are checked.
    commands({{"2100", 0, 106, "2100"}});
    EXPECT_EQ(node("2100"), nullptr);
    EXPECT_EQ(nav->getWindowControllerByTag(2100), nullptr);
    WyEngine::WyWindowController* top = nav->topWindowController();
    EXPECT_TRUE(top == nullptr || top->getTag() != 2100);
    scene2d::test::tick(0);
}

TEST_F(ScriptWindowTest, Events_PasswordOnlyLeavesTheServersOwnWindows) {
    open2100();
    auto* edit = static_cast<WyEngine::WyEdit*>(node("2100-8"));
    edit->setContentText("secret");
    // Starts new value lists. The second half of the test does the same, so its result cannot
    // contain the text read here.
    ScriptRequest::getSingleton()->beginEvent();
    ScriptDataParser::getSingleton()->parseData("0,2100-8,3,50,");
    ASSERT_EQ(ScriptRequest::getSingleton()->getStringList(), std::vector<std::string>{"secret"});
    // The same edit on a tree built outside parseUi and command 105 (the login's, say).
    WyEngine::WyNode* other = UIEditorParser::getSingleton()->getUIWithFile(2100);
    ASSERT_NE(other, nullptr);
    // A tag of its own lets the path 3600-8 reach this tree while window 2100 stays open beside
    // it.
    other->setTag(3600);
    scene()->getUINode()->addChild(other);
    static_cast<WyEngine::WyEdit*>(node("3600-8"))->setContentText("login password");
    ScriptRequest::getSingleton()->beginEvent();
    ScriptDataParser::getSingleton()->parseData("0,3600-8,3,50,");
    // The refused password still leaves an empty string in the list, so strings collected after it
    // keep their positions.
    EXPECT_EQ(ScriptRequest::getSingleton()->getStringList(), std::vector<std::string>{""});
}

TEST_F(ScriptWindowTest, Packages_StoredWholeThenOpened) {
    TempTree package;
    package.write("ui/2100/2100.json", kWindow2100);
    // Built outside the data directory, so the copy found there later can only have come through
    // the message.
    const std::string zip = harness.tempRoot() + "built.zip";
    ASSERT_EQ(uifile_test::runRescompile("package --window 2100 --src " + package.src().string() +
                                         " --version 7 --out " + zip),
              0);
    const std::vector<uint8_t> bytes = fileBytes(zip);
    // The window is only in the package: the shipped one goes.
    fs::remove(resources.out() / "ui/2100/2100.ui");
    // The header is action 45, the window id and a 16-bit 0; the package bytes follow as one raw
    // field.
    std::vector<WyField> f{n(T::u8, 45), n(T::i32, 2100), n(T::i16, 0),
                           WyField{T::raw, 0, std::string(bytes.begin(), bytes.end())}};
    WyMessageCenter::getInstance()->inject(_MSG_MAPDATA, f);
    EXPECT_EQ(fileBytes(data + "ui/2100.zip"), bytes);
    // No request and no sub-code 13 were sent in this test. The package message alone stores the
    // file and opens the window.
    EXPECT_NE(node("2100"), nullptr);
    EXPECT_EQ(ScriptRequest::localPackageVersion(2100), 7);
    // Another action, or a cut header, is not taken.
    WyMessageCenter::getInstance()->inject(_MSG_MAPDATA, std::vector<WyField>{n(T::u8, 44), n(T::i32, 2100)});
    WyMessageCenter::getInstance()->inject(_MSG_MAPDATA, std::vector<WyField>{n(T::u8, 45), n(T::i16, 1)});
    EXPECT_EQ(fileBytes(data + "ui/2100.zip"), bytes);
}

TEST_F(ScriptWindowTest, Packages_FailedSaveShowsTheBoxAndKeepsTheOldPackage) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    storePackage(3);
    const std::vector<uint8_t> old = fileBytes(data + "ui/2100.zip");
    // Read and search rights without write: the old package can still be read, but no new file can
    // be created in the directory.
    chmod((data + "ui").c_str(), 0555);
    std::vector<WyField> f{n(T::u8, 45), n(T::i32, 2100), n(T::i16, 0), WyField{T::raw, 0, "new bytes"}};
    WyMessageCenter::getInstance()->inject(_MSG_MAPDATA, f);
    // Restored before the first assertion, because a failing ASSERT returns at once and would
    // leave the directory read-only for the harness.
    chmod((data + "ui").c_str(), 0755);
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, "file trans error!");
    EXPECT_EQ(scene2d::MessageBox::shown()[0].title, "error");
    EXPECT_EQ(fileBytes(data + "ui/2100.zip"), old);
    // The old package would still be usable, yet a failed save opens no window.
    EXPECT_EQ(node("2100"), nullptr);
}

TEST_F(ScriptWindowTest, Packages_SaveThatCannotReplaceShowsTheBox) {
    // A directory where the package goes: the rename over it fails for every user.
    fs::create_directories(data + "ui/2100.zip/keep");
    std::vector<WyField> f{n(T::u8, 45), n(T::i32, 2100), n(T::i16, 0), WyField{T::raw, 0, "new bytes"}};
    WyMessageCenter::getInstance()->inject(_MSG_MAPDATA, f);
    ASSERT_EQ(scene2d::MessageBox::shown().size(), 1u);
    EXPECT_EQ(scene2d::MessageBox::shown()[0].text, "file trans error!");
    // The content must survive, which shows that the target is not deleted to make room before the
    // new file is in place.
    EXPECT_TRUE(fs::exists(data + "ui/2100.zip/keep"));
    EXPECT_EQ(node("2100"), nullptr);
}

TEST_F(ScriptWindowTest, ItemText_LinesColoursAndIcons) {
    struct Piece {
        int kind;
        int value;
        std::string text;
    };
    // Kind 1 is a colour, 2 a text and 0 an icon. "*3Sword #(1203) x2" splits into colour 3,
    // "Sword ", icon 1203 and " x2", with the blanks kept in the texts. An icon without its
    // closing bracket is dropped together with its digits, and a "*" without a number gives colour
    // 0.
    const std::vector<std::pair<std::string, std::vector<Piece>>> cases = {
        {"*3Sword #(1203) x2", {{1, 3, ""}, {2, 0, "Sword "}, {0, 1203, ""}, {2, 0, " x2"}}},
        {"Hello*2World", {{2, 0, "Hello"}, {1, 2, ""}, {2, 0, "World"}}},
        {"cut #(12", {{2, 0, "cut "}}},
        {"end*", {{2, 0, "end"}, {1, 0, ""}}},
    };
    for (const auto& [line, pieces] : cases) {
        std::vector<ItemData> out;
        ParsedNode::getLineTextParser(line.c_str(), out);
        ASSERT_EQ(out.size(), pieces.size()) << line;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(out[i].kind, pieces[i].kind) << line << " piece " << i;
            EXPECT_EQ(out[i].value, pieces[i].value) << line << " piece " << i;
            EXPECT_EQ(out[i].text.str(), pieces[i].text) << line << " piece " << i;
        }
    }
    // Two lines stacked top-down: A above B.
    ParsedNode* node = getItemTextNode("A_B");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getChildByTag(0), nullptr);
    ASSERT_NE(node->getChildByTag(1), nullptr);
    EXPECT_GT(node->getChildByTag(0)->getPosition().y, node->getChildByTag(1)->getPosition().y);
    // Lines are placed from the top edge down, so the first one stands at the node's full height.
    EXPECT_FLOAT_EQ(node->getChildByTag(0)->getPosition().y, node->getContentSize().height);
    // The icon of 1203 exists; 999's does not and leaves no gap.
    ParsedNode* icon = getItemTextNode("a#(1203)b");
    ParsedNode* missing = getItemTextNode("a#(999)b");
    ASSERT_TRUE(icon && missing);
    // Child 0 is the single line, and its own children are the pieces: "a", the icon and "b".
    // Without the image two pieces remain.
    EXPECT_EQ(icon->getChildByTag(0)->getChildren()->count(), 3u);
    EXPECT_EQ(missing->getChildByTag(0)->getChildren()->count(), 2u);
    EXPECT_EQ(getItemTextNode(nullptr), nullptr);
}

TEST_F(ScriptWindowTest, NodeCommands_ListFilledFromTemplateAndItemText) {
    open2100();
    auto* list = static_cast<WyEngine::WyListBox*>(node("2100-7"));
    // The record names the window and the item file, which lets method 0 build an item although
    // its command text is empty.
    const UITemplateRecord t{2100, 2101};
    list->setScriptContent(&t, sizeof t);
    commands({{"2100-7", 6, 0, ""}, {"2100-7", 6, 5, "*3Sword #(1203)"}, {"2100-7", 6, 1, "0"}, {"2100-7", 6, 1, "9"}});
    ASSERT_EQ(list->itemCount(), 3u);
    // A script content that is not exactly the record is no template.
    const std::string longer(9, 'x');
    list->setScriptContent(longer.data(), static_cast<unsigned>(longer.size()));
    // The same command as the first one above, but without a usable record it adds nothing and the
    // list stays at three.
    commands({{"2100-7", 6, 0, ""}});
    EXPECT_EQ(list->itemCount(), 3u);
}

TEST_F(ScriptWindowTest, NodeCommands_RoutingByTypeAndMethodRange) {
    struct Case {
        std::string script;
        std::vector<int> ints;
        std::vector<std::string> strings;
    };
    // The expected lists show where a value lands: label text goes to the strings, item counts and
    // pages to the numbers. In the row with type 262, 262 - 256 = 6 is the list's type, so method
    // 50 gives its item count, 0.
    const std::vector<Case> cases = {
        {"0,2100-5,5,50,", {}, {"gold"}},             // a get of a type with gets
        {"0,2100-5,5,150,", {}, {}},                  // 100 and above: common only, 150 is none
        {"0,2100-5,1,50,", {}, {}},                   // type 1 has common methods only
        {"0,2100-5,18,104,$1$", {1}, {}},             // common methods for every type
        {"0,2100-7,6,109,4/9", {4, 9}, {}},           // the list's page pair
        {"0,2100-7,6,109,1-2/3", {}, {}},             // a "-" makes it no pair
        {"0,2100-5,5,109,4/9", {}, {}},               // other types: nothing
        {"0,2100-7,262,50,", {0}, {}},                // the type is taken modulo 256 (6)
        {"0,2100-9,17,50,|0,2100-7,6,51,", {0}, {}},  // no selected item appends nothing
    };
    open2100();
    for (const Case& c : cases) {
        // Without new lists the values of earlier rows would still be there. parseData only
        // collects here; no event is raised.
        ScriptRequest::getSingleton()->beginEvent();
        ScriptDataParser::getSingleton()->parseData(c.script.c_str());
        EXPECT_EQ(ScriptRequest::getSingleton()->getIntList(), c.ints) << c.script;
        EXPECT_EQ(ScriptRequest::getSingleton()->getStringList(), c.strings) << c.script;
    }
}

TEST_F(ScriptWindowTest, Events_EditFocusMovesTheSceneByItsOffset) {
    open2100();
    auto* edit = static_cast<WyEngine::WyEdit*>(node("2100-8"));
    // The first value switches the move on and the second is the distance in design units, which
    // is why the expected position goes through setPoint.
    const UIEditScrollRecord record{1, 100};
    edit->setScriptContent(&record, sizeof record);
    ScriptEventListener::getSingleton()->onEditBeginInput(edit);
    scene2d::test::advance(0.5f, 0.05f);  // past the 0.3 s move
    EXPECT_FLOAT_EQ(scene()->getPosition().y, setPoint(0, 100).y);
    // The end of input has to bring the scene back to 0, not just stop it where it is.
    ScriptEventListener::getSingleton()->onEditEndInput(edit);
    scene2d::test::advance(0.5f, 0.05f);  // past the 0.3 s move
    EXPECT_FLOAT_EQ(scene()->getPosition().y, 0.0f);
    // A flag of 0 moves nothing.
    const UIEditScrollRecord off{0, 100};
    edit->setScriptContent(&off, sizeof off);
    // The scene already stands at 0, so any movement caused by this call would show.
    ScriptEventListener::getSingleton()->onEditBeginInput(edit);
    scene2d::test::advance(0.5f, 0.05f);
    EXPECT_FLOAT_EQ(scene()->getPosition().y, 0.0f);
}

TEST_F(ScriptWindowTest, Tutorial_ButtonTagged105EndsTheFirstStep) {
    // Window 1010 with the tutorial's button 105 and another button 6, neither with a node script.
    resources.write("ui/1010/1010.json", R"({"elements": [
      {"id": 1010, "type": "window", "anchor": [0, 0], "x": 0, "y": 0, "width": 320, "height": 480, "closeButton": false},
      {"id": 105, "type": "button", "parent": 1010, "anchor": [0.5, 0.5], "x": 100, "y": 100, "width": 80, "height": 30, "title": "go", "font": "Arial", "fontSize": 12},
      {"id": 6, "type": "button", "parent": 1010, "anchor": [0.5, 0.5], "x": 220, "y": 100, "width": 80, "height": 30, "title": "no", "font": "Arial", "fontSize": 12}
    ]})");
    CompileError err;
    // SetUp has already built the tree once. The window added above becomes loadable only through
    // this second build, so it must come before the request.
    ASSERT_TRUE(resources.build(err)) << err.toString();
    // The step has to be set before the window opens, because the arrow is expected on button 105
    // as soon as the window is there.
    WyMsgRecive::guideValue = 1;
    ScriptRequest::getSingleton()->requestScript(1010, 0);
    WyMessageCenter::getInstance()->inject(_MSG_CLIENTUI, std::vector<WyField>{n(T::i16, 13)});
    scene2d::test::tick(0);
    ASSERT_NE(node("1010-105"), nullptr);
    EXPECT_NE(scene()->getUINode()->getChildByTag(Hero::UITagGuide), nullptr) << "the arrow on button 105";
    struct Case {
        const char* button;
        int step;
        int after;
    };
    // The order matters: the case that ends the step comes last, since it also takes the arrow
    // away. Button and step must both match, so 1010-105 at step 3 leaves the value at 3, and at
    // step 1 it becomes -1.
    const std::vector<Case> cases = {
        {"1010-6", 1, 1},     // another button
        {"1010-105", 3, 3},   // another step
        {"1010-105", 1, -1},  // ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " at step " + std::to_string(c.step));
        // Set anew for each case, so a case does not depend on the value the one before it left
        // behind.
        WyMsgRecive::guideValue = c.step;
        ScriptEventListener::getSingleton()->onButtonClicked(node(c.button));
        EXPECT_EQ(WyMsgRecive::guideValue, c.after);
    }
    EXPECT_EQ(scene()->getUINode()->getChildByTag(Hero::UITagGuide), nullptr) << "the arrow went with the step";
    EXPECT_TRUE(sent1608(15).empty()) << "no node script, no event";
    // The step and the hero are shared by the whole process and TearDown does not touch them, so
    // they are put back here for the tests that follow.
    WyMsgRecive::guideValue = -1;
    Hero::replaceSingleton(nullptr);
}
