// The message receiver driven by injected messages; what it sends is read from the net probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "World/Hero.h"
#include "World/InterFace.h"
#include "World/MapInfoNode.h"
#include "World/Player.h"
#include "World/WyMsgRecive.h"
#include "WorldTestSupport.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"

using gametest::userInfoMessage;
using gametest::UserRecord;

namespace {

// Shorthand for numeric fields, called as num(type, value). Text fields are filled in by hand
// where a test needs one.
constexpr auto num = gametest::numberField;

// The fields of a 1010 action record as the client writes them.
std::vector<WyField> actionFields(uint32_t id, uint16_t x, uint16_t y, uint16_t dir, uint32_t data, uint16_t action) {
    using T = WyFieldType;
    // Seven fields, with the first left at 0. Tests inject this list and also compare whole field
    // lists against it, so a changed order or width shows up in both directions.
    return {num(T::u32, 0),   num(T::u32, id),   num(T::u16, x),     num(T::u16, y),
            num(T::u16, dir), num(T::u32, data), num(T::u16, action)};
}

// Copies the matching messages in the order they were sent. The probe keeps collecting until
// WyNetProbe::clear(), so counts taken here include everything since the last clear, not just the
// latest inject.
std::vector<WySentMessage> sentWithId(uint16_t id) {
    std::vector<WySentMessage> out;
    for (const WySentMessage& m : WyNetProbe::sent()) {
        if (m.id == id) out.push_back(m);
    }
    return out;
}

// A 640 x 960 window: device type 0, map cells of 60 points.
scene2d::test::Harness::Options bigWindow() {
    scene2d::test::Harness::Options o;
    o.frameWidth = 640;
    o.frameHeight = 960;
    return o;
}

// Records what the receiver asks of the map layer.
class RecordingMapLayer : public MapLayer {
public:
    // One entry per call, made of a label and, where there is one, the argument. The test compares
    // the whole vector, so a dropped, repeated or reordered call fails it.
    std::vector<std::string> calls;
    // The label tells this route from the base one below. Reading the string here also checks that
    // the receiver passes the stream on with the sub-code already read.
    void onMsgHeroAttriueInfo(WyDataTransStream* s) override { calls.push_back("attributes " + text(s)); }
    void onMsgHeroBaseInfo(WyDataTransStream* s) override { calls.push_back("base " + text(s)); }
    void callBackEudemon(int owner) override { calls.push_back("callBackEudemon " + std::to_string(owner)); }
    void readySwitchMap() override { calls.push_back("readySwitchMap"); }
    void leaveMap(uint32_t id) override { calls.push_back("leaveMap " + std::to_string(id)); }

private:
    // Takes the next string off the stream and so moves its read position; call it once per
    // message.
    static std::string text(WyDataTransStream* s) { return s->readString().getData(); }
};

// Answers the guide lookups with nodes of its own.
class GuideScene : public GameScene {
public:
    // The scene owns these nodes. A test can reset one slot to make its lookup return null, which
    // is how a button that does not exist is played.
    scene2d::RefPtr<scene2d::Node> interfaceButtons[4];
    scene2d::RefPtr<scene2d::Node> portrait, mapInfo, vip;
    scene2d::Node* getInterFaceButton(int tag) override {
        // Tags outside 0 to 3 give null instead of indexing past the array. A slot that is empty
        // gives null as well.
        return tag >= 0 && tag < 4 ? interfaceButtons[tag].get() : nullptr;
    }
    scene2d::Node* getFacePortraitButton() override { return portrait.get(); }
    scene2d::Node* getMapInfoButton() override { return mapInfo.get(); }
    scene2d::Node* getVipButton() override { return vip.get(); }
};

// One recorded showGuide call. The node is a bare pointer kept for comparing addresses and is not
// retained; the text is copied, so it outlives the caller's buffer.
struct GuideCall {
    int side;
    scene2d::Node* node;
    std::string text;
};

class RecordingHero : public Hero {
public:
    std::vector<GuideCall> guides;
    // Replaces the real display and does not call the base, so a guide leaves only this record.
    // The text becomes a std::string and must not be null: a guide without text has to arrive as
    // "".
    void showGuide(int side, scene2d::Node* node, const char* text) override { guides.push_back({side, node, text}); }
};

// Base of the tests that need a world. It builds the world, turns on recording of sent messages
// and registers the receiver's routes, so a test can inject at once and read the result from the
// singletons, the director or the probe.
class MessageReceiver : public ::testing::Test {
protected:
    // The world is built in the initialiser list, before the body touches any singleton. The
    // receiver's init() comes last and adds the routes without which inject() would reach no
    // handler.
    explicit MessageReceiver(const scene2d::test::Harness::Options& options = bigWindow()) : m_world(options) {
        WyNetProbe::setRecording(true);
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        LanguageTextParser::getSingleton();
        WyMsgRecive::getSingleton()->init();
    }

