// The chat window's controller so far: the markup expansion of chat text (edit codes, expressions
// and link placeholders), the private-chat prefix, and narrow seams of the window's operations that
// other parts call (each recorded); the window itself comes with the chat window's own work.
#pragma once
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "Game/src/WyWindowController.h"
#include "Game/src/stringObj.h"
#include "World/CallRecord.h"
#include "WyString.h"

class ChatController : public WyEngine::WyWindowController {
public:
    enum : int {
        kItemLinkCommand = 1032001,  // message 1032, sub-code 1: item details
        kPetLinkCommand = 1130099,   // message 1130, action 99: pet details
        kPetLinkKind = 4,
        kExpressionBase = 10000,
        kLastExpression = 23,
        kPrivatePage = 1,
    };

    // The text with its edit codes expanded: "b" + 0-23 an expression, "a" + a bag grid number an
    // item link, "e" + a pet index a pet link (each followed by the colour code), then the
    // placeholders "[skill]", "[task]", "[title]", "[achievement]" replaced by their queued links.
    // With `expressionsOnly` (text from other players) only the expressions expand; items, pets and
    // placeholders stay text and the link queues are left alone.
    static WyString parseEditText(const WyString& colour, const char* text, bool expressionsOnly = false);
    // The colour code of an item type: "*" and a digit.
    static WyString colorStr(int32_t typeId);
    // Markup back to editable text: each link head becomes "&" and the ")" with a colour code right
    // after it goes; the pieces are joined in order.
    WyString reverseParse(const WyString& text);

    // The private-chat prefix: the "toward" text, the name, the "shuo" text.
    static int lengthOfSpeakTo(const char* text);
    static WyString removeSpeakTo(const char* text);
    static WyString insertOrReplaceSpeakTo(const char* text, const char* name);

    // Keeps a copy of the clicked name link; the line menu for that player belongs to the chat window.
    virtual void addChatContentMenu(const WyEngine::stringObj& record);
    const WyEngine::stringObj& getContentRecord() const { return m_contentRecord; }
    // Keeps the text and the channel page; the sending belongs to the chat window.
    virtual void sendChatMsg(const WyString& text, int page) { m_sentLines.emplace_back(text.getData(), page); }
    const std::vector<std::pair<std::string, int>>& getSentLines() const { return m_sentLines; }

    // Seams of the window's pages: "addTextWithIndex <channel> <line>", "setTextWithIndex <channel>
    // <count>", "setSelecteWithIndex <channel>", "setFriendName <name>".
    virtual void addTextWithIndex(int channel, const char* line);
    virtual void setTextWithIndex(int channel, const std::deque<std::string>& lines);
    virtual void setSelecteWithIndex(int channel);
    virtual void setFriendName(const WyString& name);
    const WyString& getFriendName() const { return m_friendName; }

    // The edit text (held here until the window has its edit box).
    virtual WyString getEditText() const { return m_editText; }
    virtual void setEditText(const WyString& text) { m_editText = text; }
    // The label appended to the edit text (when not empty); the link text queued for the label's
    // placeholder ("[skill]", "[task]", "[title]", "[achievement]"; any other queues nothing).
    virtual void insertOtherData(const WyString& label, const WyString& link);

    const CallRecord& record() const { return m_record; }

private:
    WyEngine::stringObj m_contentRecord;
    std::vector<std::pair<std::string, int>> m_sentLines;
    WyString m_friendName;
    WyString m_editText;
    CallRecord m_record;
};
