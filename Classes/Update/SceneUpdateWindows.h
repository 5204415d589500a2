// The update step drawn with the real windows: the update window (tag 888 on the running scene's
// UI node) and the choice and version-notes dialogs, whose pressed buttons go back to the processor.
#pragma once
#include "Update/UpdateProcessor.h"

class UpdateWindowControllor;

class SceneUpdateWindows : public UpdateWindows {
public:
    // The shared instance the processor uses when no other windows are set.
    static SceneUpdateWindows* instance();

    // The update window of the running scene; null when it has none.
    static UpdateWindowControllor* updateWindow();

    void showWaitingAni(bool show) override;
    void setVerInfo(int local, int next) override;
    void setDownloadProgress(int percent, const std::string& text) override;
    void setUnzipProgress(int percent) override;
    void hideUnzip() override;
    void showConfirmation(int dialog, const char* buttons, const char* message, const char* titleImage) override;
    void showVersionNotes(const char* buttons, const char* message, const std::vector<WyString>& lines) override;
};
