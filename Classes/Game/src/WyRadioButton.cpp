/*
 * Adds size keeping and change reports to the toggle node. Each setter for text or image passes
 * its work to the base class and then measures the button again. A change of selection that should
 * be heard goes through onSelect, which tells the delegate and then the script; setSelect alone
 * changes the state silently.
 */
#include "Game/src/WyRadioButton.h"

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyRadioButton)

WyRadioButton* WyRadioButton::button() {
    WyRadioButton* b = new WyRadioButton();
    b->autorelease();
    return b->init() ? b : nullptr;
}

WyRadioButton* WyRadioButton::buttonWithDescribe(const char* text, const char* fontName, float size) {
    return buttonWithDescribe(text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

WyRadioButton* WyRadioButton::buttonWithDescribe(const char* text, const char* fontName, float size,
                                                 const scene2d::Color4B& colour) {
    WyRadioButton* b = button();
    if (b) b->setDescribe(text, fontName, size, colour);
    return b;
}

WyRadioButton::WyRadioButton() = default;

WyRadioButton::~WyRadioButton() = default;

bool WyRadioButton::init() {
    if (!WyToggleNode::init()) return false;
    setContentSizeEx();
    return true;
}

void WyRadioButton::setDescribe(const char* text, const char* fontName, float size) {
    setDescribe(text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

void WyRadioButton::setDescribe(const char* text, const char* fontName, float size, const scene2d::Color4B& colour) {
    renderDescribe(text, fontName, size, colour);
    setContentSizeEx();
}

void WyRadioButton::setBackgroundImage(const char* file) {
    loadBackgroundImage(file);
    setContentSizeEx();
}

void WyRadioButton::setSelectedImage(const char* file) {
    loadSelectedImage(file);
    setContentSizeEx();
}

// Replaces any size set by hand, so a caller wanting its own size must set it after the images and
// text.
void WyRadioButton::setContentSizeEx() { setContentSize(toggleSize()); }

void WyRadioButton::onSelect(bool selected) {
    // The state changes before anyone is told, so the delegate can already read it from the
    // button.
    setSelect(selected);
    // The delegate may take the button off the stage.
    scene2d::RefPtr<WyRadioButton> hold(this);
    if (m_pDelegate) {
        if (selected) {
            m_pDelegate->onRadioButtonSelected(this);
        } else {
            m_pDelegate->onRadioButtonUnSelected(this);
        }
    }
    // The codes run against the bool: selected sends 0 and unselected sends 1.
    m_click.runScript(getTag(), static_cast<int>(selected ? LuaRadioButtonSelected : LuaRadioButtonUnselected));
}

void WyRadioButton::luaSetSelectorOnClicked(int handler) { m_click.setScriptHandler(handler); }

}  // namespace WyEngine
