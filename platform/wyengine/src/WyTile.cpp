/*
 * A tile draws one pixel rectangle of a texture. Setting a texture resets that rectangle to the
 * whole picture, so a narrower one must be set afterwards.
 */
#include "WyTile.h"

#include "scene2d/Director.h"
#include "scene2d/Draw.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using namespace scene2d;

WyTile* WyTile::tileWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    WyTile* tile = new WyTile();
    tile->setTexture(texture);
    tile->autorelease();
    return tile;
}

WyTile* WyTile::tileWithFile(const char* path) {
    if (!path || !*path) return nullptr;
    return tileWithTexture(TextureCache::getInstance()->addImage(path));
}

WyTile::~WyTile() = default;

void WyTile::setTexture(Texture2D* texture) {
    texture_.reset(texture);
    rect_ = texture ? Rect(0, 0, float(texture->getPixelWidth()), float(texture->getPixelHeight())) : Rect();
}

void WyTile::setTextureRect(const Rect& rectPx) { rect_ = rectPx; }

void WyTile::setBounds(const Size& sizePx) {
    bounds_ = sizePx;
    boundsSet_ = true;
}

// Without explicit bounds the size follows the current texture rectangle.
Size WyTile::getBounds() const { return boundsSet_ ? bounds_ : rect_.size; }

void WyTile::draw() {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    float cs = Director::getInstance()->getContentScaleFactor();
    if (cs <= 0) cs = 1;
    float left, top;  // the picture's top-left in node pixels (y up)
    if (mapSize_.width != 0 || mapSize_.height != 0) {
        left = position_.x + offset_.x;
        // With a map size set, y runs down from the map's top and is flipped here. For height 480,
        // y 100, a 32 pixel tile and scale 2, top is 380 and the quad's y is (380 - 32) / 2 = 174.
        top = mapSize_.height - (position_.y + offset_.y);
    } else {
        left = position_.x + offset_.x;
        top = position_.y + getBounds().height - offset_.y;
    }
    Rect dst(left / cs, (top - rect_.size.height) / cs, rect_.size.width / cs, rect_.size.height / cs);
    draw::texturedQuad(texture_.get(), rect_, dst, colour_);
}
