// The library's texture: the shared empty texture of appearance places and label textures that
// report where each piece of their text lies.
#pragma once
#include <string>
#include <vector>

#include "scene2d/Texture2D.h"

struct WyGlyphPiece {
    float x = 0, y = 0, w = 0, h = 0;  // pixels, y from the top
    bool lineBreak = false;
};

class WyTexture2D : public scene2d::Texture2D {
public:
    // One shared 0 x 0 texture that draws nothing and counts as an empty place.
    static WyTexture2D* emptyTexture();
    static bool isEmpty(const scene2d::Texture2D* texture);

    // Renders the text in one row and reports its pieces; false for a null or empty text or font.
    bool initWithTextPieces(const char* text, const char* font, float size, std::vector<WyGlyphPiece>& pieces);
};