    // Hands a message to the centre as if it had arrived. The handler runs inside this call, so
    // tests check its effects on the next line without a tick; only a scene switch has to wait for
    // one.
    static void inject(uint16_t id, const std::vector<WyField>& fields) {
        WyMessageCenter::getInstance()->inject(id, fields);
    }

    // A scene run and switched to.
    template <typename S>
    static S* run(S* scene, int tag) {
        // The tag is set before the scene runs, so the scene already carries it when it becomes
        // the running one. These tests use 1 for the login scene and 2 for the game scene.
        scene->setTag(tag);
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        return scene;
    }

    // The game scene built by a first user record, switched to.
    static GameScene* enterGame(const UserRecord& record = UserRecord()) {
        // The handler only queues the game scene; the tick of zero length then makes it the
        // running one. The result is null if something else is running, so tests that depend on it
        // can assert on the pointer.
        inject(1006, userInfoMessage(record));
        scene2d::test::tick(0);
        return dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
    }

    // A recording map layer in place of the game scene's own.
    static RecordingMapLayer* replaceMapLayer(scene2d::Scene* scene) {
        // The old layer must go first: both carry the same tag, and with two such children a
        // lookup by tag could still find the real layer.
        if (scene2d::Node* old = scene->getChildByTag(MapLayer::ChildTagMapLayer))
            old->removeFromParentAndCleanup(true);
        auto* layer = new RecordingMapLayer();
        layer->init();
        scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
        // The count is 1 after new and 2 after addChild, so this release leaves the scene as the
        // sole owner. The returned pointer stays valid as long as the layer is on the scene.
        layer->release();
        return layer;
    }

    // A hero holding a record, made the singleton.
    template <typename H = Hero>
    static H* installHero(const UserRecord& record) {
        // Fills the hero through the same record parser that a 1006 message uses, but sends
        // nothing and builds no scene. The stream is released here, while the hero's first
        // reference is left to the singleton. H lets a test install a recording subclass.
        H* hero = new H();
        WyDataTransStream* s = WyDataTransStream::fromFields(1006, gametest::userRecordFields(record));
        EXPECT_TRUE(hero->updateWithServerInfo(s));
        s->release();
        Hero::replaceSingleton(hero);
        return hero;
    }

    WorldFixture m_world;
};

}  // namespace

TEST_F(MessageReceiver, MessageReceiver_InitRegistersTheSevenIdsAndARepeatReplacesThem) {
    for (uint16_t id : {1010, 1605, 1702, 1618, 1006, 1186, 1012})
        EXPECT_TRUE(WyMessageCenter::getInstance()->hasRoute(id));
    WyMsgRecive::getSingleton()->init();
    // A tick is answered with one message, so counting answers counts handlers. If the second
    // init() had added routes beside the old ones, two answers would be found.
    inject(1012, {num(WyFieldType::u32, 1), num(WyFieldType::u32, 2), num(WyFieldType::u32, 3)});
    EXPECT_EQ(sentWithId(1012).size(), 1u);  // the handler ran once
    // -1 stands for no guide step received yet; the guide test on the login scene relies on the
    // same starting value.
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
    // Its destructor takes the routes with it.
    WyMsgRecive::purgeSingleton();
    for (uint16_t id : {1010, 1605, 1702, 1618, 1006, 1186, 1012})
        EXPECT_FALSE(WyMessageCenter::getInstance()->hasRoute(id));
}

TEST_F(MessageReceiver, MessageReceiver_UserRecordOnTheLoginSceneBuildsHeroAndGameScene) {
    // getSingleton() yields a hero even before any record, with id -1. The checks after the inject
    // therefore read _singleton directly, so that they see what the handler stored.
    EXPECT_EQ(Hero::getSingleton()->getID(), -1);  // before any record
    WyEngine::WyBaseScene* login = run(WyEngine::WyBaseScene::scene(), 1);
    inject(1006, userInfoMessage());

    Hero* hero = Hero::_singleton;
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getID(), 1001);
    EXPECT_EQ(hero->getFlag(), 1);
    EXPECT_EQ(hero->getTag(), 1001);
    EXPECT_TRUE(hero->isInitialised());
    ASSERT_NE(hero->getUserInfo(), nullptr);
    EXPECT_EQ(std::string(hero->getUserInfo()->strName.getData()), "Hero");
    EXPECT_EQ(hero->getUserInfo()->ucVipLevel, 3);
    EXPECT_EQ(hero->getUserInfo()->nServerId, 7);
    EXPECT_EQ(hero->getUserInfo()->nCoupon, 88);

    std::vector<WySentMessage> sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 1010);
    // The answer to a user record is action 137 with the new hero's id; position, direction and
    // data stay 0.
    EXPECT_EQ(sent[0].fields, actionFields(1001, 0, 0, 0, 0, 137));

    // The switch is deferred: right after the inject the game scene is only the director's next
    // scene. It becomes the running one at the tick further down.
    auto* game = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getNextScene());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->getTag(), 2);
    auto* layer = dynamic_cast<MapLayer*>(game->getChildByTag(128));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getRefCount(), 1u);  // only the scene holds it
    EXPECT_NE(login, game);
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(WyMsgRecive::getMapLayer(), layer);
}

