#include "scene2d/Texture2D.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>

#include "Batch.h"
#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/GLView.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"
#include "scene2d/TextRenderer.h"

namespace scene2d {

namespace {

float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1.0f;
}

std::vector<Texture2D*>& registry() {
    static std::vector<Texture2D*> all;
    return all;
}

}  // namespace

Texture2D::Texture2D() { registry().push_back(this); }

Texture2D::~Texture2D() {
    deleteName();
    auto& all = registry();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

std::vector<Texture2D*> Texture2D::liveTextures() { return registry(); }

unsigned Texture2D::getName() const {
    GLView* view = GLView::shared();
    if (!name_ || !view->hasContext() || generation_ != view->getContextGeneration()) return 0;
    return name_;
}

void Texture2D::deleteName() {
    GLuint name = getName();
    if (name && GLView::shared()->makeCurrent()) {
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
    deleteName();
    GLuint name = 0;
    glGenTextures(1, &name);
    if (!name) {
        log("Texture2D: no GL texture name");
        return false;
    }
    batch::flush();
    glBindTexture(GL_TEXTURE_2D, name);
    batch::textureBoundElsewhere();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    GLint filter = smooth_ ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.getWidth(), image.getHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.getData());
    name_ = name;
    generation_ = view->getContextGeneration();
    pixelWidth_ = image.getWidth();
    pixelHeight_ = image.getHeight();
    opaque_ = true;
    const unsigned char* px = image.getData();
    const std::size_t count = std::size_t(pixelWidth_) * pixelHeight_;
    for (std::size_t i = 0; i < count && opaque_; ++i) opaque_ = px[i * 4 + 3] == 255;
    return true;
}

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

Size Texture2D::getContentSize() const {
    float s = contentScale();
    return Size(pixelWidth_ / s, pixelHeight_ / s);
}

void Texture2D::setSmoothFiltering(bool smooth) {
    smooth_ = smooth;
    GLuint name = getName();
    if (!name || !GLView::shared()->makeCurrent()) return;
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    batch::flush();
    glBindTexture(GL_TEXTURE_2D, name);
    batch::textureBoundElsewhere();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Texture2D::drawAtPoint(const Point& p) { drawInRect(Rect(p, getContentSize())); }

void Texture2D::drawInRect(const Rect& r) {
    draw::texturedQuad(this, Rect(0, 0, float(pixelWidth_), float(pixelHeight_)), r, Color4B(255, 255, 255, 255));
}

}  // namespace scene2d
