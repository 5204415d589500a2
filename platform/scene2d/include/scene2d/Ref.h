// Reference-counted base of every engine object, with the selector types that point at its members.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace scene2d {

class Ref;
class Node;

namespace detail {
extern std::size_t unmarkedDestroyHooks;   // hooks that hear every object (see addRefDestroyHook)
extern std::atomic<std::size_t> liveRefs;  // objects made and not yet destroyed, on any thread
}  // namespace detail

struct Zone {
    Ref* copyObject = nullptr;  // the object to copy into; null makes a new one
};

class Ref {
public:
    Ref() { detail::liveRefs.fetch_add(1, std::memory_order_relaxed); }
    virtual ~Ref() {
        if (destroyMarks_ | detail::unmarkedDestroyHooks) runDestroyHooks();
        detail::liveRefs.fetch_sub(1, std::memory_order_relaxed);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refCount_; }
    void release() {  // deletes at zero
        if (dying_ || refCount_ == 0) return;
        if (--refCount_ == 0) {
            dying_ = true;
            delete this;
        }
    }
    Ref* autorelease();  // released when the pool drains at the end of the frame
    unsigned getRefCount() const { return refCount_; }
    // Engine objects alive now (nodes and every other object).
    static std::size_t liveCount() { return detail::liveRefs.load(std::memory_order_relaxed); }

    virtual Ref* copyWithZone(Zone* zone);
    virtual void update(float dt);

    // Destroy marks: a registry that knows the object sets its mark (see addRefDestroyHook), and
    // the destructor calls only the hooks of the marks it carries.
    void addDestroyMarks(uint8_t marks) { destroyMarks_ |= marks; }
    void clearDestroyMarks(uint8_t marks) { destroyMarks_ &= uint8_t(~marks); }
    uint8_t getDestroyMarks() const { return destroyMarks_; }

private:
    void runDestroyHooks();

    unsigned refCount_ = 1;
    bool dying_ = false;  // a retain/release pair inside the destructor must not delete again
    uint8_t destroyMarks_ = 0;
};

using ScheduleFn = void (Ref::*)(float);
using CallFn = void (Ref::*)();
using NodeFn = void (Ref::*)(Node*);
using ObjectFn = void (Ref::*)(Ref*);
using NodeCallback = NodeFn;

// Called from Ref destructors on the engine thread, so registries can forget a dying object. The
// object's own destructor bodies have already run: use the pointer only as a key.
using RefDestroyHook = void (*)(Ref*);
// A marked hook is called only for objects carrying the returned mark (one bit), which the registry
// sets on the objects it knows; an unmarked hook (returns 0) is called for every object. Adding
// the same hook again keeps one and returns its mark. When the eight marks are taken, a marked
// hook becomes unmarked. Hooks may be added and removed inside a hook.
uint8_t addRefDestroyHook(RefDestroyHook hook, bool marked = false);
void removeRefDestroyHook(RefDestroyHook hook);

}  // namespace scene2d

#define S2D_SCHEDULE(m) static_cast<scene2d::ScheduleFn>(&m)
#define S2D_CALL(m) static_cast<scene2d::CallFn>(&m)
#define S2D_NODEFN(m) static_cast<scene2d::NodeFn>(&m)
#define S2D_OBJFN(m) static_cast<scene2d::ObjectFn>(&m)
