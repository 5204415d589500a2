// Seam of the chat window's controller: what a clicked player-name link hands it and the lines
// other windows send through it.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Game/src/stringObj.h"
#include "WyString.h"

class ChatController : public WyEngine::WyWindowController {
public:
    // Keeps a copy of the clicked name link; the line menu for that player belongs to the chat window.
    virtual void addChatContentMenu(const WyEngine::stringObj& record);
    const WyEngine::stringObj& getContentRecord() const { return m_contentRecord; }
    // Keeps the text and the channel page; the sending belongs to the chat window.
    virtual void sendChatMsg(const WyString& text, int page) { m_sentLines.emplace_back(text.getData(), page); }
    const std::vector<std::pair<std::string, int>>& getSentLines() const { return m_sentLines; }

private:
    WyEngine::stringObj m_contentRecord;
    std::vector<std::pair<std::string, int>> m_sentLines;
};
