// The one queue through which worker threads hand results to the engine thread.
#pragma once
#include <cstddef>
#include <functional>

namespace scene2d {

class EngineQueue {
public:
    // Safe from any thread; the closure runs on the engine thread at the start of a later frame.
    static void post(std::function<void()> fn);
    // Runs everything posted so far, in posting order (the director calls it each frame).
    static void drain();
    static std::size_t pending();
    static void clear();
};

}  // namespace scene2d
