/*
 * Gathers the free functions that windows and game systems call for sizes, texts, ids, pop-ups,
 * window-stack access and a few server requests. The pop-up makers share one path: they look up
 * the running scene's UI node, give up with null when there is none, build and configure the
 * control, then hand it to that node. Sizes given in design units are multiplied by the UI scale,
 * and most are then cut to unsigned by one helper. Window access goes through the running scene's
 * navigation controller, so those calls quietly do nothing between scenes. Almost no state is kept
 * here: it sits in the toolkit's singletons, the scene tree and one small id file.
 */
#include "World/ShellHelpers.h"

#include <cstring>
#include <iterator>
#include <map>

#include "Game/src/CountDownNode.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/OFileReader.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyScrollTip.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyText.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/SkillSystem.h"
#include "Update/UpdateProcessor.h"
#include "World/ControllerFactory.h"
#include "World/ReturnMainMenu.h"
#include "World/StringList.h"
#include "World/TextParser.h"
#include "World/TipWindow.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"
#include "platform_pay/WyPay.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"

namespace {

float contentScale() { return scene2d::Director::getInstance()->getContentScaleFactor(); }

WyString updateRealIP() { return UpdateProcessor::getInstance()->getRealIP(); }

}  // namespace

const char* getAppName() {
    if (contentScale() != 1.0f) return "IPHONE4.x";
    return deviceTypeName(currentDeviceType());
}

// The comparison yields 0 or 1 and fills the low bit beside the constant 2: type 6 gives 0 | 2 =
// 2, type 1 gives 1 | 2 = 3.
int getAppType() { return (currentDeviceType() != 6) | 2; }

bool isAndroid() { return true; }

void resetShellHelperCaches() { resetDesignScaleCaches(); }

// The whole || expression is the condition of the ?:, so either test alone is enough for the
// 30-point cell.
float getMapCellSize() { return currentDeviceType() == 6 || contentScale() != 1.0f ? 30.0f : 60.0f; }

scene2d::Rect ImagePointer(int code, int index) {
    // The last four digits hold the cell size: code 123648 gives width 36 and height 48, and index
    // 2 then starts at x = 72 before setRealRect converts the rectangle.
    int width = (code % 10000) / 100;
    int height = code % 100;
    return setRealRect(static_cast<float>(index * width), 0, static_cast<float>(width), static_cast<float>(height));
}

WyString getImgIconPagth(int id, bool isItem) {
    WyString path(isItem ? "item/" : "icon/");
    path += id;
    path += ".png";
    return path;
}

WyString getImagePathByIcon(int icon, bool second, scene2d::Rect& rect, int size) {
    // The sheet's file name is a computed number. Multiplying a two-digit size by 101 writes it
    // twice, as width and height. Icon 10203 at size 48 with second false gives 4848 + 2 * 10000 +
    // 5000000 = 5024848.
    int n = size * 101 + ((icon % 10000) / 100) * 10000 + (second ? 8000000 : 5000000);
    // The last two digits of the icon pick the column: icon 10203 at size 48 starts at x = 3 * 48
    // = 144. The cell is filled in even when the sheet turns out to be missing, and it is not yet
    // scaled; getIconImage does that.
    rect =
        scene2d::Rect(static_cast<float>(size * (icon % 100)), 0, static_cast<float>(size), static_cast<float>(size));
    WyString name(n);
    name += ".png";
    return WyPath::getInstance()->getResourceFile("icon", name);
}

scene2d::Rect getSkillTypeImage(int code, int& sheet) {
    // Hundreds and above select the sheet, the last two digits the 36-wide column: code 203 gives
    // sheet 5021616 and x = 108.
    sheet = (code / 100) * 10000 + 5001616;
    return scene2d::Rect(static_cast<float>(36 * (code % 100)), 0, 36, 36);
}

scene2d::Rect getItemTypeImage(int code, int& sheet) {
    // Unlike getSkillTypeImage, digits above the thousands are dropped first, so 10203 and 203
    // both give sheet 5021616.
    sheet = ((code % 10000) / 100) * 10000 + 5001616;
    return scene2d::Rect(static_cast<float>(36 * (code % 100)), 0, 36, 36);
}

