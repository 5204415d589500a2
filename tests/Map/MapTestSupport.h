// Shared set-up of the map tests: an engine harness whose path service reads the compiled resources,
// with the game's own state put back between tests.
#pragma once
#include <filesystem>
#include <string>

#include "../World/GameTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "host/Testing.h"
#include "scene2d/Testing.h"

namespace maptest {

inline const std::string& compiledResources() {
    static const std::string dir = std::string(ZERITHOL_BINARY_DIR) + "/res/";
    return dir;
}

class ShippedFixture {
public:
    ShippedFixture() {
        reset();
        m_update = m_harness.tempRoot() + "upd/";
        m_writable = m_harness.tempRoot() + "data/";
        for (const std::string& dir : {m_update, m_writable}) std::filesystem::create_directories(dir);
        WyPath::getInstance()->setRoots(compiledResources().c_str(), m_update.c_str(), m_writable.c_str());
    }
    ~ShippedFixture() { reset(); }

    scene2d::test::Harness& harness() { return m_harness; }
    const std::string& writable() const { return m_writable; }

private:
    static void reset() {
        gametest::resetGameSingletons();
        wytest::resetEngineLibrary();
        host::test::resetHost();
        if (LanguageTextParser::_singleton) LanguageTextParser::_singleton->release();
    }

    scene2d::test::Harness m_harness;
    std::string m_update, m_writable;
};

}  // namespace maptest

// The map layer on a running game scene, over the compiled resources (640 x 960, cells of 60
// points), with a route follower and a team that record their calls, and map 2001 loaded.
#include "../World/RoleTestSupport.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Social/SystemSet.h"
#include "Social/TeamSystem.h"
#include "World/CallRecord.h"
#include "World/Npc.h"
#include "WyDataTransThread.h"
#include "devserver/DevServer.h"

namespace maptest {

// The route follower with a route while `routing` is set; it records the calls the map makes.
class RoutingRoad : public AutoFindRoad {
public:
    bool routing = false;
    bool isFindRoading() override { return routing; }
    void destroyAllRoad() override {
        m_record.note("destroyAllRoad");
        AutoFindRoad::destroyAllRoad();
    }
    void autoFindRoadCtrl() override {
        m_record.note("autoFindRoadCtrl");
        AutoFindRoad::autoFindRoadCtrl();
    }
    void clearNpcFindRoad() override {
        m_record.note("clearNpcFindRoad");
        AutoFindRoad::clearNpcFindRoad();
    }
    void interruptFindRoad() override {
        m_record.note("interruptFindRoad");
        AutoFindRoad::interruptFindRoad();
    }
    void reStartFindRoad() override {
        m_record.note("reStartFindRoad");
        AutoFindRoad::reStartFindRoad();
    }
    const CallRecord& record() const { return m_record; }

private:
    CallRecord m_record;
};

class MapFixture {
public:
    MapFixture() : m_world(frame(640, 960)) {
        WyNetProbe::setRecording(true);
        WyPath::getInstance()->setRoots(compiledResources().c_str(), (m_world.harness().tempRoot() + "upd/").c_str(),
                                        m_world.writable().c_str());
        LanguageTextParser::getSingleton();
        m_vecName.clear();
        NPCDialog::purgeSingleton();
        AutoFindRoad::purgeSingleton();
        AutoFindRoad::_singleton = m_road = new RoutingRoad();
        TeamSystem::purgeSingleton();
        resetStatics();
    }
    ~MapFixture() {
        Hero::replaceSingleton(nullptr);
        m_vecName.clear();
        NPCDialog::purgeSingleton();
        AutoFindRoad::purgeSingleton();
        TeamSystem::purgeSingleton();
        resetStatics();
    }

    static void resetStatics() {
        MapLayer::idMap = MapLayer::idMapDoc = MapLayer::nType = MapLayer::nVersion = 0;
        MapLayer::idMapArea = 0;
        m_radius = 0;
        const int defaults[kSystemSetCount] = {0, 0, 1, 1, 1, 1, 1, 2};
        std::copy(defaults, defaults + kSystemSetCount, systemSet);
    }

    // The real game scene with a map layer of type L as child 128; the map is not launched.
    template <typename L = MapLayer>
    L* runGameScene() {
        m_scene = GameScene::node();
        EXPECT_NE(m_scene, nullptr);
        m_scene->setTag(GameScene::SceneTagGame);
        scene2d::Director::getInstance()->runScene(m_scene);
        scene2d::test::tick(0);
        auto* layer = new L();
        layer->init();
        m_scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
        layer->release();
        m_layer = layer;
        return layer;
    }

