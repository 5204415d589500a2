/*
 * Measures text and draws it into images with FreeType, using fontconfig to find the faces. Each
 * font name maps to a cached list of faces in fallback order, and a Layout picks the first face
 * that has a given character. render() first places the glyphs, then copies their coverage into
 * the alpha of a white image. The public calls take mutex_ because they share the faces, the
 * stored advances and a glyph cache limited in bytes; fontsFor() and clearGlyphCache() expect the
 * lock to be held already.
 */
#include "scene2d/TextRenderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "scene2d/Image.h"
#include "scene2d/Log.h"

namespace scene2d {

// A rendered glyph: 8-bit coverage rows and the bitmap's offset from the pen on the baseline.
struct GlyphBitmap {
    // top counts upwards from the baseline to the bitmap's first row, while image rows count
    // downwards, so blitGlyph() subtracts it.
    int left = 0, top = 0;
    int width = 0, rows = 0;
    // Rows are packed: the pixel at (col, row) is byte row * width + col.
    std::vector<unsigned char> coverage;
};

// A font file that fontconfig offered. It is opened on first need by loadFace(), and failed keeps
// a broken file from being tried again for each character.
struct FaceEntry {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;
    FT_Face face = nullptr;
    bool failed = false;
    // The size the open face is set to now, 0 before the first. It outlives a Layout, so calls at
    // the same size skip the resize.
    FT_F26Dot6 currentSize = 0;
    std::unordered_map<std::uint64_t, float> advances;       // (size 26.6, glyph) -> advance in pixels
    std::unordered_map<std::uint64_t, GlyphBitmap> bitmaps;  // same key -> rendered coverage
};

// Glyph and Layout keep pointers into faces, so the vector must not grow after fontsFor() has
// stored the list.
struct TextRenderer::FontList {
    std::vector<FaceEntry> faces;
    // FaceEntry has no destructor, so entries can move while the vector grows without closing
    // anything; the handles are freed here, once.
    ~FontList() {
        for (FaceEntry& f : faces) {
            if (f.face) FT_Done_Face(f.face);
            if (f.charset) FcCharSetDestroy(f.charset);
        }
    }
};

namespace {

struct Glyph {
    FaceEntry* face;
    FT_UInt index;
    float advance;
};

// One line or piece boundary per '\n'; other control characters are dropped.
std::vector<std::uint32_t> decodeUtf8(const std::string& s) {
    std::vector<std::uint32_t> out;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // Anything malformed becomes U+FFFD and uses up one byte, so decoding resumes at the next
        // byte and cannot stall.
        std::uint32_t cp = 0xfffd;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xe0) == 0xc0 || (c & 0xf0) == 0xe0 || (c & 0xf8) == 0xf0) {
            std::size_t need = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : 4;
            // The lead byte gives its low bits and each following byte adds six. For C3 A9, v
            // starts at 3 and becomes 3 * 64 + 0x29 = 233, which is U+00E9.
            std::uint32_t v = need == 2 ? (c & 0x1f) : need == 3 ? (c & 0x0f) : (c & 0x07);
            bool ok = i + need <= n;
            for (std::size_t k = 1; ok && k < need; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xc0) != 0x80) ok = false;
                v = (v << 6) | (cc & 0x3f);
            }
            // Smallest value that needs 2, 3 or 4 bytes, indexed by need. Longer spellings are
            // refused: C0 80 decodes to 0, below 0x80, and so yields two U+FFFD, one per byte.
            // Surrogates and values above U+10FFFF are refused too.
            static const std::uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            if (ok && v >= minimum[need] && v <= 0x10ffff && !(v >= 0xd800 && v <= 0xdfff)) {
                cp = v;
                len = need;
            }
        }
        i += len;
        if (cp == '\n' || cp >= 0x20) {
            if (cp != 0x7f) out.push_back(cp);
        }
    }
    return out;
}

// FreeType sizes are in 1/64 units, so 12.5 becomes 800. A tiny positive size can round to 0,
// which Layout::ok() rejects.
FT_F26Dot6 toFixed(float size) { return FT_F26Dot6(std::lround(size * 64)); }

