// The title window: the titles the server offers the hero, in an ordinary and a special tab. A
// chosen title shows its name, description, attributes and time left, and a button to wear it or
// take it off; while chatting it links the title instead.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyWindowController.h"
#include "Skills/SkillRecords.h"

namespace WyEngine {
class WyButton;
class WyNode;
}  // namespace WyEngine

// What the use button carries.
#pragma pack(push, 1)
struct TitleUseRecord {
    uint32_t idTitle = 0;
    uint8_t inUse = 0;
};
#pragma pack(pop)

class TitleShow : public WyEngine::WyWindowController, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kTag = 4411,
        kFile = 2012,  // the window's definition file set; the window is its part 4411
        kItemFile = 51,
        kOrdinaryTab = 102,
        kSpecialTab = 103,
        kPanel = 104,
        kList = 105,
        kUseButton = 110,
        kNameLabel = 300,
        kDescriptionBox = 299,
        kAttributesBox = 399,
        kLeftPlate = 1001,
        kRightPlate = 1002,
        kTitleLinkCommand = 1103042,  // message 1103, sub-code 42: a title's details
    };

    using WyEngine::WyWindowController::init;
    bool init();
    // Refills the list from the skill system's titles.
    virtual void buildTitleList();
    void showTitleInfo(unsigned index);
    void showSelectWhichClass(int tag);
    void clearTitleWindow();
    void showDefaultEffect();
    void sendTitleQueryRequest();
    void sendSpecialTitleQueryRequest();

    void onClickedOrdinaryTitle(scene2d::Node* button);
    void onClickedSpecialTitle(scene2d::Node* button);
    void onClickedUseTitle(scene2d::Node* button);

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;

    const std::vector<_stTitleAmendInfo_>& titles() const { return m_titles; }
    int getTabFlag() const { return m_tabFlag; }
    WyEngine::WyListBox* getListBox() const { return m_pListBox; }

private:
    WyEngine::WyNode* node(int tag) const;

    std::vector<_stTitleAmendInfo_> m_titles;
    WyEngine::WyListBox* m_pListBox = nullptr;
    WyEngine::WyNode* m_pRoot = nullptr;
    int m_tabFlag = 0;
};
