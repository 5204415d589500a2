// Letting go of a reference-counted singleton: the pointer is nulled first, so nothing reached
// from the destructor finds a dying instance; a node leaves its parent, then the singleton's own
// reference is released (others still holding it keep it alive).
#pragma once
#include "scene2d/Node.h"
#include "scene2d/Ref.h"

template <typename T>
void purgeRefSingleton(T*& singleton) {
    T* instance = singleton;
    if (!instance) return;
    singleton = nullptr;
    scene2d::Ref* ref = instance;
    if (scene2d::Node* node = dynamic_cast<scene2d::Node*>(ref)) node->removeFromParentAndCleanup(true);
    ref->release();
}
