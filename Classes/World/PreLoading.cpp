/*
 * Runs the preload scripts, waits for the image half and the animation-group half, and later runs
 * the start-up scripts listed in an ini file. preLoading loads both scripts before it calls the
 * global functions they define. Each half ends in its own call-back, which sets a flag and calls
 * preLoadEnd; the one that arrives last finds both flags set and passes the end to the installed
 * hook. loadLua is a separate step that the preload does not call.
 */
#include "World/PreLoading.h"

#include <string>

#include "Game/src/WyEdit.h"
#include "Script/ScriptGlobals.h"
#include "World/PreLoadDat.h"
#include "WyPath.h"
#include "WyPreLoadImage.h"
#include "lua.hpp"
#include "scene2d/FileUtils.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"

namespace {

PreLoading::PreLoadingOkHook g_preLoadingOk = nullptr;

constexpr const char* kScriptDirectory = "lua";
constexpr unsigned kShortestIniLine = 4;  // shorter lines name no script

// The script lua/<name> through the resource lookup; a missing one is skipped.
void runResourceScript(scene2d::ScriptEngine* engine, const char* name) {
    WyString path = WyPath::getInstance()->getResourceFile(kScriptDirectory, name);
    if (path.isEmpty()) {
        scene2d::log("preLoading: no %s/%s", kScriptDirectory, name);
        return;
    }
    engine->runFile(path.str());
}

// Whether the script defines the global function; an engine that cannot tell is taken at its word.
bool hasGlobalFunction(scene2d::ScriptEngine* engine, const char* name) {
    auto* lua = dynamic_cast<scene2d::LuaEngine*>(engine);
    lua_State* L = lua ? lua->getLuaState() : nullptr;
    if (!L) return true;
    // lua_getglobal pushes a value even for an unknown name (nil), so the pop below is needed in
    // both cases to leave the Lua stack as it was.
    lua_getglobal(L, name);
    const bool found = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return found;
}

// Runs the global function; false (one log line) when there is none, so its half will never end.
bool startHalf(scene2d::ScriptEngine* engine, const char* function) {
    if (!hasGlobalFunction(engine, function)) {
        scene2d::log("preLoading: no global function %s; its half counts as done", function);
        return false;
    }
    engine->runGlobal(function);
    return true;
}

}  // namespace

void PreLoading::setPreLoadingOkHook(PreLoadingOkHook hook) { g_preLoadingOk = hook; }

void PreLoading::preLoading() {
    scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine) {
        scene2d::log("preLoading: no script engine");
        return;
    }
    runResourceScript(engine, "preLoadingDat.lua");
    runResourceScript(engine, "preLoadingImg.lua");
    // Set before the image script function runs, so an end reported during that call is not lost.
    WyPreLoadImage::getInstance()->setCompletionSelector(this, S2D_OBJFN(PreLoading::onPreLoadingImgEnd));
    const bool images = startHalf(engine, ScriptGlobals::preLoadingImg);
    const bool data = startHalf(engine, ScriptGlobals::preLoadingDat);
    PreLoadDat::getSingleton()->setReturnSelector(this, S2D_OBJFN(PreLoading::onPreLoadingDatEnd));
    // A missing half is ended by hand only after both have had their start. With both missing, the
    // first call sets its flag and stops in preLoadEnd, and the second reaches the hook.
    if (!images) onPreLoadingImgEnd(nullptr);
    if (!data) onPreLoadingDatEnd(nullptr);
}

void PreLoading::onPreLoadingImgEnd(scene2d::Ref*) {
    m_bImgOk = true;
    preLoadEnd();
}

void PreLoading::onPreLoadingDatEnd(scene2d::Ref*) {
    m_bDatOk = true;
    preLoadEnd();
}

void PreLoading::preLoadEnd() {
    // Both call-backs come through here in either order, so the first to arrive stops at this
    // test.
    if (!m_bImgOk || !m_bDatOk) return;
    if (!g_preLoadingOk) {
        scene2d::log("preLoadEnd: no update processor");
        return;
    }
    g_preLoadingOk(true);
}

void PreLoading::loadLua() {
    WyString ini = WyPath::getInstance()->getResourceFile(kScriptDirectory, "luacfg.ini");
    if (ini.isEmpty()) return;
    loadLuaWithIniFile(ini.getData());
}

void PreLoading::loadLuaWithIniFile(const char* path) {
    scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine();
    if (!engine || !path) return;
    std::string text;
    if (!scene2d::FileUtils::getInstance()->readFile(path, text)) {
        scene2d::log("loadLua: cannot read %s", path);
        return;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // The last line may lack a line feed; it then runs to the end of the text, and start moves
        // past the size, which ends the loop.
        if (end == std::string::npos) end = text.size();
        std::string line;
        for (std::size_t i = start; i < end; ++i) {
            // Dropping CR lets a file with CRLF line ends work: otherwise the name would carry a
            // trailing CR and no script would match.
            if (text[i] != '\r') line += text[i];
        }
        start = end + 1;
        // Blank lines go here too. A three-character line is skipped, while "a.lua" with five goes
        // on to the name check.
        if (WyEngine::_calcCharCount(line.c_str()) < kShortestIniLine) continue;
        // Names from a downloaded ini stay inside lua/.
        if (!WyPath::isSafeName(line)) {
            scene2d::log("loadLua: refused script name %s", line.c_str());
            continue;
        }
        WyString script = WyPath::getInstance()->getResourceFile(kScriptDirectory, line.c_str());
        if (script.isEmpty()) {
            scene2d::log("loadLua: no script %s/%s", kScriptDirectory, line.c_str());
            continue;
        }
        engine->runFile(script.str());
    }
}
