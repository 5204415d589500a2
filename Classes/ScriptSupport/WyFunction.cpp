/*
 * Forwards each script lookup to the UIEditorParser singleton without checks or state of its own,
 * so whatever the parser returns, null included, reaches the script unchanged. File lookups share
 * getUIWithFile, told apart by their arguments, and tag paths use getNodeByID.
 */
#include "ScriptSupport/WyFunction.h"

#include "ScriptSupport/UIEditorParser.h"

WyEngine::WyNode* WyFunction::getUiByZipAndId(int a, int b) {
    return UIEditorParser::getSingleton()->getUIWithFile(a, b);
}

WyEngine::WyNode* WyFunction::getUiById(int a) { return UIEditorParser::getSingleton()->getUIWithFile(a); }

WyEngine::WyNode* WyFunction::getUiByName(const char* name) {
    return UIEditorParser::getSingleton()->getUIWithFile(name);
}

WyString WyFunction::getUiIdlist(WyEngine::WyNode* node) { return UIEditorParser::getSingleton()->getIDList(node); }

WyEngine::WyNode* WyFunction::getUiNodeByIdlist(const char* path) {
    return UIEditorParser::getSingleton()->getNodeByID(path);
}

WyEngine::WyNode* WyFunction::getUiNodeByIdlistAndParent(const char* path, WyEngine::WyNode* parent) {
    return UIEditorParser::getSingleton()->getNodeByID(path, parent);
}
