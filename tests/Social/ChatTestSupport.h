// Shared set-up of the chat tests: the game scene running over the compiled resources with the
// hero on the map, a fresh chat data cache, and helpers that feed 1004 and read what was sent.
#pragma once
#include <string>
#include <vector>

#include "../Map/MapTestSupport.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Social/ChatController.h"
#include "Social/ChatDataCache.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatText.h"
#include "World/ShellHelpers.h"

namespace chattest {

inline void resetCache() {
    if (ChatDataCache::_singleton) ChatDataCache::_singleton->release();
    ChatDataCache::_singleton = nullptr;
}

inline const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// The fields of one 1004.
inline std::vector<std::string> talk(int type, const std::string& sender, const std::string& target,
                                     const std::string& content, int sub = 0) {
    return {"u32:0",
            "u16:" + std::to_string(type),
            "u16:" + std::to_string(sub),
            "u32:0",
            "str:" + sender,
            "str:" + target,
            "str:" + content};
}

// The chat window pushed on the running scene's stack, as the chat button opens it.
inline ChatController* openChatWindow() {
    ChatController* chat = ChatProcessor::getSingleton()->pushChatController();
    if (!chat) return nullptr;
    // The slide in, then the push's end (a new action's first step adds no time).
    scene2d::test::tick(1.0f);
    scene2d::test::tick(1.0f);
    return chat;
}

// The plain text a page of the open window shows.
inline std::string pageText(ChatController* chat, int channel) {
    WyEngine::WyTextBox* box = chat ? chat->getPageTextBox(channel) : nullptr;
    return box ? box->getPlainText().str() : std::string();
}

class ChatFixture {
public:
    ChatFixture() {
        resetCache();
        m_map.runGameScene();
        m_map.placeHero(300, 300);
        ChatProcessor::getSingleton();
        WyNetProbe::clear();
    }
    ~ChatFixture() { resetCache(); }

    static void inject(const std::vector<std::string>& fields) { WyMessageCenter::getInstance()->inject(1004, fields); }
    static ChatDataCache* cache() { return ChatDataCache::getSingleton(); }
    GameScene* scene() const { return m_map.scene(); }
    ChatText* overlay() const { return m_map.scene()->getChatText(); }
    maptest::MapFixture& map() { return m_map; }

private:
    maptest::MapFixture m_map;
};

}  // namespace chattest
