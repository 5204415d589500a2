// An image, or a rectangle of one, shown at its own size.
#pragma once
#include "Game/src/WyNode.h"
#include "scene2d/RefPtr.h"

class WyTile;

namespace WyEngine {

class WyImage : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyImage)

public:
    // Null when the image cannot be loaded.
    static WyImage* imageWithFile(const char* file);
    static WyImage* imageWithFile(const char* file, const scene2d::Rect& rect);

    WyImage();
    ~WyImage() override;

    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const scene2d::Rect& rect);
    // Both drop the previous image first; false when the image cannot be loaded.
    virtual bool setImage(const char* file);
    virtual bool setImage(const char* file, const scene2d::Rect& rect);

    WyTile* getTile() const { return m_pImage.get(); }

    void draw() override;

private:
    bool setImageRect(const char* file, const scene2d::Rect* rect);
    scene2d::RefPtr<WyTile> m_pImage;
};

}  // namespace WyEngine
