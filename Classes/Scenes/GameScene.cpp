/*
 * Builds the play screen on the base scene's UI node and keeps it in step with map, team and
 * battle changes. init makes the permanent bars and buttons; other pieces are made on first use,
 * held in RefPtr members and afterwards mostly shown or hidden. Message 1110, registered in the
 * constructor, reaches processMapInfo, which starts the map file and stores the MapLayer statics
 * that the copy-map tests read later. setInBattleState swaps the map and battle presentations and
 * relies on the visibility helpers to keep the copy-map and team rules. Button handlers hold
 * little logic: they send a request, run a script function or call another system's singleton.
 */
#include "Scenes/GameScene.h"

#include <cstring>
#include <string>
#include <vector>

#include "Battle/BattleLayer.h"
#include "CopySystem/CopySystem.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "Quests/EscortMessageProcessor.h"
#include "Quests/TaskEventSystem.h"
#include "Scenes/MapLayer.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatText.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/SystemSet.h"
#include "Social/TeamSystem.h"
#include "World/AutoFindRoad.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/HeroFaceBar.h"
#include "World/InterFace.h"
#include "World/LoadWin.h"
#include "World/MapInfoNode.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "scene2d/Array.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"

namespace {

constexpr const char* kTracePath = "Classes/Scenes/GameScene";
constexpr int kBagWindow = 3000;
constexpr int kSettingsWindow = 3230;
const scene2d::Color4B kWhite(255, 255, 255, 255);

// The resolved path of a resource, "" when it is missing.
std::string resourcePath(const char* name) {
    WyString path = WyPath::getInstance()->getResourceFile(WyString(""), WyString(name));
    return std::string(path.getData(), size_t(path.length()));
}

// Does nothing while no script engine is set, so the buttons that use it are harmless before
// scripting starts.
void runScript(const char* function) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(function);
}

// True for a team member who neither leads nor has temporarily left the team; with no hero it is
// false. The hang-up button refuses to act in this state.
bool heroFollows() {
    Hero* h = Hero::_singleton;
    return h && h->isATeamMember() && !h->iSATeamLeader() && !h->isTempLeaveTeam();
}

// The map type is a set of bits, so a copy map may carry other bits as well and must not be
// compared for equality. The value read is the one processMapInfo stored.
bool onCopyMap() { return (MapLayer::nType & MapLayer::MAPTYPE_COPYMAP) != 0; }

const char* textOfKey(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Accepts null so that callers can pass members not made yet and the results of tag lookups
// without checking them first.
void setVisible(scene2d::Node* node, bool visible) {
    if (node) node->setIsVisible(visible);
}

}  // namespace

// autorelease comes before init, so a scene whose init fails is still freed by the pool while the
// caller gets null. A caller that keeps the scene beyond the current pool must retain it.
GameScene* GameScene::node() {
    GameScene* scene = new GameScene();
    scene->autorelease();
    return scene->init() ? scene : nullptr;
}

// Registration happens before init has built anything, so processMapInfo has to cope with a
// missing map layer and a missing map bar.
GameScene::GameScene() {
    WyMessageCenter::getInstance()->registCommand(kMsgMapInfo, this, WY_MSGFN(GameScene::processMapInfo));
}

GameScene::~GameScene() {
    // The registration names this object as its target and must end with it; otherwise a later
    // 1110 would be delivered to a destroyed scene.
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    BattleLayer::clearMsgAttackInfo();
}

// Returns null when the picture cannot be found, checked before a button is made. The handler may
// be null, as in showCopyMapLeaveNode, which sets it once it knows the button's job. The callers
// keep the result in a RefPtr.
WyEngine::WyButton* GameScene::makeButton(const char* image, scene2d::NodeFn handler) {
    const std::string path = resourcePath(image);
    if (path.empty()) return nullptr;
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return nullptr;
    button->setBackgroundImage(path.c_str());
    button->setSelectorOnButtonClicked(this, handler);
    return button;
}

