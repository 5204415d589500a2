/*
 * Creates autoreleased touches and keeps sets of them in the order they were added. A set owns one
 * reference to each member; add skips null and duplicates, compared by pointer, so retains and
 * releases pair up.
 */
#include "scene2d/Touch.h"

#include <algorithm>

namespace scene2d {

Touch* Touch::create(int id, const Point& locationInView) {
    auto* t = new Touch(id, locationInView);
    t->autorelease();
    return t;
}

TouchSet::TouchSet(const TouchSet& other) : touches_(other.touches_) {
    for (Touch* t : touches_) t->retain();
}

TouchSet& TouchSet::operator=(const TouchSet& other) {
    if (this == &other) return *this;
    // Retained before clear, or a touch held only by this set could die though other holds it too.
    for (Touch* t : other.touches_) t->retain();
    clear();
    touches_ = other.touches_;
    return *this;
}

TouchSet::~TouchSet() { clear(); }

void TouchSet::add(Touch* touch) {
    if (!touch || contains(touch)) return;
    touch->retain();
    touches_.push_back(touch);
}

bool TouchSet::contains(const Touch* touch) const {
    return std::find(touches_.begin(), touches_.end(), touch) != touches_.end();
}

void TouchSet::remove(Touch* touch) {
    auto it = std::find(touches_.begin(), touches_.end(), touch);
    if (it == touches_.end()) return;
    touches_.erase(it);
    touch->release();
}

void TouchSet::clear() {
    std::vector<Touch*> old;
    // Code run by a release already finds the set empty.
    old.swap(touches_);
    for (Touch* t : old) t->release();
}

}  // namespace scene2d
