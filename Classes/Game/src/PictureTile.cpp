/*
 * Turns a cached image, or a part of it, into a tile whose texture rectangle and bounds are in
 * pixels, and reports the rectangle used in points.
 */
#include "Game/src/PictureTile.h"

#include "WyTile.h"
#include "scene2d/Director.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Rect;

namespace WyEngine {

WyTile* makePictureTile(const char* file, const Rect* rectPts, Rect& usedRectPts) {
    if (!file || !*file) return nullptr;
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    texture->setSmoothFiltering(true);
    float cs = scene2d::Director::getInstance()->getContentScaleFactor();
    if (cs <= 0) cs = 1;
    usedRectPts = rectPts ? *rectPts : Rect(Point(0, 0), texture->getContentSize());
    Rect px = usedRectPts;
    // At content scale 2, (10, 10, 20, 20) in points becomes (20, 20, 40, 40) in pixels.
    if (cs != 1) px = Rect(px.origin.x * cs, px.origin.y * cs, px.size.width * cs, px.size.height * cs);
    WyTile* tile = WyTile::tileWithTexture(texture);
    if (!tile) return nullptr;
    // This reference belongs to the caller, who must release it.
    tile->retain();
    tile->setTextureRect(px);
    tile->setPosition(Point(0, 0));
    tile->setBounds(px.size);
    return tile;
}

}  // namespace WyEngine