// The size fills the upper 32 bits and the glyph index the lower, so one glyph at two sizes gets
// two entries. The face is not part of the key because each FaceEntry has its own maps.
std::uint64_t glyphKey(FT_F26Dot6 size, FT_UInt index) { return (std::uint64_t(std::uint32_t(size)) << 32) | index; }

// What one kept glyph counts against the budget, its map entry included.
std::size_t bitmapCost(const GlyphBitmap& b) { return b.coverage.size() + sizeof(GlyphBitmap) + 32; }

// Space is excluded, so a run of these characters in render() ends at the end of a word.
bool isPrintableAscii(std::uint32_t c) { return c > 0x20 && c < 0x7f; }

}  // namespace

TextRenderer* TextRenderer::instance() {
    static TextRenderer renderer;
    return &renderer;
}

TextRenderer::~TextRenderer() {
    // The faces belong to the library, so the lists must go before FT_Done_FreeType.
    lists_.clear();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Returns null only when the libraries cannot start. A name without usable fonts gets an empty
// list that is stored as well, so the search is not repeated; Layout::ok() then reports the
// failure.
TextRenderer::FontList* TextRenderer::fontsFor(const std::string& name) {
    auto it = lists_.find(name);
    if (it != lists_.end()) return it->second.get();
    if (!library_) {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0 || !FcInit()) {
            log("TextRenderer: cannot start FreeType or fontconfig");
            return nullptr;
        }
        library_ = lib;
    }
    auto list = std::make_unique<FontList>();
    FcPattern* pattern = FcPatternCreate();
    std::string family = name.empty() ? "sans-serif" : name;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The language makes the sort favour fonts that cover Chinese among the fallbacks.
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // fontconfig needs both substitutions done before sorting, or the user's aliases and the
    // defaults would be missing from the match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Sorting gives the best match first and fallbacks after it. The FcTrue argument trims fonts
    // that add no characters beyond those of earlier ones.
    FcFontSet* set = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    if (set) {
        for (int i = 0; i < set->nfont; ++i) {
            FcPattern* font = set->fonts[i];
            FcChar8* file = nullptr;
            FcBool scalable = FcTrue;
            if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch || !file) continue;
            // Layout asks for arbitrary sizes, which fixed-size bitmap fonts cannot provide.
            if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) continue;
            FaceEntry entry;
            entry.file = reinterpret_cast<const char*>(file);
            // Selects the face inside a collection file; index stays 0 if the pattern has none.
            FcPatternGetInteger(font, FC_INDEX, 0, &entry.index);
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch && charset) {
                // The charset belongs to the pattern, which goes with the font set below. The copy
                // holds a reference of its own, which ~FontList() gives back.
                entry.charset = FcCharSetCopy(charset);
            }
            list->faces.push_back(std::move(entry));
        }
        FcFontSetDestroy(set);
    }
    FcPatternDestroy(pattern);
    if (list->faces.empty()) log("TextRenderer: no font for \"%s\"", family.c_str());
    // The list itself stays put when its unique_ptr moves into the map, so this pointer remains
    // valid.
    FontList* raw = list.get();
    lists_[name] = std::move(list);
    return raw;
}

namespace {

FT_Face loadFace(FT_Library lib, FaceEntry& e) {
    if (e.face || e.failed) return e.face;
    if (FT_New_Face(lib, e.file.c_str(), e.index, &e.face) != 0) {
        e.face = nullptr;
        e.failed = true;
        log("TextRenderer: cannot open %s", e.file.c_str());
    }
    return e.face;
}

// Everything one call needs: the primary face at the size, and glyph choice per character.
class Layout {
public:
    // The primary face is the first that opens and accepts the size. It alone sets the line height
    // and baseline, so a line keeps its height even when some characters come from fallback faces.
    Layout(FT_Library lib, std::vector<FaceEntry>& faces, float size) : lib_(lib), faces_(faces), size_(toFixed(size)) {
        for (FaceEntry& e : faces_) {
            if (loadFace(lib_, e) && setSize(e)) {
                primary_ = &e;
                break;
            }
        }
        if (primary_) {
            const FT_Size_Metrics& m = primary_->face->size->metrics;
            ascender_ = float(m.ascender) / 64;
            // The descender is negative, so subtracting it adds the part below the baseline. With
            // 928 and -256 in 1/64 pixels the sum is 1184, or 18.5 pixels, rounded up to 19.
            lineHeight_ = std::max(1, int(std::ceil(float(m.ascender - m.descender) / 64)));
        }
    }

