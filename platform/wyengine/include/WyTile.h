// An image piece drawn in a node's pixel space (y up, points x content scale), optionally placed
// in y-down map pixels.
#pragma once
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace scene2d {
class Texture2D;
}

class WyTile : public scene2d::Ref {
public:
    // Autoreleased; null without a texture (tileWithFile: when the file is missing or undecodable).
    static WyTile* tileWithTexture(scene2d::Texture2D* texture);
    static WyTile* tileWithFile(const char* path);
    ~WyTile() override;

    void setTexture(scene2d::Texture2D* texture);  // resets the rectangle to the whole texture
    scene2d::Texture2D* getTexture() const { return texture_.get(); }
    void setTextureRect(const scene2d::Rect& rectPx);
    const scene2d::Rect& getTextureRect() const { return rect_; }
    void setBounds(const scene2d::Size& sizePx);
    scene2d::Size getBounds() const;
    void setOffset(const scene2d::Point& offsetPx) { offset_ = offsetPx; }
    const scene2d::Point& getOffset() const { return offset_; }
    void setPosition(const scene2d::Point& positionPx) { position_ = positionPx; }
    const scene2d::Point& getPosition() const { return position_; }
    void setColor(const scene2d::Color4B& colour) { colour_ = colour; }
    const scene2d::Color4B& getColor() const { return colour_; }
    void setMapSize(const scene2d::Size& sizePx) { mapSize_ = sizePx; }
    float getWidth() const { return rect_.size.width; }
    float getHeight() const { return rect_.size.height; }

    void draw();

private:
    WyTile() = default;

    scene2d::RefPtr<scene2d::Texture2D> texture_;
    scene2d::Rect rect_;
    scene2d::Size bounds_;
    bool boundsSet_ = false;
    scene2d::Point offset_;
    scene2d::Point position_;
    scene2d::Color4B colour_;
    scene2d::Size mapSize_;
};
