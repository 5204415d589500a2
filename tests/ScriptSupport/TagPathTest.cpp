// Tag paths: splitting "3000-12-4", following it from a root or the running scene's UI node, and
// the path of a node back up to the UI node.
#include <gtest/gtest.h>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyNode.h"
#include "ScriptSupport/UIEditorParser.h"
#include "scene2d/RefPtr.h"

using WyEngine::WyNode;

namespace {

// Each test starts with the same small tree under the scene's UI node: 3000 holds 12, and 12 holds
// 4 and 5. Paths without a root start at the UI node, whose own tag is not part of them.
class TagPathTest : public widgets_test::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        window = child(ui(), 3000);
        row = child(window, 12);
        leaf = child(row, 4);
        child(row, 5);
    }
    void TearDown() override {
        UIEditorParser::purgeSingleton();
        WidgetsTest::TearDown();
    }
    static WyNode* child(WyNode* parent, int tag) {
        WyNode* n = WyNode::node();
        n->setTag(tag);
        parent->addChild(n);
        return n;
    }
    UIEditorParser* parser() { return UIEditorParser::getSingleton(); }

    WyNode* window = nullptr;
    WyNode* row = nullptr;
    WyNode* leaf = nullptr;
};

}  // namespace

TEST_F(TagPathTest, PathOfANodeFindsItAgain) {
    EXPECT_EQ(parser()->getIDList(leaf).str(), "3000-12-4");
    EXPECT_EQ(parser()->getIDList(window).str(), "3000");
    EXPECT_EQ(parser()->getIDList(nullptr).str(), "");
    EXPECT_EQ(parser()->getNodeByID("3000-12-4"), leaf);
    // The path is built by one method and followed by the other, so the two must agree on the
    // separator and the starting point.
    EXPECT_EQ(parser()->getNodeByID(parser()->getIDList(row).getData()), row);
    EXPECT_EQ(parser()->getNodeByID(std::vector<int>{3000, 12, 5})->getTag(), 5);
}

TEST_F(TagPathTest, FollowsPathsFromARoot) {
    EXPECT_EQ(parser()->getNodeByID("12-4", window), leaf);
    EXPECT_EQ(parser()->getNodeByID("4", row), leaf);
    EXPECT_EQ(parser()->getNodeByID("", row), row);
    EXPECT_EQ(parser()->getNodeByID("12-99", window), nullptr);
    // The leaf 4 has no children, so a step beyond it gives null instead of the last node reached.
    EXPECT_EQ(parser()->getNodeByID("12-4-1", window), nullptr);
    EXPECT_EQ(parser()->getNodeByID("12-4", nullptr), nullptr);
    EXPECT_EQ(parser()->getNodeByID(std::vector<int>{12, 4}, window), leaf);
    EXPECT_EQ(parser()->getNodeByID(std::vector<int>{}, window), window);
}

TEST_F(TagPathTest, MissingStepsGiveNothing) {
    // An empty piece counts as tag 0, so "3000--12" asks for 3000, 0, 12 and "3000-12-" for 3000,
    // 12, 0. Nothing in this tree has the tag 0.
    for (const char* path : {"3000-99", "99", "3000-12-4-4", "3000--12", "3000-12-"}) {
        EXPECT_EQ(parser()->getNodeByID(path), nullptr) << path;
    }
    EXPECT_EQ(parser()->getNodeByID(""), ui());
}

TEST_F(TagPathTest, SplitsAtDashesAndAppends) {
    struct Case {
        const char* path;
        std::vector<int> tags;
    };
    // Pieces without leading digits become 0, leading blanks are skipped, and a number too large
    // for an int stops at 2147483647. A dash at either end adds an empty piece, so "-5" is 0 and
    // 5, not minus five.
    const std::vector<Case> cases = {
        {"3000-12-4", {3000, 12, 4}},
        {"7", {7}},
        {"", {}},
        {"a--b", {0, 0, 0}},
        {"-5", {0, 5}},
        {" 12-x3", {12, 0}},
        {"4-", {4, 0}},
        {"99999999999-1", {2147483647, 1}},
    };
    for (const Case& c : cases) {
        std::vector<int> tags;
        parser()->parserIDString(c.path, tags);
        EXPECT_EQ(tags, c.tags) << '"' << c.path << '"';
    }
    // The parser adds to the vector without clearing it, so a caller that reuses one must empty it
    // first.
    std::vector<int> kept = {1};
    parser()->parserIDString("2-3", kept);
    EXPECT_EQ(kept, std::vector<int>({1, 2, 3}));
}

TEST_F(TagPathTest, WithoutARunningSceneThePathStartsNowhere) {
    // No scene owns this node, so the test holds a reference itself.
    scene2d::RefPtr<WyNode> held(WyNode::node());
    WyNode* loose = held.get();
    loose->setTag(8);
    WyNode* inner = child(loose, 9);
    // Without a UI node above, the climb ends at the topmost node, whose tag is then part of the
    // path.
    EXPECT_EQ(parser()->getIDList(inner).str(), "8-9");

    // The new scene has no UI node, and running a frame lets the director switch to it before the
    // lookups.
    scene2d::Director::getInstance()->runScene(scene2d::Scene::create());
    frame();
    EXPECT_EQ(parser()->getNodeByID("3000"), nullptr);
    EXPECT_EQ(parser()->getNodeByID(std::vector<int>{}), nullptr);
    EXPECT_EQ(parser()->getNodeByID("9", loose), inner);
}
