// The decorations over a role's title node: where each one stands against the label measurer on
// several screens, how they make room for one another, the shipped images, a decoration a script
// keeps after its role went, and a drawn title node read back from a PNG. Also the settings'
// start-up values and the worn-title list.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/DesignScale.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNode.h"
#include "Skills/NameAct.h"
#include "Social/SystemSet.h"
#include "World/TitleAttribute.h"
#include "WorldTestSupport.h"
#include "WyAnimation.h"
#include "WyRole.h"
#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextRenderer.h"
#include "scene2d/TextureCache.h"
#include "tolua++.h"

using namespace widgets_test;
using scene2d::Color4B;
using scene2d::Point;
using scene2d::Rect;
using scene2d::RefPtr;
using scene2d::Size;
using WyEngine::WyImage;
using WyEngine::WyLabel;

namespace {

// A row of eight 14 x 14 marks; TitleAttribute_StrengthGradesBeyondTheSheetShowNoMark checks that
// size before it relies on it.
constexpr const char* kStrengthSheet = "icon/5863636.png";
// The Lua scripts below name this group by the literal 9110, so the two have to change together.
constexpr int kTopGroup = 9110;
constexpr int kOtherTopGroup = 9111;

// A role and its decorations, the decorations' owner calling detachRole when it goes.
struct Decorated {
    // The role is declared before the title, so it exists when the title takes its pointer and is
    // destroyed after it. adoptRef takes over the reference that comes with new, which leaves each
    // object with a count of one.
    Decorated() : role(scene2d::adoptRef(new WyRole())), title(scene2d::adoptRef(new TitleAttribute(role.get()))) {}
    ~Decorated() {
        // A script may hold the title longer than this struct does. Detaching here, while the role
        // is still alive, keeps such a title from pointing at a dead role.
        if (title) title->detachRole();
    }
    scene2d::Node* node() const { return role->getTitleNode(); }
    RefPtr<WyRole> role;
    RefPtr<TitleAttribute> title;
};

// Design units of a measured text, an image file and a node.
float designHeightOfText(const char* text) {
    // Measured pixels are divided by the content scale to get points and then by the design scale
    // to get design units. With a content scale of 2 and a design scale of 1, a text 30 pixels
    // high is 15 units.
    const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    const Size px = scene2d::TextRenderer::instance()->measure(text, "Arial", float(gFontSizeMake(12)));
    return px.height / cs / getUIScale().y;
}
Size designSizeOfImage(const char* name) {
    scene2d::Image image;
    EXPECT_TRUE(image.initWithFile(res(name))) << name;
    const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    return Size(image.getWidth() / cs / getUIScale().x, image.getHeight() / cs / getUIScale().y);
}

// Checks the link from both ends, the parent's list and the child's own parent pointer. A null
// child answers false, so a decoration that was never made fails the test without a crash.
bool hasChild(scene2d::Node* parent, scene2d::Node* child) {
    return child && parent->getChildren()->contains(child) && child->getParent() == parent;
}

WyAnimation* topAnimation(int group) { return WyAnimationFactory::getInstance()->generateAnimationByIndex(group, 0); }

#define EXPECT_AT(node, ex, ey)                  \
    do {                                         \
        ASSERT_NE((node), nullptr);              \
        const Point at_ = getNodePostion(node);  \
        EXPECT_NEAR(at_.x, (ex), 0.01) << #node; \
        EXPECT_NEAR(at_.y, (ey), 0.01) << #node; \
    } while (0)

class TitleAttributeTest : public WidgetsTest {
protected:
    explicit TitleAttributeTest(bool drawing = false) : WidgetsTest(drawing) {}
    void SetUp() override {
        WidgetsTest::SetUp();
        ASSERT_TRUE(defineOneFrameGroup(kTopGroup, "kernal/red-mid.png", 40, 10));
        // A second group lets a test swap the animation and tell from the group id which one is
        // playing.
        ASSERT_TRUE(defineOneFrameGroup(kOtherTopGroup, "kernal/blue-mid.png", 30, 16));
    }
};

}  // namespace

