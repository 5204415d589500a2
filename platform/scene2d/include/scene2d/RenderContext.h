// The narrow seam between the node tree and GL: the director and nodes push transforms here,
// and only the drawing code behind it talks to OpenGL.
#pragma once
#include "scene2d/Types.h"

namespace scene2d::render {

// What a visit does in the current frame: only walk the tree (no frame open), keep the model-view
// stack of every node without GL (measuring the visit), or keep it and draw.
enum class Pass : unsigned char { Walk, Transforms, Draw };

// The model-view stack is inline: a visit pushes and pops once per node.
namespace detail {
extern Pass currentPass;
extern AffineTransform* bottom;  // the stack's first entry (identity); null before first use
extern AffineTransform* top;     // the current transform
extern AffineTransform* last;    // the last entry the storage holds
extern Size view;                // the drawn frame's window in points; zero outside a drawn frame
void grow();
}  // namespace detail

inline Pass pass() { return detail::currentPass; }

// Prepares a frame: makes the off-screen context current, clears it and sets the 2D projection
// (points, origin bottom-left, scaled to the frame's pixels). False when no GL view exists.
bool beginFrame();
// A frame whose visit computes every node's transform as a drawn frame does, with no GL call and
// nothing drawn. endFrame ends it.
void beginTransformFrame();
void endFrame();

// Multiplies the current model-view transform by t (in points) after saving it; pop restores it.
// Drawing applies it to the vertices; GL's own model-view stays the identity.
inline void pushTransform(const AffineTransform& t) {
    if (detail::top == detail::last) detail::grow();
    AffineTransform* next = detail::top + 1;
    *next = detail::top->after(t);
    detail::top = next;
}
inline void popTransform() {
    if (detail::top != detail::bottom) --detail::top;
}

// Whether a quad with these corners (world points) lies wholly beside the drawn frame's window, so
// drawing it would change no pixel. Outside a drawn frame nothing is known to be off screen.
inline bool offScreen(const Point (&p)[4]) {
    const Size& v = detail::view;
    if (v.width <= 0 || v.height <= 0) return false;
    auto all = [&](auto beside) { return beside(p[0]) && beside(p[1]) && beside(p[2]) && beside(p[3]); };
    return all([](const Point& q) { return q.x <= 0; }) || all([&](const Point& q) { return q.x >= v.width; }) ||
           all([](const Point& q) { return q.y <= 0; }) || all([&](const Point& q) { return q.y >= v.height; });
}

// Draw calls issued to GL since the process started (a run of quads on one texture is one).
unsigned long drawCallCount();

// The current model-view transform (node space to world points).
inline AffineTransform currentTransform() { return detail::top ? *detail::top : AffineTransform::identity(); }

}  // namespace scene2d::render
