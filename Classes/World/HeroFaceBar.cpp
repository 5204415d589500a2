#include "World/HeroFaceBar.h"

#include <string>

HeroFaceBar* HeroFaceBar::heroFaceBar() {
    auto* bar = new HeroFaceBar();
    if (!bar->init()) {
        bar->release();
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

bool HeroFaceBar::init() {
    if (!WyNode::init()) return false;
    setContentSize(scene2d::Size(kWidth, kHeight));
    return true;
}

void HeroFaceBar::showHeroFace(int id) { m_record.note("showHeroFace " + std::to_string(id)); }

void HeroFaceBar::setLev() { m_record.note("setLev"); }

void HeroFaceBar::setLife(int value) { m_record.note("setLife " + std::to_string(value)); }

void HeroFaceBar::setMana(int value) { m_record.note("setMana " + std::to_string(value)); }

void HeroFaceBar::setExp(int value) { m_record.note("setExp " + std::to_string(value)); }
