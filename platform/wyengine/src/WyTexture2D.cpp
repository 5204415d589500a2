/*
 * Supplies a shared placeholder texture and a test for it, and builds a texture from rendered text
 * together with the position of each glyph.
 */
#include "WyTexture2D.h"

#include "scene2d/Image.h"
#include "scene2d/TextRenderer.h"

WyTexture2D* WyTexture2D::emptyTexture() {
    static WyTexture2D* empty = new WyTexture2D();  // lives for the whole run
    return empty;
}

bool WyTexture2D::isEmpty(const scene2d::Texture2D* texture) {
    return !texture || texture == emptyTexture() || texture->getPixelWidth() <= 0 || texture->getPixelHeight() <= 0;
}

// The pieces are cleared first and filled only after the image is loaded, so a false return leaves
// them empty.
bool WyTexture2D::initWithTextPieces(const char* text, const char* font, float size,
                                     std::vector<WyGlyphPiece>& pieces) {
    pieces.clear();
    if (!text || !*text || !font || !*font) return false;
    scene2d::Image image;
    std::vector<scene2d::GlyphPiece> glyphs;
    if (!scene2d::TextRenderer::instance()->render(text, font, size, image, &glyphs)) return false;
    if (!initWithImage(&image)) return false;
    pieces.reserve(glyphs.size());
    for (const auto& g : glyphs) pieces.push_back(WyGlyphPiece{g.x, g.y, g.w, g.h, g.lineBreak});
    return true;
}
