/*
 * Puts the shared drawing state into a known condition around each test and compares what was
 * drawn with expected colours. Set-up and teardown reset the same singletons, so a scale factor or
 * cached texture from one test does not reach the next. A test draws, reads the frame back through
 * frame(), then checks single pixels with glPixel or a whole quad with wrongPixels.
 */
#include "RenderFixture.h"

#include <unistd.h>

#include <cstdlib>

#include "scene2d/Director.h"
#include "scene2d/GLView.h"
#include "scene2d/TextureCache.h"

namespace render_test {

using namespace scene2d;

void RenderFixture::SetUp() {
    Director::getInstance()->setContentScaleFactor(1);
    GLView* view = GLView::shared();
    view->resetForTest();
    view->setFrameSize(320, 480);
    TextureCache::getInstance()->removeAll();
    auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name plus process id keeps test processes running side by side out of each other's
    // directory.
    dir_ = std::filesystem::temp_directory_path() /
           (std::string("scene2d_render_") + info->name() + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

void RenderFixture::TearDown() {
    TextureCache::getInstance()->removeAll();
    GLView::shared()->resetForTest();
    Director::getInstance()->setContentScaleFactor(1);
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

Image RenderFixture::frame() {
    Image img;
    EXPECT_TRUE(GLView::shared()->readPixels(img));
    return img;
}

Color4B RenderFixture::glPixel(const Image& img, int x, int y) { return img.getPixel(x, img.getHeight() - 1 - y); }

bool sameColour(const Color4B& a, const Color4B& b, int tolerance) {
    auto near = [tolerance](int p, int q) { return std::abs(p - q) <= tolerance; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

int wrongPixels(const Image& img, const Rect& src, const Rect& dst, bool flip,
                const std::function<Color4B(float u, float v)>& want, int tolerance, std::string& first) {
    int wrong = 0;
    for (int y = int(dst.getMinY()); y < int(dst.getMaxY()); ++y) {
        for (int x = int(dst.getMinX()); x < int(dst.getMaxX()); ++x) {
            // Sampling is at pixel centres: with src 4 wide on dst 64 wide, the first column gives
            // 0.5 / 64 * 4 = 0.03125.
            const float fx = (x + 0.5f - dst.getMinX()) / dst.size.width * src.size.width;
            const float fy = (dst.getMaxY() - (y + 0.5f)) / dst.size.height * src.size.height;
            const float u = flip ? src.getMaxX() - fx : src.getMinX() + fx;
            if (!sameColour(img.getPixel(x, img.getHeight() - 1 - y), want(u, src.getMinY() + fy), tolerance) &&
                !wrong++)
                first = std::to_string(x) + "," + std::to_string(y);
        }
    }
    return wrong;
}

}  // namespace render_test
