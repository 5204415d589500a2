/*
 * Steps the running actions once per frame and keeps them and their nodes alive meanwhile.
 * addAction() retains both and starts the action, update() steps the entries that are due and not
 * paused, and finish() stops one and gives both references back. While an update runs, entries are
 * only marked dead; compact() takes them out once no update is running. The pause state is kept
 * per node, and its map also tells quickly whether a node may have actions at all. beginFrame()
 * has to come before update() in each frame, since the frame number decides when a new entry is
 * due.
 */
#include "scene2d/Action.h"
#include "scene2d/Log.h"
#include "scene2d/Node.h"

namespace scene2d {

ActionManager* ActionManager::getInstance() {
    static ActionManager* instance = [] {
        auto* m = new ActionManager();
        m->mark_ = addRefDestroyHook(&ActionManager::onObjectDestroyed, true);
        return m;
    }();
    return instance;
}

void ActionManager::onObjectDestroyed(Ref* object) { getInstance()->objectDestroyed(object); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager::addAction: null action or target refused");
        return;
    }
    // Dead entries don't count, so an action removed earlier in the same update can be added again
    // at once.
    for (const Entry& e : entries_) {
        if (e.alive && e.action == action) {
            log("ActionManager::addAction: the action is already running");
            return;
        }
    }
    action->retain();
    target->retain();
    target->addDestroyMarks(mark_);
    // The flag covers the whole node: adding an action with paused = false also resumes the node's
    // other actions.
    paused_[target] = paused;
    // An action added during frame 5 is due from frame 6, even when a timer adds it before that
    // frame's update().
    entries_.push_back({action, target, frame_ + 1, true});
    action->startWithTarget(target);
}

// The entry is marked dead first, so a nested removal from stop() finds nothing left to finish.
// Action and target are copied out because stop() or a release can run code that adds actions, and
// a growing vector would leave the reference dangling.
void ActionManager::finish(size_t index, bool callStop) {
    Entry& e = entries_[index];
    if (!e.alive) return;
    e.alive = false;
    Action* action = e.action;
    Node* target = e.target;
    if (callStop) action->stop();
    action->release();
    target->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].alive && entries_[i].action == action) {
            finish(i, true);
            break;
        }
    }
    if (!running_) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (!target || paused_.find(target) == paused_.end()) return;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive && entries_[i].target == target) finish(i, true);
    if (!running_) compact();
}

// Removes only the earliest added action with this tag; others on the node keep running.
void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (e.alive && e.target == target && e.action->getTag() == tag) {
            finish(i, true);
            break;
        }
    }
    if (!running_) compact();
}

// The pointer comes without a retain, so a caller that keeps it has to retain it.
Action* ActionManager::getActionByTag(int tag, Node* target) const {
    for (const Entry& e : entries_)
        if (e.alive && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

// A node without an entry in the map is ignored; the argument of its next addAction() decides its
// state.
void ActionManager::pauseTarget(Node* target) {
    auto it = paused_.find(target);
    if (it != paused_.end()) it->second = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = paused_.find(target);
    if (it != paused_.end()) it->second = false;
}

int ActionManager::runningActionCount(Node* target) const {
    int n = 0;
    for (const Entry& e : entries_) n += (e.alive && e.target == target) ? 1 : 0;
    return n;
}

int ActionManager::totalActionCount() const {
    int n = 0;
    for (const Entry& e : entries_) n += e.alive ? 1 : 0;
    return n;
}

void ActionManager::beginFrame() { ++frame_; }

void ActionManager::update(float dt) {
    ++running_;
    // Entries are only marked while running, so indexes stay valid; new ones start next frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!entries_[i].alive || entries_[i].activeFrom > frame_) continue;
        // Looked up afresh for each entry because an earlier action's step may have paused or
        // resumed this node.
        auto p = paused_.find(entries_[i].target);
        if (p != paused_.end() && p->second) continue;
        Action* action = entries_[i].action;
        // step() can remove its own action, and finish() would then drop the manager's reference;
        // this one keeps the object valid for the isDone() test.
        action->retain();
        action->step(dt);
        // The entry is read again by index, as step() may have grown the vector, and tested again,
        // as an action removed by its own step must not be stopped and released twice.
        if (entries_[i].alive && action->isDone()) finish(i, true);
        action->release();
    }
    --running_;
    if (!running_) compact();
}

// Moves live entries down in place, which keeps the order they were added in. It changes indexes,
// so update() and the removals call it only when no update is running.
void ActionManager::compact() {
    size_t w = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].alive) entries_[w++] = entries_[i];
    entries_.resize(w);
    // Forget targets without actions.
    if (paused_.size() > entries_.size()) {
        std::unordered_map<const Ref*, bool> kept;
        // Rebuilt only when the map outnumbers the entries, which proves that some node has none.
        // The test is cheap but not exact: a node with three actions and an idle one give 2 > 3,
        // so the idle key stays for a while.
        for (const Entry& e : entries_) kept[e.target] = paused_[e.target];
        paused_.swap(kept);
    }
}

void ActionManager::objectDestroyed(Ref* object) {
    // A node without a key has no live entries, which spares most destructions the scan.
    auto p = paused_.find(object);
    if (p == paused_.end()) return;
    paused_.erase(p);
    // Running actions hold their node, so only a node destroyed whatever its count (one on the
    // stack) still has some: they stop and go, without a release of the dying node.
    for (Entry& e : entries_) {
        if (!e.alive || static_cast<const Ref*>(e.target) != object) continue;
        e.alive = false;
        e.action->stop();
        e.action->release();
    }
    if (!running_) compact();
}

void ActionManager::resetForTest() {
    // The list is taken out first, so code run by a stop() or release finds no old entries in the
    // manager.
    std::vector<Entry> entries;
    entries.swap(entries_);
    paused_.clear();
    for (Entry& e : entries) {
        if (!e.alive) continue;
        e.alive = false;
        e.action->stop();
        e.action->release();
        e.target->release();
    }
    frame_ = 0;
}

}  // namespace scene2d
