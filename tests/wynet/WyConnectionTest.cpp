// The game connection against the dev server: sending, answers after the next frame, raw bytes,
// interruption and framing errors, stop, and the probe's offline mode.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyNetTestSupport.h"
#include "devserver/DevServer.h"
#include "scene2d/EngineQueue.h"

using devserver::DevServer;
using json = nlohmann::json;
using namespace wynet;
using scene2d::test::pumpUntil;
using scene2d::test::tick;

namespace {

// A loopback listener that never accepts: connections complete in its backlog and nobody reads them.
int silentListener(int backlog, uint16_t& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    // The port stays 0 from the initialisation, so the kernel picks a free one, which is read back
    // after the bind.
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
        // On failure the descriptor is closed here, so the caller has nothing to clean up when it
        // gets -1.
        if (fd >= 0) ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// Points the connection's three outcome callbacks and message 8 at one recorder, so a test can
// compare the whole order of events in rec->calls.
class WyConnection : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        conn = WyDataTransThread::getInstance();
        conn->setSelectorOnSuccess(rec, S2D_OBJFN(Recorder::onSuccess));
        conn->setSelectorOnFailed(rec, S2D_OBJFN(Recorder::onFailed));
        conn->setSelectorOnInterrupt(rec, S2D_OBJFN(Recorder::onInterrupt));
        // Only id 8 is registered, so the server scenarios in these tests answer with 8.
        WyMessageCenter::getInstance()->registCommand(8, rec, WY_MSGFN(Recorder::onMessage));
    }
    // The scenario is JSON whose "game" list holds the server's steps in order.
    void start(const char* scenario) { startServer(json::parse(scenario)); }

    void connect() {
        conn->setParams("127.0.0.1", server.gamePort());
        conn->run();
        // The outcome arrives while frames are being pumped, not from run() itself. The first call
        // recorded must be the success.
        ASSERT_TRUE(pumpUntil([&] { return !rec->calls.empty(); }));
        ASSERT_EQ(rec->calls.front(), "success");
    }

    // Connects to a silentListener; its descriptor in `fd` (closed by the caller), or -1.
    void connectToSilentListener(int& fd, uint16_t& port) {
        fd = silentListener(4, port);
        // An assertion in a helper leaves only the helper, so callers have to test
        // HasFatalFailure() before they go on.
        ASSERT_GE(fd, 0);
        conn->setParams("127.0.0.1", port);
        conn->run();
        ASSERT_TRUE(pumpUntil([&] { return !rec->calls.empty(); }));
        ASSERT_EQ(rec->calls.front(), "success");
    }

    bool serverSaw(const std::string& kind) {
        return server.waitForEvent([&](const json& e) { return e["event"] == kind; });
    }

    WyDataTransThread* conn = nullptr;
};

// The kernel's timer kind ("tr" of /proc/net/tcp) of the established socket connected to the port:
// 0 none, 1 retransmit, 2 keepalive, 4 window probe; -1 when there is no such socket.
int timerOfConnectionTo(uint16_t port) {
    std::ifstream in("/proc/net/tcp");
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer;
        fields >> slot >> local >> remote >> state >> queues >> timer;
        // State 01 is an established connection. The length test makes sure the four port digits
        // can be cut off the end.
        if (state != "01" || remote.size() < 5) continue;
        // Ports are written in hexadecimal, so 8080 appears as 1F90. Matching the remote side
        // picks the client's socket and not the listener's end, where that port is the local one.
        if (std::stoul(remote.substr(remote.size() - 4), nullptr, 16) != port) continue;
        // The field has the form kind:time, so its first two digits are the timer kind.
        return std::stoi(timer.substr(0, 2), nullptr, 16);
    }
    return -1;
}

}  // namespace

TEST_F(WyConnection, MessageIsSentAndTheAnswerDispatchedOnlyAtTheNextFrame) {
    start(R"({"game": [{"expect": 7, "fields": ["u8:5", "str:hello"]},
                       {"send": 8, "fields": ["u8:1", "str:Hero"]}]})");
    connect();
    EXPECT_TRUE(conn->isRunning());
    EXPECT_EQ(rec->lastSender, conn);
    {
        WyDataTransStream s(7);
        s << uint8_t(5) << "hello";
        conn->transData(&s);
    }
    // First the server must have sent the answer, then it must have reached the engine queue. Only
    // then does a count of 0 show that the message is being held for the frame.
    ASSERT_TRUE(server.waitForEvent([](const json& e) { return e["event"] == "sent" && e["id"] == 8; }));
    ASSERT_TRUE(waitRealTime([] { return scene2d::EngineQueue::pending() > 0; }));
    EXPECT_EQ(rec->count("msg 8"), 0);  // nothing is dispatched between frames
    // A single frame is enough to deliver the waiting message.
    tick(0);
    ASSERT_EQ(rec->count("msg 8"), 1);
    EXPECT_EQ(rec->messages[0], (std::vector<std::string>{"u8:1", "str:Hero"}));
    EXPECT_EQ(rec->sources[0].kind, WyMessageSource::Socket);
    // The server logs a mismatch when a message differs from its scenario, so this checks the
    // bytes of message 7 as well.
    for (const auto& e : server.events()) EXPECT_NE(e["event"], "mismatch");
}

