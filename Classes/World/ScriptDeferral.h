// Calls that tear down or rebuild what a running script may still stand on (the game singletons,
// the scene) wait for the script to end: made during a script run they are queued and run once
// each, in call order, at the start of the next frame.
#pragma once
#include <functional>

// True while a native-to-script call is in progress on the installed script engine.
bool isScriptRunning();
// During a script run: queues the call and returns true; otherwise returns false and the caller
// goes on at once.
bool deferDuringScriptRun(std::function<void()> call);
// Calls still waiting for the next frame.
int pendingDeferredCalls();
