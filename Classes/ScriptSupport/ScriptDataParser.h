// Node commands of server-driven windows: a target tag path, the target's node type, a method and
// one text. They come in binary (1608 sub-code 14) and as the text of node scripts; set methods
// change a widget, get methods append its values to the event lists of ScriptRequest.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class WyDataTransStream;

namespace WyEngine {
class WyNode;
}  // namespace WyEngine

// Node types a command names.
enum : int {
    kNodeWindow = 0,
    kNodeButton = 2,
    kNodeEdit = 3,
    kNodeImage = 4,
    kNodeLabel = 5,
    kNodeListBox = 6,
    kNodePageScrollBox = 10,
    kNodeTableBox = 11,
    kNodeTextBox = 13,
    kNodeAnimation = 14,
    kNodeRole = 15,
    kNodeRadioGroup = 16,
    kNodeCheckBox = 17,
    kNodeSendInfo = 18,
};

// Clamps on server numbers that size things.
enum : int {
    kMaxCommandFontSize = 72,
    kMaxCommandContentSize = 4096,  // window sizes, engine points
    kMaxCommandsPerScript = 256,
};

// One command as read; fields in wire order.
struct __ScriptData__ {
    std::string path;
    uint8_t type = 0;
    uint8_t method = 0;
    std::string text;
    explicit __ScriptData__(WyDataTransStream& in);
    __ScriptData__() = default;
};

class ScriptDataParser {
public:
    static ScriptDataParser* getSingleton();

    // uint8 count and the records; a message cut short applies none of them. Each found target's
    // command closes the busy indicator.
    void parseData(WyDataTransStream* stream);
    // A node script: commands split at "|", fields at ","; null does nothing.
    void parseData(const char* text);
    // The same for a script taken whole by its length (script content).
    void parseScript(const std::string& script);
    void processMethod(WyEngine::WyNode* node, int type, int method, const std::string& text);
    bool processCommonMethod(WyEngine::WyNode* node, int type, int method, const std::string& text);

    // The leading decimal integer of text (sign allowed), saturated to 32 bits; 0 when none.
    static int parseNumber(const std::string& text);
    // Every piece between separators, empty ones included.
    static std::vector<std::string> splitPieces(const std::string& text, char separator);
    // A resource name from outside, found through the path service; empty when refused or missing.
    static std::string resolveResource(const std::string& name);

private:
    // False, with one log line, when the node's run-time class is not its type's.
    bool matchesType(WyEngine::WyNode* node, int type) const;
    void processSet(WyEngine::WyNode* node, int type, int method, const std::string& text);
    void processGet(WyEngine::WyNode* node, int type, int method);
};