int getChatIconIndex(int code) {
    // The tests run in ascending order, so each band needs only its upper bound: 3099 gives 1,
    // 3100 gives 0 and 5100 gives 3. Moving a test changes the bands.
    if (code <= 10) return code & 0xFF;
    if (code < 3100) return 1;
    if (code < 5100) return 0;
    if (code < 7100) return 3;
    return code & 0xFF;
}

const char* getRaceStr(int i) {
    static const char* const kKeys[] = {"renlei", "jingling", "mozu"};
    // The bound must match the key table above. An index outside it gives an empty string, not
    // null, so the result can be used as text directly.
    if (i < 0 || i > 2) return "";
    return LanguageTextParser::getSingleton()->valueOfKey(kKeys[i]);
}

const char* getClanStr(int i) {
    static const char* const kKeys[] = {"soilder", "batter", "fashi", "mushi"};
    // Four keys here, so the last valid index is 3; the rest works as in getRaceStr.
    if (i < 0 || i > 3) return "";
    return LanguageTextParser::getSingleton()->valueOfKey(kKeys[i]);
}

WyString cutDownText(int n, const char* text) {
    if (!text || n <= 0) return WyString();
    int chars = 0;
    const char* p = text;
    for (; *p; ++p) {
        // A character starts at every byte that is not a continuation byte (10xxxxxx).
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) {
            // The stop is at the first byte of character n + 1, not right after counting character
            // n, so the continuation bytes of the last kept character are included. With n = 2,
            // "aéb" stops at "b" and keeps three bytes.
            if (chars == n) break;
            ++chars;
        }
    }
    return WyString(text, static_cast<int>(p - text));
}

// The parts are added to what the vector already holds; it is not cleared. With "-" as separator,
// "-a--b-" gives "a", "" and "b", while "-" alone gives nothing.
void splitString(const char* text, const char* separator, std::vector<std::string>& out) {
    if (!text || !separator || !*text || !*separator) return;
    std::size_t sepLen = std::strlen(separator);
    const char* p = text;
    // Only one leading separator is skipped, so "--a" still yields an empty part before "a".
    if (std::strncmp(p, separator, sepLen) == 0) p += sepLen;
    for (;;) {
        const char* found = std::strstr(p, separator);
        if (!found) {
            if (*p) out.emplace_back(p);
            return;
        }
        out.emplace_back(p, found - p);
        // Stepping over the whole separator keeps the loop moving forward, even when the part just
        // stored was empty.
        p = found + sepLen;
    }
}

int strIndexOf(const char* text, const char* part) {
    if (!text || !part || !*text || !*part) return -1;
    const char* found = std::strstr(text, part);
    // The index counts bytes, not characters, so after multi-byte UTF-8 text it is larger than the
    // character position.
    return found ? static_cast<int>(found - text) : -1;
}

int getPositionNum(int value, int n) {
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined, so those
    // positions read as 0.
    if (n < 0 || n > 31) return 0;
    // The shift is done unsigned so that bit 31 of a negative value reads as a plain 1. Value 5
    // gives 1, 0, 1 for positions 0, 1, 2.
    return static_cast<int>((static_cast<uint32_t>(value) >> n) & 1u);
}

int convertInt(int v) { return v; }

void backLogin() {}

WyEngine::CountDownNode* buildCountDownNode(float fontSize, int mode, unsigned seconds) {
    return WyEngine::CountDownNode::getCountDownNode(fontSize, mode, seconds);
}

uint32_t currentTimeInMS() {
    struct timeval tv {};
    scene2d::getTimeOfDay(&tv);
    // The sum is made in 64 bits because the milliseconds since the epoch do not fit in 32.
    uint64_t ms = static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    // Despite the name the unit is 10 ms: 12 s and 345678 µs make 12345 ms and return 1234. The
    // low 32 bits wrap after about 497 days, so take differences between two readings in unsigned
    // arithmetic.
    return static_cast<uint32_t>(ms / 10u);
}

int getFenBaoID() {
    WyString path = WyPath::getInstance()->getResourceFile("", "fenbaoid.o");
    if (path.isEmpty()) return 0;
    OFileReader reader(path.getData());
    // The path check catches a missing file and this one an empty file; both give channel id 0.
    if (!reader.hasMoreLine()) return 0;
    return reader.readInt();
}

