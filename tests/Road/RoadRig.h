// The road played in-process: the game library started through its entry points on the compiled
// resources, the dev server's demo scenario on loopback with its pauses on the game's clock, and the
// demo's input file fed through the host's input player to the real touch dispatcher. Frames run back
// to back at the director's interval; after each one the rig pumps (no game time) until the server,
// the connection and the workers are at rest, so the road goes as it goes in real time.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "host/InputScript.h"
#include "scene2d/Testing.h"

namespace road {

// A window notice as the host would capture it.
struct Capture {
    int tag = 0;
    std::string className;
    double gameTime = 0;
    int line = 0;  // the input line dispatched last
};

class RoadRig {
public:
    RoadRig();
    ~RoadRig();
    RoadRig(const RoadRig&) = delete;
    RoadRig& operator=(const RoadRig&) = delete;

    // Loads the scenario and the input, starts the server and the game; false with a failure added.
    bool start();

    // Plays frames until the input reaches a step named `key` (a screenshot name, or "wait window TAG"
    // for the wait on that tag), holding the input there; false when the input ends, fails or stalls
    // first. Steps are reached in input order; each key names the next one of that name.
    bool playTo(const std::string& key);
    // Plays the rest of the input; false when a step fails or stalls.
    bool playToEnd();
    // Frames with game time until the condition holds (at most `maxSeconds` of game time), at rest
    // after each; the input stays held.
    bool playUntil(const std::function<bool()>& condition, double maxSeconds);
    // Pumps without game time until the rig is at rest; false (with a failure) when it stays busy.
    bool settle();
    // The input line reached last, as "file:line: text" (empty before the first).
    std::string where() const;

    // The server's events so far (every one, in order) and the ids of the messages it matched.
    std::vector<nlohmann::json> events() const;
    std::vector<int> heard() const;
    // "mismatch" events, and "closed" ones but for `allowedClose` reasons.
    std::vector<std::string> faults(const std::string& allowedClose = "") const;

    const std::vector<Capture>& captures() const { return captures_; }
    // Tags captured more than once, and the count of captures of one tag.
    int capturedCount(int tag) const;

    devserver::DevServer server;
    // The whole input, and the player's commands now.
    const std::vector<host::InputCommand>& commands() const { return commands_; }
    // The input's commands after the step `afterKey` through the step `throughKey`, moved to start
    // with the next frame; played by usePlayer, they go over that part of the road again.
    std::vector<host::InputCommand> slice(const std::string& afterKey, const std::string& throughKey) const;
    void usePlayer(std::vector<host::InputCommand> commands);
    // A screenshot's name, "wait window TAG" for a wait, else empty.
    static std::string keyOf(const host::InputCommand& c);
    // The map point under the last tap that fell on the map layer (none before one).
    bool lastMapTap(scene2d::Point& mapPoint) const {
        mapPoint = lastMapTap_;
        return hasMapTap_;
    }
    // Input lines dispatched so far, in order (by line number).
    const std::vector<int>& reachedLines() const { return reached_; }

private:
    struct Parts;
    bool runFrame();
    bool atRest() const;
    void onStep();
    void noteMapTap(const host::InputCommand& c);

    std::unique_ptr<Parts> parts_;
    std::string inputName_;
    std::vector<host::InputCommand> commands_, playing_;
    std::unique_ptr<host::InputPlayer> player_;
    std::vector<Capture> captures_;
    std::vector<int> reached_;
    std::map<int, size_t> lineIndex_;
    bool hold_ = false;
    scene2d::Point lastMapTap_;
    bool hasMapTap_ = false;
    std::string target_;
    bool targetReached_ = false;
    int lastLine_ = 0;
    mutable std::mutex eventsMutex_;
    std::vector<nlohmann::json> events_;
    std::string previousDir_;
};

// Scenario and input as scripts/run plays them.
std::string scenarioFile();
std::string inputFile();

}  // namespace road
