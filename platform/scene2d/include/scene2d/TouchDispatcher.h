// Routes touches to targeted handlers (per touch, may claim and swallow) and then to standard
// handlers (the whole set, shared and mutable), each kind in ascending priority.
#pragma once
#include <map>
#include <vector>

#include "scene2d/Touch.h"

namespace scene2d {

// Gets single touches; a touch is delivered after `touchBegan` returned true for it.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate();  // leaves the dispatcher
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}
};

// Gets the set of touches left by the handlers before it; removing a touch swallows it.
class StandardTouchDelegate {
public:
    virtual ~StandardTouchDelegate();  // leaves the dispatcher
    virtual void touchesBegan(TouchSet*) {}
    virtual void touchesMoved(TouchSet*) {}
    virtual void touchesEnded(TouchSet*) {}
    virtual void touchesCancelled(TouchSet*) {}
};

class TouchDispatcher {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };

    // The director's dispatcher.
    static TouchDispatcher* getInstance();

    // A new handler goes to the end of its priority band. Engine objects are retained while
    // registered. During a dispatch, changes apply after the phase.
    void addStandardDelegate(StandardTouchDelegate* delegate, int priority);
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);

    // Removes the object's registrations (both kinds when it is both).
    template <class D>
    void removeDelegate(D* delegate) {
        if (delegate) removeByKey(dynamic_cast<void*>(delegate));
    }
    void removeAll();

    // Moves the standard handler to the front of its band; widgets call it in their visit so that
    // the last drawn handler of a band comes first.
    template <class D>
    void rerankStandardDelegate(D* delegate) {
        if (delegate) rerankByKey(dynamic_cast<void*>(delegate));
    }

    // Registration queries (tests).
    template <class D>
    bool isRegistered(D* delegate) const {
        return standardIndexOf(delegate) >= 0 || targetedIndexOf(delegate) >= 0;
    }
    // Place in the standard (or targeted) list, -1 when absent.
    template <class D>
    int standardIndexOf(D* delegate) const {
        return delegate ? indexOfKey(dynamic_cast<const void*>(delegate), false) : -1;
    }
    template <class D>
    int targetedIndexOf(D* delegate) const {
        return delegate ? indexOfKey(dynamic_cast<const void*>(delegate), true) : -1;
    }
    int standardCount() const;
    int targetedCount() const;

    // One phase for the touches (the set itself is not changed; handlers get a working copy).
    void touchesBegan(TouchSet* touches) { dispatch(touches, Phase::Began); }
    void touchesMoved(TouchSet* touches) { dispatch(touches, Phase::Moved); }
    void touchesEnded(TouchSet* touches) { dispatch(touches, Phase::Ended); }
    void touchesCancelled(TouchSet* touches) { dispatch(touches, Phase::Cancelled); }
    void dispatch(TouchSet* touches, Phase phase);
    bool isDispatching() const { return dispatching_ > 0; }

    // Called by the destructors of engine objects and delegates.
    void objectDestroyed(Ref* object);
    void delegateDestroyed(TargetedTouchDelegate* delegate);
    void delegateDestroyed(StandardTouchDelegate* delegate);

    // Drops every handler, claim and pending change.
    void resetForTest();

private:
    struct Handler {
        const void* key = nullptr;  // most-derived object
        Ref* ref = nullptr;         // retained while registered, when it is an engine object
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        bool swallows = false;
        bool alive = true;  // false once removed or destroyed during a dispatch
    };
    struct Change {
        enum Kind { AddStandard, AddTargeted, Remove, Rerank } kind;
        Handler handler;
    };

    void removeByKey(const void* key);
    void rerankByKey(const void* key);
    int indexOfKey(const void* key, bool targeted) const;
    void apply(const Change& change);
    void insertSorted(std::vector<Handler>& list, const Handler& h, bool front);
    void eraseKey(std::vector<Handler>& list, const void* key);
    // Takes the handlers `match` picks without releasing them (their object is going away); during a
    // dispatch they are only marked dead and swept when it ends.
    template <typename Match>
    void dropDying(std::vector<Handler>& list, Match match);
    void applyPending();

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Change> pending_;
    std::map<int, std::vector<const void*>> claims_;  // touch id -> claiming targeted handlers
    int dispatching_ = 0;
};

}  // namespace scene2d