int getBaoUserID() {
    std::string path = std::string(WyPath::getInstance()->getWritableDirectory()) + "User_BaoId";
    if (WyFile::isFileExists(path.c_str())) {
        WyInputStream in(path.c_str());
        // A file too short for an int32 holds no id (not id 0); a new one replaces it.
        if (in.getSize() >= 4) return in.readInt();
    }
    // A new id is the 10 ms clock reduced to at most eight digits, so it is never negative and
    // fits an int.
    int id = static_cast<int>(currentTimeInMS() % 100000000u);
    WyOutputStream out;
    out.writeInt(id);
    // A failed save is only logged. The caller still gets an id, but with nothing stored the next
    // call makes another one.
    if (!out.saveToFile(path.c_str())) wyLog("User_BaoId could not be stored");
    return id;
}

WyString getAccountServerIp() {
    WyString address = updateRealIP();
    if (address.isEmpty()) return WyString(LanguageTextParser::getSingleton()->valueOfKeyForUpdate("OrvaneAddr"));
    int cut = address.find("_");
    // Cuts at the first "_"; an address without one is returned whole. "host_7000" gives "host"
    // here and 7000 from getAccountServerPort.
    return cut < 0 ? address : address.substr(0, cut);
}

int getAccountServerPort() {
    WyString address = updateRealIP();
    if (!address.isEmpty()) {
        std::map<int, WyString> parts = address.split("_");
        // The size is checked first because operator[] on a map would insert an empty entry for a
        // missing key. A reply without a second part falls through to the table's port, although
        // the host is still taken from the reply.
        if (parts.size() >= 2) return static_cast<int>(parts[1]);
    }
    return static_cast<int>(WyString(LanguageTextParser::getSingleton()->valueOfKeyForUpdate("OrvanePort")));
}

namespace {

// The shared guard of the pop-up functions: a missing scene and a scene without a UI node both
// come back as null, so callers test once.
WyEngine::WyNode* runningUINode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

}  // namespace

WyEngine::WyMessageBox* showMessage(const char* text) { return showMessageAutoCloseAfterDelay(text, 3.0f); }

WyEngine::WyMessageBox* showMessageAutoCloseAfterDelay(const char* text, float seconds) {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    WyEngine::WyMessageBox* box = WyEngine::WyMessageBox::boxWithContent(text);
    if (!box) return nullptr;
    box->setCloseAfterDelay(seconds);
    ui->addChild(box);
    return box;
}

scene2d::Point battleMessagePosition(int deviceType) {
    switch (deviceType) {
        case 1:
            return scene2d::Point(5, 360);
        case 2:
            return scene2d::Point(-15, 330);
        case 3:
            return scene2d::Point(-60, 275);
        case 4:
            return scene2d::Point(-90, 270);
        // Unlisted device numbers land here too, so a position always comes back.
        default:  // 0, 6, and 5 in type 0's place
            return scene2d::Point(55, 400);
    }
}

namespace {
// Converting a negative float to unsigned is undefined, so it is turned into 0 first; positive
// values lose their fraction, 12.9 becoming 12.
unsigned designToUnsigned(float value) { return value > 0 ? static_cast<unsigned>(value) : 0; }
}  // namespace

WyEngine::WyMessageBox* showBattleMessage(const char* text, float seconds) {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    // The text area is the box's own size, so it stays inside the smaller box.
    const scene2d::Size size = setRealRect(0, 0, kBattleMessageWidth, kBattleMessageHeight).size;
    WyEngine::WyMessageBox* box = new WyEngine::WyMessageBox();
    // Handed to the autorelease pool before initialisation, so the early return on a failed init
    // does not leak the box; addChild later takes the UI node's own reference.
    box->autorelease();
    if (!box->initWithWidthHeight(designToUnsigned(size.width), designToUnsigned(size.height))) return nullptr;
    box->setContent(text);
    box->setFrameVisibled(false);
    box->setCloseButtonVisibled(false);
    box->setAutoCloseOnTouchSpace(true);
    // The init call got the size cut to whole units; this sets the exact scaled size, the same one
    // the text area is centred by.
    box->setContentSize(size);
    if (scene2d::Node* area = box->getTextArea()) area->setPosition(scene2d::Point(size.width / 2, size.height / 2));
    // The table position is in design units, so it passes through setPoint before use.
    box->setPosition(setPoint(battleMessagePosition(currentDeviceType())));
    box->setCloseAfterDelay(seconds);
    ui->addChild(box);
    return box;
}

