// The quest and calendar hub: every request on messages 1403 (quests) and 2402 (the activity
// calendar and bounty missions), and every answer handed on to its window, the game scene's
// find-road panel or a script. It keeps no quest list of its own. Made on first use, kept by the
// game singletons and surviving finalization.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Quests/QuestCodes.h"
#include "Scenes/GameScene.h"
#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

// Each record reads its fields in wire order; `failed` is set when the stream ended early, and a
// failed record is used by nobody.

// One quest target.
struct _stMapPortBrief_ {
    std::string name;
    uint8_t carried = 0;
    uint32_t idMap = 0;
    int16_t x = 0;
    int16_t y = 0;
    bool failed = false;

    _stMapPortBrief_() = default;
    explicit _stMapPortBrief_(WyDataTransStream* stream);
};

struct _stCurrencyInfo_ {
    std::string name;
    uint32_t amount = 0;
};

// The details of one quest (1403 answer 15).
struct _stQuestDetails_ {
    static constexpr int kRewardCount = 9;
    static constexpr int kCurrencyCount = 3;

    uint32_t idQuest = 0;
    std::string name;
    std::string description;
    std::vector<_stMapPortBrief_> targets;
    std::string secondText;
    int32_t carried1 = 0;
    uint16_t state = 0;
    uint32_t rewards[kRewardCount] = {};
    uint32_t carried2 = 0;
    uint8_t carried3 = 0;
    std::string itemText;
    _stCurrencyInfo_ currencies[kCurrencyCount];
    bool failed = false;

    _stQuestDetails_() = default;
    explicit _stQuestDetails_(WyDataTransStream* stream);
};

// One row of a quest list.
struct _stQuestLabelInfo_ {
    static constexpr int16_t kBountyRow = 400;

    uint32_t idQuest = 0;
    std::string name;
    std::string secondColumn;
    int16_t carried1 = 0;
    int16_t kind = 0;
    int16_t carried2 = 0;
    uint8_t carried3 = 0;
    std::string buttonText;
    bool failed = false;

    _stQuestLabelInfo_() = default;
    explicit _stQuestLabelInfo_(WyDataTransStream* stream);
};

// One page of a quest list (1403 answers 22 and 23).
struct _stQuestLabelList_ {
    uint8_t tab = 0;
    int16_t total = 0;
    std::vector<_stQuestLabelInfo_> rows;
    bool failed = false;

    _stQuestLabelList_() = default;
    explicit _stQuestLabelList_(WyDataTransStream* stream);
};

// The find-road list (1403 answer 42); the entries go to the game scene's panel.
struct _findRoad_ {
    std::vector<_findRoadEntry_> entries;
    bool failed = false;

    _findRoad_() = default;
    explicit _findRoad_(WyDataTransStream* stream);
};

// One activity row.
struct _stOneListInfo_ {
    int32_t idActivity = 0;
    uint8_t type = 0;
    uint8_t state = 0;
    int16_t timeOrCount = 0;
    std::string name;
    int16_t second = 0;
    bool failed = false;

    _stOneListInfo_() = default;
    explicit _stOneListInfo_(WyDataTransStream* stream);
};

// The activity list (2402 answer 0); rows are read only for a positive count.
struct _st_eventinfo_ {
    int16_t count = 0;
    uint8_t carried = 0;
    std::vector<_stOneListInfo_> rows;
    bool failed = false;

    _st_eventinfo_() = default;
    explicit _st_eventinfo_(WyDataTransStream* stream);
};

struct _stDropItemType_ {
    uint32_t idItemType = 0;
    uint32_t idIcon = 0;
};

// The details of one activity (2402 answer 1).
struct _stListDetail_ {
    int32_t idActivity = 0;
    uint8_t type = 0;
    uint8_t carried1 = 0;
    int16_t carried2 = 0;
    std::string name;
    int16_t carried3 = 0;
    int16_t carried4 = 0;
    int16_t carried5 = 0;
    std::string text;
    std::vector<_stDropItemType_> drops;
    int32_t findRoadTarget = 0;
    uint8_t findRoadByte1 = 0;
    uint8_t findRoadByte2 = 0;
    uint8_t flag = 0;
    bool failed = false;

