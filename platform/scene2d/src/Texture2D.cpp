/*
 * Holds a picture in OpenGL, either as a place on a shared page or under a texture name of its
 * own, and remembers how to rebuild it. Loading from an image, from text and by reload() all pass
 * through upload(), which needs a current context, drops the old storage and picks the new kind.
 * It also records the pixel size, whether the picture is opaque and which blocks have visible
 * pixels, so visiblePart() can shrink what is drawn. A valid place_ takes precedence over name_.
 */
#include "scene2d/Texture2D.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>

#include "Batch.h"
#include "TexturePages.h"
#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/TextRenderer.h"

namespace scene2d {

namespace {

// Used as a divisor, so a scale that is not positive falls back to 1.
float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1.0f;
}

// Never destroyed: a texture may go in another static's destructor at exit, after this one's.
std::vector<Texture2D*>& registry() {
    static auto* all = new std::vector<Texture2D*>;
    return *all;
}

}  // namespace

// The registry holds bare pointers without ownership; the destructor takes this one out again.
Texture2D::Texture2D() { registry().push_back(this); }

Texture2D::~Texture2D() {
    deleteName();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Returns a copy, so creating or destroying textures while walking it does not upset the
// iteration. Pointers to textures destroyed meanwhile dangle in the copy.
std::vector<Texture2D*> Texture2D::liveTextures() { return registry(); }

int Texture2D::pageCount() { return pages::pageCount(); }

unsigned Texture2D::getName() const {
    if (place_.valid()) return pages::name(place_);
    GLView* view = GLView::shared();
    // A name counts only in the context generation that made it; a later context may give the same
    // number to another texture.
    if (!name_ || !view->hasContext() || generation_ != view->getContextGeneration()) return 0;
    return name_;
}

// Where the picture starts inside the texture that getName() returns. For a place at (64, 32),
// picture pixel (10, 5) is texel (74, 37). getNameSize() gives the size to divide by for texture
// coordinates.
Point Texture2D::getNameOffset() const {
    return place_.valid() ? Point(float(place_.x), float(place_.y)) : Point(0, 0);
}

Size Texture2D::getNameSize() const {
    if (place_.valid()) return Size(float(pages::kPageSize), float(pages::kPageSize));
    return getContentSizeInPixels();
}

void Texture2D::deleteName() {
    if (place_.valid()) {
        pages::release(place_);
        return;
    }
    // getName() gives 0 for a name from a lost context, so a texture of the new context is not
    // deleted by mistake.
    GLuint name = getName();
    if (name && GLView::shared()->makeCurrent()) {
        // Batched draws may still refer to this name, so they go out before it is deleted.
        batch::flush();
        glDeleteTextures(1, &name);
        batch::textureBoundElsewhere();
    }
    name_ = 0;
}

bool Texture2D::upload(const Image& image) {
    if (!image.isValid()) return false;
    GLView* view = GLView::shared();
    if (!view->makeCurrent()) return false;
    // Comes after the validity and context checks, so failing those keeps the old texture. A
    // failure further down leaves the texture without storage.
    deleteName();
    if (pages::fits(image.getWidth(), image.getHeight())) {
        if (!pages::put(image.getData(), image.getWidth(), image.getHeight(), place_)) return false;
        generation_ = view->getContextGeneration();
        noteUpload(image);
        return true;
    }
    const GLuint name = batch::newTexture(smooth_);
    if (!name) {
        log("Texture2D: no GL texture name");
        return false;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getData());
    name_ = name;
    generation_ = view->getContextGeneration();
    noteUpload(image);
    return true;
}

void Texture2D::noteUpload(const Image& image) {
    pixelWidth_ = image.getWidth();
    pixelHeight_ = image.getHeight();
    opaque_ = true;
    const unsigned char* px = image.getData();
    const std::size_t count = std::size_t(pixelWidth_) * pixelHeight_;
    // Stops at the first pixel whose alpha is not 255.
    for (std::size_t i = 0; i < count && opaque_; ++i) opaque_ = px[i * 4 + 3] == 255;
    // Must come last, as it reads the size and opaque_ set above.
    noteVisibleBlocks(px);
}

// Builds a bitmap with one bit per kBlock square, set when a pixel in it has alpha above 0. An
// opaque picture keeps none, since there is nothing to trim.
void Texture2D::noteVisibleBlocks(const unsigned char* rgba) {
    visibleBlocks_.clear();
    blockColumns_ = blockRows_ = wordsPerRow_ = 0;
    if (opaque_) return;
    blockColumns_ = (pixelWidth_ + kBlock - 1) / kBlock;
    blockRows_ = (pixelHeight_ + kBlock - 1) / kBlock;
    // Rounded up to whole words: 70 block columns take 2 words, and column 69 is bit 5 of the
    // second.
    wordsPerRow_ = (blockColumns_ + 63) / 64;
    visibleBlocks_.assign(std::size_t(wordsPerRow_) * blockRows_, 0);
    for (int y = 0; y < pixelHeight_; ++y) {
        uint64_t* row = visibleBlocks_.data() + std::size_t(y / kBlock) * wordsPerRow_;
        const unsigned char* p = rgba + std::size_t(y) * pixelWidth_ * 4 + 3;
        for (int x = 0; x < pixelWidth_; ++x, p += 4) {
            if (*p) row[(x / kBlock) / 64] |= uint64_t(1) << ((x / kBlock) % 64);
        }
    }
}

// Returns the part of srcPx that can show something, to the nearest block. Whenever it cannot
// tell, it returns srcPx unchanged.
Rect Texture2D::visiblePart(const Rect& srcPx) const {
    if (opaque_ || visibleBlocks_.empty()) return srcPx;
    const float left = srcPx.getMinX(), right = srcPx.getMaxX(), top = srcPx.getMinY(), bottom = srcPx.getMaxY();
    // Beyond the picture the edge texels stretch (a bar's middle drawn longer than its picture).
    if (left < 0 || top < 0 || right > float(pixelWidth_) || bottom > float(pixelHeight_)) return srcPx;
    if (right <= left || bottom <= top) return srcPx;
    // The right edge is exclusive: 32.0 ends at pixel 31, while 32.5 still touches pixel 32.
    const int bx0 = int(left) / kBlock, bx1 = (int(std::ceil(right)) - 1) / kBlock;
    const int by0 = int(top) / kBlock, by1 = (int(std::ceil(bottom)) - 1) / kBlock;
    int minCol = blockColumns_, maxCol = -1, minRow = -1, maxRow = -1;
    for (int by = by0; by <= by1; ++by) {
        const uint64_t* row = visibleBlocks_.data() + std::size_t(by) * wordsPerRow_;
        for (int w = bx0 / 64; w <= bx1 / 64; ++w) {
            uint64_t bits = row[w];
            const int first = w * 64;
            // Bits outside the asked columns are masked off. In the word starting at 64, bx0 = 70
            // clears bits 0 to 5, and bx1 = 70 keeps bits 0 to 6.
            if (bx0 > first) bits &= ~uint64_t(0) << (bx0 - first);
            if (bx1 < first + 63) bits &= ~uint64_t(0) >> (63 - (bx1 - first));
            if (!bits) continue;
            minCol = std::min(minCol, first + __builtin_ctzll(bits));
            maxCol = std::max(maxCol, first + 63 - __builtin_clzll(bits));
            if (minRow < 0) minRow = by;
            maxRow = by;
        }
    }
    // No visible block: an empty rectangle at the source's corner tells the caller there is
    // nothing to draw.
    if (maxCol < 0) return Rect(srcPx.getMinX(), srcPx.getMinY(), 0, 0);
    // One texel is added around the blocks because linear filtering blends in neighbours; the
    // result is still held inside srcPx.
    const float x0 = std::max(srcPx.getMinX(), float(minCol * kBlock - 1));
    const float x1 = std::min(srcPx.getMaxX(), float((maxCol + 1) * kBlock + 1));
    const float y0 = std::max(srcPx.getMinY(), float(minRow * kBlock - 1));
    const float y1 = std::min(srcPx.getMaxY(), float((maxRow + 1) * kBlock + 1));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The fields change only after the upload succeeds. Without a path the pixels are copied, because
// reload() would have nothing else to rebuild from; with one, the file is read again.
bool Texture2D::initWithImage(Image* image, const std::string& sourcePath) {
    if (!image || !image->isValid() || !upload(*image)) return false;
    sourcePath_ = sourcePath;
    text_.clear();
    font_.clear();
    if (sourcePath.empty()) {
        source_ = Source::Pixels;
        pixels_.assign(image->getData(), image->getData() + std::size_t(pixelWidth_) * pixelHeight_ * 4);
    } else {
        source_ = Source::File;
        pixels_.clear();
    }
    return true;
}

bool Texture2D::initWithText(const std::string& text, const std::string& font, float size) {
    Image image;
    if (!TextRenderer::instance()->render(text, font, size, image) || !upload(image)) return false;
    source_ = Source::Text;
    sourcePath_.clear();
    pixels_.clear();
    text_ = text;
    font_ = font;
    textSize_ = size;
    return true;
}

// Rebuilds the picture from its recorded source, for instance after the context was replaced. A
// file is decoded afresh, so its size may change.
bool Texture2D::reload() {
    Image image;
    bool ok = false;
    switch (source_) {
        case Source::None:
            return true;  // never loaded: nothing to upload
        case Source::File:
            ok = image.initWithFile(sourcePath_);
            break;
        case Source::Pixels:
            ok = image.initWithRawData(pixels_.data(), pixelWidth_, pixelHeight_);
            break;
        case Source::Text:
            ok = TextRenderer::instance()->render(text_, font_, textSize_, image);
            break;
    }
    return ok && upload(image);
}

// Pixels divided by the content scale: 200 pixels at scale 2 measure 100.
Size Texture2D::getContentSize() const {
    float s = contentScale();
    return Size(pixelWidth_ / s, pixelHeight_ / s);
}

void Texture2D::setSmoothFiltering(bool smooth) {
    // Kept even when there is no texture yet, since upload() passes it to the next one.
    smooth_ = smooth;
    if (place_.valid()) return;  // a page takes each draw's filtering
    GLuint name = getName();
    if (!name || !GLView::shared()->makeCurrent()) return;
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // Draws already batched go out with the old filter. The binding is then changed behind the
    // batch, so it has to be told below.
    batch::flush();
    glBindTexture(GL_TEXTURE_2D, name);
    batch::textureBoundElsewhere();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::drawAtPoint(const Point& p) { drawInRect(Rect(p, getContentSize())); }

// The source is the whole picture in pixels, stretched to fill r, with white leaving the colours
// unchanged.
void Texture2D::drawInRect(const Rect& r) {
    draw::texturedQuad(this, Rect(0, 0, float(pixelWidth_), float(pixelHeight_)), r, Color4B(255, 255, 255, 255));
}

}  // namespace scene2d
