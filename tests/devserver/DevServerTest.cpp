/*
 * Runs a scripted server against real socket clients and checks both the bytes that come back and
 * the events the server records. Most tests load a JSON scenario into a DevServer, start it, read
 * the chosen ports and then talk to it through RawClient or httpRequest; the codec, refusal and
 * log tests need no connection. Loading comes before starting, and hold mode, event sink and event
 * limit are also set before the start. The server works on its own thread, so a test waits for an
 * event before it reads the list. The last group of helpers runs the standalone program as a child
 * process and reads its JSON lines from a pipe.
 */
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "RawClient.h"
#include "devserver/DevServer.h"
#include "devserver/WireCodec.h"

using devserver::DevServer;
using devtest::hex;
using devtest::RawClient;
using json = nlohmann::json;

namespace {

// Builds a frame whose length counts the id and the payload but not itself: "000705" becomes
// 00000003 0007 05. Just the low two length bytes are filled, so the body must stay below 65536
// bytes; bigFrame takes longer ones.
std::vector<uint8_t> frame(const std::string& idAndPayloadHex) {
    std::vector<uint8_t> body = hex(idAndPayloadHex);
    std::vector<uint8_t> out(4 + body.size());
    out[2] = static_cast<uint8_t>(body.size() >> 8);
    out[3] = static_cast<uint8_t>(body.size());
    std::copy(body.begin(), body.end(), out.begin() + 4);
    return out;
}

// The kind is compared before `more` runs, so a predicate may index keys that other kinds of event
// lack; on a const json a missing key is undefined behaviour.
bool hasEvent(const DevServer& s, const std::string& kind, const std::function<bool(const json&)>& more = nullptr,
              double seconds = 5.0) {
    return s.waitForEvent([&](const json& e) { return e.value("event", "") == kind && (!more || more(e)); }, seconds);
}

// The process id in the name keeps test processes running side by side apart, and the removal
// clears what an earlier run with the same id left. Callers delete the directory themselves.
std::filesystem::path tempDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("devserver_" + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A frame of any length: u32 length, u16 id, payload.
std::vector<uint8_t> bigFrame(uint16_t id, const std::vector<uint8_t>& payload) {
    // The length includes the two id bytes. A payload of 600000 bytes gives 600002, so with id 7
    // the header is 00 09 27 c2 00 07.
    const uint32_t len = static_cast<uint32_t>(payload.size() + 2);
    std::vector<uint8_t> out(6 + payload.size());
    const uint8_t header[6] = {uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8),
                               uint8_t(len),       uint8_t(id >> 8),   uint8_t(id)};
    std::copy(header, header + 6, out.begin());
    std::copy(payload.begin(), payload.end(), out.begin() + 6);
    return out;
}

// Marks a payload with its index in the first two bytes, high byte first: 300 gives 01 2c. The
// size must be at least 2, and indexes repeat from 65536 on.
std::vector<uint8_t> numbered(size_t i, size_t size = 2) {
    std::vector<uint8_t> payload(size, 0x61);
    payload[0] = static_cast<uint8_t>(i >> 8);
    payload[1] = static_cast<uint8_t>(i);
    return payload;
}

// Reads one line of a child's output within `seconds`; false at the end or on timeout.
bool readLine(int fd, std::string& pending, std::string& line, double seconds = 5.0) {
    // The deadline is fixed once for the whole line, so output that trickles in without a newline
    // cannot stretch the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Buffered text is searched before polling, because one read may have brought several
        // lines and the pipe may then stay silent. What follows the newline stays in `pending`, so
        // successive calls on a descriptor must share that string.
        size_t nl = pending.find('\n');
        if (nl != std::string::npos) {
            line = pending.substr(0, nl);
            pending.erase(0, nl + 1);
            return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The remaining time is tested first because poll takes a negative timeout as waiting
        // without end. Less than a millisecond left rounds down to 0 and counts as a timeout.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(fd, buf, sizeof buf);
        // Zero means the writer has closed its end. An unfinished last line is not returned but
        // stays in `pending`.
        if (n <= 0) return false;
        pending.append(buf, static_cast<size_t>(n));
    }
}

// Starts the program with one argument, its standard output on `output`; with `fdLimit` above 0 it
// runs with that many descriptors at most.
pid_t startProgram(const std::string& arg, int& output, int fdLimit = 0) {
    int out[2];
    if (pipe(out) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        // The pipe has to become standard output before the loop below closes the original
        // descriptors. Closing them keeps the child from holding the test's sockets and pipe ends,
        // and makes the later limit count from a nearly empty table.
        dup2(out[1], 1);
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        if (fdLimit > 0) {
            // Soft and hard limit are equal, so an unprivileged program cannot raise its own limit
            // back.
            rlimit limit{rlim_t(fdLimit), rlim_t(fdLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        execl(DEVSERVER_PROGRAM, DEVSERVER_PROGRAM, arg.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and stream buffers copied
        // from the test process, which would otherwise run or flush twice.
        _exit(127);
    }
    ::close(out[1]);
    // The parent has closed its write end by now; with that end open, a read would not see the end
    // of output after the child exits. A failed fork comes back as -1, which callers must check.
    output = out[0];
    return pid;
}

// Ends the program with SIGTERM; true when it exited with 0.
bool stopProgram(pid_t pid) {
    // The pid must be a real child: kill with -1 signals every process the user may signal. The
    // waitpid below has no timeout, so a program that ignores the signal would hang the test.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

TEST(DevServer_Codec, FieldNotationRoundTrips) {
    std::vector<devserver::FieldSpec> specs;
    std::string error;
    ASSERT_TRUE(devserver::parseFields({"u8:5", "i16:-3", "u32:4000000000", "str:Hé", "raw:0a0b"}, specs, &error));
    std::vector<uint8_t> payload;
    ASSERT_TRUE(devserver::encodePayload(specs, payload, &error));
    // Numbers are big-endian and a string carries a u16 count of its UTF-8 bytes: 05, fffd for -3,
    // ee6b2800 for 4000000000, then 0003 and 48c3a9 for the two characters, and the raw 0a0b.
    EXPECT_EQ(devserver::toHex(payload), "05fffdee6b2800000348c3a90a0b");
    std::vector<std::string> got;
    std::string why;
    EXPECT_TRUE(devserver::matchPayload(specs, payload.data(), payload.size(), got, why)) << why;
    // Matching also hands back the payload in field notation, with the sign restored from fffd.
    EXPECT_EQ(got[1], "i16:-3");
}

TEST(DevServer_Codec, BadNotationIsRefused) {
    // The cases cover one past each end of a range, a missing colon, an unknown type, a non-hex
    // digit, an empty value and digits followed by letters.
    for (const char* bad : {"u8:256", "i8:-129", "u16", "x8:1", "raw:0g", "u32:", "i32:12abc"}) {
        devserver::FieldSpec f;
        std::string error;
        EXPECT_FALSE(devserver::parseField(bad, f, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST(DevServer_Game, PlaysStepsInOrder) {
    DevServer s;
    std::string error;
    // The port placeholder is written before any port exists, so it can be filled in only once the
    // server has started; the reply below proves that it was.
    ASSERT_TRUE(s.load(json::parse(R"({"game": [
        {"expect_raw": "0102"},
        {"expect": 1052, "fields": ["u32:1001", "u32:*", "u8:255", "str:*", "i32:306"]},
        {"send": 1080, "fields": ["u8:1", "str:Hero", "i32:${game_port}"]},
        {"send_bytes": "00000002abcd"},
        {"close": true}]})"),
                       "", &error))
        << error;
    ASSERT_TRUE(s.start(0, 0, &error)) << error;
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    ASSERT_TRUE(c.send(hex("0102")));
    ASSERT_TRUE(
        c.send(frame("041c"
                     "000003e9"
                     "00000007"
                     "ff"
                     "0002"
                     "6162"
                     "00000132")));
    std::vector<uint8_t> got;
    // The size is 4 for the length, 2 for the id, 1 for the u8, 6 for the string with its count,
    // and 4 for the i32.
    ASSERT_TRUE(c.readExactly(4 + 2 + 1 + 6 + 4, got));
    uint16_t port = s.gamePort();
    char portHex[5];
    std::snprintf(portHex, sizeof portHex, "%04x", port);
    // A port fits in 16 bits, so the i32 is 0000 followed by the four hex digits printed above.
    EXPECT_EQ(got, frame(std::string("0438"
                                     "01"
                                     "0004"
                                     "4865726f"
                                     "0000") +
                         portHex));
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_EQ(got, hex("00000002abcd"));
    EXPECT_TRUE(c.readEof());
    // The client may see the end of the stream before the server has recorded it, so the list is
    // compared only after this event has arrived.
    ASSERT_TRUE(hasEvent(s, "closed"));
    std::vector<std::string> kinds;
    for (const auto& e : s.events()) kinds.push_back(e["event"]);
    EXPECT_EQ(kinds, (std::vector<std::string>{"connected", "received", "received", "sent", "sent", "closed"}));
    // Index 2 is the second received message, after "connected" and the raw bytes. A field
    // expected with a wildcard is still recorded with its actual value.
    EXPECT_EQ(s.events()[2]["fields"][3], "str:ab");
}

TEST(DevServer_Game, MismatchesCloseTheConnection) {
    struct Case {
        const char* name;
        const char* step;
        std::string sent;
        const char* reason;
    };
    // The last two cases fail on the length alone: 1 cannot hold a two-byte id, and 00100001 is
    // 1048577, one more than 1 MiB. The oversized frame is refused although its payload is not
    // sent.
    const Case cases[] = {
        {"raw bytes", R"({"expect_raw": "0102"})", "0103", "raw bytes differ"},
        {"message id", R"({"expect": 7})",
         "00000002"
         "0008",
         "expected message 7"},
        {"field value", R"({"expect": 7, "fields": ["u8:1"]})",
         "00000003"
         "0007"
         "02",
         "field 0: expected 1"},
        {"unread payload", R"({"expect": 7, "fields": ["u8:1"]})",
         "00000004"
         "0007"
         "0102",
         "1 unread payload bytes"},
        {"short payload", R"({"expect": 7, "fields": ["u32:*"]})",
         "00000003"
         "0007"
         "01",
         "field 0: payload too short"},
        {"framing", R"({"expect": 7})",
         "00000001"
         "00",
         "framing error: length 1"},
        {"oversized", R"({"expect": 7})",
         "00100001"
         "0007",
         "framing error: length 1048577"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DevServer s;
        // A send is appended after the step under test; the absence of a "sent" event below then
        // shows that a mismatch ends the script and not just the step.
        ASSERT_TRUE(s.load(json::parse(std::string(R"({"game": [)") + c.step + R"(, {"send": 9}]})")));
        ASSERT_TRUE(s.start());
        RawClient client;
        ASSERT_TRUE(client.connect(s.gamePort()));
        ASSERT_TRUE(client.send(hex(c.sent)));
        EXPECT_TRUE(client.readEof());
        EXPECT_TRUE(hasEvent(s, "mismatch", [&](const json& e) { return e["reason"] == c.reason; }));
        for (const auto& e : s.events()) EXPECT_NE(e["event"], "sent");
    }
}

TEST(DevServer_Game, RestMarkerAcceptsExtraPayloadAndIdleFramesAreRecorded) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [{"expect": 7, "fields": ["u8:1", "..."]}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    ASSERT_TRUE(
        c.send(frame("0007"
                     "01020304")));
    // The script has one step, so this frame (0063 is 99) arrives after its end. It has to be
    // recorded as received without becoming a mismatch.
    ASSERT_TRUE(
        c.send(frame("0063"
                     "aa")));
    ASSERT_TRUE(hasEvent(s, "received", [](const json& e) { return e["id"] == 99 && e["payload"] == "aa"; }));
    c.close();
    EXPECT_TRUE(hasEvent(s, "closed"));
    for (const auto& e : s.events()) EXPECT_NE(e["event"], "mismatch");
}

TEST(DevServer_Game, ExpectationTimesOutAfterFiveSeconds) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [{"expect": 7}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    auto begin = std::chrono::steady_clock::now();
    // Both bounds are multiplied by the server's own wait scale, so they stretch together with its
    // timeout.
    const double scale = DevServer::waitScale();
    EXPECT_TRUE(
        s.waitForEvent([](const json& e) { return e["event"] == "mismatch" && e["reason"] == "timeout"; }, 8 * scale));
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // The bound sits below five because the clock is read after connecting, when the server's wait
    // may already have begun.
    EXPECT_GT(waited, 4.5 * scale);
    EXPECT_TRUE(c.readEof());
}

TEST(DevServer_Game, AStepTimeoutReplacesTheFiveSeconds) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [{"expect": 7, "timeout_ms": 200}, {"expect_raw": "aa"}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    auto begin = std::chrono::steady_clock::now();
    const double scale = DevServer::waitScale();
    ASSERT_TRUE(
        s.waitForEvent([](const json& e) { return e["event"] == "mismatch" && e["reason"] == "timeout"; }, 4 * scale));
    // Three seconds lies well above the 200 ms asked for and below the default five, so passing
    // means the step's own value was used.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 3.0 * scale);
    EXPECT_TRUE(c.readEof());

    // A longer wait outlasts the usual five seconds.
    DevServer slow;
    // The key works on a raw expectation too. The 6500 ms wait is checked against 6.0, again
    // leaving room for the server starting its wait before the test reads the clock.
    ASSERT_TRUE(slow.load(json::parse(R"({"game": [{"expect_raw": "aa", "timeout_ms": 6500}]})")));
    ASSERT_TRUE(slow.start());
    RawClient d;
    ASSERT_TRUE(d.connect(slow.gamePort()));
    begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(slow.waitForEvent([](const json& e) { return e["event"] == "mismatch" && e["reason"] == "timeout"; },
                                  10 * scale));
    EXPECT_GT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 6.0 * scale);
}

TEST(DevServer_Game, WaitPausesBeforeTheNextStepAndKeepsFramesForTheNextExpect) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [
        {"send": 1},
        {"wait_ms": 300},
        {"expect": 7, "fields": ["u8:5"]},
        {"wait_ms": 0},
        {"send": 2}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    // The pause begins after the first frame is sent, so after the connection.
    const auto connected = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.connect(s.gamePort()));
    std::vector<uint8_t> got;
    // Six bytes are a whole frame without payload: the length 00000002 and the id.
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_EQ(got, frame("0001"));
    // Sent during the pause: the expect that follows it reads it.
    ASSERT_TRUE(
        c.send(frame("0007"
                     "05")));
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_EQ(got, frame("0002"));
    // The start was taken before connecting, hence before the 300 ms pause could begin, so the
    // elapsed time cannot come out shorter than the pause.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - connected).count(), 0.3);
    ASSERT_TRUE(hasEvent(s, "sent", [](const json& e) { return e["id"] == 2; }));
    std::vector<std::string> kinds;
    for (const auto& e : s.events()) kinds.push_back(e["event"]);
    // Pauses leave no event of their own, and the zero-length one is accepted like the other.
    EXPECT_EQ(kinds, (std::vector<std::string>{"connected", "sent", "received", "sent"}));
    for (const auto& e : s.events()) EXPECT_NE(e["event"], "mismatch");
}

// Held at the end of its script, a connection reads nothing; a replay plays the steps from the one
// named, and what the client sent meanwhile is read by the replayed expect.
TEST(DevServer_Game, AHeldConnectionReplaysFromAStepAndADropClosesIt) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [{"send": 1}, {"expect": 7, "fields": ["u8:5"]}, {"send": 2}]})")));
    s.setHoldAtScriptEnd(true);
    EXPECT_FALSE(s.replayGame(1));  // not started
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    std::vector<uint8_t> got;
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_FALSE(s.replayGame(1));  // still in its script
    ASSERT_TRUE(c.send(frame("000705")));
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_EQ(got, frame("0002"));
    // The script has ended and the connection is held, so this frame stays unread until the first
    // replay reaches its expect.
    ASSERT_TRUE(c.send(frame("000705")));
    // Step indexes count from 0, so with three steps the last valid one is 2.
    EXPECT_FALSE(s.replayGame(3));  // past the last step
    for (int i = 0; i < 3; ++i) {
        // The replay is taken once the connection has reached the end again.
        bool replayed = false;
        // A refused replay is retried up to 500 times at 2 ms, about one second, because the
        // client can receive the last frame before the server has marked the connection as held.
        for (int tries = 0; tries < 500 && !replayed; ++tries) {
            replayed = s.replayGame(1);
            if (!replayed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(replayed) << i;
        ASSERT_TRUE(c.readExactly(6, got)) << i;
        EXPECT_EQ(got, frame("0002"));
        // Queues the frame that the next round's expect will read. The third round's frame finds
        // no further replay.
        ASSERT_TRUE(c.send(frame("000705")));
    }
    int received = 0;
    for (const auto& e : s.events()) {
        EXPECT_NE(e["event"], "mismatch");
        received += e["event"] == "received" ? 1 : 0;
    }
    // Five frames were sent: one in the script, one after its end and three in the loop. The
    // script and the three replays each read one.
    EXPECT_EQ(received, 4);  // the last frame waits unread
    EXPECT_EQ(s.dropGameConnections(), 1);
    EXPECT_TRUE(c.readEof());
    EXPECT_TRUE(hasEvent(s, "closed", [](const json& e) { return e["reason"] == "dropped"; }));
    // The earlier drop returned the number of connections it closed; a second one finds nothing
    // left, and a replay has no connection to act on.
    EXPECT_EQ(s.dropGameConnections(), 0);
    EXPECT_FALSE(s.replayGame(1));
}

TEST(DevServer_Game, ExpectSkipsTheIdsItIgnoresAndRecordsThem) {
    DevServer s;
    // The expected id 7 is also on its own ignore list, so this step shows that the expected id is
    // recognised before the list is consulted.
    ASSERT_TRUE(s.load(json::parse(R"({"game": [
        {"expect": 7, "fields": ["u8:1"], "ignore": [1005, 7]},
        {"send": 9},
        {"expect": 8}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    ASSERT_TRUE(
        c.send(frame("03ed"
                     "aabb")));
    ASSERT_TRUE(c.send(frame("03ed")));
    ASSERT_TRUE(
        c.send(frame("0007"
                     "01")));
    std::vector<uint8_t> got;
    ASSERT_TRUE(c.readExactly(6, got));
    EXPECT_EQ(got, frame("0009"));
    // The next step ignores nothing: a walk report there is a mismatch.
    ASSERT_TRUE(c.send(frame("03ed")));
    EXPECT_TRUE(c.readEof());
    ASSERT_TRUE(hasEvent(s, "mismatch", [](const json& e) { return e["reason"] == "expected message 8"; }));
    std::vector<json> received;
    for (const auto& e : s.events())
        if (e["event"] == "received") received.push_back(e);
    // Two skipped reports, the expected message and the report that fails the last step make four:
    // a frame is recorded as received even when it then causes a mismatch.
    ASSERT_EQ(received.size(), 4u);
    EXPECT_EQ(received[0]["id"], 1005);
    EXPECT_EQ(received[0]["payload"], "aabb");
    EXPECT_EQ(received[0].value("ignored", false), true);
    EXPECT_EQ(received[1].value("ignored", false), true);
    EXPECT_EQ(received[2]["id"], 7);
    EXPECT_FALSE(received[2].contains("ignored"));
    EXPECT_FALSE(received[3].contains("ignored"));
}

TEST(DevServer_Game, AnExpectedIdInTheIgnoreListIsStillChecked) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": [{"expect": 7, "fields": ["u8:1"], "ignore": [7]}, {"send": 9}]})")));
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    // The value is 2 where the step wants 1. Were the ignore list consulted first, the frame would
    // be skipped and the step would keep waiting instead of failing.
    ASSERT_TRUE(
        c.send(frame("0007"
                     "02")));
    EXPECT_TRUE(c.readEof());
    EXPECT_TRUE(hasEvent(s, "mismatch", [](const json& e) { return e["reason"] == "field 0: expected 1"; }));
}

TEST(DevServer_Http, RulesMatchByIdInOrderWithTimes) {
    DevServer s;
    // The first rule may answer once; when it is used up, the same id falls through to the second
    // rule and its status 500. The third answers with bytes that form no valid frame.
    ASSERT_TRUE(s.load(json::parse(R"({"http": [
        {"on": 1067, "times": 1, "reply": [{"id": 1052, "fields": ["i32:${http_port}"]}, {"id": 3, "fields": []}]},
        {"on": 1067, "status": 500},
        {"on": 1504, "reply_bytes": "ffff"}]})")));
    ASSERT_TRUE(s.start());
    auto first = devtest::httpRequest(s.httpPort(), "POST", "/",
                                      frame("042b"
                                            "01"));
    EXPECT_EQ(first.status, 200);
    std::vector<devserver::Frame> frames;
    ASSERT_TRUE(devserver::splitFrames(first.body.data(), first.body.size(), frames, nullptr));
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].id, 1052);
    uint16_t port = s.httpPort();
    // The placeholder gives the port as a big-endian i32, so the upper two bytes are zero.
    EXPECT_EQ(frames[0].payload, (std::vector<uint8_t>{0, 0, uint8_t(port >> 8), uint8_t(port)}));
    EXPECT_EQ(frames[1].id, 3);
    EXPECT_EQ(devtest::httpRequest(s.httpPort(), "POST", "/", frame("042b")).status, 500);
    auto garbage = devtest::httpRequest(s.httpPort(), "POST", "/", frame("05e0"));
    EXPECT_EQ(garbage.status, 200);
    EXPECT_EQ(garbage.body, hex("ffff"));
    // A well-formed message that no rule takes gives 404 and a recorded mismatch, while the
    // malformed frame after it, whose length of 1 leaves no room for an id, gives 400.
    EXPECT_EQ(devtest::httpRequest(s.httpPort(), "POST", "/", frame("0001")).status, 404);
    EXPECT_EQ(devtest::httpRequest(s.httpPort(), "POST", "/", hex("00000001")).status, 400);
    EXPECT_TRUE(hasEvent(s, "mismatch", [](const json& e) { return e["reason"] == "no rule for message 1"; }));
}

TEST(DevServer_Http, RulesWithFieldsAnswerOnlyMatchingRequests) {
    DevServer s;
    // A rule whose fields do not fit is passed over and the next one is tried, unlike a game
    // expectation, where the same difference closes the connection. The rule without fields must
    // therefore come last.
    ASSERT_TRUE(s.load(json::parse(R"({"http": [
        {"on": 1504, "fields": ["u8:1", "str:*", "i32:5", "i32:0"], "reply": [{"id": 1504, "fields": ["u8:7"]}]},
        {"on": 1504, "fields": ["u8:1", "str:*", "i32:7", "..."], "reply": [{"id": 1504, "fields": ["u8:8"]}]},
        {"on": 1504, "status": 500}]})")));
    ASSERT_TRUE(s.start());
    struct Case {
        const char* payload;  // u8 1, str "A", i32 version, i32 0
        int status;
        const char* body;
    };
    // In the first row 01 is the u8, 0001 41 the string "A", 00000005 the version and 00000000 the
    // final zero. The answer is length 3, id 05e0 and the byte 07.
    const Case cases[] = {
        {"05e0"
         "01000141"
         "0000000500000000",
         200, "0000000305e007"},
        {"05e0"
         "01000141"
         "0000000700000000",
         200, "0000000305e008"},
        {"05e0"
         "01000141"
         "0000000900000000",
         500, ""},
        {"05e0"
         "01000141"
         "00000005",
         500, ""},  // cut short: only the rule without fields takes it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        auto answer = devtest::httpRequest(s.httpPort(), "POST", "/", frame(c.payload));
        EXPECT_EQ(answer.status, c.status);
        EXPECT_EQ(answer.body, hex(c.body));
    }
}

TEST(DevServer_Http, DemoOffersOnePackageToVersionOneOnly) {
    DevServer s;
    std::string error;
    ASSERT_TRUE(s.loadFile(DevServer::demoScenarioPath(), &error)) << error;
    // Both texts are parsed before comparing, so layout may differ between the built-in scenario
    // and its file but content may not.
    EXPECT_EQ(json::parse(DevServer::demoScenario()), json::parse(std::ifstream(DevServer::demoScenarioPath())));
    ASSERT_TRUE(s.start());
    auto offer = devtest::httpRequest(s.httpPort(), "POST", "/",
                                      frame("05e0"
                                            "01000141"
                                            "0000000100000000"));
    std::vector<devserver::Frame> frames;
    ASSERT_TRUE(devserver::splitFrames(offer.body.data(), offer.body.size(), frames, nullptr));
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_FALSE(frames[0].payload.empty());
    // The first payload byte tells the answers apart: 1 comes with a package for version 1, and
    // version 2 gets a lone 2 below.
    EXPECT_EQ(frames[0].payload[0], 1);
    std::string payload(frames[0].payload.begin(), frames[0].payload.end());
    EXPECT_NE(payload.find("demo-update.zip"), std::string::npos);
    auto current = devtest::httpRequest(s.httpPort(), "POST", "/",
                                        frame("05e0"
                                              "01000141"
                                              "0000000200000000"));
    EXPECT_EQ(current.body, hex("0000000305e002"));
}

TEST(DevServer_Http, ServesConfinedFiles) {
    auto dir = tempDir("files");
    std::filesystem::create_directories(dir / "packages");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the server is asked for it.
    std::ofstream(dir / "packages" / "pkg_1.zip") << "0123456789";
    std::ofstream(dir / "secret.txt") << "secret";
    DevServer s;
    // The relative "packages" is resolved against the directory passed as second argument, which
    // leaves secret.txt one level above the served directory.
    ASSERT_TRUE(s.load(json::parse(R"({"files": "packages"})"), dir.string()));
    ASSERT_TRUE(s.start());
    auto ok = devtest::httpRequest(s.httpPort(), "GET", "/files/pkg_1.zip");
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(std::string(ok.body.begin(), ok.body.end()), "0123456789");
    EXPECT_TRUE(hasEvent(s, "file_served", [](const json& e) { return e["complete"] == true && e["bytes"] == 10; }));
    // Climbing out with "..", the same with an encoded slash, a missing file, the bare directory,
    // a dot file and a path outside /files/ must look alike to the client: all give 404.
    for (const char* bad : {"/files/../secret.txt", "/files/..%2fsecret.txt", "/files/missing.zip", "/files/",
                            "/files/.hidden", "/other"})
        EXPECT_EQ(devtest::httpRequest(s.httpPort(), "GET", bad).status, 404) << bad;
    std::filesystem::remove_all(dir);
}

TEST(DevServer_Http, FileFailsOrThrottlesOnRequest) {
    auto dir = tempDir("throttle");
    std::ofstream(dir / "f.bin") << std::string(3000, 'x');
    {
        DevServer s;
        ASSERT_TRUE(s.load(json{{"files", dir.string()}, {"fail_file_after_bytes", 1000}}));
        ASSERT_TRUE(s.start());
        auto cut = devtest::httpRequest(s.httpPort(), "GET", "/files/f.bin");
        EXPECT_EQ(cut.status, 200);
        EXPECT_EQ(cut.body.size(), 1000u);
        // The status is still 200, so the client can tell the failure only from the body ending
        // after 1000 of 3000 bytes.
        EXPECT_FALSE(cut.complete);
    }
    {
        DevServer s;
        ASSERT_TRUE(s.load(json{{"files", dir.string()}, {"throttle_bps", 10000}}));
        ASSERT_TRUE(s.start());
        auto begin = std::chrono::steady_clock::now();
        auto slow = devtest::httpRequest(s.httpPort(), "GET", "/files/f.bin");
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        EXPECT_TRUE(slow.complete);
        // Unthrottled, 3000 bytes over the loopback take far less than this. There is no upper
        // bound, so a slow machine does not fail the test.
        EXPECT_GT(took, 0.2);
    }
    std::filesystem::remove_all(dir);
}

TEST(DevServer_Load, BadScenariosAreRefusedWithAReason) {
    // The rows cover wrong JSON types, unknown step names, ids beyond 16 bits, a wildcard in a
    // send (it has no value to encode), "..." before the last field, and times outside their
    // range. 600001 is the first value past the accepted limit for both wait_ms and timeout_ms.
    const char* bad[] = {
        R"([])",
        R"({"game": {}})",
        R"({"game": [{"jump": 1}]})",
        R"({"game": [{"expect_raw": "01x2"}]})",
        R"({"game": [{"expect": 70000}]})",
        R"({"game": [{"send": 1, "fields": ["u32:*"]}]})",
        R"({"game": [{"expect": 1, "fields": ["...", "u8:1"]}]})",
        R"({"http": [{"times": 1}]})",
        R"({"http": [{"on": 1, "status": 42}]})",
        R"({"http": [{"on": 1, "reply": [{"fields": []}]}]})",
        R"({"http": [{"on": 1, "stall": "yes"}]})",
        R"({"http": [{"on": 1, "fields": ["q:1"]}]})",
        R"({"throttle_bps": -1})",
        R"({"game_bound_not_listening": 1})",
        R"({"game": [{"wait_ms": -1}]})",
        R"({"game": [{"wait_ms": 1.5}]})",
        R"({"game": [{"wait_ms": 600001}]})",
        R"({"game": [{"expect": 1, "timeout_ms": 0}]})",
        R"({"game": [{"expect": 1, "timeout_ms": 600001}]})",
        R"({"game": [{"expect": 1, "timeout_ms": "9"}]})",
        R"({"game": [{"send": 1, "timeout_ms": 9000}]})",
        R"({"game": [{"expect": 1, "ignore": 1005}]})",
        R"({"game": [{"expect": 1, "ignore": [70000]}]})",
        R"({"game": [{"expect": 1, "ignore": ["1005"]}]})",
    };
    for (const char* text : bad) {
        // A fresh server per row keeps one refused load from influencing the next.
        DevServer s;
        std::string error;
        EXPECT_FALSE(s.load(json::parse(text), "", &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(DevServer_Game, BoundButNotListeningRefusesConnects) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game_bound_not_listening": true, "game": [{"send": 1080, "fields": []}]})")));
    std::string error;
    ASSERT_TRUE(s.start(0, 0, &error)) << error;
    // The game port is bound and reported although nothing listens on it, so the refused connect
    // below concerns a real, reserved port.
    ASSERT_NE(s.gamePort(), 0);
    devtest::RawClient client;
    EXPECT_FALSE(client.connect(s.gamePort()));
    // The HTTP listener still answers.
    EXPECT_EQ(devtest::httpRequest(s.httpPort(), "GET", "/files/none").status, 404);
    for (const json& e : s.events()) EXPECT_NE(e.value("event", ""), "connected");
}

TEST(DevServer_Program, PrintsPortsThenEvents) {
    int output = -1;
    pid_t pid = startProgram("--demo", output);
    ASSERT_GE(pid, 0);
    // The stream takes over the descriptor, so the fclose at the end also closes the pipe. fgets
    // has no timeout here, unlike readLine.
    FILE* in = fdopen(output, "r");
    char line[512];
    ASSERT_NE(fgets(line, sizeof line, in), nullptr);
    json ports = json::parse(line);
    uint16_t gamePort = ports["game_port"];
    ASSERT_GT(gamePort, 0);
    ASSERT_GT(ports["http_port"].get<int>(), 0);
    {
        // The inner scope closes the client at once; the next printed line is nevertheless
        // "connected", because events are printed in order.
        RawClient c;
        ASSERT_TRUE(c.connect(gamePort));
    }
    ASSERT_NE(fgets(line, sizeof line, in), nullptr);
    EXPECT_EQ(json::parse(line)["event"], "connected");
    // The program is stopped while the pipe is still open for reading, since printing into a
    // closed pipe would end it with SIGPIPE instead of exit code 0.
    EXPECT_TRUE(stopProgram(pid));
    fclose(in);
}

TEST(DevServer_Program, AcceptsAgainAfterRunningOutOfDescriptors) {
    const auto dir = tempDir("accept");
    const std::string scenario = (dir / "greet.json").string();
    std::ofstream(scenario) << R"({"game": [{"send": 8, "fields": ["u8:1"]}]})";
    // Room for the listeners and a few connections only.
    int output = -1;
    // Sixteen descriptors must cover the standard streams, the listeners and the server's own
    // needs, so the 24 connections opened below cannot all be accepted.
    pid_t pid = startProgram(scenario, output, 16);
    ASSERT_GE(pid, 0);
    std::string pending, line;
    ASSERT_TRUE(readLine(output, pending, line));
    const uint16_t port = json::parse(line)["game_port"];
    // Lines of other kinds are read and discarded, so calls must follow the order in which the
    // events are printed. It gives up when one line takes longer than readLine's five seconds.
    auto printed = [&](const std::string& kind) {
        while (readLine(output, pending, line))
            if (json::parse(line)["event"] == kind) return true;
        return false;
    };
    {
        // One whole session first: under the undefined-behaviour sanitizer the type checks of its
        // teardown are then cached, since the checker needs a pipe it cannot open without descriptors.
        RawClient first;
        ASSERT_TRUE(first.connect(port));
    }
    ASSERT_TRUE(printed("closed"));
    {
        // More connections than descriptors: accepting fails with a log line.
        std::vector<std::unique_ptr<RawClient>> clients;
        for (int i = 0; i < 24; ++i) {
            clients.push_back(std::make_unique<RawClient>());
            // These connects succeed beyond the program's limit because the kernel completes them
            // in the listen queue before the program accepts them.
            ASSERT_TRUE(clients.back()->connect(port));
        }
        EXPECT_TRUE(printed("accept_error"));
    }
    // With the descriptors back the listener serves again.
    RawClient late;
    ASSERT_TRUE(late.connect(port));
    std::vector<uint8_t> got;
    // The seven bytes are length, id and the u8. Connecting alone would prove little, as the queue
    // accepts it; the greeting shows that the program took the connection.
    EXPECT_TRUE(late.readExactly(7, got));
    EXPECT_EQ(got, frame("000801"));
    EXPECT_TRUE(stopProgram(pid));
    ::close(output);
    std::filesystem::remove_all(dir);
}

// Kept events limited to fewer (none asked: the last one still kept); the sink hears every one.
TEST(DevServer_Events, AServerKeepingFewerEventsStillSinksEveryOne) {
    for (const size_t keep : {size_t(0), size_t(3)}) {
        DevServer s;
        ASSERT_TRUE(s.load(json::parse(R"({"game": []})")));
        // The sink runs on the server thread while the test polls the count, hence the atomic.
        std::atomic<size_t> sunk{0};
        s.setEventSink([&](const json&) { ++sunk; });
        s.setKeptEvents(keep);
        ASSERT_TRUE(s.start());
        RawClient c;
        ASSERT_TRUE(c.connect(s.gamePort()));
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < 10; ++i) {
            auto f = bigFrame(7, numbered(i));
            bytes.insert(bytes.end(), f.begin(), f.end());
        }
        ASSERT_TRUE(c.send(bytes));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sunk.load() < 11 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        // Eleven events are one "connected" and ten "received".
        EXPECT_EQ(sunk.load(), 11u) << keep;
        const auto events = s.events();
        // A limit of 0 still keeps one event, so 10 are dropped in the first round and 8 in the
        // second.
        ASSERT_EQ(events.size(), std::max(keep, size_t(1))) << keep;
        EXPECT_EQ(events.back()["payload"], devserver::toHex(numbered(9))) << keep;
        EXPECT_EQ(s.droppedEvents(), 11 - events.size()) << keep;
    }
}

TEST(DevServer_Events, OnlyRecentOnesAreKeptAndEveryOneReachesTheSink) {
    DevServer s;
    ASSERT_TRUE(s.load(json::parse(R"({"game": []})")));
    std::atomic<size_t> sunk{0};
    s.setEventSink([&](const json&) { ++sunk; });
    ASSERT_TRUE(s.start());
    RawClient c;
    ASSERT_TRUE(c.connect(s.gamePort()));
    auto payloadIs = [](size_t i, size_t size = 2) { return devserver::toHex(numbered(i, size)); };
    // The sink runs right after an event is kept, on the server thread.
    auto sunkReaches = [&](size_t count) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sunk.load() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return sunk.load() == count;
    };

    // By count: "connected", then one "received" per frame.
    const size_t n = DevServer::kMaxKeptEvents + 200;
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < n; ++i) {
        auto f = bigFrame(7, numbered(i));
        bytes.insert(bytes.end(), f.begin(), f.end());
    }
    ASSERT_TRUE(c.send(bytes));
    // Waiting for the last frame's payload means the earlier ones have been handled too, since one
    // connection's frames arrive in order.
    ASSERT_TRUE(hasEvent(s, "received", [&](const json& e) { return e["payload"] == payloadIs(n - 1); }));
    auto events = s.events();
    ASSERT_EQ(events.size(), DevServer::kMaxKeptEvents);
    // With "connected" the server saw n + 1 events, 201 more than it keeps. Those 201 are
    // "connected" and frames 0 to 199, which leaves frame 200 in front.
    EXPECT_EQ(events.front()["payload"], payloadIs(n - DevServer::kMaxKeptEvents));
    EXPECT_EQ(s.droppedEvents(), n + 1 - DevServer::kMaxKeptEvents);
    EXPECT_TRUE(sunkReaches(n + 1));