// Every decoration's place on three screens (design scale 1 and 2, content scale 1 and 2) and two
// title node widths, with heights from the label measurer.
TEST(TitleAttributePlacement, TitleAttribute_PlacementTableMatchesTheLabelMeasurer) {
    // Everything the expected places are computed from, in design units. A decoration that is
    // absent has height 0 and so drops out of the sums.
    struct Metrics {
        float W, nameH, factionH, titleH, animH, leaderW;
    };
    enum Which { kName, kFaction, kTitle, kTop, kStrength, kPK, kLeader };
    struct Expect {
        Which which;
        // A function and not a fixed point, because the heights are known only once a screen with
        // its scales is set up.
        std::function<Point(const Metrics&)> at;
    };
    struct Case {
        const char* what;
        std::function<void(TitleAttribute&)> build;
        std::vector<Expect> expect;
    };
    // Wraps the call in an EXPECT, so a strength icon that is refused is reported where it
    // happens. The icon needs a name, hence the setName before it in the cases.
    const auto strength = [](TitleAttribute& t) { EXPECT_TRUE(t.setImageStrength()); };
    const Case cases[] = {
        {"name",
         [](TitleAttribute& t) { t.setName("Ann"); },
         {{kName, [](const Metrics& m) { return Point(m.W / 2, m.nameH / 2); }}}},
        {"faction title over the name, raised by 5",
         [](TitleAttribute& t) {
             // The expected points are centres, which is where the half heights come from. With a
             // name and a faction title both 14 high, the faction title stands at 14 + 14 / 2 + 5
             // = 26.
             t.setName("Ann");
             t.setFactionTitle("Guild");
         },
         {{kName, [](const Metrics& m) { return Point(m.W / 2, m.nameH / 2); }},
          {kFaction, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.factionH / 2 + 5); }}}},
        {"general title over the name",
         [](TitleAttribute& t) {
             // A general title gets no extra 5: with both heights at 14 its centre is at 14 + 7 =
             // 21.
             t.setName("Ann");
             t.setGeneralTitle("Hero");
         },
         {{kTitle, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.titleH / 2); }}}},
        {"plate over the faction title, not raised",
         [](TitleAttribute& t) {
             // The plate is 22 high, so its centre is 11 above whatever it stands on. The 5 that
             // raises the faction title is not passed on to the layers above it.
             t.setName("Ann");
             t.setFactionTitle("Guild");
             t.setSpecialTitle("King");
         },
         {{kTitle, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.factionH + 22.0f / 2); }}}},
        {"animation over name, faction title and title",
         [](TitleAttribute& t) {
             // The animation is set before the two titles on purpose: each title that arrives
             // later has to push it further up. Its expected place counts the name, the faction
             // title and the title, again without the 5.
             t.setName("Ann");
             t.setTopAnimation(topAnimation(kTopGroup));
             t.setFactionTitle("Guild");
             t.setGeneralTitle("Hero");
         },
         {{kFaction, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.factionH / 2 + 5); }},
          {kTitle, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.factionH + m.titleH / 2); }},
          {kTop, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.factionH + m.titleH + m.animH / 2); }}}},
        {"animation over the name alone",
         [](TitleAttribute& t) {
             // The layers that are not there add nothing, so the animation rests directly on the
             // name.
             t.setName("Ann");
             t.setTopAnimation(topAnimation(kTopGroup));
         },
         {{kTop, [](const Metrics& m) { return Point(m.W / 2, m.nameH + m.animH / 2); }}}},
        {"strength icon right of the node",
         [&](TitleAttribute& t) {
             // Icons are placed by their bottom-left corner, not by their centre, so W + 5 leaves
             // a gap of 5 beside the title node.
             t.setName("Ann");
             strength(t);
         },
         {{kStrength, [](const Metrics& m) { return Point(m.W + 5, 0); }}}},
        {"PK sign alone",
         [](TitleAttribute& t) { t.setImagePKStatus(); },
         {{kPK, [](const Metrics& m) { return Point(m.W + 5, 0); }}}},
        {"PK sign under the strength icon",
         [&](TitleAttribute& t) {
             // The PK sign comes first here, so setting the strength icon has to move it. With a
             // name 14 high it drops from 0 to -(14 + 5) = -19.
             t.setName("Ann");
             t.setImagePKStatus();
             strength(t);
         },
         {{kStrength, [](const Metrics& m) { return Point(m.W + 5, 0); }},
          {kPK, [](const Metrics& m) { return Point(m.W + 5, -(m.nameH + 5)); }}}},
        {"team leader left of the node",
         [](TitleAttribute& t) { t.setImageTeamLeader(); },
         {{kLeader, [](const Metrics& m) { return Point(-(m.leaderW + 5), 0); }}}},
    };
    struct Screen {
        float w, h, scale;
    };
    // The second screen doubles the pixels through the design scale, the third through the content
    // scale. A place that mixes up the two scales can therefore pass on one of them but not on
    // both.
    for (const Screen& screen : {Screen{320, 480, 1}, Screen{640, 960, 1}, Screen{640, 960, 2}}) {
        // A plain TEST with its own harness for each screen, since a fixture would fix one screen
        // for the whole test. The harness has to outlive every node made in this pass of the loop.
        scene2d::test::Harness harness(frame(screen.w, screen.h, screen.scale));
        resetGame();
        useResourceTree(harness.tempRoot());
        // Defined anew for each screen, after resetGame and after the resource tree that its image
        // is read from.
        ASSERT_TRUE(defineOneFrameGroup(kTopGroup, "kernal/red-mid.png", 40, 10));
        // Width 0 is a title node nobody has sized: centred items then stand at x = 0 and the
        // right-hand icons at 5. The other width keeps an error in the use of W from hiding behind
        // that zero.
        for (float widthPts : {0.0f, 48.0f}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.what) + " on " + std::to_string(int(screen.w)) + " x " +
                             std::to_string(int(screen.scale)) + ", width " + std::to_string(int(widthPts)));
                // A fresh role for each case, so no decoration carries over from the one before.
                Decorated d;
                // Set before the build step, because the decorations are placed from the node's
                // width as they are made.
                d.node()->setContentSize(Size(widthPts, 0));
                c.build(*d.title);
                TitleAttribute& t = *d.title;
                Metrics m{};
                // Points to design units: 48 points at a design scale of 2 give W = 24, so the
                // strength icon is expected at x = 29.
                m.W = widthPts / getUIScale().x;
                // Measured in every case, also where no name is set; the expectations of those
                // cases do not use it.
                m.nameH = designHeightOfText("Ann");
                m.factionH = t.getFactionTitleLab() ? designHeightOfText("Guild") : 0;
                m.titleH = t.getGeneralTitleLab() ? designHeightOfText("Hero") : 0;
                // Taken from the node itself, as there is no separate measurer for animations. The
                // check below makes sure it is not 0.
                m.animH = t.getTopAnimationNode() ? getNodeContentSize(t.getTopAnimationNode()).height : 0;
                m.leaderW = designSizeOfImage(TitleAttribute::kTeamLeaderImage).width;
                // With a height of 0 the layers would collapse onto each other, and a wrong
                // stacking order could pass unnoticed.
                ASSERT_GT(m.nameH, 0);
                if (t.getTopAnimationNode()) {
                    ASSERT_GT(m.animH, 0);
                }
                for (const Expect& e : c.expect) {
                    scene2d::Node* node = nullptr;
                    switch (e.which) {
                        case kName:
                            node = t.getNameLab();
                            break;
                        case kFaction:
                            node = t.getFactionTitleLab();
                            break;
                        case kTitle:
                            // The plate and the general title exclude each other, so whichever
                            // exists is the one to check. The cast gives both branches one common
                            // type.
                            node = t.getSpecialTitleNode() ? static_cast<scene2d::Node*>(t.getSpecialTitleNode())
                                                           : t.getGeneralTitleLab();
                            break;
                        case kTop:
                            node = t.getTopAnimationNode();
                            break;
                        case kStrength:
                            node = t.getStrengthImg();
                            break;
                        case kPK:
                            node = t.getPKStatusImg();
                            break;
                        case kLeader:
                            node = t.getTeamLeaderImg();
                            break;
                    }
                    // The message shows the enum's number, from 0 for the name to 6 for the team
                    // leader.
                    ASSERT_TRUE(hasChild(d.node(), node)) << "decoration " << e.which;
                    const Point want = e.at(m);
                    EXPECT_AT(node, want.x, want.y);
                }
            }
        }
        // Runs while this screen's harness is still alive; the harness itself is destroyed at the
        // end of the pass.
        resetGame();
    }
}