TEST_F(MessageReceiver, MessageReceiver_ASecondUserRecordReplacesOnlyTheHero) {
    run(WyEngine::WyBaseScene::scene(), 1);
    GameScene* game = enterGame();
    ASSERT_NE(game, nullptr);
    MapLayer* layer = WyMsgRecive::getMapLayer();
    ASSERT_NE(layer, nullptr);

    // The old hero stands on the map and runs a timer; the test keeps a reference to watch it go.
    Hero* old = Hero::_singleton;
    layer->addElement(old, old->getID());
    scene2d::Scheduler* scheduler = scene2d::Director::getInstance()->getScheduler();
    // The timer is due after one second and the test ticks only by 0, so it does not fire. What
    // matters is that it is registered and that replacing the hero removes it.
    scheduler->schedule(static_cast<scene2d::ScheduleFn>(&Hero::advanceWalk), old, 1.0f, false);
    // Without this reference the old hero could be destroyed during the inject, and the checks
    // below would read freed memory.
    old->retain();

    UserRecord second;
    second.id = 1002;
    second.name = "Again";
    inject(1006, userInfoMessage(second));
    EXPECT_EQ(Hero::_singleton->getID(), 1002);
    EXPECT_NE(Hero::_singleton, old);
    // With the game scene already running, a new record must not queue another one; the scene and
    // its map layer are the same objects afterwards.
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), game);
    EXPECT_EQ(WyMsgRecive::getMapLayer(), layer);

    // Off the map, timers stopped, released: only the test's reference is left.
    EXPECT_EQ(old->getMainScene(), nullptr);
    EXPECT_FALSE(layer->getElements()->contains(old));
    EXPECT_FALSE(scheduler->isScheduled(static_cast<scene2d::ScheduleFn>(&Hero::advanceWalk), old));
    EXPECT_EQ(old->getRefCount(), 1u);
    old->release();
    // Each of the two accepted records sends its own action 137, so the second hero announces
    // itself too.
    EXPECT_EQ(sentWithId(1010).size(), 2u);
}

TEST_F(MessageReceiver, MessageReceiver_AUserRecordCutShortKeepsTheOldHero) {
    run(WyEngine::WyBaseScene::scene(), 1);
    GameScene* game = enterGame();
    Hero* hero = Hero::_singleton;
    // Drops the 137 sent on entering, so that an empty probe below means the cut record sent
    // nothing.
    WyNetProbe::clear();

    UserRecord other;
    // An id other than 1001 makes a half-applied record visible: the old hero's id would change to
    // 2002.
    other.id = 2002;
    std::vector<WyField> cut = userInfoMessage(other);
    cut.pop_back();  // the coupon is missing
    inject(1006, cut);
    EXPECT_EQ(Hero::_singleton, hero);
    EXPECT_EQ(hero->getID(), 1001);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), game);

    // Cut short on the login scene: no game scene either.
    scene2d::Director::getInstance()->replaceScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);
    inject(1006, cut);
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
}

TEST_F(MessageReceiver, MessageReceiver_TwoUserRecordsInOneFrameMakeOneGameScene) {
    run(WyEngine::WyBaseScene::scene(), 1);
    inject(1006, userInfoMessage());
    scene2d::Scene* first = scene2d::Director::getInstance()->getNextScene();
    // No tick lies between the two injects, so the login scene is still running and the game scene
    // is only queued. The handler has to take the queued scene into account, or it would build a
    // second one.
    inject(1006, userInfoMessage());
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), first);
}

TEST_F(MessageReceiver, MessageReceiver_EnterMapPlacesTheHeroInCellsAndAnswers105Once) {
    installHero(UserRecord());
    inject(1010, actionFields(1001, 3, 4, 0, 0, 137));
    // Cells are turned into points at 60 each: 3 * 60 = 180 and 4 * 60 = 240.
    EXPECT_EQ(Hero::_singleton->getPosition(), scene2d::Point(180, 240));
    std::vector<WySentMessage> sent = sentWithId(1010);
    ASSERT_EQ(sent.size(), 1u);
    // The answer carries the hero's id and zeros; the cell from the incoming record is not sent
    // back.
    EXPECT_EQ(sent[0].fields, actionFields(1001, 0, 0, 0, 0, 105));
}

