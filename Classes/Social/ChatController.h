// Seam of the chat window's controller: what a clicked player-name link hands it.
#pragma once
#include "Game/src/WyWindowController.h"
#include "Game/src/stringObj.h"

class ChatController : public WyEngine::WyWindowController {
public:
    // Keeps a copy of the clicked name link; the line menu for that player belongs to the chat window.
    virtual void addChatContentMenu(const WyEngine::stringObj& record);
    const WyEngine::stringObj& getContentRecord() const { return m_contentRecord; }

private:
    WyEngine::stringObj m_contentRecord;
};
