// What the text controls share: the soft-keyboard kinds they hand to the GL view (the engine's own
// enumerations) and the one flag that, while false, keeps every text control and edit field from
// attaching or detaching.
#pragma once
#include "scene2d/Keyboard.h"

namespace WyEngine {

using ::WyKeyboardType;
using ::WyReturnKeyType;

// Starts true; an edit field below its minimum length sets it false so the keyboard stays attached.
extern bool s_can_detach_input;

}  // namespace WyEngine
