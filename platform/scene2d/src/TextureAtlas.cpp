#include "scene2d/TextureAtlas.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include "scene2d/GLView.h"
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
    return &quads_[std::size_t(index)];
}

void TextureAtlas::draw() {
    GLView* view = GLView::shared();
    GLuint name = texture_->getName();
    if (quads_.empty() || !name || !view->hasContext() || !view->makeCurrent()) return;
    // Two triangles per quad, as GL ES has no quads.
    std::vector<QuadVertex> vertices;
    vertices.reserve(quads_.size() * 6);
    for (const Quad& q : quads_) {
        vertices.push_back(q.tl);
        vertices.push_back(q.bl);
        vertices.push_back(q.tr);
        vertices.push_back(q.tr);
        vertices.push_back(q.bl);
        vertices.push_back(q.br);
    }
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, name);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(QuadVertex), &vertices[0].x);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(QuadVertex), &vertices[0].color);
    glTexCoordPointer(2, GL_FLOAT, sizeof(QuadVertex), &vertices[0].u);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
}

}  // namespace scene2d
