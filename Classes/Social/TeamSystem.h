// The client's copy of the player's team: three member slots filled by message 1026, every team
// request of message 1023, the invitation and join-request dialogs, the auto-invite and button
// timers, and the chain in which members walk after a leading hero.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "World/GameSingleton.h"
#include "WyString.h"
#include "scene2d/Types.h"

class WyDataTransStream;
class WyRole;
class MapLayer;

namespace scene2d {
class Node;
}  // namespace scene2d

// The equipment shown on a member's role: part key to item id, ordered by key.
struct st_UserPhoto {
    uint8_t unused = 0;
    std::map<uint8_t, int32_t> parts;

    // Reads the record; false when it is cut short.
    bool read(WyDataTransStream* stream);
};

// One member; an empty record has id 0, the name " " and position 0.
struct __TeamMemberInfo_Type {
    int32_t id = 0;
    std::string name = " ";
    uint32_t look = 0;
    int32_t hp = 0;
    int32_t maxHp = 0;
    int32_t mp = 0;
    int32_t maxMp = 0;
    uint16_t job = 0;
    uint16_t level = 0;
    uint8_t position = 0;  // the row in the team window, 1..3; 0 marks an empty slot
    uint8_t flags = 0;     // kFlagLeader, kFlagTempLeave
    st_UserPhoto photo;

    static constexpr uint8_t kFlagLeader = 1;
    static constexpr uint8_t kFlagTempLeave = 2;

    // Reads the record; false when it is cut short.
    bool read(WyDataTransStream* stream);
};
// The scripts' name of a member.
using TeamMemberInfo = __TeamMemberInfo_Type;

// The players asking to join.
struct st_TeamApplyList {
    std::vector<__TeamMemberInfo_Type> members;

    // Reads the whole list; false (and no members) when it is cut short.
    bool read(WyDataTransStream* stream);
};

// A join request; only the id and the name are used.
struct __MsgRequestJoinTeam_Type {
    int32_t id = 0;
    std::string name;
    int16_t number = 0;
    uint32_t value = 0;
    uint8_t first = 0;
    uint8_t second = 0;

    bool read(WyDataTransStream* stream);
};

class TeamSystem : public GameSingleton<TeamSystem> {
public:
    static constexpr int kMemberSlots = 3;
    static constexpr uint16_t kTeamMessage = 1023;
    static constexpr uint16_t kTeamMemberMessage = 1026;
    static constexpr int kTeamWindowTag = 2001;
    static constexpr int kApplyListWindowTag = 2023;
    static constexpr float kAutoInviteInterval = 1.0f;
    static constexpr float kButtonInterval = 1.0f;
    static constexpr float kFollowInterval = 0.2f;
    static constexpr int kAutoInviteTicks = 60;
    static constexpr float kFollowDistance = 20.0f;  // map points on either axis
    static constexpr size_t kInviteTextBytes = 128;  // with the terminator

    // Text keys of the professions, by profession index.
    static const char* const professionNameKeys[15];

    TeamSystem();
    ~TeamSystem() override;

    // Fields in their order.
    int lastRequesterId = 0;
    int selectedPlayerId = 0;
    int autoInviteTicks = 0;
    bool leaveRequested = false;
    bool quitRequested = false;
    bool autoAccept = false;
    // Team invitations are refused while set (the stored settings write it).
    bool autoRefuse = false;
    bool autoInvite = false;
    __TeamMemberInfo_Type members[kMemberSlots];

    // Queries, in slot order.
    bool iSALeader(int id) const;
    int getLeaderID() const;
    bool isTempLeave(int id) const;
    bool isATeamMember(int id) const;
    __TeamMemberInfo_Type* getMemberByID(int id);
    int getIDbyUIPos(int row) const;
    int getMemberCount() const;
    __TeamMemberInfo_Type* getMemberInfo() { return members; }
    int getIDOfPlayerSelected() const { return selectedPlayerId; }
    void setPlayerSlected(int id) { selectedPlayerId = id; }
    // A new role for a lookface (autoreleased).
    WyRole* getTeamRole(unsigned look);

