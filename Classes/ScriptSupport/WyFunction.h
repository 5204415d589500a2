// Static lookups for scripts: window-definition files by number or name and nodes by tag path,
// each forwarded to the window-file parser.
#pragma once
#include "WyString.h"

namespace WyEngine {
class WyNode;
}  // namespace WyEngine

class WyFunction {
public:
    static WyEngine::WyNode* getUiByZipAndId(int a, int b);
    static WyEngine::WyNode* getUiById(int a);
    static WyEngine::WyNode* getUiByName(const char* name);
    static WyString getUiIdlist(WyEngine::WyNode* node);
    static WyEngine::WyNode* getUiNodeByIdlist(const char* path);
    static WyEngine::WyNode* getUiNodeByIdlistAndParent(const char* path, WyEngine::WyNode* parent);
};