TEST_F(MessageReceiver, MessageReceiver_LoginActionsAnswerWithTheirFollowUps) {
    installHero(UserRecord());
    struct Case {
        uint16_t action;
        uint16_t answer;
    };
    for (const Case& c : std::vector<Case>{{138, 270}, {139, 271}, {140, 272}}) {
        WyNetProbe::clear();
        // The incoming id is 5 and the other fields are 1, yet the answer must hold 1001 and
        // zeros. This shows that the answer is built from the hero and not copied from the
        // request.
        inject(1010, actionFields(5, 1, 1, 1, 1, c.action));
        std::vector<WySentMessage> sent = sentWithId(1010);
        ASSERT_EQ(sent.size(), 1u) << c.action;
        EXPECT_EQ(sent[0].fields, actionFields(1001, 0, 0, 0, 0, c.answer)) << c.action;
    }
    // Unknown actions and a record cut short send nothing.
    WyNetProbe::clear();
    inject(1010, actionFields(5, 1, 1, 1, 1, 999));
    std::vector<WyField> cut = actionFields(5, 1, 1, 1, 1, 138);
    // The action is the last field, so this removes the very value that selects the handler's
    // branch.
    cut.pop_back();
    inject(1010, cut);
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(MessageReceiver, MessageReceiver_MapActionsReachTheMapLayerOnlyOnTheGameScene) {
    using T = WyFieldType;
    // Without a game scene they are dropped.
    run(WyEngine::WyBaseScene::scene(), 1);
    EXPECT_EQ(WyMsgRecive::getMapLayer(), nullptr);
    // There is no layer to record anything yet; the handler has to get through this without one.
    inject(1010, actionFields(5, 0, 0, 0, 0, 105));

    GameScene* game = enterGame();
    RecordingMapLayer* layer = replaceMapLayer(game);
    // Action 102 carries one i32 more than the seven common fields, the owner id. The layer must
    // receive that 4242 and not the record's own id 5.
    std::vector<WyField> eudemon = actionFields(5, 0, 0, 0, 0, 102);
    eudemon.push_back(num(T::i32, 4242));
    inject(1010, eudemon);
    inject(1010, actionFields(5, 0, 0, 0, 0, 105));
    inject(1010, actionFields(5, 0, 0, 0, 0, 130));
    // Here the id in the record itself is the argument: 77 is what leaveMap receives.
    inject(1010, actionFields(77, 0, 0, 0, 0, 141));
    inject(1010, actionFields(5, 0, 0, 0, 0, 102));  // the owner id is missing
    // A 1006 message starts with an i16 sub-code. 21 goes to the attribute handler and 22 to the
    // base handler, each with the rest of the stream still unread.
    WyField sub21 = num(T::i16, 21), sub22 = num(T::i16, 22);
    WyField base;
    base.type = T::str;
    base.text = "base";
    inject(1006, {sub21, base});
    inject(1006, {sub22, base});
    // Six entries from seven injects on this layer: 105 and 130 both end in readySwitchMap, and
    // the 102 without an owner id adds none.
    EXPECT_EQ(layer->calls, (std::vector<std::string>{"callBackEudemon 4242", "readySwitchMap", "readySwitchMap",
                                                      "leaveMap 77", "attributes base", "base base"}));
}

TEST_F(MessageReceiver, MessageReceiver_KickBackMovesThePlayerAndTheHeroWithTheView) {
    GameScene* game = enterGame();
    RecordingMapLayer* layer = replaceMapLayer(game);
    auto* player = new Player();
    __SRV_PLAYER_INFO__ record;
    record.id = 300;
    player->updateWithServerInfo(record);
    player->setFlag(MapLayer::kPlayerFlag);
    layer->addElement(player, 300);
    // The layer holds the player from here on, which keeps the pointer usable for the checks
    // below.
    player->release();

    inject(1010, actionFields(300, 2, 5, 1, 0, 181));
    // Cell (2, 5) gives 2 * 60 = 120 and 5 * 60 = 300. The hero is checked too, since a record for
    // id 300 must not move it.
    EXPECT_EQ(player->getPosition(), scene2d::Point(120, 300));
    EXPECT_EQ(Hero::_singleton->getPosition(), scene2d::Point(0, 0));

    inject(1010, actionFields(1001, 6, 1, 3, 0, 181));
    // 1001 is the hero's id, so this record moves the hero to 6 * 60 = 360 and 1 * 60 = 60 and
    // leaves the player where it was.
    EXPECT_EQ(Hero::_singleton->getPosition(), scene2d::Point(360, 60));
    EXPECT_EQ(player->getPosition(), scene2d::Point(120, 300));
}

TEST_F(MessageReceiver, MessageReceiver_TickIsEchoedWithTheClockMixedIn) {
    scene2d::Director::getInstance()->setManualEpoch(0);
    // Advancing from epoch 0 by 50000 microseconds gives a clock of 5, so one count is 10000
    // microseconds. The clock has to be fixed because the echoed value depends on it.
    scene2d::Director::getInstance()->tickMicroseconds(50000);  // clock 5
    ASSERT_EQ(currentTimeInMS(), 5u);
    using T = WyFieldType;
    inject(1012, {num(T::u32, 7), num(T::u32, 9), num(T::u32, 11)});
    std::vector<WySentMessage> sent = sentWithId(1012);
    ASSERT_EQ(sent.size(), 1u);
    // The first and third fields come back as they were sent; the second goes out as 9 and returns
    // as 2 at this clock value.
    EXPECT_EQ(sent[0].fields, (std::vector<WyField>{num(T::u32, 7), num(T::u32, 2), num(T::u32, 11)}));
    // A tick cut short is not answered.
    inject(1012, {num(T::u32, 7), num(T::u32, 9)});
    // The count is still the one from the whole tick above, as the probe was not cleared.
    EXPECT_EQ(sentWithId(1012).size(), 1u);
}

TEST_F(MessageReceiver, MessageReceiver_MapLineIsStoredOnlyBySubCodeTwo) {
    using T = WyFieldType;
    // Sub-code 1 carries a line of 9, which must be ignored: the stored line keeps its starting
    // value 0.
    inject(1702, {num(T::i16, 1), num(T::u8, 9)});
    EXPECT_EQ(MapLayer::serverLine, 0);
    inject(1702, {num(T::i16, 2), num(T::u8, 4)});
    EXPECT_EQ(MapLayer::serverLine, 4);
    // A record without its line must not store a default such as 0; the 4 from before stays.
    inject(1702, {num(T::i16, 2)});  // the line is missing
    EXPECT_EQ(MapLayer::serverLine, 4);
}

TEST_F(MessageReceiver, MessageReceiver_WorldMapPointsAreKeptUntilAWholeNewList) {
    using T = WyFieldType;
    WyMsgRecive* receiver = WyMsgRecive::getSingleton();
    EXPECT_EQ(receiver->getWorldMapInfo(), nullptr);
    // After sub-code 1 comes a u8 count, then x, y and a u32 area for each point. The count of 2
    // gives (10, 20) in area 3 and (30, 40) in area 4.
    inject(1618, {num(T::i16, 1), num(T::u8, 2), num(T::u16, 10), num(T::u16, 20), num(T::u32, 3), num(T::u16, 30),
                  num(T::u16, 40), num(T::u32, 4)});
    const __World_Map_Info__* info = receiver->getWorldMapInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->points.size(), 2u);
    EXPECT_EQ(info->points[1].x, 30);
    EXPECT_EQ(info->points[1].y, 40);
    EXPECT_EQ(info->points[1].idArea, 4u);
    // Another sub-code, and a list that claims more points than it holds, leave it.
    inject(1618, {num(T::i16, 2), num(T::u8, 0)});
    // The count says 200 but one point follows. The new list must be read in full before it takes
    // the place of the old one.
    inject(1618, {num(T::i16, 1), num(T::u8, 200), num(T::u16, 1), num(T::u16, 1), num(T::u32, 1)});
    // The same address means that the stored list was neither replaced nor cleared.
    EXPECT_EQ(receiver->getWorldMapInfo(), info);
    // A count of 0 is a whole list: it replaces the two points with an empty list, not with null.
    inject(1618, {num(T::i16, 1), num(T::u8, 0)});
    ASSERT_NE(receiver->getWorldMapInfo(), nullptr);
    EXPECT_TRUE(receiver->getWorldMapInfo()->points.empty());
}

