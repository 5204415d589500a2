// The pet cultivation window (tag and file 4027): one pet under four tabs, attributes (82),
// aptitude (83, 84), growth (78, 79, stars of 81) and remodel (87, 88, with the entries to batch
// remodel 89 and double talent 92). Exactly one tab node, tagged 799, hangs under the root; the
// pet roster hands every answer here and sends every request. The aptitude and growth tabs buy
// through two panels on the scene's UI node; the remodel tab through the buy-material dialog.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Pets/BuyMaterialDialog.h"
#include "Pets/PetCultivationRecords.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class WyDataTransStream;
namespace scene2d {
class Node;
}
namespace WyEngine {
class WyButton;
class WyNode;
class WyProgressBar;
class WyTextBox;
}  // namespace WyEngine

// The block a purchase button of the aptitude and growth tabs carries.
#pragma pack(push, 1)
struct PetPurchaseRecord {
    int32_t slot = 0;  // 1 the aptitude material, 2 the growth material
    uint32_t idType = 0;
    uint16_t amount = 0;  // the needed amount; the confirmation puts the chosen count here
    uint16_t owned = 0;
    int32_t price = 0;
};
// The block the aptitude promote button carries.
struct PetPromotionRecord {
    uint32_t idEudemon = 0;
    uint8_t kind = 0;
    uint8_t option = 0;
};
#pragma pack(pop)

class PetEvolutionUI : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4027,
        kTabTag = 799,
        kAttrFile = 700,
        kQualFile = 701,
        kGrownFile = 702,
        kWashFile = 703,
        kPurchaseFile = 100,
        kPurchaseConfirmFile = 600,
        kStarFile = 400,
        kLastStarFile = 500,
        kEvolutionTag = 1016,
        kDescriptionBox = 10,
        kTrackTag = 101,  // 101-103 tracks, 104-106 fills
        kFillTag = 104,
        kConfirmTextBox = 666,
        kCheckOff = 60,
        kCheckOn = 120,
        kBarScale = 80,
        kBarScaleType2 = 100,
        kFirstTextBox = 200,
        kSecondTextBox = 201,
        kSlotAptitude = 1,
        kSlotGrowth = 2,
    };
    enum class Tab { None, Attributes, Aptitude, Growth, Remodel };

    PetEvolutionUI();
    ~PetEvolutionUI() override;

    // Builds the window from its file; false when the file, a tab button or node "10781" is missing.
    bool init();
    using WyEngine::WyWindowController::init;
    // The purchase panels leave the UI node; no confirmation reaches the window afterwards.
    void cleanup() override;

    // Tab buttons.
    void onAttributeBtnClicked(scene2d::Node* button);
    void onPromoteQaBtnClicked(scene2d::Node* button);
    void onPromoteGrownClicked(scene2d::Node* button);
    void onWashPulpClicked(scene2d::Node* button);

    // Answers of 1130, given the stream after the action.
    void loadDataToAttr(WyDataTransStream* stream);  // 82
    void loadDataToAttr(const __EudBasicInfo__& info);
    void loadDataToQa(WyDataTransStream* stream);      // 83
    void loadDataToGrown(WyDataTransStream* stream);   // 78
    void showEudstrLev(WyDataTransStream* stream);     // 81
    void loadDataToWash(WyDataTransStream* stream);    // 87
    void showEvolutionWnd(WyDataTransStream* stream);  // 85

    // Aptitude tab.
    void onQualBtnClicked(scene2d::Node* button);
    void onSelectClicked(scene2d::Node* button);
    void onPromoteQuaClicked(scene2d::Node* button);
    // Purchase panels of the aptitude and growth tabs.
    void onPurchaseBtnClicked(scene2d::Node* button);
    void confirmWnd(scene2d::Node* button);
    void onSureClicked(scene2d::Node* button);
    void onCancelClicked(scene2d::Node* button);
    // Growth tab.
    void onPromoteBtnClicked(scene2d::Node* button);
    void onStarClicked(scene2d::Node* button);
    // Remodel tab.
    void onWashAffirmBtnClicked(scene2d::Node* button);
    void onBatchWashAffirmBtnClicked(scene2d::Node* button);
    void onDoubleTalentBtnClicked(scene2d::Node* button);
    void onBuyMaterialBtnClicked(scene2d::Node* button);
    void onBuyNumBtnClicked(scene2d::Node* button);
    void onAffirmBuyBtnClicked(scene2d::Node* button);
    // Sends 85 for the window's pet; nothing in the window calls it.
    void onEvolutionClicked(scene2d::Node* button);

    // After every bag change: the shown tab's owned counts and colours.
    void refreshMaterialAmount();

    // A bar of the colour type: maximum 320 x horizontal design scale, anchor (0, 0), at (0, 4).
    static WyEngine::WyProgressBar* getProgressBarEx(int type);
    // Bar values on the 80 scale (100 on device type 2): the track and the fill of current of
    // maximum; a maximum below the scale gives an empty fill.
    static unsigned barTrackValue(int deviceType, float scaleX);
    static unsigned barFillValue(int32_t current, int32_t maximum, int deviceType, float scaleX);
    // The cost line after "fei yong": each non-zero cost in order, joined without separators.
    static std::string costDigits(uint32_t money, uint32_t exp, int32_t third, uint32_t points);
    // A remodel percentage's fill: percentage x 80 / 100 x horizontal design scale (bare on type 2).
    static unsigned washFillValue(uint8_t percent, int deviceType, float scaleX);

    // Tab builders.
    void addAttrNode();
    void addQalifyNode();
    void addPromoteGrownNode();
    void addWashNode();

    Tab shownTab() const;
    WyEngine::WyNode* tabNode() const;
    uint32_t getPetId() const { return m_petId; }
    int getAptitudeKind() const { return m_nAptitudeKind; }
    int getAptitudeOption() const { return m_nAptitudeOption; }
    const std::vector<_EudStarInfo_>& stars() const { return m_stars; }
    const BuyMaterialDialog& buyDialog() const { return m_buy; }
    WyEngine::WyTextBox* descriptionBox() const { return m_pDescription; }