bool GameScene::init() {
    if (!WyBaseScene::init()) return false;
    WyEngine::WyNode* ui = getUINode();
    if (!ui) return false;
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    const scene2d::Point& scale = getUIScale();

    m_pHeroFaceBar.reset(HeroFaceBar::heroFaceBar());
    if (!m_pHeroFaceBar) return false;
    setNodePostion(m_pHeroFaceBar.get(), 5, win.height / scale.y - m_pHeroFaceBar->getContentSize().height);
    ui->addChild(m_pHeroFaceBar.get());

    m_pMapInfoNode.reset(MapInfoNode::mapInfoNode());
    if (!m_pMapInfoNode) return false;
    const scene2d::Size bar = m_pMapInfoNode->getContentSize();
    m_pMapInfoNode->setPosition(scene2d::Point(win.width - bar.width, win.height - bar.height));
    ui->addChild(m_pMapInfoNode.get());

    m_pChat.reset(
        makeButton("mainInterface/chat.png", static_cast<scene2d::NodeFn>(&GameScene::onChatInterFaceClicked)));
    m_pVip.reset(makeButton("mainInterface/vip.png", static_cast<scene2d::NodeFn>(&GameScene::onVipInterFaceClicked)));
    m_pAssistant.reset(makeButton("mainInterface/assistant.png",
                                  static_cast<scene2d::NodeFn>(&GameScene::onAssistantInterFaceClicked)));
    m_pHangUp.reset(
        makeButton("mainInterface/hangUp.png", static_cast<scene2d::NodeFn>(&GameScene::onHangUpInterFaceClicked)));
    // All four buttons are required: one missing picture makes init fail, and node() then returns
    // null.
    if (!m_pChat || !m_pVip || !m_pAssistant || !m_pHangUp) return false;
    ui->addChild(m_pChat.get());
    m_pVip->setPosition(scene2d::Point(setPoint(170, 0).x, win.height - m_pVip->getContentSize().height));
    ui->addChild(m_pVip.get());
    m_pAssistant->setPosition(scene2d::Point(setPoint(110, 0).x, win.height - m_pAssistant->getContentSize().height));
    ui->addChild(m_pAssistant.get());
    setNodePostion(m_pHangUp.get(), 0, 280);
    ui->addChild(m_pHangUp.get());

    // The strip must come before the chat: showGameSceneChat takes its width and position from the
    // strip and returns at once without it. None of these four calls can make init fail.
    showInterFace();
    showLoadWin();
    showCopyMapFindRoad();
    showGameSceneChat();
    return true;
}

// The fixed interface

void GameScene::showInterFace() {
    // Made once and kept. If it cannot be made the member stays null and the scene goes on without
    // it, which is why other methods test it.
    if (!m_pInterFace) {
        m_pInterFace.reset(InterFace::interFace());
        if (!m_pInterFace) return;
        // The order matches the cases 0 to 4 in onInterFaceClick: the bag picture goes with case 0
        // and the system picture with case 4. A picture added in the middle shifts the later ones,
        // so the switch must change with it.
        for (const char* image : {"mainInterface/bag.png", "mainInterface/task.png", "mainInterface/InviteTeam.png",
                                  "mainInterface/societyContact.png", "mainInterface/system.png"})
            m_pInterFace->addInterBtn(image, nullptr, true);
        m_pInterFace->setSwitch();
        // One handler serves the whole strip; it asks the strip for the last tag to learn which
        // button was pressed.
        m_pInterFace->setTouchSelector(this, static_cast<scene2d::NodeFn>(&GameScene::onInterFaceClick));
    }
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    m_pInterFace->setPosition(scene2d::Point(win.width - m_pInterFace->getContentSize().width, 0));
    // A node may have only one parent, so a repeated call moves the strip but does not add it
    // again.
    if (!m_pInterFace->getParent()) getUINode()->addChild(m_pInterFace.get());
}