    _stListDetail_() = default;
    explicit _stListDetail_(WyDataTransStream* stream);
};

struct _stBountyTask_ {
    uint32_t idTask = 0;
    uint8_t quality = 0;
    std::string name;
    uint8_t state = 0;
};

// The bounty list (2402 answer 2).
struct _stBountyTaskList_ {
    uint8_t times = 0;
    uint16_t minutes = 0;
    uint8_t freeRefreshes = 0;
    uint16_t refreshPrice = 0;
    std::vector<_stBountyTask_> tasks;
    uint8_t finishPrice = 0;
    bool failed = false;

    _stBountyTaskList_() = default;
    explicit _stBountyTaskList_(WyDataTransStream* stream);
};

// The view of one bounty task (2402 answer 3).
struct _stTaskView_ {
    std::string description;
    int32_t experience = 0;
    int32_t money = 0;
    int32_t points = 0;
    int32_t tongbao = 0;
    int32_t reserveMoney = 0;
    int32_t xueshi = 0;
    int32_t yueli = 0;
    uint32_t idItemType = 0;
    uint32_t idIcon = 0;
    uint16_t itemAmount = 0;
    std::string name;
    uint8_t state = 0;
    bool failed = false;

    _stTaskView_() = default;
    explicit _stTaskView_(WyDataTransStream* stream);
};

// The key of an activity row, kept in the row's script content.
struct SvMSG {
    int32_t idActivity = 0;
    uint8_t type = 0;
    uint8_t reserved[3] = {};
};

// The weekly quest record scripts build and read.
struct stWeekDailyQuest {
    unsigned int idQuest = 0;
    WyString szQuestName;
    unsigned char ucStatus = 0;
    unsigned char ucGrawState = 0;
    unsigned int idItemType = 0;
    unsigned short usCostAmount = 0;
    unsigned short usMyAmount = 0;
    WyString szMaterialName;
    unsigned int idIcon = 0;
};

struct stWeekDailyQuestList {
    std::vector<stWeekDailyQuest> vecWeekDailyQuest;
};

// Where a quest's detail text is shown: the places differ in reward 5's key and in the old text
// and the final line end.
enum class QuestTextPlace { ChatPopup, Window1017, QuestWindow };

// The detail text of a quest in the markup's lines ("_" ends a line); `oldText` is the earlier
// text of window 1017's text box, used only there.
std::string questDetailText(const _stQuestDetails_& details, QuestTextPlace place, const std::string& oldText = "");

class TaskEventSystem : public GameSingleton<TaskEventSystem> {
public:
    enum : int {
        kMsgActQuest = 1403,
        kMsgCalendar = 2402,
        kPageAmount = 13,
        kQuestWindowTag = 2700,
        kTaskInfoTag = 2710,  // the detail popup
        kChatWindowTag = 9000,
        kAttribWindowTag = 1017,
        kAttribTextBox = 8,
        kCalendarBusyWindowTag = 1027,
        kEventWindowTag = 2800,
        kEventDetailWindowTag = 2450,
        kBountyWindowTag = 4025,
        kEscortWindowTag = 4400,
        kStoryWindowTag = 2006,
    };

    // Registers 2402, then 1403.
    TaskEventSystem();
    ~TaskEventSystem() override;

    void setDevilValue(short value) { m_devilValue = value; }
    int getDevilValue() const { return m_devilValue; }

    // Requests, in the wire order of their fields.
    void queryQuestList(int16_t code, uint8_t tab, uint8_t page);
    void queryTaskDetail(int id, int b);
    void receiveTask(int a, int b);
    void giveUpTask(int id, uint8_t kind);
    void retrocedeTask(int a, int b, int c);
    void questFindRoadByTaskId(int id);
    void questWeekDailyMission();
    void requestEventData(uint8_t tab);
    void requestEventDetail(SvMSG key);
    void queryBountyMission();

    void processActQuestAction(WyDataTransStream* stream);
    void processCalendarAction(WyDataTransStream* stream);

    // The chat-mode popup: file 2710 on the running scene's UI node, replacing one already there.
    void showTaskInfo(const _stQuestDetails_& details);

private:
    void showQuestDetails(WyDataTransStream* stream);
    short m_devilValue = 0;
};
