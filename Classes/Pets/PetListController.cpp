/*
 * Shows the player's pets in one window: those with fight position 1 to 3 stand as figures on
 * three buttons, the others are rows of a standby list. Filling writes the pet's id into its
 * button or row as script content, and a tap reads that id back, looks the pet up in PetSystem and
 * then hands it to an open chat or opens the current pet window. The filling step only appends
 * rows, so a refresh has to clear before it loads. A server answer decides which positions are
 * visible and which carry an open button. The last tapped button or row is held with its pet id,
 * so that a rename can rewrite its label in place.
 */
#include "Pets/PetListController.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Pets/CurrentPetController.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/Pet.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kWindowColour(30, 43, 55, 255);
const scene2d::Color4B kPlacedNameColour(247, 213, 76, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
// Index i labels the button with tag kFirstPositionButton + i, which holds fight position i + 1.
const char* const kPositionKeys[] = {"xianfeng", "zhongjian", "dajiang"};

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Both ends of the range count. While this holds, loading points the guide at a pet and the
// standby list accepts only its first row.
bool guided() {
    return WyMsgRecive::guideValue >= PetListController::kGuideFirst &&
           WyMsgRecive::guideValue <= PetListController::kGuideLast;
}

void removeGuide() {
    if (Hero::_singleton) Hero::_singleton->delGuide();
}

// Gives null for a null parent, an absent tag or a child of another type, so lookups can be nested
// and only the last result needs a test.
WyEngine::WyNode* child(WyEngine::WyNode* parent, int tag) {
    return parent ? dynamic_cast<WyEngine::WyNode*>(parent->getChildByTag(tag)) : nullptr;
}

// An engine copy of the roster pet as a figure, tag 100, centred across the holder at y 20.
void addFigure(WyEngine::WyNode* holder, Pet* pet, int tag, float y) {
    if (!holder || !pet) return;
    auto* copy = dynamic_cast<Pet*>(pet->copyWithZone(nullptr));
    WyEngine::WyRoleNode* figure = copy ? WyEngine::WyRoleNode::nodeWithRole(copy) : nullptr;
    if (!figure) return;
    figure->setTag(tag);
    figure->setAnchorPoint(scene2d::Point(0, 0));
    // With the anchor at (0, 0) this is the figure's lower left corner: a holder 200 wide and a
    // figure 80 wide give x = 60. A figure wider than its holder gets a negative x and overhangs
    // both sides equally.
    figure->setPosition(scene2d::Point((holder->getContentSize().width - figure->getContentSize().width) * 0.5f, y));
    holder->addChild(figure);
}

}  // namespace

PetListController::~PetListController() = default;

WyEngine::WyNode* PetListController::node(int tag) const { return child(m_pContent.get(), tag); }

WyEngine::WyListBox* PetListController::standbyList() const {
    return dynamic_cast<WyEngine::WyListBox*>(node(kStandbyList));
}

// False can come after the base class has already taken the window, when a button or heading label
// is absent, so a failed controller must not be pushed. Both the window and its content come from
// the same file as separate parts.
bool PetListController::init() {
    auto* window =
        dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("PetListController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kWindowColour);
    // Has to be set before the loop below, because node() searches in it and finds nothing while
    // it is null.
    m_pContent.reset(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kContentPart));
    if (!m_pContent) return false;
    m_pContent->setAnchorPoint(scene2d::Point(0, 0));
    m_pContent->setPosition(scene2d::Point(kContentX, kContentY));
    window->addChild(m_pContent.get());
    for (int i = 0; i < 3; ++i) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(node(kFirstPositionButton + i));
        if (!button) return false;
        if (auto* label =
                dynamic_cast<WyEngine::WyLabel*>(child(button, kFirstPositionButton + i + kPositionLabelOffset)))
            label->setText(textOf(kPositionKeys[i]));
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetListController::onClickBattlePetBtn));
        // A position takes no touch until loadPetAndSetPlace puts a pet on it.
        button->setIsTouchEnabled(false);
        // The second and third positions stay hidden until setBattlePosQuery shows them; placing a
        // pet does not.
        if (i > 0) button->setIsVisible(false);
    }
    UIEditorParser* parser = UIEditorParser::getSingleton();
    auto* inBattle = dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID("3-31", m_pContent.get()));
    auto* standby = dynamic_cast<WyEngine::WyLabel*>(parser->getNodeByID("7-32", m_pContent.get()));
    if (!inBattle || !standby) return false;
    inBattle->setText(textOf("chu zhan chong wu"));
    standby->setText(textOf("dai ming chong wu"));
    loadPetAndSetPlace();
    return true;
}

