#include "World/InterFace.h"

#include <string>

#include "scene2d/RefPtr.h"

InterFace* InterFace::interFace() {
    auto* strip = new InterFace();
    if (!strip->init()) {
        strip->release();
        return nullptr;
    }
    strip->autorelease();
    return strip;
}

void InterFace::grow() {
    ++m_nCount;
    const float along = m_nCount * kButtonSize;
    setContentSize(m_bVertical ? scene2d::Size(kButtonSize, along) : scene2d::Size(along, kButtonSize));
}

void InterFace::addInterBtn(const char* normal, const char* selected, bool expanded) {
    m_bExpanded = expanded;
    m_record.note(std::string("addInterBtn ") + (normal ? normal : "\"\"") + " " + (selected ? selected : "\"\"") +
                  (expanded ? " 1" : " 0"));
    grow();
}

void InterFace::setSwitch() {
    m_record.note("setSwitch");
    grow();
}

void InterFace::setTouchSelector(scene2d::Ref* target, scene2d::NodeFn selector) {
    m_touch.setSelector(target, selector);
}

void InterFace::onBtnClick(scene2d::Node* button) {
    if (!button) return;
    m_nLastTag = button->getTag();
    m_record.note("onBtnClick " + std::to_string(m_nLastTag));
    scene2d::RefPtr<InterFace> keep(this);
    m_touch.fire(this);
}
