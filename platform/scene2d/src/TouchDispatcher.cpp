#include "scene2d/TouchDispatcher.h"

#include <algorithm>

#include "scene2d/Log.h"

namespace scene2d {

TargetedTouchDelegate::~TargetedTouchDelegate() { TouchDispatcher::getInstance()->delegateDestroyed(this); }

StandardTouchDelegate::~StandardTouchDelegate() { TouchDispatcher::getInstance()->delegateDestroyed(this); }

TouchDispatcher* TouchDispatcher::getInstance() {
    static auto* instance = new TouchDispatcher();
    return instance;
}

void TouchDispatcher::addStandardDelegate(StandardTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    Change c{Change::AddStandard, {}};
    c.handler.key = dynamic_cast<const void*>(delegate);
    c.handler.ref = dynamic_cast<Ref*>(delegate);
    c.handler.standard = delegate;
    c.handler.priority = priority;
    if (dispatching_) {
        if (c.handler.ref) c.handler.ref->retain();  // held while pending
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
        if (c.handler.ref) c.handler.ref->retain();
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
        pending_.push_back(c);
        return;
    }
    eraseKey(targeted_, key);
    eraseKey(standard_, key);
}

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
    for (Handler& h : all)
        if (h.ref) h.ref->release();
}

int TouchDispatcher::indexOfKey(const void* key, bool targeted) const {
    const auto& list = targeted ? targeted_ : standard_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].key == key && list[i].alive) return int(i);
    return -1;
}

int TouchDispatcher::standardCount() const { return int(standard_.size()); }

int TouchDispatcher::targetedCount() const { return int(targeted_.size()); }

void TouchDispatcher::insertSorted(std::vector<Handler>& list, const Handler& h, bool front) {
    auto pos = front ? std::lower_bound(list.begin(), list.end(), h.priority,
                                        [](const Handler& e, int p) { return e.priority < p; })
                     : std::upper_bound(list.begin(), list.end(), h.priority,
                                        [](int p, const Handler& e) { return p < e.priority; });
    list.insert(pos, h);
}

void TouchDispatcher::eraseKey(std::vector<Handler>& list, const void* key) {
    std::vector<Ref*> released;
    for (size_t i = 0; i < list.size();) {
        if (list[i].key == key) {
            if (list[i].ref) released.push_back(list[i].ref);
            list.erase(list.begin() + long(i));
        } else {
            ++i;
        }
    }
    for (Ref* r : released) r->release();
}

template <typename Match>
void TouchDispatcher::dropDying(std::vector<Handler>& list, Match match) {
    for (size_t i = 0; i < list.size();) {
        if (!match(list[i])) {
            ++i;
        } else if (dispatching_) {
            list[i].alive = false;
            list[i].targeted = nullptr;
            list[i].standard = nullptr;
            ++i;
        } else {
            list.erase(list.begin() + long(i));
        }
    }
}

void TouchDispatcher::apply(const Change& c) {
    switch (c.kind) {
        case Change::AddStandard:
        case Change::AddTargeted: {
            auto& list = c.kind == Change::AddTargeted ? targeted_ : standard_;
            bool present = false;
            for (const Handler& h : list) present = present || h.key == c.handler.key;
            if (present) {
                log("TouchDispatcher: delegate already registered");
                return;
            }
            if (c.handler.ref) c.handler.ref->retain();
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
        changes.swap(pending_);
        for (const Change& c : changes) {
            apply(c);
            // The reference held while pending.
            if ((c.kind == Change::AddStandard || c.kind == Change::AddTargeted) && c.handler.ref)
                c.handler.ref->release();
        }
    }
}

void TouchDispatcher::dispatch(TouchSet* touches, Phase phase) {
    if (!touches || touches->empty()) return;
    ++dispatching_;
    TouchSet working(*touches);
    const std::vector<Touch*> list(working.begin(), working.end());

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
            if (claimed && targeted_[i].swallows) working.remove(t);
        }
    }
    if (phase == Phase::Ended || phase == Phase::Cancelled)
        for (Touch* t : list) claims_.erase(t->getID());

    // Standard handlers share one mutable set; none is called when the targeted ones took all.
    if (!working.empty()) {
        for (size_t i = 0; i < standard_.size(); ++i) {
            if (!standard_[i].alive || !standard_[i].standard) continue;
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
    if (targeted_.empty() && standard_.empty() && pending_.empty() && claims_.empty()) return;
    std::vector<const void*> keys{object};
    auto forget = [&](Handler& h) {
        if (h.ref != object) return false;
        keys.push_back(h.key);
        h.ref = nullptr;
        return true;
    };
    dropDying(targeted_, forget);
    dropDying(standard_, forget);
    pending_.erase(
        std::remove_if(pending_.begin(), pending_.end(), [&](const Change& c) { return c.handler.ref == object; }),
        pending_.end());
    for (auto it = claims_.begin(); it != claims_.end();) {
        auto& v = it->second;
        for (const void* k : keys) v.erase(std::remove(v.begin(), v.end(), k), v.end());
        it = v.empty() ? claims_.erase(it) : std::next(it);
    }
}

void TouchDispatcher::delegateDestroyed(TargetedTouchDelegate* delegate) {
    std::vector<const void*> keys;
    dropDying(targeted_, [&](const Handler& h) {
        if (h.targeted != delegate) return false;
        keys.push_back(h.key);
        return true;
    });
    // Its claims go too: an object made later at the same address starts without them.
    for (auto it = claims_.begin(); it != claims_.end();) {
        auto& v = it->second;
        for (const void* k : keys) v.erase(std::remove(v.begin(), v.end(), k), v.end());
        it = v.empty() ? claims_.erase(it) : std::next(it);
    }
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Change& c) { return c.handler.targeted == delegate; }),
                   pending_.end());
}

void TouchDispatcher::delegateDestroyed(StandardTouchDelegate* delegate) {
    dropDying(standard_, [&](const Handler& h) { return h.standard == delegate; });
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                  [&](const Change& c) { return c.handler.standard == delegate; }),
                   pending_.end());
}

void TouchDispatcher::resetForTest() {
    std::vector<Handler> all;
    all.swap(targeted_);
    all.insert(all.end(), standard_.begin(), standard_.end());
    standard_.clear();
    std::vector<Change> pending;
    pending.swap(pending_);
    claims_.clear();
    for (Handler& h : all)
        if (h.ref) h.ref->release();
    for (Change& c : pending)
        if ((c.kind == Change::AddStandard || c.kind == Change::AddTargeted) && c.handler.ref) c.handler.ref->release();
}

}  // namespace scene2d
