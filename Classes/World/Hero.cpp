#include "World/Hero.h"

#include "Game/src/TraceLog.h"
#include "World/WyMsgRecive.h"
#include "WyMainScene.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"

Hero* Hero::_singleton = nullptr;

Hero* Hero::getSingleton() {
    if (!_singleton) _singleton = new Hero();
    return _singleton;
}

void Hero::replaceSingleton(Hero* hero) {
    Hero* old = _singleton;
    _singleton = hero;
    if (!old || old == hero) return;
    // The map holds its own reference: the hero leaves it before the singleton's goes.
    if (WyMainScene* map = old->getMainScene()) map->removeElement(old);
    old->clear();
    old->release();
}

Hero::Hero() = default;

Hero::~Hero() {
    if (_singleton == this) _singleton = nullptr;
}

bool Hero::updateWithServerInfo(WyDataTransStream* stream) {
    auto info = std::make_unique<__SRV_USER_INFO__>(stream);
    if (info->failed) {
        wyLog("Hero: user record cut short, kept the old one");
        return false;
    }
    m_pUserInfo = std::move(info);
    return true;
}

bool Hero::init() {
    if (m_bInitialised) return true;
    if (!m_pUserInfo) return false;
    m_bInitialised = true;
    return true;
}

int Hero::getID() const { return m_pUserInfo ? static_cast<int>(m_pUserInfo->idRole) : -1; }

uint32_t Hero::getIdSyn() const { return m_pUserInfo ? m_pUserInfo->idSyn : 0; }

void Hero::showGuide(int /*side*/, scene2d::Node* /*node*/, const char* /*text*/) {}

void Hero::delGuide() {}

void Hero::reGuideValue() {
    delGuide();
    WyMsgRecive::guideValue = -1;
}

void Hero::clear() {
    cleanup();
    scene2d::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}
