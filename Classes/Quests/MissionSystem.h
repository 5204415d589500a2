// Story missions: the dialogue the server sends as quest answer 30, kept until its lines are
// played one by one in the story window (2006), and the acceptance sent after the last line.
// Made on first use and never deleted.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/src/WyNode.h"
#include "Game/src/WyWindowController.h"
#include "World/GameSingleton.h"

class WyDataTransStream;

// One line of a dialogue.
struct __stQuestDialogInfo__ {
    int32_t idSpeaker = 0;  // the hero's id for the player's own lines, else an NPC on the map
    uint32_t carried1 = 0;
    std::string text;   // rich text
    std::string reply;  // the "next" button's title
    uint32_t carried2 = 0;
    uint32_t carried3 = 0;
};

// The dialogue record.
struct __QuestDialogInfo_Msg__ {
    int32_t idQuest = 0;
    uint32_t idSecond = 0;
    std::string carried;
    int8_t kind = 0;
    std::vector<__stQuestDialogInfo__> lines;
    bool failed = false;

    __QuestDialogInfo_Msg__() = default;
    explicit __QuestDialogInfo_Msg__(WyDataTransStream* stream);
};

class MissionSystem : public GameSingleton<MissionSystem> {
public:
    enum : int {
        kMsgActQuest = 1403,
        kActionDialog = 30,
        kStoryWindowTag = 2006,
    };

    // Quest answer 30.
    void onStoryMissionMsg(WyDataTransStream* stream);
    // The lines left of the stored dialogue, null without one.
    std::vector<__stQuestDialogInfo__>* getDialogInfo();
    // 1403 [i16 30][i32 quest][i8 kind][u32 second] from the stored dialogue; nothing without one.
    void sendAcceptStoryMission();

private:
    std::unique_ptr<__QuestDialogInfo_Msg__> m_pDialog;
};

// The story window: one line at a time, the speaker's figure and name, the reply on "next".
class StoryMissionsWindow : public WyEngine::WyWindowController {
public:
    enum : int {
        kWindowTag = 2006,
        kPortrait = 2,
        kSpeakerName = 3,
        kTextBox = 4,
        kNextButton = 5,
        kRightEdgeFirst = 20226,
        kRightEdgeLast = 20228,
    };

    // Loads file 2006 and shows the first line; false when the file does not load.
    bool init();
    using WyEngine::WyWindowController::init;

    void onClickNext(scene2d::Node* node);
    void onEndDialog();
    // The speaker's figure and name; nothing for a speaker that is neither the hero nor an NPC on
    // the hero's map.
    void setLookFace(int idSpeaker);

private:
    WyEngine::WyNode* child(int tag) const;
    WyEngine::WyNode* m_pNext = nullptr;
};
