// A small centred notice window with a dark background and a scrollable rich-text area (markup
// through the shared parser); it closes itself after a delay, on its close button, or when the
// player touches outside it.
#pragma once
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"

namespace WyEngine {

class WyMessageBox : public WyWindow {
    WY_DECLARE_RUNTIME_CLASS(WyMessageBox)

public:
    // Design units.
    static constexpr float kWidth = 200, kHeight = 160;
    static constexpr float kTextWidth = 184, kTextHeight = 120;
    static constexpr float kTitleBandHeight = 32;

    // Autoreleased; null when init fails.
    static WyMessageBox* boxWithContent(const char* text);

    bool init() override;
    // A text area of the given size in points, centred in the box.
    bool initWithWidthHeight(unsigned width, unsigned height);
    // The text area's text becomes the markup text, drawn white.
    void setContent(const char* text);
    // (Re)starts the self-close timer.
    void setCloseAfterDelay(float seconds);
    void closeSelf(float dt);

    WyTextBox* getTextArea() const { return m_pText; }
    // The text area's viewport in points.
    const scene2d::Size& getTextAreaSize() const { return m_textAreaSize; }

private:
    bool initBox();
    bool addTextArea(const scene2d::Size& areaPts, const scene2d::Point& centrePts);

    WyTextBox* m_pText = nullptr;  // a child of the box
    scene2d::Size m_textAreaSize;
};

}  // namespace WyEngine