void GameScene::showGameSceneChat() {
    // Runs its body once; without the strip there is no width to take, and a later call can still
    // build the chat.
    if (m_pChatText || !m_pInterFace) return;
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    const float width = m_pInterFace->getContentSize().width;
    const scene2d::Point at(win.width - width, setPoint(0, 42).y);
    // The background goes in before the text, so at the same z-order it is drawn beneath it. The
    // chat is still made when the background is missing.
    m_pChatBg.reset(WyEngine::WyNode::node());
    if (m_pChatBg) {
        m_pChatBg->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
        m_pChatBg->setPosition(at);
        getUINode()->addChild(m_pChatBg.get());
    }
    // Turns the strip's width back into unscaled units: a width of 600 at a scale of 2 gives 300.
    // A width that is not positive becomes 0, because converting a negative float to unsigned is
    // undefined.
    const float designWidth = width / getUIScale().x;
    m_pChatText.reset(ChatText::chatText(designWidth > 0 ? static_cast<unsigned>(designWidth) : 0, "Arial",
                                         float(gFontSizeMake(16)), m_pChatBg.get()));
    if (!m_pChatText) return;
    m_pChatText->setMaxShowLine(systemSet[kSystemSetChatLines]);
    m_pChatText->setAutoHideInBattle(true);
    m_pChatText->setPosition(at);
    getUINode()->addChild(m_pChatText.get());
}

// A message that arrives while there is no chat strip is dropped, not queued.
void GameScene::showChatMsg(const char* text) {
    if (m_pChatText) m_pChatText->addShowChatMsg(text);
}

void GameScene::startChatRemoveBottomLineInterval() {
    if (m_pChatText) m_pChatText->setRemoveBottomLineInterval(kChatRemoveSeconds);
}

// Removes an earlier load window first, so at most one child is found under its tag. No member
// points to it; closeLoadWin finds it by that tag. Its z-order of 1000 lifts it over the scene's
// other pieces, which are added at 0 or -1.
void GameScene::showLoadWin() {
    closeLoadWin();
    LoadWin* window = LoadWin::loadWin();
    if (!window) return;
    getUINode()->addChild(window, kLoadWinZOrder, UITagLoadWin);
}

void GameScene::closeLoadWin() {
    if (scene2d::Node* window = getUINode()->getChildByTag(UITagLoadWin)) window->removeFromParentAndCleanup(true);
}

void GameScene::clearWyWindow() {
    WyEngine::WyNode* ui = getUINode();
    if (!ui) return;
    // The children as they are now, held: closing one may take others with it.
    std::vector<scene2d::RefPtr<scene2d::Node>> children;
    // The child list can be null when nothing was ever added to the node.
    if (scene2d::NodeArray* list = ui->getChildren()) {
        for (int i = 0; i < list->count(); ++i) children.emplace_back(list->at(i));
    }
    WyEngine::WyNavigationController* stack = getNavigationController();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        scene2d::Node* child = it->get();
        // A child that went away with an earlier window is still alive through the held reference
        // but no longer belongs to the UI node, so it must not be closed a second time.
        if (child->getParent() != ui) continue;
        if (!dynamic_cast<WyEngine::WyWindow*>(child) || child->getTag() == UITagTaskFindRoad) continue;
        // A window with a controller is closed through the stack, so that the stack does not keep
        // a controller whose window has gone. Without a stack the windows are taken off directly.
        if (stack && stack->getWindowControllerByTag(child->getTag())) {
            stack->removeWindowControllerByTag(child->getTag());
        } else {
            child->removeFromParentAndCleanup(true);
        }
    }
}

// Asking for the panel on a copy map hides it instead of leaving it as it was: true && !true is
// false. With setCopyMapFindRoadFlag using the opposite test, passing true to both shows one of
// the two and hides the other.
void GameScene::setTaskFindRoadVis(bool visible) { setVisible(m_pTaskFindRoad.get(), visible && !onCopyMap()); }

void GameScene::setCopyMapFindRoadFlag(bool visible) { setVisible(m_pCopyMapFindRoad.get(), visible && onCopyMap()); }

// The node is looked up by tag on each call because this class holds no pointer to it; when it is
// absent the call does nothing.
void GameScene::setActivityMessageFlag(bool visible) {
    setVisible(getUINode()->getChildByTag(UITagTempMessage), visible);
}

