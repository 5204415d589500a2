// A number shown as plain text or built from a sprite sheet of digits and signs; on entering the
// stage it can fly to a position and then remove itself (damage and reward numbers).
#pragma once
#include <cstdint>

#include "Game/src/WyHandler.h"
#include "Game/src/WyNode.h"
#include "WyString.h"

namespace WyEngine {

class WyDigitNode : public WyNode {
public:
    enum : int {
        kFirstSheet = 673020,  // "battleImg/<kFirstSheet + style>.png"
        kMaxStyle = 4,
        kPlusCell = 10,
        kMinusCell = 11,
    };

    static WyDigitNode* getDigitNode(const char* text, const scene2d::Color4B& colour);
    static WyDigitNode* getDigitNode(const WyString& text, uint8_t style, bool flag, int width, int height);

    WyDigitNode();
    ~WyDigitNode() override;

    using WyNode::init;
    // A label in "Arial" 15 by the font rule, in the colour.
    bool init(const char* text, const scene2d::Color4B& colour);
    bool init(const WyString& text, uint8_t style, bool flag, int width, int height);
    // One image per byte of the text, each a width x height cell (design units) of the style's
    // sheet; the node is one cell wider than the text. False for a style above 4. The flag is not used.
    bool setDigit(const WyString& text, uint8_t style, bool flag, int width, int height);

    // Design units; (0, 0) means no flight.
    void setToPos(const scene2d::Point& position) { m_toPos = position; }
    const scene2d::Point& getToPos() const { return m_toPos; }
    void setMoveTime(float seconds) { m_fMoveTime = seconds; }
    void isMoveToPosRemove(bool remove) { m_bRemoveAfterMove = remove; }
    // Called with the node when its flight ends.
    void setSelectorOnMoveToPosCompleted(scene2d::Ref* target, scene2d::NodeFn selector);
    void onMoveToPosCompleted();

    void onEnter() override;

private:
    scene2d::Point m_toPos;
    WyHandler m_moveCompleted;
    float m_fMoveTime = 1.0f;
    bool m_bRemoveAfterMove = true;
};

}  // namespace WyEngine
