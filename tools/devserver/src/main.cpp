// zerithol-devserver: the dev server as a program. Prints {"game_port": N, "http_port": M}, then one JSON
// line per event, until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>

#include "devserver/DevServer.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: zerithol-devserver [--game-port N] [--http-port N] [--files DIR] (--demo | scenario.json)\n"
                 "  --demo plays %s\n",
                 devserver::DevServer::demoScenarioPath().c_str());
}

// Accepts only a complete decimal number in 0..65535. strtol must stop at the terminating NUL, so
// "80x" is refused, and an empty text fails the first test. A number too big for long comes back
// clamped and fails the range test. On false, port keeps its old value.
bool readPort(const char* text, uint16_t& port) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < 0 || v > 65535) return false;
    port = static_cast<uint16_t>(v);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    uint16_t gamePort = 0, httpPort = 0;
    bool demo = false;
    std::string scenarioPath, filesDir;
    // An option with a value matches only when another argument follows it, so a trailing
    // "--files" drops through to the usage exit, as does a second scenario path.
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--demo")) {
            demo = true;
        } else if (!std::strcmp(argv[i], "--game-port") && i + 1 < argc) {
            if (!readPort(argv[++i], gamePort)) return usage(), 2;
        } else if (!std::strcmp(argv[i], "--http-port") && i + 1 < argc) {
            if (!readPort(argv[++i], httpPort)) return usage(), 2;
        } else if (!std::strcmp(argv[i], "--files") && i + 1 < argc) {
            filesDir = argv[++i];
        } else if (argv[i][0] != '-' && scenarioPath.empty()) {
            scenarioPath = argv[i];
        } else {
            usage();
            return 2;
        }
    }
    // Exactly one source must be given: --demo with a path compares true with true, neither
    // compares false with false, and both end in usage.
    if (demo == !scenarioPath.empty()) {
        usage();
        return 2;
    }

    if (demo) scenarioPath = devserver::DevServer::demoScenarioPath();

    devserver::DevServer server;
    std::string error;
    std::string baseDir = ".";
    std::ifstream in(scenarioPath);
    // The last argument turns exceptions off, so malformed text gives a discarded value that the
    // next test catches.
    nlohmann::json scenario = nlohmann::json::parse(in, nullptr, false);
    if (!in || scenario.is_discarded()) {
        std::fprintf(stderr, "zerithol-devserver: %s is not readable JSON\n", scenarioPath.c_str());
        return 1;
    }
    // "a/b/s.json" gives the base directory "a/b"; a bare "s.json" keeps ".".
    size_t cut = scenarioPath.find_last_of('/');
    if (cut != std::string::npos) baseDir = scenarioPath.substr(0, cut);
    // --files replaces the scenario's file directory (relative to the working directory).
    if (!filesDir.empty()) scenario["files"] = filesDir;
    bool loaded = server.load(scenario, filesDir.empty() ? baseDir : ".", &error);
    if (!loaded) {
        std::fprintf(stderr, "zerithol-devserver: %s\n", error.c_str());
        return 1;
    }

    // The server threads inherit the blocked signals; this thread waits for them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // sigwait needs both signals blocked beforehand; otherwise their default action would end the
    // process before server.stop() runs.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::mutex printMutex;
    server.setEventSink([&printMutex](const nlohmann::json& ev) {
        std::lock_guard<std::mutex> lock(printMutex);
        std::cout << devserver::DevServer::printable(ev).dump() << std::endl;
    });
    {
        // The lock is held through start, so an event raised by a server thread waits in the sink
        // until the ports line is out and that line stays first.
        std::lock_guard<std::mutex> lock(printMutex);
        if (!server.start(gamePort, httpPort, &error)) {
            std::fprintf(stderr, "zerithol-devserver: %s\n", error.c_str());
            return 1;
        }
        nlohmann::json ports = {{"game_port", server.gamePort()}, {"http_port", server.httpPort()}};
        std::cout << ports.dump() << std::endl;
    }
    int sig = 0;
    sigwait(&signals, &sig);
    server.stop();
    return 0;
}
