// Seam of the generic OK/return dialog: made, initialised, handed the server's confirmation and
// put on the running scene. Reading the confirmation record and the buttons come with the
// dialog's own work.
#pragma once
#include "Game/src/WyWindow.h"

class WyDataTransStream;

class ConfirmationWindow : public WyEngine::WyWindow {
public:
    // The server's confirmation, read from the stream.
    virtual void setTwiceAffirm(WyDataTransStream* stream);
    // Onto the running scene's UI node, when a scene runs.
    void addToCurScene();
};