TEST_F(WyConnection, RawBytesLeaveUnframedBeforeTheFirstFrame) {
    start(R"({"game": [{"expect_raw": "0102"}, {"expect": 1052, "fields": ["u32:1001", "u32:*", "u8:255"]},
                       {"send": 8, "fields": ["u8:9"]}]})");
    // Switched on before connecting, so that the list of sent items is complete.
    WyNetProbe::setRecording(true);
    connect();
    WySocketConnection* socket = conn->getSocketConnection();
    ASSERT_NE(socket, nullptr);
    const uint8_t bytes[2] = {1, 2};
    // Written directly to the socket, these two bytes get no length or id; the server's expect_raw
    // step takes them before it reads the first framed message.
    socket->writeData(bytes, 2);
    WyDataTransStream s(1052);
    s << uint32_t(1001) << uint32_t(7) << uint8_t(255);
    conn->transData(&s);
    ASSERT_TRUE(pumpUntil([&] { return rec->count("msg 8") == 1; }));
    for (const auto& e : server.events()) EXPECT_NE(e["event"], "mismatch") << e.dump();
    auto sent = WyNetProbe::sent();
    // One raw entry and one framed entry, in the order they were sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].channel, WyNetChannel::Raw);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(sent[1].channel, WyNetChannel::Socket);
    EXPECT_EQ(sent[1].id, 1052);
    EXPECT_EQ(sent[1].port, server.gamePort());
    EXPECT_EQ(sent[1].fields.size(), 3u);
}

TEST_F(WyConnection, ServerClosingInterruptsOnce) {
    start(R"({"game": [{"send": 8, "fields": ["u8:3"]}, {"close": true}]})");
    connect();
    ASSERT_TRUE(pumpUntil([&] { return rec->count("interrupt") > 0; }));
    // A message that arrived before the close is still dispatched, and the interruption comes
    // after it.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"success", "msg 8", "interrupt"}));
    EXPECT_FALSE(conn->isRunning());
    EXPECT_EQ(conn->getSocketConnection(), nullptr);
    WyDataTransStream s(7);
    conn->transData(&s);  // dropped with a log line
    tick(0);
    // Neither the dropped send nor another frame may report the interruption a second time.
    EXPECT_EQ(rec->count("interrupt"), 1);
}

TEST_F(WyConnection, FramingErrorsAndCutFramesInterrupt) {
    struct Case {
        const char* name;
        const char* bytes;
        bool closeAfter;
    };
    // A frame starts with a four-byte length, high byte first, which counts the two-byte id and
    // the fields. 00100001 is 1 MiB plus 1, and 00000001 is too short for the id. 0000000a
    // promises 10 bytes, but only 3 follow before the close.
    const Case cases[] = {
        {"length over 1 MiB",
         "00100001"
         "0008",
         false},
        {"length below 2",
         "00000001"
         "08",
         false},
        {"length zero", "00000000", false},
        {"peer closes mid-frame",
         "0000000a"
         "0008"
         "01",
         true},
        {"peer closes mid-header", "0000", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The recorder is shared by all cases, so it starts empty for each.
        rec->calls.clear();
        DevServer s;
        // Each case first sends a valid message, so it also shows that good frames before the
        // broken one are still delivered.
        std::string scenario = std::string(R"({"game": [{"send": 8, "fields": ["u8:1"]}, {"send_bytes": ")") + c.bytes +
                               "\"}" + (c.closeAfter ? R"(, {"close": true})" : "") + "]}";
        ASSERT_TRUE(s.load(json::parse(scenario)));
        ASSERT_TRUE(s.start());
        conn->setParams("127.0.0.1", s.gamePort());
        conn->run();
        ASSERT_TRUE(pumpUntil([&] { return rec->count("interrupt") > 0; }));
        // One more frame, so that a second interruption would be seen.
        tick(0);
        EXPECT_EQ(rec->calls, (std::vector<std::string>{"success", "msg 8", "interrupt"}));
        EXPECT_FALSE(conn->isRunning());
    }
}

TEST_F(WyConnection, RefusedConnectionFails) {
    conn->setParams("127.0.0.1", closedPort());
    conn->run();
    // The connection counts as running from run() on, before the outcome is known.
    EXPECT_TRUE(conn->isRunning());
    conn->run();  // ignored while connecting
    ASSERT_TRUE(pumpUntil([&] { return !rec->calls.empty(); }));
    tick(0);
    // A single failure, although run() was called twice.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"failed"});
    EXPECT_FALSE(conn->isRunning());
    EXPECT_EQ(conn->getSocketConnection(), nullptr);
}

TEST_F(WyConnection, NoConnectionWithinTenSecondsFails) {
    // A listener whose accept queue is full drops further connection attempts.
    uint16_t port = 0;
    // With a backlog of 0 the accept queue is as small as it can be, so a few connections fill it.
    int fd = silentListener(0, port);
    ASSERT_GE(fd, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(port);
    std::vector<int> fillers;
    for (int i = 0; i < 3; ++i) {
        // Non-blocking, because the attempts that no longer fit would otherwise hold up the test.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        fillers.push_back(c);
    }
    // Taken before run(), so the measured time covers the whole attempt.
    auto begin = std::chrono::steady_clock::now();
    conn->setParams("127.0.0.1", port);
    conn->run();
    // The limit of 15 seconds leaves room for the ten-second timeout to fire first.
    EXPECT_TRUE(pumpUntil([&] { return !rec->calls.empty(); }, 15));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"failed"});
    // Shows that the failure came from the timeout; a refused connection would have failed much
    // sooner.
    EXPECT_GT(waited, 9.5);
    EXPECT_FALSE(conn->isRunning());
    for (int c : fillers) ::close(c);
    ::close(fd);
}