    // Launches the map and waits for its end-of-load call.
    bool loadMap(const char* name = "map_2001") {
        if (!m_layer->launchMap(name)) return false;
        return scene2d::test::pumpUntil([this] { return m_layer->isMapLoaded() && !m_layer->isLoading(); });
    }

    // The hero with the record at a cell's centre on the map.
    Hero* placeHero(float x, float y, const gametest::UserRecord& record = gametest::UserRecord()) {
        Hero* hero = roletest::RoleFixture::installHero(record);
        hero->setTag(hero->getID());
        if (hero->getMainScene() != m_layer) m_layer->addElement(hero);
        hero->setPosition(scene2d::Point(x, y));
        hero->keepPrePos(false);
        return hero;
    }

    // An NPC of the type at the cell, added through its message.
    static std::vector<std::string> npcRecord(uint32_t id, int cx, int cy, int type, const std::string& name = "Elder",
                                              uint32_t look = 790200, int animation = 0) {
        return {"u32:" + std::to_string(id),
                "u16:" + std::to_string(cx),
                "u16:" + std::to_string(cy),
                "u32:" + std::to_string(look),
                "u16:" + std::to_string(animation),
                "u16:" + std::to_string(type),
                "str:" + name,
                "i32:0",
                "u32:0",
                "u32:0",
                "u8:0",
                "u32:0",
                "u32:0",
                "u16:0",
                "str:",
                "u16:10",
                "i32:0",
                "u8:0",
                "u32:0",
                "u32:0",
                "u8:0",
                "str:",
                "u32:0",
                "u8:0"};
    }

    // Another player at a point in 1/100 cell, as message 1014 gives it.
    static std::vector<std::string> playerRecord(uint32_t id, int x100, int y100, const std::string& name,
                                                 uint32_t status = 0) {
        return {"u32:" + std::to_string(id),
                "u32:100101",
                "u32:" + std::to_string(status),
                "u32:0",
                "u16:0",
                "u16:" + std::to_string(x100),
                "u16:" + std::to_string(y100),
                "u16:0",
                "u8:0",
                "u16:0",
                "str:" + name,
                "u32:0",
                "u8:10",
                "u8:0",
                "u8:0",
                "u32:0",
                "str:",
                "u32:0",
                "u8:0",
                "u8:0",
                "str:",
                "u8:0",
                "i32:0",
                "i32:0",
                "i32:0",
                "i32:0",
                "i32:0",
                "u32:0",
                "i32:0",
                "u8:0"};
    }

    static void inject(uint16_t id, const std::vector<std::string>& notation) {
        WyMessageCenter::getInstance()->inject(id, notation);
    }

    static std::vector<WySentMessage> sent(uint16_t id) { return roletest::sentWithId(id); }

    GameScene* scene() const { return m_scene; }
    MapLayer* layer() const { return m_layer; }
    RoutingRoad* road() const { return m_road; }
    WorldFixture& world() { return m_world; }

private:
    WorldFixture m_world;
    GameScene* m_scene = nullptr;
    MapLayer* m_layer = nullptr;
    RoutingRoad* m_road = nullptr;
};

// A world ready for a scenario over loopback: the compiled resources, the texts, no worn titles, the
// map statics reset, the receiver listening and an empty scene running; then the dev server playing
// tools/devserver/scenarios/<name>.json, with the game connection started towards it.
inline ::testing::AssertionResult playScenario(WorldFixture& world, devserver::DevServer& server, const char* name) {
    WyPath::getInstance()->setRoots(compiledResources().c_str(), (world.harness().tempRoot() + "upd/").c_str(),
                                    world.writable().c_str());
    LanguageTextParser::getSingleton();
    m_vecName.clear();
    MapFixture::resetStatics();
    WyMsgRecive::getSingleton()->init();
    scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
    scene2d::test::tick(0);

    std::string error;
    const std::string path = std::string(ZERITHOL_SOURCE_DIR "/tools/devserver/scenarios/") + name + ".json";
    if (!server.loadFile(path, &error) || !server.start(0, 0, &error)) return ::testing::AssertionFailure() << error;
    WyDataTransThread* conn = WyDataTransThread::getInstance();
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();
    return ::testing::AssertionSuccess();
}

// How many frames of that id the server received and checked (the ones an expect step skipped
// as ignored are left out).
inline int countReceived(const devserver::DevServer& server, int id) {
    int n = 0;
    for (const nlohmann::json& ev : server.events())
        n += ev.value("event", "") == "received" && ev.value("id", 0) == id && !ev.value("ignored", false);
    return n;
}

}  // namespace maptest
