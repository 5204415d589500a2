// A box with a description that a tap checks or unchecks, reported to a target object and then to
// a script handler with the box's tag.
#pragma once
#include "Game/src/WyHandler.h"
#include "Game/src/WyToggleNode.h"

namespace WyEngine {

class WyCheckBox : public WyToggleNode {
    WY_DECLARE_RUNTIME_CLASS(WyCheckBox)

public:
    static WyCheckBox* box();
    // White when no colour is given.
    static WyCheckBox* boxWithDescribe(const char* text, const char* fontName, float size);
    static WyCheckBox* boxWithDescribe(const char* text, const char* fontName, float size,
                                       const scene2d::Color4B& colour);

    WyCheckBox();
    ~WyCheckBox() override;

    bool init() override;

    // The same text again changes nothing (the font, size and colour are not compared).
    void setDescribe(const char* text, const char* fontName, float size);
    void setDescribe(const char* text, const char* fontName, float size, const scene2d::Color4B& colour);
    void setBackgroundImage(const char* file);
    void setSelectedImage(const char* file);
    void onSelect(bool selected) override;
    void setSelectorOnButtonClicked(scene2d::Ref* target, scene2d::NodeFn selector);
    void luaSetSelectorOnButtonClicked(int handler);
    int getClickHandler() const { return m_click.getScriptHandler(); }
    // Whatever is passed, the size becomes the images' and the description's.
    void setContentSize(const scene2d::Size& size) override;

private:
    WyHandler m_click;
};

}  // namespace WyEngine
