/*
 * Shows one pet in a window and turns taps into battle-position requests to PetSystem. init fills
 * the layout from the Pet that PetSystem holds and wires the two buttons. The fight button opens a
 * list of positions, and the choice comes back through onStringListSelected, which sends the
 * request and closes the window. setBtnStatus turns that same button into a rest button and stores
 * the position on it, where onClickRestBtn reads it back. m_pOffers refers to the open list, whose
 * delegate is this controller and so has to be cleared before the controller goes.
 */
#include "Pets/CurrentPetController.h"

#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Pets/CurPetAttrController.h"
#include "Pets/PetListController.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Director.h"

namespace {

const scene2d::Color4B kWindowColour(13, 27, 38, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

void removeGuide() {
    if (Hero::_singleton) Hero::_singleton->delGuide();
}

}  // namespace

// The list may be held elsewhere too, so dropping m_pOffers alone could leave it with a delegate
// that no longer exists.
CurrentPetController::~CurrentPetController() {
    if (m_pOffers) m_pOffers->setDelegate(nullptr);
}

bool CurrentPetController::init(uint32_t petId) {
    m_petId = petId;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kWindowColour);
    window->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size screen = scene2d::Director::getInstance()->getWindowSize();
    window->setPosition(scene2d::Point(screen.width / 2, screen.height / 2));
    const auto node = [window](int tag) { return dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(tag)); };
    auto* level = dynamic_cast<WyEngine::WyLabel*>(node(kLevelLabel));
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(petId));
    // By now the base class has already taken the window, so a false return can leave a partly
    // built controller that should not be shown.
    if (!pet) return false;
    if (level)
        level->setText((std::string(textOf("deng ji")) + std::to_string(pet->getLevel()) + textOf("grade")).c_str());
    auto* life = dynamic_cast<WyEngine::WyLabel*>(node(kLifeLabel));
    auto* mana = dynamic_cast<WyEngine::WyLabel*>(node(kManaLabel));
    if (life) life->setText((std::string(textOf("lifes")) + std::to_string(pet->getLife())).c_str());
    if (mana) mana->setText((std::string(textOf("fali")) + std::to_string(pet->getMana())).c_str());
    auto* attr = dynamic_cast<WyEngine::WyButton*>(node(kAttrButton));
    auto* fight = dynamic_cast<WyEngine::WyButton*>(node(kFightButton));
    const int guide = WyMsgRecive::guideValue;
    if (attr) {
        attr->setSelectorOnButtonClicked(this, S2D_NODEFN(CurrentPetController::onClickAttrBtn));
        // Guide values 4 to 6 point at this button and 3 at the fight button below; with 7,
        // neither is marked.
        if (guide >= 4 && guide <= 6 && Hero::_singleton) Hero::_singleton->showGuide(0, attr, "");
    }
    if (fight) {
        fight->setSelectorOnButtonClicked(this, S2D_NODEFN(CurrentPetController::onClickFightBtn));
        if (guide == 3 && Hero::_singleton) Hero::_singleton->showGuide(0, fight, "");
    }
    WyEngine::WyNode* figureArea = node(kFigureArea);
    if (figureArea) {
        // The figure is built on a copy, so the role node is not handed the Pet that PetSystem
        // keeps.
        auto* copy = dynamic_cast<Pet*>(pet->copyWithZone(nullptr));
        if (WyEngine::WyRoleNode* figure = copy ? WyEngine::WyRoleNode::nodeWithRole(copy) : nullptr) {
            figure->setTag(kFigureTag);
            figure->setAnchorPoint(scene2d::Point(0, 0));
            // With the anchor at the lower left corner, half the spare width centres the figure:
            // an area 200 wide and a figure 80 wide give x = 60. A wider figure gets a negative x
            // and sticks out equally on both sides.
            figure->setPosition(
                scene2d::Point((figureArea->getContentSize().width - figure->getContentSize().width) * 0.5f, kFigureY));
            figureArea->addChild(figure);
        }
    }
    // Missing nodes are skipped one by one above and reported here together. The figure itself
    // does not count: without a copy or role node the window still opens.
    return level && life && mana && attr && fight && figureArea;
}

void CurrentPetController::cleanup() {
    // A placement chosen after the window went reaches nothing.
    if (m_pOffers) m_pOffers->setDelegate(nullptr);
    m_pOffers = nullptr;
    WyEngine::WyWindowController::cleanup();
}

void CurrentPetController::setBtnStatus(int position) {
    WyEngine::WyWindow* window = getWindow();
    auto* button = window ? dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(kFightButton)) : nullptr;
    if (!button) return;
    // One byte is stored because onClickRestBtn reads exactly one; a position above 255 would be
    // cut, 257 becoming 1.
    const uint8_t carried = static_cast<uint8_t>(position);
    button->setScriptContent(&carried, sizeof carried);
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(CurrentPetController::onClickRestBtn));
    button->setTitle(textOf("rest"), "Arial", float(gFontSizeMake(15)), kWhite);
}

void CurrentPetController::onClickFightBtn(scene2d::Node*) {
    removeGuide();
    auto* list = dynamic_cast<PetListController*>(getCurentSceneWindowController(kPetListWindowTag));
    // Without the pet list window the count is 0, which leaves just the first position on offer.
    const int open = list ? list->getBattlePosNum() : 0;
    // The order matters, since index + 1 is sent as the position. A count of 2 offers the first
    // two, 3 offers all three, and any other value the first alone.
    std::vector<WyString> offers = {WyString(textOf("xianfeng"))};
    if (open == 2 || open == 3) offers.emplace_back(textOf("zhongjian"));
    if (open == 3) offers.emplace_back(textOf("dajiang"));
    // A list still open from an earlier tap must not report a choice once it is replaced.
    if (m_pOffers) m_pOffers->setDelegate(nullptr);
    m_pOffers.reset(createStringList(offers, 1, "", this));
}

void CurrentPetController::onStringListSelected(StringList*, int index, const char*) {
    m_pOffers = nullptr;
    // The choice is dropped when another controller, or none, now stands under this window's tag,
    // or when the index is not one of the three offers.
    if (getCurentSceneWindowController(kWindowTag) != this || index < 0 || index > 2) return;
    // Positions count from 1: index 0 sends 1, index 2 sends 3.
    PetSystem::getSingleton()->sendPetBattlePosAdd(m_petId, static_cast<uint8_t>(index + 1));
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // Kept last because removal may free this controller; no member may be read after it.
    removeCurentSceneWindowController(this);
}

void CurrentPetController::onClickRestBtn(scene2d::Node* button) {
    void* data = nullptr;
    unsigned size = 0;
    if (auto* node = dynamic_cast<WyEngine::WyNode*>(button)) node->getScriptContent(&data, size);
    // A button that setBtnStatus has not prepared may carry no content, and then nothing is sent.
    if (!data || size < 1) return;
    const uint8_t position = *static_cast<const uint8_t*>(data);
    WyEngine::WyActivityIndicator::getSingleton()->show();
    PetSystem::getSingleton()->sendPetBattlePosDel(position);
}

void CurrentPetController::onClickAttrBtn(scene2d::Node*) {
    const int guide = WyMsgRecive::guideValue;
    if (guide >= 4 && guide <= 6) removeGuide();
    auto* attr = dynamic_cast<CurPetAttrController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kPetAttrWindowTag));
    // The new window must be complete and have a navigation controller to go to before this one
    // closes; otherwise this window stays open.
    if (!attr || !attr->init(m_petId) || !getCurentSceneNavigationController()) return;
    pushWindowControllerToCurentScene(attr);
    removeCurentSceneWindowController(this);
}