void GameScene::showAutoFindRoadImgFlag() {
    // The picture is made and centred on first use; a failed attempt leaves the member null, so
    // the next call tries again.
    if (!m_pFindRoadFlag) {
        const std::string path = resourcePath("img/findRoad.png");
        if (path.empty()) return;
        m_pFindRoadFlag.reset(WyEngine::WyImage::imageWithFile(path.c_str()));
        if (!m_pFindRoadFlag) return;
        const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
        m_pFindRoadFlag->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        m_pFindRoadFlag->setPosition(scene2d::Point(win.width / 2, win.height / 2));
        getUINode()->addChild(m_pFindRoadFlag.get());
    }
    m_pFindRoadFlag->setIsVisible(true);
}

// Only hides the picture, despite the name; it stays a child of the UI node for the next
// showAutoFindRoadImgFlag.
void GameScene::removeFindRoadImgFlag() { setVisible(m_pFindRoadFlag.get(), false); }

void GameScene::upDateNewHeroPos(const scene2d::Point& point, bool moving) {
    if (!moving || !m_pMapInfoNode) return;
    // Turns a map point into a cell by dividing and dropping the fraction: with cells of 32, the
    // point (100, 70) gives 3.125 and 2.1875, so cell (3, 2).
    const float cell = getMapCellSize();
    m_pMapInfoNode->setPos(static_cast<int>(point.x / cell), static_cast<int>(point.y / cell));
}

void GameScene::initHeroInfoBar() {
    Hero* h = Hero::_singleton;
    // Needs the bar, the hero and his user record; when one is missing the bar keeps what it
    // shows.
    if (!m_pHeroFaceBar || !h || !h->getUserInfo()) return;
    const __SRV_USER_INFO__* user = h->getUserInfo();
    m_pHeroFaceBar->setLife(user->nLife);
    m_pHeroFaceBar->setMana(user->nMana);
    m_pHeroFaceBar->setExp(static_cast<int>(user->uExp));
    m_pHeroFaceBar->setLev();
    m_pHeroFaceBar->showHeroFace(0);
}

void GameScene::showCopyMapLeaveNode() {
    Hero* h = Hero::_singleton;
    // One button serves two cases: an escort under way, or a team leader on a copy map. The escort
    // wins when both hold, and an ordinary member on a copy map sees no button.
    const bool escort = h && h->isEscortEffect();
    const bool show = escort || (h && h->iSATeamLeader() && onCopyMap());
    if (!show) {
        setVisible(m_pCopyMapLeave.get(), false);
        return;
    }
    if (!m_pCopyMapLeave) {
        m_pCopyMapLeave.reset(makeButton("img/BtnNormalFor4.png", nullptr));
        if (!m_pCopyMapLeave) return;
        const std::string pressed = resourcePath("img/BtnClickFor4.png");
        if (!pressed.empty()) m_pCopyMapLeave->setSelectedImage(pressed.c_str());
        m_pCopyMapLeave->setAnchorPoint(scene2d::Point(0, 0));
        setNodePostion(m_pCopyMapLeave.get(), 120, 400);
        getUINode()->addChild(m_pCopyMapLeave.get());
        // The flag is set to the opposite of what is wanted so that the test below finds a
        // difference: with escort true it becomes false, and the new button gets its first title
        // and handler.
        m_bCopyLeaveEscort = !escort;  // titled below
    }
    // Title and handler change together and only when the case changes, so the button cannot name
    // one action and perform the other.
    if (escort != m_bCopyLeaveEscort) {
        m_pCopyMapLeave->setTitle(textOfKey(escort ? "husong" : "likaifuben"), "Arial", float(gFontSizeMake(15)),
                                  kWhite);
        m_pCopyMapLeave->setSelectorOnButtonClicked(
            this, escort ? static_cast<scene2d::NodeFn>(&GameScene::showEscortObjUI)
                         : static_cast<scene2d::NodeFn>(&GameScene::onLeaveCopyMapClick));
        m_bCopyLeaveEscort = escort;
    }
    m_pCopyMapLeave->setIsVisible(true);
}

