/*
 * Leads the hero along a route of map cells and shows a directory of places to walk to. Routes are
 * requested with askRoute or findRoadByNpcId; processAutoFindRoad stores the points that arrive
 * and autoFindRoadCtrl sends the hero to the first one. destroyCurRoad drops a point once it is
 * dealt with, so the front of m_route is the current target. An interruption is a flag beside the
 * route, which keeps its points until the walk resumes. The directory is filled by
 * processFindRoadCmd, and choosing a row either asks for a route or walks directly.
 */
#include "World/AutoFindRoad.h"

#include <cmath>
#include <string>
#include <utility>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNode.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "WyPath.h"
#include "scene2d/Director.h"

namespace {

// The windows a fresh route closes.
constexpr int kRouteClosesWindows[] = {1020, 1019, 1018, 2700, 1021, 2800, 4087};

const char* guideName() { return LanguageTextParser::getSingleton()->valueOfKey(AutoFindRoad::kGuideName); }

WyEngine::WyNode* directoryWindow() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    return ui ? dynamic_cast<WyEngine::WyNode*>(ui->getChildByTag(AutoFindRoad::kDirectoryWindow)) : nullptr;
}

// Exact float comparison works for end positions because autoFindRoadCtrl forms its targets with
// the same product. With a cell of 32, point (5, 7) matches (160, 224) and nothing beside it.
bool samePoint(const scene2d::Point& a, const RoutePoint& p) {
    const float cell = getMapCellSize();
    return a.x == p.x * cell && a.y == p.y * cell;
}

// A row's text node: a label shows the text, any other node gets a label holding it.
void showText(WyEngine::WyNode* node, const char* text) {
    if (!node) return;
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node)) {
        label->setText(text);
        return;
    }
    if (WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(text, "Arial", float(gFontSizeMake(12)))) {
        label->setAnchorPoint(scene2d::Point(0, 0));
        node->addChild(label);
    }
}

}  // namespace

AutoFindRoad::AutoFindRoad() {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(kMsgAutoFindRoad, this, WY_MSGFN(AutoFindRoad::processAutoFindRoad));
    centre->registCommand(kMsgMapFindRoad, this, WY_MSGFN(AutoFindRoad::processFindRoadCmd));
}

AutoFindRoad::~AutoFindRoad() {
    m_route.clear();
    m_directory.clear();
    // The list box may outlive this object, so it must not keep it as its delegate.
    if (WyEngine::WyListBox* list = directoryList(); list && list->getDelegate() == this) list->setDelegate(nullptr);
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
}

// Messages

void AutoFindRoad::processAutoFindRoad(WyDataTransStream* stream) {
    // Done before any check, so the indicator also closes when the message is dropped.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (!stream) return;
    int16_t action = 0;
    *stream >> action;
    // A failed read leaves no usable action, so this is tested before the value is compared.
    if (stream->failed()) {
        wyLog("AutoFindRoad: 1145 cut short, dropped");
        return;
    }
    if (action != kActionRoute) return;
    uint8_t count = 0;
    *stream >> count;
    std::vector<RoutePoint> route;
    route.reserve(count);
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        RoutePoint p;
        *stream >> p.idMap >> p.x >> p.y >> p.askAgain;
        route.push_back(p);
    }
    // A route cut short is no route: the old one stays.
    if (stream->failed()) {
        wyLog("AutoFindRoad: 1145 route cut short, dropped");
        return;
    }
    // Replaced only after the whole message has been read. The walk then starts from the new front
    // point, and the windows close last.
    m_route = std::move(route);
    autoFindRoadCtrl();
    removeCurWnd();
}

void AutoFindRoad::processFindRoadCmd(WyDataTransStream* stream) {
    if (!stream) return;
    uint8_t count = 0;
    *stream >> count;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        NpcFindRoadEntry e;
        *stream >> e.id >> e.name >> e.reserve1 >> e.x >> e.y >> e.mode >> e.reserve2 >> e.idMap >> e.description;
        // Only whole entries are kept.
        if (stream->failed()) break;
        if (e.name.length() == 0) e.name = WyString(" ");
        if (e.description.length() == 0) e.description = WyString(" ");
        // Entries are added to those already held, so a directory sent in several messages builds
        // up; clearNpcFindRoad empties it.
        m_directory.push_back(std::move(e));
    }
    if (stream->failed()) wyLog("AutoFindRoad: 1141 cut short, the whole entries kept");
}

