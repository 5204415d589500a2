#include "ScriptSupport/ScriptEventListener.h"

ScriptEventListener* ScriptEventListener::_singleton = nullptr;

ScriptEventListener* ScriptEventListener::getSingleton() {
    if (!_singleton) _singleton = new ScriptEventListener();
    return _singleton;
}

void ScriptEventListener::onButtonClicked(scene2d::Node*) {}
void ScriptEventListener::onCheckBoxClicked(scene2d::Node*) {}
void ScriptEventListener::onNodeBeginDrag(WyEngine::WyDragNode*) {}
void ScriptEventListener::onNodeEndDrag(WyEngine::WyDragNode*, const scene2d::Point&) {}
void ScriptEventListener::onEditBeginInput(WyEngine::WyEdit*) {}
void ScriptEventListener::onEditEndInput(WyEngine::WyEdit*) {}
bool ScriptEventListener::onEditInsertText(WyEngine::WyEdit*, const char*, int) { return false; }
void ScriptEventListener::onRadioGroupItemSelected(WyEngine::WyRadioGroup*, int) {}
void ScriptEventListener::onRadioGroupItemUnSelected(WyEngine::WyRadioGroup*, int) {}
void ScriptEventListener::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) {}
void ScriptEventListener::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) {}
void ScriptEventListener::onListBoxScrollToEnd(WyEngine::WyListBox*) {}
