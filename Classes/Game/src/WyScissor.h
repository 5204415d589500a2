// The GL scissor a clipping widget draws its subtree under: the node's rectangle in pixels, one
// pixel larger on every side, kept within the scissor a container around it has already set. The
// scope gives the container's scissor back (or switches the test off) when it ends.
#pragma once
#include "scene2d/Types.h"

namespace scene2d {
class Node;
}

namespace WyEngine {

class WyScissorScope {
public:
    explicit WyScissorScope(const scene2d::Node* node);
    ~WyScissorScope();
    WyScissorScope(const WyScissorScope&) = delete;
    WyScissorScope& operator=(const WyScissorScope&) = delete;

    // The overlap of two rectangles; size 0 when they do not meet.
    static scene2d::Rect intersection(const scene2d::Rect& a, const scene2d::Rect& b);

private:
    bool m_bOuterEnabled;
    scene2d::Rect m_outer;
};

}  // namespace WyEngine
