/*
 * Sends each phase of a set of touches first to the targeted handlers, one touch at a time, and
 * then passes what they did not swallow to the standard handlers as one set. Both lists are sorted
 * by priority and, within one priority, by order. While a dispatch runs, additions, removals and
 * reranks wait in pending_ until the outermost one ends, so list indices hold. Handlers that are
 * Ref objects are retained and counted in held_; the destroy hook and the delegate destructors
 * remove those that die all the same.
 */
#include "scene2d/TouchDispatcher.h"

#include <algorithm>

#include "scene2d/Log.h"

namespace scene2d {

// The derived parts are already gone here, so delegateDestroyed goes by the delegate pointer and
// its listing fields rather than by a key from dynamic_cast.
TargetedTouchDelegate::~TargetedTouchDelegate() { TouchDispatcher::getInstance()->delegateDestroyed(this); }

StandardTouchDelegate::~StandardTouchDelegate() { TouchDispatcher::getInstance()->delegateDestroyed(this); }

TouchDispatcher* TouchDispatcher::getInstance() {
    // Never deleted, since delegates destroyed during static teardown still call it.
    static auto* instance = new TouchDispatcher();
    return instance;
}

TouchDispatcher::TouchDispatcher() : mark_(addRefDestroyHook(&TouchDispatcher::onObjectDestroyed, true)) {}

void TouchDispatcher::onObjectDestroyed(Ref* object) { getInstance()->objectDestroyed(object); }

// Takes one reference and one count per registration or pending addition. An object listed as both
// targeted and standard counts two. Pair it with letGo, or with forget alone when the object is
// already being destroyed.
void TouchDispatcher::hold(Ref* ref) {
    ref->retain();
    ++held_[ref];
    ref->addDestroyMarks(mark_);
}

// Gives up one count without releasing the reference, as a dying object must not be released
// again. The entry goes when the count reaches zero.
void TouchDispatcher::forget(Ref* ref) {
    auto it = held_.find(ref);
    if (it == held_.end() || --it->second > 0) return;
    held_.erase(it);
    // A claim names its handler's object; while claims exist the object stays marked.
    if (claims_.empty()) ref->clearDestroyMarks(mark_);
}

void TouchDispatcher::letGo(Ref* ref) {
    // Comes before release: if that destroys the object, objectDestroyed must not find this
    // registration still counted in held_.
    forget(ref);
    ref->release();
}

// Copies the sort key into the delegate, which lets find search by it later.
template <class D>
void TouchDispatcher::listed(D* delegate, const Handler& h) {
    delegate->touchListed_ = true;
    delegate->touchPriority_ = h.priority;
    delegate->touchOrder_ = h.order;
}

template <class D>
void TouchDispatcher::unlisted(D* delegate) {
    if (delegate) delegate->touchListed_ = false;
}

// Binary search by priority, then order. With entries (0, 1), (0, 2) and (5, 3), a delegate
// holding (0, 2) is found at index 1. Comparing the order at the hit rejects a neighbour when the
// entry itself is gone.
template <class D>
long TouchDispatcher::find(const std::vector<Handler>& list, const D* delegate) const {
    if (!delegate->touchListed_) return -1;
    auto it = std::lower_bound(list.begin(), list.end(), delegate, [](const Handler& e, const D* d) {
        return e.priority < d->touchPriority_ || (e.priority == d->touchPriority_ && e.order < d->touchOrder_);
    });
    if (it == list.end() || it->order != delegate->touchOrder_) return -1;
    return long(it - list.begin());
}

// For handlers whose object is being destroyed, hence forget and not letGo.
void TouchDispatcher::dropAt(std::vector<Handler>& list, size_t i) {
    Handler& h = list[i];
    unlisted(h.targeted);
    unlisted(h.standard);
    if (h.ref) forget(h.ref);
    if (dispatching_) {
        // dispatch walks the lists by index, so the entry stays in place until the phase ends. It
        // keeps its priority and order, which leaves the list sorted for find.
        h.alive = false;
        h.ref = nullptr;
        h.targeted = nullptr;
        h.standard = nullptr;
    } else {
        list.erase(list.begin() + long(i));
    }
}

// Removes the key from the claims of every touch, and touches left without a claimant from the
// map.
void TouchDispatcher::dropClaims(const void* key) {
    for (auto it = claims_.begin(); it != claims_.end();) {
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), key), v.end());
        it = v.empty() ? claims_.erase(it) : std::next(it);
    }
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    Change c{Change::AddStandard, {}};
    // The cast yields the address of the complete object, so one object has the same key through
    // either delegate base. The cast to Ref gives null for a delegate that is not one; such a
    // handler is not retained.
    c.handler.key = dynamic_cast<const void*>(delegate);
    c.handler.ref = dynamic_cast<Ref*>(delegate);
    c.handler.standard = delegate;
    c.handler.priority = priority;
    if (dispatching_) {
        if (c.handler.ref) hold(c.handler.ref);  // held while pending
        pending_.push_back(c);
    } else {
        apply(c);
    }
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    Change c{Change::AddTargeted, {}};
    c.handler.key = dynamic_cast<const void*>(delegate);
    c.handler.ref = dynamic_cast<Ref*>(delegate);
    c.handler.targeted = delegate;
    c.handler.priority = priority;
    c.handler.swallows = swallowsTouches;
    if (dispatching_) {
        if (c.handler.ref) hold(c.handler.ref);
        pending_.push_back(c);
    } else {
        apply(c);
    }
}