void GameScene::showTeamShortCut() {
    Hero* h = Hero::_singleton;
    // Membership is checked on every call, so calling this again after a team change is enough to
    // show or hide the button.
    if (!h || !h->isATeamMember()) {
        setVisible(m_pTeamShortCut.get(), false);
        return;
    }
    if (!m_pTeamShortCut) {
        m_pTeamShortCut.reset(
            makeButton("mainInterface/team.png", static_cast<scene2d::NodeFn>(&GameScene::onTeamShortCutClick)));
        if (!m_pTeamShortCut) return;
        m_pTeamShortCut->setAnchorPoint(scene2d::Point(0, 0));
        setNodePostion(m_pTeamShortCut.get(), 0, 350);
        // The z-order of -1 draws it under the siblings added at 0.
        getUINode()->addChild(m_pTeamShortCut.get(), -1);
    }
    m_pTeamShortCut->setIsVisible(true);
}

void GameScene::showCopyMapFindRoad() {
    if (m_pCopyMapFindRoad) return;
    m_pCopyMapFindRoad.reset(
        makeButton("img/BtnNormalFor4.png", static_cast<scene2d::NodeFn>(&GameScene::onCopyMapBtnClick)));
    if (!m_pCopyMapFindRoad) return;
    const std::string pressed = resourcePath("img/BtnClickFor4.png");
    if (!pressed.empty()) m_pCopyMapFindRoad->setSelectedImage(pressed.c_str());
    m_pCopyMapFindRoad->setTitle(textOfKey("zi dong xun lu"), "Arial", float(gFontSizeMake(15)), kWhite);
    m_pCopyMapFindRoad->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    setNodePostion(m_pCopyMapFindRoad.get(), 270, 350);
    // Starts hidden; setCopyMapFindRoadFlag decides by the map type when it appears.
    m_pCopyMapFindRoad->setIsVisible(false);
    getUINode()->addChild(m_pCopyMapFindRoad.get());
}

// The map message

void GameScene::processMapInfo(WyDataTransStream* stream) {
    if (!stream) return;
    // The waiting display closes before the record is read, so even a record that is dropped does
    // not leave it on screen.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    // The reads below must keep the order and widths of the message: id, document, type, name,
    // version, then a one-byte area.
    uint32_t id = 0, doc = 0, type = 0, version = 0;
    WyString name;
    uint8_t area = 0;
    *stream >> id >> doc >> type >> name >> version >> area;
    // One check after all the reads is enough, since nothing has been stored yet: a short record
    // leaves the running map, the map bar and the statics as they were.
    if (stream->failed()) {
        wyLog("GameScene: 1110 map record cut short, dropped");
        return;
    }
    // Without a map layer the launch is skipped, but the name and the statics are still taken
    // over. A failed launch is only logged and likewise does not stop them.
    if (auto* layer = dynamic_cast<MapLayer*>(getChildByTag(MapLayer::ChildTagMapLayer))) {
        WyMainScene::setCellPoints(getMapCellSize());
        // The file name comes from the document number, not the map id: document 1005 gives
        // "map_1005".
        const std::string file = "map_" + std::to_string(doc);
        if (!layer->launchMap(file.c_str())) wyLog("GameScene: map %s is not launched", file.c_str());
    }
    if (m_pMapInfoNode) m_pMapInfoNode->setMapInfo(name.getData());
    // Stored after the launch, so while launchMap runs these statics still describe the previous
    // map.
    MapLayer::idMapDoc = doc;
    MapLayer::nVersion = version;
    MapLayer::nType = type;
    MapLayer::idMap = id;
    MapLayer::idMapArea = area;
}

// Battle

bool GameScene::isBattleing() const {
    // Either source is enough: the scene's own flag, set by setInBattleState, or the hero's
    // effect, which can hold even while the flag is false.
    Hero* h = Hero::_singleton;
    return m_bInBattle || (h && h->isBattleEffect());
}

void GameScene::setBattleNode(scene2d::Node* layer) {
    // The old layer goes first so that the tag stays unique; passing null therefore just removes
    // it.
    if (scene2d::Node* old = getUINode()->getChildByTag(UITagBattleLayer)) old->removeFromParentAndCleanup(true);
    if (layer) getUINode()->addChild(layer, 0, UITagBattleLayer);
}

