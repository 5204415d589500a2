// Between the update step and the login scene: runs the two preload scripts (images, animation
// groups), reports once both halves have ended, and runs the start-up scripts of lua/luacfg.ini.
#pragma once
#include "World/GameSingleton.h"

class PreLoading : public GameSingleton<PreLoading> {
public:
    // With a script engine: runs lua/preLoadingDat.lua and lua/preLoadingImg.lua, hooks the image
    // preloader and the animation-group list, and calls the global functions preLoadingImg and
    // preLoadingDat. A half whose global function is missing counts as ended (one log line).
    void preLoading();
    void onPreLoadingImgEnd(scene2d::Ref* sender);
    void onPreLoadingDatEnd(scene2d::Ref* sender);
    // Once both halves have ended, the end goes to the installed hook.
    void preLoadEnd();

    // The start-up scripts: lua/luacfg.ini from the resources; nothing when it is missing.
    void loadLua();
    // Each line of the file, with CR and LF removed, names a script under lua/ that runs when it
    // exists, in file order; lines under 4 characters are skipped, unsafe names refused.
    void loadLuaWithIniFile(const char* path);

    bool isImgDone() const { return m_bImgOk; }
    bool isDatDone() const { return m_bDatOk; }

    // The update processor's setPreLoadingOk, which takes the end of the preload.
    using PreLoadingOkHook = void (*)(bool over);
    static void setPreLoadingOkHook(PreLoadingOkHook hook);

private:
    bool m_bImgOk = false;
    bool m_bDatOk = false;
};