TEST_F(MessageReceiver, MessageReceiver_ScriptSubCodeFeedsLuaDataKey21) {
    auto* scripts = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(scripts);
    // Tells three outcomes apart: -1 if the script was not called, -2 if it was called without a
    // stream, otherwise the byte it read.
    int seen = -1;
    // The stream is read inside the script call, the moment at which a real script would fetch its
    // data.
    scripts->setOnCall([&](const scene2d::RecordingScriptEngine::Call&) {
        WyDataTransStream* s = LuaData::getSingleton()->getDataTransStream();
        seen = s ? s->readByte() : -2;
    });
    // Ties script handler 31 to key 21. The message below carries sub-code 12, so the receiver
    // maps 12 to key 21, and the first byte left to read is 66.
    LuaData::getSingleton()->luaSetSelectorOnRecvData(31, 21);
    inject(1006, {num(WyFieldType::i16, 12), num(WyFieldType::u8, 66)});
    EXPECT_EQ(scripts->callsOf(31).size(), 1u);
    EXPECT_EQ(seen, 66);
}

TEST_F(MessageReceiver, MessageReceiver_ConfirmationGoesOntoTheRunningScene) {
    WyEngine::WyBaseScene* scene = run(WyEngine::WyBaseScene::scene(), 1);
    // Counts confirmation windows among the direct children of the scene's UI node; children of
    // other types add 0.
    const auto windows = [&] {
        int n = 0;
        for (scene2d::Node* child : *scene->getUINode()->getChildren())
            n += dynamic_cast<ConfirmationWindow*>(child) != nullptr;
        return n;
    };
    // A cut record opens nothing; a whole one opens the dialog.
    inject(1605, {num(WyFieldType::u8, 1)});
    EXPECT_EQ(windows(), 0);
    inject(1605, {WyField{WyFieldType::str, 0, "Sure?"}, num(WyFieldType::i16, 1200), num(WyFieldType::i16, 3),
                  num(WyFieldType::u8, 5), num(WyFieldType::u8, 0)});
    EXPECT_EQ(windows(), 1);
}

