// One reference-counted value, for holders that keep Ref objects (the toolkit uses WyNumber<bool>).
#pragma once
#include "scene2d/Ref.h"

template <typename T>
class WyNumber : public scene2d::Ref {
public:
    explicit WyNumber(T value) : value_(value) {}
    T getValue() const { return value_; }
    void setValue(T value) { value_ = value; }

private:
    T value_;
};
