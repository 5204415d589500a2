// zerithol-host: the headless host. It loads the game library through its two entry points and
// runs frames off-screen, feeding scripted input and writing screenshots.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "WyPath.h"
#include "host/EntryPoints.h"
#include "host/Gallery.h"
#include "host/HostBridge.h"
#include "host/InputScript.h"
#include "host/KeyStore.h"
#include "host/WindowNotice.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/MessageBox.h"
#include "scene2d/Testing.h"
#include "scene2d/TextureCache.h"

namespace {

// Turns the command line into one run of the game. The options are parsed and checked first, then
// the paths are made absolute, the directories created and the input script read, so that bad
// arguments end the process before any game code runs. HostRun then starts the game through its
// entry points and steps the director frame by frame. Script commands, window notices and the
// game's exit arrive through callbacks during a frame; they only set flags or fill queues, which
// the loop works off once the frame is drawn.
struct Options {
    int width = 640, height = 960;
    bool retina = false;
    std::string resources = ".";
    std::string update;
    std::string data;
    std::string wap = "0 none 0";
    double seconds = -1;  // < 0: no limit
    long frames = -1;     // < 0: no limit
    bool realtime = false;
    std::string input;
    long screenshotEvery = 0;
    std::string out = ".";
    // A separate flag, because any long, 0 and negative ones included, is a valid seed.
    bool seeded = false;
    long seed = 0;
};

// One line per option, printed by --help.
struct OptionHelp {
    const char* name;
    // Empty for a plain flag. parseOptions relies on this to tell which options take a value.
    const char* value;
    const char* text;
};

// Both the help text and the list of value options the parser accepts. A new option with a value
// needs a row here to be known and a branch in parseOptions to be stored.
const OptionHelp kOptions[] = {
    {"--size", "WxH", "frame size in pixels, each 1..8192 (default 640x960)"},
    {"--retina", "", "let the game switch the content scale to 2"},
    {"--resources", "DIR", "shipped resource root, the output of rescompile (default .)"},
    {"--update", "DIR", "update directory, searched before the resources (default none)"},
    {"--data", "DIR", "writable directory (default $HOME/.local/share/zerithol/)"},
    {"--wap", "TEXT", "answer of the host's network-type call (default \"0 none 0\")"},
    {"--seconds", "S", "stop after S seconds of game time (0: one frame); excludes --frames"},
    {"--frames", "N", "stop after N frames; excludes --seconds"},
    {"--realtime", "", "follow the wall clock instead of stepping 1/60 s per frame"},
    {"--input", "FILE", "scripted input, lines \"at <seconds> <command>\""},
    {"--screenshot-every", "N", "write frame_<n>.png into --out every N frames (0: never)"},
    {"--out", "DIR", "directory for screenshots (default .)"},
    {"--seed", "N", "seed of the random numbers"},
    {"--help", "", "print this help and exit"},
};

void printHelp() {
    std::printf(
        "usage: zerithol-host [options]\n"
        "Runs the game library headless, off-screen, frame by frame.\n\n");
    for (const OptionHelp& o : kOptions) {
        std::string left = std::string(o.name) + (*o.value ? std::string(" ") + o.value : std::string());
        std::printf("  %-24s %s\n", left.c_str(), o.text);
    }
    std::printf(
        "\nInput commands: tap X Y; down|move|up ID X Y; type \"TEXT\"; return; backspace;\n"
        "screenshot NAME; background; foreground; quit; wait window TAG [SECONDS] (default 10);\n"
        "tapnode PATH (tags such as 3600-7).\n"
        "Each window that comes to rest is written to windows/TAG.png in --out (TAG-2.png for a second\n"
        "opening); gallery.html there lists the captures.\n"
        "Exit status: the game's exit code; 1 when no scene can run; 2 for bad arguments or input;\n"
        "3 when an input step fails (a wait timed out, a path named no node).\n");
}

// The whole text has to be a number: for "1.5s" strtod stops at the "s" and the result is false.
// An empty text needs its own test, since there the end pointer already stands on the closing NUL.
// `out` is written even on failure.
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

// Same rule as parseNumber, in base 10 only: "0x10" stops at the "x" and is refused.
bool parseLong(const std::string& s, long& out) {
    char* end = nullptr;
    out = std::strtol(s.c_str(), &end, 10);
    return !s.empty() && end && *end == '\0';
}

// main turns Help into exit status 0 and Refused into 2; only Run goes on.
enum class Parsed { Run, Help, Refused };

// Prints the reason of a refusal to stderr.
Parsed parseOptions(int argc, char** argv, Options& o) {
    auto refuse = [](const std::string& reason) {
        std::fprintf(stderr, "zerithol-host: %s (see --help)\n", reason.c_str());
        return Parsed::Refused;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string v;
        // Takes effect at once, so arguments after it are not checked, while a bad one before it
        // is still refused.
        if (arg == "--help" || arg == "-h") return Parsed::Help;
        if (arg == "--retina") {
            o.retina = true;
            continue;
        }
        if (arg == "--realtime") {
            o.realtime = true;
            continue;
        }
        bool known = false;
        // The plain flags were dealt with above, so only names with a value text count as known
        // here.
        for (const OptionHelp& h : kOptions) known = known || (arg == h.name && *h.value);
        if (!known) return refuse("unknown option " + arg);
        if (i + 1 >= argc) return refuse(arg + " needs a value");
        v = argv[++i];
        bool ok = true;
        if (arg == "--size") {
            char extra = 0;
            // The trailing %c catches leftovers: "640x960" converts two fields and passes,
            // "640x960p" converts three and "640" one, and both are refused.
            ok = std::sscanf(v.c_str(), "%dx%d%c", &o.width, &o.height, &extra) == 2 && o.width > 0 && o.height > 0 &&
                 o.width <= 8192 && o.height <= 8192;
        } else if (arg == "--resources") {
            o.resources = v;
        } else if (arg == "--update") {
            o.update = v;
        } else if (arg == "--data") {
            o.data = v;
        } else if (arg == "--wap") {
            o.wap = v;
        } else if (arg == "--seconds") {
            // The negative defaults stand for "not given", so the two limits exclude each other in
            // either order, and a limit of 0 counts as given.
            if (o.frames >= 0) return refuse("--seconds and --frames exclude each other");
            ok = parseNumber(v, o.seconds) && o.seconds >= 0;
        } else if (arg == "--frames") {
            if (o.seconds >= 0) return refuse("--seconds and --frames exclude each other");
            ok = parseLong(v, o.frames) && o.frames >= 0;
        } else if (arg == "--input") {
            o.input = v;
        } else if (arg == "--screenshot-every") {
            ok = parseLong(v, o.screenshotEvery) && o.screenshotEvery >= 0;
        } else if (arg == "--out") {
            o.out = v;
        } else if (arg == "--seed") {
            ok = parseLong(v, o.seed);
            o.seeded = true;
        }
        if (!ok) return refuse("bad value for " + arg + ": " + v);
    }
    return Parsed::Run;
}

// Creates the path one level at a time: "/a//b" makes "/a/" and then "/a/b/", skipping the empty
// part. Levels that exist already are accepted, new ones are open to the user only, and an empty
// path succeeds without doing anything.
bool makeDirectories(const std::string& path) {
    std::string partial;
    std::istringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') partial = "/";
    while (std::getline(parts, part, '/')) {
        if (part.empty()) continue;
        partial += part + "/";
        if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// An empty path stays empty, so an update directory that was not given is still recognised as
// absent afterwards. If the current directory cannot be read, the path comes back unchanged.
std::string absolute(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + "/" + path;
}

// Other code appends file names straight to these directories, as in `options_.out + file`, so the
// slash has to be there. An empty path is left empty, as a lone "/" would mean the file system
// root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

const char* kindName(host::HostBridge::Call::Kind kind) {
    switch (kind) {
        case host::HostBridge::Call::Lookup:
            return "lookup";
        case host::HostBridge::Call::CallVoid:
            return "call";
        case host::HostBridge::Call::CallString:
            return "call";
        case host::HostBridge::Call::DeleteRef:
            return "release";
    }
    return "?";
}

// Owns the state of one run. The callbacks it installs hold `this`, so the object has to stay in
// place for as long as they can be called.
class HostRun {
public:
    explicit HostRun(const Options& o) : options_(o) {}

    int run(std::vector<host::InputCommand> commands) {
        player_ = std::make_unique<host::InputPlayer>(std::move(commands), options_.input);
        // Commands are played before the frame's picture is complete, so only the name is kept;
        // the loop in run() saves the picture afterwards.
        player_->setScreenshotHandler([this](const std::string& name) { pendingShots_.push_back(name); });
        player_->setStopCheck([this] { return exited_; });
        // The player hears of every notice, because a wait may depend on it even when nothing is
        // captured. Windows that come to rest during start-up are queued too and captured after
        // the first frame.
        host::setWindowNoticeListener([this](const host::WindowNotice& notice) {
            player_->noticeWindow(notice.tag);
            if (capturing()) pendingWindows_.push_back(notice);
        });
        scene2d::Director* director = scene2d::Director::getInstance();
        host::HostBridge& bridge = host::HostBridge::instance();
        // Unlike the default handler, this one returns to the game. The code after the exit call
        // therefore still runs, and each later stage has to test `exited_` before it goes on.
        bridge.setExitHandler([this](int code) {
            exitCode_ = code;
            exited_ = true;
        });
        director->setClockMode(options_.realtime ? scene2d::Director::ClockMode::Real
                                                 : scene2d::Director::ClockMode::Manual);
        director->setHostInputHook([this] {
            // The script follows the director's game time in both clock modes, not the wall clock.
            if (!exited_) player_->step(scene2d::Director::getInstance()->getTotalTime());
        });
        scene2d::GLView* view = scene2d::GLView::shared();
        view->setFrameSize(float(options_.width), float(options_.height));
        // The surface exists before the game starts, as on a device.
        if (!view->makeCurrent()) std::printf("host: no off-screen GL context\n");

        // A stand-in virtual machine: the game only keeps the pointer.
        static char vmStorage[16];
        static char envStorage[16];
        JNI_OnLoad(reinterpret_cast<JavaVM*>(vmStorage), nullptr);
        if (!exited_) {
            Java_com_orvane_zerithol_ZeritholRenderer_nativeInit(reinterpret_cast<JNIEnv*>(envStorage), nullptr,
                                                                 options_.width, options_.height);
        }

        // Start-up may only have queued a scene that takes over with the first frame, so the next
        // scene counts as well. A game that already asked to exit is no error here: the loop below
        // is skipped and its exit code is returned.
        if (!exited_ && !director->getRunningScene() && !director->getNextScene()) {
            std::printf("host: no scene to run\n");
            std::fprintf(stderr, "zerithol-host: the game started no scene (are the resources in %s?)\n",
                         options_.resources.c_str());
            finish();
            return 1;
        }

        const auto wallStart = std::chrono::steady_clock::now();
        long frames = 0;
        while (!exited_ && !director->isEnded() && !player_->failed()) {
            // Tested before the frame is drawn, so --frames 0 draws nothing, whereas --seconds 0
            // draws one frame.
            if (options_.frames >= 0 && frames >= options_.frames) break;
            double elapsed = options_.realtime
                                 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count()
                                 : director->getTotalTime();
            // A time limit still runs the first frame, so --seconds 0 draws one.
            if (options_.seconds >= 0 && frames > 0 && elapsed >= options_.seconds) break;
            const double interval = director->getAnimationInterval();
            if (options_.realtime) {
                const auto frameStart = std::chrono::steady_clock::now();
                director->mainLoop();
                // The wait counts from the start of the frame: with an interval of 16 ms, a frame
                // that took 5 ms sleeps for about 11. A frame that overran does not sleep, and the
                // lost time is not made up.
                std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(interval));
            } else {
                director->tick(float(interval));
            }
            // Counted before the captures, so file numbers start at 1: with --screenshot-every 3
            // the first files are frame_3.png and frame_6.png.
            ++frames;
            // Screenshots asked for during the frame show what it drew.
            for (const std::string& name : pendingShots_) screenshot(name);
            pendingShots_.clear();
            // The exit flag is tested only at the top of the loop, so windows and screenshots
            // queued in the very frame that exits are still written.
            for (const host::WindowNotice& notice : pendingWindows_) captureWindow(notice);
            pendingWindows_.clear();
            if (options_.screenshotEvery > 0 && frames % options_.screenshotEvery == 0) {
                screenshot("frame_" + std::to_string(frames), false);
            }
        }
        std::printf("host: stopped after %ld frames (%s)\n", frames,
                    exited_               ? "exit"
                    : player_->failed()   ? "input step failed"
                    : director->isEnded() ? "director ended"
                                          : "limit reached");
        if (player_->failed()) {
            std::printf("host: %s\n", player_->failure().c_str());
            std::fprintf(stderr, "zerithol-host: %s\n", player_->failure().c_str());
            // An exit code chosen by the game wins over the status for a failed input step.
            if (!exited_) exitCode_ = 3;
        }
        std::fflush(stdout);
        finish();
        return exitCode_;
    }

private:
    // Ends the scenes and lets go of the cached textures, so nothing the game made outlives the run.
    static void purgeCaches() {
        scene2d::AutoreleasePool::drain();
        scene2d::Director::getInstance()->resetForTest();
        scene2d::AutoreleasePool::drain();
        scene2d::TextureCache::getInstance()->removeAll();
        scene2d::AutoreleasePool::drain();
    }

    // main creates the windows/ directory under this same condition. Change both together, or
    // window pictures will have no directory to go to.
    bool capturing() const { return options_.screenshotEvery > 0 || !options_.input.empty(); }

    // The scenes and caches let go; the gallery written when anything was captured.
    void finish() {
        // The listener goes first, so a notice raised while the scenes are torn down cannot reach
        // the player or the queue. Gallery entries already carry their game time and step, so
        // resetting the director does not affect the page written below.
        host::setWindowNoticeListener(nullptr);
        purgeCaches();
        if (!gallery_.empty()) {
            const std::string path = options_.out + "gallery.html";
            if (host::writeGallery(path, gallery_))
                std::printf("host: gallery %s\n", path.c_str());
            else
                std::printf("host: gallery %s failed\n", path.c_str());
        }
    }

    bool savePicture(const std::string& file) {
        const std::string path = options_.out + file;
        const bool ok = scene2d::GLView::shared()->saveFrameToPng(path);
        std::printf("host: screenshot %s%s\n", path.c_str(), ok ? "" : " failed");
        return ok;
    }

    host::GalleryEntry entry(const std::string& file, const std::string& tag, const std::string& className,
                             bool ok) const {
        host::GalleryEntry e;
        e.file = file;
        e.tag = tag;
        e.className = className;
        if (const host::InputCommand* step = player_->lastStep())
            e.step = "line " + std::to_string(step->line) + ": " + step->source;
        e.gameTime = scene2d::Director::getInstance()->getTotalTime();
        e.captured = ok;
        return e;
    }

    // Periodic frames stay out of the gallery.
    void screenshot(const std::string& name, bool listed = true) {
        const std::string file = name + ".png";
        const bool ok = savePicture(file);
        if (listed) gallery_.push_back(entry(file, name, "", ok));
    }

    void captureWindow(const host::WindowNotice& notice) {
        const std::string tag = std::to_string(notice.tag);
        // A tag not seen before starts at 0 and becomes 1, which gives "windows/3600.png"; the
        // second opening gives "windows/3600-2.png", so earlier pictures are kept.
        const int opening = ++openings_[notice.tag];
        const std::string file = "windows/" + tag + (opening > 1 ? "-" + std::to_string(opening) : "") + ".png";
        gallery_.push_back(entry(file, tag, notice.className, savePicture(file)));
    }

    Options options_;
    std::unique_ptr<host::InputPlayer> player_;
    std::vector<std::string> pendingShots_;
    std::vector<host::WindowNotice> pendingWindows_;
    std::map<int, int> openings_;
    std::vector<host::GalleryEntry> gallery_;
    bool exited_ = false;
    int exitCode_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    switch (parseOptions(argc, argv, options)) {
        case Parsed::Help:
            printHelp();
            return 0;
        case Parsed::Refused:
            return 2;
        case Parsed::Run:
            break;
    }
    if (options.data.empty()) {
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            std::fprintf(stderr, "zerithol-host: HOME is not set; pass --data\n");
            return 2;
        }
        options.data = std::string(home) + "/.local/share/zerithol/";
    }
    // Has to happen before the chdir below, after which a relative path would be looked up inside
    // the resource directory.
    options.resources = withSlash(absolute(options.resources));
    options.update = withSlash(absolute(options.update));
    options.data = withSlash(absolute(options.data));
    options.out = withSlash(absolute(options.out));
    if (!makeDirectories(options.data) || (!options.update.empty() && !makeDirectories(options.update)) ||
        ((options.screenshotEvery > 0 || !options.input.empty()) && !makeDirectories(options.out + "windows/"))) {
        std::fprintf(stderr, "zerithol-host: cannot make the data, update or output directory\n");
        return 2;
    }
    std::vector<host::InputCommand> commands;
    std::string inputError;
    if (!options.input.empty() && !host::readInputScript(absolute(options.input), commands, inputError)) {
        std::fprintf(stderr, "zerithol-host: %s\n", inputError.c_str());
        return 2;
    }
    // Done before the game starts, so random draws during start-up follow the seed as well.
    if (options.seeded) srand48(options.seed);

    WyPath::getInstance()->setRoots(options.resources.c_str(), options.update.c_str(), options.data.c_str());
    host::KeyStore::setWritableDirectory(options.data);
    if (chdir(options.resources.c_str()) != 0) {
        std::fprintf(stderr, "zerithol-host: cannot enter %s\n", options.resources.c_str());
        return 2;
    }

    host::HostBridge& bridge = host::HostBridge::instance();
    bridge.defineDefaultMethods(options.wap);
    bridge.setAllowRetina(options.retina);
    // Installed before the game starts, so the lookups made during start-up are printed too. A
    // lookup of an undefined method ends in " (missing)", and a string call adds " -> " and its
    // answer.
    bridge.setCallListener([](const host::HostBridge::Call& c) {
        std::printf("host: %s %s.%s %s%s%s%s\n", kindName(c.kind), c.classPath.c_str(), c.name.c_str(),
                    c.signature.c_str(), c.found ? "" : " (missing)",
                    c.kind == host::HostBridge::Call::CallString ? " -> " : "",
                    c.kind == host::HostBridge::Call::CallString ? c.result.c_str() : "");
    });
    scene2d::MessageBox::setListener([](const scene2d::MessageBox::Shown& box) {
        std::printf("host: message box [%s] %s\n", box.title.c_str(), box.text.c_str());
    });

    // Stays alive until main returns, as the exit handler set in run() keeps its address.
    HostRun run(options);
    int code = run.run(std::move(commands));
    std::fflush(stdout);
    std::fflush(stderr);
    return code;
}