// The name is made once in "Arial" at the scaled size 12 with its colours; later calls change only
// its text. The faction title is yellow, a general title keeps the label's default colour.
TEST_F(TitleAttributeTest, TitleAttribute_NameAndLabelsTakeTheirFontAndColours) {
    Decorated d;
    TitleAttribute& t = *d.title;
    // Before the first setName there is no label, yet getName answers an empty string and not
    // null, so callers can use the result directly.
    EXPECT_EQ(t.getNameLab(), nullptr);
    EXPECT_STREQ(t.getName(), "");
    ASSERT_TRUE(t.setName("Ann"));
    WyLabel* name = t.getNameLab();
    ASSERT_TRUE(hasChild(d.node(), name));
    EXPECT_STREQ(name->getFontName(), "Arial");
    EXPECT_EQ(name->getFontSize(), float(gFontSizeMake(12)));
    EXPECT_EQ(name->getColor(), Color4B(175, 157, 175, 255));
    EXPECT_EQ(name->getShadowColor(), Color4B(248, 248, 248, 255));
    EXPECT_EQ(name->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_STREQ(t.getName(), "Ann");

    // The label is moved by hand so that the next setName shows it changes the text and does not
    // place the label again.
    setNodePostion(name, 30, 40);
    ASSERT_TRUE(t.setName("Bertram"));
    EXPECT_EQ(t.getNameLab(), name);
    EXPECT_STREQ(t.getName(), "Bertram");
    EXPECT_AT(name, 30, 40);
    // Still one child, so the second call did not add another label.
    EXPECT_EQ(d.node()->getChildrenCount(), 1);

    ASSERT_TRUE(t.setFactionTitle("Guild"));
    EXPECT_EQ(t.getFactionTitleLab()->getColor(), Color4B(247, 213, 76, 255));
    EXPECT_EQ(t.getFactionTitleLab()->getFontSize(), float(gFontSizeMake(12)));
    ASSERT_TRUE(t.setFactionTitle("Order"));
    EXPECT_STREQ(t.getFactionTitleLab()->getText(), "Order");
    ASSERT_TRUE(t.setGeneralTitle("Hero"));
    EXPECT_EQ(t.getGeneralTitleLab()->getColor(), Color4B(255, 255, 255, 255));
    // A shadow alpha of 0 means that no shadow colour was set, unlike the name, which gets one of
    // its own.
    EXPECT_EQ(t.getGeneralTitleLab()->getShadowColor().a, 0);
}

// No strength icon before the name; the PK sign needs none.
TEST_F(TitleAttributeTest, TitleAttribute_StrengthWaitsForTheNameThePKSignDoesNot) {
    Decorated d;
    TitleAttribute& t = *d.title;
    // Both forms refuse without a name, and the child count below shows that they leave nothing
    // half-made behind.
    EXPECT_FALSE(t.setImageStrength());
    EXPECT_FALSE(t.setImageStrength(kStrengthSheet, Rect(0, 0, 14, 14)));
    EXPECT_EQ(t.getStrengthImg(), nullptr);
    EXPECT_EQ(d.node()->getChildrenCount(), 0);
    EXPECT_TRUE(t.setImagePKStatus());
    EXPECT_TRUE(hasChild(d.node(), t.getPKStatusImg()));
    ASSERT_TRUE(t.setName("Ann"));
    EXPECT_TRUE(t.setImageStrength());
    EXPECT_TRUE(hasChild(d.node(), t.getStrengthImg()));
}

// The PK sign steps below the strength icon by the name's height and back when the icon goes.
TEST_F(TitleAttributeTest, TitleAttribute_PKSignStepsUnderTheStrengthIconAndBack) {
    Decorated d;
    TitleAttribute& t = *d.title;
    d.node()->setContentSize(Size(40, 0));
    // The width is read back in design units, so the expected places hold whatever the design
    // scale is.
    const float W = getNodeContentSize(d.node()).width;
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setImagePKStatus());
    EXPECT_AT(t.getPKStatusImg(), W + 5, 0);
    ASSERT_TRUE(t.setImageStrength());
    EXPECT_AT(t.getPKStatusImg(), W + 5, -(designHeightOfText("Ann") + 5));
    // Kept because the title forgets the icon when it is removed, while the test still has to see
    // that the icon left its parent.
    WyImage* strength = t.getStrengthImg();
    ASSERT_TRUE(t.removeStrength());
    EXPECT_EQ(t.getStrengthImg(), nullptr);
    EXPECT_EQ(strength->getParent(), nullptr);
    // removeStrength places the PK sign again by itself; no refresh is needed.
    EXPECT_AT(t.getPKStatusImg(), W + 5, 0);
    ASSERT_TRUE(t.removePKStatus());
    EXPECT_EQ(t.getPKStatusImg(), nullptr);
    // Only the name is left.
    EXPECT_EQ(d.node()->getChildrenCount(), 1);
}

// One title at a time: a special title replaces a general one with its plate of two pieces and a
// label; a faction title added later pushes the plate up by its height.
TEST_F(TitleAttributeTest, TitleAttribute_OnePlateReplacesTheGeneralTitleAndMakesRoomForTheFaction) {
    Decorated d;
    TitleAttribute& t = *d.title;
    d.node()->setContentSize(Size(60, 0));
    const float W = getNodeContentSize(d.node()).width;
    const float nameH = designHeightOfText("Ann");
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setGeneralTitle("Hero"));
    // Kept so the test can check that the replaced label really left the title node and was not
    // just forgotten.
    WyLabel* general = t.getGeneralTitleLab();
    ASSERT_TRUE(t.setSpecialTitle("King"));
    EXPECT_EQ(t.getGeneralTitleLab(), nullptr);
    EXPECT_EQ(general->getParent(), nullptr);
    WyEngine::WyNode* plate = t.getSpecialTitleNode();
    ASSERT_TRUE(hasChild(d.node(), plate));
    EXPECT_EQ(d.node()->getChildrenCount(), 2);  // name and plate
    // The plate is as wide as the title node itself. Its two picture pieces stand outside that
    // width.
    EXPECT_EQ(getNodeContentSize(plate), Size(W, 22));
    EXPECT_AT(plate, W / 2, nameH + 11);

    // Two pieces first and the label after them; the lookups by index below rely on that order.
    ASSERT_EQ(plate->getChildrenCount(), 3);
    auto* left = dynamic_cast<WyImage*>(plate->getChildren()->at(0));
    auto* right = dynamic_cast<WyImage*>(plate->getChildren()->at(1));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Each piece is 28 wide and placed by its centre. At -14 the left one covers -28 to 0, and at
    // W + 14 the right one covers W to W + 28, so both just touch the plate.
    EXPECT_AT(left, -14, 11);
    EXPECT_AT(right, W + 14, 11);
    const float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    // Texture rectangles are in pixels, hence the content scale. The left piece is the first 28
    // units of the image and the right piece the next 28.
    EXPECT_EQ(left->getTile()->getTextureRect(), Rect(0, 0, 28 * cs, 22 * cs));
    EXPECT_EQ(right->getTile()->getTextureRect(), Rect(28 * cs, 0, 28 * cs, 22 * cs));
    auto* label = dynamic_cast<WyLabel*>(plate->getChildByTag(TitleAttribute::kSpecialTitleLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "King");
    EXPECT_EQ(label->getFontSize(), float(gFontSizeMake(12)));
    EXPECT_AT(label, W / 2, 11);

    ASSERT_TRUE(t.setFactionTitle("Guild"));
    // The plate rises by the faction title's height alone, without the 5 that the faction title
    // adds for itself.
    EXPECT_AT(plate, W / 2, nameH + designHeightOfText("Guild") + 11);
    ASSERT_TRUE(t.removeTitle());
    EXPECT_EQ(t.getSpecialTitleNode(), nullptr);
    EXPECT_EQ(plate->getParent(), nullptr);
    // The name and the faction title remain.
    EXPECT_EQ(d.node()->getChildrenCount(), 2);
}

