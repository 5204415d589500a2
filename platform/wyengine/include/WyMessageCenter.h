// Routes incoming messages by id to one handler each, on the engine thread.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "WyDataTransStream.h"
#include "scene2d/Ref.h"

using MsgFn = void (scene2d::Ref::*)(WyDataTransStream*);
#define WY_MSGFN(m) static_cast<MsgFn>(&m)

class WyMessageCenter {
public:
    static WyMessageCenter* getInstance();

    // One route per id: registering an id again replaces its route. Targets are not retained;
    // a destroyed target's routes are dropped.
    void registCommand(uint16_t id, scene2d::Ref* target, MsgFn fn);
    void unregistCommandForTarget(scene2d::Ref* target);
    bool hasRoute(uint16_t id) const;
    // Routes registered now.
    std::size_t routeCount() const;

    // Calls the route of the stream's id with the stream (the caller keeps it). Routes may change
    // during the call; the change applies to the next message. A handler that read past the end
    // of the message (the stream failed) gets one log line with the id and the message's bytes.
    void dispatch(WyDataTransStream* stream);
    // Builds the message, dispatches it and destroys it (engine thread).
    void receive(uint16_t id, const uint8_t* payload, uint32_t len, WyMessageSource source);
    void receive(uint16_t id, std::vector<uint8_t>&& payload, WyMessageSource source);  // takes the bytes
    // From any thread: the message is dispatched when the engine queue is next drained.
    void post(uint16_t id, std::vector<uint8_t> payload, WyMessageSource source);

    // Test seams: a message built from typed fields or field notation ("u8:5", "str:text", ...),
    // dispatched at once (inject) or at the next drain (post). Notation that does not parse is
    // logged and nothing is dispatched.
    void inject(uint16_t id, const std::vector<WyField>& fields, WyMessageSource source = WyMessageSource());
    void inject(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source = WyMessageSource());
    void post(uint16_t id, const std::vector<WyField>& fields, WyMessageSource source = WyMessageSource());
    void post(uint16_t id, const std::vector<std::string>& notation, WyMessageSource source = WyMessageSource());
    // Braced notation lists: inject(1052, {"u32:1001", "str:Hero"}).
    void inject(uint16_t id, std::initializer_list<std::string> notation, WyMessageSource source = WyMessageSource()) {
        inject(id, std::vector<std::string>(notation), source);
    }
    void post(uint16_t id, std::initializer_list<std::string> notation, WyMessageSource source = WyMessageSource()) {
        post(id, std::vector<std::string>(notation), source);
    }

    // Drops every route (between tests).
    void reset();

private:
    WyMessageCenter();
    static void onRefDestroyed(scene2d::Ref* ref);
    void eraseTargetLocked(scene2d::Ref* target);
    static void logShortMessage(const WyDataTransStream* stream);
    struct Route {
        scene2d::Ref* target = nullptr;
        MsgFn fn = nullptr;
    };
    // The tables are guarded; handlers run unlocked. Targets carry the centre's destroy mark.
    mutable std::mutex mutex_;
    std::map<uint16_t, Route> routes_;
    std::unordered_map<scene2d::Ref*, std::vector<uint16_t>> idsByTarget_;
    uint8_t mark_ = 0;
};
