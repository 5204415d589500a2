#include "World/Npc.h"

#include "Game/src/WyLabel.h"
#include "World/LookfaceParser.h"
#include "World/ShellHelpers.h"
#include "World/TitleAttribute.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"

namespace {

const scene2d::Color4B kNpcNameColour(145, 221, 12, 255);
const scene2d::Color4B kNpcOutlineColour(114, 65, 9, 255);

}  // namespace

Npc::Npc() { setMoveInterval(kMoveInterval); }

Npc::~Npc() = default;

void Npc::updateWithServerInfo(const __SRV_NPC_INFO__& info) {
    m_pInfo = std::make_unique<__SRV_NPC_INFO__>(info);
    if (m_pInfo->mapAppearance.empty()) setAnimationUseOringinTexture(true);
}

bool Npc::init() {
    if (!m_pInfo) return false;
    const int lookface = static_cast<int>(m_pInfo->idLookface);
    if (!initWithLookfaceObject(lookface, false)) return false;
    LookfaceObject* look = getLookfaceObject();
    if (!look) return false;
    look->setRoleType(lookface / 100000 == 5 ? kRoleTypeNpcLook5 : kRoleTypeNpc);
    if (m_pInfo->usAnimation % 10 == 1) {
        WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(
            look->getAnimationGroupId(), m_pInfo->usAnimation / 10);
        if (animation) {
            animation->setMirror(true);
            setAnimation(animation);
        }
    }
    if (!m_pInfo->mapAppearance.empty()) {
        clearEquipments();
        for (const auto& [slot, item] : m_pInfo->mapAppearance) setEquipment(slot, static_cast<int>(item));
    }
    const float cell = getMapCellSize();
    setPosition(scene2d::Point(m_pInfo->usCellX * cell, m_pInfo->usCellY * cell));
    if (TitleAttribute* title = getTitleAttribute()) {
        title->setName(m_pInfo->strName.getData());
        if (WyEngine::WyLabel* name = title->getNameLab()) {
            name->setColor(kNpcNameColour);
            name->setDoubleRenderWithColor(kNpcOutlineColour);
        }
    }
    return true;
}

int Npc::getNpcID() const { return m_pInfo ? static_cast<int>(m_pInfo->idNpc) : 0; }

int Npc::getNpcType() const { return m_pInfo ? m_pInfo->usType : 0; }

int Npc::getLevel() const { return m_pInfo ? m_pInfo->usLevel : 0; }

int Npc::getHpPixel() const { return m_pInfo ? m_pInfo->ucHpPixel : 0; }

int Npc::getAnimationIndex() const { return m_pInfo ? m_pInfo->usAnimation / 10 : 0; }

WyString Npc::getNpcName() const { return m_pInfo ? m_pInfo->strName : WyString(""); }
