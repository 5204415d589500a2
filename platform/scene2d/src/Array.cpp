/*
 * Ordered lists that own a reference to each object in them: adding retains, removing or
 * destroying the list releases, and lookups return plain pointers without a retain. Null is
 * refused, but an object may be added more than once and then holds one reference per place. The
 * list is changed before anything is released, so code run by a destructor sees it already up to
 * date.
 */
#include "scene2d/Array.h"

#include <algorithm>

#include "scene2d/Log.h"
#include "scene2d/Node.h"

namespace scene2d {

Array* Array::create() {
    auto* a = new Array();
    a->autorelease();
    return a;
}

Array* Array::create(int capacityHint) {
    Array* a = create();
    // The hint only reserves memory; the new array is still empty.
    if (capacityHint > 0) a->items_.reserve(size_t(capacityHint));
    return a;
}

Array::~Array() {
    std::vector<Ref*> items;
    items.swap(items_);
    for (Ref* o : items) o->release();
}

void Array::add(Ref* object) {
    if (!object) {
        log("Array::add: null refused");
        return;
    }
    object->retain();
    items_.push_back(object);
}

void Array::insert(Ref* object, int index) {
    if (!object) {
        log("Array::insert: null refused");
        return;
    }
    // Out-of-range places are clamped: in an array of three, 9 becomes 3, which appends, and -1
    // becomes 0.
    index = std::clamp(index, 0, count());
    object->retain();
    items_.insert(items_.begin() + index, object);
}

// Only the first occurrence goes; duplicates after it stay.
bool Array::remove(Ref* object) {
    int i = indexOf(object);
    if (i < 0) return false;
    removeAt(i);
    return true;
}

void Array::removeAt(int index) {
    if (index < 0 || index >= count()) return;
    Ref* o = items_[size_t(index)];
    items_.erase(items_.begin() + index);
    o->release();
}

void Array::clear() {
    std::vector<Ref*> items;
    items.swap(items_);
    for (Ref* o : items) o->release();
}

int Array::indexOf(Ref* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

Ref* Array::at(int index) const { return index >= 0 && index < count() ? items_[size_t(index)] : nullptr; }

Ref* Array::last() const { return items_.empty() ? nullptr : items_.back(); }

ControllerArray* ControllerArray::create() {
    auto* a = new ControllerArray();
    a->autorelease();
    return a;
}

int NodeArray::indexOf(const Node* node) const {
    auto it = std::find(items_.begin(), items_.end(), node);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

RefSnapshot<Node> NodeArray::snapshot() const { return RefSnapshot<Node>(items_); }

}  // namespace scene2d