// Needs no world: guideRowOf is static and maps a step to a row without looking at a scene or a
// hero.
TEST(MessageReceiverGuide, MessageReceiver_GuideRowsAsTheTableGivesThem) {
    using G = WyMsgRecive::GuideTarget;
    using C = WyMsgRecive::GuideCondition;
    struct Case {
        int step;
        G target;
        int button;
        int style;
        const char* key;
        C condition;
    };
    // Steps below 1 and above 17 give a row without a target, checked at -3, 0, 18 and 32767. A
    // null key stands for a guide without text.
    const std::vector<Case> cases = {
        {-3, G::None, 0, 0, nullptr, C::None},
        {0, G::None, 0, 0, nullptr, C::None},
        {1, G::InterFaceButton, 0, 3, nullptr, C::None},
        {2, G::FacePortrait, 0, 0, nullptr, C::None},
        {3, G::InterFaceButton, 0, 3, nullptr, C::None},
        {8, G::InterFaceButton, 0, 3, nullptr, C::None},
        {9, G::InterFaceButton, 2, 3, "guideTeamInfo", C::None},
        {10, G::MapInfoButton, 0, 0, "npcFindRoadGuideInfo", C::None},
        {11, G::FacePortrait, 0, 0, nullptr, C::HeroTitle},
        {12, G::InterFaceButton, 0, 3, "zhuangbeiaocaokaiqi,keyixiangqianbaoshi", C::None},
        {13, G::InterFaceButton, 3, 3, "shishihouzhaoxiehuobanyiqile", C::NoSyndicate},
        {14, G::VipButton, 0, 0, "tishichongzhi", C::None},
        {15, G::FacePortrait, 0, 0, "meigezhiyedouyouzijizhijiedengji", C::None},
        {16, G::FacePortrait, 0, 0, "zhuanchangxinxi", C::None},
        {17, G::InterFaceButton, 1, 3, "ninkeyishidangcanjiayixiefubenherichanghuodong", C::None},
        {18, G::None, 0, 0, nullptr, C::None},
        {32767, G::None, 0, 0, nullptr, C::None},
    };
    for (const Case& c : cases) {
        WyMsgRecive::GuideRow row = WyMsgRecive::guideRowOf(c.step);
        EXPECT_EQ(row.target, c.target) << c.step;
        // Without a target nothing is shown, so the other fields of such a row are left unchecked.
        if (c.target == G::None) continue;
        EXPECT_EQ(row.button, c.button) << c.step;
        EXPECT_EQ(row.style, c.style) << c.step;
        // A std::string cannot be built from a null pointer, so null is turned into "" on both
        // sides; the two count as equal here.
        EXPECT_EQ(std::string(row.key ? row.key : ""), std::string(c.key ? c.key : "")) << c.step;
        EXPECT_EQ(row.condition, c.condition) << c.step;
    }
}

