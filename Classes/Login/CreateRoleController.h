// The role creation window (tag and window file 3800): four previews, one per class, on a turning
// carousel of four places; sex, race and class buttons re-dress them, a class turns its preview to
// the front, and the create button sends the name and the chosen look (1001).
#pragma once
#include "Game/src/WyWindowController.h"
#include "scene2d/Types.h"

class MapObject;
namespace WyEngine {
class WyAnimationNode;
}  // namespace WyEngine

class CreateRoleController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 3800,
        kCreateButton = 3,
        kDescription = 5,       // WyTextBox: the class's description
        kFirstClanButton = 6,   // 6 knight, 7 warrior, 8 master, 9 pastor
        kFirstRaceButton = 11,  // 11 human, 12 spirit, 13 demon
        kNameField = 14,        // WyEdit
        kManButton = 21,        // 22 woman
        kFirstPreview = 23,     // preview j (class j) stands in node 23 + j
        kPreviews = 4,
        kShadowZOrder = -5,
        kMarkerGroup = 7150,     // the race and class markers
        kPreviewGroup = 101000,  // the previews' animation group
        kFixedValue = 40111,
    };
    static constexpr float kMoveSeconds = 0.5f;
    static constexpr float kSexTouchScale = 2.5f;

    using WyWindowController::init;
    // The text is not used. False when the window file or the shadow image is missing or a preview
    // or marker cannot be made.
    bool init(const char* text);
    void createRoleClicked(scene2d::Node* node);
    void reguster();
    void setSexFocusFImg(int sex);
    void setRaceFocusFImg(int race);
    void setClanFocusFImg(int clan);
    static void setChooseRoleAppearance(MapObject* role, int sex, int race, int clan);
    void runToPostion(int steps, bool forward);
    void runToPostion2(scene2d::Node* node);
    void moveEnd(scene2d::Node* node);
    void onWindowTouched(scene2d::Node* node);

    void setSlot(int slot) { m_slot = slot; }
    int getSlot() const { return m_slot; }
    int getSex() const { return m_sex; }
    int getRace() const { return m_race; }
    int getClan() const { return m_clan; }
    int getTurn() const { return m_turn; }
    MapObject* getPreview(int j) const { return j >= 0 && j < kPreviews ? m_previews[j] : nullptr; }
    // Place p (0 front, 1 left, 2 back, 3 right) in design units on a device type.
    static scene2d::Point placeFor(int deviceType, int p);
    // The look number, profession byte and sex-and-race byte of 1001.
    static int lookOf(int sex, int race, int clan) { return (race + 1) + sex * 100010 + (clan + 1) * 100; }

private:
    void dressPreviews();
    void moveMarker(WyEngine::WyAnimationNode* marker, int buttonTag, float dx, float dy);

    int m_slot = 0;
    int m_sex = 1;
    int m_race = 2;
    int m_clan = 3;
    int m_turn = -1;
    bool m_firstSex = true;
    bool m_firstRace = true;
    MapObject* m_previews[kPreviews] = {};              // owned by their role nodes
    WyEngine::WyAnimationNode* m_raceMarker = nullptr;  // children of the window
    WyEngine::WyAnimationNode* m_clanMarker = nullptr;
};