// Removing the faction title, or giving it an empty text, lowers the title and the animation.
TEST_F(TitleAttributeTest, TitleAttribute_TheFactionTitleGoingLowersTitleAndAnimation) {
    const float nameH = designHeightOfText("Ann"), titleH = designHeightOfText("Hero");
    // An empty text and a null text must have the same effect as removeFactionTitle, so all three
    // go through the same checks.
    for (const char* how : {"remove", "empty", "null"}) {
        SCOPED_TRACE(how);
        Decorated d;
        TitleAttribute& t = *d.title;
        ASSERT_TRUE(t.setName("Ann"));
        ASSERT_TRUE(t.setFactionTitle("Guild"));
        ASSERT_TRUE(t.setGeneralTitle("Hero"));
        ASSERT_TRUE(t.setTopAnimation(topAnimation(kTopGroup)));
        WyLabel* faction = t.getFactionTitleLab();
        const float animH = getNodeContentSize(t.getTopAnimationNode()).height;
        // The title node has no width here, so everything centred stands at x = 0. The full stack
        // is name, faction title, title and half the animation.
        EXPECT_AT(t.getTopAnimationNode(), 0, nameH + designHeightOfText("Guild") + titleH + animH / 2);
        if (std::string(how) == "remove") {
            EXPECT_TRUE(t.removeFactionTitle());
        } else {
            EXPECT_TRUE(t.setFactionTitle(std::string(how) == "empty" ? "" : nullptr));
        }
        EXPECT_EQ(t.getFactionTitleLab(), nullptr);
        EXPECT_EQ(faction->getParent(), nullptr);
        // Both upper layers drop by exactly the faction title's height, without a call to refresh.
        EXPECT_AT(t.getGeneralTitleLab(), 0, nameH + titleH / 2);
        EXPECT_AT(t.getTopAnimationNode(), 0, nameH + titleH + animH / 2);
    }
}

// The default strength icon is the VIP image; the team leader and PK sign have their own.
TEST_F(TitleAttributeTest, TitleAttribute_DefaultImages) {
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setImageStrength());
    ASSERT_TRUE(t.setImageTeamLeader());
    ASSERT_TRUE(t.setImagePKStatus());
    auto* cache = scene2d::TextureCache::getInstance();
    struct Case {
        WyImage* image;
        const char* file;
    };
    for (const Case& c :
         {Case{t.getStrengthImg(), "img/VipTitle.png"}, Case{t.getTeamLeaderImg(), "img/teamleader.png"},
          Case{t.getPKStatusImg(), "img/PkSign.png"}}) {
        SCOPED_TRACE(c.file);
        ASSERT_NE(c.image, nullptr);
        // Comparing with the cached texture of the file tells which picture is shown, not merely
        // that there is one.
        EXPECT_EQ(c.image->getTile()->getTexture(), cache->find(res(c.file)));
        // Icons hang by their bottom-left corner, while the name label hangs by its centre; this
        // is why their expected places use no half sizes.
        EXPECT_EQ(c.image->getAnchorPoint(), Point(0, 0));
        EXPECT_EQ(getNodeContentSize(c.image), designSizeOfImage(c.file));
    }
    // Images given later replace the picture, not the node.
    WyImage* pk = t.getPKStatusImg();
    ASSERT_TRUE(t.setImagePKStatus("img/teamleader.png"));
    EXPECT_EQ(t.getPKStatusImg(), pk);
    EXPECT_EQ(pk->getTile()->getTexture(), cache->find(res("img/teamleader.png")));
    EXPECT_FALSE(t.setImageTeamLeader("img/no-such.png"));
}

// refresh puts every stacked decoration, the strength icon and the PK sign back in order; the team
// leader image keeps the place it has.
TEST_F(TitleAttributeTest, TitleAttribute_RefreshPlacesAllButTheTeamLeader) {
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setFactionTitle("Guild"));
    ASSERT_TRUE(t.setSpecialTitle("King"));
    ASSERT_TRUE(t.setTopAnimation(topAnimation(kTopGroup)));
    ASSERT_TRUE(t.setImageStrength());
    ASSERT_TRUE(t.setImagePKStatus());
    ASSERT_TRUE(t.setImageTeamLeader());
    // The team leader has to stay last, since the loop after refresh stops one short of the end to
    // leave it out.
    std::vector<scene2d::Node*> all = {t.getNameLab(),          t.getFactionTitleLab(), t.getSpecialTitleNode(),
                                       t.getTopAnimationNode(), t.getStrengthImg(),     t.getPKStatusImg(),
                                       t.getTeamLeaderImg()};
    std::vector<Point> placed;
    for (scene2d::Node* n : all) placed.push_back(getNodePostion(n));
    // Moves every decoration to the same odd spot, so that only those refresh really places can
    // return to where they were.
    for (scene2d::Node* n : all) setNodePostion(n, 99, 77);
    ASSERT_TRUE(t.refresh());
    for (size_t i = 0; i + 1 < all.size(); ++i) EXPECT_AT(all[i], placed[i].x, placed[i].y);
    EXPECT_AT(t.getTeamLeaderImg(), 99, 77);
    ASSERT_TRUE(t.removeTeamLeaderImg());
    EXPECT_EQ(t.getTeamLeaderImg(), nullptr);
}

