// The HTTP client against the dev server: framed requests and their answers, every request error,
// downloads with progress and their failures, stop, and the WAP proxy.
#include <gtest/gtest.h>

#include <filesystem>

#include "WyDevice.h"
#include "WyHttpClient.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyNetTestSupport.h"
#include "WyPath.h"
#include "devserver/DevServer.h"
#include "scene2d/EngineQueue.h"

using devserver::DevServer;
using json = nlohmann::json;
using namespace wynet;
using scene2d::test::pumpUntil;
using scene2d::test::tick;

namespace {

// Fixture that pairs one client with two recorders: http takes the delegate's callbacks, rec takes
// the messages routed by id. Tests queue work with request() or client.getFile(), run frames until
// something is recorded, then compare the recorded calls as exact lists, so an extra callback
// fails a test just as a lost one does.
class WyHttp : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // Id 3 is the one used by the broken and oversized answers below; registering it makes a
        // frame that was wrongly dispatched from such a body show up in rec.
        for (uint16_t id : {1052, 1504, 3})
            WyMessageCenter::getInstance()->registCommand(id, rec, WY_MSGFN(Recorder::onMessage));
        client.setDelegate(&http);
        update = root() + "update/";
        writable = root() + "writable/";
        std::filesystem::create_directories(update);
        std::filesystem::create_directories(writable);
        files = root() + "files/";
        std::filesystem::create_directories(files);
        // Downloads may only land under update and writable. The server's own files directory lies
        // beside them, so source and target never share a path.
        WyPath::getInstance()->setRoots((root() + "res/").c_str(), update.c_str(), writable.c_str());
    }
    void TearDown() override {
        // The client is a member and outlives TearDown, so it is stopped here, before the base
        // class takes down the engine and releases rec.
        client.stop();
        ServerTest::TearDown();
    }

    void start(json scenario) {
        // The scenario is a by-value copy, so the served directory can be added without touching
        // the caller's object.
        scenario["files"] = files;
        startServer(scenario);
    }

    // A negative port stands for the dev server's HTTP port, looked up at call time because it is
    // only known once the server has started.
    void request(uint16_t id, const char* host = "127.0.0.1", int port = -1) {
        WyDataTransStream s(id);
        s << uint8_t(1) << "zerithol";
        client.requestWithStream(host, port < 0 ? server.httpPort() : static_cast<uint16_t>(port), &s);
    }

    // True on either outcome, an error callback or a message, so a wait also ends when the wrong
    // one arrives and the checks after it can say which.
    bool settled() { return !http.calls.empty() || !rec->calls.empty(); }

    // Declared before client so that it is destroyed after it: the client holds a pointer to this
    // delegate.
    HttpRecorder http;
    WyHttpClient client;
    std::string update, writable, files;
};

// Builds the JSON for one frame whose payload is given as hex, two digits per byte: 60000 bytes
// become 120000 letters.
std::string bigRawFrame(int id, size_t bytes) {
    return R"({"id": )" + std::to_string(id) + R"(, "fields": ["raw:)" + std::string(bytes * 2, 'a') + R"("]})";
}

}  // namespace

TEST_F(WyHttp, RequestAnswerFramesAreDispatchedInOrderWithTheClient) {
    WyNetProbe::setRecording(true);
    start(json::parse(R"({"http": [{"on": 1504, "reply": [
        {"id": 1504, "fields": ["u8:1", "str:first"]}, {"id": 1052, "fields": ["u8:2", "str:second"]}]}]})"));
    request(1504);
    ASSERT_TRUE(server.waitForEvent([](const json& e) { return e["event"] == "sent" && e["channel"] == "http"; }));
    // This wait runs no frame, so the answer stays queued. The empty rec after it shows that
    // handlers run on a frame and not on the worker; a single tick then delivers both messages.
    ASSERT_TRUE(waitRealTime([] { return scene2d::EngineQueue::pending() > 0; }));
    EXPECT_TRUE(rec->calls.empty());
    tick(0);
    ASSERT_EQ(rec->calls, (std::vector<std::string>{"msg 1504", "msg 1052"}));
    EXPECT_EQ(rec->messages[0], (std::vector<std::string>{"u8:1", "str:first"}));
    EXPECT_EQ(rec->messages[1], (std::vector<std::string>{"u8:2", "str:second"}));
    for (const auto& src : rec->sources) {
        EXPECT_EQ(src.kind, WyMessageSource::Http);
        EXPECT_EQ(src.client, &client);
    }
    EXPECT_TRUE(http.calls.empty());
    // The server got exactly the frame that was written.
    EXPECT_TRUE(server.waitForEvent([](const json& e) {
        // The payload is the byte 01, the string length 0008 in big-endian order, then the eight
        // characters of "zerithol".
        return e["event"] == "received" && e["id"] == 1504 &&
               e["payload"] ==
                   "010008"
                   "7a65726974686f6c";
    }));
    auto last = WyNetProbe::lastSent(1504);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->channel, WyNetChannel::Http);
    EXPECT_EQ(last->port, server.httpPort());
}

