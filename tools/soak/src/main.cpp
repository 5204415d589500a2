// zerithol-soak: plays the demo's road, then its in-game part in loops, for a stretch of game time on
// the hand-driven clock, and checks that what the game holds stays flat from loop to loop.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "soak/SoakDriver.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: zerithol-soak --scenario FILE --input FILE --resources DIR --server-table FILE\n"
                 "                     --files DIR --work DIR [--seconds S] [--loss-every N]\n"
                 "                     [--checkpoint-every S] [--verbose]\n"
                 "Plays S seconds of game time (default 3600); every N-th loop (default 10) begins with a\n"
                 "network loss and a new login; the counts are taken at the first loop end after every S\n"
                 "seconds of checkpoint (default 300). Exit status 0 when every count held, 1 when one moved or a\n"
                 "step failed, 2 for bad arguments.\n");
}

// Accepts text only when strtod consumes all of it: "300" passes, while "300s" leaves end at the
// 's' and is refused. Empty text needs the *text test, since there end already sits on the
// terminator. out is written even when the result is false, so callers must test the result first.
bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return *text && end && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
    soak::Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verbose") {
            o.verbose = true;
            continue;
        }
        // Past --verbose each option needs a value, so a name in last place ends here, whether
        // known or not.
        if (i + 1 >= argc) {
            usage();
            return 2;
        }
        // Steps i past the value, which is taken as it stands even if it starts with dashes.
        const char* v = argv[++i];
        double d = 0;
        if (arg == "--scenario") {
            o.scenario = v;
        } else if (arg == "--input") {
            o.input = v;
        } else if (arg == "--resources") {
            o.resources = v;
        } else if (arg == "--server-table") {
            o.serverTable = v;
        } else if (arg == "--files") {
            o.files = v;
        } else if (arg == "--work") {
            o.work = v;
        } else if (arg == "--seconds" && number(v, d) && d > 0) {
            // A number that fails its check matches no other branch and drops to the final else,
            // so "--seconds 0" ends with usage and status 2.
            o.seconds = d;
        } else if (arg == "--checkpoint-every" && number(v, d) && d > 0) {
            o.checkpointEvery = d;
        } else if (arg == "--loss-every" && number(v, d) && d >= 1) {
            // The cast drops the fraction, so 2.9 becomes 2; requiring d >= 1 beforehand keeps the
            // interval from becoming 0.
            o.lossEvery = int(d);
        } else {
            usage();
            return 2;
        }
    }
    if (o.scenario.empty() || o.input.empty() || o.resources.empty() || o.serverTable.empty() || o.files.empty() ||
        o.work.empty()) {
        usage();
        return 2;
    }
    // Flushing after each line keeps progress visible when stdout is a pipe or file, which would
    // otherwise be buffered in blocks.
    o.log = [](const std::string& line) {
        std::printf("soak: %s\n", line.c_str());
        std::fflush(stdout);
    };
    const soak::Result r = soak::run(o);
    // Printed before r.ok is tested, so a failed run also shows how far it got.
    std::printf("soak: %.0f s of game time, %d loops, %d network losses, %zu checkpoints\n", r.gameTime, r.loops,
                r.losses, r.checkpoints.size());
    if (!r.ok) {
        std::printf("soak: FAILED: %s\n", r.failure.c_str());
        return 1;
    }
    std::printf("soak: every count held from the second checkpoint on\n");
    return 0;
}
