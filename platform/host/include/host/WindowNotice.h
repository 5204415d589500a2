// The window notice: the game raises it when a window has come to rest on stage (a controller's
// push or add has ended, or a window was put straight on a UI node). The host listens to capture
// the window and to serve waits on it.
#pragma once
#include <functional>
#include <string>

namespace host {

struct WindowNotice {
    int tag = -1;
    std::string className;
};

// Raised by the game; calls the listener, if any, at once.
void raiseWindowNotice(int tag, const std::string& className);
// One listener; an empty function removes it.
void setWindowNoticeListener(std::function<void(const WindowNotice&)> listener);

}  // namespace host
