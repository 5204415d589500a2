/*
 * Routes the server's core world messages to handlers that change the hero, the map layer, the
 * scene or the guide pointer. init registers the handlers, and the destructor and purgeSingleton
 * take them away again. The full user record must come first: it creates the hero that the action
 * and guide handlers use, and the scene in which getMapLayer finds the layer. Handlers check the
 * stream after reading, so a message cut short changes nothing they read directly.
 */
#include "World/WyMsgRecive.h"

#include <vector>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Script/LuaData.h"
#include "Skills/SkillSystem.h"
#include "World/Hero.h"
#include "World/PurgeSingleton.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Director.h"
#include "scene2d/Scene.h"

// processUserGuide stores each step here before it tries to show the pointer.
int WyMsgRecive::guideValue = -1;

namespace {

// The scene the player sees next: the one a switch under way brings, else the running one. Two
// user records in one frame then build one game scene.
scene2d::Scene* shownScene() {
    scene2d::Director* director = scene2d::Director::getInstance();
    return director->getNextScene() ? director->getNextScene() : director->getRunningScene();
}

bool isGameScene(scene2d::Scene* scene) { return scene && scene->getTag() == GameScene::SceneTagGame; }

using Row = WyMsgRecive::GuideRow;
using Target = WyMsgRecive::GuideTarget;
using Condition = WyMsgRecive::GuideCondition;

// The guide pointer of each step 0..17.
const Row kGuideRows[] = {
    /* 0 */ {},
    /* 1 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 2 */ {Target::FacePortrait, 0, 0, nullptr, Condition::None},
    /* 3 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 4 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 5 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 6 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 7 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 8 */ {Target::InterFaceButton, 0, 3, nullptr, Condition::None},
    /* 9 */ {Target::InterFaceButton, 2, 3, "guideTeamInfo", Condition::None},
    /* 10 */ {Target::MapInfoButton, 0, 0, "npcFindRoadGuideInfo", Condition::None},
    /* 11 */ {Target::FacePortrait, 0, 0, nullptr, Condition::HeroTitle},
    /* 12 */ {Target::InterFaceButton, 0, 3, "zhuangbeiaocaokaiqi,keyixiangqianbaoshi", Condition::None},
    /* 13 */ {Target::InterFaceButton, 3, 3, "shishihouzhaoxiehuobanyiqile", Condition::NoSyndicate},
    /* 14 */ {Target::VipButton, 0, 0, "tishichongzhi", Condition::None},
    /* 15 */ {Target::FacePortrait, 0, 0, "meigezhiyedouyouzijizhijiedengji", Condition::None},
    /* 16 */ {Target::FacePortrait, 0, 0, "zhuanchangxinxi", Condition::None},
    /* 17 */ {Target::InterFaceButton, 1, 3, "ninkeyishidangcanjiayixiefubenherichanghuodong", Condition::None},
};
// The table is indexed by step, so this must stay the index of its last row; a row added at the
// end is unreachable until this is raised.
constexpr int kLastGuideStep = 17;

const char* textOfKey(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

}  // namespace

WyMsgRecive::GuideRow WyMsgRecive::guideRowOf(int step) {
    if (step <= 0 || step > kLastGuideStep) return GuideRow();
    return kGuideRows[step];
}

WyString WyMsgRecive::heroTitleGuideText(const std::vector<_stTitleAmendInfo_>& titles) {
    // front() below needs at least one title.
    if (titles.empty()) return WyString();
    WyString text(textOfKey("gongxihuodechenghao"));
    text += titles.front().name;
    text += textOfKey("xianshichenghao");
    return text;
}

void WyMsgRecive::purgeSingleton() {
    // Someone else may still hold the instance: its routes go with the singleton all the same.
    if (_singleton) WyMessageCenter::getInstance()->unregistCommandForTarget(_singleton);
    purgeRefSingleton(_singleton);
}

// Also covers an instance that goes by another way than purgeSingleton, so that no route is left
// to a destroyed object.
WyMsgRecive::~WyMsgRecive() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

bool WyMsgRecive::init() {
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(kMsgAction, this, WY_MSGFN(WyMsgRecive::processAction));
    centre->registCommand(kMsgConfirm, this, WY_MSGFN(WyMsgRecive::processConfirmMsg));
    centre->registCommand(kMsgMapLine, this, WY_MSGFN(WyMsgRecive::processChgMapLine));
    centre->registCommand(kMsgWorldMap, this, WY_MSGFN(WyMsgRecive::processMapWorldInfoMsg));
    centre->registCommand(kMsgUserInfo, this, WY_MSGFN(WyMsgRecive::processUserInfo));
    centre->registCommand(kMsgUserGuide, this, WY_MSGFN(WyMsgRecive::processUserGuide));
    centre->registCommand(kMsgTick, this, WY_MSGFN(WyMsgRecive::processTickInfo));
    return true;
}

MapLayer* WyMsgRecive::getMapLayer() {
    scene2d::Scene* scene = shownScene();
    if (!isGameScene(scene)) return nullptr;
    // A missing child and a child of another type both give null, so callers need only the one
    // check.
    return dynamic_cast<MapLayer*>(scene->getChildByTag(MapLayer::ChildTagMapLayer));
}

void WyMsgRecive::processUserInfo(WyDataTransStream* stream) {
    // The sub-code is consumed here, so each handler gets the stream at the first field after it.
    int16_t sub = stream->readShort();
    if (stream->failed()) return;
    switch (sub) {
        case kUserInfoFull:
            onMsgUserInfoFull(stream);
            break;
        case kUserInfoScript:
            LuaData::getSingleton()->setDataTransStream(kLuaDataUserInfo, stream);
            break;
        case kUserInfoAttributes:
            if (MapLayer* layer = getMapLayer()) layer->onMsgHeroAttriueInfo(stream);
            break;
        case kUserInfoBase:
            if (MapLayer* layer = getMapLayer()) layer->onMsgHeroBaseInfo(stream);
            break;
        default:
            break;
    }
}

// Replaces the hero on every full record, but builds the map layer and scene only when no game
// scene is shown or on its way. A second record therefore changes the hero and leaves the scene as
// it is.
void WyMsgRecive::onMsgUserInfoFull(WyDataTransStream* stream) {
    // The old hero stays until the new record is whole.
    Hero* hero = new Hero();
    if (!hero->updateWithServerInfo(stream)) {
        hero->release();
        return;
    }
    Hero::replaceSingleton(hero);
    hero->init();
    hero->setFlag(Hero::kHeroFlag);
    hero->setTag(hero->getID());
    // Sent before the scene check, so a repeated record asks to enter the map again too.
    sendActionPacket(actionEnterMap, static_cast<uint32_t>(hero->getID()), 0, 0, 0, 0);

    if (isGameScene(shownScene())) return;
    MapLayer* layer = new MapLayer();
    // The layer and the scene are both made before replaceScene, so a failure leaves the current
    // scene running. The new hero stays in place even then.
    if (!layer->init()) {
        wyLog("WyMsgRecive: the map layer cannot be made");
        layer->release();
        return;
    }
    layer->setTag(MapLayer::ChildTagMapLayer);
    GameScene* scene = GameScene::node();
    if (!scene) {
        wyLog("WyMsgRecive: the game scene cannot be made");
        layer->release();
        return;
    }
    scene2d::Director::getInstance()->replaceScene(scene);
    scene->addChild(layer, 0, MapLayer::ChildTagMapLayer);
    // isGameScene goes by this tag. Without it getMapLayer would answer null and the next full
    // record would build another scene.
    scene->setTag(GameScene::SceneTagGame);
    // Gives up the reference from new, now that the layer is a child of the scene.
    layer->release();
}

void WyMsgRecive::processAction(WyDataTransStream* stream) {
    // Fields that are not used are read all the same, because each read moves the stream on
    // towards the action code.
    stream->readUInt();
    uint32_t roleId = stream->readUInt();
    uint16_t x = stream->readUShort();
    uint16_t y = stream->readUShort();
    stream->readUShort();  // direction: a kicked-back player's, once players keep one
    stream->readUInt();
    uint16_t action = stream->readUShort();
    if (stream->failed()) return;

    uint32_t heroId = static_cast<uint32_t>(Hero::getSingleton()->getID());
    switch (action) {
        case actionCallBackEudemon: {
            // This field follows the common ones and only this action reads it, so it needs its
            // own check before use.
            int32_t owner = stream->readInt();
            if (stream->failed()) return;
            if (MapLayer* layer = getMapLayer()) layer->callBackEudemon(owner);
            break;
        }
        case actionEnterMapOK:
        case actionSwitchMapReady:
            if (MapLayer* layer = getMapLayer()) layer->readySwitchMap();
            break;
        case actionEnterMap: {
            // The message gives whole cells and the hero stands in map units: with a cell size of
            // 32, cell (12, 30) becomes (384, 960). The answer below is sent whether or not a map
            // layer exists.
            float cell = getMapCellSize();
            Hero::getSingleton()->setPosition(scene2d::Point(x * cell, y * cell));
            sendActionPacket(actionEnterMapOK, heroId, 0, 0, 0, 0);
            break;
        }
        // This and the next two cases are a chain of login steps, each answered with its own code:
        // 138 with 270, 139 with 271 and 140 with 272.
        case actionGetItemSet:
            sendActionPacket(action297Login2, heroId, 0, 0, 0, 0);
            break;
        case actionLogin3:
            sendActionPacket(action297Login3, heroId, 0, 0, 0, 0);
            break;
        case actionLogin4:
            sendActionPacket(action297Login4, heroId, 0, 0, 0, 0);
            break;
        case actionLeaveMap:
            if (MapLayer* layer = getMapLayer()) layer->leaveMap(roleId);
            break;
        // Unlike entering a map, this needs the layer; without one even the hero stays put. When
        // the id is the hero's, the map's anchor point moves with him.
        case actionKickBack: {
            MapLayer* layer = getMapLayer();
            if (!layer) break;
            float cell = getMapCellSize();
            scene2d::Point p(x * cell, y * cell);
            if (WyRole* player = layer->getPlayer(roleId)) player->setPosition(p);
            if (roleId == heroId) {
                Hero::getSingleton()->setPosition(p);
                layer->setMapAnchorPoint(p);
            }
            break;
        }
        default:
            break;
    }
}

void WyMsgRecive::processTickInfo(WyDataTransStream* stream) {
    // The clock is read before anything else, so the time spent on the message does not count.
    uint32_t now = currentTimeInMS();
    uint32_t a = stream->readUInt();
    stream->readUInt();
    uint32_t b = stream->readUInt();
    if (stream->failed()) return;
    WyDataTransStream echo(kMsgTick);
    // The second number is replaced by the local time mixed with the first. With a = 10 and now =
    // 12 it is 6, and whoever knows a gets the time back, since 6 ^ 10 = 12.
    echo << a << (now ^ a) << b;
    WyDataTransThread::getInstance()->transData(&echo);
}

// Closes the windows first and then shows the pointer, so the button it points at is not left
// under an open window. Outside the game scene the message is dropped and the step is not stored.
void WyMsgRecive::processUserGuide(WyDataTransStream* stream) {
    GameScene* scene = dynamic_cast<GameScene*>(shownScene());
    if (!isGameScene(scene)) return;
    int16_t step = stream->readShort();
    if (stream->failed()) return;
    if (WyEngine::WyNavigationController* stack = scene->getNavigationController()) {
        while (WyEngine::WyWindowController* top = stack->topWindowController()) {
            stack->removeWindowController(top);
            // A removal that left the same controller on top would never end.
            if (stack->topWindowController() == top) break;
        }
    }
    scene->clearWyWindow();
    // Stored even when nothing will be shown, as for step 18, which has no row, or step 13 when
    // the hero has a syndicate.
    guideValue = step;
    showGuideOfStep(step);
}

// Looks up the row of the step, checks its condition, finds the button it points at and hands that
// to the hero with the text. A missing row, scene or button ends it quietly.
void WyMsgRecive::showGuideOfStep(int step) {
    GuideRow row = guideRowOf(step);
    GameScene* scene = dynamic_cast<GameScene*>(shownScene());
    if (row.target == GuideTarget::None || !scene) return;
    Hero* hero = Hero::getSingleton();
    // Step 13 is meant for a hero without a syndicate; any id other than 0 skips it.
    if (row.condition == GuideCondition::NoSyndicate && hero->getIdSyn() != 0) return;

    scene2d::Node* node = nullptr;
    switch (row.target) {
        case GuideTarget::InterFaceButton:
            node = scene->getInterFaceButton(row.button);
            break;
        case GuideTarget::FacePortrait:
            node = scene->getFacePortraitButton();
            break;
        case GuideTarget::MapInfoButton:
            node = scene->getMapInfoButton();
            break;
        case GuideTarget::VipButton:
            node = scene->getVipButton();
            break;
        case GuideTarget::None:
            break;
    }
    if (!node) return;

    WyString text;
    // A key wins over the condition. Step 11 has no key and builds its text from the hero's
    // titles; step 2 has neither, so its pointer is shown with an empty text.
    if (row.key) {
        text = textOfKey(row.key);
    } else if (row.condition == GuideCondition::HeroTitle) {
        text = heroTitleGuideText(SkillSystem::getSingleton()->titleDataToRole());
    }
    hero->showGuide(row.style, node, text.getData());
}

void WyMsgRecive::processConfirmMsg(WyDataTransStream* stream) {
    ConfirmationWindow* window = new ConfirmationWindow();
    if (!window->init()) {
        wyLog("WyMsgRecive: the confirmation window cannot be made");
        window->release();
        return;
    }
    window->setTwiceAffirm(stream);
    // A record cut short asks nothing.
    if (window->getTwiceAffirm()) window->addToCurScene();
    // Balances the new above on both paths, so a window that was not added does not stay behind.
    window->release();
}

void WyMsgRecive::processMapWorldInfoMsg(WyDataTransStream* stream) {
    int16_t sub = stream->readShort();
    if (stream->failed() || sub != 1) return;
    // The list is read into a record of its own, so the present one is untouched until the new one
    // is known to be whole.
    auto info = std::make_unique<__World_Map_Info__>(stream);
    // A list cut short leaves the previous one.
    if (info->failed) return;
    // Frees the previous record. A pointer from getWorldMapInfo must therefore not be kept past
    // the next such message; WorldMapWindow::init uses it at once and lets it go.
    m_pWorldMapInfo = std::move(info);
}

void WyMsgRecive::processChgMapLine(WyDataTransStream* stream) {
    int16_t sub = stream->readShort();
    if (stream->failed() || sub != 2) return;
    uint8_t line = stream->readByte();
    if (stream->failed()) return;
    // The line belongs to the class and not to one layer, so it is stored even before a map layer
    // exists.
    MapLayer::serverLine = line;
}
