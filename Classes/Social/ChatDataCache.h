// The memory of chat that outlives the chat window: the lines of the five channels, the queues of
// horn lines and notices waiting for their scroll tips, recent speakers, the shield list, the link
// texts waiting for the edit box's placeholders, the player's colour prefix, the closed channels
// with their file, and the current channel. Made on first use and never deleted.
#pragma once
#include <cstdint>
#include <deque>
#include <list>
#include <queue>
#include <string>

#include "WyString.h"
#include "scene2d/Ref.h"

class ChatDataCache : public scene2d::Ref {
public:
    enum : int {
        kChannelCount = 5,  // world, private, team, guild, system
        kLineLimit = 30,
        kRecentContacts = 6,
    };
    static constexpr const char* kChannelSetFile = "Chat_ChannelSet_Info";

    static ChatDataCache* _singleton;
    static ChatDataCache* getSingleton();

    bool isClosedChannel(uint8_t channel) const;
    // True when the name is shielded; with `remove` a found name is also taken off.
    bool isByShield(const WyString& name, bool remove);
    // Adds the name at the end unless it is there, or takes it off.
    void setShield(const WyString& name, bool add);
    // The first line of the current channel equal to the text; -1 when none.
    int getMsgIndexWithMsg(const char* line) const;
    // Line i of the current channel; empty outside the list.
    std::string getMsgWithIndex(int index) const;
    // The name at the front; the oldest of six goes first.
    void addToRecentlyContactsList(const char* name);
    // Appends a line to a channel 0-4, dropping the oldest at the limit.
    void addMessageWithType(uint8_t channel, const char* line);

    // The closed flags from the channel file: false (nothing changed) when it is missing, empty or
    // shorter than five integers.
    bool getChannelSet();
    // Writes the five flags as 0 or 1; false when the file cannot be stored.
    bool saveChannelSet() const;
    static std::string channelSetPath();

    std::queue<std::string> hornQueue;
    std::queue<std::string> noticeQueue;
    std::deque<std::string> recentContacts;
    std::deque<std::string> channelLines[kChannelCount];
    std::list<WyString> shieldList;
    std::queue<std::string> skillLinks;
    std::queue<std::string> titleLinks;
    std::queue<std::string> achievementLinks;
    std::queue<std::string> taskLinks;
    WyString colourPrefix = "*0";
    uint8_t closedFlags[kChannelCount] = {};
    int currentChannel = 0;
    int lineLimit = kLineLimit;

private:
    ChatDataCache();
};