void TouchDispatcher::removeByKey(const void* key) {
    if (!key) return;
    if (dispatching_) {
        // It hears nothing more in this phase.
        for (Handler& h : targeted_)
            if (h.key == key) h.alive = false;
        for (Handler& h : standard_)
            if (h.key == key) h.alive = false;
        Change c{Change::Remove, {}};
        c.handler.key = key;
        // Changes are applied in the order queued: add then remove ends with the delegate gone,
        // remove then add with it registered. Until then the entry keeps its reference, so a
        // delegate that removes itself is not destroyed by this in the middle of its own call.
        pending_.push_back(c);
        return;
    }
    eraseKey(targeted_, key);
    eraseKey(standard_, key);
}

// Moves a standard handler to the front of its own priority; targeted handlers are not reranked.
void TouchDispatcher::rerankByKey(const void* key) {
    if (!key) return;
    if (dispatching_) {
        Change c{Change::Rerank, {}};
        c.handler.key = key;
        pending_.push_back(c);
        return;
    }
    for (size_t i = 0; i < standard_.size(); ++i) {
        if (standard_[i].key != key) continue;
        // The reference travels with the copy, so hold and letGo are not needed.
        Handler h = standard_[i];
        standard_.erase(standard_.begin() + long(i));
        insertSorted(standard_, h, true);
        return;
    }
}

void TouchDispatcher::removeAll() {
    if (dispatching_) {
        std::vector<const void*> keys;
        for (const Handler& h : targeted_) keys.push_back(h.key);
        for (const Handler& h : standard_) keys.push_back(h.key);
        for (const void* k : keys) removeByKey(k);
        return;
    }
    std::vector<Handler> all;
    all.swap(targeted_);
    all.insert(all.end(), standard_.begin(), standard_.end());
    standard_.clear();
    // Every delegate is unmarked before the first letGo, because that may destroy one. Its
    // destructor then skips the search in lists that are already empty.
    for (Handler& h : all) {
        unlisted(h.targeted);
        unlisted(h.standard);
    }
    for (Handler& h : all)
        if (h.ref) letGo(h.ref);
}

int TouchDispatcher::indexOfKey(const void* key, bool targeted) const {
    const auto& list = targeted ? targeted_ : standard_;
    // A handler removed during a dispatch counts as absent here, though its entry is still in the
    // list.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].key == key && list[i].alive) return int(i);
    return -1;
}

// Includes entries that were removed during a running dispatch and wait for its end.
int TouchDispatcher::standardCount() const { return int(standard_.size()); }

int TouchDispatcher::targetedCount() const { return int(targeted_.size()); }

void TouchDispatcher::insertSorted(std::vector<Handler>& list, const Handler& h, bool front) {
    // The front of a band gets an order below every other, its end one above.
    Handler e = h;
    // With priorities 0, 0, 5, a new 0 goes to index 0 at the front or to index 2 at the end. Its
    // order is then the lowest or highest in the band, which keeps the list sorted by both fields
    // as find needs.
    e.order = front ? --frontOrder_ : ++backOrder_;
    auto pos = front ? std::lower_bound(list.begin(), list.end(), e.priority,
                                        [](const Handler& x, int p) { return x.priority < p; })
                     : std::upper_bound(list.begin(), list.end(), e.priority,
                                        [](int p, const Handler& x) { return p < x.priority; });
    list.insert(pos, e);
    if (e.targeted) listed(e.targeted, e);
    if (e.standard) listed(e.standard, e);
}

