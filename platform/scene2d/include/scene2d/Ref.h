// Reference-counted base of every engine object, with the selector types that point at its members.
#pragma once

namespace scene2d {

class Ref;
class Node;

struct Zone {
    Ref* copyObject = nullptr;  // the object to copy into; null makes a new one
};

class Ref {
public:
    Ref();
    virtual ~Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    void release();      // deletes at zero
    Ref* autorelease();  // released when the pool drains at the end of the frame
    unsigned getRefCount() const { return refCount_; }

    virtual Ref* copyWithZone(Zone* zone);
    virtual void update(float dt);

private:
    unsigned refCount_ = 1;
    bool dying_ = false;  // a retain/release pair inside the destructor must not delete again
};

using ScheduleFn = void (Ref::*)(float);
using CallFn = void (Ref::*)();
using NodeFn = void (Ref::*)(Node*);
using ObjectFn = void (Ref::*)(Ref*);
using NodeCallback = NodeFn;

// Called from every Ref destructor (after the scheduler, action manager, touch dispatcher and
// script engine have dropped the object), so other layers can forget routes to a dying object.
// The object's own destructor bodies have already run: use the pointer only as a key.
using RefDestroyHook = void (*)(Ref*);
void addRefDestroyHook(RefDestroyHook hook);  // adding the same hook twice keeps one
void removeRefDestroyHook(RefDestroyHook hook);

}  // namespace scene2d

#define S2D_SCHEDULE(m) static_cast<scene2d::ScheduleFn>(&m)
#define S2D_CALL(m) static_cast<scene2d::CallFn>(&m)
#define S2D_NODEFN(m) static_cast<scene2d::NodeFn>(&m)
#define S2D_OBJFN(m) static_cast<scene2d::ObjectFn>(&m)