TEST_F(MessageReceiver, MessageReceiver_GuideStepHeroTitleTextFramesTheFirstTitle) {
    EXPECT_EQ(std::string(WyMsgRecive::heroTitleGuideText({}).getData()), "");
    _stTitleAmendInfo_ first, second;
    first.name = "Knight";
    second.name = "Lord";
    // The expected text is prefix, name, suffix. With two titles given only "Knight" may appear,
    // and with an empty list above there is no text at all, not even the frame.
    std::string expected = std::string(LanguageTextParser::getSingleton()->valueOfKey("gongxihuodechenghao")) +
                           "Knight" + LanguageTextParser::getSingleton()->valueOfKey("xianshichenghao");
    EXPECT_EQ(std::string(WyMsgRecive::heroTitleGuideText({first, second}).getData()), expected);
}

namespace {

// Runs the guide steps against a scene whose nodes the test controls and a hero that records. The
// base constructor has set up the world and the routes before this one starts.
class MessageReceiverOnGuideScene : public MessageReceiver {
protected:
    MessageReceiverOnGuideScene() {
        scene = new GuideScene();
        scene->init();
        scene->autorelease();
        // The scene is autoreleased, so the director has to take hold of it here. The nodes can be
        // made afterwards because they are looked up only when a guide message arrives.
        run(scene, 2);
        // adoptRef takes over the reference that new created without adding another, so resetting
        // a slot drops the scene's hold on the node.
        for (auto& b : scene->interfaceButtons) b = scene2d::adoptRef(new scene2d::Node());
        scene->portrait = scene2d::adoptRef(new scene2d::Node());
        scene->mapInfo = scene2d::adoptRef(new scene2d::Node());
        scene->vip = scene2d::adoptRef(new scene2d::Node());
        hero = installHero<RecordingHero>(UserRecord());
    }
    // A 1186 message holds just the step as an i16; the parameter has the same width, so negative
    // steps arrive unchanged.
    void guide(int16_t step) { inject(1186, {num(WyFieldType::i16, step)}); }

    GuideScene* scene = nullptr;
    RecordingHero* hero = nullptr;
};

WyEngine::WyWindow* windowWithTag(int tag) {
    // Loading can yield null, hence the check before the tag is set; callers have to expect null
    // too.
    WyEngine::WyWindow* w = WyEngine::WyWindow::window();
    if (w) w->setTag(tag);
    return w;
}

}  // namespace

TEST_F(MessageReceiverOnGuideScene, MessageReceiver_GuideClearsTheWindowsStoresTheStepAndPoints) {
    WyEngine::WyNavigationController* stack = scene->getNavigationController();
    // Two controllers with different tags go onto the stack, so an empty stack afterwards shows
    // that all of it was cleared and not just the top.
    for (int tag : {2001, 3000}) {
        WyEngine::WyWindowController* c = WyEngine::WyWindowController::controllerWithWindow(windowWithTag(tag));
        ASSERT_NE(c, nullptr) << "resource tree not built";
        stack->addWindowController(c);
    }
    WyEngine::WyNode* ui = scene->getUINode();
    WyEngine::WyWindow* plain = windowWithTag(1003);
    // This tag is the exception to the clearing: a window that has it stays on the UI node, while
    // the one tagged 1003 is removed.
    WyEngine::WyWindow* panel = windowWithTag(GameScene::UITagTaskFindRoad);
    auto notWindow = scene2d::adoptRef(new WyEngine::WyNode());
    ui->addChild(plain);
    ui->addChild(panel);
    ui->addChild(notWindow.get());

    guide(9);
    EXPECT_EQ(stack->topWindowController(), nullptr);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(panel->getParent(), ui);      // the find-road panel stays
    EXPECT_EQ(notWindow->getParent(), ui);  // not a window
    EXPECT_EQ(WyMsgRecive::guideValue, 9);
    ASSERT_EQ(hero->guides.size(), 1u);
    // Step 9's row gives button 2, style 3 and the key guideTeamInfo. The style reaches showGuide
    // as its side, and the key as the text looked up from it.
    EXPECT_EQ(hero->guides[0].side, 3);
    EXPECT_EQ(hero->guides[0].node, scene->interfaceButtons[2].get());
    EXPECT_EQ(hero->guides[0].text, LanguageTextParser::getSingleton()->valueOfKey("guideTeamInfo"));
}