void GameScene::setInBattleState(bool inBattle) {
    // The flag changes first, so that whatever runs below and asks isBattleing gets the new value.
    m_bInBattle = inBattle;
    auto* layer = dynamic_cast<MapLayer*>(getChildByTag(MapLayer::ChildTagMapLayer));
    if (layer) {
        layer->setOnlyDrawMap(inBattle);
        layer->setIsTouchEnabled(!inBattle);
    }
    Hero* h = Hero::_singleton;
    if (inBattle) {
        // The route is interrupted before the hero is stopped and is taken up again by
        // reStartFindRoad when the battle ends.
        AutoFindRoad::getSingleton()->interruptFindRoad();
        if (h) h->stopMove();
        setCopyMapFindRoadFlag(false);
        setActivityMessageFlag(false);
        // Windows are closed for good and do not return after the battle. The task find-road panel
        // survives this call and is hidden at the end of the method.
        clearWyWindow();
        // The layer no longer takes touches at this point, so a touch already begun is cancelled
        // here instead of waiting for its end.
        if (layer) layer->cancelTouches();
        setVisible(m_pCopyMapLeave.get(), false);
    } else {
        // Leaving battle also takes the battle layer off, so the caller need not call
        // setBattleNode(nullptr) for that.
        if (scene2d::Node* battle = getUINode()->getChildByTag(UITagBattleLayer))
            battle->removeFromParentAndCleanup(true);
        if (layer) layer->findNearestMonster();
        AutoFindRoad::getSingleton()->reStartFindRoad();
        setCopyMapFindRoadFlag(true);
        setActivityMessageFlag(true);
        // Only the escort case is shown again here; the team leader's case is decided in
        // showCopyMapLeaveNode.
        if (h && h->isEscortEffect()) setVisible(m_pCopyMapLeave.get(), true);
    }
    const bool shown = !inBattle;
    // The casts give the list a single element type, and missing nodes are skipped by setVisible.
    // The stop-move window is looked up here, after clearWyWindow, so one closed there is not
    // touched again.
    for (scene2d::Node* node :
         {static_cast<scene2d::Node*>(m_pInterFace.get()), static_cast<scene2d::Node*>(m_pChatText.get()),
          static_cast<scene2d::Node*>(m_pChatBg.get()), static_cast<scene2d::Node*>(m_pChat.get()),
          static_cast<scene2d::Node*>(m_pMapInfoNode.get()), static_cast<scene2d::Node*>(m_pVip.get()),
          static_cast<scene2d::Node*>(m_pAssistant.get()), static_cast<scene2d::Node*>(m_pHangUp.get()),
          static_cast<scene2d::Node*>(m_pHeroFaceBar.get()),
          static_cast<scene2d::Node*>(getUINode()->getChildByTag(UITagStopMoveConfirm))})
        setVisible(node, shown);
    // The team button is kept out of the list because its return depends on the hero still being
    // in a team, which showTeamShortCut checks.
    if (inBattle) {
        setVisible(m_pTeamShortCut.get(), false);
    } else {
        showTeamShortCut();
    }
    // Goes through the helper and not the list above, so the panel stays hidden after a battle on
    // a copy map.
    setTaskFindRoadVis(shown);
}

// The find-road panel

