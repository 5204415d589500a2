// One frame of the game scene (the director's tick, drawn off-screen) on map 1001 with the hero and
// 200 players in view: shadows, names, faction titles, titles and marks, a pet behind every fourth
// player, half of them walking. The drawing runs on the calling thread only (LP_NUM_THREADS=0).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../../tests/World/GameTestSupport.h"
#include "Game/src/LanguageTextParser.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Skills/NameAct.h"
#include "Social/SystemSet.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/Player.h"
#include "World/WorldRecords.h"
#include "WyAsyncLoadImage.h"
#include "WyDataTransStream.h"
#include "WyPath.h"
#include "WyRole.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Testing.h"

namespace {

constexpr int kPlayers = 200;
constexpr float kFrame = 1.0f / 24;

struct Crowd {
    MapLayer* layer = nullptr;
    std::vector<scene2d::RefPtr<Player>> players;
    std::vector<scene2d::RefPtr<Pet>> pets;
    std::vector<scene2d::Point> homes;
};

// The hero's user record as the server sends it: role 1001 "Hero" of syndicate 77 with a title.
scene2d::RefPtr<WyDataTransStream> heroRecord() {
    gametest::UserRecord r;
    r.idSyn = 77;
    std::vector<WyField> fields = gametest::userRecordFields(r);
    fields[2].number = 100101;  // lookface: sex 1, profession 1, race 1
    fields[5].number = 11;      // profession byte
    return scene2d::RefPtr<WyDataTransStream>::adopt(WyDataTransStream::fromFields(1006, fields));
}

Crowd build(int players) {
    Crowd c;
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    LanguageTextParser::getSingleton();
    m_vecName.clear();
    systemSet[kSystemSetShowTitles] = 1;
    GameScene* scene = GameScene::node();
    scene->setTag(GameScene::SceneTagGame);
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    c.layer = new MapLayer();
    c.layer->init();
    scene->addChild(c.layer, 0, MapLayer::ChildTagMapLayer);
    c.layer->release();
    c.layer->launchMap("map_1001");
    if (!scene2d::test::pumpUntil([&] { return c.layer->isMapLoaded(); })) return c;

    auto* hero = new Hero();
    scene2d::RefPtr<WyDataTransStream> record = heroRecord();
    hero->updateWithServerInfo(record.get());
    Hero::replaceSingleton(hero);
    hero->init();
    hero->setFlag(Hero::kHeroFlag);
    c.layer->addElement(hero, hero->getID());
    hero->setPosition(scene2d::Point(330, 480));
    hero->keepPrePos(true);
    hero->setTitle();

    // 20 x 10 players over the view (640 x 960 from the map's left edge), on free cells.
    const uint32_t marks[] = {Player::kStatusTeamLeader, Player::kStatusPK, Player::kStatusEscort, 0x10};
    const char* titles[] = {"Knight", "Sage", "", "Warden"};
    for (int i = 0; i < players; ++i) {
        scene2d::Point at(20 + 30 * (i % 20), 60 + 90 * (i / 20));
        if (c.layer->isMaskPos(at)) at.x += 90;
        __SRV_PLAYER_INFO__ info;
        info.id = 5000 + uint32_t(i);
        info.idLookface = i % 2 ? 200213 : 100101;
        info.uStatus = marks[i % 4];
        info.strName = ("P" + std::to_string(i)).c_str();
        info.ucProfession = i % 2 ? 23 : 11;
        info.ucSynRank = uint8_t(1 + i % 7);
        info.idSyn = 5;
        info.strSynName = "Wolves";
        info.ucStrengthLevel = uint8_t(3 + i % 4);
        info.strTitle = titles[i % 4];
        auto p = scene2d::RefPtr<Player>::adopt(new Player());
        p->updateWithServerInfo(info);
        p->setFlag(MapLayer::kPlayerFlag);
        c.layer->addElement(p.get(), static_cast<int>(info.id));
        p->setPosition(at);
        p->setKeepEfect(info.uStatus);
        p->setTitle();
        p->battleEffect();
        c.players.push_back(p);
        c.homes.push_back(at);
        if (i % 4 == 0) {
            __SRV_EUDEMON_INFO__ pet;
            pet.idEudemon = 9000 + uint32_t(i);
            pet.idOwner = info.id;
            pet.idLookface = 790101;
            pet.strName = "Pip";
            auto e = scene2d::RefPtr<Pet>::adopt(new Pet());
            e->updateWithServerInfo(pet);
            e->setFlag(MapLayer::kPetFlag);
            c.layer->addElement(e.get(), static_cast<int>(pet.idEudemon));
            e->setPosition(scene2d::Point(at.x - 20, at.y));
            c.pets.push_back(e);
        }
    }
    // The appearance images arrive on the engine thread.
    (void)scene2d::test::pumpUntil([] { return WyAsyncLoadImage::pendingCount() == 0; }, 20);
    return c;
}

// Every other player walks between its home and a point two cells to the right.
void keepWalking(Crowd& c) {
    for (size_t i = 0; i < c.players.size(); i += 2) {
        Player* p = c.players[i].get();
        if (p->isMoving()) continue;
        const scene2d::Point& home = c.homes[i];
        scene2d::Point away(home.x + 120, home.y);
        p->moveToPoint(p->getPosition().x < home.x + 60 ? away : home);
    }
}

void frames(benchmark::State& state, bool drawing) {
    scene2d::test::Harness::Options o;
    o.frameWidth = 640;
    o.frameHeight = 960;
    o.drawing = drawing;
    scene2d::test::Harness harness(o);
    Crowd c = build(static_cast<int>(state.range(0)));
    if (!c.layer || !c.layer->isMapLoaded()) {
        state.SkipWithError("map 1001 did not load");
        return;
    }
    for (auto _ : state) {
        keepWalking(c);
        scene2d::test::tick(kFrame);
    }
    state.counters["players"] = double(c.players.size());
    state.counters["pets"] = double(c.pets.size());
    Hero::replaceSingleton(nullptr);
}

// Arg: the players in view; 0 measures the map and the hero alone.
void BM_GameSceneFrameDrawn(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_GameSceneFrameDrawn)->Arg(0)->Arg(kPlayers)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_GameSceneFrameWithoutDrawing(benchmark::State& state) { frames(state, false); }
BENCHMARK(BM_GameSceneFrameWithoutDrawing)->Arg(kPlayers)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) {
    // llvmpipe draws on the calling thread only.
    setenv("LP_NUM_THREADS", "0", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
