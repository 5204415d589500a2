/*
 * Owns the OSMesa context and the RGBA memory it draws into, along with frame size, design size,
 * scissor and keyboard state. makeCurrent creates the context when first needed and replaces the
 * buffer when the frame size has changed. Setters that affect drawing flush the batch first, so
 * waiting quads are drawn under the settings they were made for. Without a context the setters
 * only store their values, and makeCurrent applies them later.
 */
#include "scene2d/GLView.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cmath>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstdlib>
#include <cstring>

#include "Batch.h"
#include "scene2d/Image.h"
#include "scene2d/Log.h"

namespace scene2d {

namespace {

// Rounds to the nearest whole pixel, 2.5 giving 3; negative values and NaN give 0.
int toPixels(float v) { return v > 0 ? int(std::lround(v)) : 0; }

}  // namespace

// Never destroyed by the static destructors: OSMesa's exit handlers may have run by then. The context
// goes earlier, through an exit handler registered after OSMesa's own.
GLView* GLView::shared() {
    static auto* view = new GLView();
    return view;
}

void GLView::releaseAtExit() { shared()->simulateContextLoss(); }

GLView::~GLView() { destroyContext(); }

// The context goes before the buffer it draws into. The generation is raised when the next context
// is made, not here.
void GLView::destroyContext() {
    if (context_) {
        OSMesaDestroyContext(static_cast<OSMesaContext>(context_));
        context_ = nullptr;
    }
    delete[] buffer_;
    buffer_ = nullptr;
    bufferWidth_ = bufferHeight_ = 0;
}

void GLView::setFrameSize(float width, float height) {
    batch::flush();
    frameSize_ = Size(float(toPixels(width)), float(toPixels(height)));
    if (context_) makeCurrent();  // reallocates the buffer at the new size
}

void GLView::setDesignSize(float width, float height) {
    batch::flush();
    // A side that is not positive clears the design size, which makes both scales 1.
    designSize_ = (width > 0 && height > 0) ? Size(width, height) : Size();
    // The scissor rectangle is in design units, so its pixel box changes along with the scale.
    if (scissorEnabled_ && context_ && makeCurrent()) applyScissor();
}

float GLView::getScaleX() const { return designSize_.width > 0 ? frameSize_.width / designSize_.width : 1.0f; }

float GLView::getScaleY() const { return designSize_.height > 0 ? frameSize_.height / designSize_.height : 1.0f; }

// llvmpipe frees and reallocates a large block at the top of the heap at every texture change; under
// glibc's default trim threshold each free gives the pages back to the kernel and the next change
// faults them in again (about 30 us a change). A threshold above that block keeps them.
void GLView::keepFreedHeap() {
#if defined(__GLIBC__)
    static const bool done = mallopt(M_TRIM_THRESHOLD, 256 << 20) == 1;
    (void)done;
#endif
}

// A frame without area still gets a buffer of 1 by 1 pixel, so the context can be current before a
// size is set.
bool GLView::makeCurrent() {
    int w = toPixels(frameSize_.width), h = toPixels(frameSize_.height);
    if (w < 1) w = 1;
    if (h < 1) h = 1;
    if (!context_) {
        keepFreedHeap();
        // The three zeros ask for no depth, stencil or accumulation buffer, so drawing order alone
        // decides what covers what.
        context_ = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, nullptr);
        if (!context_) {
            log("GLView: cannot create an OSMesa context");
            return false;
        }
        static const bool exitHandler = std::atexit(&GLView::releaseAtExit) == 0;
        (void)exitHandler;
        // Tells the batch, through checkGeneration, that its remembered GL state belongs to an
        // older context.
        ++generation_;
    }
    // The new buffer starts zeroed and the old picture is lost. The context still points at the
    // old memory until OSMesaMakeCurrent below, so this branch must not return early.
    if (!buffer_ || w != bufferWidth_ || h != bufferHeight_) {
        delete[] buffer_;
        buffer_ = new unsigned char[std::size_t(w) * h * 4]();
        bufferWidth_ = w;
        bufferHeight_ = h;
    } else if (OSMesaGetCurrentContext() == context_) {
        return true;
    }
    if (!OSMesaMakeCurrent(static_cast<OSMesaContext>(context_), buffer_, GL_UNSIGNED_BYTE, w, h)) {
        log("GLView: cannot make the OSMesa context current");
        return false;
    }
    // A new context has the scissor test off, and a new frame size moves the box, so it is set
    // again here.
    if (scissorEnabled_) applyScissor();
    return true;
}

