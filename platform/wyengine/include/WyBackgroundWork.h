// The library's background jobs (job threads, worker pools, the process thread) counted from the
// moment they are handed over until their results are in the engine queue, so a caller on a manual
// clock can wait until nothing runs behind the engine thread.
#pragma once

namespace WyBackgroundWork {

void begin(int jobs = 1);
void end(int jobs = 1);
// Jobs handed over whose results are not yet queued.
int inFlight();

}  // namespace WyBackgroundWork