// The strength mark is a 14 x 14 piece of the sheet; a grade whose piece is not wholly inside the
// sheet shows no mark, not the one shown before, and the PK sign moves back up.
TEST_F(TitleAttributeTest, TitleAttribute_StrengthGradesBeyondTheSheetShowNoMark) {
    const Size sheet = designSizeOfImage(kStrengthSheet);
    // The grades in the table below depend on the sheet being exactly eight marks wide; a wider
    // one would move the upper limit.
    ASSERT_EQ(sheet, Size(8 * 14, 14));
    struct Case {
        int grade;
        bool shown;
    };
    // A piece starts at grade * 14 - 42. Grade 3 gives 0, and grade 10 gives 98, whose piece ends
    // exactly at 112, the sheet's width. Grade 11 would start at 112 and grade 2 at -14, so both
    // are refused.
    const Case cases[] = {{3, true}, {10, true}, {11, false}, {2, false}, {0, false}, {255, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("grade " + std::to_string(c.grade));
        Decorated d;
        TitleAttribute& t = *d.title;
        ASSERT_TRUE(t.setName("Ann"));
        ASSERT_TRUE(t.setImagePKStatus());
        // Puts up the mark of grade 5 first, at x = 28, so a refused grade has an old mark that it
        // must take down.
        ASSERT_TRUE(t.setImageStrength(kStrengthSheet, Rect(5 * 14 - 42, 0, 14, 14)));  // an earlier grade
        const Rect piece(float(c.grade * 14 - 42), 0, 14, 14);
        EXPECT_EQ(t.setImageStrength(kStrengthSheet, piece), c.shown);
        if (c.shown) {
            ASSERT_NE(t.getStrengthImg(), nullptr);
            EXPECT_EQ(t.getStrengthImg()->getTile()->getTextureRect(), piece);
            EXPECT_AT(t.getPKStatusImg(), 5, -(designHeightOfText("Ann") + 5));
        } else {
            EXPECT_EQ(t.getStrengthImg(), nullptr);
            EXPECT_EQ(d.node()->getChildrenCount(), 2);  // name and PK sign
            // Without the mark the PK sign is back beside the name; x is 5 because the title
            // node's width is 0.
            EXPECT_AT(t.getPKStatusImg(), 5, 0);
        }
    }
    // A sheet that is missing shows no mark either.
    Decorated d;
    ASSERT_TRUE(d.title->setName("Ann"));
    EXPECT_FALSE(d.title->setImageStrength("icon/5869999.png", Rect(0, 0, 14, 14)));
    EXPECT_EQ(d.title->getStrengthImg(), nullptr);
}

// No animation changes nothing; a second one plays in the same node, which then makes room again
// only when asked; removing it leaves the rest in place.
TEST_F(TitleAttributeTest, TitleAttribute_TopAnimationIsOneNode) {
    Decorated d;
    TitleAttribute& t = *d.title;
    EXPECT_FALSE(t.setTopAnimation(nullptr));
    EXPECT_EQ(t.getTopAnimationNode(), nullptr);
    ASSERT_TRUE(t.setTopAnimation(topAnimation(kTopGroup)));
    WyEngine::WyAnimationNode* holder = t.getTopAnimationNode();
    ASSERT_TRUE(hasChild(d.node(), holder));
    EXPECT_AT(holder, 0, 0);  // placed only while the name exists
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.refresh());
    const float nameH = designHeightOfText("Ann");
    EXPECT_AT(holder, 0, nameH + getNodeContentSize(holder).height / 2);
    // Null is refused without touching the animation already playing, as the group id below shows.
    EXPECT_FALSE(t.setTopAnimation(nullptr));
    EXPECT_EQ(holder->getAnimation()->getGroupId(), kTopGroup);
    ASSERT_TRUE(t.setTopAnimation(topAnimation(kOtherTopGroup)));
    EXPECT_EQ(t.getTopAnimationNode(), holder);
    EXPECT_EQ(holder->getAnimation()->getGroupId(), kOtherTopGroup);
    // The place is checked only after this call, with the height the node has for the new
    // animation.
    ASSERT_TRUE(t.refresh());
    EXPECT_AT(holder, 0, nameH + getNodeContentSize(holder).height / 2);
    ASSERT_TRUE(t.removeTopAnimation());
    EXPECT_EQ(holder->getParent(), nullptr);
    EXPECT_EQ(d.node()->getChildrenCount(), 1);
}

// Without the images nothing is made: no plate (the earlier title still goes), no icons.
TEST_F(TitleAttributeTest, TitleAttribute_MissingImagesMakeNothing) {
    const std::string empty = m_harness.tempRoot() + "empty/";
    std::filesystem::create_directories(empty);
    // The images are now looked up in a directory that holds nothing. This comes before the
    // decorations are made, so no image is loaded from the usual tree.
    WyPath::getInstance()->setRoots(empty.c_str(), "", "");
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setGeneralTitle("Hero"));
    // The old title is taken down before the plate is tried, so after a failure there is neither a
    // plate nor a general title.
    EXPECT_FALSE(t.setSpecialTitle("King"));
    EXPECT_EQ(t.getSpecialTitleNode(), nullptr);
    EXPECT_EQ(t.getGeneralTitleLab(), nullptr);
    EXPECT_FALSE(t.setImagePKStatus());
    EXPECT_FALSE(t.setImageTeamLeader());
    EXPECT_FALSE(t.setImageStrength());
    // The name needs no image and is the only child.
    EXPECT_EQ(d.node()->getChildrenCount(), 1);
}

