// The network side of chat: message 1004 in both directions. Channel lines become display lines (a
// head with the channel label and the speaker, then the content) filed in the chat data cache and
// shown in the open chat window, on the game scene's overlay and in the battle layer; horn lines
// and system notices run as scroll tips; message boxes and account results. Made on first use, kept
// by the game singletons and surviving finalization.
#pragma once
#include <cstdint>
#include <vector>

#include "Game/src/WyScrollTip.h"
#include "World/GameSingleton.h"
#include "WyString.h"
#include "scene2d/RefPtr.h"

class ChatController;
class WyDataTransStream;
namespace scene2d {
class Node;
}  // namespace scene2d

// A chat channel: 0 world, 1 private, 2 team, 3 guild, 4 system (5 the horn, filed nowhere).
typedef uint8_t ChatType;

// One incoming chat message (1004), in wire order.
struct __SRV_MSG_INFO__ {
    uint32_t unused1 = 0;
    uint16_t type = 0;  // the talk type
    uint16_t sub = 0;   // sub-code of type 2023
    uint32_t unused2 = 0;
    WyString sender;
    WyString target;
    WyString content;
    bool failed = false;

    __SRV_MSG_INFO__() = default;
    explicit __SRV_MSG_INFO__(WyDataTransStream* stream);
};

// The details of a title link (inside 1103 sub-code 42).
struct _stTitleAmendChatInfo_ {
    uint32_t unused1 = 0;
    uint32_t unused2 = 0;
    WyString name;
    WyString description;
    WyString attributes;
    bool failed = false;

    explicit _stTitleAmendChatInfo_(WyDataTransStream* stream);
};

// The details of an achievement link (handed over by scripts).
struct _stAchieveInfo_ {
    uint32_t unused1 = 0;
    uint32_t unused2 = 0;
    uint32_t points = 0;
    uint32_t completed = 0;
    uint32_t required = 0;
    WyString name;
    WyString target;
    uint32_t unused3 = 0;
    uint32_t unused4 = 0;
    uint32_t unused5 = 0;
    WyString unused6;
    WyString unused7;
    uint8_t unused8 = 0;
    bool failed = false;

    explicit _stAchieveInfo_(WyDataTransStream* stream);
};

class ChatProcessor : public GameSingleton<ChatProcessor> {
public:
    enum : int {
        kChatWindowTag = 9000,  // the chat window on the current scene's window stack
        kQuickRegisterTag = 3010,
        kBattleLayerTag = 256,
        kGameSceneTag = 2,
        kHornTipOffset = 60,  // design units below the window's top
        kNoticeTipOffset = 40,
        kInstantTipOffset = 20,
        kHornChannel = 5,
    };
    enum : uint16_t {
        _MSG_TALK = 1004,
        kTalkPrivate = 2001,
        kTalkTeam = 2003,
        kTalkGuild = 2004,
        kTalkSystem = 2005,
        kTalkHorn = 2010,
        kTalkNotice = 2011,
        kTalkBox = 2018,
        kTalkWorld = 2021,
        kTalkSystem2 = 2022,
        kTalkBoxUnlessSub = 2023,
        kTalkGM = 2026,
        kTalkInstantTip = 2028,
        kTalkBoxUnlessRereg = 2100,
        kAccountResult = 2101,  // talk type of the account results
        kTalkBox2 = 2104,
        kQuietSub = 50,  // the 2023 sub-code that shows nothing
    };
    static constexpr float kTipSeconds = 10.0f;

    // Registers 1004.
    ChatProcessor();
    ~ChatProcessor() override;

    // 1004: closes the busy indicator, then by talk type (a cut message is dropped).
    void processMessage(WyDataTransStream* stream);
    void processChannelMessage(const __SRV_MSG_INFO__& info);
    // The channel of a talk type, -1 for none.
    static int convertToChannelIndex(uint16_t type);
    // The talk type a page sends with.
    static int16_t sendTypeOfPage(int page);
    // Sends 1004 {i32 0, i16 type (2026 towards "GM"), u16 0, i32 0, sender, target, content}.
    void sendTalkPacket(int16_t type, const WyString& content, const WyString& target, const WyString& sender);
    // A line head: label, the clickable name with `withLink`, the speaker and the addressee, the colon.
    WyString getChatStr(int index, const WyString& sender, const WyString& target, bool isSelf, bool withLink);
    // Files a finished line under a channel 0-4 and shows it in the open chat window.
    void addMessage(ChatType channel, const char* line);

    void startHornScrollTip();
    void onHornMsgScollTipEnd(scene2d::Node* tip);
    void startGMScrollTip();
    void onGMMsgScollTipEnd(scene2d::Node* tip);
    bool isNoticeIdle() const { return m_bNoticeIdle; }

    // The chat window is on the current scene's window stack; false without a stack.
    bool isChating() const;
    // The chat window pushed on the running scene; null when the factory gives none.
    ChatController* pushChatController();
    // The chat window on the private page with the name as target; nothing for an empty name.
    void talkToFriend(const char* name);
    // The chat window with the private prefix for the name in front of its edit text, on top.
    void sendMessageToFriendAndShow(const char* name);
    // The index of the line in the current channel's cache; -1 while the chat window is closed.
    int getChatCopyMark(const char* line) const;

private:
    // The open chat window, or null.
    static ChatController* openChatController();
    WyEngine::WyScrollTip* showTip(const char* text, int offset, scene2d::NodeFn onEnd);
    void forgetTip(scene2d::Node* tip);

    bool m_bNoticeIdle = true;
    std::vector<scene2d::RefPtr<WyEngine::WyScrollTip>> m_tips;  // running tips that call back here
};
