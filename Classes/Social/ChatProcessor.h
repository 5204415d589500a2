// Seam of the chat message processor: the singleton's life (made on first use, kept by the game
// singletons, purged by finalization where it is one of the purged set) and what rich-text links ask
// of chat.
#pragma once
#include "World/GameSingleton.h"

class ChatProcessor : public GameSingleton<ChatProcessor> {
public:
    enum : int {
        kChatWindowTag = 9000,  // the chat window on the current scene's window stack
    };

    // The chat window is on the current scene's window stack; false without a stack.
    bool isChating() const;
    // The index of the line in the current channel's cache; -1 while there is no chat line cache.
    int getChatCopyMark(const char* line) const;
};
