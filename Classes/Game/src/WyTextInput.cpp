/*
 * Holds the flag's single definition, so the sources that include the header share one value.
 */
#include "Game/src/WyTextInput.h"

namespace WyEngine {

bool s_can_detach_input = true;

}  // namespace WyEngine
