// The off-screen drawing surface: one OSMesa context per process with a frame buffer in pixels,
// plus the view state the toolkit drives (design size, scissor, soft keyboard).
#pragma once
#include <string>
#include <vector>

#include "scene2d/Types.h"

namespace scene2d {

class Image;

class GLView {
public:
    static GLView* shared();

    // Frame size in pixels; the buffer is reallocated (and cleared) when it changes.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return frameSize_; }
    // Drawing is scaled from the design size to the frame size; zero (the default) means none.
    void setDesignSize(float width, float height);
    Size getDesignSize() const { return designSize_; }
    // Frame ÷ design (1 when no design size is set).
    float getScaleX() const;
    float getScaleY() const;

    // Scissor rectangle in design units (points × content scale, origin bottom-left).
    void setScissorEnabled(bool enabled);
    bool isScissorEnabled() const { return scissorEnabled_; }
    void setScissorRect(float x, float y, float w, float h);
    Rect getScissorRect() const { return scissorRect_; }
    // The rectangles the scissor was applied with (design units), newest last; the last 256 are kept.
    const std::vector<Rect>& getScissorRecords() const { return scissorRecords_; }

    void setKeyboardShown(bool shown);
    bool isKeyboardShown() const { return keyboardShown_; }
    void setKeyboardType(int type) { keyboardType_ = type; }
    int getKeyboardType() const { return keyboardType_; }
    void setReturnKeyType(int type) { returnKeyType_ = type; }
    int getReturnKeyType() const { return returnKeyType_; }
    // How many times the keyboard was shown (for tests).
    int getKeyboardShowCount() const { return keyboardShowCount_; }

    // Makes the context current on this thread, creating it on first use. False when OSMesa fails.
    bool makeCurrent();
    bool hasContext() const { return context_ != nullptr; }
    // Bumped by every context loss; GL names made under an older generation are dead.
    unsigned getContextGeneration() const { return generation_; }

    // The current frame as RGBA8, top row first.
    bool readPixels(Image& out);
    bool saveFrameToPng(const std::string& path);

    // Drops the context with every GL texture name; a new one is made on the next use.
    void simulateContextLoss();

    // Back to the start-up state (no design size, scissor off, keyboard hidden, no records); keeps
    // the frame size.
    void resetForTest();

    ~GLView();

private:
    GLView() = default;
    GLView(const GLView&) = delete;
    GLView& operator=(const GLView&) = delete;
    void destroyContext();
    static void releaseAtExit();
    static void keepFreedHeap();
    void applyScissor();
    void recordScissor();

    void* context_ = nullptr;  // OSMesaContext
    unsigned char* buffer_ = nullptr;
    int bufferWidth_ = 0, bufferHeight_ = 0;
    unsigned generation_ = 0;
    Size frameSize_;
    Size designSize_;
    bool scissorEnabled_ = false;
    Rect scissorRect_;
    std::vector<Rect> scissorRecords_;
    bool keyboardShown_ = false;
    int keyboardType_ = 0;
    int returnKeyType_ = 0;
    int keyboardShowCount_ = 0;
};

}  // namespace scene2d
