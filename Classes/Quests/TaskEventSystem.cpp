/*
 * Reads the quest (1403) and activity (2402) answers and passes each to the window or script that
 * shows it. Both handlers close the busy indicator, read a 16-bit code and hand the rest of the
 * stream to a record, a window or the script data. Records take their fields in message order and
 * keep a failed flag, which the handlers here test before they use a record they built. The query
 * methods send the matching requests; those that show the busy indicator rely on the answer to
 * close it.
 */
#include "Quests/TaskEventSystem.h"

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Quests/CalendarWindows.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskUI.h"
#include "Script/LuaData.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "World/ControllerFactory.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"

namespace {

// The codes from 35 up belong to message 1403, and 9 to 11 to message 2402. Each message has its
// own switch, so the same number may mean different things in the two.
enum : int16_t {
    kCodeEscortOpen = 35,
    kCodeEscortRefresh = 36,
    kCodeFindRoadList = 42,
    kCodeTreviQuery = 50,
    kCodeTreviFindRoad = 52,
    kCodeEscortList = 53,
    kCodeCalendarOperate = 9,
    kCodeCalendarSelect = 10,
    kCodeCalendarDetail = 11,
};

const scene2d::Color4B kPopupColour(30, 43, 55, 255);

std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

void busy() { WyEngine::WyActivityIndicator::getSingleton()->show(); }

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

template <typename T>
T* openWindow(int tag) {
    // Null when no window with this tag is open, and also when the one that is open has another
    // class.
    return dynamic_cast<T*>(getCurentSceneWindowController(tag));
}

WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int tag) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), root);
}

bool onGameScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene && scene->getTag() == GameScene::SceneTagGame;
}

}  // namespace

// Records

_stMapPortBrief_::_stMapPortBrief_(WyDataTransStream* stream) {
    // The order of the reads is the layout of the message, here and in the records below. Fields
    // carry no names or tags, so moving, adding or dropping one read shifts every value after it.
    name = readText(stream);
    *stream >> carried >> idMap >> x >> y;
    failed = stream->failed();
}

_stQuestDetails_::_stQuestDetails_(WyDataTransStream* stream) {
    *stream >> idQuest;
    name = readText(stream);
    description = readText(stream);
    uint8_t count = 0;
    *stream >> count;
    // A count byte allows at most 255 targets. Testing the stream as well ends the loop early when
    // the message is shorter than its count claims.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stMapPortBrief_ target(stream);
        // A cut target ends the loop but not the constructor. The later reads still run, and the
        // last line records the state of the stream, so nothing in a record marked failed may be
        // used.
        if (target.failed) break;
        targets.push_back(std::move(target));
    }
    secondText = readText(stream);
    *stream >> carried1 >> state;
    // Rewards and currencies have no count in the message: their numbers are fixed by the arrays,
    // so changing an array's size changes the layout that is read.
    for (uint32_t& reward : rewards) *stream >> reward;
    *stream >> carried2 >> carried3;
    itemText = readText(stream);
    for (_stCurrencyInfo_& currency : currencies) {
        currency.name = readText(stream);
        *stream >> currency.amount;
    }
    failed = stream->failed();
}

_stQuestLabelInfo_::_stQuestLabelInfo_(WyDataTransStream* stream) {
    *stream >> idQuest;
    name = readText(stream);
    secondColumn = readText(stream);
    *stream >> carried1 >> kind >> carried2 >> carried3;
    buttonText = readText(stream);
    failed = stream->failed();
}

_stQuestLabelList_::_stQuestLabelList_(WyDataTransStream* stream) {
    uint8_t count = 0;
    *stream >> tab >> total >> count;
    // count covers the rows in this message and is not kept, as rows.size() gives it; total is a
    // separate number from the server.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stQuestLabelInfo_ row(stream);
        if (row.failed) break;
        rows.push_back(std::move(row));
    }
    failed = stream->failed();
}

_findRoad_::_findRoad_(WyDataTransStream* stream) {
    uint8_t count = 0;
    *stream >> count;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _findRoadEntry_ entry;
        entry.name = readText(stream);
        uint32_t idMap = 0;
        uint16_t x = 0, y = 0;
        *stream >> idMap >> x >> y;
        // An entry is stored only when its name, map and both coordinates have arrived, so entries
        // holds no half-read place.
        if (stream->failed()) break;
        entry.idMap = static_cast<int32_t>(idMap);
        entry.x = x;
        entry.y = y;
        entries.push_back(std::move(entry));
    }
    failed = stream->failed();
}

