// A nine-patch picture: corners unscaled, edges stretched along one axis, the centre stretched or left
// out. The insets come from a small text description next to the image.
#pragma once
#include <cstddef>

#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

namespace scene2d {
class Texture2D;
}

struct WyPoint9Insets {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool drawCenter = true;
};

class WyPoint9Atlas : public scene2d::Ref {
public:
    WyPoint9Atlas() = default;
    ~WyPoint9Atlas() override;

    // Parses a description: blank and '#' lines skipped, the first other line holds left, top, right,
    // bottom and optionally 0 or 1 for the centre. False when malformed or the insets do not fit.
    static bool parseDescription(const char* text, size_t len, int imageW, int imageH, WyPoint9Insets& out);

    // False when a file is missing or the description is malformed.
    bool initWithFile(const char* image, const char* description);
    // Node pixels, origin.y the top edge.
    void setRect(const scene2d::Rect& rect) { rect_ = rect; }
    const scene2d::Rect& getRect() const { return rect_; }
    const WyPoint9Insets& getInsets() const { return insets_; }
    scene2d::Texture2D* getTexture() const { return texture_.get(); }

    void draw();

private:
    scene2d::RefPtr<scene2d::Texture2D> texture_;
    WyPoint9Insets insets_;
    scene2d::Rect rect_;
};
