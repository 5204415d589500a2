// Stand-in game server (TCP) and HTTP server on loopback, playing a scenario on background threads.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devserver {

class DevServer {
public:
    DevServer();
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    // Before start(). False with the reason when the scenario is malformed.
    bool load(const nlohmann::json& scenario, const std::string& baseDir = "", std::string* error = nullptr);
    bool loadFile(const std::string& path, std::string* error = nullptr);

    // Binds both listeners on 127.0.0.1 (port 0 = any free port) and starts serving.
    bool start(uint16_t gamePort = 0, uint16_t httpPort = 0, std::string* error = nullptr);
    // Closes the listeners and every connection; safe to call twice.
    void stop();

    // Before start(): a game connection that has played its script reads nothing more until
    // replayGame starts it again.
    void setHoldAtScriptEnd(bool hold);
    // Every game connection held at the end of its script plays on from the step; false when none.
    bool replayGame(size_t fromStep);
    // Closes every open game connection as a lost network would; how many.
    int dropGameConnections();

    uint16_t gamePort() const;
    uint16_t httpPort() const;

    // The most recent events in order (at most kMaxKeptEvents, and kMaxKeptEventBytes as text; always the
    // last one): {"event": "connected" | "received" | "sent" | "mismatch" | "closed" | "file_served" |
    // "accept_error", ...}. Older ones went to the event sink only.
    std::vector<nlohmann::json> events() const;
    static constexpr size_t kMaxKeptEvents = 1000;
    // What every expect step's wait is multiplied by: DEVSERVER_WAIT_SCALE (1 to 20), else 1.
    static double waitScale();
    static constexpr size_t kMaxKeptEventBytes = 16u << 20;
    // Keeps at most count events (up to kMaxKeptEvents), still always the last one; a long run
    // that reads the sink keeps one.
    void setKeptEvents(size_t count);
    // Events no longer kept.
    uint64_t droppedEvents() const;
    // Waits up to timeoutSeconds of real time for a kept event that satisfies pred.
    bool waitForEvent(const std::function<bool(const nlohmann::json&)>& pred, double timeoutSeconds = 5.0) const;
    // Called on the server thread for each event as it happens (the program prints them).
    void setEventSink(std::function<void(const nlohmann::json&)> sink);

    // Before start(): the scenario's pauses (wait_ms steps and a throttled file's pace) follow a clock
    // moved by advanceClock() instead of the wall clock, so a client on a manual clock sees them at
    // its own times. Expect time-outs stay on the wall clock.
    void useManualClock();
    // Moves the manual clock to `seconds` from its start (never back); the pauses now due go on.
    void advanceClock(double seconds);

    // What the server is doing now, for a client that steps in lock with it.
    struct Rest {
        bool clockApplied = true;  // the last advanceClock has been handled
        bool busy = false;         // a step or a request in hand (not waiting on a peer or the clock)
        bool httpPaced = false;    // a file's next part waits on the manual clock
        bool gameOpen = false;     // the newest game connection is open
        bool gamePaced = false;    // it waits on the manual clock, reading nothing meanwhile
        uint64_t gameRead = 0;     // its bytes read and written so far
        uint64_t gameWritten = 0;
    };
    Rest rest() const;

    // The demo scenario of --demo: scenarios/demo.json in the source tree, and its text (empty when
    // the file cannot be read).
    static std::string demoScenarioPath();
    static std::string demoScenario();

    // The event as the program prints it: the payload and fields of a request that carries a password
    // (the log-in and registration requests 1055, 1067, 1090, 1091) are left out, its length kept.
    static nlohmann::json printable(const nlohmann::json& event);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace devserver