// timeOrCount has two meanings, and the record does not say which applies: EventUI::showsCount
// decides it from the type.
_stOneListInfo_::_stOneListInfo_(WyDataTransStream* stream) {
    *stream >> idActivity >> type >> state >> timeOrCount;
    name = readText(stream);
    *stream >> second;
    failed = stream->failed();
}

_st_eventinfo_::_st_eventinfo_(WyDataTransStream* stream) {
    *stream >> count >> carried;
    // A count of zero leaves rows empty without setting failed, so an empty list is a valid
    // answer.
    for (int i = 0; i < count && !stream->failed(); ++i) {
        _stOneListInfo_ row(stream);
        if (row.failed) break;
        rows.push_back(std::move(row));
    }
    failed = stream->failed();
}

_stListDetail_::_stListDetail_(WyDataTransStream* stream) {
    *stream >> idActivity >> type >> carried1 >> carried2;
    name = readText(stream);
    *stream >> carried3 >> carried4 >> carried5;
    text = readText(stream);
    uint8_t count = 0;
    *stream >> count;
    // The find-road values and the flag follow directly after the drops. They are found only if
    // exactly count drops of two numbers each are read first.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stDropItemType_ drop;
        *stream >> drop.idItemType >> drop.idIcon;
        if (stream->failed()) break;
        drops.push_back(drop);
    }
    *stream >> findRoadTarget >> findRoadByte1 >> findRoadByte2 >> flag;
    failed = stream->failed();
}

_stBountyTaskList_::_stBountyTaskList_(WyDataTransStream* stream) {
    uint8_t count = 0;
    *stream >> times >> minutes >> freeRefreshes >> refreshPrice >> count;
    // The finish price comes after the tasks, so a task read with a field too many or too few
    // would spoil it as well.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        _stBountyTask_ task;
        *stream >> task.idTask >> task.quality;
        task.name = readText(stream);
        *stream >> task.state;
        if (stream->failed()) break;
        tasks.push_back(std::move(task));
    }
    *stream >> finishPrice;
    failed = stream->failed();
}

_stTaskView_::_stTaskView_(WyDataTransStream* stream) {
    // The ten numbers between the two texts have no count before them and are read for every view.
    description = readText(stream);
    *stream >> experience >> money >> points >> tongbao >> reserveMoney >> xueshi >> yueli >> idItemType >> idIcon >>
        itemAmount;
    name = readText(stream);
    *stream >> state;
    failed = stream->failed();
}

// The detail text

std::string questDetailText(const _stQuestDetails_& details, QuestTextPlace place, const std::string& oldText) {
    // The key at index i labels rewards[i], so this order must follow the reward order of the
    // message. Index 4 is null because its label depends on the place, and it is chosen in the
    // loop below.
    static const char* const kRewardKeys[_stQuestDetails_::kRewardCount] = {
        "yinliang2", "jingyan2",   "xueshi",          "tongbaio",    nullptr,
        "banggong",  "chubeijin2", "huanshoujingyan", "zuojijingyan"};
    // Each part is closed with "_". Description "A", second text "B" and one target "C" give
    // "A_B_", then the target heading and "_", then "C_".
    std::string text = details.description + "_" + details.secondText + "_";
    if (!details.targets.empty()) {
        text += std::string(textOf("mubiao")) + "_";
        for (const _stMapPortBrief_& target : details.targets) text += target.name + "_";
    }
    // Window 1017 keeps what its box already showed, placed between the targets and the rewards.
    // The other places ignore oldText.
    if (place == QuestTextPlace::Window1017 && !oldText.empty()) text += oldText + "_";
    text += std::string(textOf("Task of incentives")) + "_";
    for (int i = 0; i < _stQuestDetails_::kRewardCount; ++i) {
        // A reward of zero gets no entry, though the heading above is written even when all are
        // zero. A reward of 50 at index 1 adds the text of "jingyan2" followed by "50_".
        if (details.rewards[i] == 0) continue;
        const char* key = kRewardKeys[i];
        if (!key) key = place == QuestTextPlace::Window1017 ? "zizhi2" : "str00065";
        text += std::string(textOf(key)) + std::to_string(details.rewards[i]) + "_";
    }
    if (!details.itemText.empty()) {
        text += std::string(textOf("wu pin")) + ": " + details.itemText;
        // In the chat popup the item text ends the string without a closing "_".
        if (place != QuestTextPlace::ChatPopup) text += "_";
    }
    return text;
}

// The hub