void PetListController::cleanup() {
    // A row tapped after the window went reaches nothing.
    if (WyEngine::WyListBox* list = standbyList()) list->setDelegate(nullptr);
    WyEngine::WyWindowController::cleanup();
}

// Distributes the roster over buttons and list. Rows are appended without looking for existing
// ones, so a second call without clearAllPetNode would list each standby pet twice.
void PetListController::loadPetAndSetPlace() {
    if (!m_pContent) return;
    // Zero marks a position without a pet. Writing it first keeps a button from holding the id of
    // a pet that has since left, and onClickBattlePetBtn ignores a button with id 0.
    const int32_t none = 0;
    for (int i = 0; i < 3; ++i)
        if (WyEngine::WyNode* button = node(kFirstPositionButton + i)) button->setScriptContent(&none, sizeof none);
    WyEngine::WyListBox* list = standbyList();
    if (!list) return;
    list->setDelegate(this);
    PetSystem* pets = PetSystem::getSingleton();
    WyEngine::WyButton* placed = nullptr;
    const int count = pets->getEudemonVecSize();
    for (int i = 0; i < count; ++i) {
        Pet* pet = pets->getPetByIndex(i);
        if (!pet) continue;
        const int position = pet->getFightFlag();
        if (position >= 1 && position <= 3) {
            // Positions count from 1 and buttons from kFirstPositionButton, hence the minus one:
            // position 1 lands on the first button, position 3 on the third.
            auto* button = dynamic_cast<WyEngine::WyButton*>(node(position + kFirstPositionButton - 1));
            if (!button) continue;
            const WyString background = resourceImagePath("img/roleBgSelect.png");
            if (background.isEmpty()) break;
            button->setIsTouchEnabled(true);
            button->setBackgroundImage(background.getData());
            if (auto* name = dynamic_cast<WyEngine::WyLabel*>(child(button, button->getTag() + kNameLabelOffset))) {
                name->setColor(kPlacedNameColour);
                name->setIsVisible(false);
            }
            addPetToWyButton(pet, button);
            // Ends as the last placed pet in roster order, which need not be the highest position.
            placed = button;
            continue;
        }
        // Any other position is standby.
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kStandbyRowPart);
        if (!row) break;
        // The row carries the pet's id rather than its roster index, so a tap still finds the
        // right pet after the roster order changes.
        const uint32_t id = static_cast<uint32_t>(pet->getID());
        row->setScriptContent(&id, sizeof id);
        auto* name = dynamic_cast<WyEngine::WyLabel*>(child(row, kRowName));
        auto* level = dynamic_cast<WyEngine::WyLabel*>(child(row, kRowLevel));
        if (!name || !level) break;
        name->setText(pet->_getName().getData());
        level->setText((std::to_string(pet->getLevel()) + textOf("grade")).c_str());
        list->addItem(row);
        if (WyEngine::WyNode* hidden = child(row, kRowHidden)) hidden->setIsVisible(false);
    }
    // The pointer only during the tutorial: outside it the arrow would take every other touch.
    Hero* hero = Hero::_singleton;
    if (!hero || !guided()) return;
    // A standby row takes precedence, and a placed pet is pointed at only when the list is empty.
    // Scrolling is locked so that the first row, the one onListBoxItemSelected accepts during the
    // tutorial, stays under the pointer.
    if (list->itemCount() > 0) {
        hero->showGuide(0, list->itemAt(0), "");
        list->setScrollHorizontal(false);
        list->setScrollVertical(false);
    } else if (placed) {
        hero->showGuide(2, placed, "");
    }
}

void PetListController::addPetToWyButton(Pet* pet, WyEngine::WyButton* button) {
    if (!pet || !button) return;
    // Removing the former figure first keeps two from standing on one button. Figure and id are
    // replaced together, so a tap opens the pet that is shown.
    button->removeChildByTag(kFigureTag, true);
    const uint32_t id = static_cast<uint32_t>(pet->getID());
    button->setScriptContent(&id, sizeof id);
    addFigure(button, pet, kFigureTag, kFigureY);
}

