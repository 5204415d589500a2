// Objects handed to the pool are released once when it drains: at the end of every frame, or at
// once through drain(). Engine thread only.
#pragma once
#include <cstddef>

namespace scene2d {

class Ref;

class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases everything added so far, including what destructors autorelease while draining.
    static void drain();
    static std::size_t count();
};

}  // namespace scene2d
