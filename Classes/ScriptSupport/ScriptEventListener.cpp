/*
 * Turns touches on widgets into runs of the node scripts stored in their script content. For a
 * click or a list selection it opens an event in ScriptRequest, lets ScriptDataParser run the
 * script, whose get commands fill that event, and then commits it. Edits use the same content slot
 * for a scroll record instead, which shifts the scene while text is typed. Events do not nest: a
 * flag shared by all widgets drops those raised while a script runs.
 */
#include "ScriptSupport/ScriptEventListener.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "ScriptSupport/ScriptDataParser.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UICreater.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Action.h"

ScriptEventListener* ScriptEventListener::_singleton = nullptr;

namespace {

constexpr float kEditMoveSeconds = 0.3f;
constexpr const char* kScrollToEndStep = "-999";

// A node's script content as text, by its stored length; empty when it has none.
std::string nodeScript(const WyEngine::WyNode* node) {
    if (!node) return "";
    void* data = nullptr;
    unsigned size = 0;
    node->getScriptContent(&data, size);
    // The script is copied out, so a command that replaces the node's content cannot change the
    // script being run.
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

// Keeps the widget and its window until the frame ends: the script may remove either while the
// widget's touch handling is still on the stack.
void holdWidgetAndWindow(scene2d::Node* node) {
    // The climb stops at the direct child of the UI node, which is the window. Without a running
    // scene it goes up to the root. If the widget is itself the top, it is held twice and released
    // twice.
    const scene2d::Node* ui = nullptr;
    if (WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene()) ui = scene->getUINode();
    scene2d::Node* top = node;
    while (top && top->getParent() && top->getParent() != ui) top = top->getParent();
    for (scene2d::Node* n : {node, top}) {
        if (!n) continue;
        n->retain();
        n->autorelease();
    }
}

// Events raised by the commands of a running node script are not raised again (a check box that
// a script selects reports its click): one event at a time.
bool eventRunning = false;

// beginEvent must come before the script and commitEvent after it, since the commands add their
// values in between. An empty script raises no event at all.
void raiseEvent(scene2d::Node* widget, const std::string& script, const WyString& path, bool scrollToEnd) {
    if (script.empty() || eventRunning) return;
    eventRunning = true;
    holdWidgetAndWindow(widget);
    ScriptRequest* request = ScriptRequest::getSingleton();
    request->beginEvent();
    request->setTagList(path.getData());
    ScriptDataParser::getSingleton()->parseScript(script);
    if (!scrollToEnd) {
        request->commitEvent();
    } else if (request->listBoxIsCanTurnPage()) {
        // Reaching the end of a list commits only if another page can be asked for, though the
        // script has run by then. The indicator shown here is closed by ScriptDataParser when a
        // binary command finds its node.
        WyEngine::WyActivityIndicator::getSingleton()->show();
        request->commitEvent();
    }
    eventRunning = false;
}

// The edit's scroll record, when its script content is exactly one.
bool editScroll(const WyEngine::WyEdit* edit, UIEditScrollRecord& out) {
    void* data = nullptr;
    unsigned size = 0;
    edit->getScriptContent(&data, size);
    if (!data || size != sizeof(UIEditScrollRecord)) return false;
    std::memcpy(&out, data, sizeof out);
    // A record whose scroll field is 0 counts as no record, so the scene stays put for that edit.
    return out.scroll != 0;
}

// The target is absolute, so repeated calls do not add up and a y of 0 brings the scene back.
void moveScene(float y) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene) return;
    scene->runAction(scene2d::MoveTo::create(kEditMoveSeconds, setPoint(0, y)));
}

}  // namespace

ScriptEventListener* ScriptEventListener::getSingleton() {
    if (!_singleton) _singleton = new ScriptEventListener();
    return _singleton;
}

void ScriptEventListener::onButtonClicked(scene2d::Node* node) {
    auto* button = static_cast<WyEngine::WyNode*>(node);
    if (!button) return;
    // This step does not depend on the script: it runs before the event, even for a button without
    // one.
    if (button->getTag() == kGuideButtonTag && WyMsgRecive::guideValue == 1) Hero::getSingleton()->reGuideValue();
    raiseEvent(button, nodeScript(button), UIEditorParser::getSingleton()->getIDList(button), false);
}

void ScriptEventListener::onCheckBoxClicked(scene2d::Node* node) {
    auto* box = static_cast<WyEngine::WyNode*>(node);
    if (!box) return;
    raiseEvent(box, nodeScript(box), UIEditorParser::getSingleton()->getIDList(box), false);
}

void ScriptEventListener::onNodeBeginDrag(WyEngine::WyDragNode*) {}
void ScriptEventListener::onNodeEndDrag(WyEngine::WyDragNode*, const scene2d::Point&) {}

void ScriptEventListener::onEditBeginInput(WyEngine::WyEdit* edit) {
    UIEditScrollRecord record{};
    if (edit && editScroll(edit, record)) moveScene(static_cast<float>(record.offset));
}

void ScriptEventListener::onEditEndInput(WyEngine::WyEdit* edit) {
    UIEditScrollRecord record{};
    // The same test as at the start of input, so an edit without an active scroll record does not
    // move the scene here either.
    if (edit && editScroll(edit, record)) moveScene(0);
}

bool ScriptEventListener::onEditInsertText(WyEngine::WyEdit*, const char*, int) { return false; }
void ScriptEventListener::onRadioGroupItemSelected(WyEngine::WyRadioGroup*, int) {}
void ScriptEventListener::onRadioGroupItemUnSelected(WyEngine::WyRadioGroup*, int) {}

void ScriptEventListener::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned) {
    if (!box || !item) return;
    // The script belongs to the chosen item, but the path and the hold are those of the box.
    raiseEvent(box, nodeScript(item), UIEditorParser::getSingleton()->getIDList(box), false);
}

void ScriptEventListener::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned) {}

void ScriptEventListener::onListBoxScrollToEnd(WyEngine::WyListBox* box) {
    if (!box) return;
    // Here the script is the box's own, and the extra step on the path sets this event apart from
    // a selection in the same box.
    WyString path = UIEditorParser::getSingleton()->getIDList(box);
    path.append(kScrollToEndStep);
    raiseEvent(box, nodeScript(box), path, true);
}
