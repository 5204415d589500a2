/*
 * Passes window notices synchronously to one process-wide listener; setting another replaces it,
 * and without one a notice is dropped.
 */
#include "host/WindowNotice.h"

namespace host {

namespace {
std::function<void(const WindowNotice&)>& listenerSlot() {
    static std::function<void(const WindowNotice&)> listener;
    return listener;
}
}  // namespace

void raiseWindowNotice(int tag, const std::string& className) {
    auto& listener = listenerSlot();
    if (listener) listener(WindowNotice{tag, className});
}

void setWindowNoticeListener(std::function<void(const WindowNotice&)> listener) {
    listenerSlot() = std::move(listener);
}

}  // namespace host
