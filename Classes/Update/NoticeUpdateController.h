// The notice window (tag and window file 4016): the notice's text in its text box and one button
// per link; touching a link sends its id back (1533).
#pragma once
#include "Game/src/WyWindowController.h"
#include "Update/NoticeUpdate.h"

class NoticeUpdateController : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 4016,
        kTextBox = 1,    // WyTextBox: the notice's text
        kFirstLink = 2,  // the first link button, in the file; the others are made as tags 3, 4, ...
        kLinkTop = -68,  // y of button 3
        kLinkStep = 34,  // distance between made buttons
    };
    static constexpr const char* kLinkImage = "img/NPCDialog_Button.png";

    // Builds the window and shows the notice; false when something it needs is missing or the link
    // count (taken unsigned) is above eight, the text then shown without links.
    bool initNotice(_strNotice_ notice);
    // Replaces the open notice window's text and links.
    bool refreshNotice(_strNotice_ notice);
    void onClickLink(scene2d::Node* button);
    // Onto the running scene's window stack as an added window.
    void show();

private:
    bool showLinks(const _strNotice_& notice);
};
