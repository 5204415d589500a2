// A row (or column) of dots showing the page count and the current page of the page scroll box it
// is bound to, refreshed every frame while it is on the stage.
#pragma once
#include "Game/src/WyNode.h"
#include "WyString.h"
#include "scene2d/Array.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {

class WyPageScrollBox;

// 0: dots in a horizontal row; any other value: a vertical column.
enum EnumPageHintType { EnumPageHintTypeHorizontal = 0, EnumPageHintTypeVertical = 1 };

class WyPageHint : public WyNode {
    WY_DECLARE_RUNTIME_CLASS(WyPageHint)

public:
    static constexpr const char* kCurrentDotImage = "kernal/page-current.png";
    static constexpr const char* kOtherDotImage = "kernal/page-other.png";

    // Autoreleased and initialised; null when initWithType fails.
    static WyPageHint* hintWithType(EnumPageHintType type);

    WyPageHint();
    ~WyPageHint() override;

    // Not retained; the box tells the hint when it goes.
    virtual WyPageScrollBox* getBoundPageScrollBox() const { return m_pBox; }
    virtual void setBoundPageScrollBox(WyPageScrollBox* box);
    // False when the node cannot be initialised or a dot image cannot be found or loaded.
    virtual bool initWithType(EnumPageHintType type);

    void update(float dt) override;
    void onEnter() override;
    void draw() override;

    // Where each dot's bottom-left corner goes, in the hint's space, in page order.
    std::vector<scene2d::Point> dotPositions();
    int dotCount() const { return m_pTextures->count(); }
    int getLastPageIndex() const { return m_nLastPageIndex; }
    const scene2d::Size& getCurrentDotSize() const { return m_currentSize; }
    const scene2d::Size& getOtherDotSize() const { return m_otherSize; }

    // Called by the bound box as it is destroyed.
    void forgetBoundPageScrollBox() { m_pBox = nullptr; }

private:
    WyPageScrollBox* m_pBox = nullptr;
    EnumPageHintType m_type = EnumPageHintTypeHorizontal;
    scene2d::RefPtr<scene2d::Array> m_pTextures;
    int m_nLastPageIndex = 0;
    scene2d::Size m_currentSize;
    scene2d::Size m_otherSize;
    scene2d::RefPtr<WyString> m_pCurrentPath;
    scene2d::RefPtr<WyString> m_pOtherPath;
};

}  // namespace WyEngine
