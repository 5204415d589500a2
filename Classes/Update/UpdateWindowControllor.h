// The window that stays on the update scene: the version numbers, the download bar with its
// description, the unpacking indicator with its percentage and the waiting animation. Its widgets
// come from window file 2668; a part whose node the file lacks is left out.
#pragma once
#include "Game/src/WyDragNode.h"
#include "scene2d/Types.h"

namespace WyEngine {
class WyAnimationNode;
class WyImage;
class WyLabel;
}  // namespace WyEngine

class UpdateWindowControllor : public WyEngine::WyDragNode {
public:
    // Node ids of window file 2668.
    enum : int {
        kWindowFile = 2668,
        kNewVersionTitle = 1,    // label: the new version's title
        kLocalVersionTitle = 2,  // label: the local version's title
        kLocalVersion = 3,       // label: the local version number
        kNewVersion = 4,         // label: the new version number
        kDownloadGroup = 10,     // the download bar, its texts and the quit button
        kClientVersion = 100,    // label: the client version
        kDownloadTitle = 101,    // label in the download group
        kDescription = 102,      // label: the download's progress text
        kBarHolder = 103,        // holds the bar image; its width is the full bar's
        kQuitButton = 104,       // ends the game
    };
    static constexpr int kAnimationGroup = 7457;  // the unpacking and waiting animations
    static constexpr const char* kBarImage = "img/loadBar.png";
    static constexpr float kBarX = 8;       // design units inside the bar holder
    static constexpr float kBarHeight = 8;  // design units
    static constexpr float kWaitingX = 220;
    static constexpr float kWaitingY = 30;
    static constexpr float kVersionShift = 30;  // the value labels move right by this x uiScale.x points
    static constexpr const char* kClientVersionText = "3.2";

    // Autoreleased and initialised; null when init fails.
    static UpdateWindowControllor* createUpdateWndCtrl();

    // The window size; the widgets of file 2668 (none when the file is missing), dragging off.
    bool init() override;

    void showWaitingAni(bool show);
    void setUzZipNodeShow(bool show);
    void setDes(const char* text);
    void setVerInfo(int local, int newVersion);
    // Shows the unpacking node with "<percent>%" and hides the download group.
    void setUnZipPer(int percent);
    // Hides the unpacking node, shows the download group and its bar filled to min(percent, 100).
    void setDownLoadPer(int percent);

    // The y of the bar in its holder on a device type, in design units.
    static float barY(int deviceType);

    WyEngine::WyNode* getFileNode() const { return m_pFileNode; }
    WyEngine::WyNode* getDownloadGroup() const { return m_pDownloadGroup; }
    WyEngine::WyImage* getBar() const { return m_pBar; }
    int getFullBarWidth() const { return m_nFullBarWidth; }
    WyEngine::WyLabel* getDesLabel() const { return m_pDesLabel; }
    WyEngine::WyLabel* getLocalVersionLabel() const { return m_pLocalVersion; }
    WyEngine::WyLabel* getNewVersionLabel() const { return m_pNewVersion; }
    WyEngine::WyAnimationNode* getUnZipNode() const { return m_pUnZipNode; }
    WyEngine::WyLabel* getUnZipPercentLabel() const { return m_pUnZipPercent; }
    WyEngine::WyAnimationNode* getWaitingNode() const { return m_pWaitingNode; }

private:
    void buildDownloadGroup();
    void buildVersionLabels();
    void buildUnZipNode();
    void buildWaitingNode();
    void onQuit(scene2d::Node* button);
    // A node of the file at any depth, null when it has none.
    WyEngine::WyNode* fileNode(int tag) const;
    WyEngine::WyLabel* fileLabel(int tag) const;

    // All children of this window's tree, which holds them.
    WyEngine::WyNode* m_pFileNode = nullptr;
    WyEngine::WyNode* m_pDownloadGroup = nullptr;
    WyEngine::WyImage* m_pBar = nullptr;
    int m_nFullBarWidth = 0;  // design units
    WyEngine::WyLabel* m_pDesLabel = nullptr;
    WyEngine::WyLabel* m_pLocalVersion = nullptr;
    WyEngine::WyLabel* m_pNewVersion = nullptr;
    WyEngine::WyAnimationNode* m_pUnZipNode = nullptr;
    WyEngine::WyLabel* m_pUnZipPercent = nullptr;
    WyEngine::WyAnimationNode* m_pWaitingNode = nullptr;
};
