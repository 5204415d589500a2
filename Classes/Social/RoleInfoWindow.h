// The role info window (tag and file 2012): the hero's record, experience bar and figure on the base
// page, the currencies the server lists (each with an explanation and a shortcut) and the hero's
// attributes. Tabs 2 and 3 ask for the skill study window and the achievement view and fall back to
// the tab shown.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"

class RoleInfoWindow : public WyEngine::WyWindowController,
                       public WyEngine::WyMultiPageDelegate,
                       public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        kWindowTag = 2012,
        kHeadingPart = 101,
        kCurrencyPart = 102,
        kAttributePart = 103,
        kBaseQuery = 21,
        kAttributeQuery = 22,
        kExplanations = 8,
        kLabelBytes = 63,
    };

    RoleInfoWindow() = default;
    ~RoleInfoWindow() override;

    bool init();
    using WyEngine::WyWindowController::init;

    void sendQueryAttribute(int16_t query);
    void setBaseInfoData(const char* text);
    void setAttributeInfo(const char* text);
    void setEquipmemtInfo(const char* text);
    void refreshAttribute();

    virtual void onPageSelected(WyEngine::WyMultiPage* control, int index) override;
    virtual void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    virtual void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;

    void onTitleBtnClick(scene2d::Node* button);
    void onVipBtnClick(scene2d::Node* button);
    void onClickedStrengthBtn(scene2d::Node* button);
    void onGodFuritClick(scene2d::Node* button);
    void onBaseInfoClick(scene2d::Node* dialog);
    void onBaseInfoBackClick(scene2d::Node* dialog);
    void showBaseInfoGet(int index);

    // The explanation dialog of a window's base page goes with the window.
    void cleanup() override;

    int getCurrentTab() const { return m_nCurrentTab; }
    const std::string& getBaseInfo() const { return m_baseInfo; }
    const std::string& getAttributeInfo() const { return m_attributeInfo; }
    ConfirmationWindow* getExplanation() const { return m_pExplanation.get(); }

    // The shown field of each non-empty item of the base text.
    static std::vector<std::string> currencies(const std::string& text);
    // The (name, value) pairs of the attribute text; a last name alone has an empty value.
    static std::vector<std::pair<std::string, std::string>> attributes(const std::string& text);
    // The green bar's fill of 35 and the label's percentage.
    static int expFill(uint32_t exp, uint32_t needed);
    static long long expPercent(uint32_t exp, uint32_t needed);
    // The profession and race texts' keys of the profession-and-race byte.
    static std::pair<const char*, const char*> professionAndRace(int value);
    // "%s:%s" cut to 63 bytes on a character boundary.
    static std::string labelText(const char* name, const char* value);

private:
    void createBaseInfo();
    WyEngine::WyNode* node(const char* path) const;

    int m_nCurrentTab = 0;
    WyEngine::WyNode* m_pRoot = nullptr;
    std::string m_baseInfo;
    std::string m_attributeInfo;
    std::string m_equipmentInfo;
    WyEngine::WyMultiPage* m_pTabs = nullptr;
    scene2d::RefPtr<ConfirmationWindow> m_pExplanation;
};
