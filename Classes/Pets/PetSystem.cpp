#include "Pets/PetSystem.h"

#include "Game/src/TraceLog.h"
#include "Pets/EudemonInfo.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "WyDataTransStream.h"

namespace {

constexpr int kPetElementFlag = 2;
constexpr int kMountType = 1;

Pet* at(const std::vector<scene2d::RefPtr<Pet>>& list, int index) {
    return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)].get() : nullptr;
}

Pet* byId(const std::vector<scene2d::RefPtr<Pet>>& list, uint32_t id) {
    for (const auto& pet : list)
        if (pet && static_cast<uint32_t>(pet->getID()) == id) return pet.get();
    return nullptr;
}

}  // namespace

PetSystem::PetSystem() = default;

PetSystem::~PetSystem() = default;

void PetSystem::onMsgAddPet(WyDataTransStream* stream) {
    m_record.note("onMsgAddPet");
    if (!stream) return;
    const __SRV_EUDEMON_INFO__ info(stream);
    if (info.failed) {
        wyLog("PetSystem: a cut pet record is dropped");
        return;
    }
    if (static_cast<int64_t>(info.idOwner) != Hero::getSingleton()->getID()) return;
    Pet* pet = byId(m_pets, info.idEudemon);
    if (!pet) pet = byId(m_horses, info.idEudemon);
    if (pet) {
        pet->updateWithServerInfo(info);
        return;
    }
    scene2d::RefPtr<Pet> made = scene2d::adoptRef(new Pet());
    made->updateWithServerInfo(info);
    made->init();
    made->setTag(static_cast<int>(info.idEudemon));
    made->setFlag(kPetElementFlag);
    (info.usType == kMountType ? m_horses : m_pets).push_back(made);
}

void PetSystem::onMsgLookface(WyDataTransStream*) { m_record.note("onMsgLookface"); }

void PetSystem::refresh() { m_record.note("refresh"); }

void PetSystem::showPet() { m_record.note("showPet"); }

void PetSystem::showPetListWnd() { m_record.note("showPetListWnd"); }

Pet* PetSystem::getPetByIndex(int index) const { return at(m_pets, index); }

Pet* PetSystem::getPetById(int id) const { return byId(m_pets, static_cast<uint32_t>(id)); }

Pet* PetSystem::getHorseByIndex(int index) const { return at(m_horses, index); }