TipWindow* showTip(const char* text, const std::vector<WyString>& buttons, int count, scene2d::Ref* target,
                   scene2d::NodeFn selector) {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    // Removing by tag first keeps at most one tip on the node. It happens before the new tip is
    // made, so the old one is gone even if that fails.
    ui->removeChildByTag(kTipTag, true);
    TipWindow* tip = TipWindow::newWindow();
    if (!tip) return nullptr;
    tip->setContent(text);
    tip->setBtnList(buttons, count);
    tip->setReturnSelector(target, selector);
    tip->setOutSpaceClose(true);
    ui->addChild(tip, WyEngine::WyDragNode::kLiftedOrder, kTipTag);
    return tip;
}

StringList* createStringList(const std::vector<WyString>& items, int columns, const char* text,
                             StringListDelegate* delegate) {
    // An empty list is refused here, before the scene is looked up; the overload taking a string
    // has no such test.
    if (items.empty() || columns <= 0) return nullptr;
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    StringList* list = StringList::getStringListWindow();
    if (!list) return nullptr;
    list->createMenu(items, columns, text);
    list->setDelegate(delegate);
    ui->addChild(list);
    return list;
}

StringList* createStringList(const char* items, int columns, const char* text, int data, const char* string) {
    if (columns < 1) return nullptr;
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    std::vector<std::string> parts;
    // splitString's rules apply: "a-b-c" makes three entries, a leading "-" is ignored, and null
    // or empty items leave no entries, in which case the list is still created.
    splitString(items, "-", parts);
    std::vector<WyString> entries;
    entries.reserve(parts.size());
    for (const std::string& part : parts) entries.emplace_back(part.c_str(), static_cast<int>(part.size()));
    StringList* list = StringList::getStringListWindow();
    if (!list) return nullptr;
    list->createMenu(entries, columns, text);
    ui->addChild(list);
    // The script form sets no delegate; these two values are what its handler gets back.
    list->setData(data);
    list->setString(string);
    return list;
}

ConfirmationWindow* showTwiceCountersign(const char* text, int value) {
    ConfirmationWindow* window = ConfirmationWindow::getConfirmationWindow();
    if (!window) return nullptr;
    window->setText(text);
    // The fixed-width copy makes the content exactly four bytes, the least getScriptContentInt
    // accepts.
    const int32_t content = value;
    window->setScriptContent(&content, sizeof content);
    window->addToCurScene();
    return window;
}

// The window functions below reach the stack through this lookup, so a missing scene needs
// handling only here and shows up there as a null stack.
WyEngine::WyNavigationController* getCurentSceneNavigationController() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getNavigationController() : nullptr;
}

WyEngine::WyWindowController* getCurentSceneTopWindowController() {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    return stack ? stack->topWindowController() : nullptr;
}

WyEngine::WyWindowController* getCurentSceneWindowController(int tag) {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    return stack ? stack->getWindowControllerByTag(tag) : nullptr;
}

void pushWindowControllerToCurentScene(WyEngine::WyWindowController* controller) {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (stack && controller) stack->pushWindowController(controller, WyEngine::NavigateStyleRightToLeft);
}

void removeCurentSceneWindowController(WyEngine::WyWindowController* controller) {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (stack && controller) stack->removeWindowController(controller);
}

void removeCurentSceneWindowController(int tag) {
    WyEngine::WyNavigationController* stack = getCurentSceneNavigationController();
    if (stack) stack->removeWindowControllerByTag(tag);
}

WyEngine::WyImage* getIconImage(int icon, bool second, int count, int size) {
    scene2d::Rect cell;
    WyString path = getImagePathByIcon(icon, second, cell, size);
    if (path.length() == 0) {
        // Without the sheet the fallback picture is loaded whole, with neither the cell nor the
        // count applied.
        WyString chest = WyPath::getInstance()->getResourceFile("", kMissingIconImage);
        return WyEngine::WyImage::imageWithFile(chest.getData());
    }
    // The cell is in unscaled units as computed by getImagePathByIcon; setRealRect converts it for
    // the image.
    WyEngine::WyImage* image = WyEngine::WyImage::imageWithFile(path.getData(), setRealRect(cell));
    if (image && count != 0) {
        WyString number(count);
        if (WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(number.getData(), "Arial",
                                                                              static_cast<float>(gFontSizeMake(12)))) {
            image->addChild(label);
        }
    }
    return image;
}