// Keeps the latest 256 rectangles and drops the oldest.
void GLView::recordScissor() {
    if (scissorRecords_.size() >= 256) scissorRecords_.erase(scissorRecords_.begin());
    scissorRecords_.push_back(scissorRect_);
}

void GLView::setScissorEnabled(bool enabled) {
    batch::flush();
    // Noted only when going from off to on; repeated enabling adds no record.
    if (enabled && !scissorEnabled_) recordScissor();
    scissorEnabled_ = enabled;
    if (!context_ || !makeCurrent()) return;
    if (enabled) {
        applyScissor();
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

void GLView::setScissorRect(float x, float y, float w, float h) {
    batch::flush();
    scissorRect_ = Rect(x, y, w, h);
    if (scissorEnabled_) recordScissor();
    if (scissorEnabled_ && context_ && makeCurrent()) applyScissor();
}

void GLView::applyScissor() {
    float sx = getScaleX(), sy = getScaleY();
    // Rounds outwards so that partly covered pixels stay visible. At scale 1.5, x 1 and width 3
    // cover 1.5 to 6, giving a box from 1 to 6, 5 pixels wide. A negative size becomes 0.
    int x = int(std::floor(scissorRect_.origin.x * sx));
    int y = int(std::floor(scissorRect_.origin.y * sy));
    int r = int(std::ceil((scissorRect_.origin.x + scissorRect_.size.width) * sx));
    int t = int(std::ceil((scissorRect_.origin.y + scissorRect_.size.height) * sy));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, r > x ? r - x : 0, t > y ? t - y : 0);
}

void GLView::setKeyboardShown(bool shown) {
    // Counts changes from hidden to shown, so a repeated request is not counted.
    if (shown && !keyboardShown_) ++keyboardShowCount_;
    keyboardShown_ = shown;
}

bool GLView::readPixels(Image& out) {
    if (!context_ || !makeCurrent()) return false;
    // Waiting quads must be drawn and GL finished before buffer_ is read directly, or the copy
    // could miss them.
    batch::flush();
    glFinish();
    int w = bufferWidth_, h = bufferHeight_;
    // Null data makes a zeroed image of this size, which the loop fills upside down: with 100
    // rows, image row 0 comes from buffer row 99.
    if (!out.initWithRawData(nullptr, w, h)) return false;
    // The buffer's first row is the bottom one.
    for (int row = 0; row < h; ++row) {
        std::memcpy(out.getData() + std::size_t(row) * w * 4, buffer_ + std::size_t(h - 1 - row) * w * 4,
                    std::size_t(w) * 4);
    }
    return true;
}

bool GLView::saveFrameToPng(const std::string& path) {
    Image frame;
    return readPixels(frame) && frame.saveToPng(path);
}

void GLView::simulateContextLoss() {
    batch::flush();
    // Releases the context if it is current, so that a destroyed one is not left in use.
    if (OSMesaGetCurrentContext() == context_) OSMesaMakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
    destroyContext();
}

// Puts back the settings but keeps the context, the buffer, the frame size and the generation.
void GLView::resetForTest() {
    batch::flush();
    designSize_ = Size();
    scissorEnabled_ = false;
    scissorRect_ = Rect();
    scissorRecords_.clear();
    keyboardShown_ = false;
    keyboardType_ = 0;
    returnKeyType_ = 0;
    keyboardShowCount_ = 0;
    if (context_ && makeCurrent()) glDisable(GL_SCISSOR_TEST);
}

}  // namespace scene2d
