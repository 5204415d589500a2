// Decoding a typical message (plain, and among a running game's registrations) against copying its
// bytes; unpacking a 50 MB archive against `unzip`;
// a 100 MB loopback download against `curl`. Compare the pairs within one run.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "WyDataTransStream.h"
#include "WyHttpClient.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "WyZip.h"
#include "devserver/DevServer.h"
#include "scene2d/Director.h"
#include "scene2d/Node.h"
#include "scene2d/Scene.h"
#include "scene2d/Testing.h"
#include "scene2d/TouchDispatcher.h"

namespace fs = std::filesystem;

namespace {

// Ten mixed integer fields and two strings, as a login or role record looks.
std::vector<uint8_t> typicalPayload() {
    WyDataTransStream s(1080);
    s << uint8_t(1) << int8_t(-2) << uint16_t(300) << int16_t(-400) << uint32_t(100000) << int32_t(-5) << uint32_t(7)
      << int32_t(306) << uint16_t(12) << uint8_t(255);
    s << "Hero of the north"
      << "127.0.0.1_4000 line one";
    return s.payload();
}

// A role record as a handler fills it from the message.
struct TypicalRecord {
    uint8_t kind = 0;
    int8_t delta = 0;
    uint16_t level = 0;
    int16_t x = 0;
    uint32_t exp = 0;
    int32_t y = 0;
    uint32_t gold = 0;
    int32_t map = 0;
    uint16_t job = 0;
    uint8_t flags = 0;
    WyString name;
    WyString address;
};

// One message as the message centre receives it: the stream made on the heap around the received
// bytes (shared, not copied), every field read into a record, then everything destroyed.
void decodeTypical(benchmark::State& state, const std::shared_ptr<const std::vector<uint8_t>>& payload) {
    for (auto _ : state) {
        auto* in = new WyDataTransStream(1080, payload);
        TypicalRecord r;
        *in >> r.kind >> r.delta >> r.level >> r.x >> r.exp >> r.y >> r.gold >> r.map >> r.job >> r.flags >> r.name >>
            r.address;
        benchmark::DoNotOptimize(r);
        in->release();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload->size()));
}

// No registry holds anything; run before the in-game setting, whose message-centre hook stays.
void BM_DecodeTypicalMessage(benchmark::State& state) {
    decodeTypical(state, std::make_shared<const std::vector<uint8_t>>(typicalPayload()));
}
BENCHMARK(BM_DecodeTypicalMessage);

class TouchHandler : public scene2d::Ref, public scene2d::StandardTouchDelegate, public scene2d::TargetedTouchDelegate {
public:
    void handle(WyDataTransStream*) {}
};

// As in a running game: the message centre's destroy hook with routes, 50 standard and 50 targeted
// touch delegates, and 100 nodes with timers, all alive while messages are decoded.
void BM_DecodeTypicalMessageInGame(benchmark::State& state) {
    scene2d::test::Harness harness;
    scene2d::Scene* scene = harness.runNewScene();
    scene2d::TouchDispatcher* touches = scene2d::Director::getInstance()->getTouchDispatcher();
    std::vector<TouchHandler*> handlers;
    for (int i = 0; i < 100; ++i) {
        auto* h = new TouchHandler();
        if (i % 2)
            touches->addStandardDelegate(h, i % 3 - 1);
        else
            touches->addTargetedDelegate(h, i % 3 - 1, true);
        WyMessageCenter::getInstance()->registCommand(static_cast<uint16_t>(2000 + i), h,
                                                      WY_MSGFN(TouchHandler::handle));
        handlers.push_back(h);
    }
    for (int i = 0; i < 100; ++i) {
        scene2d::Node* node = scene2d::Node::create();
        scene->addChild(node);
        node->scheduleUpdate();
        node->schedule(S2D_SCHEDULE(scene2d::Ref::update), 0.5f);
    }
    scene2d::test::tick(0);
    decodeTypical(state, std::make_shared<const std::vector<uint8_t>>(typicalPayload()));
    for (TouchHandler* h : handlers) h->release();
}
BENCHMARK(BM_DecodeTypicalMessageInGame);

void BM_MemcpyTypicalMessage(benchmark::State& state) {
    const std::vector<uint8_t> payload = typicalPayload();
    std::vector<uint8_t> copy(payload.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), payload.data(), payload.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(payload.size()));
}
BENCHMARK(BM_MemcpyTypicalMessage);