TaskEventSystem::TaskEventSystem() {
    // The message centre calls back into this object, which is why the destructor takes both
    // registrations out again; otherwise an answer could reach a destroyed object.
    WyMessageCenter* centre = WyMessageCenter::getInstance();
    centre->registCommand(kMsgCalendar, this, WY_MSGFN(TaskEventSystem::processCalendarAction));
    centre->registCommand(kMsgActQuest, this, WY_MSGFN(TaskEventSystem::processActQuestAction));
}

TaskEventSystem::~TaskEventSystem() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

void TaskEventSystem::queryQuestList(int16_t code, uint8_t tab, uint8_t page) {
    // The quest window is opened before the request goes out, because the handler passes a list
    // only to an open window and drops it otherwise. If the window cannot be made, nothing is sent
    // and the busy indicator is not shown.
    if (!getCurentSceneWindowController(kQuestWindowTag)) {
        WyEngine::WyWindowController* window =
            ControllerFactory::getSingleton()->generateControllerByTag(kQuestWindowTag);
        if (!window) return;
        pushWindowControllerToCurentScene(window);
    }
    busy();
    WyDataTransStream request(kMsgActQuest);
    // The page size goes out with the request, so the server is told how many rows one page holds.
    request << code << tab << page << static_cast<uint8_t>(kPageAmount);
    send(request);
}

// The caller does not choose where the details appear: showQuestDetails picks the place when the
// answer comes, from what is open at that time.
void TaskEventSystem::queryTaskDetail(int id, int b) {
    busy();
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(ACTQUEST_QUESTDETAILS_QUERY) << static_cast<int32_t>(id) << static_cast<int32_t>(b);
    send(request);
}

// The answer carries the quest's id, and with the quest window open it refreshes the task list.
void TaskEventSystem::receiveTask(int a, int b) {
    busy();
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(ACTQUEST_QUEST_RECEIVE) << static_cast<int32_t>(a) << static_cast<int32_t>(b);
    send(request);
}

void TaskEventSystem::giveUpTask(int id, uint8_t kind) {
    busy();
    WyDataTransStream request(kMsgActQuest);
    // The kind is sent before the id, the reverse of the parameter order.
    request << static_cast<int16_t>(ACTQUEST_QUEST_DEL) << kind << static_cast<int32_t>(id);
    send(request);
}

void TaskEventSystem::retrocedeTask(int a, int b, int c) {
    busy();
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(ACTQUEST_QUEST_RETROCEDE) << static_cast<int32_t>(a) << static_cast<int32_t>(b)
            << static_cast<int32_t>(c);
    send(request);
}

// No busy indicator is shown here. The answer goes to the script data and not to a window of this
// class.
void TaskEventSystem::questFindRoadByTaskId(int id) {
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(ACTQUEST_QUEST_FINDROAD) << static_cast<int32_t>(id);
    send(request);
}

void TaskEventSystem::questWeekDailyMission() {
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(ACTQUEST_WEEKDAILY_LIST);
    send(request);
}

// The answer comes back as the same code and ends in EventUI::loadEvent, which sorts its rows by
// type and not by the tab asked for.
void TaskEventSystem::requestEventData(uint8_t tab) {
    busy();
    WyDataTransStream request(kMsgCalendar);
    request << static_cast<int16_t>(MSG_CALENDAR_LIST_QUERY) << tab;
    send(request);
}

// The key is the one loadEvent set on the row, so id and type return to the server as they came.
void TaskEventSystem::requestEventDetail(SvMSG key) {
    busy();
    WyDataTransStream request(kMsgCalendar);
    request << static_cast<int16_t>(MSG_CALENDAR_LIST_GETONE) << key.idActivity << key.type;
    send(request);
}

// Sent without the busy indicator. The answer opens the bounty window if it is not open yet.
void TaskEventSystem::queryBountyMission() {
    WyDataTransStream request(kMsgCalendar);
    request << static_cast<int16_t>(MSG_CALENDAR_BOUNTY_MISSIONS);
    send(request);
}

