// Shared set-up of the role tests: a 640 x 960 window at content scale 1 (map cells of 60 points),
// the compiled resources, a game scene whose map layer records what the roles ask of it, and map
// 1001 loaded into that layer.
#pragma once
#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Skills/NameAct.h"
#include "World/AutoFindRoad.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/NPCDialog.h"
#include "World/Pet.h"
#include "World/Player.h"
#include "World/WyMsgRecive.h"
#include "WorldTestSupport.h"
#include "WyAnimation.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "scene2d/Director.h"

namespace roletest {

// Records the lookups and actions the roles ask of the map layer.
class RecordingMapLayer : public MapLayer {
public:
    std::vector<std::string> calls;
    std::vector<scene2d::Point> npcLookups;
    scene2d::RefPtr<MapObject> npc;  // answered for its own position
    MapObject* getNpcByPos(const scene2d::Point& p) override {
        npcLookups.push_back(p);
        return npc && npc->getPosition().x == p.x && npc->getPosition().y == p.y ? npc.get() : nullptr;
    }
    void clickNpc(MapObject* n) override { calls.push_back("clickNpc " + std::to_string(n ? n->getTag() : 0)); }
    void startAutoHangUp(int radius) override { calls.push_back("startAutoHangUp " + std::to_string(radius)); }
    void endAutoHangUp() override { calls.push_back("endAutoHangUp"); }
    void findNearestMonster() override { calls.push_back("findNearestMonster"); }
    void removeOnTouchAtMapAnimation() override { calls.push_back("removeOnTouchAtMapAnimation"); }
    void removeStopFindRoadTitleWindow() override { calls.push_back("removeStopFindRoadTitleWindow"); }
};

// Records the route follower's check.
class RecordingRoad : public AutoFindRoad {
public:
    int destroyed = 0;
    void destroyCurRoad() override { ++destroyed; }
};

inline scene2d::test::Harness::Options bigWindow() { return frame(640, 960); }

inline std::vector<WySentMessage> sentWithId(uint16_t id) {
    std::vector<WySentMessage> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(m);
    return out;
}

inline std::vector<int64_t> numbers(const WySentMessage& m) {
    std::vector<int64_t> out;
    for (const WyField& f : m.fields) out.push_back(f.number);
    return out;
}

// The record of a pet of look 790101 named "Pip".
inline __SRV_EUDEMON_INFO__ petInfo(uint32_t id, uint32_t owner) {
    __SRV_EUDEMON_INFO__ info;
    info.idEudemon = id;
    info.idOwner = owner;
    info.idLookface = 790101;
    info.strName = "Pip";
    return info;
}

// A pet of that record standing on the layer at the point.
inline scene2d::RefPtr<Pet> petOnMap(MapLayer* layer, uint32_t id, uint32_t owner, const scene2d::Point& at) {
    auto pet = scene2d::RefPtr<Pet>::adopt(new Pet());
    pet->updateWithServerInfo(petInfo(id, owner));
    pet->setFlag(MapLayer::kPetFlag);
    layer->addElement(pet.get(), static_cast<int>(id));
    pet->setPosition(at);
    return pet;
}

class RoleFixture {
public:
    RoleFixture() : m_world(bigWindow()) {
        WyNetProbe::setRecording(true);
        WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
        LanguageTextParser::getSingleton();
        m_vecName.clear();
        NPCDialog::purgeSingleton();
        AutoFindRoad::purgeSingleton();
        AutoFindRoad::_singleton = m_road = new RecordingRoad();
        MapLayer::nType = 0;
    }
    ~RoleFixture() {
        Hero::replaceSingleton(nullptr);
        m_vecName.clear();
        NPCDialog::purgeSingleton();
        AutoFindRoad::purgeSingleton();
    }

    // A game scene running with a recording map layer; the map is not launched.
    RecordingMapLayer* runGameScene() {
        GameScene* scene = GameScene::node();
        scene->setTag(GameScene::SceneTagGame);
        scene2d::Director::getInstance()->runScene(scene);
        scene2d::test::tick(0);
        m_layer = new RecordingMapLayer();
        m_layer->init();
        scene->addChild(m_layer, 0, MapLayer::ChildTagMapLayer);
        m_layer->release();
        return m_layer;
    }

    // Map 1001 loaded into the layer.
    bool loadMap() {
        if (!m_layer->launchMap("map_1001")) return false;
        return scene2d::test::pumpUntil([this] { return m_layer->isMapLoaded(); });
    }

    // A hero holding the record, made the singleton and initialised.
    static Hero* installHero(const gametest::UserRecord& record = gametest::UserRecord(), uint32_t lookface = 100101) {
        auto* hero = new Hero();
        std::vector<WyField> fields = gametest::userRecordFields(record);
        fields[2].number = lookface;
        WyDataTransStream* s = WyDataTransStream::fromFields(1006, fields);
        EXPECT_TRUE(hero->updateWithServerInfo(s));
        s->release();
        Hero::replaceSingleton(hero);
        hero->init();
        hero->setFlag(Hero::kHeroFlag);
        return hero;
    }

    // Runs frames of dt until the time passed.
    static void run(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) scene2d::test::tick(dt);
    }

    RecordingRoad* road() const { return m_road; }
    RecordingMapLayer* layer() const { return m_layer; }
    WorldFixture& world() { return m_world; }

private:
    WorldFixture m_world;
    RecordingMapLayer* m_layer = nullptr;
    RecordingRoad* m_road = nullptr;
};

}  // namespace roletest