    // Must be checked before glyphFor(), which dereferences primary_ when no face has the
    // character.
    bool ok() const { return primary_ != nullptr && size_ > 0; }
    FT_F26Dot6 size() const { return size_; }
    int lineHeight() const { return lineHeight_; }
    float ascender() const { return ascender_; }

    Glyph glyphFor(std::uint32_t cp) {
        for (FaceEntry& e : faces_) {
            // The charset is consulted before the file is opened, so fallback fonts that lack the
            // character stay closed. A face without a charset is opened and asked directly.
            if (e.charset && !FcCharSetHasChar(e.charset, cp)) continue;
            if (!loadFace(lib_, e)) continue;
            FT_UInt index = FT_Get_Char_Index(e.face, cp);
            if (index && setSize(e)) return Glyph{&e, index, advance(e, index)};
        }
        setSize(*primary_);
        // Glyph 0 is the font's missing-glyph shape, so an unsupported character still shows and
        // takes up room.
        return Glyph{primary_, 0, advance(*primary_, 0)};
    }

    // The face must be open. At 72 dpi a point equals a pixel, so size 24 means 24 pixels per em.
    bool setSize(FaceEntry& e) {
        if (e.currentSize == size_) return true;
        if (FT_Set_Char_Size(e.face, 0, size_, 72, 72) != 0) return false;
        e.currentSize = size_;
        return true;
    }

private:
    float advance(FaceEntry& e, FT_UInt index) {
        std::uint64_t key = glyphKey(size_, index);
        auto it = e.advances.find(key);
        if (it != e.advances.end()) return it->second;
        // A glyph that fails to load is stored with advance 0 and not retried. The load flags
        // match those in renderGlyph(), so the spacing fits the shapes drawn.
        float adv = 0;
        if (FT_Load_Glyph(e.face, index, FT_LOAD_DEFAULT) == 0) adv = float(e.face->glyph->advance.x) / 64;
        e.advances[key] = adv;
        return adv;
    }

    FT_Library lib_;
    std::vector<FaceEntry>& faces_;
    FT_F26Dot6 size_;
    FaceEntry* primary_ = nullptr;
    float ascender_ = 0;
    int lineHeight_ = 0;
};

// The glyph as FreeType renders it at the layout's size; false when it cannot be loaded.
bool renderGlyph(Layout& layout, const Glyph& g, GlyphBitmap& out) {
    // A face has a single glyph slot that the next load overwrites, so the glyph is loaded again
    // here and its pixels are copied out before returning.
    if (!layout.setSize(*g.face) || FT_Load_Glyph(g.face->face, g.index, FT_LOAD_DEFAULT) != 0) return false;
    FT_GlyphSlot slot = g.face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Other pixel modes carry no coverage and draw nothing.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return true;
    out.width = int(bm.width);
    out.rows = int(bm.rows);
    out.coverage.resize(std::size_t(bm.width) * bm.rows);
    for (unsigned row = 0; row < bm.rows; ++row) {
        // FreeType's rows lie pitch bytes apart, which can be more than the width, while the copy
        // is packed.
        const unsigned char* src = bm.buffer + std::ptrdiff_t(row) * bm.pitch;
        unsigned char* dst = out.coverage.data() + std::size_t(row) * bm.width;
        if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::copy(src, src + bm.width, dst);
        } else {
            // Monochrome rows hold eight pixels per byte, leftmost in the high bit: column 10 is
            // byte 1, mask 0x80 >> 2 = 0x20. Set bits become full coverage.
            for (unsigned col = 0; col < bm.width; ++col) dst[col] = (src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0;
        }
    }
    return true;
}

// Rounds the pen and baseline to whole pixels, then clips the glyph to the image so that
// overhanging parts are not written outside it.
void blitGlyph(const GlyphBitmap& b, float ascender, float penX, float lineTop, Image& out) {
    int x0 = int(std::lround(penX)) + b.left;
    int y0 = int(std::lround(lineTop + ascender)) - b.top;
    int w = out.getWidth(), h = out.getHeight();
    // With x0 = -3 and a glyph 10 wide in an image 100 wide, columns 3 to 9 are drawn.
    int colBegin = std::max(0, -x0), colEnd = std::min(b.width, w - x0);
    int rowBegin = std::max(0, -y0), rowEnd = std::min(b.rows, h - y0);
    unsigned char* data = out.getData();
    for (int row = rowBegin; row < rowEnd; ++row) {
        const unsigned char* src = b.coverage.data() + std::size_t(row) * b.width;
        // The offset of 3 selects the alpha byte; the colour bytes stay white, so the text can be
        // tinted when drawn.
        unsigned char* dst = data + std::size_t(y0 + row) * w * 4 + 3;
        for (int col = colBegin; col < colEnd; ++col) {
            unsigned char& a = dst[std::size_t(x0 + col) * 4];
            // Taking the larger value keeps a glyph from erasing a neighbour it overlaps.
            a = std::max(a, src[col]);
        }
    }
}

}  // namespace