// Once its role is gone every operation does nothing and answers false.
TEST_F(TitleAttributeTest, TitleAttribute_DetachedDoesNothingAndAnswersFalse) {
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setImagePKStatus());
    // The count is taken before detaching and compared after every operation: the decorations
    // already made stay on the node, and nothing is added or removed later.
    const int children = d.node()->getChildrenCount();
    t.detachRole();
    EXPECT_EQ(t.getRole(), nullptr);
    EXPECT_EQ(t.getTitleNode(), nullptr);
    EXPECT_EQ(t.getNameLab(), nullptr);
    EXPECT_STREQ(t.getName(), "");
    // Pairs a label for the failure message with a call. The list holds the overloads separately,
    // and the lambdas refer to t, so they must not outlive it.
    const std::vector<std::pair<const char*, std::function<bool()>>> operations = {
        {"setName", [&] { return t.setName("Bert"); }},
        {"setFactionTitle", [&] { return t.setFactionTitle("Guild"); }},
        {"setFactionTitle empty", [&] { return t.setFactionTitle(""); }},
        {"removeFactionTitle", [&] { return t.removeFactionTitle(); }},
        {"setGeneralTitle", [&] { return t.setGeneralTitle("Hero"); }},
        {"setSpecialTitle", [&] { return t.setSpecialTitle("King"); }},
        {"removeTitle", [&] { return t.removeTitle(); }},
        {"setImageTeamLeader", [&] { return t.setImageTeamLeader(); }},
        {"setImageTeamLeader file", [&] { return t.setImageTeamLeader("img/teamleader.png"); }},
        {"removeTeamLeaderImg", [&] { return t.removeTeamLeaderImg(); }},
        {"setImageStrength", [&] { return t.setImageStrength(); }},
        {"setImageStrength file", [&] { return t.setImageStrength("img/VipTitle.png"); }},
        {"setImageStrength piece", [&] { return t.setImageStrength(kStrengthSheet, Rect(0, 0, 14, 14)); }},
        {"removeStrength", [&] { return t.removeStrength(); }},
        {"setImagePKStatus", [&] { return t.setImagePKStatus(); }},
        {"setImagePKStatus file", [&] { return t.setImagePKStatus("img/PkSign.png"); }},
        {"removePKStatus", [&] { return t.removePKStatus(); }},
        {"setTopAnimation", [&] { return t.setTopAnimation(topAnimation(kTopGroup)); }},
        {"removeTopAnimation", [&] { return t.removeTopAnimation(); }},
        {"refresh", [&] { return t.refresh(); }},
    };
    for (const auto& op : operations) {
        EXPECT_FALSE(op.second()) << op.first;
        EXPECT_EQ(d.node()->getChildrenCount(), children) << op.first;
    }
    EXPECT_STREQ(t.getName(), "");
}

// A script that keeps the decorations after the role's owner let go of them gets false and ""
// from them, and nothing crashes.
using TitleAttributeScriptTest = WidgetsScriptTest;

