// Shared set-up for the drawing tests: a fresh 320×480 view, an empty texture cache and a scratch
// directory for the files a test writes.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "scene2d/Image.h"
#include "scene2d/Types.h"

namespace render_test {

class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The current frame read back, top row first.
    scene2d::Image frame();
    // Pixel at (x, y) counted from the bottom-left, as GL counts them.
    static scene2d::Color4B glPixel(const scene2d::Image& img, int x, int y);
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
};

bool sameColour(const scene2d::Color4B& a, const scene2d::Color4B& b, int tolerance = 2);

// The pixels of a quad drawn from `src` (texels, rows from the top) onto `dst` (GL pixels, whole)
// whose colour differs by more than `tolerance` from want(u, v), the texel coordinates the pixel's
// centre maps to; "x,y" of the first such pixel in `first`.
int wrongPixels(const scene2d::Image& img, const scene2d::Rect& src, const scene2d::Rect& dst, bool flip,
                const std::function<scene2d::Color4B(float u, float v)>& want, int tolerance, std::string& first);

}  // namespace render_test
