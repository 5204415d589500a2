/*
 * Holds references given up during a frame and releases them in drain(), one release for each add.
 */
#include "scene2d/AutoreleasePool.h"

#include <vector>

#include "scene2d/Ref.h"

namespace scene2d {

namespace {
std::vector<Ref*>& pool() {
    static auto* objects = new std::vector<Ref*>();
    return *objects;
}
}  // namespace

void AutoreleasePool::add(Ref* object) {
    if (object) pool().push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> batch;
    while (!pool().empty()) {
        // Swapped out because a release may autorelease more objects; the loop takes those next.
        batch.swap(pool());
        for (Ref* o : batch) o->release();
        batch.clear();
    }
}

std::size_t AutoreleasePool::count() { return pool().size(); }

}  // namespace scene2d
