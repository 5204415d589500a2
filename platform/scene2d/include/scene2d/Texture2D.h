// A picture uploaded to GL. It remembers where its pixels came from, so it can be uploaded again
// after the context is lost.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "scene2d/Ref.h"
#include "scene2d/Types.h"

namespace scene2d {

class Image;

// Where a small picture lies on a shared GL texture: the page, the picture's top-left pixel on it
// and its size, the context it was made in and the span reserved for it.
struct TexturePlace {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
    unsigned generation = 0;
    int shelf = -1, spanX = 0, spanWidth = 0;
    bool valid() const { return page >= 0; }
};

class Texture2D : public Ref {
public:
    Texture2D();
    ~Texture2D() override;

    // Uploads the image. With a source path the texture reloads from that file, else from a copy.
    bool initWithImage(Image* image, const std::string& sourcePath = std::string());
    // A label texture: the text rendered by TextRenderer in white at `size` pixels.
    bool initWithText(const std::string& text, const std::string& font, float size);

    int getPixelWidth() const { return pixelWidth_; }
    int getPixelHeight() const { return pixelHeight_; }
    Size getContentSizeInPixels() const { return Size(float(pixelWidth_), float(pixelHeight_)); }
    // Pixels ÷ the director's content scale factor.
    Size getContentSize() const;

    void setSmoothFiltering(bool smooth);
    bool isSmoothFiltering() const { return smooth_; }
    // Every pixel of the last upload has alpha 255: drawn untinted-alpha, it needs no blending.
    bool isOpaque() const { return opaque_; }
    // The part of `srcPx` (pixels, rows from the top) outside which every pixel has alpha 0, one
    // pixel wider for filtering; empty when all of it is transparent. Blended with the source's
    // alpha, the rest of `srcPx` changes nothing, so drawing only this part saves the fill.
    Rect visiblePart(const Rect& srcPx) const;

    // Draw the whole texture in the current node space (points).
    void drawAtPoint(const Point& p);
    void drawInRect(const Rect& r);

    // The GL name, 0 when there is none (not loaded, or lost with the context). A small picture
    // shares its GL texture with others: it lies at getNameOffset() (pixels, rows from the top) in a
    // texture of getNameSize() pixels.
    unsigned getName() const;
    bool isOnPage() const { return place_.valid(); }
    Point getNameOffset() const;
    Size getNameSize() const;
    const std::string& getSourcePath() const { return sourcePath_; }
    // The text of a label texture, empty for any other.
    const std::string& getSourceText() const { return text_; }
    // Uploads again from the remembered source with a new GL name.
    bool reload();

    // Every live texture, for reloading after a context loss.
    static std::vector<Texture2D*> liveTextures();
    // The GL textures the small pictures of the current context share.
    static int pageCount();

private:
    enum class Source { None, File, Pixels, Text };
    bool upload(const Image& image);
    void noteUpload(const Image& image);
    void deleteName();
    void noteVisibleBlocks(const unsigned char* rgba);

    unsigned name_ = 0;
    unsigned generation_ = 0;
    TexturePlace place_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
    bool smooth_ = true;
    bool opaque_ = false;
    Source source_ = Source::None;
    std::string sourcePath_;
    std::vector<unsigned char> pixels_;  // for Source::Pixels
    std::string text_, font_;
    float textSize_ = 0;
    // One bit per block of kBlock x kBlock pixels holding a pixel with alpha above 0, by block row.
    static constexpr int kBlock = 8;
    int blockColumns_ = 0, blockRows_ = 0, wordsPerRow_ = 0;
    std::vector<uint64_t> visibleBlocks_;
};

}  // namespace scene2d