void TouchDispatcher::eraseKey(std::vector<Handler>& list, const void* key) {
    // References are given up after the loop, since destroying an object can call back into the
    // dispatcher and change this list.
    std::vector<Ref*> released;
    for (size_t i = 0; i < list.size();) {
        if (list[i].key == key) {
            if (list[i].ref) released.push_back(list[i].ref);
            unlisted(list[i].targeted);
            unlisted(list[i].standard);
            list.erase(list.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (Ref* r : released) letGo(r);
}

// Runs with dispatching_ at zero, so rerankByKey acts at once instead of queueing the change
// again.
void TouchDispatcher::apply(const Change& c) {
    switch (c.kind) {
        case Change::AddStandard:
        case Change::AddTargeted: {
            auto& list = c.kind == Change::AddTargeted ? targeted_ : standard_;
            bool present = false;
            for (const Handler& h : list) present = present || h.key == c.handler.key;
            // The first registration stands with its priority; the second one is dropped.
            if (present) {
                log("TouchDispatcher: delegate already registered");
                return;
            }
            if (c.handler.ref) hold(c.handler.ref);
            insertSorted(list, c.handler, false);
            return;
        }
        case Change::Remove:
            eraseKey(targeted_, c.handler.key);
            eraseKey(standard_, c.handler.key);
            return;
        case Change::Rerank:
            rerankByKey(c.handler.key);
            return;
    }
}

void TouchDispatcher::applyPending() {
    while (!pending_.empty()) {
        std::vector<Change> changes;
        // Swapped out before the loop, because letGo may destroy a delegate whose destructor edits
        // pending_. The outer loop takes up whatever has been queued meanwhile.
        changes.swap(pending_);
        for (const Change& c : changes) {
            // An accepted addition takes its own hold here, before the pending one is let go, so
            // the object is not destroyed in between.
            apply(c);
            // The reference held while pending.
            if ((c.kind == Change::AddStandard || c.kind == Change::AddTargeted) && c.handler.ref) letGo(c.handler.ref);
        }
    }
}

void TouchDispatcher::dispatch(TouchSet* touches, Phase phase) {
    if (!touches || touches->empty()) return;
    // A counter and not a flag, as a handler may start another dispatch.
    ++dispatching_;
    // Swallowing takes touches out of this copy, while the caller's set stays as it was. list
    // keeps plain pointers to all of them for the claim clean-up, so the caller's set must keep
    // the touches alive.
    TouchSet working(*touches);
    const std::vector<Touch*> list(working.begin(), working.end());

    // A touch that begins again under a used ID must not inherit claims left from the earlier one.
    if (phase == Phase::Began)
        for (Touch* t : list) claims_.erase(t->getID());

    // Per touch, the targeted handlers in order. The list only grows or shrinks after the phase.
    for (Touch* t : list) {
        for (size_t i = 0; i < targeted_.size(); ++i) {
            if (!working.contains(t)) break;  // swallowed
            if (!targeted_[i].alive || !targeted_[i].targeted) continue;
            TargetedTouchDelegate* d = targeted_[i].targeted;
            const void* key = targeted_[i].key;
            bool claimed = false;
            if (phase == Phase::Began) {
                claimed = d->touchBegan(t);
                if (claimed) claims_[t->getID()].push_back(key);
            } else {
                // Later phases reach only the handlers whose touchBegan returned true for this
                // touch ID.
                auto c = claims_.find(t->getID());
                claimed = c != claims_.end() && std::find(c->second.begin(), c->second.end(), key) != c->second.end();
                if (claimed) {
                    if (phase == Phase::Moved)
                        d->touchMoved(t);
                    else if (phase == Phase::Ended)
                        d->touchEnded(t);
                    else
                        d->touchCancelled(t);
                }
            }
            // A claim without swallowing leaves the touch to the handlers after it, so several can
            // claim one touch. With swallowing, neither later targeted handlers nor the standard
            // ones see it in this phase.
            if (claimed && targeted_[i].swallows) working.remove(t);
        }
    }
    // Comes after the targeted loop, which still needs the claims to deliver this last phase.
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (Touch* t : list) claims_.erase(t->getID());

    // Standard handlers share one mutable set; none is called when the targeted ones took all.
    if (!working.empty()) {
        for (size_t i = 0; i < standard_.size(); ++i) {
            if (!standard_[i].alive || !standard_[i].standard) continue;
            // The set was tested for emptiness only once, so if one handler empties it, the later
            // ones are still called, with an empty set.
            StandardTouchDelegate* d = standard_[i].standard;
            switch (phase) {
                case Phase::Began:
                    d->touchesBegan(&working);
                    break;
                case Phase::Moved:
                    d->touchesMoved(&working);
                    break;
                case Phase::Ended:
                    d->touchesEnded(&working);
                    break;
                case Phase::Cancelled:
                    d->touchesCancelled(&working);
                    break;
            }
        }
    }

    if (--dispatching_ == 0) {
        // Handlers destroyed during the phase.
        auto gone = [](const Handler& h) { return !h.targeted && !h.standard; };
        targeted_.erase(std::remove_if(targeted_.begin(), targeted_.end(), gone), targeted_.end());
        standard_.erase(std::remove_if(standard_.begin(), standard_.end(), gone), standard_.end());
        applyPending();
    }
}

void TouchDispatcher::objectDestroyed(Ref* object) {
    if (held_.find(object) == held_.end()) {
        // No registration is left, but the object kept its mark because claims existed when its
        // last count went.
        if (!claims_.empty()) dropClaims(object);
        return;
    }
    // Destroyed while registered (its references were given up by someone else).
    for (auto* list : {&targeted_, &standard_}) {
        for (size_t i = 0; i < list->size();) {
            // Outside a dispatch dropAt erases the entry and the next one slides into i; during
            // one the entry stays, so i has to advance.
            const size_t before = list->size();
            if ((*list)[i].ref == object) {
                // The key is read before dropAt, which may erase the entry.
                dropClaims((*list)[i].key);
                dropAt(*list, i);
            }
            if (list->size() == before) ++i;
        }
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Change& c) {
                                      // Queued removals and reranks carry only a key and no ref,
                                      // so they stay.
                                      if (c.handler.ref != object) return false;
                                      if (c.kind == Change::AddStandard || c.kind == Change::AddTargeted)
                                          forget(object);
                                      return true;
                                  }),
                   pending_.end());
    dropClaims(object);
    // Does nothing if the calls to forget already brought the count to zero.
    held_.erase(object);
}

// Also covers delegates that are not Ref objects, which the destroy hook does not see. For a Ref,
// whichever of the two runs first clears the entry and the other finds nothing left.
void TouchDispatcher::delegateDestroyed(TargetedTouchDelegate* delegate) {
    if (delegate->touchListed_) {
        const long i = find(targeted_, delegate);
        if (i >= 0) {
            // Its claims go too: an object made later at the same address starts without them.
            dropClaims(targeted_[size_t(i)].key);
            dropAt(targeted_, size_t(i));
        }
        delegate->touchListed_ = false;
    }
    if (pending_.empty()) return;
    // Drops additions still waiting, or applyPending would register a dead pointer.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Change& c) {
                                      if (c.handler.targeted != delegate) return false;
                                      if (c.handler.ref) forget(c.handler.ref);
                                      return true;
                                  }),
                   pending_.end());
}

