/*
 * Builds the escort window from a received record and keeps it in step with refresh answers. init
 * reads the record, checks the nodes it needs, then fills one cell per grade and marks the current
 * one. Clicks ask anew whether the hero is escorting and send their requests through
 * EscortMessageProcessor or TaskEventSystem. The stored record is the shared state: its current
 * quest id decides which cell is marked, what is accepted or given up and whether a refresh is
 * allowed, and it changes only when a refresh brings a different quest.
 */
#include "Quests/EscortUiController.h"

#include <algorithm>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/TaskEventSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyRole.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"
#include "scene2d/TextureCache.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, int tag) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root) : nullptr;
}

// Null for a missing node and also for one of another type, so a single test covers both.
template <typename T>
T* nodeAs(WyEngine::WyNode* root, int tag) {
    return dynamic_cast<T*>(nodeAt(root, tag));
}

bool heroEscorts() { return Hero::_singleton && Hero::_singleton->isEscortEffect(); }

// The picture becomes the button's background at no more than the button's size, which stays:
// the plain role background is a whole-screen picture.
void setCellImage(WyEngine::WyButton* button, const char* file) {
    if (!button) return;
    const WyString path = resourceImagePath(file);
    scene2d::Texture2D* texture =
        path.isEmpty() ? nullptr : scene2d::TextureCache::getInstance()->addImage(path.getData());
    if (!texture) return;
    // A copy, not a reference, so it still holds the old size when it is restored after the
    // background has been set.
    const scene2d::Size kept = button->getContentSize();
    const scene2d::Size& picture = texture->getContentSize();
    // The smaller value is taken on each axis: a 100 by 140 button with a 480 by 120 picture gets
    // a rect of 100 by 120.
    const scene2d::Rect rect(0, 0, std::min(kept.width, picture.width), std::min(kept.height, picture.height));
    button->setBackgroundImage(path.getData(), rect);
    button->setContentSize(kept);
}

void setButtonTitle(WyEngine::WyButton* button, const char* key) {
    button->setTitle(textOf(key), "Arial", float(gFontSizeMake(15)), kWhite);
}

}  // namespace

// Records

_stEscortObj_::_stEscortObj_(WyDataTransStream* stream) {
    *stream >> idQuest >> look;
    name = readText(stream);
    *stream >> carried;
    equipment = readEscortEquipment(stream);
    failed = stream->failed();
}

_stEscortInfo_::_stEscortInfo_(WyDataTransStream* stream) {
    *stream >> idCurQuest >> number;
    text = readText(stream);
    uint8_t count = 0;
    *stream >> vip >> count;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stEscortObj_ object(stream);
        // The cut object is left out, and the stream's failure then marks the whole record as
        // failed, so init refuses it instead of showing a partial list.
        if (object.failed) break;
        objects.push_back(std::move(object));
    }
    failed = stream->failed();
}

_stEscortRefresh_::_stEscortRefresh_(WyDataTransStream* stream) {
    *stream >> idQuest;
    text = readText(stream);
    failed = stream->failed();
}

// The window

float EscortUiController::pageOffset(int index, float cellWidth) {
    // The integer division gives the page. With cells 100 wide, index 2 is on page 0 and gives 0,
    // while index 4 is on page 1 and gives 3 * 100 * 1 = 300. A negative index gives 0.
    return index < 0 ? 0 : float(kObjectsPerPage) * cellWidth * float(index / kObjectsPerPage);
}

// The last decimal digit is the grade: 1204 ends in 4 and can be refreshed, 1205 ends in 5 and
// cannot.
bool EscortUiController::canRefresh(uint32_t idQuest) { return idQuest % 10 < kTopGrade; }

