#include "Social/ChatText.h"

#include <string>

ChatText* ChatText::chatText(float width, const char*, float, int lines) {
    auto* strip = new ChatText();
    if (!strip->init()) {
        strip->release();
        return nullptr;
    }
    strip->m_nLines = lines;
    strip->setContentSize(scene2d::Size(width, kLineHeight * (lines > 0 ? lines : 0)));
    strip->autorelease();
    return strip;
}

void ChatText::addShowChatMsg(const char* text) { m_record.note(std::string("addShowChatMsg ") + (text ? text : "")); }

void ChatText::setRemoveBottomLineInterval(int seconds) {
    m_record.note("setRemoveBottomLineInterval " + std::to_string(seconds));
}