void GameScene::showTaskFindRoad(const std::vector<_findRoadEntry_>& entries) {
    if (!m_pTaskFindRoad) {
        WyEngine::WyNode* root = UIEditorParser::getSingleton()->getUIWithFile(UITagTaskFindRoad);
        WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
        // Leaves the member null when either part is missing, so the next call builds the panel
        // from the start.
        if (!root || !filter) return;
        setNodeContentSize(filter, 88, 56);
        root->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        // With its anchor in the middle, half the filter's size centres the list: a filter of 176
        // x 112 puts it at (88, 56).
        root->setPosition(scene2d::Point(filter->getContentSize().width / 2, filter->getContentSize().height / 2));
        // This tag is how the lookup further down finds the list on every call, including those
        // that reuse the panel.
        root->setTag(kPanelListTag);
        if (auto* box = dynamic_cast<WyEngine::WyScrollBox*>(root)) {
            box->setScrollHorizontal(false);
            box->setScrollVertical(false);
        }
        filter->addChild(root);
        // The tag also exempts the panel from clearWyWindow, so it outlives the windows closed
        // when a battle starts.
        filter->setTag(UITagTaskFindRoad);
        setNodePostion(filter, 230, 380);
        getUINode()->addChild(filter, 0, UITagTaskFindRoad);
        m_pTaskFindRoad.reset(filter);
    }
    auto* list = dynamic_cast<WyEngine::WyListBox*>(m_pTaskFindRoad->getChildByTag(kPanelListTag));
    if (list) {
        list->setDelegate(this);
        // Rows of the previous call are removed first; an empty entry list therefore leaves an
        // empty panel.
        list->removeAllItems();
        // Two rows fill the panel; with more entries only the first two are listed.
        const size_t rows = entries.size() < size_t(kPanelRows) ? entries.size() : size_t(kPanelRows);
        for (size_t i = 0; i < rows; ++i) {
            const _findRoadEntry_& entry = entries[i];
            WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(UITagTaskFindRoad, kPanelRowPart);
            // A row that cannot be built is left out and the others are still added.
            if (!row) continue;
            if (auto* label = dynamic_cast<WyEngine::WyLabel*>(row->getChildByTag(kPanelRowLabel))) {
                WyString shortName = cutDownText(kPanelNameChars, entry.name.c_str());
                label->setText((std::string(shortName.getData()) + "..").c_str());
                label->setColor(kWhite);
                label->setAnchorPoint(scene2d::Point(0, 0.5f));
                setNodePostion(label, 20, getNodeContentSize(row).height / 2);
            }
            // Each coordinate is kept in one byte, the same width that request 1145 carries, so
            // cells must lie between 0 and 255.
            const FindRoadRow record{entry.idMap, static_cast<uint8_t>(entry.x), static_cast<uint8_t>(entry.y)};
            row->setScriptContent(&record, sizeof record);
            list->addItem(row);
        }
    }
    // The rows are filled even on a copy map, where this call keeps the panel hidden.
    setTaskFindRoadVis(true);
}

void GameScene::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    if (!item) return;
    void* data = nullptr;
    unsigned size = 0;
    item->getScriptContent(&data, size);
    // Content too short for a whole record is ignored, which keeps the copy below within its
    // bounds.
    if (!data || size < sizeof(FindRoadRow)) return;
    FindRoadRow record{};
    // Copied into a local record, so the content's address need not be aligned for an int32_t.
    std::memcpy(&record, data, sizeof record);
    // Only the picture depends on the row being a button; the request is sent either way.
    if (auto* button = dynamic_cast<WyEngine::WyButton*>(item)) {
        const std::string path = resourcePath("img/MainFindRoadSelect.png");
        if (!path.empty()) button->setBackgroundImage(path.c_str());
    }
    WyDataTransStream request(kMsgAutoFindRoad);
    // The fields are written one by one, so padding at the end of the struct is not sent: its
    // fields take 6 bytes while the struct usually takes 8.
    request << static_cast<uint16_t>(0) << record.idMap << record.x << record.y;
    WyDataTransThread::getInstance()->transData(&request);
}

void GameScene::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    // A null item also gives a null button here, so no separate check is needed.
    auto* button = dynamic_cast<WyEngine::WyButton*>(item);
    if (!button) return;
    const std::string path = resourcePath("img/MainFindRoad.png");
    if (!path.empty()) button->setBackgroundImage(path.c_str());
}

void GameScene::newMailCome() { WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__); }

// Buttons

