/*
 * Counts background jobs in flight in one atomic, so threads can report without a lock.
 */
#include "WyBackgroundWork.h"

#include <atomic>

namespace {
std::atomic<int> g_jobs{0};
}  // namespace

namespace WyBackgroundWork {

void begin(int jobs) { g_jobs += jobs; }
void end(int jobs) { g_jobs -= jobs; }
int inFlight() { return g_jobs.load(); }

}  // namespace WyBackgroundWork
