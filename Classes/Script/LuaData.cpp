#include "Script/LuaData.h"

#include "WyDataTransStream.h"
#include "scene2d/ScriptEngine.h"

LuaData::~LuaData() {
    std::map<int, int> handlers;
    handlers.swap(m_handlers);
    for (const auto& entry : handlers) scene2d::ScriptEngineManager::releaseHandler(entry.second);
}

void LuaData::luaSetSelectorOnRecvData(int handler, EnumLuaData key) {
    luaSetSelectorOnRecvData(handler, static_cast<int>(key));
}

void LuaData::luaSetSelectorOnRecvData(int handler, int key) {
    auto it = m_handlers.find(key);
    if (it != m_handlers.end()) {
        int old = it->second;
        m_handlers.erase(it);
        scene2d::ScriptEngineManager::releaseHandler(old);
    }
    if (handler != 0) m_handlers[key] = handler;
}

int LuaData::getHandler(int key) const {
    auto it = m_handlers.find(key);
    return it == m_handlers.end() ? 0 : it->second;
}

void LuaData::setDataTransStream(EnumLuaData key, WyDataTransStream* stream) {
    setDataTransStream(static_cast<int>(key), stream);
}

void LuaData::setDataTransStream(int key, WyDataTransStream* stream) {
    if (!stream) return;
    int handler = getHandler(key);
    if (handler == 0) return;
    // The handler may purge this object or feed another stream; both are undone after the run.
    retain();
    WyDataTransStream* outer = m_pStream;
    m_pStream = stream;
    scene2d::ScriptEngineManager::runHandler(handler);
    m_pStream = outer;
    if (stream != outer) {
        // The feeder keeps the stream only for its own handler: a script value kept past the run
        // answers "invalid 'self'" instead of reaching a stream that may be gone.
        if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
            engine->onObjectDestroyed(stream);
    }
    release();
}
