// The host's scripted input: lines "at <seconds> <command>" read from a file and played frame by
// frame (step 3). Besides touches, typing and screenshots, a script can wait for a window notice
// and tap a node named by a tag path, resolved by a hook the game installs.
#pragma once
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "scene2d/Testing.h"
#include "scene2d/Types.h"

namespace host {

struct InputCommand {
    double at = 0;
    int line = 0;
    std::string verb;  // tap, down, move, up, type, return, backspace, screenshot, background,
                       // foreground, quit, wait (window), tapnode
    int id = 0;        // touch id; the window tag of a wait
    float x = 0, y = 0;
    std::string text;    // typed text, screenshot name, tag path
    double seconds = 0;  // a wait's time-out
    std::string source;  // the line as written
};

constexpr double kDefaultWaitSeconds = 10.0;

// Blank lines and lines starting with '#' are skipped. A malformed line fails with
// "<name>:<line>: bad input line: <text>" in `error`. The commands come back ordered by time
// (stable, so equal times keep their order).
bool parseInputScript(std::istream& in, const std::string& name, std::vector<InputCommand>& commands,
                      std::string& error);
bool readInputScript(const std::string& path, std::vector<InputCommand>& commands, std::string& error);

// The game's answer to a tag path such as "3600-7": the centre of the node in view points, or
// false when the path names no node on stage.
using NodePathResolver = std::function<bool(const std::string& path, scene2d::Point& centreInView)>;
void setNodePathResolver(NodePathResolver resolver);
bool resolveNodePath(const std::string& path, scene2d::Point& centreInView);

// Plays commands as their time comes. A wait holds the commands after it until a notice for its
// tag arrives after the step before it; the time it held shifts every later command. A wait that
// times out, or a tap path naming no node, stops the player with a failure naming the line.
class InputPlayer {
public:
    InputPlayer(std::vector<InputCommand> commands, std::string name);

    // Called with a screenshot command's name.
    void setScreenshotHandler(std::function<void(const std::string&)> handler) { screenshot_ = std::move(handler); }

    // Asked after each command; true (the game is exiting) leaves the rest for later.
    void setStopCheck(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

    // Dispatches every command due at game time `now`.
    void step(double now);
    // A window notice for the tag has come.
    void noticeWindow(int tag);

    bool finished() const { return failed_ || next_ >= commands_.size(); }
    bool failed() const { return failed_; }
    const std::string& failure() const { return failure_; }
    // The last command dispatched, or null.
    const InputCommand* lastStep() const { return last_; }

private:
    bool waitSatisfied(const InputCommand& c);
    void fail(const InputCommand& c, const std::string& why);
    void dispatch(const InputCommand& c);

    std::vector<InputCommand> commands_;
    std::string name_;
    std::function<void(const std::string&)> screenshot_;
    std::function<bool()> stopped_;
    size_t next_ = 0;
    double shift_ = 0;  // time later commands are moved by the waits so far
    bool waiting_ = false;
    double waitStart_ = 0;
    std::vector<int> notices_;  // tags in order of arrival
    size_t noticeFrom_ = 0;     // first notice a wait may take
    const InputCommand* last_ = nullptr;
    bool failed_ = false;
    std::string failure_;
    scene2d::test::TouchInjector touches_;
};

}  // namespace host