TEST_F(WyHttp, EveryFailedRequestCallsRequestErrorOnce) {
    // 72 frames of 60000 bytes make 4,320,000 payload bytes, just over the 4,194,304 of 4 MiB.
    // Each frame is small, so it is the body's total that breaks the limit.
    std::string big = "[" + bigRawFrame(3, 60000);
    for (int i = 1; i < 72; ++i) big += "," + bigRawFrame(3, 60000);
    big += "]";
    // In the raw answers the first four bytes are a frame's length: 00100001 is 1,048,577, one
    // above 1 MiB, and 0000000a announces ten bytes that never come. Rule 5 puts a good frame
    // ahead of the cut one; rec must stay empty even so, which means a body is checked whole
    // before any of it is dispatched.
    start(json::parse(R"({"http": [
        {"on": 1, "status": 500},
        {"on": 2},
        {"on": 3, "reply_bytes": "ffff"},
        {"on": 4, "reply_bytes": "001000010003"},
        {"on": 5, "reply": [{"id": 3, "fields": ["u8:1"]}], "reply_bytes": "0000000a0003"},
        {"on": 6, "stall": true},
        {"on": 7, "reply": )" +
                      big + R"(}]})"));
    WyHttpClient::Limits limits;
    // Bounds the stall case, where the server accepts the request and never answers.
    limits.requestTimeoutMs = 800;
    WyHttpClient::setLimitsForTest(limits);
    struct Case {
        const char* name;
        uint16_t id;
        std::string host;
        int port;
    };
    // Id 99 has no rule in the scenario. The last four rows fail on the host text alone, yet must
    // report through the same single callback as a network failure.
    const Case cases[] = {
        {"status 500", 1, "127.0.0.1", -1},
        {"empty body", 2, "127.0.0.1", -1},
        {"garbage body", 3, "127.0.0.1", -1},
        {"oversized frame", 4, "127.0.0.1", -1},
        {"cut frame after a good one", 5, "127.0.0.1", -1},
        {"stall", 6, "127.0.0.1", -1},
        {"body over 4 MiB", 7, "127.0.0.1", -1},
        {"no rule (404)", 99, "127.0.0.1", -1},
        {"refused", 1, "127.0.0.1", closedPort()},
        {"host with a slash", 1, "127.0.0.1/x", -1},
        {"host with a space", 1, "a b", -1},
        {"empty host", 1, "", -1},
        {"bad IPv6 literal", 1, "[zz]", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http.calls.clear();
        rec->calls.clear();
        request(c.id, c.host.c_str(), c.port);
        ASSERT_TRUE(pumpUntil([&] { return settled(); }));
        // One more frame gives a second callback the chance to appear, since the wait ends at the
        // first.
        tick(0);
        EXPECT_EQ(http.calls, std::vector<std::string>{"requestError"});
        EXPECT_TRUE(rec->calls.empty());
    }
    EXPECT_TRUE(WyHttpClient::isValidHost("[::1]"));
    EXPECT_TRUE(WyHttpClient::isValidHost("update-1.example_host.com"));
}

TEST_F(WyHttp, DownloadReportsBeginProgressSpeedAndCompletion) {
    std::string content(3 * 1024 * 1024, '\0');
    // The pattern runs through all 256 byte values before repeating, so a dropped or doubled byte
    // shifts what follows and shows in the final comparison.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    writeFile(files + "pkg_1.zip", content);
    start({{"throttle_bps", 2 * 1024 * 1024}});
    const std::string target = update + "pkg_1.zip";
    client.getFile(("http://127.0.0.1:" + std::to_string(server.httpPort()) + "/files/pkg_1.zip").c_str(),
                   target.c_str());
    // Progress and speed are not entered in calls, so a last entry other than "begin" means the
    // download has ended, well or badly.
    ASSERT_TRUE(pumpUntil([&] { return !http.calls.empty() && http.calls.back() != "begin"; }, 10));
    EXPECT_EQ(http.calls, (std::vector<std::string>{"begin", "completed"}));
    EXPECT_EQ(http.beginTotal, static_cast<int>(content.size()));
    EXPECT_EQ(http.path, target);
    ASSERT_GE(http.progress.size(), 3u);
    for (size_t i = 1; i < http.progress.size(); ++i) EXPECT_GE(http.progress[i].second, http.progress[i - 1].second);
    EXPECT_EQ(http.progress.back(), std::make_pair(int(content.size()), int(content.size())));
    EXPECT_LE(http.progress.size(), 30u);  // at most every 100 ms over ~1.5 s, plus the end
    EXPECT_GE(http.speeds, 1);
    EXPECT_EQ(readFile(target), content);
}

TEST_F(WyHttp, DownloadFailuresAreClear) {
    writeFile(files + "f.bin", std::string(5000, 'x'));
    struct Case {
        const char* name;
        json scenario;
        std::string url;  // relative to the server, or absolute
        std::string target;
        WyHttpClient::Limits limits;
        // When true, the file must exist after the error; when false, the test makes no check on
        // it.
        bool partialStays;
    };
    WyHttpClient::Limits small;
    small.maxFileBytes = 1000;
    WyHttpClient::Limits slow;
    slow.lowSpeedTimeSec = 1;
    std::vector<Case> cases = {
        {"missing file (404)", json::object(), "/files/none.bin", "a.bin", {}, false},
        {"confined name", json::object(), "/files/..%2Ff.bin", "a.bin", {}, false},
        {"cut by the server", {{"fail_file_after_bytes", 2000}}, "/files/f.bin", "b.bin", {}, true},
        {"stalled", {{"stall_file_after_bytes", 0}}, "/files/f.bin", "c.bin", slow, true},
        // Bytes before the stall must not hide it behind an average over several seconds.
        {"stalled after some bytes", {{"stall_file_after_bytes", 100}}, "/files/f.bin", "g.bin", slow, true},
        {"over the size limit", json::object(), "/files/f.bin", "d.bin", small, false},
        {"not http", json::object(), "ftp://127.0.0.1/f.bin", "e.bin", {}, false},
        {"file url", json::object(), "file:///etc/hostname", "f.bin", {}, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own scenario, so it gets its own server, gone at the end of the
        // pass.
        DevServer s;
        c.scenario["files"] = files;
        ASSERT_TRUE(s.load(c.scenario));
        ASSERT_TRUE(s.start());
        // Set on every pass: a row with {} restores the defaults, so the tight limits of one row
        // don't carry over to the next.
        WyHttpClient::setLimitsForTest(c.limits);
        // Assigned in place, so the delegate pointer the client already holds stays valid.
        http = HttpRecorder();
        std::string url = c.url[0] == '/' ? "http://127.0.0.1:" + std::to_string(s.httpPort()) + c.url : c.url;
        std::string target = update + c.target;
        client.getFile(url.c_str(), target.c_str());
        // A 1 s stall limit ends the download well within 4 s.
        ASSERT_TRUE(pumpUntil([&] { return !http.calls.empty() && http.calls.back() != "begin"; }, 4));
        // Only the last call is compared, because a transfer that breaks midway may have reported
        // "begin" first while a refused one has not.
        EXPECT_EQ(http.calls.back(), "getError");
        EXPECT_EQ(http.path, target);
        if (c.partialStays) {
            EXPECT_TRUE(std::filesystem::exists(target));
        }
    }
    // A target outside the update and writable directories fails at once and writes nothing.
    http = HttpRecorder();
    const std::string outside = root() + "elsewhere.bin";
    client.getFile("http://127.0.0.1:1/files/f.bin", outside.c_str());
    // This path starts with the allowed directory but climbs out of it to the root, so comparing
    // prefixes alone would let it through.
    client.getFile("http://127.0.0.1:1/files/f.bin", (update + "../escape.bin").c_str());
    // A single frame without waiting is enough only if both errors were queued by the time getFile
    // returned.
    tick(0);
    EXPECT_EQ(http.calls, (std::vector<std::string>{"getError", "getError"}));
    EXPECT_FALSE(std::filesystem::exists(outside));
    EXPECT_FALSE(std::filesystem::exists(root() + "escape.bin"));
}

TEST_F(WyHttp, NothingIsReportedBeforeTheFirstByte) {
    // The answer's header arrives, then the body stalls: no speed or progress without a begin.
    writeFile(files + "late.bin", std::string(5000, 'x'));
    start({{"stall_file_after_bytes", 0}});
    WyHttpClient::Limits limits;
    limits.lowSpeedTimeSec = 2;  // long enough for a speed report to fall due
    WyHttpClient::setLimitsForTest(limits);
    const std::string url = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/files/late.bin";
    client.getFile(url.c_str(), (update + "late.bin").c_str());
    // Ends at the first call of any kind, so a premature "begin" would stop the wait and fail the
    // comparison.
    ASSERT_TRUE(pumpUntil([&] { return !http.calls.empty(); }, 8));
    tick(0);
    EXPECT_EQ(http.calls, std::vector<std::string>{"getError"});
    EXPECT_EQ(http.speeds, 0);
    EXPECT_TRUE(http.progress.empty());
}

TEST_F(WyHttp, NoCallbackAfterStopOrDestruction) {
    writeFile(files + "slow.bin", std::string(200000, 'x'));
    // 200000 bytes at 50000 per second take about 4 s, which leaves time to stop in the middle.
    start({{"throttle_bps", 50000}});
    const std::string url = "http://127.0.0.1:" + std::to_string(server.httpPort()) + "/files/slow.bin";
    client.getFile(url.c_str(), (update + "slow.bin").c_str());
    request(1504);  // queued behind the download
    ASSERT_TRUE(pumpUntil([&] { return !http.progress.empty(); }));
    client.stop();
    const size_t seen = http.progress.size();
    // The server reporting an incomplete file proves that stop cut the transfer. The frames that
    // follow would deliver anything still queued.
    ASSERT_TRUE(
        server.waitForEvent([](const json& e) { return e["event"] == "file_served" && e["complete"] == false; }));
    tick(0);
    tick(0);
    EXPECT_EQ(http.progress.size(), seen);
    // No rule answers 1504, so had the waiting request been sent, a "requestError" would stand
    // here too.
    EXPECT_EQ(http.calls, std::vector<std::string>{"begin"});
    EXPECT_TRUE(rec->calls.empty());

    // A client deleted mid-download calls nothing either.
    HttpRecorder other;
    // Held by a plain pointer so that the test picks the moment of destruction; other outlives it
    // and can record a late call.
    auto* doomed = new WyHttpClient();
    doomed->setDelegate(&other);
    doomed->getFile(url.c_str(), (update + "slow2.bin").c_str());
    ASSERT_TRUE(pumpUntil([&] { return !other.calls.empty(); }));
    delete doomed;
    tick(0);
    EXPECT_EQ(other.calls, std::vector<std::string>{"begin"});
}

TEST_F(WyHttp, WapProxyCarriesEveryRequest) {
    writeFile(files + "via.bin", "through the proxy");
    start(json::parse(R"({"http": [{"on": 1504, "reply": [{"id": 1504, "fields": ["u8:4"]}]}]})"));
    // The dev server itself plays the proxy. The .example hosts are reserved names that lead
    // nowhere, so an answer can only have come through it.
    WyDevice::setIsCMWAP(true, "127.0.0.1", server.httpPort());
    request(1504, "update.example", 9);
    client.getFile("http://files.example/files/via.bin", (update + "via.bin").c_str());
    // Waiting for the download covers the request as well, because it was queued first.
    ASSERT_TRUE(pumpUntil([&] { return !http.calls.empty() && http.calls.back() != "begin"; }));
    EXPECT_EQ(rec->calls, std::vector<std::string>{"msg 1504"});
    EXPECT_EQ(http.calls, (std::vector<std::string>{"begin", "completed"}));
    EXPECT_EQ(readFile(update + "via.bin"), "through the proxy");
}

TEST_F(WyHttp, RequestsRunOneAtATimeInOrder) {
    start(json::parse(R"({"http": [{"on": 1504, "reply": [{"id": 1504, "fields": ["u8:1"]}]},
                                   {"on": 1052, "reply": [{"id": 1052, "fields": ["u8:2"]}]}]})"));
    // Queued without waiting in between; the repeated 1052 on both sides of 1504 would expose any
    // reordering or grouping by id.
    request(1052);
    request(1504);
    request(1052);
    ASSERT_TRUE(pumpUntil([&] { return rec->calls.size() == 3; }));
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"msg 1052", "msg 1504", "msg 1052"}));
}
