#include "Script/LuaReCall.h"

#include "scene2d/ScriptEngine.h"

LuaReCall::~LuaReCall() {
    int handler = m_nScriptHandler;
    m_nScriptHandler = 0;
    if (handler != 0) scene2d::ScriptEngineManager::releaseHandler(handler);
}

void LuaReCall::setReturnSelector(scene2d::Ref* target, scene2d::ObjectFn selector) {
    m_pTarget = target;
    m_selector = selector;
}

void LuaReCall::luasetSelector(int handler) {
    int old = m_nScriptHandler;
    m_nScriptHandler = handler;
    if (old != 0 && old != handler) scene2d::ScriptEngineManager::releaseHandler(old);
}

void LuaReCall::setText(const char* text) { m_text = text ? text : ""; }

void LuaReCall::reCall() {
    // Either call-back may purge this object; it stays alive until both have run.
    retain();
    if (m_pTarget && m_selector) (m_pTarget->*m_selector)(this);
    m_pTarget = nullptr;
    m_selector = nullptr;
    if (m_nScriptHandler != 0) {
        scene2d::ScriptEngineManager::runHandler(m_nScriptHandler, 0);
        // The script may have replaced its handler during the run: whatever is held now goes.
        int handler = m_nScriptHandler;
        m_nScriptHandler = 0;
        if (handler != 0) scene2d::ScriptEngineManager::releaseHandler(handler);
    }
    release();
}