void sendActionPacket(int action, uint32_t id, uint16_t x, uint16_t y, uint16_t direction, uint32_t data) {
    WyDataTransStream stream(1010);
    // The order and the integer types of these operands are the packet layout, so changing either
    // breaks the message. The action goes last although it is the first parameter, and only its
    // low 16 bits are sent.
    stream << uint32_t(0) << id << x << y << direction << data << static_cast<uint16_t>(action);
    WyDataTransThread::getInstance()->transData(&stream);
}

void openUrl(const char* url) {
    if (url) WyPay::getSingleton()->OpenUrl(url);
}

namespace {

// Opens the window of the tag on the running scene unless it is open; the controller, or null.
WyEngine::WyWindowController* openWindowOnce(int tag) {
    ControllerFactory* factory = ControllerFactory::getSingleton();
    // An open window gives null, not the existing controller; a caller that needs the open one
    // must look it up first, as gate 343 does.
    if (factory->isControllerExists(tag)) return nullptr;
    WyEngine::WyWindowController* controller = factory->generateControllerByTag(tag);
    // A tag the factory cannot build gives a null controller, which the push ignores.
    pushWindowControllerToCurentScene(controller);
    return controller;
}

}  // namespace

// Maps a gate number to a server query, a script call or a window. Numbers without a case do
// nothing.
void fastGateFunction(int gate) {
    switch (gate) {
        case 10:
            TaskEventSystem::getSingleton()->requestEventData(0);
            break;
        case 23:
            TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
            break;
        case 32:
            openWindowOnce(3000);
            break;
        case 34:
            SkillSystem::getSingleton()->queryStudySkillList(0, 1, 6);
            break;
        case 313:
            // Without an installed script engine this gate has no effect.
            if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine()) {
                engine->runGlobal(ScriptGlobals::sendMagicFruitQuery);
            }
            break;
        case 321: {
            WyDataTransStream stream(1183);
            // The cast fixes the field at two bytes; a plain 0 would be streamed as an int.
            stream << int16_t(0);
            WyDataTransThread::getInstance()->transData(&stream);
            break;
        }
        case 343: {
            WyEngine::WyWindowController* open = getCurentSceneWindowController(SkillStudyUI::kTag);
            // The stack is searched first because openWindowOnce returns null for a window already
            // open. That way the page is selected both on an open window and on a new one.
            if (!open) open = openWindowOnce(SkillStudyUI::kTag);
            // dynamic_cast of a null pointer is null, so a window that could not be opened is
            // skipped here as well.
            if (auto* study = dynamic_cast<SkillStudyUI*>(open)) study->setMultipageSelect(1);
            break;
        }
        default:
            break;
    }
}

void setWyrollBoxWithWidthHeight(WyEngine::WyScrollBox* box, int w, int h) {
    if (!box) return;
    const scene2d::Point& k = getUIScale();
    // Width and height use separate scale factors, so a box may change its proportions between
    // screens.
    box->initWithWidthHeight(designToUnsigned(float(w) * k.x), designToUnsigned(float(h) * k.y));
}

WyEngine::WyListBox* WyListBoxInitWithWidthHeight(WyEngine::WyListBox* box, int w, int h) {
    setWyrollBoxWithWidthHeight(box, w, h);
    return box;
}

void setWyTextWithWidthHeightFont(WyEngine::WyTextBox* box, int w, int h, const char* fontName, float size) {
    if (!box) return;
    const scene2d::Point& k = getUIScale();
    box->initWithWidthHeightFont(designToUnsigned(float(w) * k.x), designToUnsigned(float(h) * k.y), fontName, size);
}

void setRealPagtSize(WyEngine::WyPageScrollBox* box, int w, int h) {
    if (!box) return;
    const scene2d::Point& k = getUIScale();
    // The page size is passed on as floats: fractions are kept and a negative value is not raised
    // to 0, unlike in the neighbouring functions.
    box->setPageSize(scene2d::Size(float(w) * k.x, float(h) * k.y));
}

