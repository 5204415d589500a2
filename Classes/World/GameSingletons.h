// The life of the game systems of one login. initialization creates, in a fixed order, every
// system the game needs while the player is logged in (keeping those that exist) and initialises
// some of them on every call; finalization deletes those that hold state of one login and tells
// the scripts. Both wait for the next frame when called during a script run.
#pragma once

void initialization();
void finalization();