void PetListController::clearAllPetNode() {
    // The chosen row or button may go now: a later rename must not write into it.
    m_pChosen = nullptr;
    // Done before the checks below, so the list is emptied even when a button or the picture is
    // missing and the positions are left as they were.
    if (WyEngine::WyListBox* list = standbyList()) list->removeAllItems();
    // The tags are written out here, so a change of kFirstPositionButton has to be repeated in
    // this line.
    WyEngine::WyNode* buttons[3] = {node(4), node(5), node(6)};
    // The empty position's own frame: the shipped role background is a whole-screen picture.
    const WyString background = resourceImagePath("img/petPosBg.png");
    if (!buttons[0] || !buttons[1] || !buttons[2] || background.isEmpty()) return;
    for (WyEngine::WyNode* b : buttons) {
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(b)) button->setBackgroundImage(background.getData());
        b->removeChildByTag(kFigureTag, true);
        if (auto* name = dynamic_cast<WyEngine::WyLabel*>(child(b, b->getTag() + kNameLabelOffset))) name->setText("");
    }
}

// Clearing comes first because loading only appends. The ids left on the buttons by the clearing
// are reset at the start of the load.
void PetListController::refreshPetList() {
    clearAllPetNode();
    loadPetAndSetPlace();
    removeCurentSceneWindowController(kPetAttrWindowTag);
    removeCurentSceneWindowController(kCurrentPetWindowTag);
}

// Reads three bytes: the count, then a flag each for the second and third position. For example 1,
// 1, 0 shows the middle position with an open button, 2, 0, 1 shows the middle plain and the last
// with an open button, and 3 shows both without one.
void PetListController::setBattlePosQuery(WyDataTransStream* stream) {
    uint8_t count = 0, second = 0, third = 0;
    if (stream) *stream >> count >> second >> third;
    // Tested once after all three reads, so a short answer changes neither the buttons nor
    // m_openCount.
    if (!stream || stream->failed()) {
        wyLog("PetListController: battle positions cut short, dropped");
        return;
    }
    WyEngine::WyNode* middle = node(kFirstPositionButton + 1);
    WyEngine::WyNode* general = node(kFirstPositionButton + 2);
    // The pictures are checked before the old open buttons are removed, and addOpenButton relies
    // on this check instead of repeating it.
    if (!middle || !general || resourceImagePath("img/chatBtn.png").isEmpty() ||
        resourceImagePath("img/chatBtnSelect.png").isEmpty())
        return;
    // Dropped on each complete answer, so repeated answers don't stack buttons and a newly opened
    // position loses its own.
    middle->removeChildByTag(2 * kOpenButtonStep, true);
    general->removeChildByTag(3 * kOpenButtonStep, true);
    if (count == 1) {
        if (second == 1) {
            addOpenButton(middle, 2 * kOpenButtonStep);
            middle->setIsVisible(true);
        }
    } else if (count == 2) {
        middle->setIsVisible(true);
        if (second == 1) addOpenButton(middle, 2 * kOpenButtonStep);
        if (third == 1) {
            addOpenButton(general, 3 * kOpenButtonStep);
            general->setIsVisible(true);
        }
    } else if (count == 3) {
        middle->setIsVisible(true);
        general->setIsVisible(true);
    }
    m_openCount = count;
}

// The tag is the position number times kOpenButtonStep, and the click handler divides it back.
void PetListController::addOpenButton(WyEngine::WyNode* position, int tag) {
    WyEngine::WyButton* open = WyEngine::WyButton::button();
    if (!open) return;
    open->setBackgroundImage(resourceImagePath("img/chatBtn.png").getData());
    open->setSelectedImage(resourceImagePath("img/chatBtnSelect.png").getData());
    open->setTitle(textOf("kai tong"), "Arial", float(gFontSizeMake(15)), kWhite);
    open->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = position->getContentSize();
    open->setPosition(scene2d::Point(size.width / 2, size.height / 2));
    open->setTag(tag);
    open->setSelectorOnButtonClicked(this, S2D_NODEFN(PetListController::onClickBattlePosOpenBtn));
    position->addChild(open);
}