    // A member's life and mana as the attribute message gives them; the first slot with the id.
    void setUserBlood(unsigned id, int value);
    void setUserMaxBlood(unsigned id, int value);
    void setUserMana(unsigned id, int value);
    void setUserMaxMana(unsigned id, int value);

    // The team window with the page selected (0 main menu, 1 shortcut); nothing while it is open.
    void showTeamWindow(unsigned page = 0);
    void refreshTeamWindow();
    void refreshSurroundingPlayerList(int filter);

    void deleteTeamMember(int id);
    void clearTeamData();

    // Handlers of 1023 and 1026, given the stream after the id.
    void processTeamMsg(WyDataTransStream* stream);
    void processTeamMember(WyDataTransStream* stream);

    // Requests (1023).
    void sendCreateTeam();
    void sendLeaveTeam();
    void sendInviteJoinTeam(int id);
    void sendAcceptInvite(int id);
    void sendRefuseInvite(int id);
    void sendRequsetJoinTeam(int id);
    void sendAcceptJoinTeam(int id);
    void sendAcceptJoinTeam();
    void sendRefuseJoinTeam(int id);
    void sendRefuseJoinTeam();
    void sendClearApplyInvte();
    void sendQuitTeam();
    void sendKickOutTeam(int row);
    void sendAutoRefSet();
    void sendAutoJionSet();
    void sendChangePos(int row, int newRow);
    void sendOpenAutoJion();
    void sendOpenApplyList();
    void sendPromoteleLeader(int row);
    void sendAutoJoinTeamSuccess();
    void sendDealTeamOnOtherUI(const WyString& name);
    void sendBackTeam();
    void sendTempLeave();

    // The dialogs; the text is the other player's name.
    void showInviteJoinTeamWin(int id, const char* text);
    void showRequestJoinTeamWin(int id, const char* text);
    // Dialog buttons, given the dialog (its content holds the other player's id).
    void onClickedAcceptInvite(scene2d::Node* dialog);
    void onClickedRefuseInvite(scene2d::Node* dialog);
    void onClickedAcceptRequest(scene2d::Node* dialog);
    void onClickedRefuseRequest(scene2d::Node* dialog);

    // Timers.
    void forAutoIvite(float dt);
    void updateBtn(float dt);
    void upDateTeamWork(float dt);
    // Moves the members on the hero's map toward the point, each after the one before.
    void teamWork(uint8_t direct, const scene2d::Point& point);

    // Where the members follow from: the hero's position after the last chain step.
    const scene2d::Point& getFollowPoint() const { return m_followPoint; }

private:
    void onMsgLeaveTeam(WyDataTransStream* stream);
    void onMsgInviteJoinTeam(WyDataTransStream* stream);
    void onMsgRequestJoinTeam(WyDataTransStream* stream);
    void onMsgDismissTeam();
    void onMsgKickOutTeamMember(WyDataTransStream* stream);
    void onMsgAutoWolkClose();
    void onMsgPromotedCaptain(WyDataTransStream* stream);
    void onMsgAddTeamMember(WyDataTransStream* stream);
    void onMsgChangePos(WyDataTransStream* stream);
    void onMsgApplyList(WyDataTransStream* stream);
    void onMsgMemberFlags(WyDataTransStream* stream);

    void sendAction(int16_t action, bool busy);
    void sendActionWithId(int16_t action, int32_t id, bool busy);
    void sendActionWithZeroAndId(int16_t action, int32_t id, bool busy);
    __TeamMemberInfo_Type* firstSlotWithId(unsigned id);

    // The follow point is taken from the hero when he becomes leader or changes map.
    bool m_bFollowing = false;
    const MapLayer* m_pFollowMap = nullptr;  // compared only
    uint32_t m_nFollowMap = 0;
    scene2d::Point m_followPoint;
};
