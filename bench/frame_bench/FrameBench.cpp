// One frame of the game scene (the director's tick, drawn off-screen) on map 1001 with the hero and
// 200 players in view: shadows, names, faction titles, titles and marks, a pet behind every fourth
// player, half of them walking. llvmpipe rasterises on four threads of its own, standing in for the
// GPU: the CPU column is the game thread's share (the engine's work and GL's front end), the time
// column the wall time per frame, set by how fast the four threads fill.
//
// The road's scene: the village map 2001 as the map message brings it, with the face bar filled from
// the hero's record, the menu strip and the map bar; the village's NPCs and twelve more with quest
// marks and talk texts along the hero's walk, so their bubbles come and go; the same 200 players and
// pets around the hero; chat lines arriving in the overlay every three seconds. The hero walks
// across the village and back. Each frame is timed in the game thread's CPU: the mean and the worst
// are counters in milliseconds, beside the visible bubbles, overlay lines and draw calls on average.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../../tests/World/GameTestSupport.h"
#include "../common/DrawingMain.h"
#include "Game/src/LanguageTextParser.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Skills/NameAct.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatText.h"
#include "Social/SystemSet.h"
#include "World/Hero.h"
#include "World/HeroFaceBar.h"
#include "World/Npc.h"
#include "World/Pet.h"
#include "World/Player.h"
#include "World/WorldRecords.h"
#include "WyAsyncLoadImage.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "WyRole.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Testing.h"