void TaskEventSystem::processActQuestAction(WyDataTransStream* stream) {
    // Closed before the code is read, so that an unreadable or unknown answer does not leave the
    // indicator on screen.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    int16_t code = 0;
    *stream >> code;
    if (stream->failed()) return;
    switch (code) {
        // These three answers share one form, a single quest id, and one effect. Without an open
        // quest window the id is read and dropped, since there is no list to refresh.
        case ACTQUEST_QUEST_DEL:
        case ACTQUEST_QUEST_RECEIVE:
        case ACTQUEST_QUEST_RETROCEDE: {
            int32_t id = 0;
            *stream >> id;
            if (stream->failed()) {
                wyLog("1403 quest action %d cut short: dropped", code);
                return;
            }
            if (TaskUI* window = openWindow<TaskUI>(kQuestWindowTag)) window->refreshTaskList(id);
            return;
        }
        case ACTQUEST_QUESTDETAILS_QUERY:
            showQuestDetails(stream);
            return;
        // Both lists go through one loader; the code goes along so that the loader can tell them
        // apart. It reads the stream itself, from just after the code.
        case ACTQUEST_ABLERECQUEST_QUERY_BYLABEL:
        case ACTQUEST_CURRENDTQUEST_QUERY_BYLABEL:
            if (TaskUI* window = openWindow<TaskUI>(kQuestWindowTag)) window->loadTaskListData(stream, code);
            return;
        case ACTQUEST_QUEST_FINDROAD:
            // The script data receives the stream with the code already taken off, so reading goes
            // on at the first field after it. The other script cases work the same way.
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_QUEST_FINDROAD, stream);
            return;
        case ACTQUEST_DIALOG_INFO:
            MissionSystem::getSingleton()->onStoryMissionMsg(stream);
            return;
        case ACTQUEST_WEEKDAILY_LIST:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_WEEKDAILY_LIST, stream);
            return;
        // A new controller is made for each such answer, and it is pushed only when its init
        // accepts the stream.
        case kCodeEscortOpen: {
            auto* escort = dynamic_cast<EscortUiController*>(
                ControllerFactory::getSingleton()->generateControllerByTag(kEscortWindowTag));
            if (escort && escort->init(stream)) pushWindowControllerToCurentScene(escort);
            return;
        }
        case kCodeEscortRefresh:
            // A refresh never opens the window; without one the answer is dropped.
            if (auto* escort = openWindow<EscortUiController>(kEscortWindowTag)) escort->reFushEscortObj(stream);
            return;
        case ACTQUEST_TREE_OF_LIFE_EXP_ONCE:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_TREE_OF_LIFE_EXP_ONCE, stream);
            return;
        case ACTQUEST_TREE_OF_LIFE_EXP_TOTAL:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_TREE_OF_LIFE_EXP_TOTAL, stream);
            return;
        case kCodeFindRoadList: {
            // The list is shown by the game scene, so on another scene it is not even read.
            if (!onGameScene()) return;
            _findRoad_ list(stream);
            if (list.failed) {
                wyLog("1403 find-road list cut short: dropped");
                return;
            }
            // The tag was checked above, but the method needs the class, so the cast is tested as
            // well.
            if (auto* scene = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene()))
                scene->showTaskFindRoad(list.entries);
            return;
        }
        case kCodeTreviQuery:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_TREVI_FOUNTAIN_QUERY, stream);
            return;
        case kCodeTreviFindRoad:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_TREVI_FOUNTAIN_FINDROAD, stream);
            return;
        case kCodeEscortList:
            LuaData::getSingleton()->setDataTransStream(LuaData_ACTQUEST_ESCORT_QUERYLIST, stream);
            return;
        default:
            return;
    }
}

// The details go to one place only, the first that applies: the popup during a chat, then the
// attribute window's text box, then the quest window. With none of them open they are dropped.
void TaskEventSystem::showQuestDetails(WyDataTransStream* stream) {
    _stQuestDetails_ details(stream);
    if (details.failed) {
        wyLog("1403 quest details cut short: dropped");
        return;
    }
    if (ChatProcessor::getSingleton()->isChating()) {
        showTaskInfo(details);
        return;
    }
    if (WyEngine::WyWindowController* attrib = getCurentSceneWindowController(kAttribWindowTag)) {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(nodeOf(attrib->getWindow(), kAttribTextBox));
        // An open attribute window that lacks the box ends the search; the quest window is not
        // tried after it.
        if (!box) return;
        // The old text is copied before setText replaces it. The null test is needed because a
        // std::string must not be built from a null pointer.
        const std::string old = box->getText() ? box->getText() : "";
        box->setParserDelegate(TextParser::getSingleton());
        box->setText(questDetailText(details, QuestTextPlace::Window1017, old).c_str());
        return;
    }
    if (TaskUI* window = openWindow<TaskUI>(kQuestWindowTag)) window->showTaskDetail(details);
}