// The map, x and y follow the action word in this order and in these widths. A route comes in
// under the same message number and is handled by processAutoFindRoad.
void AutoFindRoad::askRoute(int32_t map, uint8_t x, uint8_t y) {
    WyDataTransStream ask(kMsgAutoFindRoad);
    ask << static_cast<uint16_t>(kAskTarget) << map << x << y;
    WyDataTransThread::getInstance()->transData(&ask);
}

void AutoFindRoad::findRoadByNpcId(int npcId) {
    WyDataTransStream ask(kMsgAutoFindRoad);
    ask << static_cast<uint16_t>(kAskNpc) << static_cast<int32_t>(npcId);
    WyDataTransThread::getInstance()->transData(&ask);
}

// Following the route

void AutoFindRoad::autoFindRoadCtrl() {
    // reStartFindRoad clears the flag before it calls back here, so the second pass goes on to the
    // walk and the two methods do not loop.
    if (m_bInterrupted) {
        reStartFindRoad();
        return;
    }
    if (m_route.empty()) return;
    Hero* hero = Hero::_singleton;
    if (auto* game = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
        game && game->getTag() == GameScene::SceneTagGame)
        game->showAutoFindRoadImgFlag();
    if (!hero) return;
    if (hero->isMoving()) hero->stopMove();
    // A copy, so the target stays valid even if a call on the hero changes m_route.
    const RoutePoint p = m_route.front();
    const float cell = getMapCellSize();
    const scene2d::Point target(p.x * cell, p.y * cell);
    // Both distances are measured in cells. With a cell of 32 and the hero at (170, 230), he is at
    // about (5.3, 7.2): point (5, 7) is less than one cell away on both axes and takes the short
    // way below, while (7, 7) is 1.7 away in x and goes to moveToPoint.
    if (std::fabs(p.x - hero->getPosition().x / cell) < 1 && std::fabs(p.y - hero->getPosition().y / cell) < 1) {
        wyLog("%s", kNearLog);
        hero->beginMove();
        // The end position is set here as well, because destroyCurRoad and isFindRoading recognise
        // a route walk by it.
        hero->setEndPos(target);
        hero->endMove();
        return;
    }
    hero->moveToPoint(target);
}

void AutoFindRoad::destroyCurRoad() {
    if (m_bInterrupted || m_route.empty()) return;
    Hero* hero = Hero::_singleton;
    const RoutePoint& p = m_route.front();
    // The point counts as the current target only on its own map and while the hero's end position
    // is that point; otherwise he is walking somewhere else and the route stays.
    if (!hero || static_cast<uint32_t>(p.idMap) != MapLayer::idMap || !samePoint(hero->getEndPos(), p)) return;
    if (p.askAgain == 1) {
        // Heading for the point is not enough in this case: the hero must be standing on it before
        // a new route is asked for.
        if (!samePoint(hero->getPosition(), p)) return;
        // Copied before the clear, which destroys the points and leaves p dangling. The new
        // request goes to the old route's final point, so the destination is kept.
        const RoutePoint last = m_route.back();
        m_route.clear();
        askRoute(last.idMap, last.x, last.y);
        return;
    }
    // Drops the front point without starting the walk to the next; that takes another call of
    // autoFindRoadCtrl.
    m_route.erase(m_route.begin());
}

void AutoFindRoad::destroyAllRoad() { m_route.clear(); }

void AutoFindRoad::interruptFindRoad() {
    // With no route there is nothing to resume, so the flag stays as it is.
    if (!m_route.empty()) m_bInterrupted = true;
}

