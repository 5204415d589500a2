/*
 * Opens and closes the frame's pass, which tells node visits whether to draw, only track
 * transforms, or merely walk. beginFrame() prepares GL and selects Draw, beginTransformFrame()
 * needs no GL, and endFrame() returns to Walk. They share one matrix stack, reset to the identity
 * at each of these steps.
 */
#include "scene2d/RenderContext.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <vector>

#include "Batch.h"
#include "scene2d/Director.h"
#include "scene2d/GLView.h"

namespace scene2d::render {

Pass detail::currentPass = Pass::Walk;
AffineTransform* detail::bottom = nullptr;
AffineTransform* detail::top = nullptr;
AffineTransform* detail::last = nullptr;
Size detail::view;

namespace {

float contentScale() {
    float s = Director::getInstance()->getContentScaleFactor();
    return s > 0 ? s : 1.0f;
}

bool glReady() { return GLView::shared()->hasContext() && GLView::shared()->makeCurrent(); }

// Our own model-view stack: node trees can nest deeper than GL's matrix stack.
std::vector<AffineTransform>& storage() {
    static auto* s = new std::vector<AffineTransform>();
    return *s;
}

// Back to the identity alone.
void resetStack() {
    if (!detail::top) detail::grow();
    detail::top = detail::bottom;
    *detail::top = AffineTransform::identity();
}

}  // namespace

bool beginFrame() {
    GLView* view = GLView::shared();
    Size frame = view->getFrameSize();
    // On failure the pass and stack stay untouched, so the caller can still open a transform
    // frame.
    if (frame.width < 1 || frame.height < 1 || !view->makeCurrent()) return false;
    // Pending geometry belongs to the old state and must go out before that changes.
    batch::flush();
    Size window = view->getDesignSize().width > 0 ? view->getDesignSize() : frame;
    float scale = contentScale();
    if (scale <= 0) scale = 1;

    glViewport(0, 0, GLsizei(frame.width), GLsizei(frame.height));
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the scissor and the colour mask, so both are opened to clear every pixel and
    // write alpha 1.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);   // the frame stays opaque under blending
    view->setScissorEnabled(view->isScissorEnabled());  // back to the view's own state

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Points, origin bottom-left; the viewport maps the window's points onto the frame's pixels.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 960 x 640 window at scale 2 spans 480 x 320 points.
    glOrtho(0, window.width / scale, 0, window.height / scale, -1024, 1024);
    detail::view = Size(window.width / scale, window.height / scale);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // GL state was set directly above, so what the batch remembers no longer holds.
    batch::forgetState();
    resetStack();
    detail::currentPass = Pass::Draw;
    return true;
}

void beginTransformFrame() {
    resetStack();
    detail::currentPass = Pass::Transforms;
}

void endFrame() {
    if (detail::currentPass == Pass::Draw && glReady()) {
        batch::flush();
        glFlush();
    }
    detail::currentPass = Pass::Walk;
    detail::view = Size();
    resetStack();
}

void detail::grow() {
    std::vector<AffineTransform>& s = storage();
    // Kept as an offset because the resize may move the storage; all three pointers are rebuilt
    // from it. Capacity runs 64, 128, 256.
    const std::size_t used = top ? std::size_t(top - bottom) : 0;
    s.resize(s.empty() ? 64 : s.size() * 2);
    bottom = s.data();
    top = bottom + used;
    last = bottom + s.size() - 1;
}

}  // namespace scene2d::render
