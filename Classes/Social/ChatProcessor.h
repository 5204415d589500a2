// Seam of the chat message processor: the singleton's life (made on first use, kept by the game
// singletons, surviving finalization), message 1004 as far as the account results of type 2101
// (other types are dropped), and what rich-text links ask of chat.
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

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

class ChatProcessor : public GameSingleton<ChatProcessor> {
public:
    enum : int {
        kChatWindowTag = 9000,  // the chat window on the current scene's window stack
        kQuickRegisterTag = 3010,
    };
    enum : uint16_t {
        _MSG_TALK = 1004,
        kAccountResult = 2101,  // talk type of the account results
    };

    // Registers 1004.
    ChatProcessor();
    ~ChatProcessor() override;

    // 1004: closes the busy indicator, then the account results: "PASSWDOK" tells the password was
    // changed, "ACCOK" completes the quick registration, "NEW_ROLE" does nothing, any other text
    // returns to the login scene with it and shows it.
    void processMessage(WyDataTransStream* stream);

    // The chat window is on the current scene's window stack; false without a stack.
    bool isChating() const;
    // The index of the line in the current channel's cache; -1 while there is no chat line cache.
    int getChatCopyMark(const char* line) const;
};
