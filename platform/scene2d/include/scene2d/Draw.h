// Drawing primitives in the current node space, in points. Widgets and wyengine draw through these.
#pragma once
#include "scene2d/Types.h"

namespace scene2d {

class Texture2D;

namespace draw {

void fillRect(const Rect& rect, const Color4B& colour);
// A line `width` points thick, centred on a-b.
void line(const Point& a, const Point& b, const Color4B& colour, float width);
// A frame `width` points thick lying inside the rectangle.
void rectOutline(const Rect& rect, const Color4B& colour, float width);
// The part srcRectPx of the texture (pixels, origin top-left) stretched over dstRect, tinted by colour.
void texturedQuad(Texture2D* texture, const Rect& srcRectPx, const Rect& dstRect, const Color4B& colour,
                  bool flipX = false);

}  // namespace draw
}  // namespace scene2d
