// Server-driven script windows: asks the game server for a window (1608), opens it from its
// package or the resources, hands node commands to the parser and sends the events that widgets
// raise, with the values their node scripts collected.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

namespace WyEngine {
class WyNode;
class WyWindow;
}  // namespace WyEngine

enum : uint16_t {
    _MSG_CLIENTUI = 1608,
};

// Sub-codes of 1608.
enum : int {
    kClientUIOpen = 13,          // in: open the current window; out: the script request
    kClientUICommands = 14,      // in: node commands
    kClientUIEvent = 15,         // out: an event
    kClientUIRequestOther = 10,  // in: ask for another window
};

enum : int {
    kEventPairs = 6,          // value pairs an event carries
    kMaxEventEntries = 1024,  // entries each event list keeps; node scripts come from the server
    kGuideWindow = 1010,      // the tutorial's script window
    kGuideButtonTag = 105,    // its button the tutorial arrow points at
};

class ScriptRequest : public GameSingleton<ScriptRequest> {
public:
    ScriptRequest();
    ~ScriptRequest() override;

    // Sends {13, window, local package version, parameter}; window becomes the current script id.
    void requestScript(int window, int parameter);
    // The 1608 handler; only messages from the game socket count.
    void responseScript(WyDataTransStream* stream);
    // Opens file N of window N on the running scene (see the .cpp for the steps).
    void parseUi(int window);
    int getCurrentScriptId() const { return m_nCurrentScriptId; }

    void beginEvent();
    void setTagList(const char* path);  // null leaves it
    void addIntData(int value);
    void addStringData(const char* text);
    void commitEvent();
    // The first collected int is below the second.
    bool listBoxIsCanTurnPage() const;

    const WyString& getTagList() const { return m_tagList; }
    const std::vector<int>& getIntList() const { return m_ints; }
    const std::vector<std::string>& getStringList() const { return m_strings; }

    // The number in version.dat of <writable>ui/<window>.zip; 0 when it is missing or holds none.
    static int localPackageVersion(int window);

    // Trees opened by parseUi or node command 105: only their password edits give their text away.
    static void markScriptTree(WyEngine::WyNode* root);
    static bool isInScriptTree(const WyEngine::WyNode* node);

private:
    int m_nCurrentScriptId = 0;
    int m_nEventScriptId = 0;
    WyString m_tagList;
    std::vector<int> m_ints;
    std::vector<std::string> m_strings;
};

// The controller script windows are pushed with; adds nothing to its base.
#include "Game/src/WyWindowController.h"
class WyriptUIController : public WyEngine::WyWindowController {
public:
    static WyriptUIController* controller();
};
