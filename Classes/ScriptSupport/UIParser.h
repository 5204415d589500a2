// Window files of the older format (ui/<N>.ui in the shipped resources): a window of buttons,
// lists, edits, text boxes and tables with focus neighbours, built as a layout preview with
// placeholder titles. BaseParser is the element record every child carries.
#pragma once
#include <cstdint>

#include "scene2d/Ref.h"

class WyInputStream;

namespace WyEngine {
class WyNode;
class WyWindow;
}  // namespace WyEngine

class BaseParser : public scene2d::Ref {
public:
    enum : int {
        kIdModulus = 100000000,
        kVisibleFlag = 8,
    };
    // Reads a base record; autoreleased. The neighbours are B + their low 8 bits, B the element
    // id modulo 10^8 rounded down to a thousand.
    static BaseParser* LoadBaseData(int id, int kind, WyInputStream* stream);

    virtual int getUpID() const { return m_upId; }
    virtual void setUpID(int v) { m_upId = v; }
    virtual int getDownID() const { return m_downId; }
    virtual void setDownID(int v) { m_downId = v; }
    virtual int getLeftID() const { return m_leftId; }
    virtual void setLeftID(int v) { m_leftId = v; }
    virtual int getRightID() const { return m_rightId; }
    virtual void setRightID(int v) { m_rightId = v; }
    virtual uint8_t getUIType() const { return m_uiType; }
    virtual void setUIType(uint8_t v) { m_uiType = v; }
    virtual int16_t getLTopX() const { return m_x; }
    virtual void setLTopX(int16_t v) { m_x = v; }
    virtual int16_t getLTopY() const { return m_y; }
    virtual void setLTopY(int16_t v) { m_y = v; }
    virtual int getWidth() const { return m_width; }
    virtual void setWidth(int v) { m_width = v; }
    virtual int getHeight() const { return m_height; }
    virtual void setHeight(int v) { m_height = v; }
    virtual bool getVisible() const { return m_visible; }
    virtual void setVisible(bool v) { m_visible = v; }
    virtual bool getFocus() const { return m_focus; }
    virtual void setFocus(bool v) { m_focus = v; }
    virtual int getReferenceIndex() const { return m_referenceIndex; }
    virtual void setReferenceIndex(int v) { m_referenceIndex = v; }
    virtual int getTxtColor() const { return m_txtColor; }
    virtual void setTxtColor(int v) { m_txtColor = v; }
    virtual int getUIMode() const { return m_uiMode; }
    virtual void setUIMode(int v) { m_uiMode = v; }

private:
    int m_upId = -1, m_downId = -1, m_leftId = -1, m_rightId = -1;
    uint8_t m_uiType = 0;
    int16_t m_x = 0, m_y = 0;
    int m_width = 0, m_height = 0;
    bool m_visible = false, m_focus = false;
    int m_referenceIndex = -1;
    int m_txtColor = 0;
    int m_uiMode = 0;
};

class UIParser : public BaseParser {
public:
    enum : int {
        kKindButton = 2,
        kKindList = 4,
        kKindEdit = 7,
        kKindText = 11,
        kKindTable = 12,
        kMaxTableCells = 1024,  // placeholder buttons one table makes
    };
    // Builds ui/<window>.ui of the shipped resources, adds it to the running scene itself and
    // returns it autoreleased; null for a missing or cut file.
    static WyEngine::WyWindow* CreateNewWnd(int window);
    // One child record each; null when the record is cut short or its sizes are unusable.
    static WyEngine::WyNode* CreateNewBtn(int id, int kind, WyInputStream* stream);
    static WyEngine::WyNode* CreateNewList(int id, int kind, WyInputStream* stream);
    static WyEngine::WyNode* CreateNewEdit(int id, int kind, WyInputStream* stream);
    static WyEngine::WyNode* CreateNewText(int id, int kind, WyInputStream* stream);
    static WyEngine::WyNode* CreateNewTableBox(int id, int kind, WyInputStream* stream);
};