void TaskEventSystem::showTaskInfo(const _stQuestDetails_& details) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    // The popup hangs on the scene's UI node, so without one it is not built at all.
    if (!ui) return;
    WyEngine::WyNode* popup = UIEditorParser::getSingleton()->getUIWithFile(kTaskInfoTag);
    if (!popup) return;
    if (auto* window = dynamic_cast<WyEngine::WyWindow*>(popup)) window->setTitle(details.name.c_str());
    popup->setBackgroundColor(kPopupColour);
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(nodeOf(popup, 1))) {
        // The popup shows its text without a parser, unlike the attribute window above, which sets
        // TextParser first.
        box->setParserDelegate(nullptr);
        box->setText(questDetailText(details, QuestTextPlace::ChatPopup).c_str(), scene2d::Color4B(255, 255, 255, 255));
    }
    // The popup only informs: the three buttons of its file are hidden, and one that is missing is
    // passed over.
    for (int tag : {2, 3, 4})
        if (WyEngine::WyNode* button = nodeOf(popup, tag)) button->setIsVisible(false);
    while (ui->getChildByTag(kTaskInfoTag)) ui->removeChildByTag(kTaskInfoTag, true);
    // Earlier popups with this tag have all been removed by now, so at most one is on screen and
    // the newest details replace the older ones.
    ui->addChild(popup, 0, kTaskInfoTag);
}

void TaskEventSystem::processCalendarAction(WyDataTransStream* stream) {
    WyEngine::WyActivityIndicator::getSingleton()->close();
    int16_t code = 0;
    *stream >> code;
    if (stream->failed()) return;
    switch (code) {
        case MSG_CALENDAR_LIST_QUERY: {
            // An open activity window gets the rows added to its lists, so a second tab's answer
            // joins what the first one brought.
            if (auto* events = openWindow<EventUI>(kEventWindowTag)) {
                events->loadEvent(stream);
                return;
            }
            // While this other window is open, a list answer does not put the activity window on
            // top of it.
            if (getCurentSceneWindowController(kCalendarBusyWindowTag)) return;
            auto* events =
                dynamic_cast<EventUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kEventWindowTag));
            if (!events) return;
            pushWindowControllerToCurentScene(events);
            // A new window is filled by the same call as an open one, after it has joined the
            // scene.
            events->loadEvent(stream);
            return;
        }
        case MSG_CALENDAR_LIST_GETONE: {
            // init has to run before getWindow() is asked, because init is what creates the
            // window. For type 105 init returns true after sending its request, the window stays
            // null and nothing is pushed.
            auto* detail = dynamic_cast<EventDetailUI*>(
                ControllerFactory::getSingleton()->generateControllerByTag(kEventDetailWindowTag));
            // A detail without a window (a PK game, a devil activity) is not pushed.
            if (detail && detail->init(stream) && detail->getWindow()) pushWindowControllerToCurentScene(detail);
            return;
        }
        case MSG_CALENDAR_BOUNTY_MISSIONS: {
            // The list is read and tested before a window is opened, so a cut message neither
            // opens an empty board nor changes the one on screen.
            _stBountyTaskList_ list(stream);
            if (list.failed) {
                wyLog("2402 bounty list cut short: dropped");
                return;
            }
            auto* bounty = openWindow<BountyMissionUI>(kBountyWindowTag);
            // Both ways meet in createTaskWnd: a board already open is filled again, and a missing
            // one is made and pushed first.
            if (!bounty) {
                bounty = dynamic_cast<BountyMissionUI*>(
                    ControllerFactory::getSingleton()->generateControllerByTag(kBountyWindowTag));
                if (!bounty) return;
                pushWindowControllerToCurentScene(bounty);
            }
            bounty->createTaskWnd(list);
            return;
        }
        case MSG_CALENDAR_BOUNTY_VIEW: {
            _stTaskView_ view(stream);
            if (view.failed) {
                wyLog("2402 bounty view cut short: dropped");
                return;
            }
            // The view belongs to a board the player is looking at; if it was closed before the
            // answer came, the view is dropped.
            if (auto* bounty = openWindow<BountyMissionUI>(kBountyWindowTag)) bounty->onView(view);
            return;
        }
        case kCodeCalendarOperate:
            LuaData::getSingleton()->setDataTransStream(LuaData_MSG_OPERATE_CALENDAR, stream);
            return;
        case kCodeCalendarSelect:
            LuaData::getSingleton()->setDataTransStream(LuaData_MSG_OPERATE_CALENDAR_SELECT, stream);
            return;
        case kCodeCalendarDetail:
            LuaData::getSingleton()->setDataTransStream(LuaData_MSG_OPERATE_CALENDAR_DETAIL, stream);
            return;
        default:  // 4 to 8 and unknown codes
            return;
    }
}
