/*
 * Base behaviour of scene elements: a click selector, a frame rectangle and copying.
 */
#include "WySceneElement.h"

using namespace scene2d;

void WySceneElement::setClickSelector(Ref* target, ObjectFn fn) {
    clickTarget_ = target;
    clickFn_ = fn;
}

void WySceneElement::performClick() {
    if (hasClickSelector()) (clickTarget_->*clickFn_)(this);
}

// A plain element has no picture, so its frame is a point of zero size.
Rect WySceneElement::getFrameRect() { return Rect(position_, Size()); }

// Writes the fields directly, bypassing setPosition(), and leaves the click selector out.
void WySceneElement::copyElementInto(WySceneElement* other) const {
    other->position_ = position_;
    other->flag_ = flag_;
    other->tag_ = tag_;
    other->visible_ = visible_;
}

Ref* WySceneElement::copyWithZone(Zone* zone) {
    WySceneElement* copy = zone && zone->copyObject ? dynamic_cast<WySceneElement*>(zone->copyObject) : nullptr;
    if (!copy) copy = new WySceneElement();
    copyElementInto(copy);
    return copy;
}
