// One finger on the screen, and the ordered set of touches a dispatch phase carries.
#pragma once
#include <vector>

#include "scene2d/Ref.h"
#include "scene2d/Types.h"

namespace scene2d {

class Touch : public Ref {
public:
    // Autoreleased.
    static Touch* create(int id, const Point& locationInView);
    Touch(int id, const Point& locationInView) : id_(id), location_(locationInView), previous_(locationInView) {}

    int getID() const { return id_; }
    // View points, y down from the top-left.
    const Point& locationInView() const { return location_; }
    const Point& previousLocationInView() const { return previous_; }
    // The previous location becomes the current one.
    void setLocationInView(const Point& p) { previous_ = location_, location_ = p; }

private:
    int id_;
    Point location_;
    Point previous_;
};

// Ordered, no duplicates; retains its touches.
class TouchSet {
public:
    TouchSet() = default;
    TouchSet(const TouchSet& other);
    TouchSet& operator=(const TouchSet& other);
    ~TouchSet();

    void add(Touch* touch);
    int count() const { return int(touches_.size()); }
    bool empty() const { return touches_.empty(); }
    Touch* first() const { return touches_.empty() ? nullptr : touches_.front(); }
    Touch* at(int i) const { return i >= 0 && i < count() ? touches_[i] : nullptr; }
    bool contains(const Touch* touch) const;
    void remove(Touch* touch);
    void clear();

    std::vector<Touch*>::const_iterator begin() const { return touches_.begin(); }
    std::vector<Touch*>::const_iterator end() const { return touches_.end(); }

private:
    std::vector<Touch*> touches_;
};

}  // namespace scene2d
