// Shared pieces of the network tests: the engine reset, the dev server fixture, a recording target and
// delegates, real-time waits for worker threads, and zip archives built with libzip.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WyDataTransStream.h"
#include "WyHttpClient.h"
#include "WyZip.h"
#include "devserver/DevServer.h"
#include "scene2d/Ref.h"
#include "scene2d/Testing.h"

namespace wynet {

// Resets the engine and the library (the harness takes the connection down and puts the probe back
// online) and the HTTP limits.
class NetTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string root();  // temporary directory, ends with '/'
    std::unique_ptr<scene2d::test::Harness> harness_;
};

class Recorder;

// A NetTest with a dev server on loopback and a recording target (released at the end).
class ServerTest : public NetTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // Loads the scenario and starts the server on free ports.
    void startServer(const nlohmann::json& scenario);

    devserver::DevServer server;
    Recorder* rec = nullptr;
};

// Records the connection's selectors and the messages routed to it.
class Recorder : public scene2d::Ref {
public:
    std::vector<std::string> calls;                  // "success", "failed", "interrupt", "msg <id>"
    std::vector<std::vector<std::string>> messages;  // fields read per message, in notation
    std::vector<WyMessageSource> sources;
    scene2d::Ref* lastSender = nullptr;
    std::function<void(WyDataTransStream*)> reader;  // reads a message's fields into notation

    void onSuccess(scene2d::Ref* sender) { calls.push_back("success"), lastSender = sender; }
    void onFailed(scene2d::Ref* sender) { calls.push_back("failed"), lastSender = sender; }
    void onInterrupt(scene2d::Ref* sender) { calls.push_back("interrupt"), lastSender = sender; }
    void onMessage(WyDataTransStream* s);
    int count(const std::string& call) const;
};

struct HttpRecorder : WyHttpClientDelegate {
    std::vector<std::string> calls;
    std::vector<std::pair<int, int>> progress;  // (total, done)
    int beginTotal = -2;
    int speeds = 0;
    std::string path;
    void onHttpRequestError(WyHttpClient*) override { calls.push_back("requestError"); }
    void onHttpGetBegin(WyHttpClient*, const char*, int total) override {
        calls.push_back("begin");
        beginTotal = total;
    }
    void onHttpGetting(WyHttpClient*, const char*, int total, int done) override { progress.emplace_back(total, done); }
    void onHttpSpeed(WyHttpClient*, int) override { ++speeds; }
    void onHttpGetCompleted(WyHttpClient*, const char* p) override {
        calls.push_back("completed");
        path = p;
    }
    void onHttpGetError(WyHttpClient*, const char* p) override {
        calls.push_back("getError");
        path = p;
    }
};

struct ZipRecorder : WyZipDelegate {
    std::vector<std::string> calls;
    std::vector<std::pair<std::string, int>> progress;
    void onZipUncompressBegin(WyZip*, const char*) override { calls.push_back("begin"); }
    void onZipUncompressing(WyZip*, const char* entry, int percent) override { progress.emplace_back(entry, percent); }
    void onZipUncompressCompleted(WyZip*, const char*) override { calls.push_back("completed"); }
    void onZipUncompressError(WyZip*, const char*) override { calls.push_back("error"); }
};

// Waits in real time (bounded, 5 s) without running a frame, for results a worker is still posting.
bool waitRealTime(const std::function<bool()>& condition, double seconds = 5.0);

// A loopback port where nothing listens.
uint16_t closedPort();

// A zip built with libzip; each entry: name, content, and for special entries Unix mode bits.
struct ZipEntry {
    std::string name;
    std::string content;
    unsigned mode = 0;  // 0: regular file (or directory when the name ends with '/')
};
bool buildZip(const std::string& path, const std::vector<ZipEntry>& entries, bool store = false);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace wynet
