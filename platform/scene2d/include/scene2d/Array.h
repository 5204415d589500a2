// Ordered collections of engine objects. Array retains what it holds; NodeArray is a node's list
// of children (the node owns the references).
#pragma once
#include <vector>

#include "scene2d/Ref.h"

namespace scene2d {

class Node;

// A copy of a collection's contents that holds a reference to each object while it lives, so a
// loop over it survives changes to the collection and the release of its objects.
template <class T>
class RefSnapshot {
public:
    explicit RefSnapshot(const std::vector<T*>& items) : items_(items) {
        for (T* o : items_) o->retain();
    }
    ~RefSnapshot() {
        for (T* o : items_) o->release();
    }
    RefSnapshot(const RefSnapshot&) = delete;
    RefSnapshot& operator=(const RefSnapshot&) = delete;
    RefSnapshot(RefSnapshot&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }

    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }
    int count() const { return int(items_.size()); }
    T* at(int i) const { return i >= 0 && i < count() ? items_[i] : nullptr; }

private:
    std::vector<T*> items_;
};

class Array : public Ref {
public:
    // Autoreleased.
    static Array* create();
    static Array* create(int capacityHint);
    ~Array() override;

    void add(Ref* object);                // retains; null is refused
    void insert(Ref* object, int index);  // index clamped to [0, count]
    bool remove(Ref* object);             // first occurrence; releases
    void removeAt(int index);             // out of range: nothing
    void clear();
    int indexOf(Ref* object) const;  // -1 when absent
    bool contains(Ref* object) const { return indexOf(object) >= 0; }
    Ref* at(int index) const;  // null out of range
    Ref* last() const;         // null when empty
    int count() const { return int(items_.size()); }

    // Iterate with `for (Ref* o : array->items())`: the loop runs over a snapshot.
    RefSnapshot<Ref> items() const { return RefSnapshot<Ref>(items_); }

protected:
    Array() = default;

private:
    std::vector<Ref*> items_;
};

// The list of a window stack's controllers (any engine objects).
class ControllerArray : public Array {
public:
    static ControllerArray* create();

protected:
    ControllerArray() = default;
};

// A node's children in drawing order (z ascending, ties in insertion order).
class NodeArray {
public:
    int count() const { return int(items_.size()); }
    Node* at(int index) const { return index >= 0 && index < count() ? items_[index] : nullptr; }
    Node* last() const { return items_.empty() ? nullptr : items_.back(); }
    int indexOf(const Node* node) const;
    bool contains(const Node* node) const { return indexOf(node) >= 0; }

    // Iterates the live list: use snapshot() when the loop may add or remove children.
    std::vector<Node*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Node*>::const_iterator end() const { return items_.end(); }
    RefSnapshot<Node> snapshot() const;

private:
    friend class Node;
    std::vector<Node*> items_;
};

}  // namespace scene2d
