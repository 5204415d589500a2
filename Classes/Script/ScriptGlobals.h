// The global script functions the native side runs by name (the shipped scripts define them, each
// run with no arguments). Every caller takes the name from here, so a misspelling cannot hide in
// one call site.
#pragma once

// Holds the names of script functions as compile-time string constants, with no state and no code
// that runs. A misspelt identifier fails to compile, which is what using these constants in place
// of loose literals gains. The array kScriptGlobalNames gathers the same constants so that code
// can walk them; nothing ties the two together, so a name added to the struct has to be added to
// the array by hand, in the same position.
struct ScriptGlobals {
    // Here and below the text matches its identifier letter for letter. The compiler checks just
    // the identifier: a slip inside the quotes still builds and changes the name that is looked
    // up.
    static constexpr const char* setMainInterfaceFindRoadFirst = "setMainInterfaceFindRoadFirst";
    static constexpr const char* sendMagicFruitQuery = "sendMagicFruitQuery";
    static constexpr const char* Airship_showAirship = "Airship_showAirship";
    static constexpr const char* createViewPlayerWnd = "createViewPlayerWnd";
    static constexpr const char* sendViewOtherPlayer = "sendViewOtherPlayer";
    static constexpr const char* createMap = "createMap";
    static constexpr const char* createChargeWnd = "createChargeWnd";
    static constexpr const char* sendStrengthQueryRequest = "sendStrengthQueryRequest";
    // The spelling is part of the looked-up name, so it changes only together with the script
    // function.
    static constexpr const char* createDailyCompetetion = "createDailyCompetetion";
    static constexpr const char* showPetPhantomWnd = "showPetPhantomWnd";
    static constexpr const char* preLoadingImg = "preLoadingImg";
    static constexpr const char* preLoadingDat = "preLoadingDat";
    static constexpr const char* showAssistant = "showAssistant";
    // Upper-case U here, lower-case u in stopHangup: the case belongs to the text.
    static constexpr const char* hangUpsystem = "hangUpsystem";
    static constexpr const char* stopHangup = "stopHangup";
    static constexpr const char* showTotalGain = "showTotalGain";
    static constexpr const char* sendProfessionalGradeQueryRequest = "sendProfessionalGradeQueryRequest";
    static constexpr const char* sendFaceInfoRequest = "sendFaceInfoRequest";
    static constexpr const char* createBossWnd = "createBossWnd";
    static constexpr const char* sendDefaultBOSSQuery = "sendDefaultBOSSQuery";
    static constexpr const char* createDevilWindow = "createDevilWindow";
};

// All of them, in the order above.
constexpr const char* kScriptGlobalNames[] = {
    ScriptGlobals::setMainInterfaceFindRoadFirst,
    ScriptGlobals::sendMagicFruitQuery,
    ScriptGlobals::Airship_showAirship,
    ScriptGlobals::createViewPlayerWnd,
    ScriptGlobals::sendViewOtherPlayer,
    ScriptGlobals::createMap,
    ScriptGlobals::createChargeWnd,
    ScriptGlobals::sendStrengthQueryRequest,
    ScriptGlobals::createDailyCompetetion,
    ScriptGlobals::showPetPhantomWnd,
    ScriptGlobals::preLoadingImg,
    ScriptGlobals::preLoadingDat,
    ScriptGlobals::showAssistant,
    ScriptGlobals::hangUpsystem,
    ScriptGlobals::stopHangup,
    ScriptGlobals::showTotalGain,
    ScriptGlobals::sendProfessionalGradeQueryRequest,
    ScriptGlobals::sendFaceInfoRequest,
    ScriptGlobals::createBossWnd,
    ScriptGlobals::sendDefaultBOSSQuery,
    ScriptGlobals::createDevilWindow,
};
