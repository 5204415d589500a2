/*
 * Loads the detail window and fills its one text box from a record in a stream. Each show method
 * reads its record, joins labels and values into one string and hands it to setInfo. A record that
 * fails to read leaves the box as it was.
 */
#include "Social/ChatView.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"

namespace {

std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

}  // namespace

bool ChatView::init() {
    // The cast gives null both for a missing file and for a root that is not a window, so one test
    // covers both.
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowFile));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("ChatView: window file %d is missing", kWindowFile);
        return false;
    }
    window->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    return true;
}

void ChatView::setInfo(const WyString& info) {
    WyEngine::WyWindow* window = getWindow();
    auto* box = window ? dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(kTextBox)) : nullptr;
    if (box) box->setText(info.getData(), scene2d::Color4B(255, 255, 255, 255));
}

void ChatView::showTitleInfo(WyDataTransStream* stream) {
    if (!stream) return;
    _stTitleAmendChatInfo_ info(stream);
    if (info.failed) {
        wyLog("ChatView: a title record is cut short");
        return;
    }
    // Empty attributes are replaced by the text of the key "wu", so the last label is not left
    // bare.
    std::string out = text("chenghaomingcheng") + info.name.str() + "_" + text("chenghaoshuoming") +
                      info.description.str() + "_" + text("chenghaoshuxing") +
                      (info.attributes.length() ? info.attributes.str() : text("wu"));
    setInfo(WyString(out.c_str(), static_cast<int>(out.size())));
}

void ChatView::showAchieveInfo(WyDataTransStream* stream) {
    if (!stream) return;
    _stAchieveInfo_ info(stream);
    if (info.failed) {
        wyLog("ChatView: an achievement record is cut short");
        return;
    }
    // With 10 points and 3 of 5 done, the middle reads as the points label, "10_", the count label
    // and "3/5_".
    std::string out = text("chengjiumingcheng") + info.name.str() + "_" + text("chengjiudianshu") +
                      std::to_string(info.points) + "_" + text("chengjiuwanchengshuliang") +
                      std::to_string(info.completed) + "/" + std::to_string(info.required) + "_" +
                      text("chengjiumubiao") + info.target.str();
    setInfo(WyString(out.c_str(), static_cast<int>(out.size())));
}

void ChatView::showPetFightAttrInfo(WyDataTransStream* stream) {
    if (!stream) return;
    // Read only to move the stream on to the string behind it.
    stream->readInt();
    WyString attributes;
    if (!stream->readString(attributes)) return;
    // The text holds a name a player chose, so it is filtered before display.
    const std::string shown = TextParser::filterPlayerText(attributes.getData());
    setInfo(WyString(shown.c_str(), static_cast<int>(shown.size())));
}
