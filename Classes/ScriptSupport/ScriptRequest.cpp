/*
 * Keeps two exchanges with the game server going over one message. A request stores its window
 * number and sends it; a later open reply builds that window and puts it on the running scene,
 * while command replies go to the parser with the rest of the stream. An event is collected
 * between beginEvent and commitEvent: the setters fill shared lists, and commitEvent sends them in
 * a fixed layout. Opened trees are remembered by address until they are destroyed, so that a
 * widget can be traced back to a script window.
 */
#include "ScriptSupport/ScriptRequest.h"

#include <cstdlib>
#include <unordered_set>

#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/ScriptDataParser.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyDetectLog.h"
#include "WyDirectory.h"
#include "WyFile.h"
#include "WyMessageCenter.h"
#include "WyPath.h"

namespace {

// Roots of the trees parseUi and node command 105 opened, forgotten as they go.
std::unordered_set<const scene2d::Ref*>& scriptTrees() {
    // Held inside the function so that the set exists at first use, whatever the order of static
    // initialisation. It stores bare addresses and keeps no node alive.
    static std::unordered_set<const scene2d::Ref*> trees;
    return trees;
}
uint8_t scriptTreeMark = 0;
void forgetScriptTree(scene2d::Ref* ref) { scriptTrees().erase(ref); }

WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

}  // namespace

WyriptUIController* WyriptUIController::controller() {
    WyriptUIController* c = new WyriptUIController();
    c->autorelease();
    return c;
}

// The handler is registered first, so the early return below still leaves the object able to
// receive replies.
ScriptRequest::ScriptRequest() {
    WyMessageCenter::getInstance()->registCommand(_MSG_CLIENTUI, this, WY_MSGFN(ScriptRequest::responseScript));
    std::string dir = std::string(WyPath::getInstance()->getWritableDirectory()) + "ui";
    // Without a writable directory the path would be just "ui", relative to the working directory,
    // so nothing is created.
    if (!WyPath::getInstance()->getWritableDirectory()[0]) return;
    if (!WyDirectory::isDirectoryExists(dir.c_str())) WyDirectory::createDirectory(dir.c_str());
}

ScriptRequest::~ScriptRequest() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

int ScriptRequest::localPackageVersion(int window) {
    WyString dir("ui/");
    dir.append(window);
    dir.append(".zip");
    WyString path = WyPath::getInstance()->getResourceFile(dir, "version.dat");
    if (path.isEmpty()) return 0;
    std::vector<uint8_t> bytes;
    if (!WyFile::readAll(path.str().c_str(), bytes)) return 0;
    return ScriptDataParser::parseNumber(std::string(bytes.begin(), bytes.end()));
}

// The id is stored here because the open reply is handled without reading a window number: parseUi
// opens whatever id is current when the reply arrives.
void ScriptRequest::requestScript(int window, int parameter) {
    m_nCurrentScriptId = window;
    WyDataTransStream* out = new WyDataTransStream(_MSG_CLIENTUI);
    out->writeUShort(kClientUIOpen);
    out->writeInt(window);
    out->writeInt(localPackageVersion(window));
    out->writeInt(parameter);
    WyDataTransThread::getInstance()->transData(out);
    out->release();
}

void ScriptRequest::responseScript(WyDataTransStream* stream) {
    if (stream->getSource().kind != WyMessageSource::Socket) {
        wyLog("ScriptRequest: 1608 not from the game socket dropped");
        return;
    }
    const int16_t code = stream->readShort();
    if (stream->failed()) {
        wyLog("ScriptRequest: 1608 without its sub-code dropped");
        return;
    }
    switch (code) {
        case kClientUIOpen:
            parseUi(m_nCurrentScriptId);
            break;
        case kClientUICommands:
            ScriptDataParser::getSingleton()->parseData(stream);
            break;
        case kClientUIRequestOther: {
            const int32_t window = stream->readInt();
            if (stream->failed()) {
                wyLog("ScriptRequest: 1608/10 cut short dropped");
                return;
            }
            requestScript(window, 0);
            break;
        }
        default:
            break;
    }
}