TEST_F(WyConnection, NothingFiresAfterStop) {
    start(R"({"game": [{"expect": 7}, {"send": 8, "fields": ["u8:1"]}, {"send": 8, "fields": ["u8:2"]}]})");
    connect();
    WyDataTransStream s(7);
    conn->transData(&s);
    // Steps count from 0, so step 2 is the second answer and both have left the server.
    ASSERT_TRUE(server.waitForEvent([](const json& e) { return e["event"] == "sent" && e["step"] == 2; }));
    // Makes sure there is something in the queue for stop() to drop; otherwise the test would pass
    // without showing anything.
    ASSERT_TRUE(waitRealTime([] { return scene2d::EngineQueue::pending() > 0; }));
    conn->stop();
    EXPECT_FALSE(conn->isRunning());
    // stop() really closes the socket: the server sees the end of the connection.
    ASSERT_TRUE(serverSaw("closed"));
    tick(0);
    tick(0);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"success"});  // the two frames were dropped
    conn->stop();                                                // harmless when stopped

    // A stop while connecting: no success or failure follows.
    conn->setParams("127.0.0.1", server.gamePort());
    conn->run();
    conn->stop();
    // The result is ignored on purpose. This only gives a late outcome half a second to reach the
    // queue before the next frames.
    waitRealTime([] { return scene2d::EngineQueue::pending() > 0; }, 0.5);
    tick(0);
    tick(0);
    // Still the single success from the first connection.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"success"});
}

