/*
 * Passes simple shapes and textures on to the scene2d draw functions, adding a size check for
 * textures.
 */
#include "WyDraw.h"

#include "scene2d/Draw.h"
#include "scene2d/Texture2D.h"

using namespace scene2d;

void WyDraw::drawRecttangle(const Rect& rect, const Color4B& colour) { draw::fillRect(rect, colour); }

void WyDraw::drawLine(const Point& a, const Point& b, const Color4B& colour, float width) {
    draw::line(a, b, colour, width);
}

void WyDraw::drawPolygon(const Rect& rect, const Color4B& colour, float width) {
    draw::rectOutline(rect, colour, width);
}

void WyDraw::drawTextureAtPoint(Texture2D* texture, const Point& p, const Color4B& tint, bool flipX) {
    if (!texture || texture->getPixelWidth() <= 0 || texture->getPixelHeight() <= 0) return;
    // The source rectangle is in pixels, the target in content size; the two differ when a
    // texture's content is scaled.
    Size px = texture->getContentSizeInPixels();
    draw::texturedQuad(texture, Rect(0, 0, px.width, px.height), Rect(p, texture->getContentSize()), tint, flipX);
}