void ScriptRequest::parseUi(int window) {
    WyEngine::WyNode* ui = uiNode();
    if (!ui) return;
    WyEngine::WyNode* tree = UIEditorParser::getSingleton()->getUIWithFile(window);
    if (!tree) return;
    // A tree whose root tag is already among the UI node's children is not added a second time.
    if (ui->getChildByTag(tree->getTag())) return;
    markScriptTree(tree);
    if (window == kGuideWindow && WyMsgRecive::guideValue == 1) {
        if (scene2d::Node* arrowAt = tree->getChildByTag(kGuideButtonTag))
            Hero::getSingleton()->showGuide(0, arrowAt, "");
    }
    // Windows, including derived classes, go through a controller and the navigation stack; any
    // other root is added straight to the UI node.
    if (!tree->isKindOfClass(&WyEngine::WyWindow::classWyWindow)) {
        ui->addChild(tree);
        return;
    }
    WyriptUIController* controller = WyriptUIController::controller();
    if (!controller->init(static_cast<WyEngine::WyWindow*>(tree))) return;
    if (WyEngine::WyNavigationController* nav = getCurentSceneNavigationController())
        nav->pushWindowController(controller, WyEngine::NavigateStyleRightToLeft);
}

void ScriptRequest::beginEvent() {
    // The id is copied so that a requestScript made before commitEvent does not change which
    // window the event is reported for. The tag list is not cleared and stays until setTagList
    // replaces it.
    m_nEventScriptId = m_nCurrentScriptId;
    m_ints.clear();
    m_strings.clear();
}

void ScriptRequest::setTagList(const char* path) {
    if (path) m_tagList = path;
}

void ScriptRequest::addIntData(int value) {
    if (m_ints.size() < kMaxEventEntries) m_ints.push_back(value);
}

void ScriptRequest::addStringData(const char* text) {
    if (m_strings.size() < kMaxEventEntries) m_strings.push_back(text ? text : "");
}

bool ScriptRequest::listBoxIsCanTurnPage() const { return m_ints.size() >= 2 && m_ints[0] < m_ints[1]; }

// Six pairs are written whatever was collected, so the layout is constant. Ints {3, 5} and strings
// {"a"} go out as 3 "a", 5 "", then four times 0 "". Entries after the sixth stay in the lists but
// are not sent.
void ScriptRequest::commitEvent() {
    if (WyMsgRecive::guideValue == 1 && m_nEventScriptId == kGuideWindow) Hero::getSingleton()->reGuideValue();
    WyDataTransStream* out = new WyDataTransStream(_MSG_CLIENTUI);
    out->writeUShort(kClientUIEvent);
    out->writeInt(m_nEventScriptId);
    out->writeString(m_tagList);
    for (size_t i = 0; i < kEventPairs; ++i) {
        out->writeInt(i < m_ints.size() ? m_ints[i] : 0);
        out->writeString(i < m_strings.size() ? m_strings[i].c_str() : "");
    }
    WyDataTransThread::getInstance()->transData(out);
    out->release();
}

void ScriptRequest::markScriptTree(WyEngine::WyNode* root) {
    if (!root) return;
    // The hook is registered once, at the first tree, and its mark is shared by all later roots.
    // It erases a root on destruction; otherwise a new node at the same address would pass for a
    // script tree.
    if (!scriptTreeMark) scriptTreeMark = scene2d::addRefDestroyHook(forgetScriptTree, true);
    root->addDestroyMarks(scriptTreeMark);
    scriptTrees().insert(root);
}

// Walks from the node itself up through its parents, so a root counts as inside its own tree and
// null gives false.
bool ScriptRequest::isInScriptTree(const WyEngine::WyNode* node) {
    for (const scene2d::Node* n = node; n; n = n->getParent())
        if (scriptTrees().count(n)) return true;
    return false;
}
