// The skill study window: tab 0 a paged table of learnable skills filled page by page from the
// server, tab 1 left to scripts, tab 2 a request for the phantom window that falls back to the
// last real tab. A cell opens the skill's details or studies it; while chatting it links the skill.
#pragma once
#include <cstdint>
#include <string>

#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyWindowController.h"
#include "Skills/SkillRecords.h"

class WyDataTransStream;

namespace WyEngine {
class WyTable;
class WyTableBox;
}  // namespace WyEngine

// What a cell's buttons carry: the skill without its strings.
#pragma pack(push, 1)
struct StudySkillCell {
    uint32_t idMagic = 0;
    int16_t level = 0;
    uint16_t maxLevel = 0;
    uint8_t canStudy = 0;
};
#pragma pack(pop)

class SkillStudyUI : public WyEngine::WyWindowController,
                     public WyEngine::WyPageScrollBoxDelegate,
                     public WyEngine::WyMultiPageDelegate {
public:
    enum : int {
        kTag = 4022,  // the window's tag and definition file
        kCellFile = 103,
        kPageSize = 5,
        kPhantomQuery = 1182,
        kMaxLevelTextLength = 55,  // characters of the level label
    };
    static constexpr const char* kCellTemplate = "4022-103";

    using WyEngine::WyWindowController::init;
    bool init();
    // Selects a tab; nothing without the tab control.
    virtual void setMultipageSelect(unsigned page);
    // A page of the study list; pushes the window when it is not on the stack yet.
    virtual void showSkillList(WyDataTransStream* stream);
    // A skill was studied: type x 1000 + its new level.
    virtual void updateStudySkill(int32_t magicId);

    void onPageSelected(WyEngine::WyMultiPage* control, int index) override;
    void onPageScrollBoxScrollToPrevious(WyEngine::WyPageScrollBox* box) override;
    void onPageScrollBoxScrollToNext(WyEngine::WyPageScrollBox* box) override;

    void onQuerySkillDetailBtnClick(scene2d::Node* button);
    void onSkillUpBtnClick(scene2d::Node* button);

    WyEngine::WyTableBox* getTableBox() const { return m_pTableBox; }
    WyEngine::WyMultiPage* getMultiPage() const { return m_pMultiPage; }
    int getLastRealTab() const { return m_lastRealTab; }
    // The table of the page shown; null without a box.
    WyEngine::WyTable* currentTable() const;

    // The button font's size.
    static float buttonFontSize();
    // The level label's text: the "jishu" pattern with the level, at most 55 characters.
    static std::string levelText(int level);
    static std::string levelText(const char* pattern, int level);

private:
    void loadSkillToCurPage(const _stMagicList_& page);
    void requestShownPage();

    WyEngine::WyTableBox* m_pTableBox = nullptr;
    WyEngine::WyMultiPage* m_pMultiPage = nullptr;
    int m_lastRealTab = 0;
};
