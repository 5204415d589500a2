// The link detail view (window 4750, file 3750): the details of a title, an achievement or a pet's
// fight attributes asked for from a chat link, shown in its text box.
#pragma once
#include "Game/src/WyWindowController.h"
#include "WyString.h"

class WyDataTransStream;

class ChatView : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4750,
        kWindowFile = 3750,
        kTextBox = 1,
    };

    // False when the window file cannot be loaded.
    bool init();
    using WyEngine::WyWindowController::init;

    // The text in white.
    void setInfo(const WyString& text);
    // A title record (1103 sub-code 42); a cut record shows nothing.
    void showTitleInfo(WyDataTransStream* stream);
    // An achievement record; a cut record shows nothing.
    void showAchieveInfo(WyDataTransStream* stream);
    // A number (not used) and a text written with a player's pet name, shown filtered.
    void showPetFightAttrInfo(WyDataTransStream* stream);
};
