/*
 * Routes numbered messages to member-function handlers on scene2d::Ref targets. receive() and
 * inject() wrap their input in a stream, run dispatch() on the calling thread and release the
 * stream; post() queues the bytes on EngineQueue, whose task calls receive(). Two maps under one
 * mutex hold the same routes, by id and by target, and have to change together. A destroy mark on
 * each target lets onRefDestroyed() drop its routes when it goes away.
 */
#include "WyMessageCenter.h"

#include <algorithm>
#include <string>
#include <utility>

#include "WyTesting.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Log.h"

// The mark returned here is the one registCommand() sets on targets and eraseTargetLocked() takes
// off.
WyMessageCenter::WyMessageCenter() : mark_(scene2d::addRefDestroyHook(&WyMessageCenter::onRefDestroyed, true)) {}

WyMessageCenter* WyMessageCenter::getInstance() {
    // Allocated and never deleted, so the destroy hook can still use it while static objects are
    // being torn down.
    static WyMessageCenter* instance = new WyMessageCenter();
    return instance;
}

void WyMessageCenter::onRefDestroyed(scene2d::Ref* ref) {
    WyMessageCenter* self = getInstance();
    std::lock_guard<std::mutex> lock(self->mutex_);
    self->eraseTargetLocked(ref);
}

void WyMessageCenter::registCommand(uint16_t id, scene2d::Ref* target, MsgFn fn) {
    if (!target || !fn) {
        scene2d::log("registCommand %u: no target or handler", static_cast<unsigned>(id));
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = routes_.find(id);
    if (it != routes_.end()) {
        scene2d::Ref* old = it->second.target;
        it->second = Route{target, fn};
        // The same target only swaps its handler. Its list already holds the id, and going on
        // would add it twice.
        if (old == target) return;
        scene2d::log("message %u: route moved to another target", static_cast<unsigned>(id));
        auto ids = idsByTarget_.find(old);
        if (ids != idsByTarget_.end()) {
            auto& list = ids->second;
            list.erase(std::remove(list.begin(), list.end(), id), list.end());
            // The old target keeps its mark while it still owns other ids; without it, its
            // destruction would leave their routes pointing at a dead object.
            if (list.empty()) {
                idsByTarget_.erase(ids);
                old->clearDestroyMarks(mark_);
            }
        }
    } else {
        routes_[id] = Route{target, fn};
    }
    idsByTarget_[target].push_back(id);
    target->addDestroyMarks(mark_);
}

// The caller holds mutex_, which is not recursive, so this must not lock it again. A target
// without routes is left alone, which makes repeated calls harmless.
void WyMessageCenter::eraseTargetLocked(scene2d::Ref* target) {
    auto ids = idsByTarget_.find(target);
    if (ids == idsByTarget_.end()) return;
    for (uint16_t id : ids->second) routes_.erase(id);
    idsByTarget_.erase(ids);
    target->clearDestroyMarks(mark_);
}

void WyMessageCenter::unregistCommandForTarget(scene2d::Ref* target) {
    std::lock_guard<std::mutex> lock(mutex_);
    eraseTargetLocked(target);
}

bool WyMessageCenter::hasRoute(uint16_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return routes_.count(id) != 0;
}

std::size_t WyMessageCenter::routeCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return routes_.size();
}

void WyMessageCenter::dispatch(WyDataTransStream* stream) {
    if (!stream) return;
    Route route;
    {
        // The lock ends with this block; a handler calling registCommand() under it would
        // deadlock.
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = routes_.find(stream->getMsgId());
        if (it != routes_.end()) route = it->second;
    }
    if (!route.target) {
        scene2d::log("no route for message %u", static_cast<unsigned>(stream->getMsgId()));
        return;
    }
    // The handler runs unlocked on a copy of the route: it may change the routes, and the
    // change applies to the next message.
    (route.target->*route.fn)(stream);
    if (stream->failed()) logShortMessage(stream);
}

void WyMessageCenter::logShortMessage(const WyDataTransStream* stream) {
    const std::vector<uint8_t>& bytes = stream->payload();
    // A 100-byte payload shows its first 64 bytes and then " ...", while the logged size stays
    // 100.
    constexpr size_t kShown = 64;
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t i = 0; i < bytes.size() && i < kShown; ++i) {
        hex += ' ';
        // High half first: 0x3f gives digits[3] and digits[15], so "3f".
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 15];
    }
    if (bytes.size() > kShown) hex += " ...";
    scene2d::log("message %u: the handler read past the end of its %zu bytes:%s",
                 static_cast<unsigned>(stream->getMsgId()), bytes.size(), hex.c_str());
}

void WyMessageCenter::receive(uint16_t id, const uint8_t* payload, uint32_t len, WyMessageSource source) {
    auto* stream = new WyDataTransStream(id, payload, len, source);
    dispatch(stream);
    // Gives up the reference held since new, once the handler has returned.
    stream->release();
}

void WyMessageCenter::receive(uint16_t id, std::vector<uint8_t>&& payload, WyMessageSource source) {
    auto* stream = new WyDataTransStream(id, std::move(payload), source);
    dispatch(stream);
    stream->release();
}

void WyMessageCenter::post(uint16_t id, std::vector<uint8_t> payload, WyMessageSource source) {
    // The task owns the bytes, and mutable lets it move them on into receive(). The route is
    // looked up when the task runs, so routes changed after post() still count.
    scene2d::EngineQueue::post([id, bytes = std::move(payload), source]() mutable {
        WyMessageCenter::getInstance()->receive(id, std::move(bytes), source);
    });
}

void WyMessageCenter::inject(uint16_t id, const std::vector<WyField>& fields, WyMessageSource source) {
    WyDataTransStream* stream = WyDataTransStream::fromFields(id, fields, source);
    dispatch(stream);
    stream->release();
}

namespace {

// On false the contents of out are not to be used; both callers then send nothing.
bool parseOrLog(const char* what, uint16_t id, const std::vector<std::string>& notation, std::vector<WyField>& out) {
    if (wytest::parseFields(notation, out)) return true;
    scene2d::log("%s %u: fields do not parse", what, static_cast<unsigned>(id));
    return false;
}

}  // namespace

void WyMessageCenter::inject(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source) {
    std::vector<WyField> fields;
    if (parseOrLog("inject", id, notation, fields)) inject(id, fields, source);
}

void WyMessageCenter::post(uint16_t id, const std::vector<WyField>& fields, WyMessageSource source) {
    WyDataTransStream* stream = WyDataTransStream::fromFields(id, fields, source);
    // The by-value parameter copies the payload, so the stream can be released before the queued
    // task runs.
    post(id, stream->payload(), source);
    stream->release();
}

void WyMessageCenter::post(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source) {
    std::vector<WyField> fields;
    if (parseOrLog("post", id, notation, fields)) post(id, fields, source);
}

// Marks stay on the targets. A later onRefDestroyed() for one of them finds no ids and returns.
void WyMessageCenter::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_.clear();
    idsByTarget_.clear();
}