    // By size: frames of 600 kB (1.2 MB as hex each), far more than the budget together.
    const size_t big = 600000, frames = 40;
    for (size_t i = 0; i < frames; ++i) ASSERT_TRUE(c.send(bigFrame(7, numbered(i, big))));
    ASSERT_TRUE(hasEvent(
        s, "received", [&](const json& e) { return e["payload"] == payloadIs(frames - 1, big); }, 20));
    events = s.events();
    size_t kept = 0;
    // The dumped length stands for an event's size, so the 1.2 million hex digits of each large
    // payload count in full and the budget is reached long before the count limit.
    for (const auto& e : events) kept += e.dump().size();
    EXPECT_LE(kept, DevServer::kMaxKeptEventBytes);
    EXPECT_LT(events.size(), frames);
    EXPECT_EQ(events.back()["payload"], payloadIs(frames - 1, big));
    // The sink must also have heard the events that were dropped: the first n + 1 and the 40 large
    // ones.
    EXPECT_TRUE(sunkReaches(n + 1 + frames));
}

// The printed log never carries what a log-in or registration request holds (its password).
TEST(DevServer_Log, PrintedEventsLeaveOutPasswordBearingPayloads) {
    struct Row {
        int id;
        bool hidden;
    };
    for (const Row& row :
         {Row{1055, true}, Row{1067, true}, Row{1090, true}, Row{1091, true}, Row{1073, false}, Row{1052, false}}) {
        // The payload has eight hex digits, so the hidden form must report 4 bytes, the size on
        // the wire and not that of the text.
        const json ev = {{"event", "received"}, {"id", row.id}, {"payload", "00016162"}, {"fields", {"str:ab"}}};
        const json shown = DevServer::printable(ev);
        EXPECT_EQ(shown.contains("payload"), !row.hidden) << row.id;
        EXPECT_EQ(shown.contains("fields"), !row.hidden) << row.id;
        if (row.hidden) {
            EXPECT_EQ(shown["payload_bytes"], 4) << row.id;
        }
        EXPECT_EQ(shown["id"], row.id);
    }
    const json sent = {{"event", "sent"}, {"ids", {1052}}, {"bytes", 9}};
    // An event without payload or fields has nothing to hide and must come back unchanged,
    // including its "ids" list, which takes the place of a single "id".
    EXPECT_EQ(DevServer::printable(sent), sent);
}
