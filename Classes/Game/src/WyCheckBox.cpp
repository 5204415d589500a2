/*
 * Adds click reporting and automatic sizing to the toggle node. Each change of picture or
 * description ends in setContentSize, which ignores its argument and measures the parts afresh;
 * the empty sizes passed here serve only to trigger that.
 */
#include "Game/src/WyCheckBox.h"

namespace WyEngine {

WY_IMPLEMENT_RUNTIME_CLASS(WyCheckBox)

WyCheckBox* WyCheckBox::box() {
    WyCheckBox* b = new WyCheckBox();
    b->autorelease();
    return b->init() ? b : nullptr;
}

WyCheckBox* WyCheckBox::boxWithDescribe(const char* text, const char* fontName, float size) {
    return boxWithDescribe(text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

WyCheckBox* WyCheckBox::boxWithDescribe(const char* text, const char* fontName, float size,
                                        const scene2d::Color4B& colour) {
    WyCheckBox* b = box();
    if (b) b->setDescribe(text, fontName, size, colour);
    return b;
}

WyCheckBox::WyCheckBox() = default;

WyCheckBox::~WyCheckBox() = default;

bool WyCheckBox::init() {
    if (!WyToggleNode::init()) return false;
    setContentSize(scene2d::Size());
    return true;
}

void WyCheckBox::setDescribe(const char* text, const char* fontName, float size) {
    setDescribe(text, fontName, size, scene2d::Color4B(255, 255, 255, 255));
}

void WyCheckBox::setDescribe(const char* text, const char* fontName, float size, const scene2d::Color4B& colour) {
    // Returning here also skips the measuring, so the size stays as it was.
    if (getDescribe() == text) return;
    renderDescribe(text, fontName, size, colour);
    setContentSize(scene2d::Size());
}

void WyCheckBox::setBackgroundImage(const char* file) {
    loadBackgroundImage(file);
    setContentSize(scene2d::Size());
}

void WyCheckBox::setSelectedImage(const char* file) {
    loadSelectedImage(file);
    setContentSize(scene2d::Size());
}

// The new state is set first, so handlers that ask the box read the state after the tap. They also
// run when the state passed equals the current one. The extra reference keeps the box alive if a
// handler removes it.
void WyCheckBox::onSelect(bool selected) {
    setSelect(selected);
    scene2d::RefPtr<WyCheckBox> hold(this);
    m_click.fire(this);
}

void WyCheckBox::setSelectorOnButtonClicked(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_click.setSelector(target, selector);
}

void WyCheckBox::luaSetSelectorOnButtonClicked(int handler) { m_click.setScriptHandler(handler); }

void WyCheckBox::setContentSize(const scene2d::Size&) { WyNode::setContentSize(toggleSize()); }

}  // namespace WyEngine
