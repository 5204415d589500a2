// Stand-in of the chat strip over the map: a node of the asked width that records the lines and the
// removal interval it is given. The drawn lines come with the chat's own work.
#pragma once
#include "Game/src/WyNode.h"
#include "World/CallRecord.h"

class ChatText : public WyEngine::WyNode {
public:
    static constexpr float kLineHeight = 20;  // engine points a line

    // Autoreleased and initialised: width in engine points, the font, its size and the most lines
    // shown; null when init fails.
    static ChatText* chatText(float width, const char* font, float size, int lines);

    // "addShowChatMsg <text>"; "setRemoveBottomLineInterval <seconds>".
    virtual void addShowChatMsg(const char* text);
    virtual void setRemoveBottomLineInterval(int seconds);

    int getMaxLines() const { return m_nLines; }
    const CallRecord& record() const { return m_record; }

private:
    int m_nLines = 0;
    CallRecord m_record;
};
