// The narrow seam between the node tree and GL: the director and nodes push transforms here,
// and only the drawing code behind it talks to OpenGL.
#pragma once
#include "scene2d/Types.h"

namespace scene2d::render {

// Prepares a frame: makes the off-screen context current, clears it and sets the 2D projection
// (points, origin bottom-left, scaled to the frame's pixels). False when no GL view exists.
bool beginFrame();
void endFrame();

// Multiplies the current model-view matrix by t (in points) after saving it; pop restores it.
void pushTransform(const AffineTransform& t);
void popTransform();

// The current model-view transform (node space to world points).
AffineTransform currentTransform();

}  // namespace scene2d::render