TEST_F(WyConnection, ProbeOfflinePlaysTheOtherSide) {
    WyNetProbe::setRecording(true);
    // Offline, the test decides the outcome through the probe, so the host name need not exist.
    WyNetProbe::setOffline(true);
    conn->setParams("game.example", 4000);
    conn->run();
    tick(0);
    // A frame alone completes nothing; the connection waits for completeConnect().
    EXPECT_TRUE(rec->calls.empty());
    WyNetProbe::completeConnect(true);
    // Recorded without another frame: the probe calls the selectors directly.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"success"});
    ASSERT_NE(conn->getSocketConnection(), nullptr);
    conn->getSocketConnection()->writeData("\x01\x02", 2);
    WyDataTransStream s(1052);
    s << uint32_t(1001) << "dev";
    conn->transData(&s);
    // Looks up the latest message with this id, so the raw bytes sent before it do not get in the
    // way.
    auto last = WyNetProbe::lastSent(1052);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->host, "game.example");
    EXPECT_EQ(last->port, 4000);
    ASSERT_EQ(last->fields.size(), 2u);
    EXPECT_EQ(last->fields[1].text, "dev");
    EXPECT_EQ(WyNetProbe::sent().front().channel, WyNetChannel::Raw);
    WyNetProbe::interrupt();
    EXPECT_EQ(rec->calls.back(), "interrupt");
    EXPECT_FALSE(conn->isRunning());

    // The connection can be started again after an interruption, with the parameters set before.
    conn->run();
    WyNetProbe::completeConnect(false);
    EXPECT_EQ(rec->calls.back(), "failed");
    WyNetProbe::clear();
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(WyConnection, HarnessResetStopsTheConnectionAndPutsTheProbeBack) {
    WyNetProbe::setRecording(true);
    WyNetProbe::setOffline(true);
    // Offline, nothing connects to this port; setParams only needs some value.
    conn->setParams("127.0.0.1", 1);
    conn->run();
    {
        WyDataTransStream s(7);
        conn->transData(&s);
    }
    ASSERT_TRUE(conn->isRunning());
    // The message is recorded although the connection was never completed, which gives the reset
    // something to clear.
    ASSERT_EQ(WyNetProbe::sent().size(), 1u);
    scene2d::test::Harness::resetEngine();
    EXPECT_FALSE(conn->isRunning());
    EXPECT_TRUE(WyNetProbe::sent().empty());
    EXPECT_FALSE(WyNetProbe::isOffline());
    EXPECT_FALSE(WyNetProbe::isRecording());
    // The selectors are gone: a connect completed afterwards calls nobody.
    WyNetProbe::setOffline(true);
    conn->run();
    // The connection object outlives the reset, so a selector left behind would be called here and
    // show up in the recorder.
    WyNetProbe::completeConnect(true);
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(WyConnection, ProbeKeepsNothingUnlessSwitchedOn) {
    // Recording is off unless a test switches it on, so the contents of messages are not kept by
    // default.
    EXPECT_FALSE(WyNetProbe::isRecording());
    start(R"({"game": [{"expect_raw": "0102"}, {"expect": 1052, "fields": ["str:secret"]},
                       {"send": 8, "fields": ["u8:9"]}]})");
    connect();
    conn->getSocketConnection()->writeData("\x01\x02", 2);
    {
        WyDataTransStream s(1052);
        s << "secret";
        conn->transData(&s);
    }
    // The answer to 1052 proves that the message really went out, so an empty list means it was
    // not recorded, not that it was not sent.
    ASSERT_TRUE(pumpUntil([&] { return rec->count("msg 8") == 1; }));
    EXPECT_TRUE(WyNetProbe::sent().empty());
    EXPECT_FALSE(WyNetProbe::lastSent(1052).has_value());

    // Offline the same: the messages go nowhere and nothing is kept.
    conn->stop();
    WyNetProbe::setOffline(true);
    conn->run();
    WyNetProbe::completeConnect(true);
    // The socket object exists offline too, so the same calls work without a server.
    conn->getSocketConnection()->writeData("\x01\x02", 2);
    WyDataTransStream s(1052);
    s << "secret";
    conn->transData(&s);
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(WyConnection, GameSocketKeepsAlive) {
    int fd = -1;
    uint16_t port = 0;
    connectToSilentListener(fd, port);
    // The assertions in the helper end only the helper, so the test has to stop here itself.
    if (HasFatalFailure()) return;
    // Idle and established: the only timer the kernel can run on it is the keepalive one.
    EXPECT_EQ(timerOfConnectionTo(port), 2);
    conn->stop();
    ::close(fd);
}

TEST_F(WyConnection, SendQueueOverflowToAStalledServerInterrupts) {
    int fd = -1;
    uint16_t port = 0;
    connectToSilentListener(fd, port);
    if (HasFatalFailure()) return;
    // Far more than the queue and the kernel's buffers together hold; nobody reads any of it.
    const std::vector<uint8_t> chunk(64 * 1024, 0x5a);
    // An upper bound of 16 queue limits plus 64 MiB, so the loop ends even if the interruption
    // never comes.
    const size_t most = 16 * WyDataTransThread::kSendQueueLimit + (64u << 20);
    size_t handed = 0;
    while (handed < most && rec->count("interrupt") == 0) {
        // Fetched again in each round, because the socket is gone after an interruption and a kept
        // pointer would be stale.
        WySocketConnection* socket = conn->getSocketConnection();
        if (!socket) break;
        socket->writeData(chunk.data(), int(chunk.size()));
        handed += chunk.size();
        // The interruption is delivered with a frame, so the loop has to run one to notice it.
        tick(0);
    }
    ASSERT_TRUE(pumpUntil([&] { return rec->count("interrupt") > 0; }));
    // The connection must not give up before more than a full queue has been handed over.
    EXPECT_GT(handed, WyDataTransThread::kSendQueueLimit);
    tick(0);
    // The overflow is reported as one interruption, however many writes were made.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"success", "interrupt"}));
    EXPECT_FALSE(conn->isRunning());
    EXPECT_EQ(conn->getSocketConnection(), nullptr);
    ::close(fd);
}