void setNodeHeightForRow(WyEngine::WyTable* table, int h, int row) {
    // Only the height is scaled. The row is converted to unsigned, so callers must pass one from 0
    // up.
    if (table) table->setHeightForRow(designToUnsigned(float(h) * getUIScale().y), unsigned(row));
}

void setNodeWidthForColumn(WyEngine::WyTable* table, int w, int column) {
    if (table) table->setWidthForColumn(designToUnsigned(float(w) * getUIScale().x), unsigned(column));
}

WyEngine::WyTextBox* getBoxWithWidthHeight(int w, int h) {
    const scene2d::Point& k = getUIScale();
    return WyEngine::WyTextBox::boxWithWidthHeight(designToUnsigned(float(w) * k.x), designToUnsigned(float(h) * k.y));
}

WyEngine::WyText* getTextWithWidthFont(int w, const char* font, float size) {
    return WyEngine::WyText::textWithWidthFont(designToUnsigned(float(w) * getUIScale().x), font, size);
}

void installSharedTextParser() {
    // Installs a function that fetches the parser, not the parser itself, so TextParser need not
    // exist yet when this runs.
    WyEngine::setSharedTextParserSource([]() -> WyEngine::WyTextParserDelegate* { return TextParser::getSingleton(); });
}

WyEngine::WyTextBox* showTempMessage(const char* text) {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui) return nullptr;
    const bool empty = !text || !*text;
    const scene2d::Color4B colour(247, 213, 76, 255);
    // Looking up by tag and type keeps a single strip. Later texts change only its wording;
    // position, colours and visibility stay as set at creation.
    if (auto* strip = dynamic_cast<WyEngine::WyTextBox*>(ui->getChildByTag(kTempMessageTag))) {
        if (empty) {
            ui->removeChild(strip, true);
            // Null is returned after removal because the node may have been the strip's last
            // owner, leaving the pointer unusable.
            return nullptr;
        }
        strip->setText(text, colour);
        return strip;
    }
    if (empty) return nullptr;
    const scene2d::Point& k = getUIScale();
    WyEngine::WyTextBox* strip = WyEngine::WyTextBox::boxWithWidthHeightFont(
        designToUnsigned(kTempMessageWidth * k.x), designToUnsigned(kTempMessageHeight * k.y), "Arial",
        static_cast<float>(gFontSizeMake(15)));
    if (!strip) return nullptr;
    strip->setText(text, colour);
    strip->setAnchorPoint(scene2d::Point(0, 0));
    strip->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    strip->setPosition(scene2d::Point(0, scene2d::Director::getInstance()->getWindowSize().height * 0.25f));
    strip->setTag(kTempMessageTag);
    // The scene pointer needs no test: the UI node found above came from it. Visibility is decided
    // here once, when the strip is made.
    strip->setIsVisible(WyEngine::WyBaseScene::getRunningScene()->getTag() == kGameSceneTag);
    ui->addChild(strip);
    return strip;
}

WyEngine::WyScrollTip* showScrollTip(const char* text, float seconds, int repeats, const scene2d::Point& point) {
    WyEngine::WyNode* ui = runningUINode();
    if (!ui || !text) return nullptr;
    const float fontSize = static_cast<float>(gFontSizeMake(18));
    // This label is never added to the scene; it only measures the text, in the same font and size
    // the tip uses, to get the tip's width.
    WyEngine::WyLabel* measure = WyEngine::WyLabel::labelWithStringFont(text, "Arial", fontSize);
    if (!measure) return nullptr;
    const scene2d::Point& k = getUIScale();
    WyEngine::WyScrollTip* tip =
        WyEngine::WyScrollTip::boxWithWidthHeightFont(designToUnsigned(measure->getContentSize().width * k.x),
                                                      designToUnsigned(kScrollTipHeight * k.y), "Arial", fontSize);
    if (!tip) return nullptr;
    tip->setParserDelegate(WyEngine::getSharedTextParser());
    tip->setText(text, scene2d::Color4B(255, 255, 255, 255));
    tip->setCost(seconds);
    // The count is cut to eight bits, so values from 0 to 255 pass unchanged and 256 would become
    // 0.
    tip->setRepeatTimes(static_cast<unsigned char>(repeats));
    tip->setPosition(point);
    tip->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    // No tag is set and no earlier tip is removed, so unlike showTip several scroll tips can be on
    // screen together.
    ui->addChild(tip, kScrollTipZOrder);
    return tip;
}

