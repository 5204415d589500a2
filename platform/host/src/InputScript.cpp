/*
 * Reads a text script of timed input commands and plays it against the running scene. Parsing
 * checks every line, then sorts the commands by time; the player's step runs those that have come
 * due and hands them to touch, keyboard, screenshot or host calls. A wait command holds back
 * everything after it until a window notice with its tag arrives, and the time lost moves the
 * later commands. The first failure stops playback and keeps a message naming the script line.
 */
#include "host/InputScript.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/HostBridge.h"

namespace host {

namespace {

// The same rule as the path service's: no "..", no leading '/', no backslash, '#' or NUL.
bool safeName(const std::string& name) {
    if (name.find("..") != std::string::npos) return false;
    if (!name.empty() && name[0] == '/') return false;
    // The explicit length 3 keeps the NUL in the searched set; a plain C string would end before
    // it.
    return name.find_first_of(std::string("\\#\0", 3)) == std::string::npos;
}

// Tags separated by '-', each a decimal number.
bool tagPath(const std::string& path) {
    if (path.empty() || path.front() == '-' || path.back() == '-') return false;
    for (size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        if (c == '-') {
            // Reading i - 1 is in range because a leading '-' was refused above. "1-20-3" passes,
            // "1--3" does not.
            if (path[i - 1] == '-') return false;
        } else if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Reads a quoted text with \" \\ and \n escapes; false when unterminated.
bool readQuoted(std::istream& in, std::string& out) {
    in >> std::ws;
    if (in.get() != '"') return false;
    out.clear();
    for (int c = in.get(); c != EOF; c = in.get()) {
        if (c == '"') return true;
        if (c == '\\') {
            // At the end of the input this is EOF, which matches no escape and so fails.
            int e = in.get();
            if (e == 'n')
                out += '\n';
            else if (e == '"' || e == '\\')
                out += char(e);
            else
                return false;
        } else {
            out += char(c);
        }
    }
    return false;
}

NodePathResolver& resolverSlot() {
    static NodePathResolver resolver;
    return resolver;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// On failure commands stays untouched and error names the script and line; the result is moved out
// once every line has passed.
bool parseInputScript(std::istream& input, const std::string& name, std::vector<InputCommand>& commands,
                      std::string& error) {
    std::vector<InputCommand> parsed;
    std::string line;
    for (int lineNumber = 1; std::getline(input, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream in(line);
        std::string word;
        // Blank and '#' lines are skipped but still counted, so reported numbers match the script.
        if (!(in >> word) || word[0] == '#') continue;
        InputCommand c;
        c.line = lineNumber;
        c.source = line;
        bool ok = word == "at" && (in >> c.at) && c.at >= 0 && (in >> c.verb);
        if (ok) {
            if (c.verb == "tap") {
                ok = bool(in >> c.x >> c.y);
            } else if (c.verb == "down" || c.verb == "move" || c.verb == "up") {
                ok = bool(in >> c.id >> c.x >> c.y);
            } else if (c.verb == "type") {
                ok = readQuoted(in, c.text);
            } else if (c.verb == "screenshot") {
                ok = bool(in >> c.text) && safeName(c.text);
            } else if (c.verb == "tapnode") {
                ok = bool(in >> c.text) && tagPath(c.text);
            } else if (c.verb == "wait") {
                std::string what;
                c.seconds = kDefaultWaitSeconds;
                ok = (in >> what) && what == "window" && (in >> c.id) && c.id >= 0;
                in >> std::ws;
                // The limit is optional: "wait window 5" keeps the default, while "wait window 5
                // 2.5" allows 2.5 seconds.
                if (ok && !in.eof()) ok = (in >> c.seconds) && c.seconds > 0;
            } else {
                ok = c.verb == "return" || c.verb == "backspace" || c.verb == "background" || c.verb == "foreground" ||
                     c.verb == "quit";
            }
        }
        std::string rest;
        // Leftover words make the line bad as well, so "at 1 tap 10 20 30" is refused.
        if (!ok || (in >> rest)) {
            error = name + ":" + std::to_string(lineNumber) + ": bad input line: " + line;
            return false;
        }
        parsed.push_back(c);
    }
    // The sort must be stable: commands with equal times keep their script order, which a wait
    // placed after a tap relies on.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const InputCommand& a, const InputCommand& b) { return a.at < b.at; });
    commands = std::move(parsed);
    return true;
}

bool readInputScript(const std::string& path, std::vector<InputCommand>& commands, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot read " + path;
        return false;
    }
    return parseInputScript(file, path, commands, error);
}

void setNodePathResolver(NodePathResolver resolver) { resolverSlot() = std::move(resolver); }

bool resolveNodePath(const std::string& path, scene2d::Point& centreInView) {
    const NodePathResolver& resolver = resolverSlot();
    // Without a resolver the path counts as not found.
    return resolver && resolver(path, centreInView);
}

InputPlayer::InputPlayer(std::vector<InputCommand> commands, std::string name)
    : commands_(std::move(commands)), name_(std::move(name)) {}

void InputPlayer::noticeWindow(int tag) { notices_.push_back(tag); }

bool InputPlayer::waitSatisfied(const InputCommand& c) {
    for (size_t i = noticeFrom_; i < notices_.size(); ++i) {
        if (notices_[i] == c.id) {
            // A match uses up that notice and all before it. With notices 7, 5 a wait for 5 moves
            // the start to 2, so a following wait for 7 needs a new notice.
            noticeFrom_ = i + 1;
            return true;
        }
    }
    return false;
}

void InputPlayer::fail(const InputCommand& c, const std::string& why) {
    failed_ = true;
    failure_ = name_ + ":" + std::to_string(c.line) + ": " + c.source + ": " + why;
}

// Runs as many due commands as it can in one call. It expects now on the same clock as the script
// times.
void InputPlayer::step(double now) {
    while (!failed_ && next_ < commands_.size()) {
        const InputCommand& c = commands_[next_];
        const double due = c.at + shift_;
        if (waiting_) {
            // Tested before the time limit, so a notice seen in the very step that reaches the
            // limit still counts.
            if (waitSatisfied(c)) {
                waiting_ = false;
                // Later commands keep their distance from the wait. A wait due at 2 and met at 5
                // adds 3, so a command written for 4 becomes due at 7.
                shift_ += std::max(0.0, now - due);
                last_ = &c;
                ++next_;
                continue;
            }
            // The limit runs from the step that began the wait, not from its scripted time. The
            // small tolerance absorbs rounding in summed frame times.
            if (now >= waitStart_ + c.seconds - 1e-9) {
                fail(c, "no window " + std::to_string(c.id) + " within " + number(c.seconds) + " s");
            }
            return;
        }
        if (due > now + 1e-9) return;
        if (c.verb == "wait") {
            waiting_ = true;
            waitStart_ = now;
            // Goes round again without advancing, so a notice that has already arrived can satisfy
            // the wait in this same step.
            continue;
        }
        ++next_;
        last_ = &c;
        // Set before the dispatch: notices raised by this command count for the next wait, older
        // ones do not.
        noticeFrom_ = notices_.size();
        dispatch(c);
        // Asked after every dispatched command, so a stop leaves the remaining due commands
        // unplayed in this step.
        if (stopped_ && stopped_()) return;
    }
}

void InputPlayer::dispatch(const InputCommand& c) {
    const scene2d::Point p(c.x, c.y);
    if (c.verb == "tap") {
        touches_.tapInView(p);
    } else if (c.verb == "tapnode") {
        scene2d::Point centre;
        if (resolveNodePath(c.text, centre))
            touches_.tapInView(centre);
        else
            fail(c, "no node at " + c.text);
    } else if (c.verb == "down") {
        touches_.beganInView(c.id, p);
    } else if (c.verb == "move") {
        touches_.movedInView(c.id, p);
    } else if (c.verb == "up") {
        touches_.endedInView(c.id, p);
    } else if (c.verb == "type") {
        scene2d::test::typeText(c.text);
    } else if (c.verb == "return") {
        scene2d::test::pressReturn();
    } else if (c.verb == "backspace") {
        scene2d::test::pressBackspace();
    } else if (c.verb == "screenshot") {
        if (screenshot_) screenshot_(c.text);
    } else if (c.verb == "background") {
        HostBridge::instance().enterBackground();
    } else if (c.verb == "foreground") {
        HostBridge::instance().enterForeground();
    } else if (c.verb == "quit") {
        // Goes through the bridge, so an installed exit handler decides whether the process really
        // ends.
        HostBridge::instance().exitProcess(0);
    }
}

}  // namespace host
