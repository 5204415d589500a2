/*
 * Carries out the update step's display calls on the running scene. Progress calls look the update
 * window up afresh by its tag and do nothing when it is absent, so no pointer to it outlives a
 * scene change. Dialog calls build a new dialog, add it to the scene and keep no pointer to it.
 * For a choice dialog the pressed button comes back through the dialog's tag and goes to the
 * processor with the dialog's number.
 */
#include "Update/SceneUpdateWindows.h"

#include "Game/src/WyBaseScene.h"
#include "Update/CheckUpdateWnd.h"
#include "Update/UpDateConfirmationWnd.h"
#include "Update/UpdateScene.h"
#include "Update/UpdateWindowControllor.h"

namespace {

// A choice dialog that hands its pressed button, read from its tag, to the processor.
class ProcessorDialog : public UpDateConfirmationWnd {
public:
    static ProcessorDialog* create(int dialog, const char* buttons, const char* message) {
        ProcessorDialog* wnd = build(new ProcessorDialog(), buttons, message);
        if (!wnd) return nullptr;
        wnd->m_dialog = dialog;
        wnd->setBtnSelector(wnd, S2D_NODEFN(ProcessorDialog::onChoice));
        return wnd;
    }

private:
    // onClickReturn has already copied the button's index into the dialog's tag and passes the
    // dialog itself, so `wnd` is not the button.
    void onChoice(scene2d::Node* wnd) { UpdateProcessor::getInstance()->onDialogChoice(m_dialog, wnd->getTag()); }

    int m_dialog = 0;
};

}  // namespace

SceneUpdateWindows* SceneUpdateWindows::instance() {
    static SceneUpdateWindows windows;
    return &windows;
}

UpdateWindowControllor* SceneUpdateWindows::updateWindow() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene || !scene->getUINode()) return nullptr;
    // The cast also gives null when the node under that tag is of another type.
    return dynamic_cast<UpdateWindowControllor*>(scene->getUINode()->getChildByTag(UpdateScene::kUpdateWndTag));
}

void SceneUpdateWindows::showWaitingAni(bool show) {
    if (UpdateWindowControllor* wnd = updateWindow()) wnd->showWaitingAni(show);
}

void SceneUpdateWindows::setVerInfo(int local, int next) {
    if (UpdateWindowControllor* wnd = updateWindow()) wnd->setVerInfo(local, next);
}

void SceneUpdateWindows::setDownloadProgress(int percent, const std::string& text) {
    if (UpdateWindowControllor* wnd = updateWindow()) {
        wnd->setDownLoadPer(percent);
        wnd->setDes(text.c_str());
    }
}

void SceneUpdateWindows::setUnzipProgress(int percent) {
    if (UpdateWindowControllor* wnd = updateWindow()) wnd->setUnZipPer(percent);
}

void SceneUpdateWindows::hideUnzip() {
    if (UpdateWindowControllor* wnd = updateWindow()) wnd->setUzZipNodeShow(false);
}

void SceneUpdateWindows::showConfirmation(int dialog, const char* buttons, const char* message,
                                          const char* titleImage) {
    ProcessorDialog* wnd = ProcessorDialog::create(dialog, buttons, message);
    if (!wnd) return;
    // The image is placed from the text box, so this has to follow create, which makes the box.
    if (titleImage && *titleImage) wnd->setTitleImg(titleImage);
    wnd->addToCurScene();
}

void SceneUpdateWindows::showVersionNotes(const char* buttons, const char* message,
                                          const std::vector<WyString>& lines) {
    // Null and empty button texts both go on as null, the form createBtn takes as no buttons.
    CheckUpdateWnd* wnd = CheckUpdateWnd::newUpDateConfirmationWnd(buttons && *buttons ? buttons : nullptr, message);
    if (!wnd) return;
    for (const WyString& line : lines) wnd->setMsg(line.getData());
    wnd->addToCurScene();
}