// No claims to drop here, as only targeted handlers make them.
void TouchDispatcher::delegateDestroyed(StandardTouchDelegate* delegate) {
    if (delegate->touchListed_) {
        const long i = find(standard_, delegate);
        if (i >= 0) dropAt(standard_, size_t(i));
        delegate->touchListed_ = false;
    }
    if (pending_.empty()) return;
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Change& c) {
                                      if (c.handler.standard != delegate) return false;
                                      if (c.handler.ref) forget(c.handler.ref);
                                      return true;
                                  }),
                   pending_.end());
}

// Discards waiting changes without applying them. dispatching_ is left as it is, so call this
// outside a dispatch.
void TouchDispatcher::resetForTest() {
    std::vector<Handler> all;
    all.swap(targeted_);
    all.insert(all.end(), standard_.begin(), standard_.end());
    standard_.clear();
    std::vector<Change> pending;
    pending.swap(pending_);
    // Comes before letGo, because forget clears an object's mark only when no claims exist.
    claims_.clear();
    for (Handler& h : all) {
        unlisted(h.targeted);
        unlisted(h.standard);
    }
    for (Handler& h : all)
        if (h.ref) letGo(h.ref);
    for (Change& c : pending)
        if ((c.kind == Change::AddStandard || c.kind == Change::AddTargeted) && c.handler.ref) letGo(c.handler.ref);
    held_.clear();
}

}  // namespace scene2d