namespace {

WyEngine::WyTable* tableOfPage(WyEngine::WyTableBox* box, int page) {
    // Pages are found by their tag, which is the page number; a missing child or one that is not a
    // table gives null.
    return box ? dynamic_cast<WyEngine::WyTable*>(box->getChildByTag(page)) : nullptr;
}

}  // namespace

WyEngine::WyNode* getTableBoxCellNode(WyEngine::WyTableBox* box, int index, const char* id) {
    WyEngine::WyTable* first = tableOfPage(box, 0);
    if (!first || index < 0) return nullptr;
    const int perPage = int(first->getNumberOfRows() * first->getNumberOfColumns());
    // Guards the division below against a first table without rows or columns.
    if (perPage <= 0) return nullptr;
    // With 4 rows and 2 columns a page holds 8 cells, so index 19 is page 2, cell tag 3. This
    // relies on later pages having the first table's shape, which resetTableBoxPageCount gives to
    // those it adds.
    const int page = index / perPage;
    if (page >= box->getPageCount()) return nullptr;
    WyEngine::WyTable* table = tableOfPage(box, page);
    WyEngine::WyNode* cell = table ? table->getChildByTag(index % perPage) : nullptr;
    return cell ? UIEditorParser::getSingleton()->getNodeByID(id ? id : "", cell) : nullptr;
}

void resetTableBoxPageCount(WyEngine::WyTableBox* box, int pages, const char* cellFile) {
    WyEngine::WyTable* first = tableOfPage(box, 0);
    if (!first) return;
    int window = 0, file = 0;
    bool fill = false;
    if (cellFile) {
        const std::map<int, WyString> parts = WyString(cellFile).split("-");
        if (parts.size() == 2) {
            // The parts are read in key order rather than by key: "12-34" gives window 12 and file
            // 34.
            window = int(parts.begin()->second);
            file = int(std::next(parts.begin())->second);
            fill = true;
        }
    }
    const unsigned rows = first->getNumberOfRows(), columns = first->getNumberOfColumns();
    // addTable has to raise the page count for this loop to end. A box that already has enough
    // pages is left as it is.
    while (box->getPageCount() < pages) {
        WyEngine::WyTable* table = WyEngine::WyTable::table();
        if (!table) return;
        table->setNumberOfColumns(columns);
        table->setNumberOfRows(rows);
        // Widths and heights are copied as the first table holds them, without applying the design
        // scale a second time.
        for (unsigned c = 0; c < columns; ++c) table->setWidthForColumn(first->getWidthForColumn(c), c);
        for (unsigned r = 0; r < rows; ++r) table->setHeightForRow(first->getHeightForRow(r), r);
        // Runs after the layout is set and before the cells are fetched by tag below; a cell that
        // is still absent is skipped.
        table->reflashData();
        for (unsigned t = 0; fill && t < rows * columns; ++t) {
            WyEngine::WyNode* cell = table->getChildByTag(int(t));
            WyEngine::WyNode* node = cell ? UIEditorParser::getSingleton()->getUIWithFile(window, file) : nullptr;
            if (!node) continue;
            node->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& size = cell->getContentSize();
            // Together with the middle anchor, half the cell's size centres the node in it.
            node->setPosition(size.width / 2, size.height / 2);
            node->setTag(file);
            cell->addChild(node);
        }
        box->addTable(table);
    }
}

WyString resourceImagePath(const char* name) { return WyPath::getInstance()->getResourceFile("", name ? name : ""); }

WyEngine::WyImage* resourceImage(const char* name) {
    const WyString path = resourceImagePath(name);
    // A missing file is caught by its empty path, so no load is attempted for it.
    return path.isEmpty() ? nullptr : WyEngine::WyImage::imageWithFile(path.getData());
}

bool getScriptContentInt(const WyEngine::WyNode* node, int32_t& value) {
    void* data = nullptr;
    unsigned size = 0;
    if (node) node->getScriptContent(&data, size);
    // A null node leaves data null and ends here too. On false the caller's value is untouched.
    if (!data || size < sizeof value) return false;
    // Copied bytewise because the content pointer need not be aligned for an int32; of longer
    // content only the first four bytes are read.
    std::memcpy(&value, data, sizeof value);
    return true;
}
