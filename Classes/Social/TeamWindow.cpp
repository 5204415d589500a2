#include "Social/TeamWindow.h"

#include "Social/TeamSystem.h"
#include "World/ShellHelpers.h"

bool TeamWindow::init() {
    if (getWindow()) return true;
    if (!RecordingWindow::init()) return false;
    pushWindowControllerToCurentScene(this);
    return true;
}

void TeamInvitorListController::setApplyListData(const st_TeamApplyList& list) {
    std::string line = "setApplyListData " + std::to_string(list.members.size());
    for (const __TeamMemberInfo_Type& member : list.members) line += " " + std::to_string(member.id);
    record(line);
}
