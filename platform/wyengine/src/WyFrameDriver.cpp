/*
 * Advances running animations, then walking roles, once per director frame. Items are stamped with
 * the frame in which they are added, and run() passes over those stamped with the current one:
 * added in frame 10, first advanced in frame 11.
 */
#include "WyFrameDriver.h"

#include <vector>

#include "WyAnimation.h"
#include "WyRole.h"
#include "scene2d/Director.h"

using scene2d::Director;

WyFrameDriver& WyFrameDriver::instance() {
    static WyFrameDriver* driver = new WyFrameDriver();  // its hook lives as long as the director
    return *driver;
}

WyFrameDriver::WyFrameDriver() {
    Director::getInstance()->addFrameHook([this](float dt) { onFrame(dt); });
}

uint64_t WyFrameDriver::stamp() const { return Director::getInstance()->getFrameCount(); }

template <class T, class Fn>
void WyFrameDriver::run(List<T>& list, uint64_t frame, Fn step) {
    // A step may add or remove items, so the loop walks a copy. Its pointers are used only as
    // lookup keys until the entry is found again.
    std::vector<std::pair<uint64_t, T*>> snapshot(list.order.begin(), list.order.end());
    for (const auto& [seq, item] : snapshot) {
        auto it = list.entries.find(item);
        // Gone, or re-added since the snapshot, or added during this frame.
        if (it == list.entries.end() || it->second.seq != seq || it->second.frame >= frame) continue;
        // The step may drop the last other reference to the item; this one keeps it alive until
        // the step returns.
        item->retain();
        step(item);
        item->release();
    }
}

void WyFrameDriver::onFrame(float dt) {
    uint64_t frame = Director::getInstance()->getFrameCount();
    run(animations_, frame, [dt](WyAnimation* a) { a->advance(dt); });
    run(roles_, frame, [dt](WyRole* r) { r->advanceWalk(dt); });
}
