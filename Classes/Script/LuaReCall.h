// A one-shot call-back slot shared by native code and scripts: a text and two ids as payload, a
// native selector and a script handler that reCall fires once each.
#pragma once
#include "World/GameSingleton.h"
#include "WyString.h"

// Created on first use and kept until purged; a reCall in progress keeps a purged instance alive
// until it ends, and a later getSingleton makes a new one.
class LuaReCall : public GameSingleton<LuaReCall> {
public:
    ~LuaReCall() override;

    // The native call-back: `selector` on `target` (not retained) with this object.
    void setReturnSelector(scene2d::Ref* target, scene2d::ObjectFn selector);
    // Takes over `handler`, releasing the one held before.
    void luasetSelector(int handler);
    // Null sets the empty text.
    void setText(const char* text);
    WyString getText() const { return m_text; }
    const char* getszText() const { return m_text.getData(); }

    // Fires the selector, then the script handler with 0; each is cleared, so a second reCall
    // fires nothing until they are armed again. The ids and the text are kept.
    void reCall();

    void setnID(int id) { nID = id; }
    int getnID() const { return nID; }
    void setuID(unsigned int id) { uID = id; }
    int getuID() const { return static_cast<int>(uID); }

    scene2d::Ref* getTarget() const { return m_pTarget; }
    int getScriptHandler() const { return m_nScriptHandler; }

    int nID = 0;
    unsigned int uID = 0;

private:
    WyString m_text;
    scene2d::ObjectFn m_selector = nullptr;
    scene2d::Ref* m_pTarget = nullptr;
    int m_nScriptHandler = 0;
};