TEST_F(MessageReceiverOnGuideScene, MessageReceiver_GuideStepsPointWhereTheirRowsSay) {
    struct Case {
        int16_t step;
        scene2d::Node* node;
        int side;
        const char* key;  // null: empty text
    };
    const std::vector<Case> cases = {
        {1, scene->interfaceButtons[0].get(), 3, nullptr},
        {2, scene->portrait.get(), 0, nullptr},
        {10, scene->mapInfo.get(), 0, "npcFindRoadGuideInfo"},
        {11, scene->portrait.get(), 0, nullptr},  // no titles yet
        {13, scene->interfaceButtons[3].get(), 3, "shishihouzhaoxiehuobanyiqile"},
        {14, scene->vip.get(), 0, "tishichongzhi"},
        {17, scene->interfaceButtons[1].get(), 3, "ninkeyishidangcanjiayixiefubenherichanghuodong"},
    };
    for (const Case& c : cases) {
        // Emptied for each step, so that the size of 1 below counts this step's guide alone.
        hero->guides.clear();
        guide(c.step);
        EXPECT_EQ(WyMsgRecive::guideValue, c.step);
        ASSERT_EQ(hero->guides.size(), 1u) << c.step;
        EXPECT_EQ(hero->guides[0].node, c.node) << c.step;
        EXPECT_EQ(hero->guides[0].side, c.side) << c.step;
        EXPECT_EQ(hero->guides[0].text, c.key ? LanguageTextParser::getSingleton()->valueOfKey(c.key) : "") << c.step;
    }
    // Steps without a pointer still store the step.
    for (int16_t step : {0, -4, 18}) {
        hero->guides.clear();
        guide(step);
        // The step is stored whether or not it has a row with a target, negative values included.
        EXPECT_EQ(WyMsgRecive::guideValue, step);
        EXPECT_TRUE(hero->guides.empty()) << step;
    }
}

TEST_F(MessageReceiverOnGuideScene, MessageReceiver_GuideShowsNothingWithoutItsNodeOrInASyndicate) {
    // Step 17 points at strip button 1, which now gives null. The step is still stored, but no
    // guide may be shown for a null node.
    scene->interfaceButtons[1].reset();
    guide(17);
    EXPECT_EQ(WyMsgRecive::guideValue, 17);
    EXPECT_TRUE(hero->guides.empty());

    UserRecord member;
    // A syndicate id other than 0 fails the condition of step 13. Its button 3 still exists, so
    // the condition alone keeps the guide away.
    member.idSyn = 55;
    // The hero from the fixture has been replaced, so the member pointer must follow; otherwise
    // the checks would look at the old recorder.
    hero = installHero<RecordingHero>(member);
    guide(13);
    EXPECT_EQ(WyMsgRecive::guideValue, 13);
    EXPECT_TRUE(hero->guides.empty());
}

TEST_F(MessageReceiver, MessageReceiver_GuideOnTheRealGameScenePointsOnlyAtTheBarsThatExist) {
    GameScene* game = enterGame();
    // Installed after entering, because the user record puts a plain Hero in place and would
    // displace a recorder set earlier.
    auto* hero = installHero<RecordingHero>(UserRecord());
    for (int16_t step = 1; step <= 17; ++step) inject(1186, {num(WyFieldType::i16, step)});
    EXPECT_EQ(WyMsgRecive::guideValue, 17);
    // The expanded strip's buttons, the map bar and the VIP button; the portrait is not made before
    // the map has loaded, so its steps (2, 11, 15, 16) show nothing.
    InterFace* strip = game->getInterFace();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isExpanded());
    const std::vector<scene2d::Node*> expected = {strip->getButton(0), strip->getButton(0),
                                                  strip->getButton(0), strip->getButton(0),
                                                  strip->getButton(0), strip->getButton(0),
                                                  strip->getButton(0),  // steps 1, 3-8
                                                  strip->getButton(2), game->getMapInfoNode()->getButton(),
                                                  strip->getButton(0),  // 9, 10, 12
                                                  strip->getButton(3), game->getVipButton(),
                                                  strip->getButton(1)};  // 13, 14, 17
    // 17 steps less the 4 portrait steps leave 13 guides. The sizes must agree before the loop
    // indexes both lists.
    ASSERT_EQ(hero->guides.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Without this check a missing button would pass unseen, as null on both sides compares
        // equal.
        EXPECT_NE(expected[i], nullptr) << i;
        EXPECT_EQ(hero->guides[i].node, expected[i]) << i;
    }
    EXPECT_EQ(game->getFacePortraitButton(), nullptr);
}

TEST_F(MessageReceiver, MessageReceiver_GuideOnTheLoginSceneChangesNothing) {
    WyEngine::WyBaseScene* login = run(WyEngine::WyBaseScene::scene(), 1);
    WyEngine::WyWindow* plain = windowWithTag(1003);
    ASSERT_NE(plain, nullptr);
    login->getUINode()->addChild(plain);
    // On the game scene step 5 would point at strip button 0. Here neither the stored step nor the
    // window on the UI node may change, unlike a step without a target on the game scene, which is
    // still stored.
    inject(1186, {num(WyFieldType::i16, 5)});
    EXPECT_EQ(WyMsgRecive::guideValue, -1);
    EXPECT_EQ(plain->getParent(), login->getUINode());
}
