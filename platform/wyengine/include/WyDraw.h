// Drawing helpers in the current node space, in points.
#pragma once
#include "scene2d/Types.h"

namespace scene2d {
class Texture2D;
}

class WyDraw {
public:
    static void drawRecttangle(const scene2d::Rect& rect, const scene2d::Color4B& colour);
    static void drawLine(const scene2d::Point& a, const scene2d::Point& b, const scene2d::Color4B& colour,
                         float width = 1);
    static void drawPolygon(const scene2d::Rect& rect, const scene2d::Color4B& colour, float width = 1);
    // Bottom-left at the point, at the texture's content size.
    static void drawTextureAtPoint(scene2d::Texture2D* texture, const scene2d::Point& p, const scene2d::Color4B& tint,
                                   bool flipX = false);
};
