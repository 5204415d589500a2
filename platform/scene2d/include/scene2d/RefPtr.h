// An owning pointer to a reference-counted engine object: it holds one reference for as long as it
// points at the object. Copies retain, reset and destruction release, moves hand the reference on.
#pragma once
#include <cstddef>
#include <type_traits>
#include <utility>

#include "scene2d/Ref.h"

namespace scene2d {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Takes a reference of its own: the caller keeps the one it has.
    explicit RefPtr(T* object) : p_(object) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.p_) {}
    RefPtr(RefPtr&& other) noexcept : p_(other.p_) { other.p_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RefPtr(RefPtr<U>&& other) noexcept : p_(other.detach()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& other) {
        reset(other.p_);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) adoptInto(other.detach());
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    // Points at `object` (retained), then lets go of the old one. The old object's destruction may
    // reach this pointer again: it already holds the new value by then.
    void reset(T* object = nullptr) {
        if (object) object->retain();
        adoptInto(object);
    }

    // Gives up the reference without releasing it: the caller owns it now.
    T* detach() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

    // Wraps an object whose one reference the caller hands over (a fresh `new`, or a reference
    // taken earlier): no extra retain.
    static RefPtr adopt(T* object) {
        RefPtr r;
        r.p_ = object;
        return r;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    void adoptInto(T* object) {
        T* old = p_;
        p_ = object;
        if (old) old->release();
    }

    T* p_ = nullptr;
};

// RefPtr<T>::adopt with the type deduced.
template <class T>
RefPtr<T> adoptRef(T* object) {
    return RefPtr<T>::adopt(object);
}

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() != b.get();
}
template <class T, class U>
bool operator==(const RefPtr<T>& a, const U* b) {
    return a.get() == b;
}
template <class T, class U>
bool operator!=(const RefPtr<T>& a, const U* b) {
    return a.get() != b;
}
template <class T, class U>
bool operator==(const U* a, const RefPtr<T>& b) {
    return a == b.get();
}
template <class T, class U>
bool operator!=(const U* a, const RefPtr<T>& b) {
    return a != b.get();
}
template <class T>
bool operator==(const RefPtr<T>& a, std::nullptr_t) {
    return !a;
}
template <class T>
bool operator!=(const RefPtr<T>& a, std::nullptr_t) {
    return bool(a);
}

}  // namespace scene2d
