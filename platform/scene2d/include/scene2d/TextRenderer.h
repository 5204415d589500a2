// Text rasterised with FreeType. Font names resolve through fontconfig (language zh-cn), and every
// character missing from the first face comes from the first face in the sorted list that has it.
// Rendered glyph coverage is kept per face, size and glyph within a byte budget.
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "scene2d/Types.h"

namespace scene2d {

class Image;

// A piece of text in the rendered row, in pixels with y from the top.
struct GlyphPiece {
    float x = 0, y = 0, w = 0, h = 0;
    bool lineBreak = false;
};

class TextRenderer {
public:
    static TextRenderer* instance();

    // Size in pixels of the label texture for the text: the widest "\n"-separated line (ceil, at
    // least 1) by lines × line height. Zero for an empty text or a size that is not positive.
    Size measure(const std::string& text, const std::string& font, float size);
    // Renders white glyphs with coverage as alpha. Without pieces the lines stack left-aligned; with
    // pieces the text lies in one row and each piece's place in it is reported.
    bool render(const std::string& text, const std::string& font, float size, Image& out,
                std::vector<GlyphPiece>* pieces = nullptr);
    // ceil(ascender − descender) of the primary face at that size; 0 when no font is found.
    int lineHeight(const std::string& font, float size);

    // Bytes the kept glyph coverage may take; a glyph that would pass it empties the cache first.
    // 0 keeps nothing. Changing the budget empties the cache.
    void setGlyphCacheBudget(std::size_t bytes);
    std::size_t glyphCacheBytes();
    static constexpr std::size_t kDefaultGlyphCacheBudget = std::size_t(4) << 20;

    ~TextRenderer();

    struct FontList;

private:
    TextRenderer() = default;
    FontList* fontsFor(const std::string& name);
    void clearGlyphCache();

    std::mutex mutex_;
    std::size_t glyphBudget_ = kDefaultGlyphCacheBudget;
    std::size_t glyphBytes_ = 0;
    void* library_ = nullptr;  // FT_Library
    std::map<std::string, std::unique_ptr<FontList>> lists_;
};

}  // namespace scene2d