// Half compressible text, half random bytes.
std::string mixedContent(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = (i / 4096) % 2 ? static_cast<char>(rng()) : static_cast<char>('a' + (i * 31 + i / 7) % 26);
    return s;
}

const fs::path& workDir() {
    static fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("wyengine_bench_" + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// About 50 MB of content in 50 entries.
const std::string& archive50() {
    static std::string path = [] {
        std::string p = (workDir() / "pkg50.zip").string();
        int err = 0;
        zip_t* za = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        for (int i = 0; i < 50; ++i) {
            std::string content = mixedContent(1000 * 1000, i);
            void* buf = std::malloc(content.size());
            std::memcpy(buf, content.data(), content.size());
            zip_source_t* src = zip_source_buffer(za, buf, content.size(), 1);
            zip_file_add(za, ("res/file" + std::to_string(i) + ".bin").c_str(), src, ZIP_FL_ENC_UTF_8);
        }
        zip_close(za);
        return p;
    }();
    return path;
}

struct ZipDone : WyZipDelegate {
    bool done = false, ok = false;
    void onZipUncompressCompleted(WyZip*, const char*) override { done = ok = true; }
    void onZipUncompressError(WyZip*, const char*) override { done = true; }
};

void BM_Unzip50MB_WyZip(benchmark::State& state) {
    scene2d::test::Harness harness;
    const std::string& archive = archive50();
    const std::string out = (workDir() / "out_wyzip/").string();
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        WyZip zip;
        ZipDone d;
        zip.setDelegate(&d);
        zip.uncompressFile(archive.c_str(), out.c_str());
        if (!scene2d::test::pumpUntil([&] { return d.done; }, 120) || !d.ok) state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_Unzip50MB_WyZip)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Unzip50MB_Command(benchmark::State& state) {
    const std::string& archive = archive50();
    const std::string out = (workDir() / "out_cmd/").string();
    for (auto _ : state) {
        fs::remove_all(out);
        fs::create_directories(out);
        std::string cmd = "unzip -q -o '" + archive + "' -d '" + out + "'";
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("unzip command failed");
    }
}
BENCHMARK(BM_Unzip50MB_Command)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A dev server serving a 100 MB file.
devserver::DevServer& fileServer() {
    static devserver::DevServer* server = [] {
        const fs::path files = workDir() / "files";
        fs::create_directories(files);
        std::ofstream out(files / "big.bin", std::ios::binary);
        std::string chunk = mixedContent(1000 * 1000, 99);
        for (int i = 0; i < 100; ++i) out << chunk;
        out.close();
        auto* s = new devserver::DevServer();
        s->load(nlohmann::json{{"files", files.string()}});
        s->start();
        return s;
    }();
    return *server;
}

std::string bigUrl() { return "http://127.0.0.1:" + std::to_string(fileServer().httpPort()) + "/files/big.bin"; }

struct GetDone : WyHttpClientDelegate {
    bool done = false, ok = false;
    void onHttpGetCompleted(WyHttpClient*, const char*) override { done = ok = true; }
    void onHttpGetError(WyHttpClient*, const char*) override { done = true; }
};

void BM_Download100MB_WyHttpClient(benchmark::State& state) {
    scene2d::test::Harness harness;
    const std::string url = bigUrl();
    const std::string update = (workDir() / "update/").string();
    fs::create_directories(update);
    WyPath::getInstance()->setRoots(workDir().c_str(), update.c_str(), update.c_str());
    const std::string target = update + "big.bin";
    for (auto _ : state) {
        WyHttpClient client;
        GetDone d;
        client.setDelegate(&d);
        client.getFile(url.c_str(), target.c_str());
        if (!scene2d::test::pumpUntil([&] { return d.done; }, 120) || !d.ok) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1000 * 1000);
}
BENCHMARK(BM_Download100MB_WyHttpClient)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_Download100MB_Command(benchmark::State& state) {
    const std::string url = bigUrl();
    const std::string target = (workDir() / "curl_big.bin").string();
    for (auto _ : state) {
        std::string cmd = "curl -s --noproxy '*' -o '" + target + "' '" + url + "'";
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("curl command failed");
    }
    state.SetBytesProcessed(state.iterations() * 100 * 1000 * 1000);
}
BENCHMARK(BM_Download100MB_Command)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(workDir());
    return 0;
}
