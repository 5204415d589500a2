// The chat overlay: a rich-text control showing the newest chat lines (newest on top), growing
// upwards from its anchor over a background sized to it, dropping its oldest line on a timer. The
// game scene's overlay hides while a battle runs; the battle layer keeps a second one that does not.
#pragma once
#include <deque>
#include <string>

#include "Game/src/WyText.h"
#include "scene2d/RefPtr.h"

namespace WyEngine {
class WyNode;
}  // namespace WyEngine

class ChatText : public WyEngine::WyText {
public:
    enum : int {
        kMaxLineBytes = 512,
    };

    // Autoreleased: a text control `width` design units wide (by the horizontal scale) with the
    // font, over the background node (may be null); null when the control cannot be made.
    static ChatText* chatText(unsigned width, const char* font, float size, WyEngine::WyNode* background);
    bool init(unsigned width, const char* font, float size, WyEngine::WyNode* background);
    using WyEngine::WyText::init;

    // The most lines shown; below 1 counts as 1.
    void setMaxShowLine(int lines) { m_nMaxLines = lines; }
    int getMaxShowLine() const { return m_nMaxLines; }
    // Drops the oldest line every `seconds` from now on.
    void setRemoveBottomLineInterval(float seconds);
    float getRemoveBottomLineInterval() const { return m_fInterval; }
    // Hides while a battle runs on the game scene.
    void setAutoHideInBattle(bool hide) { m_bAutoHideInBattle = hide; }

    // The anchor is the lower-left corner: the control stands on it and grows upwards.
    void setPosition(const scene2d::Point& anchor) override;
    const scene2d::Point& getAnchor() const { return m_anchor; }
    // The control and its background.
    void setIsVisible(bool visible) override;

    // A line over 512 bytes is ignored; the oldest goes at the limit; the newest is on top.
    void addShowChatMsg(const char* line);
    void removeBottomLine(float dt = 0);

    const std::deque<std::string>& getLines() const { return m_lines; }
    WyEngine::WyNode* getBackground() const { return m_pBackground.get(); }

private:
    void redraw();
    void place();
    size_t limit() const { return m_nMaxLines < 1 ? 1 : static_cast<size_t>(m_nMaxLines); }

    std::deque<std::string> m_lines;  // newest first
    int m_nMaxLines = 0;
    scene2d::Point m_anchor;
    scene2d::RefPtr<WyEngine::WyNode> m_pBackground;
    float m_fInterval = 0;
    bool m_bAutoHideInBattle = false;
};
