// The current-pet window (tag and file 1012): one pet's figure, level, life and mana; places the pet
// in a battle position, takes it out again or opens its attribute window.
#pragma once
#include <cstdint>

#include "Game/src/WyWindowController.h"
#include "World/StringList.h"
#include "scene2d/RefPtr.h"

class CurrentPetController : public WyEngine::WyWindowController, public StringListDelegate {
public:
    enum : int {
        kWindowTag = 1012,
        kFigureArea = 1,
        kAttrButton = 2,
        kFightButton = 3,  // becomes the rest button
        kLevelLabel = 4,
        kLifeLabel = 5,
        kManaLabel = 6,
        kFigureTag = 100,
        kFigureY = 20,
        kPetListWindowTag = 3910,
        kPetAttrWindowTag = 1013,
    };

    ~CurrentPetController() override;

    // Builds the window for the pet; false when the pet list does not hold it or a node is missing.
    bool init(uint32_t petId);
    using WyEngine::WyWindowController::init;
    void cleanup() override;
    // The battle button becomes the rest button of the position.
    void setBtnStatus(int position);

    void onClickAttrBtn(scene2d::Node* button);
    void onClickFightBtn(scene2d::Node* button);
    void onClickRestBtn(scene2d::Node* button);
    void onStringListSelected(StringList* list, int index, const char* text) override;

    uint32_t getPetId() const { return m_petId; }

private:
    uint32_t m_petId = 0;
    scene2d::RefPtr<StringList> m_pOffers;
};