namespace {

constexpr int kPlayers = 200;
constexpr float kFrame = 1.0f / 24;
constexpr float kCell = 60;

struct Crowd {
    GameScene* scene = nullptr;
    MapLayer* layer = nullptr;
    std::vector<scene2d::RefPtr<Player>> players;
    std::vector<scene2d::RefPtr<Pet>> pets;
    std::vector<scene2d::Point> homes;
    std::vector<scene2d::RefPtr<Npc>> npcs;
};

void inject(uint16_t id, const std::vector<std::string>& fields) { WyMessageCenter::getInstance()->inject(id, fields); }

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The hero's user record as the server sends it: role 1001 "Hero" of syndicate 77 with a title.
scene2d::RefPtr<WyDataTransStream> heroRecord() {
    gametest::UserRecord r;
    r.idSyn = 77;
    std::vector<WyField> fields = gametest::userRecordFields(r);
    fields[2].number = 100101;  // lookface: sex 1, profession 1, race 1
    fields[5].number = 11;      // profession byte
    return scene2d::RefPtr<WyDataTransStream>::adopt(WyDataTransStream::fromFields(1006, fields));
}

// The game scene running with an empty map layer.
void runGameScene(Crowd& c) {
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");
    LanguageTextParser::getSingleton();
    m_vecName.clear();
    systemSet[kSystemSetShowTitles] = 1;
    c.scene = GameScene::node();
    c.scene->setTag(GameScene::SceneTagGame);
    scene2d::Director::getInstance()->runScene(c.scene);
    scene2d::test::tick(0);
    c.layer = new MapLayer();
    c.layer->init();
    c.scene->addChild(c.layer, 0, MapLayer::ChildTagMapLayer);
    c.layer->release();
}

Hero* installHero() {
    auto* hero = new Hero();
    scene2d::RefPtr<WyDataTransStream> record = heroRecord();
    hero->updateWithServerInfo(record.get());
    Hero::replaceSingleton(hero);
    hero->init();
    hero->setFlag(Hero::kHeroFlag);
    return hero;
}

void placeHero(Crowd& c, Hero* hero, const scene2d::Point& at) {
    if (hero->getMainScene() != c.layer) c.layer->addElement(hero, hero->getID());
    hero->setPosition(at);
    hero->keepPrePos(true);
    hero->setTitle();
}

// 20 x 10 players over the view (640 x 960 from `origin`), on free cells.
void addPlayers(Crowd& c, int players, const scene2d::Point& origin) {
    const uint32_t marks[] = {Player::kStatusTeamLeader, Player::kStatusPK, Player::kStatusEscort, 0x10};
    const char* titles[] = {"Knight", "Sage", "", "Warden"};
    for (int i = 0; i < players; ++i) {
        scene2d::Point at(origin.x + 20 + 30 * (i % 20), origin.y + 60 + 90 * (i / 20));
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
}

// The appearance images arrive on the engine thread.
void waitForImages() {
    (void)scene2d::test::pumpUntil([] { return WyAsyncLoadImage::pendingCount() == 0; }, 20);
}

Crowd build(int players) {
    Crowd c;
    runGameScene(c);
    c.layer->launchMap("map_1001");
    if (!scene2d::test::pumpUntil([&] { return c.layer->isMapLoaded(); })) return c;
    placeHero(c, installHero(), scene2d::Point(330, 480));
    addPlayers(c, players, scene2d::Point(0, 0));
    waitForImages();
    return c;
}

// An NPC record 2030 as the road's server sends it.
std::vector<std::string> npcRecord(uint32_t id, int cx, int cy, uint32_t look, int type, const std::string& name,
                                   int status, const std::string& talk, int radius = 0) {
    const std::string u = "u32:0";
    return {"u32:" + std::to_string(id),
            "u16:" + std::to_string(cx),
            "u16:" + std::to_string(cy),
            "u32:" + std::to_string(look),
            "u16:0",
            "u16:" + std::to_string(type),
            "str:" + name,
            "i32:" + std::to_string(radius),
            u,
            u,
            "u8:" + std::to_string(status),
            u,
            u,
            "u16:0",
            "str:",
            "u16:10",
            "i32:0",
            "u8:0",
            u,
            u,
            "u8:100",
            "str:" + talk,
            u,
            "u8:0"};
}

// The road's chat lines, sent again and again.
const char* const kChatLines[][2] = {
    {"艾莉亚", "*1大家好！b3"}, {"布兰", "*4一起去打史莱姆吗？"}, {"", "*6今晚八点开放新手活动"}};

void chatLine(int n) {
    const auto& line = kChatLines[n % 3];
    inject(1004, {"u32:0", n % 3 == 2 ? "u16:2011" : "u16:2021", "u16:0", "u32:0", std::string("str:") + line[0],
                  "str:", std::string("str:") + line[1]});
}

// The hero's walk across the village, on row 12 left of the wall.
constexpr int kWalkRow = 12, kWalkFrom = 13, kWalkTo = 23;

Crowd buildRoad(int players) {
    Crowd c;
    runGameScene(c);
    Hero* hero = installHero();
    c.scene->initHeroInfoBar();
    const scene2d::Point start(kWalkFrom * kCell, kWalkRow * kCell);
    hero->setPosition(start);
    inject(1110, {"u32:2001", "u32:2001", "u32:0", "str:新手村", "u32:1", "u8:1"});
    if (!scene2d::test::pumpUntil([&] { return c.layer->isMapLoaded() && !c.layer->isLoading(); })) return c;
    placeHero(c, hero, start);
    inject(MapLayer::kMsgMapPortal, {"u8:0", "u8:1", "u8:1", "u8:40", "u8:50", "str:南郊"});

    // The village as the road leaves it.
    inject(2030, npcRecord(20001, 30, 11, 790200, 2, "村长", 0, "欢迎来到新手村！"));
    inject(2030, npcRecord(20002, 14, 14, 790300, 3, "铁匠", 0, ""));
    inject(2030, npcRecord(20003, 22, 16, 790400, 200, "史莱姆", 0, ""));
    inject(2030, npcRecord(20006, 28, 16, 790400, 200, "野狼", 0, "", 2));
    inject(2030, npcRecord(20010, 20, 10, 790300, 2, "向导", 1, ""));
    // Twelve more two cells off the walk, each with a quest mark and a talk text.
    for (int i = 0; i < 12; ++i) {
        const int cx = kWalkFrom + 2 * (i % 6) + (i / 6);
        const int cy = i < 6 ? kWalkRow - 2 : kWalkRow + 2;
        inject(2030, npcRecord(20100 + uint32_t(i), cx, cy, i % 2 ? 790300 : 790200, 2 + i % 2,
                               "路人" + std::to_string(i), 1 + i % 4, "你好，旅行者！"));
    }
    for (uint32_t id : {20001u, 20002u, 20003u, 20006u, 20010u}) {
        if (Npc* npc = c.layer->getNpc(int(id))) c.npcs.emplace_back(npc);
    }
    for (int i = 0; i < 12; ++i) {
        if (Npc* npc = c.layer->getNpc(20100 + i)) c.npcs.emplace_back(npc);
    }

    addPlayers(c, players, scene2d::Point(start.x - 330, start.y - 480));
    ChatProcessor::getSingleton();
    for (int i = 0; i < 3; ++i) chatLine(i);
    waitForImages();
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

void heroWalking() {
    Hero* hero = Hero::_singleton;
    if (!hero || hero->isMoving()) return;
    const float mid = (kWalkFrom + kWalkTo) * kCell / 2;
    const float x = hero->getPosition().x < mid ? kWalkTo * kCell : kWalkFrom * kCell;
    hero->moveToPoint(scene2d::Point(x, kWalkRow * kCell));
}

int visibleBubbles(const Crowd& c) {
    int n = 0;
    for (const auto& npc : c.npcs) {
        scene2d::Node* bubble = npc->getTalkNode();
        if (bubble && bubble->getIsVisible() && bubble->getParent()) ++n;
    }
    return n;
}

// A 640 x 960 frame, drawn or only walked.
scene2d::test::Harness::Options screen(bool drawing) {
    scene2d::test::Harness::Options o;
    o.frameWidth = 640;
    o.frameHeight = 960;
    o.drawing = drawing;
    return o;
}

void frames(benchmark::State& state, bool drawing) {
    scene2d::test::Harness harness(screen(drawing));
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

// Arg: the players around the hero.
void BM_RoadSceneFrameDrawn(benchmark::State& state) {
    scene2d::test::Harness harness(screen(true));
    Crowd c = buildRoad(static_cast<int>(state.range(0)));
    if (!c.layer || !c.layer->isMapLoaded() || c.npcs.size() != 17) {
        state.SkipWithError("the village did not load with its NPCs");
        return;
    }
    long frame = 0;
    auto step = [&] {
        keepWalking(c);
        heroWalking();
        if (frame % 72 == 0) chatLine(int(frame / 72));
        ++frame;
        scene2d::test::tick(kFrame);
    };
    // The first walk loads the looks, bubbles and marks of the whole route once.
    for (int i = 0; i < 24 * 12; ++i) step();
    double worst = 0, total = 0;
    long count = 0, bubbles = 0, lines = 0;
    const unsigned long callsBefore = scene2d::render::drawCallCount();
    for (auto _ : state) {
        const double begin = threadMs();
        step();
        const double ms = threadMs() - begin;
        worst = std::max(worst, ms);
        total += ms;
        ++count;
        bubbles += visibleBubbles(c);
        lines += long(c.scene->getChatText()->getLines().size());
    }
    const double n = count ? double(count) : 1;
    state.counters["mean_ms"] = total / n;
    state.counters["worst_ms"] = worst;
    state.counters["players"] = double(c.players.size());
    state.counters["pets"] = double(c.pets.size());
    state.counters["npcs"] = double(c.npcs.size());
    state.counters["bubbles"] = double(bubbles) / n;
    state.counters["chat_lines"] = double(lines) / n;
    state.counters["draw_calls"] = double(scene2d::render::drawCallCount() - callsBefore) / n;
    c.npcs.clear();
    ChatProcessor::purgeSingleton();
    Hero::replaceSingleton(nullptr);
}
BENCHMARK(BM_RoadSceneFrameDrawn)->Arg(kPlayers)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

int main(int argc, char** argv) { return runDrawingBenchmarks(argc, argv, 4); }