private:
    bool hasTabButtons() const;
    bool canShowGrownTab() const;
    bool showGrownTab();
    void fillQualTab(const _EudQualInfo_& info);
    void retitleTabs(int selected);
    void switchTab();
    WyEngine::WyNode* node(const char* path) const;
    void removePanels();
    WyEngine::WyNode* uiNode() const;

    WyEngine::WyTextBox* m_pDescription = nullptr;  // child of "10781", held by the window
    int m_nAptitudeKind = 0;
    int m_nAptitudeOption = 0;
    uint32_t m_petId = 0;
    WyEngine::WyNode* m_pWashTab = nullptr;
    uint32_t m_washMaterial = 0;
    WyEngine::WyButton* m_pTabButtons[4] = {};
    WyEngine::WyNode* m_pGrownTab = nullptr;
    WyEngine::WyNode* m_pQualTab = nullptr;
    uint32_t m_grownMaterial = 0;
    uint32_t m_grownNeed = 0;
    uint32_t m_qualMaterial = 0;
    uint32_t m_qualNeed = 0;
    std::vector<_EudStarInfo_> m_stars;
    WyString m_grownMaterialName;
    WyString m_qualMaterialName;
    uint32_t m_washCost = 0;
    uint32_t m_washNeed = 0;
    uint32_t m_secondMaterial = 0;
    uint32_t m_secondNeed = 0;
    BuyMaterialDialog m_buy{BuyMaterialDialog::Variant::RemodelTab};
    // The purchase panels this window put on the UI node.
    std::vector<scene2d::RefPtr<WyEngine::WyNode>> m_panels;
};
