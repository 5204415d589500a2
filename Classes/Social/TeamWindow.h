// Seams of the team window (tag 2001) and the apply list (tag 2023): empty windows that record
// what the team system asks of them ("refresh", "showTeamUISelectPage 1", "setApplyListData 2");
// their rows and buttons come with the windows' own work.
#pragma once
#include "Items/RecordingWindow.h"

struct st_TeamApplyList;

class TeamWindow : public RecordingWindow {
public:
    static constexpr int kWindowTag = 2001;

    TeamWindow() : RecordingWindow(kWindowTag) {}

    // The window, pushed on the running scene's stack.
    bool init();
    using RecordingWindow::init;

    virtual void refresh() { record("refresh"); }
    virtual void refreshSurroundingPlayerList(int filter) {
        record("refreshSurroundingPlayerList " + std::to_string(filter));
    }
    // Brings the three team buttons up to date.
    virtual void refreshTeamButtons() { record("refreshTeamButtons"); }
    virtual void showTeamUISelectPage(unsigned page) { record("showTeamUISelectPage " + std::to_string(page)); }
};

class TeamInvitorListController : public RecordingWindow {
public:
    static constexpr int kWindowTag = 2023;

    TeamInvitorListController() : RecordingWindow(kWindowTag) {}

    // Records the number of players and their ids.
    virtual void setApplyListData(const st_TeamApplyList& list);
};