TEST_F(TitleAttributeScriptTest, TitleAttribute_KeptByAScriptAfterItsRoleIsGone) {
    // This fixture does not run TitleAttributeTest's SetUp, so the group has to be defined here.
    ASSERT_TRUE(defineOneFrameGroup(kTopGroup, "kernal/red-mid.png", 40, 10));
    // On the heap, so that the owner can go in the middle of the test while the script keeps its
    // object.
    auto* owner = new Decorated();
    TitleAttribute* kept = owner->title.get();
    lua_State* L = m_lua->getLuaState();
    // Pushing the pointer adds no reference. The script takes its own with ta:retain(), which is
    // why the count is 2 after the first script.
    tolua_pushusertype(L, kept, "TitleAttribute");
    lua_setglobal(L, "ta");
    ASSERT_TRUE(script(R"(
        ta:retain()
        assert(ta:setName("Ann") == true)
        assert(ta:getName() == "Ann")
        assert(ta:setFactionTitle("Guild") == true)
        assert(ta:setSpecialTitle("King") == true)
        assert(ta:setImagePKStatus() == true)
        assert(ta:setImageStrength() == true)
        ta:refresh()
    )"));
    EXPECT_EQ(kept->getRefCount(), 2u);
    delete owner;  // the role's owner goes: it detaches and releases the decorations, the role dies
    // The one reference left is the script's. It is all that keeps the pointer valid for the next
    // line, so the test stops here if the count is wrong.
    ASSERT_EQ(kept->getRefCount(), 1u);
    EXPECT_EQ(kept->getRole(), nullptr);
    // The closing ta:release() gives up the last reference, so neither the script nor this test
    // may use the object afterwards.
    ASSERT_TRUE(script(R"(
        assert(ta:getName() == "")
        assert(ta:setName("Bert") == false)
        assert(ta:setFactionTitle("Order") == false)
        assert(ta:setGeneralTitle("Hero") == false)
        assert(ta:setSpecialTitle("King") == false)
        assert(ta:setImageStrength() == false)
        assert(ta:setImageStrength("img/VipTitle.png") == false)
        assert(ta:setImageTeamLeader() == false)
        assert(ta:setImageTeamLeader("img/teamleader.png") == false)
        assert(ta:setImagePKStatus() == false)
        assert(ta:setImagePKStatus("img/PkSign.png") == false)
        ta:setTopAnimation(WyAnimationFactory:getInstance():generateAnimationByIndex(9110, 0))
        ta:removeTitle()
        ta:removeFactionTitle()
        ta:removeStrength()
        ta:removeTeamLeaderImg()
        ta:removePKStatus()
        ta:removeTopAnimation()
        ta:refresh()
        assert(ta:getName() == "")
        ta:release()
    )"));
}

// The VIP icon stands left of the title node and pushes a present team leader image below it; the
// leader image stays there when the icon goes, and refresh moves neither.
TEST_F(TitleAttributeTest, TitleAttribute_VIPIconPushesTheTeamLeaderBelowIt) {
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setImageTeamLeader());
    const Size leader = designSizeOfImage("img/teamleader.png");
    const Size vip = designSizeOfImage("img/VipTitle.png");
    // The x is the image's left edge: its own width plus 5 leaves a gap of 5 before the title
    // node.
    EXPECT_AT(t.getTeamLeaderImg(), -(leader.width + 5), 0);
    ASSERT_TRUE(t.setImageVIP());
    WyImage* icon = t.getVIPImg();
    ASSERT_TRUE(hasChild(d.node(), icon));
    EXPECT_EQ(icon->getTile()->getTexture(), scene2d::TextureCache::getInstance()->find(res("img/VipTitle.png")));
    EXPECT_EQ(icon->getAnchorPoint(), Point(0, 0));
    EXPECT_AT(icon, -(vip.width + 5), 0);
    // The leader takes the VIP icon's x, not one from its own width, and goes below it by the
    // icon's height plus 5. For an icon of 20 x 10 that is (-25, -15).
    EXPECT_AT(t.getTeamLeaderImg(), -(vip.width + 5), -(vip.height + 5));
    ASSERT_TRUE(t.setImageVIP("img/PkSign.png"));
    EXPECT_EQ(t.getVIPImg(), icon) << "a new picture, not a new node";
    // Moved by hand so that the refresh below would show if it placed the icon again.
    setNodePostion(icon, 11, 12);
    ASSERT_TRUE(t.refresh());
    EXPECT_AT(icon, 11, 12);
    EXPECT_AT(t.getTeamLeaderImg(), -(vip.width + 5), -(vip.height + 5));
    ASSERT_TRUE(t.removeVIP());
    EXPECT_EQ(t.getVIPImg(), nullptr);
    EXPECT_FALSE(hasChild(d.node(), icon));
    EXPECT_AT(t.getTeamLeaderImg(), -(vip.width + 5), -(vip.height + 5));
    // A leader image made while the icon is there starts below it.
    Decorated e;
    // The other order of calls, icon first and leader second, has to end in the same places.
    ASSERT_TRUE(e.title->setImageVIP());
    ASSERT_TRUE(e.title->setImageTeamLeader());
    EXPECT_AT(e.title->getTeamLeaderImg(), -(vip.width + 5), -(vip.height + 5));
    EXPECT_FALSE(e.title->setImageVIP("img/no-such.png"));
    EXPECT_STREQ(TitleAttribute::kVIPImage, TitleAttribute::kStrengthImage);
}

// The name in a font and size of the caller's is made without place or colours; afterwards only its
// text changes. The faction update changes only a present title's text.
TEST_F(TitleAttributeTest, TitleAttribute_NameInAGivenFontAndTheFactionUpdate) {
    Decorated d;
    TitleAttribute& t = *d.title;
    ASSERT_TRUE(t.setName("Ann", "Arial", 20));
    WyLabel* name = t.getNameLab();
    ASSERT_TRUE(hasChild(d.node(), name));
    // The size is taken as given and not passed through gFontSizeMake, unlike the size 12 of the
    // one-argument setName.
    EXPECT_EQ(name->getFontSize(), 20.0f);
    EXPECT_EQ(name->getColor(), Color4B(255, 255, 255, 255));
    EXPECT_EQ(name->getShadowColor().a, 0);
    EXPECT_AT(name, 0, 0);
    ASSERT_TRUE(t.setName("Bert", "Arial", 30));
    EXPECT_EQ(t.getNameLab(), name);
    EXPECT_STREQ(t.getName(), "Bert");
    // The 30 given in the second call is ignored, since the label already exists and only its text
    // changes.
    EXPECT_EQ(name->getFontSize(), 20.0f);

    // With no faction title to update it answers false and makes none; setFactionTitle is the call
    // that creates it.
    EXPECT_FALSE(t.updateFactionTitle("Guild"));
    EXPECT_EQ(t.getFactionTitleLab(), nullptr);
    ASSERT_TRUE(t.setFactionTitle("Guild"));
    WyLabel* faction = t.getFactionTitleLab();
    // A place of its own shows that the update leaves the layout alone, where setFactionTitle
    // places the label.
    setNodePostion(faction, 3, 4);
    ASSERT_TRUE(t.updateFactionTitle("Order"));
    EXPECT_STREQ(faction->getText(), "Order");
    EXPECT_AT(faction, 3, 4);
    ASSERT_TRUE(t.setFactionTitle(""));
    EXPECT_EQ(t.getFactionTitleLab(), nullptr) << "an empty faction title removes it";
    // The destructor of Decorated detaches once more at the end of the test, so detachRole has to
    // bear a second call.
    d.title->detachRole();
    EXPECT_FALSE(t.setName("Cid", "Arial", 12));
    EXPECT_FALSE(t.updateFactionTitle("x"));
    EXPECT_FALSE(t.setImageVIP());
    EXPECT_FALSE(t.removeVIP());
}

// Every entry of the decorations' script table, each overload, from real Lua.
TEST_F(TitleAttributeScriptTest, TitleAttribute_EveryBindingFromLua) {
    ASSERT_TRUE(defineOneFrameGroup(kTopGroup, "kernal/red-mid.png", 40, 10));
    Decorated d;
    lua_State* L = m_lua->getLuaState();
    tolua_pushusertype(L, d.title.get(), "TitleAttribute");
    lua_setglobal(L, "ta");
    // The name comes first because the strength icon depends on it. Each decoration is removed
    // again within the script, so the checks after it can expect the name alone. Calls without an
    // assert are there to show that the binding exists and runs.
    ASSERT_TRUE(script(R"(
        assert(ta:setName("Ann") == true)
        assert(ta:setName("Ann2", "Arial", 14) == true)
        assert(ta:getName() == "Ann2")
        assert(ta:setSpecialTitle("King") == true)
        assert(ta:setGeneralTitle("Hero") == true)
        ta:removeTitle()
        assert(ta:setFactionTitle("Guild") == true)
        ta:updateFactionTitle("Order")
        ta:removeFactionTitle()
        assert(ta:setImageVIP() == true)
        assert(ta:setImageVIP("img/PkSign.png") == true)
        ta:removeVIP()
        assert(ta:setImageStrength() == true)
        assert(ta:setImageStrength("img/VipTitle.png") == true)
        ta:removeStrength()
        assert(ta:setImageTeamLeader() == true)
        assert(ta:setImageTeamLeader("img/teamleader.png") == true)
        ta:removeTeamLeaderImg()
        assert(ta:setImagePKStatus() == true)
        assert(ta:setImagePKStatus("img/PkSign.png") == true)
        ta:removePKStatus()
        ta:setTopAnimation(WyAnimationFactory:getInstance():generateAnimationByIndex(9110, 0))
        ta:removeTopAnimation()
        ta:refresh()
    )"));
    // The results are read from C++, so a binding that answers true without doing anything is
    // caught as well.
    TitleAttribute& t = *d.title;
    EXPECT_STREQ(t.getName(), "Ann2");
    EXPECT_EQ(t.getFactionTitleLab(), nullptr);
    EXPECT_EQ(t.getVIPImg(), nullptr);
    EXPECT_EQ(t.getTeamLeaderImg(), nullptr);
    EXPECT_EQ(t.getTopAnimationNode(), nullptr);
    EXPECT_EQ(d.node()->getChildrenCount(), 1) << "only the name is left";
    ASSERT_TRUE(script(R"(
        ta:updateFactionTitle("x")
        assert(ta:setImageVIP("img/no-such.png") == false)
    )"));
}

// A role's title node drawn with name, faction title, plate, strength mark and PK sign, saved as a
// PNG and read back: each picture stands where the table puts it.
class TitleAttributeDrawingTest : public TitleAttributeTest {
protected:
    TitleAttributeDrawingTest() : TitleAttributeTest(true) {}
};

TEST_F(TitleAttributeDrawingTest, TitleAttribute_DrawnTitleNodeReadBackFromPNG) {
    // Draws one frame without the decorations to learn the background colour that the expected
    // pixels are blended over.
    frame();
    scene2d::Image before;
    ASSERT_TRUE(scene2d::GLView::shared()->readPixels(before));
    const Color4B ground = glPixel(before, 5, 5);

    Decorated d;
    TitleAttribute& t = *d.title;
    d.node()->setPosition(Point(160, 200));
    d.node()->setContentSize(Size(40, 0));  // a role's width, so the icons stand beside the name
    m_scene->addChild(d.node());
    ASSERT_TRUE(t.setName("Ann"));
    ASSERT_TRUE(t.setFactionTitle("Guild"));
    ASSERT_TRUE(t.setSpecialTitle("King"));
    ASSERT_TRUE(t.setImagePKStatus());
    const int grade = 5;
    // Grade 5 starts at 5 * 14 - 42 = 28, which makes it the third mark of the sheet.
    const Rect piece(grade * 14 - 42, 0, 14, 14);
    ASSERT_TRUE(t.setImageStrength(kStrengthSheet, piece));
    // Draws again with the decorations in the scene; the frame saved next is this one.
    frame();

    const std::string png = saveFrameUnderBuild("title-decorations.png");
    ASSERT_FALSE(png.empty());
    scene2d::Image saved;
    ASSERT_TRUE(saved.initWithFile(png));
    // The conversion from bottom-left to top-left points below uses 479, so it holds only for a
    // frame 480 high.
    ASSERT_EQ(saved.getHeight(), 480);
    // A pixel of the saved frame at a point given from the bottom-left.
    const auto shown = [&](const Point& p) { return filePixel(png, int(p.x), 479 - int(p.y)); };
    // The world point of an image file's pixel (x, y from its top-left) in a node showing it.
    const auto at = [](scene2d::Node* node, int x, int y) {
        // The half steps aim at the pixel's centre, and y is turned over because the file counts
        // from the top and the node from the bottom. In a node 22 high, pixel (2, 11) becomes the
        // point (2.5, 10.5).
        return node->toWorld(Point(x + 0.5f, node->getContentSize().height - y - 0.5f));
    };

    // Left plate piece: its rim at the outer end, right piece likewise.
    WyEngine::WyNode* plate = t.getSpecialTitleNode();
    ASSERT_NE(plate, nullptr);
    auto* left = static_cast<WyImage*>(plate->getChildren()->at(0));
    auto* right = static_cast<WyImage*>(plate->getChildren()->at(1));
    const std::string plateFile = res(TitleAttribute::kTitlePlateImage);
    EXPECT_TRUE(nearColour(shown(at(left, 2, 11)), over(filePixel(plateFile, 2, 11), ground)));
    // The right piece shows the second half of the file, so its pixel 25 is the file's pixel 28 +
    // 25 = 53. The file's colour is blended over the background first, as it may be partly
    // transparent.
    EXPECT_TRUE(nearColour(shown(at(right, 25, 11)), over(filePixel(plateFile, 28 + 25, 11), ground)));
    // If the sampled pixel looked like the background, the checks above would also pass with
    // nothing drawn.
    EXPECT_FALSE(nearColour(filePixel(plateFile, 2, 11), ground));

    // The strength mark is the grade's piece of the sheet; the PK sign stands under it.
    const std::string sheet = res(kStrengthSheet);
    // Two points from different parts of the mark. In the sheet their x is shifted by the piece's
    // start, so the first is read at 28 + 2 = 30.
    for (const Point& p : {Point(2, 7), Point(11, 3)})
        EXPECT_TRUE(nearColour(shown(at(t.getStrengthImg(), int(p.x), int(p.y))),
                               over(filePixel(sheet, int(piece.origin.x + p.x), int(p.y)), ground)))
            << p.x << "," << p.y;
    const std::string pk = res(TitleAttribute::kPKSignImage);
    for (const Point& p : {Point(9, 2), Point(9, 9)})
        EXPECT_TRUE(nearColour(shown(at(t.getPKStatusImg(), int(p.x), int(p.y))),
                               over(filePixel(pk, int(p.x), int(p.y)), ground)))
            << p.x << "," << p.y;
    const Point strengthOrigin = t.getStrengthImg()->toWorld(Point(0, 0));
    const Point pkTop = t.getPKStatusImg()->toWorld(Point(0, t.getPKStatusImg()->getContentSize().height));
    // Compares the sign's top edge with the mark's bottom edge, so the two may not even touch.
    EXPECT_LT(pkTop.y, strengthOrigin.y);

    // The name has ink in its box, the faction title's ink is yellow and lies above the name's.
    const auto ink = [&](WyLabel* label, bool yellow) {
        int count = 0;
        const Size s = label->getContentSize();
        for (int y = 0; y < int(s.height); ++y)
            for (int x = 0; x < int(s.width); ++x) {
                const Color4B c = shown(label->toWorld(Point(x + 0.5f, y + 0.5f)));
                // Pixels within 40 of the background count as empty, which leaves out the faintest
                // edges of the letters.
                if (nearColour(c, ground, 40)) continue;
                // For yellow, red and green must both stand well above blue. The faction colour
                // 247, 213, 76 passes with 247 > 136 and 213 > 116, while a grey pixel fails.
                if (!yellow || (c.r > c.b + 60 && c.g > c.b + 40)) ++count;
            }
        return count;
    };
    EXPECT_GT(ink(t.getNameLab(), false), 10);
    EXPECT_GT(ink(t.getFactionTitleLab(), true), 10);
    EXPECT_GT(t.getFactionTitleLab()->toWorld(Point(0, 0)).y, t.getNameLab()->toWorld(Point(0, 0)).y);
    // Taken off the scene while d still holds the role, so the scene is not left with the node of
    // a destroyed role.
    m_scene->removeChild(d.node(), true);
}

// The settings start as 0, 0, 1, 1, 1, 1, 1, 2; the worn-title list starts empty.
TEST(SystemSet, SystemSet_DefaultsWhenTheLibraryLoads) {
    // Reads the globals as the library set them up, with no fixture in between. A test that
    // changes them in the same process has to put them back, or this one depends on the order of
    // the tests.
    const int defaults[kSystemSetCount] = {0, 0, 1, 1, 1, 1, 1, 2};
    for (int i = 0; i < kSystemSetCount; ++i) EXPECT_EQ(systemSet[i], defaults[i]) << "entry " << i;
    // These two tie the named indices to their entries; the value 2 occurs only once in the list,
    // so the chat lines index can only mean the last entry.
    EXPECT_EQ(systemSet[kSystemSetShowTitles], 1);
    EXPECT_EQ(systemSet[kSystemSetChatLines], 2);
    EXPECT_TRUE(m_vecName.empty());
}
