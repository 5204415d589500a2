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

    // Before start(): wait steps count the clock's seconds instead of wall time, so a client on a
    // clock of its own (a hand-driven one) keeps the scenario's pace. The clock is read on the
    // server thread.
    void setWaitClock(std::function<double()> seconds);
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
