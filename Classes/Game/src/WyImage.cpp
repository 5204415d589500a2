/*
 * Loads a picture tile from an image file and draws it after the node's own drawing. The factories
 * go through initWithFile, which prepares the node and then calls setImage. Both setImage forms
 * end in setImageRect, which replaces the tile and sizes the node to the rectangle that was
 * loaded.
 */
#include "Game/src/WyImage.h"

#include "Game/src/PictureTile.h"
#include "WyDetectLog.h"
#include "WyTile.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyImage)

WyImage* WyImage::imageWithFile(const char* file) {
    WyImage* image = new WyImage();
    image->autorelease();
    return image->initWithFile(file) ? image : nullptr;
}

WyImage* WyImage::imageWithFile(const char* file, const scene2d::Rect& rect) {
    WyImage* image = new WyImage();
    image->autorelease();
    return image->initWithFile(file, rect) ? image : nullptr;
}

WyImage::WyImage() = default;

WyImage::~WyImage() = default;

bool WyImage::initWithFile(const char* file) {
    if (!file || !*file) return false;
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    // The overload runs WyNode::init, so it is not called here as well.
    return initWithFile(file, scene2d::Rect(scene2d::Point(0, 0), texture->getContentSize()));
}

bool WyImage::initWithFile(const char* file, const scene2d::Rect& rect) {
    if (!WyNode::init()) return false;
    return setImage(file, rect);
}

bool WyImage::setImage(const char* file) { return setImageRect(file, nullptr); }

bool WyImage::setImage(const char* file, const scene2d::Rect& rect) { return setImageRect(file, &rect); }

bool WyImage::setImageRect(const char* file, const scene2d::Rect* rect) {
    WyDetectLogObject trace("Classes/Game/src/WyImage", __PRETTY_FUNCTION__, 82);
    // Dropped before loading: after a failure the node keeps its old content size but has no tile,
    // and draw skips it.
    m_pImage = nullptr;
    scene2d::Rect used;
    m_pImage = scene2d::adoptRef(makePictureTile(file, rect, used));
    if (!m_pImage) return false;
    setContentSize(used.size);
    return true;
}

void WyImage::draw() {
    WyNode::draw();
    if (m_pImage) m_pImage->draw();
}

}  // namespace WyEngine