void GameScene::onInterFaceClick(scene2d::Node*) {
    if (!m_pInterFace) return;
    // The tags follow the order in which showInterFace added the pictures; an unknown tag does
    // nothing.
    switch (m_pInterFace->getLastTag()) {
        case 0:
            if (WyEngine::WyWindowController* bag =
                    ControllerFactory::getSingleton()->generateControllerByTag(kBagWindow))
                pushWindowControllerToCurentScene(bag);
            break;
        case 1:
            TaskEventSystem::getSingleton()->requestEventData(0);
            break;
        case 2:
            TeamSystem::getSingleton()->showTeamWindow(0);
            break;
        case 3:
            FriendSystem::getSingleton()->show();
            MailSystem::getSingleton()->showMailMainWindow();
            break;
        case 4:
            if (WyEngine::WyWindowController* settings =
                    ControllerFactory::getSingleton()->generateControllerByTag(kSettingsWindow))
                pushWindowControllerToCurentScene(settings);
            break;
        default:
            break;
    }
}

void GameScene::onChatInterFaceClicked(scene2d::Node*) { ChatProcessor::getSingleton()->pushChatController(); }

void GameScene::onVipInterFaceClicked(scene2d::Node*) {
    // Pressing the button ends the guide only when it stands at step 14; at other steps the guide
    // stays and just the request goes out.
    if (WyMsgRecive::guideValue == kVipGuideStep && Hero::_singleton) Hero::_singleton->delGuide();
    WyDataTransStream request(kMsgUserInfo);
    request << static_cast<int16_t>(12);
    WyDataTransThread::getInstance()->transData(&request);
}

void GameScene::onAssistantInterFaceClicked(scene2d::Node*) { runScript(ScriptGlobals::showAssistant); }

void GameScene::onHangUpInterFaceClicked(scene2d::Node*) {
    // A hero who follows a team leader cannot start this; one who has temporarily left the team
    // can.
    if (heroFollows()) return;
    runScript(ScriptGlobals::hangUpsystem);
}

void GameScene::onTeamShortCutClick(scene2d::Node*) { TeamSystem::getSingleton()->showTeamWindow(1); }

void GameScene::onCopyMapBtnClick(scene2d::Node*) {
    WyDataTransStream request(kMsgCopy);
    request << static_cast<uint16_t>(6);
    WyDataTransThread::getInstance()->transData(&request);
}

void GameScene::onLeaveCopyMapClick(scene2d::Node*) {
    Hero* h = Hero::_singleton;
    // Without a team the question is skipped and the confirm handler is called directly; null is
    // fine because it ignores its argument. A team member reaches the same handler through the
    // window, and if that window cannot be had, nothing is left.
    if (!h || !h->isATeamMember()) {
        onSureLeaveCopyMapClick(nullptr);
        return;
    }
    if (ConfirmationWindow* confirm = ConfirmationWindow::getConfirmationWindow()) {
        confirm->setText(textOfKey("ni shi fou que ding li kai fu ben"));
        confirm->setSureSelector(this, static_cast<scene2d::NodeFn>(&GameScene::onSureLeaveCopyMapClick));
        confirm->addToCurScene();
    }
}

void GameScene::onSureLeaveCopyMapClick(scene2d::Node*) { CopySystem::getSingleton()->leaveCopyMap(); }

void GameScene::showEscortObjUI(scene2d::Node*) { EscortMessageProcessor::getSingleton()->openEscorUI(); }

void GameScene::ConnectService(scene2d::Node*) { wyLog("GameScene: the private chat comes with its own work"); }

// Guide targets

scene2d::Node* GameScene::getInterFaceButton(int tag) {
    if (!m_pInterFace) return nullptr;
    // While the strip is collapsed the caller gets the switch whatever tag it asked for, so it has
    // to ask again once the strip is open.
    return m_pInterFace->isExpanded() ? m_pInterFace->getButton(tag) : m_pInterFace->getSwitch();
}

scene2d::Node* GameScene::getFacePortraitButton() {
    return m_pHeroFaceBar ? m_pHeroFaceBar->getPortraitButton() : nullptr;
}

scene2d::Node* GameScene::getMapInfoButton() { return m_pMapInfoNode ? m_pMapInfoNode->getButton() : nullptr; }

scene2d::Node* GameScene::getVipButton() { return m_pVip.get(); }
