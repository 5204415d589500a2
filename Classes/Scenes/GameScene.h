// The scene of play: the map layer (child 128) under a fixed interface of bars, a menu strip, a chat
// strip and a row of buttons; it starts the map file that message 1110 names, switches between the
// map and battle presentations, and lists a quest's route targets in a small panel.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyListBox.h"
#include "scene2d/RefPtr.h"

class ChatText;
class HeroFaceBar;
class InterFace;
class MapInfoNode;
class WyDataTransStream;
namespace WyEngine {
class WyButton;
class WyEventFilterNode;
class WyImage;
}  // namespace WyEngine
namespace scene2d {
class Node;
}  // namespace scene2d

// One entry of a quest's find-road list: a target cell on a map.
struct _findRoadEntry_ {
    int32_t idMap = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string name;
};

// The row record of the find-road panel, kept in each row's script content.
struct FindRoadRow {
    int32_t idMap;
    uint8_t x;
    uint8_t y;
};

class GameScene : public WyEngine::WyBaseScene, public WyEngine::WyListBoxDelegate {
public:
    enum : int {
        SceneTagGame = 2,
        UITagBattleLayer = 256,
        UITagLoadWin = 1024,
        UITagTaskFindRoad = 1030,  // the task find-road panel, kept by clearWyWindow
        UITagTempMessage = 1999,
        UITagStopMoveConfirm = 2048,
        kPanelListTag = 100,
        kPanelRowPart = 100,
        kPanelRowLabel = 1,
        kPanelRows = 2,  // the rows the 88 x 56 panel shows
        kPanelNameChars = 10,
        kLoadWinZOrder = 1000,
        kMsgMapInfo = 1110,
        kMsgUserInfo = 1006,
        kMsgAutoFindRoad = 1145,
        kMsgCopy = 1170,
        kVipGuideStep = 14,
        kChatRemoveSeconds = 30,
    };

    // Autoreleased and initialised; null when init fails.
    static GameScene* node();
    // Registers message 1110.
    GameScene();
    ~GameScene() override;

    // The bars, the buttons, the menu strip, the load window and the chat strip; false when the base,
    // a bar or a button picture cannot be made.
    bool init() override;

    // 1110: the map file starts, the map bar takes the name, then the statics are stored.
    void processMapInfo(WyDataTransStream* stream);

    void setInBattleState(bool inBattle);
    // The in-battle flag or the hero's battle bits.
    bool isBattleing() const;
    void setBattleNode(scene2d::Node* layer);
    void showLoadWin();
    void closeLoadWin();
    // Closes every window on the UI node but the task find-road panel, from the last child to the
    // first: through the window stack when it holds a controller with the window's tag, else by
    // taking it off its parent.
    void clearWyWindow();
    void showChatMsg(const char* text);
    void startChatRemoveBottomLineInterval();
    // The panel outside copy maps, the copy-map button on them.
    void setTaskFindRoadVis(bool visible);
    void setCopyMapFindRoadFlag(bool visible);
    void setActivityMessageFlag(bool visible);
    void showAutoFindRoadImgFlag();
    virtual void removeFindRoadImgFlag();
    // While moving, the map bar shows the hero's cell.
    void upDateNewHeroPos(const scene2d::Point& point, bool moving);
    void initHeroInfoBar();
    void showCopyMapLeaveNode();
    virtual void showTeamShortCut();
    void showCopyMapFindRoad();
    void showInterFace();
    void showGameSceneChat();
    // The first two entries of the list as rows that send 1145 when chosen.
    void showTaskFindRoad(const std::vector<_findRoadEntry_>& entries);
    void newMailCome();

    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;

    // Button handlers.
    void onInterFaceClick(scene2d::Node* node);
    void onChatInterFaceClicked(scene2d::Node* node);
    WyEngine::WyButton* getChatButton() const { return m_pChat.get(); }
    void onVipInterFaceClicked(scene2d::Node* node);
    void onAssistantInterFaceClicked(scene2d::Node* node);
    WyEngine::WyButton* getAssistantButton() const { return m_pAssistant.get(); }
    void onHangUpInterFaceClicked(scene2d::Node* node);
    void onTeamShortCutClick(scene2d::Node* node);
    void onCopyMapBtnClick(scene2d::Node* node);
    void onLeaveCopyMapClick(scene2d::Node* node);
    void onSureLeaveCopyMapClick(scene2d::Node* node);
    void showEscortObjUI(scene2d::Node* node);
    void ConnectService(scene2d::Node* node);

    // The nodes the guide pointer goes to, null while missing: the main interface strip's button
    // with the tag (its switch button while it is collapsed), the hero bar's portrait button, the
    // map bar's button and the VIP button.
    virtual scene2d::Node* getInterFaceButton(int tag);
    virtual scene2d::Node* getFacePortraitButton();
    virtual scene2d::Node* getMapInfoButton();
    virtual scene2d::Node* getVipButton();

    HeroFaceBar* getHeroFaceBar() const { return m_pHeroFaceBar.get(); }
    HeroFaceBar* getHeroFace() const { return m_pHeroFaceBar.get(); }
    MapInfoNode* getMapInfoNode() const { return m_pMapInfoNode.get(); }
    InterFace* getInterFace() const { return m_pInterFace.get(); }
    ChatText* getChatText() const { return m_pChatText.get(); }
    WyEngine::WyButton* getCopyMapLeaveButton() const { return m_pCopyMapLeave.get(); }
    WyEngine::WyButton* getCopyMapFindRoadButton() const { return m_pCopyMapFindRoad.get(); }
    WyEngine::WyButton* getTeamShortCut() const { return m_pTeamShortCut.get(); }
    WyEngine::WyEventFilterNode* getTaskFindRoadPanel() const { return m_pTaskFindRoad.get(); }
    WyEngine::WyImage* getFindRoadMarker() const { return m_pFindRoadFlag.get(); }

private:
    WyEngine::WyButton* makeButton(const char* image, scene2d::NodeFn handler);

    scene2d::RefPtr<InterFace> m_pInterFace;
    scene2d::RefPtr<ChatText> m_pChatText;
    scene2d::RefPtr<HeroFaceBar> m_pHeroFaceBar;
    scene2d::RefPtr<WyEngine::WyButton> m_pCopyMapLeave;
    scene2d::RefPtr<MapInfoNode> m_pMapInfoNode;
    bool m_bInBattle = false;
    scene2d::RefPtr<WyEngine::WyImage> m_pFindRoadFlag;
    scene2d::RefPtr<WyEngine::WyButton> m_pTeamShortCut;
    scene2d::RefPtr<WyEngine::WyEventFilterNode> m_pTaskFindRoad;
    scene2d::RefPtr<WyEngine::WyNode> m_pChatBg;
    scene2d::RefPtr<WyEngine::WyButton> m_pCopyMapFindRoad;
    scene2d::RefPtr<WyEngine::WyButton> m_pChat;
    scene2d::RefPtr<WyEngine::WyButton> m_pVip;
    scene2d::RefPtr<WyEngine::WyButton> m_pAssistant;
    scene2d::RefPtr<WyEngine::WyButton> m_pHangUp;
    bool m_bCopyLeaveEscort = false;
};
