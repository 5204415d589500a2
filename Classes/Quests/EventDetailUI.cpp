/*
 * Turns one activity detail record into either an immediate action or a filled window. init reads
 * the whole record first and then branches on its type: one range stores a value and runs a script
 * global, another sends a request at once, and the rest load the window file. What a later click
 * needs is set on the buttons as script content, because the record is local to init. The click
 * handlers read that content back and do nothing when it is absent or too short.
 */
#include "Quests/EventDetailUI.h"

#include <cstring>
#include <string>

#include "CopySystem/CopySystem.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kTitleColour(165, 177, 191, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const std::string& path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), root) : nullptr;
}

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

// Fills out from the bytes set on a button. On false, out keeps its old value: the node is no
// WyNode, or it holds fewer bytes than T. Only the size is checked, so T must match what was set
// on that button.
template <typename T>
bool readContent(scene2d::Node* node, T& out) {
    auto* wy = dynamic_cast<WyEngine::WyNode*>(node);
    void* data = nullptr;
    unsigned size = 0;
    if (!wy) return false;
    wy->getScriptContent(&data, size);
    if (!data || size < sizeof(T)) return false;
    std::memcpy(&out, data, sizeof(T));
    return true;
}

}  // namespace

bool EventDetailUI::init(WyDataTransStream* stream) {
    _stListDetail_ detail(stream);
    if (detail.failed) {
        wyLog("2402 activity detail cut short: dropped");
        return false;
    }
    // Type 135 with flag 3 stores 3 and then runs the script, so the value is already in the hub
    // when the script starts. In this range flag is a value, not the mop-up switch it is further
    // down.
    if (inRange(detail.type, 130, 139)) {
        TaskEventSystem::getSingleton()->setDevilValue(short(detail.flag));
        if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
            engine->runGlobal(ScriptGlobals::createDevilWindow);
        return true;
    }
    if (inRange(detail.type, 100, 109)) {
        WyDataTransStream request(kMsgPkGame);
        request << int16_t(2) << uint8_t(1);
        WyDataTransThread::getInstance()->transData(&request);
        return true;
    }
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("EventDetailUI: window file %d is missing", kWindowTag);
        return false;
    }
    auto* findRoad = dynamic_cast<WyEngine::WyButton*>(nodeAt(window, "5"));
    auto* mopUp = dynamic_cast<WyEngine::WyButton*>(nodeAt(window, "6"));
    auto* text = dynamic_cast<WyEngine::WyTextBox*>(nodeAt(window, "1"));
    auto* drops = dynamic_cast<WyEngine::WyLabel*>(nodeAt(window, "3"));
    // The nodes are checked before the controller receives the window, so a file that lacks one of
    // them fails before anything is attached.
    if (!findRoad || !mopUp || !text || !drops) return false;
    if (!WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    window->setTitle(textOf("xiangxi xinxi"));

    FindRoadContent road;
    road.target = detail.findRoadTarget;
    road.byte1 = detail.findRoadByte1;
    road.byte2 = detail.findRoadByte2;
    findRoad->setScriptContent(&road, sizeof road);
    findRoad->setSelectorOnButtonClicked(this, S2D_NODEFN(EventDetailUI::onAutoFindRoadClick));

    mopUp->setIsVisible(detail.flag == 1);
    // With any flag but 1 the button is hidden and gets neither content nor handler.
    if (detail.flag == 1) {
        mopUp->setScriptContent(&detail.idActivity, sizeof detail.idActivity);
        mopUp->setSelectorOnButtonClicked(this, S2D_NODEFN(EventDetailUI::onMopUpBtnClick));
    }
    text->setText(detail.text.c_str(), kWhite);
    loadDropItem(detail);
    return true;
}

void EventDetailUI::loadDropItem(const _stListDetail_& detail) {
    WyEngine::WyWindow* window = getWindow();
    auto* title = dynamic_cast<WyEngine::WyLabel*>(nodeAt(window, "3"));
    // init has already required this label; the test covers other callers, as the method is
    // public.
    if (!title) return;
    title->setText(textOf("jiangli wupin"));
    title->setColor(kTitleColour);
    // Anchored at its middle, the title is centred by placing it at half the width: a window 480
    // wide puts it at x 240. Its height stays as the window file has it.
    title->setAnchorPoint(scene2d::Point(0.5f, 0));
    title->setPosition(window->getContentSize().width / 2, title->getPosition().y);
    WyEngine::WyNode* area = nodeAt(window, "4");
    if (detail.drops.empty()) {
        if (area) area->setIsVisible(false);
        title->setIsVisible(false);
        return;
    }
    for (size_t i = 0; i < detail.drops.size(); ++i) {
        // Drop 0 goes to path "4-0-0-105" and drop 2 to "4-0-2-105". A drop whose slot is not in
        // the file is skipped, so the file sets how many can be seen.
        auto* button = dynamic_cast<WyEngine::WyButton*>(nodeAt(window, "4-0-" + std::to_string(i) + "-105"));
        if (!button) continue;
        const uint32_t type = detail.drops[i].idItemType;
        button->setScriptContent(&type, sizeof type);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(EventDetailUI::onDropItemClick));
        // The click is wired before the picture is sought, so a drop without a picture still opens
        // its details.
        if (WyEngine::WyImage* image = ItemCtrl::getSingleton()->getItemImage(int(detail.drops[i].idIcon), 0)) {
            const scene2d::Size& size = button->getContentSize();
            image->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            image->setPosition(size.width / 2, size.height / 2);
            button->addChild(image);
        }
    }
}

void EventDetailUI::onAutoFindRoadClick(scene2d::Node* button) {
    FindRoadContent road;
    if (!readContent(button, road)) return;
    WyDataTransStream request(kMsgFindRoad);
    // The unused bytes of the content only pad it and are not sent.
    request << int16_t(0) << road.target << road.byte1 << road.byte2;
    WyDataTransThread::getInstance()->transData(&request);
}

void EventDetailUI::onMopUpBtnClick(scene2d::Node* button) {
    int32_t id = 0;
    if (readContent(button, id)) CopySystem::getSingleton()->requestMopUpCopyAward(uint32_t(id));
}

void EventDetailUI::onDropItemClick(scene2d::Node* button) {
    uint32_t type = 0;
    if (readContent(button, type)) ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(int(type));
}
