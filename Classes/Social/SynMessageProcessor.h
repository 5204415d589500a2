// Requests of the syndicate: the mute request the chat window sends for a player.
#pragma once

class SynMessageProcessor {
public:
    enum : int { kMsgSyndicate = 1107, kProhibitTalk = 71 };

    // Sends 1107 {i16 71, i32 hero id, str name}; a null name is sent empty.
    static void prohibitTalk(const char* name);
};