void PetListController::onClickBattlePosOpenBtn(scene2d::Node* button) {
    if (!button) return;
    WyDataTransStream s(kPetMessage);
    // Field order and widths form the message: a 16-bit action, a zero byte, then the position as
    // 32 bits. A tag of 2 * kOpenButtonStep sends 2.
    s << int16_t(kOpenPositionAction) << uint8_t(0) << uint32_t(button->getTag() / kOpenButtonStep);
    WyDataTransThread::getInstance()->transData(&s);
}

// True means the tap is used up and this window has been removed, even if no chat window was
// found, so callers must return at once. The chat receives "e" and the roster index, not the id:
// index 4 gives "e4".
bool PetListController::pickForChat(Pet* pet) {
    if (!ChatProcessor::getSingleton()->isChating()) return false;
    const int index = PetSystem::getSingleton()->getPetByIndexById(static_cast<unsigned>(pet->getID()));
    if (auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(ChatProcessor::kChatWindowTag)))
        chat->insertOtherData(WyString(("e" + std::to_string(index)).c_str()), WyString(""));
    removeCurentSceneWindowController(this);
    return true;
}

void PetListController::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) {
    if (!box || !item) return;
    if (guided()) {
        // Other rows are ignored during the tutorial and leave the guide in place.
        if (index != 0) return;
        removeGuide();
    }
    int32_t id = 0;
    if (!getScriptContentInt(item, id)) return;
    Pet* pet = PetSystem::getSingleton()->getPetById(id);
    if (!pet) return;
    if (pickForChat(pet)) return;
    // One current pet window at a time; a tap while it is open also leaves the chosen row
    // unchanged.
    if (getCurentSceneWindowController(kCurrentPetWindowTag)) return;
    auto* current = dynamic_cast<CurrentPetController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kCurrentPetWindowTag));
    if (!current || !current->init(static_cast<uint32_t>(id))) return;
    pushWindowControllerToCurentScene(current);
    // Set only after the window was opened, so a failed attempt keeps the former choice for
    // changeName.
    m_pChosen.reset(item);
    m_chosenPetId = static_cast<uint32_t>(id);
}

void PetListController::onClickBattlePetBtn(scene2d::Node* button) {
    // Unlike in the list, the guide goes on any tap here, before the button's id is examined.
    removeGuide();
    int32_t id = 0;
    if (!button || !getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(button), id) || id == 0) return;
    Pet* pet = PetSystem::getSingleton()->getPetById(id);
    if (!pet) return;
    if (pickForChat(pet)) return;
    if (!getCurentSceneNavigationController() || getCurentSceneWindowController(kCurrentPetWindowTag)) return;
    auto* current = dynamic_cast<CurrentPetController*>(
        ControllerFactory::getSingleton()->generateControllerByTag(kCurrentPetWindowTag));
    if (!current || !current->init(static_cast<uint32_t>(id))) return;
    // Turns the tag back into the fight position: the second button, tag kFirstPositionButton + 1,
    // gives 2. Standby pets are opened without this call.
    current->setBtnStatus(button->getTag() - kFirstPositionButton + 1);
    pushWindowControllerToCurentScene(current);
    m_pChosen.reset(dynamic_cast<WyEngine::WyNode*>(button));
    m_chosenPetId = static_cast<uint32_t>(id);
}

// Reads the name from the roster, so the pet must already be renamed there. After clearAllPetNode
// it does nothing until another pet is chosen.
void PetListController::changeName() {
    if (!m_pChosen || !m_chosenPetId) return;
    Pet* pet = PetSystem::getSingleton()->getPetById(static_cast<int>(m_chosenPetId));
    if (!pet) return;
    WyEngine::WyLabel* label = nullptr;
    // The type tells the two cases apart: a position button keeps its name label at its own tag
    // plus an offset, a standby row at a fixed tag.
    if (dynamic_cast<WyEngine::WyButton*>(m_pChosen.get()))
        label = dynamic_cast<WyEngine::WyLabel*>(child(m_pChosen.get(), m_pChosen->getTag() + kNameLabelOffset));
    else
        label = dynamic_cast<WyEngine::WyLabel*>(child(m_pChosen.get(), kRowName));
    if (label) label->setText(pet->_getName().getData());
}
