// The narrow seam between the node tree and GL: the director and nodes push transforms here,
// and only the drawing code behind it talks to OpenGL.
#pragma once
#include "scene2d/Types.h"

namespace scene2d::render {

// What a visit does in the current frame: only walk the tree (no frame open), keep the model-view
// stack of every node without GL (measuring the visit), or keep it and draw.
enum class Pass : unsigned char { Walk, Transforms, Draw };
namespace detail {
extern Pass currentPass;
}
inline Pass pass() { return detail::currentPass; }

// Prepares a frame: makes the off-screen context current, clears it and sets the 2D projection
// (points, origin bottom-left, scaled to the frame's pixels). False when no GL view exists.
bool beginFrame();
// A frame whose visit computes every node's transform as a drawn frame does, with no GL call and
// nothing drawn. endFrame ends it.
void beginTransformFrame();
void endFrame();

// Multiplies the current model-view matrix by t (in points) after saving it; pop restores it.
void pushTransform(const AffineTransform& t);
void popTransform();

// The current model-view transform (node space to world points).
AffineTransform currentTransform();

}  // namespace scene2d::render
