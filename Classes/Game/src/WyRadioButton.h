// A check box's look that reports its changes to a delegate (a radio group) and to a script
// handler with (tag, LuaRadioButtonSelected or LuaRadioButtonUnselected).
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyToggleNode.h"

namespace WyEngine {

// What a radio button's script handler receives after its tag.
enum EnumLuaRadioButtonEvent {
    LuaRadioButtonSelected = 0,
    LuaRadioButtonUnselected = 1,
};

class WyRadioButtonDelegate {
public:
    virtual ~WyRadioButtonDelegate() = default;
    virtual void onRadioButtonSelected(WyNode*) {}
    virtual void onRadioButtonUnSelected(WyNode*) {}
};

class WyRadioButton : public WyToggleNode {
    WY_DECLARE_RUNTIME_CLASS(WyRadioButton)

public:
    static WyRadioButton* button();
    // White when no colour is given.
    static WyRadioButton* buttonWithDescribe(const char* text, const char* fontName, float size);
    static WyRadioButton* buttonWithDescribe(const char* text, const char* fontName, float size,
                                             const scene2d::Color4B& colour);

    WyRadioButton();
    ~WyRadioButton() override;

    bool init() override;

    // Renders the text again every time.
    void setDescribe(const char* text, const char* fontName, float size);
    void setDescribe(const char* text, const char* fontName, float size, const scene2d::Color4B& colour);
    void setBackgroundImage(const char* file);
    void setSelectedImage(const char* file);
    // The size from the images and the description; setContentSize takes any size.
    void setContentSizeEx();
    // The delegate first, then the script handler.
    void onSelect(bool selected) override;
    virtual WyRadioButtonDelegate* getDelegate() const { return m_pDelegate; }
    virtual void setDelegate(WyRadioButtonDelegate* delegate) { m_pDelegate = delegate; }
    // Takes over the reference (0 = none) and releases the one held before.
    void luaSetSelectorOnClicked(int handler);
    int getClickHandler() const { return m_click.getScriptHandler(); }

private:
    WyRadioButtonDelegate* m_pDelegate = nullptr;
    WyHandler m_click;
};

}  // namespace WyEngine
