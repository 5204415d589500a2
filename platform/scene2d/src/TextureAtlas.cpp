/*
 * Keeps a gapless list of textured quads for one texture and draws them together. draw applies the
 * current transform to each corner on the CPU, maps its texture coordinates to where the picture
 * lies in the GL texture, and writes the vertices into space reserved from the batch. The capacity
 * bounds how many quads setQuad accepts.
 */
#include "scene2d/TextureAtlas.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include "Batch.h"
#include "scene2d/GLView.h"
#include "scene2d/RenderContext.h"
#include "scene2d/Texture2D.h"

namespace scene2d {

TextureAtlas* TextureAtlas::create(Texture2D* texture, int capacity) {
    if (!texture || capacity < 0) return nullptr;
    auto* atlas = new TextureAtlas();
    atlas->texture_.reset(texture);
    atlas->capacity_ = capacity;
    atlas->quads_.reserve(std::size_t(capacity));
    atlas->autorelease();
    return atlas;
}

TextureAtlas::~TextureAtlas() = default;

bool TextureAtlas::setCapacity(int capacity) {
    if (capacity < 0) return false;
    capacity_ = capacity;
    if (quads_.size() > std::size_t(capacity)) quads_.resize(std::size_t(capacity));
    return true;
}

bool TextureAtlas::setQuad(const Quad& quad, int index) {
    // An index equal to the count appends; a larger one would leave a gap and fails. With 3 quads
    // and capacity 8, index 3 appends and index 4 is refused.
    if (index < 0 || index > getQuadCount() || index >= capacity_) return false;
    if (index == getQuadCount()) {
        quads_.push_back(quad);
    } else {
        quads_[std::size_t(index)] = quad;
    }
    return true;
}

const Quad* TextureAtlas::getQuad(int index) const {
    if (index < 0 || index >= getQuadCount()) return nullptr;
    // The pointer goes stale when setQuad appends past the reserved storage or setCapacity cuts
    // this quad off.
    return &quads_[std::size_t(index)];
}

void TextureAtlas::draw() {
    GLView* view = GLView::shared();
    GLuint name = texture_->getName();
    if (quads_.empty() || !name || !view->hasContext() || !view->makeCurrent()) return;
    const AffineTransform t = render::currentTransform();
    // Coordinates of the picture, moved to where it lies in the GL texture.
    const Point at = texture_->getNameOffset();
    const Size whole = texture_->getNameSize();
    // For a picture 64 wide at x 256 in a texture 4096 wide, su is 0.015625 and ou 0.0625, so u =
    // 1 becomes 0.078125.
    const float su = float(texture_->getPixelWidth()) / whole.width,
                sv = float(texture_->getPixelHeight()) / whole.height;
    const float ou = at.x / whole.width, ov = at.y / whole.height;
    batch::Vertex* out = batch::reserveQuads(name, int(quads_.size()), true, batch::filterOf(*texture_));
    for (const Quad& q : quads_) {
        for (const QuadVertex* c : {&q.bl, &q.br, &q.tl, &q.tr}) {
            Point p = t.apply(Point(c->x, c->y));
            *out++ = batch::Vertex{p.x,        p.y,        c->z,           c->color.r,    c->color.g,
                                   c->color.b, c->color.a, ou + c->u * su, ov + c->v * sv};
        }
    }
    batch::done();
}

}  // namespace scene2d
