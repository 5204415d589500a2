// Small pictures share large GL textures ("pages"), so that a frame of labels and sprite sheets draws
// in a few calls instead of one per picture. Each picture keeps a one-pixel border of its own edge
// pixels around it: sampled within half a texel of its edges, it reads as a texture of its own with
// clamp-to-edge would. A page holds shelves of one height class, each filled from the left.
#pragma once
#include <GL/gl.h>

#include "scene2d/Texture2D.h"

namespace scene2d::pages {

constexpr int kPageSize = 4096;

using Place = TexturePlace;

// Whether a picture of this size goes on a page (larger ones keep a texture of their own).
bool fits(int width, int height);

// Reserves room for a width x height RGBA8 picture (rows top first) and uploads it with its border;
// the current context must be made current. False (and `out` invalid) when GL fails.
bool put(const unsigned char* rgba, int width, int height, Place& out);

// Frees the place (nothing for one of an older context); a page left empty is deleted unless it is
// the last. The place becomes invalid.
void release(Place& place);

// The page's GL name, 0 when the place is invalid or its context is gone.
GLuint name(const Place& place);

// Sets the page's filtering for the next draws when it differs from the last one set.
void applyFilter(GLuint name, bool smooth);

// Live pages of the current context (for tests and counters).
int pageCount();

}  // namespace scene2d::pages