bool EscortUiController::init(WyDataTransStream* stream) {
    // Read into a local first; the member is filled only after every check has passed, so
    // m_bHasInfo stays false when init fails and the button handlers then send no request.
    _stEscortInfo_ info(stream);
    if (info.failed) {
        wyLog("1403 escort window record cut short: dropped");
        return false;
    }
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("EscortUiController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    auto* box = nodeAs<WyEngine::WyTableBox>(window, kTableBox);
    auto* number = nodeAs<WyEngine::WyLabel>(window, kNumberLabel);
    auto* text = nodeAs<WyEngine::WyTextBox>(window, kTextBox);
    // setButtons uses these four buttons without testing them, so a missing one has to stop init
    // here.
    for (int tag : {kEscortButton, kLeaveButton, kRefreshButton, kVipRefreshButton})
        if (!nodeAs<WyEngine::WyButton>(window, tag)) return false;
    if (!box || !number || !text || !WyEngine::WyWindowController::init(window)) return false;
    m_info = std::move(info);
    m_bHasInfo = true;
    m_pTableBox = box;
    m_pTextBox = text;
    // The one optional node: its absence does not fail init, so each use of the label tests it
    // first.
    m_pNameLabel = nodeAs<WyEngine::WyLabel>(window, kNameLabel);

    const int count = int(m_info.objects.size());
    // Rounds up to whole pages: 3 objects need (3 + 2) / 3 = 1 page, 4 need 2, and none need 0. It
    // runs before fillCells, which looks its nodes up in these cells.
    resetTableBoxPageCount(box, (count + kObjectsPerPage - 1) / kObjectsPerPage, kCellFile);
    fillCells();
    number->setText(std::to_string(m_info.number).c_str());
    showText(m_info.text);
    setButtons(window);
    return true;
}

WyEngine::WyButton* EscortUiController::cellButton(int index) const {
    return dynamic_cast<WyEngine::WyButton*>(getTableBoxCellNode(m_pTableBox, index, kCellButton));
}

void EscortUiController::fillCells() {
    SetEquipmentCtrl* equip = SetEquipmentCtrl::getSingleton();
    for (size_t i = 0; i < m_info.objects.size(); ++i) {
        const int index = int(i);
        const _stEscortObj_& object = m_info.objects[i];
        WyEngine::WyButton* button = cellButton(index);
        WyEngine::WyNode* figureArea = getTableBoxCellNode(m_pTableBox, index, kCellFigure);
        auto* name = dynamic_cast<WyEngine::WyLabel*>(getTableBoxCellNode(m_pTableBox, index, kCellName));
        if (!button || !figureArea || !name) return;
        if (WyRole* figure = equip->crete_SetEquipMentWyRole(int(object.look), false)) {
            // Whatever the new figure already wears is taken off, so that it shows only the
            // record's equipment.
            figure->clearEquipments();
            for (const auto& [slot, item] : object.equipment) figure->setEquipment(slot, item);
            if (WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(figure)) {
                // Anchored at the middle of its lower edge, so figures of different sizes all
                // stand centred on the bottom of the area.
                node->setAnchorPoint(scene2d::Point(0.5f, 0));
                node->setPosition(figureArea->getContentSize().width / 2, 0);
                figureArea->addChild(node);
            }
        }
        name->setText(object.name.c_str());
        name->setAnchorPoint(scene2d::Point(0.5f, 0));
        // The 20 is taken from the label's present height, so filling the same cells a second time
        // would lower the name again.
        name->setPosition(button->getContentSize().width / 2, name->getPosition().y - 20);
        if (object.idQuest != m_info.idCurQuest) continue;
        if (!m_pNameLabel) return;
        select(index);
    }
}

// The index must lie within the record's objects. Only the new cell is marked here; putting the
// plain picture back on the others is up to the caller.
void EscortUiController::select(int index) {
    if (m_pNameLabel) m_pNameLabel->setText(m_info.objects[size_t(index)].name.c_str());
    setCellImage(cellButton(index), kSelectedImage);
    // The width of the first table's first column stands for all cells; without a table it is 0,
    // and so is the offset.
    WyEngine::WyTable* first = m_pTableBox->getTableByIndex(0);
    const float cellWidth = first ? float(first->getWidthForColumn(0)) : 0;
    if (index >= kObjectsPerPage) m_pTableBox->setOffset(scene2d::Point(pageOffset(index, cellWidth), 0));
}

void EscortUiController::showText(const std::string& text) {
    m_pTextBox->setText((text + textOf("hu song gong zhu")).c_str(), kWhite);
}

// Titles and visibility are settled once, from the hero's state when the window is built, whereas
// the click handlers test that state again.
void EscortUiController::setButtons(WyEngine::WyWindow* window) {
    const bool escorting = heroEscorts();
    auto* escort = nodeAs<WyEngine::WyButton>(window, kEscortButton);
    escort->setSelectorOnButtonClicked(this, S2D_NODEFN(EscortUiController::onEscortBtnClick));
    if (escorting) setButtonTitle(escort, "autoGoTo");
    auto* leave = nodeAs<WyEngine::WyButton>(window, kLeaveButton);
    leave->setSelectorOnButtonClicked(this, S2D_NODEFN(EscortUiController::onLeaveBtnClick));
    if (escorting) setButtonTitle(leave, "giveUpEscort");
    for (int tag : {kRefreshButton, kVipRefreshButton}) {
        auto* refresh = nodeAs<WyEngine::WyButton>(window, tag);
        refresh->setSelectorOnButtonClicked(this, S2D_NODEFN(EscortUiController::onReFushBtnClick));
        if (escorting) refresh->setIsVisible(false);
    }
}

void EscortUiController::close() {
    // Removing the controller may drop the last other reference to it, so this one keeps it alive
    // until the call has returned. It may be gone once close ends, so handlers call close last and
    // touch no member afterwards.
    scene2d::RefPtr<EscortUiController> hold(this);
    removeCurentSceneWindowController(this);
}

void EscortUiController::onEscortBtnClick(scene2d::Node*) {
    if (!m_bHasInfo) return;
    if (heroEscorts())
        TaskEventSystem::getSingleton()->questFindRoadByTaskId(int(m_info.idCurQuest));
    else
        EscortMessageProcessor::getSingleton()->acceptEscortQuest(m_info.idCurQuest);
    close();
}

void EscortUiController::onLeaveBtnClick(scene2d::Node*) {
    // Gives the quest up only while escorting; otherwise the button merely closes the window.
    if (m_bHasInfo && heroEscorts()) TaskEventSystem::getSingleton()->giveUpTask(int(m_info.idCurQuest), 0);
    close();
}

void EscortUiController::onReFushBtnClick(scene2d::Node* button) {
    if (!m_bHasInfo || !button) return;
    // Tested before the buttons are told apart, so at the top grade neither kind of refresh sends
    // a request.
    if (!canRefresh(m_info.idCurQuest)) {
        showMessage(textOf("yijingshizuigaodengjile"));
        return;
    }
    if (button->getTag() == kRefreshButton) {
        EscortMessageProcessor::getSingleton()->reFushEscortQuest(EscortMessageProcessor::kRefreshOrdinary);
    } else if (button->getTag() == kVipRefreshButton) {
        // A record without VIP gets a message and sends nothing, so no busy indicator is left
        // waiting for an answer.
        if (m_info.vip)
            EscortMessageProcessor::getSingleton()->reFushEscortQuest(EscortMessageProcessor::kRefreshVip);
        else
            showMessage(textOf("duibuqininbushivipwanjia"));
    }
}

void EscortUiController::reFushEscortObj(WyDataTransStream* stream) {
    // Closed before the answer is read, so a cut answer does not leave the indicator up.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    const _stEscortRefresh_ answer(stream);
    if (answer.failed) {
        wyLog("1403 escort refresh cut short: dropped");
        return;
    }
    if (!m_bHasInfo) return;
    // An unchanged quest id is how a failed refresh shows itself; the selection and the text then
    // stay as they are.
    if (answer.idQuest == m_info.idCurQuest) {
        showMessage(textOf("shuaxinshibai"));
        return;
    }
    showMessage(textOf("shuaxinchenggong"));
    // Goes over every cell, since select does not unmark the old one. If the quest goes from 1202
    // to 1203, the cell of 1203 is marked and that of 1202 turns plain; an object with quest id 0
    // is left alone.
    for (size_t i = 0; i < m_info.objects.size(); ++i) {
        const uint32_t id = m_info.objects[i].idQuest;
        if (id == answer.idQuest) {
            select(int(i));
            showText(answer.text);
        } else if (id != 0) {
            setCellImage(cellButton(int(i)), kPlainImage);
        }
    }
    // Stored only after the comparison above, which needs the old id. From here on, accepting,
    // giving up and the grade test use the new quest.
    m_info.idCurQuest = answer.idQuest;
}
