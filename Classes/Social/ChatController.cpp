#include "Social/ChatController.h"

void ChatController::addChatContentMenu(const WyEngine::stringObj& record) { m_contentRecord = record; }
