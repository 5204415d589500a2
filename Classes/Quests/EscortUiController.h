// The escort window (tag 4400): the grades of escort object on offer with their figures, in pages
// of three, the one now on offer selected; buttons to accept it (or go to it while escorting), to
// give it up, and to refresh the grade ordinarily or as a VIP.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Game/src/WyWindowController.h"

class WyDataTransStream;
namespace WyEngine {
class WyButton;
class WyLabel;
class WyTableBox;
class WyTextBox;
}  // namespace WyEngine

// One grade on offer.
struct _stEscortObj_ {
    uint32_t idQuest = 0;  // the quest of this grade
    uint32_t look = 0;
    std::string name;
    uint32_t carried = 0;
    std::map<uint8_t, int32_t> equipment;  // slot to item
    bool failed = false;

    explicit _stEscortObj_(WyDataTransStream* stream);
};

// The escort window's record (1403 answer 35).
struct _stEscortInfo_ {
    uint32_t idCurQuest = 0;  // its last decimal digit is the grade
    uint8_t number = 0;
    std::string text;
    uint8_t vip = 0;  // not 0 allows the VIP refresh
    std::vector<_stEscortObj_> objects;
    bool failed = false;

    _stEscortInfo_() = default;
    explicit _stEscortInfo_(WyDataTransStream* stream);
};

// A refresh answer (1403 answer 36).
struct _stEscortRefresh_ {
    uint32_t idQuest = 0;
    std::string text;
    bool failed = false;

    explicit _stEscortRefresh_(WyDataTransStream* stream);
};

class EscortUiController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4400,
        kCellPart = 100,        // a cell of the table box: button 100 with the figure area and name
        kObjectsPerPage = 3,    // cells on one page of the table box
        kTopGrade = 5,          // a last digit from here on cannot be refreshed
        kTableBox = 1,          // the grades
        kNameLabel = 5,         // the selected grade's name
        kNumberLabel = 7,       // the record's number
        kTextBox = 9,           // the record's text
        kEscortButton = 10,     // accept, or go to the target while escorting
        kLeaveButton = 11,      // give up while escorting; closes the window
        kRefreshButton = 12,    // the ordinary refresh
        kVipRefreshButton = 8,  // the VIP refresh
    };
    static constexpr const char* kCellFile = "4400-100";
    static constexpr const char* kCellButton = "100";
    static constexpr const char* kCellFigure = "100-1";
    static constexpr const char* kCellName = "100-2";
    static constexpr const char* kSelectedImage = "img/roleBgSelect.png";
    static constexpr const char* kPlainImage = "img/roleBg.png";

    // Builds the window from file 4400 and the record. False for a cut record, a missing file, table
    // box, label "7", text box "9" or one of the four buttons; the window is then not to be shown.
    bool init(WyDataTransStream* stream);
    using WyEngine::WyWindowController::init;
    // The refresh answer: the new grade selected, or the failure text when it is the same.
    void reFushEscortObj(WyDataTransStream* stream);

    void onEscortBtnClick(scene2d::Node* button);
    void onLeaveBtnClick(scene2d::Node* button);
    void onReFushBtnClick(scene2d::Node* button);

    // The table box's offset that shows object i: three cells' width per page.
    static float pageOffset(int index, float cellWidth);
    // True when a quest id's grade can still be refreshed.
    static bool canRefresh(uint32_t idQuest);

    const _stEscortInfo_& info() const { return m_info; }
    bool hasInfo() const { return m_bHasInfo; }
    WyEngine::WyTableBox* getTableBox() const { return m_pTableBox; }
    WyEngine::WyButton* cellButton(int index) const;

private:
    void fillCells();
    void setButtons(WyEngine::WyWindow* window);
    // The table box shows object i and its cell is selected; label "5" gets its name.
    void select(int index);
    void showText(const std::string& text);
    void close();

    _stEscortInfo_ m_info;
    bool m_bHasInfo = false;
    // Parts of the window.
    WyEngine::WyLabel* m_pNameLabel = nullptr;
    WyEngine::WyTableBox* m_pTableBox = nullptr;
    WyEngine::WyTextBox* m_pTextBox = nullptr;
};
