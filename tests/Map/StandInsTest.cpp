// The call record of the seams, and the bars, the menu strip and the load window the game scene
// builds on, on the shipped resources.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "MapTestSupport.h"
#include "World/CallRecord.h"
#include "World/HeroFaceBar.h"
#include "World/InterFace.h"
#include "World/LoadWin.h"
#include "World/MapInfoNode.h"

namespace {

// Keeps the senders in the order the calls came, so a single comparison shows both how often the
// callback ran and which node it was handed.
class Target : public scene2d::Ref {
public:
    void onStrip(scene2d::Node* sender) { senders.push_back(sender); }
    std::vector<scene2d::Node*> senders;
};

}  // namespace

TEST(Map_StandIns, CallRecordKeepsTheNewestCallsAndFindsTheLastByName) {
    CallRecord record;
    // This loop and the line after it note kMaxCalls + 11 calls, so entries 0 to 10 drop out and
    // "setPos 11,0" becomes the oldest one kept.
    for (size_t i = 0; i < CallRecord::kMaxCalls + 10; ++i) record.note("setPos " + std::to_string(i) + ",0");
    record.note("setPosition 1");
    EXPECT_EQ(record.calls().size(), CallRecord::kMaxCalls);
    EXPECT_EQ(record.calls().front(), "setPos 11,0");
    // "setPosition 1" is newer and starts with the same letters, so the lookup has to match the
    // whole name and not a prefix.
    EXPECT_EQ(record.last("setPos"), "setPos " + std::to_string(CallRecord::kMaxCalls + 9) + ",0");
    EXPECT_EQ(record.last("setMapInfo"), "");
}

TEST(Map_StandIns, MenuStripGrowsByButtonAndCallsBackWithTheStrip) {
    maptest::ShippedFixture fixture;
    InterFace* strip = InterFace::interFace();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getLastTag(), -1);
    for (const char* image : {"mainInterface/bag.png", "mainInterface/task.png", "mainInterface/system.png"})
        strip->addInterBtn(image, nullptr, true);
    strip->setSwitch();
    // Three added buttons and the switch make four, and 168 is four times 42.
    EXPECT_EQ(strip->getContentSize(), scene2d::Size(168, 42));
    EXPECT_EQ(strip->getButtonCount(), 4);
    EXPECT_TRUE(strip->isExpanded());
    for (int tag : {0, 1, 2, int(InterFace::kSwitchTag)}) EXPECT_NE(strip->getButton(tag), nullptr) << tag;
    Target target;
    strip->setTouchSelector(&target, static_cast<scene2d::NodeFn>(&Target::onStrip));
    scene2d::Node* button = scene2d::Node::create();
    button->setTag(2);
    // The handler is called directly with a node that was never added to the strip, so only its
    // tag can matter. The tag 2 is remembered as the last one, while the target receives the strip
    // itself as sender and not the button.
    strip->onBtnClick(button);
    EXPECT_EQ(strip->getLastTag(), 2);
    EXPECT_EQ(target.senders, (std::vector<scene2d::Node*>{strip}));
}

TEST(Map_StandIns, BarsShowWhatTheyAreGiven) {
    maptest::ShippedFixture fixture;
    HeroFaceBar* face = HeroFaceBar::heroFaceBar();
    MapInfoNode* map = MapInfoNode::mapInfoNode();
    ASSERT_NE(face, nullptr);
    ASSERT_NE(map, nullptr);
    EXPECT_GT(face->getContentSize().height, 0);
    EXPECT_GT(map->getContentSize().width, 0);
    face->setLife(50);
    face->showHeroFace(0);
    face->setLev();
    map->setMapInfo("Newbie Village");
    // The two numbers come back as one text joined by a comma, which the position label shows
    // below.
    map->setPos(14, 9);
    EXPECT_EQ(face->getLifeBar()->getValue(), 0u);  // no user record: no maximum
    EXPECT_NE(face->getPortraitButton(), nullptr);
    EXPECT_STREQ(map->getNameLabel()->getText(), "Newbie Village");
    EXPECT_STREQ(map->getPosLabel()->getText(), "14,9");
    EXPECT_NE(LoadWin::loadWin(), nullptr);
}
