// Receives the game server's core world messages: the player's own data (1006), which builds the
// hero and switches to the game scene; the action message (1010); the tick (1012), echoed; the
// guide step (1186); the server line (1702); the world-map points (1618); and the server's
// confirmations (1605). Keeps the current guide step that many windows read.
#pragma once
#include <cstdint>
#include <memory>

#include "World/GameSingleton.h"
#include "World/WorldRecords.h"
#include "WyString.h"

class MapLayer;
class WyDataTransStream;
struct _stTitleAmendInfo_;

class WyMsgRecive : public GameSingleton<WyMsgRecive> {
public:
    enum : uint16_t {
        kMsgUserInfo = 1006,
        kMsgAction = 1010,
        kMsgTick = 1012,
        kMsgUserGuide = 1186,
        kMsgConfirm = 1605,
        kMsgWorldMap = 1618,
        kMsgMapLine = 1702,
    };
    // 1010 action codes.
    enum : uint16_t {
        actionCallBackEudemon = 102,
        actionEnterMapOK = 105,
        actionSwitchMapReady = 130,
        actionEnterMap = 137,
        actionGetItemSet = 138,
        actionLogin3 = 139,
        actionLogin4 = 140,
        actionLeaveMap = 141,
        actionKickBack = 181,
        action297Login2 = 270,
        action297Login3 = 271,
        action297Login4 = 272,
    };
    // 1006 sub-codes.
    enum : int16_t {
        kUserInfoFull = 2,
        kUserInfoScript = 12,
        kUserInfoAttributes = 21,
        kUserInfoBase = 22,
    };
    static constexpr int kLuaDataUserInfo = 21;  // the script key of 1006 sub-code 12

    // Where a guide step points.
    enum class GuideTarget { None, InterFaceButton, FacePortrait, MapInfoButton, VipButton };
    enum class GuideCondition { None, NoSyndicate, HeroTitle };
    struct GuideRow {
        GuideTarget target = GuideTarget::None;
        int button = 0;  // the interface strip's button tag
        int style = 0;
        const char* key = nullptr;  // the text's key; null for an empty text
        GuideCondition condition = GuideCondition::None;
    };
    // The row of a guide step (target None for 0, negative and above 17).
    static GuideRow guideRowOf(int step);
    // The text of step 11: the first title's name between two keys' texts; empty without titles.
    static WyString heroTitleGuideText(const std::vector<_stTitleAmendInfo_>& titles);

    // The current tutorial step, -1 for none.
    static int guideValue;

    // Drops the instance's routes and releases it.
    static void purgeSingleton();

    // Frees the world-map record; the message centre drops this instance's routes.
    ~WyMsgRecive() override;

    // Registers 1010, 1605, 1702, 1618, 1006, 1186 and 1012 in this order; again replaces them.
    bool init();

    // The game scene's map layer (its child 128), null on any other scene. The scene shown is the
    // one a switch already under way brings, else the running one.
    static MapLayer* getMapLayer();

    const __World_Map_Info__* getWorldMapInfo() const { return m_pWorldMapInfo.get(); }

    void processUserInfo(WyDataTransStream* stream);
    void processAction(WyDataTransStream* stream);
    void processTickInfo(WyDataTransStream* stream);
    void processUserGuide(WyDataTransStream* stream);
    void processConfirmMsg(WyDataTransStream* stream);
    void processMapWorldInfoMsg(WyDataTransStream* stream);
    void processChgMapLine(WyDataTransStream* stream);

private:
    void onMsgUserInfoFull(WyDataTransStream* stream);
    void showGuideOfStep(int step);

    std::unique_ptr<__World_Map_Info__> m_pWorldMapInfo;
};