// Follows the same line and rounding rules as render() without pieces, so the result equals the
// size of that image. An empty size means nothing can be drawn.
Size TextRenderer::measure(const std::string& text, const std::string& font, float size) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::uint32_t> cps = decodeUtf8(text);
    FontList* list = fontsFor(font);
    if (text.empty() || size <= 0 || !list) return Size();
    Layout layout(static_cast<FT_Library>(library_), list->faces, size);
    if (!layout.ok()) return Size();
    float widest = 0, pen = 0;
    // Lines are breaks plus one, so "a\n" measures two lines high.
    int lines = 1;
    for (std::uint32_t cp : cps) {
        if (cp == '\n') {
            widest = std::max(widest, pen);
            pen = 0;
            ++lines;
            continue;
        }
        pen += layout.glyphFor(cp).advance;
    }
    widest = std::max(widest, pen);
    // Text without visible width, such as a lone "\n", still gets one pixel.
    return Size(std::max(1.0f, std::ceil(widest)), float(lines * layout.lineHeight()));
}

// Returns 0 when the size is not positive or no face can be used.
int TextRenderer::lineHeight(const std::string& font, float size) {
    std::lock_guard<std::mutex> lock(mutex_);
    FontList* list = fontsFor(font);
    if (size <= 0 || !list) return 0;
    Layout layout(static_cast<FT_Library>(library_), list->faces, size);
    return layout.ok() ? layout.lineHeight() : 0;
}

