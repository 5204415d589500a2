// The picture of a widget (a button's images and title, an image, a window's title) as a tile
// made from an image in the texture cache.
#pragma once
#include "scene2d/Types.h"

class WyTile;

namespace WyEngine {

// Loads an image through the texture cache for a picture of a widget: the rectangle in points
// (null: the whole image) becomes texture pixels. Null when the image cannot be loaded; otherwise
// the tile is retained for the caller.
WyTile* makePictureTile(const char* file, const scene2d::Rect* rectPts, scene2d::Rect& usedRectPts);

}  // namespace WyEngine
