// The long play: the game in this process against the in-process dev server, on the hand-driven
// clock, playing the demo's road once and then its in-game part again and again, with the counts
// of what it holds taken at loop ends.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace soak {

// What the game holds at one moment. The names are the ones failures print.
struct Counts {
    std::size_t heapBytes = 0;       // heap in use (mallinfo2)
    std::size_t engineObjects = 0;   // engine objects alive
    std::size_t luaBytes = 0;        // Lua memory after a full collect
    std::size_t registryRefs = 0;    // entries of the Lua registry
    std::size_t routes = 0;          // message routes
    std::size_t timers = 0;          // scheduler timers and updates
    std::size_t touchDelegates = 0;  // touch delegates, standard and targeted
    std::size_t textures = 0;        // cached textures
};

// The counters by name, in the order above.
std::vector<std::pair<const char*, std::size_t>> namedCounts(const Counts& counts);

// Takes the counts now (on the engine thread, between frames).
Counts takeCounts();

struct Checkpoint {
    double gameTime = 0;
    int loop = 0;  // loops played after the first road
    Counts counts;
};

// From the second checkpoint on, every count equals the second's, the heap stays within heapSlack
// bytes of it and the Lua memory within 16 KB. Empty when it holds; else the counter, the checkpoints and both values.
std::string compareCheckpoints(const std::vector<Checkpoint>& checkpoints, std::size_t heapSlack = 256 * 1024);

struct Options {
    std::string scenario;     // the dev server's scenario (JSON)
    std::string input;        // the input script
    std::string resources;    // compiled resource root
    std::string serverTable;  // the shipped server table, pointed at the dev server's ports
    std::string files;        // what the dev server serves (the update package, window packages)
    std::string work;         // an empty directory for the update and data folders
    double seconds = 3600;    // game time; the run ends at the first loop end past it
    double checkpointEvery = 300;
    int lossEvery = 10;                           // every n-th loop begins with a network loss and a new login
    std::function<void(const std::string&)> log;  // progress lines; may be empty
    bool verbose = false;                         // also every window notice and server event
};

struct Result {
    bool ok = false;
    std::string failure;  // what went wrong: a step of the road or a count that moved
    std::vector<Checkpoint> checkpoints;
    int loops = 0;
    int losses = 0;
    double gameTime = 0;
};

// Plays the road and its loops; the game and the server are gone again when it returns.
Result run(const Options& options);

}  // namespace soak