bool TextRenderer::render(const std::string& text, const std::string& font, float size, Image& out,
                          std::vector<GlyphPiece>* pieces) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before any early return, so a failed call does not leave pieces from an earlier
    // text.
    if (pieces) pieces->clear();
    FontList* list = text.empty() || size <= 0 ? nullptr : fontsFor(font);
    if (!list) return false;
    Layout layout(static_cast<FT_Library>(library_), list->faces, size);
    if (!layout.ok()) return false;
    const float lh = float(layout.lineHeight());

    // Lay out: (glyph, x, line) per visible character.
    struct Placed {
        Glyph glyph;
        float x;
        int line;
    };
    std::vector<std::uint32_t> cps = decodeUtf8(text);
    std::vector<Placed> placed;
    placed.reserve(cps.size());
    float pen = 0, widest = 0;
    int line = 0;
    std::size_t i = 0;
    // With pieces everything lies in one row and "\n" only marks a break.
    auto addGlyph = [&](std::uint32_t cp) {
        Glyph g = layout.glyphFor(cp);
        placed.push_back(Placed{g, pen, line});
        // The pen keeps its fraction and is rounded only when a glyph is drawn, so rounding errors
        // do not add up along a line.
        pen += g.advance;
    };
    while (i < cps.size()) {
        std::uint32_t c = cps[i];
        if (c == '\n') {
            if (pieces) {
                // A break is a piece of zero width at the current pen; the pen is not reset,
                // because the next piece continues in the same row.
                pieces->push_back(GlyphPiece{pen, 0, 0, lh, true});
            } else {
                widest = std::max(widest, pen);
                pen = 0;
                ++line;
            }
            ++i;
            continue;
        }
        // A piece is a run of printable ASCII or one other character, with the spaces after it.
        // "ab  中c" gives "ab  ", "中" and "c", so a caller can wrap between them. Spaces at the
        // start of a line form a piece of their own.
        float start = pen;
        if (c == ' ') {
            while (i < cps.size() && cps[i] == ' ') addGlyph(cps[i++]);
        } else {
            if (isPrintableAscii(c)) {
                while (i < cps.size() && isPrintableAscii(cps[i])) addGlyph(cps[i++]);
            } else {
                addGlyph(cps[i++]);
            }
            while (i < cps.size() && cps[i] == ' ') addGlyph(cps[i++]);
        }
        if (pieces) pieces->push_back(GlyphPiece{start, 0, pen - start, lh, false});
    }
    widest = std::max(widest, pen);

    // An image needs at least one pixel each way, and rounding up keeps the last fraction of the
    // pen inside it.
    int width = std::max(1, int(std::ceil(widest)));
    int height = (line + 1) * layout.lineHeight();
    if (!out.initWithRawData(nullptr, width, height)) {
        log("TextRenderer: text too large to render");
        if (pieces) pieces->clear();
        return false;
    }
    unsigned char* data = out.getData();
    // White with no coverage: the first row by pixel, the others copied from it.
    const std::size_t rowBytes = std::size_t(width) * 4;
    const unsigned char white[4] = {255, 255, 255, 0};
    for (std::size_t x = 0; x < rowBytes; x += 4) std::memcpy(data + x, white, 4);
    for (int y = 1; y < height; ++y) std::memcpy(data + std::size_t(y) * rowBytes, data, rowBytes);
    // Holds a glyph that costs more than the whole budget, just long enough to draw it.
    GlyphBitmap uncached;
    for (const Placed& p : placed) {
        const GlyphBitmap* bitmap = nullptr;
        std::uint64_t key = glyphKey(layout.size(), p.glyph.index);
        auto& kept = p.glyph.face->bitmaps;
        auto it = kept.find(key);
        if (it != kept.end()) {
            bitmap = &it->second;
        } else {
            uncached = GlyphBitmap();
            // A glyph that cannot be rendered is skipped, but its advance has already been
            // counted, so the others keep their places.
            if (!renderGlyph(layout, p.glyph, uncached)) continue;
            std::size_t cost = bitmapCost(uncached);
            if (cost <= glyphBudget_) {
                // A full cache is emptied as a whole rather than entry by entry: with a budget of
                // 1000, 900 used and a cost of 200, it ends up holding 200. Clearing must come
                // before the insertion below, or the pointer to the new bitmap would dangle.
                // Earlier bitmaps have already been drawn.
                if (glyphBytes_ + cost > glyphBudget_) clearGlyphCache();
                glyphBytes_ += cost;
                bitmap = &kept.emplace(key, std::move(uncached)).first->second;
            } else {
                bitmap = &uncached;
            }
        }
        blitGlyph(*bitmap, layout.ascender(), p.x, float(p.line) * lh, out);
    }
    return true;
}

// Callers hold mutex_; locking it again here would deadlock, as std::mutex is not recursive. The
// advances stay, since they are not counted in glyphBytes_.
void TextRenderer::clearGlyphCache() {
    for (auto& [name, list] : lists_)
        for (FaceEntry& f : list->faces) f.bitmaps.clear();
    glyphBytes_ = 0;
}

void TextRenderer::setGlyphCacheBudget(std::size_t bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Emptied first, because the present contents could exceed the new budget. A budget of 0 turns
    // keeping off, as each glyph costs more than that.
    clearGlyphCache();
    glyphBudget_ = bytes;
}

std::size_t TextRenderer::glyphCacheBytes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return glyphBytes_;
}

}  // namespace scene2d