void AutoFindRoad::reStartFindRoad() {
    if (!m_bInterrupted) return;
    m_bInterrupted = false;
    autoFindRoadCtrl();
}

// The hero must be moving and his end position must match some point of the route, not necessarily
// the first.
bool AutoFindRoad::isFindRoading() {
    Hero* hero = Hero::_singleton;
    if (!hero || !hero->isMove()) return false;
    for (const RoutePoint& p : m_route)
        if (samePoint(hero->getEndPos(), p)) return true;
    return false;
}

void AutoFindRoad::clearNpcFindRoad() { m_directory.clear(); }

void AutoFindRoad::removeCurWnd() {
    for (int tag : kRouteClosesWindows)
        if (getCurentSceneWindowController(tag)) removeCurentSceneWindowController(tag);
}

// The directory window

WyEngine::WyListBox* AutoFindRoad::directoryList() const {
    WyEngine::WyNode* window = directoryWindow();
    if (!window) return nullptr;
    return dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID(kListPath, window));
}

void AutoFindRoad::loadNpcFindRoadInfo() {
    // With the window closed nothing is drawn; the entries stay in m_directory for a later call.
    if (directoryWindow()) mapFindRoadInit();
}

void AutoFindRoad::mapFindRoadInit() {
    WyEngine::WyListBox* list = directoryList();
    if (!list) return;
    // Old rows go first, because a row's index must equal its entry's index in m_directory:
    // onListBoxItemSelected looks the entry up by it.
    list->removeAllItems();
    list->setDelegate(this);
    if (m_directory.empty()) return;
    scene2d::RefPtr<WyString> image =
        scene2d::RefPtr<WyString>::adopt(WyPath::getInstance()->getResourceFileR(kRowImage));
    // The picture is only tested for here: without it no rows are built. The RefPtr releases the
    // string on each way out.
    if (!image) return;
    const std::string guide = guideName();
    for (const NpcFindRoadEntry& e : m_directory) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kRowWindow, kRowFile);
        // Stopping, rather than skipping the entry, keeps the rows built so far in step with the
        // directory's indices.
        if (!row) return;
        list->addItem(row);
        showText(dynamic_cast<WyEngine::WyNode*>(row->getChildByTag(kRowName)), e.name.getData());
        showText(dynamic_cast<WyEngine::WyNode*>(row->getChildByTag(kRowDescription)), e.description.getData());
        if (e.name.str() == guide && WyMsgRecive::guideValue == kGuideStep) {
            if (Hero* hero = Hero::_singleton) hero->showGuide(0, row, "");
            // Scrolling is locked so that the row the guide points at stays in place.
            list->setScrollVertical(false);
            list->setScrollHorizontal(false);
        }
    }
}

void AutoFindRoad::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned index) {
    const bool exists = index < m_directory.size();
    if (WyMsgRecive::guideValue == kGuideStep) {
        // During the guide step a click on another entry is ignored and the window stays open.
        if (exists && m_directory[index].name.str() != guideName()) return;
        if (Hero* hero = Hero::_singleton) hero->reGuideValue();
    }
    // A row left over from an emptied directory names nothing.
    if (exists) {
        // A copy, so the entry survives if the directory is emptied during the calls below.
        const NpcFindRoadEntry e = m_directory[index];
        // Map 0 stands for the current map: the hero walks there directly on a route of one point,
        // with askAgain 0 so that no new request follows. Any other map needs a route to be asked
        // for.
        if (e.idMap != 0) {
            askRoute(e.idMap, e.x, e.y);
        } else {
            m_route.assign(1, RoutePoint{static_cast<int32_t>(MapLayer::idMap), e.x, e.y, 0});
            m_mode = e.mode;
            autoFindRoadCtrl();
        }
    }
    if (getCurentSceneWindowController(kDirectoryWindow)) removeCurentSceneWindowController(kDirectoryWindow);
    // Catches a window that is still on the UI node after the controller's removal, such as one
    // without a controller.
    if (WyEngine::WyNode* window = directoryWindow()) window->removeFromParentAndCleanup(true);
}

void AutoFindRoad::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) {}
