// Routes touches to targeted handlers (per touch, may claim and swallow) and then to standard
// handlers (the whole set, shared and mutable), each kind in ascending priority.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "scene2d/Touch.h"

namespace scene2d {

// Gets single touches; a touch is delivered after `touchBegan` returned true for it.
class TargetedTouchDelegate {
public:
    TargetedTouchDelegate() = default;
    TargetedTouchDelegate(const TargetedTouchDelegate&) {}  // a copy is not registered
    TargetedTouchDelegate& operator=(const TargetedTouchDelegate&) { return *this; }
    virtual ~TargetedTouchDelegate();  // leaves the dispatcher
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}

private:
    friend class TouchDispatcher;
    // The sort key of the dispatcher's entry, so a destruction finds it without a scan.
    bool touchListed_ = false;
    int touchPriority_ = 0;
    int64_t touchOrder_ = 0;
};

// Gets the set of touches left by the handlers before it; removing a touch swallows it.
class StandardTouchDelegate {
public:
    StandardTouchDelegate() = default;
    StandardTouchDelegate(const StandardTouchDelegate&) {}  // a copy is not registered
    StandardTouchDelegate& operator=(const StandardTouchDelegate&) { return *this; }
    virtual ~StandardTouchDelegate();  // leaves the dispatcher
    virtual void touchesBegan(TouchSet*) {}
    virtual void touchesMoved(TouchSet*) {}
    virtual void touchesEnded(TouchSet*) {}
    virtual void touchesCancelled(TouchSet*) {}

private:
    friend class TouchDispatcher;
    bool touchListed_ = false;  // as in TargetedTouchDelegate
    int touchPriority_ = 0;
    int64_t touchOrder_ = 0;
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

    // Called by the destructors of engine objects (the dispatcher's destroy hook) and delegates.
    void objectDestroyed(Ref* object);
    void delegateDestroyed(TargetedTouchDelegate* delegate);
    void delegateDestroyed(StandardTouchDelegate* delegate);

    // Drops every handler, claim and pending change.
    void resetForTest();

private:
    TouchDispatcher();

    // Lists are sorted by (priority, order); orders are unique, the delegates keep theirs.
    struct Handler {
        const void* key = nullptr;  // most-derived object
        Ref* ref = nullptr;         // retained while registered, when it is an engine object
        TargetedTouchDelegate* targeted = nullptr;
        StandardTouchDelegate* standard = nullptr;
        int priority = 0;
        int64_t order = 0;
        bool swallows = false;
        bool alive = true;  // false once removed or destroyed during a dispatch
    };
    struct Change {
        enum Kind { AddStandard, AddTargeted, Remove, Rerank } kind;
        Handler handler;
    };

    static void onObjectDestroyed(Ref* object);
    // Every retain of an engine object the dispatcher holds (entries and pending additions) is
    // counted; the object carries the dispatcher's destroy mark while any is held or claims exist.
    void hold(Ref* ref);
    void letGo(Ref* ref);   // releases
    void forget(Ref* ref);  // the object is going away: no release
    template <class D>
    void listed(D* delegate, const Handler& h);
    template <class D>
    void unlisted(D* delegate);
    // The entry of the delegate (by its sort key), or -1.
    template <class D>
    long find(const std::vector<Handler>& list, const D* delegate) const;
    // Takes the entry without releasing it; during a dispatch it is only marked dead.
    void dropAt(std::vector<Handler>& list, std::size_t i);
    void dropClaims(const void* key);
    void removeByKey(const void* key);
    void rerankByKey(const void* key);
    int indexOfKey(const void* key, bool targeted) const;
    void apply(const Change& change);
    void insertSorted(std::vector<Handler>& list, const Handler& h, bool front);
    void eraseKey(std::vector<Handler>& list, const void* key);
    void applyPending();

    std::vector<Handler> targeted_;
    std::vector<Handler> standard_;
    std::vector<Change> pending_;
    std::map<int, std::vector<const void*>> claims_;  // touch id -> claiming targeted handlers
    std::unordered_map<const Ref*, int> held_;        // retains held per engine object
    int64_t frontOrder_ = 0, backOrder_ = 0;
    uint8_t mark_ = 0;
    int dispatching_ = 0;
};

}  // namespace scene2d
