#include "WyMessageCenter.h"

#include <utility>

#include "WyTesting.h"
#include "scene2d/EngineQueue.h"
#include "scene2d/Log.h"

WyMessageCenter::WyMessageCenter() { scene2d::addRefDestroyHook(&WyMessageCenter::onRefDestroyed); }

WyMessageCenter* WyMessageCenter::getInstance() {
    static WyMessageCenter* instance = new WyMessageCenter();
    return instance;
}

void WyMessageCenter::onRefDestroyed(scene2d::Ref* ref) {
    WyMessageCenter* self = getInstance();
    std::lock_guard<std::mutex> lock(self->mutex_);
    if (self->routeCount_.count(ref)) self->eraseTargetLocked(ref);
}

void WyMessageCenter::registCommand(uint16_t id, scene2d::Ref* target, MsgFn fn) {
    if (!target || !fn) {
        scene2d::log("registCommand %u: no target or handler", static_cast<unsigned>(id));
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = routes_.find(id);
    if (it != routes_.end()) {
        if (it->second.target != target) {
            scene2d::log("message %u: route moved to another target", static_cast<unsigned>(id));
            if (--routeCount_[it->second.target] == 0) routeCount_.erase(it->second.target);
            ++routeCount_[target];
        }
        it->second = Route{target, fn};
        return;
    }
    routes_[id] = Route{target, fn};
    ++routeCount_[target];
}

void WyMessageCenter::eraseTargetLocked(scene2d::Ref* target) {
    for (auto it = routes_.begin(); it != routes_.end();) {
        if (it->second.target == target)
            it = routes_.erase(it);
        else
            ++it;
    }
    routeCount_.erase(target);
}

void WyMessageCenter::unregistCommandForTarget(scene2d::Ref* target) {
    std::lock_guard<std::mutex> lock(mutex_);
    eraseTargetLocked(target);
}

bool WyMessageCenter::hasRoute(uint16_t id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return routes_.count(id) != 0;
}

void WyMessageCenter::dispatch(WyDataTransStream* stream) {
    if (!stream) return;
    Route route;
    {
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
}

void WyMessageCenter::receive(uint16_t id, const uint8_t* payload, uint32_t len, WyMessageSource source) {
    auto* stream = new WyDataTransStream(id, payload, len, source);
    dispatch(stream);
    stream->release();
}

void WyMessageCenter::post(uint16_t id, std::vector<uint8_t> payload, WyMessageSource source) {
    scene2d::EngineQueue::post([id, bytes = std::move(payload), source]() {
        WyMessageCenter::getInstance()->receive(id, bytes.data(), static_cast<uint32_t>(bytes.size()), source);
    });
}

void WyMessageCenter::inject(uint16_t id, const std::vector<WyField>& fields, WyMessageSource source) {
    WyDataTransStream* stream = WyDataTransStream::fromFields(id, fields, source);
    dispatch(stream);
    stream->release();
}

namespace {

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
    post(id, stream->payload(), source);
    stream->release();
}

void WyMessageCenter::post(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source) {
    std::vector<WyField> fields;
    if (parseOrLog("post", id, notation, fields)) post(id, fields, source);
}

void WyMessageCenter::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_.clear();
    routeCount_.clear();
}
