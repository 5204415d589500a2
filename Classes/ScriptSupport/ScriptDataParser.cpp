/*
 * Applies node commands to the live widgets of the running scene. A command, whether read from a
 * binary stream or cut out of script text, becomes a node found by UIEditorParser plus a type, a
 * method and one text, and processMethod routes it. Methods common to all nodes are tried first,
 * then the set or get function of the named type, whose casts depend on the run-time class check
 * made just before. Sets change the widget, while gets append to the ScriptRequest singleton, so
 * the order of commands is the order of the values it collects.
 */
#include "ScriptSupport/ScriptDataParser.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/ParsedNode.h"
#include "ScriptSupport/ScriptRequest.h"
#include "ScriptSupport/UICreater.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyAnimationFactory.h"
#include "WyDataTransStream.h"
#include "WyFile.h"
#include "WyPath.h"
#include "WyRole.h"

using namespace WyEngine;

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kFont = "Arial";
constexpr int kDescribeFontSize = 15;
constexpr const char* kEmptySlotImage = "img/ItemNullBg.png";
constexpr const char* kEmptySlotPressedImage = "img/ItemNullSelect.png";
constexpr const char* kWeaponImage = "img/weapon.png";

// Null when no scene is running; methods 105 and 106 then count as handled without doing anything.
WyNode* uiNode() {
    WyBaseScene* scene = WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// The number is read as 0xRRGGBB written in decimal: "16711680" is 0xFF0000 and gives (255, 0, 0,
// 255). Bits above the lowest 24 are ignored and alpha is fixed at 255, so an empty text gives
// opaque black.
scene2d::Color4B colourOf(const std::string& text) {
    const uint32_t c = static_cast<uint32_t>(ScriptDataParser::parseNumber(text));
    return scene2d::Color4B((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, 255);
}

// A piece past the end reads as an empty string, and number() turns that into 0, so a command with
// too few pieces needs no length check in the methods below.
std::string piece(const std::vector<std::string>& pieces, size_t i) { return i < pieces.size() ? pieces[i] : ""; }
int number(const std::vector<std::string>& pieces, size_t i) { return ScriptDataParser::parseNumber(piece(pieces, i)); }

// The clamp comes before the scaling: a missing size, read as 0, becomes 1, and 500 becomes 72.
float fontSize(int size) { return static_cast<float>(gFontSizeMake(std::clamp(size, 1, int(kMaxCommandFontSize)))); }

// The item type's icon, found; empty for type 0 or a missing file.
std::string itemIcon(int type) {
    if (type == 0) return "";
    return ItemCtrl::getItemImagePath(type).str();
}

// Keeps a node until the frame's autorelease: a command may remove the widget whose event runs it.
void holdUntilFrameEnd(scene2d::Node* node) {
    if (!node) return;
    // The retain is paired with a deferred release, so the reference count ends where it began and
    // the node only lives longer.
    node->retain();
    node->autorelease();
}

// The template record stored whole as a node's script content.
bool templateOf(const WyNode* node, UITemplateRecord& out) {
    void* data = nullptr;
    unsigned size = 0;
    node->getScriptContent(&data, size);
    // Methods 101 and 108 store plain text in the same slot, so the exact size is the only sign
    // that the content is a template record. The bytes are copied out, and the caller's record
    // does not depend on the node afterwards.
    if (!data || size != sizeof(UITemplateRecord)) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

// Gives the class that matchesType requires before processSet or processGet casts the node. A new
// node type needs an entry here, in hasGets or setsOnly, and in the switches that dispatch it.
// Types without a widget class, such as kNodeSendInfo, give null and fail the check.
const WyRuntimeClass* classOfType(int type) {
    switch (type) {
        case kNodeWindow:
            return &rtcWyWindow;
        case kNodeButton:
            return &rtcWyButton;
        case kNodeEdit:
            return &rtcWyEdit;
        case kNodeImage:
            return &rtcWyImage;
        case kNodeLabel:
            return &rtcWyLabel;
        case kNodeListBox:
            return &rtcWyListBox;
        case kNodePageScrollBox:
            return &rtcWyPageScrollBox;
        case kNodeTableBox:
            return &rtcWyTableBox;
        case kNodeTextBox:
            return &rtcWyTextBox;
        case kNodeAnimation:
            return &rtcWyAnimationNode;
        case kNodeRole:
            return &rtcWyRoleNode;
        case kNodeRadioGroup:
            return &rtcWyRadioGroup;
        case kNodeCheckBox:
            return &rtcWyCheckBox;
        default:
            return nullptr;
    }
}

// Types whose methods below 50 set and 50-99 get; the others' methods all set.
bool hasGets(int type) {
    switch (type) {
        case kNodeEdit:
        case kNodeLabel:
        case kNodeListBox:
        case kNodePageScrollBox:
        case kNodeTableBox:
        case kNodeRadioGroup:
        case kNodeCheckBox:
            return true;
        default:
            return false;
    }
}
// For these types processMethod passes on each method number that the common methods did not take,
// and unknown ones end in the default branch of the set function. A type in neither list gets the
// common methods only.
bool setsOnly(int type) {
    switch (type) {
        case kNodeWindow:
        case kNodeButton:
        case kNodeImage:
        case kNodeTextBox:
        case kNodeAnimation:
        case kNodeRole:
            return true;
        default:
            return false;
    }
}

// Only the size is cut at "-"; the title takes the whole text, so a dash in it survives.
// "5000-200" gives a content size of 4096 by 200.
void processSet_WyWindow(WyWindow* w, int method, const std::string& text) {
    const auto p = ScriptDataParser::splitPieces(text, '-');
    switch (method) {
        case 0: {
            const float cw = static_cast<float>(std::clamp(number(p, 0), 0, int(kMaxCommandContentSize)));
            const float ch = static_cast<float>(std::clamp(number(p, 1), 0, int(kMaxCommandContentSize)));
            w->setContentSize(scene2d::Size(cw, ch));
            break;
        }
        case 3:
            w->setTitle(text.c_str());
            break;
        case 4:
            w->setBackgroundColor(colourOf(text));
            break;
        default:
            break;
    }
}

// The pieces are cut at "-", so a title or file name passed through methods 0 to 5 ends at its
// first dash, and a number cannot carry a minus sign. A resource that does not resolve leaves the
// button as it was.
void processSet_WyButton(WyButton* b, int method, const std::string& text) {
    const auto p = ScriptDataParser::splitPieces(text, '-');
    switch (method) {
        // Piece 1 is not read: "OK-0-20-255" sets the title "OK" at size 20 in colour (0, 0, 255).
        case 0:
            b->setTitle(piece(p, 0).c_str(), kFont, fontSize(number(p, 2)), colourOf(piece(p, 3)));
            break;
        // This overload of setTitle is handed the path of a resolved picture, not a caption.
        case 1: {
            const std::string path = ScriptDataParser::resolveResource(piece(p, 0));
            if (!path.empty()) b->setTitle(path.c_str());
            break;
        }
        case 2: {
            const std::string path = ScriptDataParser::resolveResource(piece(p, 0));
            if (!path.empty()) b->setBackgroundImage(path.c_str());
            break;
        }
        // Both methods cut a rectangle out of the picture, with pieces 1 to 4 as x, y, width and
        // height: "a.png-0-32-64-16" takes a 64 by 16 area at (0, 32).
        case 3:
        case 5: {
            const std::string path = ScriptDataParser::resolveResource(piece(p, 0));
            if (path.empty()) break;
            b->setBackgroundImage(path.c_str(), scene2d::Rect(float(number(p, 1)), float(number(p, 2)),
                                                              float(number(p, 3)), float(number(p, 4))));
            break;
        }
        case 4: {
            const std::string path = ScriptDataParser::resolveResource(piece(p, 0));
            if (!path.empty()) b->setSelectedImage(path.c_str());
            break;
        }
        case 6:
            b->setUnderlineVisibled(ScriptDataParser::parseNumber(text) != 0);
            break;
        case 7:
            b->setIsTouchEnabled(ScriptDataParser::parseNumber(text) != 0);
            break;
        case 8: {
            const std::string path = itemIcon(ScriptDataParser::parseNumber(text));
            if (!path.empty()) b->setBackgroundImage(path.c_str());
            break;
        }
        // The number is only a switch: any value but 0 shows the weapon picture as the title, and
        // 0 keeps the present title instead of clearing it.
        case 9: {
            if (ScriptDataParser::parseNumber(text) == 0) break;
            const std::string path = ScriptDataParser::resolveResource(kWeaponImage);
            if (!path.empty()) b->setTitle(path.c_str());
            break;
        }
        default:
            break;
    }
}

// The text is used whole, so dashes in it are kept.
void processSet_WyEdit(WyEdit* e, int method, const std::string& text) {
    if (method == 0) e->setContentText(text.c_str());
    if (method == 1) e->setPlaceHolder(text.c_str());
}

void processGet_WyEdit(WyEdit* e, int method) {
    if (method != 50) return;
    // A password field outside the server's own windows (the login's) never leaves the client.
    if (e->getIsPasswordText() && !ScriptRequest::isInScriptTree(e)) {
        // An empty string is still added, so the values that follow keep their places in the list.
        ScriptRequest::getSingleton()->addStringData("");
        return;
    }
    ScriptRequest::getSingleton()->addStringData(e->getContentText());
}

// The separator here is "|", which leaves dashes in file names alone. parseScript already cuts
// scripts at "|", so the rectangle of method 1 arrives through binary records.
void processSet_WyImage(WyImage* image, int method, const std::string& text) {
    const auto p = ScriptDataParser::splitPieces(text, '|');
    switch (method) {
        case 0: {
            const std::string path = ScriptDataParser::resolveResource(text);
            if (!path.empty()) image->setImage(path.c_str());
            break;
        }
        case 1: {
            const std::string path = ScriptDataParser::resolveResource(piece(p, 0));
            if (path.empty()) break;
            image->setImage(path.c_str(), setRealRect(float(number(p, 1)), float(number(p, 2)), float(number(p, 3)),
                                                      float(number(p, 4))));
            break;
        }
        // Item type 0 or an icon that is not found keeps the current picture.
        case 2: {
            const std::string path = itemIcon(ScriptDataParser::parseNumber(text));
            if (!path.empty()) image->setImage(path.c_str());
            break;
        }
        default:
            break;
    }
}

void processSet_WyLabel(WyLabel* l, int method, const std::string& text) {
    if (method == 0) l->setText(text.c_str());
    if (method == 1) l->setColor(colourOf(text));
}

void processGet_WyLabel(WyLabel* l, int method) {
    if (method == 50) ScriptRequest::getSingleton()->addStringData(l->getText());
}

// Builds file b of window a; null when it does not build.
WyNode* buildFile(int a, int b) { return UIEditorParser::getSingleton()->getUIWithFile(a, b); }

// The text is parsed as an index up front, though only methods 1 and 2 use it. An empty text
// parses as 0 and so means the first place.
void processSet_WyListBox(WyListBox* box, int method, const std::string& text) {
    const int index = ScriptDataParser::parseNumber(text);
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one.
    const bool inRange = index >= 0 && static_cast<unsigned>(index) < box->itemCount();
    switch (method) {
        case 0:
        // Both methods build a fresh item from the template record held in the box's script
        // content, and do nothing if that content is not a record. Inserting also accepts the
        // place just past the last item: with 3 items, indexes 0 to 3 are valid here, but only 0
        // to 2 for removal.
        case 1: {
            UITemplateRecord t{};
            if (!templateOf(box, t)) break;
            if (method == 1 && !(index >= 0 && static_cast<unsigned>(index) <= box->itemCount())) break;
            WyNode* item = buildFile(t.window, t.first);
            if (!item) break;
            // Items built from one template share this tag, and get method 51 reports it for the
            // selected item. It therefore tells the template file, not the position in the box.
            item->setTag(t.first);
            if (method == 0)
                box->addItem(item);
            else
                box->insertItemAtIndex(item, static_cast<unsigned>(index));
            break;
        }
        case 2:
            if (inRange) box->removeItemAtIndex(static_cast<unsigned>(index));
            break;
        case 3:
            box->removeAllItems();
            break;
        // The text names the window and file to build, as in "12-3", so this works without a
        // template record; the item's tag is not changed here.
        case 4: {
            const auto p = ScriptDataParser::splitPieces(text, '-');
            if (WyNode* item = buildFile(number(p, 0), number(p, 1))) box->addItem(item);
            break;
        }
        case 5:
            if (WyNode* item = getItemTextNode(text.c_str(), 0)) box->addItem(item);
            break;
        default:
            break;
    }
}

// Method 50 adds one value in every case, while method 51 adds none when no item is selected.
void processGet_WyListBox(WyListBox* box, int method) {
    if (method == 50) ScriptRequest::getSingleton()->addIntData(static_cast<int>(box->itemCount()));
    if (method == 51 && box->getSelectedItem())
        ScriptRequest::getSingleton()->addIntData(box->getSelectedItem()->getTag());
}

// processGet sends table boxes here too, so a change to these methods affects both types.
void processGet_WyPageScrollBox(WyPageScrollBox* box, int method) {
    if (method == 50) ScriptRequest::getSingleton()->addIntData(box->getPageCount());
    if (method == 51) ScriptRequest::getSingleton()->addIntData(box->getPageIndex());
}

// An empty-slot button in every cell of every page, tagged by its place across the pages.
void addEmptySlotButtons(WyTableBox* box) {
    const std::string bg = ScriptDataParser::resolveResource(kEmptySlotImage);
    const std::string pressed = ScriptDataParser::resolveResource(kEmptySlotPressedImage);
    const int pages = box->getPageCount();
    for (int p = 0; p < pages; ++p) {
        WyNode* page = box->getChildByTag(p);
        if (!page || !page->isKindOfClass(&rtcWyTable)) continue;
        WyTable* table = static_cast<WyTable*>(page);
        table->reflashData();
        // The product is taken in 64 bits, so large row and column counts cannot overflow before
        // the limit is tested. A page over the limit gets no buttons.
        const long long cells = static_cast<long long>(table->getNumberOfRows()) * table->getNumberOfColumns();
        if (cells > kUIMaxFormCells) continue;
        for (int k = 0; k < cells; ++k) {
            WyNode* cell = table->getChildByTag(k);
            if (!cell) continue;
            WyButton* button = WyButton::button();
            if (!button) continue;
            button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size size = cell->getContentSize();
            // With the anchor in the middle, this is where the button's centre goes. The size is
            // cut to whole numbers first and the height is halved by integer division: a cell of
            // 90 by 45 gives (60, 22).
            button->setPosition(float(int(size.width) / 1.5), float(int(size.height) / 2));
            if (!bg.empty()) button->setBackgroundImage(bg.c_str());
            if (!pressed.empty()) button->setSelectedImage(pressed.c_str());
            // With 20 cells a page, cell 3 of page 2 gets tag 3 + 20 * 2 = 43. The tags are
            // distinct across pages as long as the pages have equal cell counts.
            button->setTag(static_cast<int>(k + cells * p));
            cell->addChild(button);
        }
    }
}

// Method 0 adds one page built from the box's template record, and only if the root of that file
// is a table, as the cast requires.
void processSet_WyTableBox(WyTableBox* box, int method) {
    if (method == 0) {
        UITemplateRecord t{};
        if (!templateOf(box, t)) return;
        WyNode* page = buildFile(t.window, t.first);
        if (!page || !page->isKindOfClass(&rtcWyTable)) return;
        page->setTag(t.first);
        box->addTable(static_cast<WyTable*>(page));
    }
    if (method == 1) addEmptySlotButtons(box);
}

// Methods 0 and 4 both replace the content, 1 and 2 extend it. The text is used whole and drawn in
// white; a command cannot choose another text colour.
void processSet_WyTextBox(WyTextBox* box, int method, const std::string& text) {
    switch (method) {
        case 0:
        case 4:
            box->setText(text.c_str(), kWhite);
            break;
        case 1:
            box->addText(text.c_str(), kWhite);
            break;
        case 2:
            box->addLine(text.c_str(), kWhite);
            break;
        case 3:
            box->setBackgroundColor(colourOf(text));
            break;
        default:
            break;
    }
}

// Both lookups take two numbers, as in "7-2"; they differ in whether the first is an id or an
// index. Any other method gives null, which the callers take as "keep the current animation".
WyAnimation* animationOf(int method, const std::string& text) {
    const auto p = ScriptDataParser::splitPieces(text, '-');
    if (method == 0) return WyAnimationFactory::getInstance()->generateAnimationById(number(p, 0), number(p, 1));
    if (method == 1) return WyAnimationFactory::getInstance()->generateAnimationByIndex(number(p, 0), number(p, 1));
    return nullptr;
}

void processSet_WyAnimationNode(WyAnimationNode* node, int method, const std::string& text) {
    if (WyAnimation* a = animationOf(method, text)) node->setAnimation(a);
}

// Method 2 changes equipment and the rest go to animationOf. A node without a role is left alone.
void processSet_WyRoleNode(WyRoleNode* node, int method, const std::string& text) {
    WyRole* role = node->getRole();
    if (!role) return;
    if (method == 2) {
        const auto p = ScriptDataParser::splitPieces(text, '-');
        // The first number is cut to 8 bits, so 257 acts as 1.
        role->setEquipment(static_cast<uint8_t>(number(p, 0)), number(p, 1));
        return;
    }
    if (WyAnimation* a = animationOf(method, text)) role->setAnimation(a);
}

// Both methods check the index against the button count before using it. "1-Yes" describes button
// 1 as "Yes", and a description ends at its next dash.
void processSet_WyRadioGroup(WyRadioGroup* group, int method, const std::string& text) {
    if (method == 0) {
        const auto p = ScriptDataParser::splitPieces(text, '-');
        const int index = number(p, 0);
        if (index < 0 || index >= group->getButtonCount()) return;
        group->setDescribe(index, piece(p, 1).c_str(), kFont, fontSize(kDescribeFontSize), kWhite);
    }
    if (method == 1) {
        const int index = ScriptDataParser::parseNumber(text);
        if (index >= 0 && index < group->getButtonCount()) group->setSelectIndex(index);
    }
}

void processGet_WyRadioGroup(WyRadioGroup* group, int method) {
    if (method == 50) ScriptRequest::getSingleton()->addIntData(group->getSelectIndex());
}

void processSet_WyCheckBox(WyCheckBox* box, int method, const std::string& text) {
    if (method == 0) box->setDescribe(text.c_str(), kFont, fontSize(kDescribeFontSize), kWhite);
    // Selecting can report a click to ScriptEventListener, which drops it while a node script is
    // running.
    if (method == 1) box->onSelect(ScriptDataParser::parseNumber(text) != 0);
}

void processGet_WyCheckBox(WyCheckBox* box, int method) {
    if (method == 50) ScriptRequest::getSingleton()->addIntData(box->isSelect() ? 1 : 0);
}

}  // namespace

// The reads must stay in this order, as it is the wire order. One buffer serves both strings, so
// the path is copied out before the second readString. Nothing is checked here; parseData tests
// the stream after the last record.
__ScriptData__::__ScriptData__(WyDataTransStream& in) {
    WyString s;
    in.readString(s);
    path = s.str();
    type = in.readByte();
    method = in.readByte();
    in.readString(s);
    text = s.str();
}

ScriptDataParser* ScriptDataParser::getSingleton() {
    static ScriptDataParser parser;
    return &parser;
}

int ScriptDataParser::parseNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    bool negative = false;
    // The sign is consumed at most once, so "-7" gives -7, while "--7" stops at the second dash
    // and gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // The cap at each step keeps value * 10 within 64 bits however many digits follow. It lies
        // one above INT_MAX so that "-2147483648" comes out exactly; the final clamp brings a
        // positive value down to 2147483647.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<int>(std::clamp(value, static_cast<long long>(INT_MIN), static_cast<long long>(INT_MAX)));
}

// A text with n separators gives n + 1 pieces: "a--b" gives "a", "" and "b". An empty text gives
// one empty piece, so the result is never empty.
std::vector<std::string> ScriptDataParser::splitPieces(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pieces;
}

// Only relative names with forward slashes go on to the path service. The search for ".." covers
// the whole name, so "a..b.png" is refused as well.
std::string ScriptDataParser::resolveResource(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name[0] == '/' || name.find('\\') != std::string::npos)
        return "";
    return WyPath::getInstance()->getResourceFile("", name.c_str()).str();
}

void ScriptDataParser::parseData(WyDataTransStream* stream) {
    const uint8_t count = stream->readByte();
    std::vector<__ScriptData__> records;
    records.reserve(count);
    // All records are read before one is applied, so a short message cannot leave a window half
    // changed. The single test after the loop needs failed() to stay set once a read has failed.
    for (int i = 0; i < count; ++i) records.emplace_back(*stream);
    if (stream->failed()) {
        wyLog("ScriptDataParser: node commands cut short, none applied");
        return;
    }
    for (const __ScriptData__& r : records) {
        // The node is looked up just before its command runs, not while reading, so a command can
        // address a window that an earlier one in the same message opened. A path that finds
        // nothing skips only its own command.
        WyNode* node = UIEditorParser::getSingleton()->getNodeByID(r.path.c_str());
        if (!node) continue;
        holdUntilFrameEnd(node);
        processMethod(node, r.type, r.method, r.text);
        WyActivityIndicator::getSingleton()->close();
    }
}

void ScriptDataParser::parseData(const char* text) {
    if (text) parseScript(text);
}

// Field 0 of a command is not read; fields 1 to 4 are path, type, method and text, so type 5 with
// method 0 and text "Hi" sets a label to "Hi". Fields past these are dropped, which means the text
// ends at its first comma.
void ScriptDataParser::parseScript(const std::string& script) {
    int run = 0;
    for (const std::string& command : splitPieces(script, '|')) {
        if (command.empty()) continue;
        // Empty commands, such as the one after a trailing "|", are not counted, but those whose
        // node is not found are. The 257th counted command ends the script, and the 256 before it
        // stay applied.
        if (++run > kMaxCommandsPerScript) {
            wyLog("ScriptDataParser: node script longer than %d commands, the rest skipped",
                  int(kMaxCommandsPerScript));
            return;
        }
        const auto fields = splitPieces(command, ',');
        WyNode* node = UIEditorParser::getSingleton()->getNodeByID(piece(fields, 1).c_str());
        if (!node) continue;
        holdUntilFrameEnd(node);
        // The casts give scripts the same 8-bit range as binary records: a method written as 260
        // acts as 4.
        processMethod(node, static_cast<uint8_t>(number(fields, 2)), static_cast<uint8_t>(number(fields, 3)),
                      piece(fields, 4));
    }
}

// The type comes from the command and need not fit the node its path finds, so this has to pass
// before the unchecked casts in processSet and processGet.
bool ScriptDataParser::matchesType(WyNode* node, int type) const {
    const WyRuntimeClass* record = classOfType(type);
    if (record && node->isKindOfClass(record)) return true;
    wyLog("ScriptDataParser: node %d is not of node type %d, command skipped", node->getTag(), type);
    return false;
}

// The common methods come first and need no class check, so they work on any node whatever type
// the command names. For types with gets, method 49 is still a set and 50 a get, and a number from
// 100 up that the common methods declined is dropped.
void ScriptDataParser::processMethod(WyNode* node, int type, int method, const std::string& text) {
    if (!node) return;
    if (processCommonMethod(node, type, method, text)) return;
    if (hasGets(type)) {
        if (method >= 100) return;
        if (!matchesType(node, type)) return;
        if (method < 50)
            processSet(node, type, method, text);
        else
            processGet(node, type, method);
        return;
    }
    if (setsOnly(type) && matchesType(node, type)) processSet(node, type, method, text);
}

// True means the number was taken, even if there was nothing to do, and ends the command. False
// comes from unknown numbers and from a list box's method 109 with malformed text.
bool ScriptDataParser::processCommonMethod(WyNode* node, int type, int method, const std::string& text) {
    ScriptRequest* request = ScriptRequest::getSingleton();
    switch (method) {
        case 100: {
            const auto p = splitPieces(text, '-');
            // "120-80" places the node at (120, 80). A minus sign would count as a separator:
            // "-5-10" splits into "", "5" and "10" and gives (0, 5).
            setNodePostion(node, float(number(p, 0)), float(number(p, 1)));
            return true;
        }
        case 101:
            // An empty text keeps the content the node already has, so this method cannot clear
            // it.
            if (!text.empty()) node->setScriptContent(text.data(), static_cast<unsigned>(text.size()));
            return true;
        case 102:
            node->setIsVisible(parseNumber(text) != 0);
            return true;
        case 103:
            // processMethod is public and can be called without the hold that parseData and
            // parseScript make, so the node is held here too. A node without a parent is left
            // alone.
            holdUntilFrameEnd(node);
            if (node->getParent()) node->removeFromParentAndCleanup(true);
            return true;
        case 104:
            for (const std::string& p : splitPieces(text, '-')) {
                // "#abc#-$12$" adds the string "abc" and then the integer 12; pieces in any other
                // form are ignored. The length test stops a lone "#" from matching as both ends
                // and making size() - 2 wrap around.
                if (p.size() < 2) continue;
                if (p.front() == '#' && p.back() == '#') request->addStringData(p.substr(1, p.size() - 2).c_str());
                if (p.front() == '$' && p.back() == '$') request->addIntData(parseNumber(p.substr(1, p.size() - 2)));
            }
            return true;
        case 105: {
            const auto p = splitPieces(text, '-');
            WyNode* ui = uiNode();
            if (!ui) return true;
            if (WyNode* tree = buildFile(number(p, 0), number(p, 1))) {
                // The tree is marked before it joins the scene, since processGet_WyEdit asks
                // ScriptRequest whether a password field belongs to a script tree.
                ScriptRequest::markScriptTree(tree);
                ui->addChild(tree);
            }
            return true;
        }
        case 106: {
            WyNode* ui = uiNode();
            if (!ui) return true;
            const int tag = parseNumber(text);
            // The window may contain the very widget whose event is running this command, so it is
            // held before removal. The hold accepts null, which covers a tag that matches no
            // child.
            holdUntilFrameEnd(ui->getChildByTag(tag));
            ui->removeChildByTag(tag, true);
            // A window the stack holds leaves it too, or its controller would stay on top.
            if (WyNavigationController* stack = WyBaseScene::getRunningScene()->getNavigationController())
                stack->removeWindowControllerByTag(tag);
            return true;
        }
        case 107: {
            const auto p = splitPieces(text, '-');
            request->requestScript(number(p, 0), number(p, 1));
            return true;
        }
        // Same storage as method 101, but limited to commands that name a list box; for other
        // types the command is consumed without effect.
        case 108:
            if (type == kNodeListBox && !text.empty())
                node->setScriptContent(text.data(), static_cast<unsigned>(text.size()));
            return true;
        // "3/10" adds 3 and then 10. Both pieces are checked before the first value is added, so a
        // malformed text adds nothing.
        case 109: {
            if (type != kNodeListBox) return true;
            if (text.find('-') != std::string::npos) return false;
            const auto p = splitPieces(text, '/');
            if (p.size() != 2) return false;
            request->addIntData(parseNumber(p[0]));
            request->addIntData(parseNumber(p[1]));
            return true;
        }
        default:
            return false;
    }
}

// The casts are unchecked: call this only after matchesType has accepted the same node and type.
void ScriptDataParser::processSet(WyNode* node, int type, int method, const std::string& text) {
    switch (type) {
        case kNodeWindow:
            processSet_WyWindow(static_cast<WyWindow*>(node), method, text);
            break;
        case kNodeButton:
            processSet_WyButton(static_cast<WyButton*>(node), method, text);
            break;
        case kNodeEdit:
            processSet_WyEdit(static_cast<WyEdit*>(node), method, text);
            break;
        case kNodeImage:
            processSet_WyImage(static_cast<WyImage*>(node), method, text);
            break;
        case kNodeLabel:
            processSet_WyLabel(static_cast<WyLabel*>(node), method, text);
            break;
        case kNodeListBox:
            processSet_WyListBox(static_cast<WyListBox*>(node), method, text);
            break;
        case kNodeTableBox:
            processSet_WyTableBox(static_cast<WyTableBox*>(node), method);
            break;
        case kNodeTextBox:
            processSet_WyTextBox(static_cast<WyTextBox*>(node), method, text);
            break;
        case kNodeAnimation:
            processSet_WyAnimationNode(static_cast<WyAnimationNode*>(node), method, text);
            break;
        case kNodeRole:
            processSet_WyRoleNode(static_cast<WyRoleNode*>(node), method, text);
            break;
        case kNodeRadioGroup:
            processSet_WyRadioGroup(static_cast<WyRadioGroup*>(node), method, text);
            break;
        case kNodeCheckBox:
            processSet_WyCheckBox(static_cast<WyCheckBox*>(node), method, text);
            break;
        default:
            break;  // page scroll boxes set nothing
    }
}

void ScriptDataParser::processGet(WyNode* node, int type, int method) {
    switch (type) {
        case kNodeEdit:
            processGet_WyEdit(static_cast<WyEdit*>(node), method);
            break;
        case kNodeLabel:
            processGet_WyLabel(static_cast<WyLabel*>(node), method);
            break;
        case kNodeListBox:
            processGet_WyListBox(static_cast<WyListBox*>(node), method);
            break;
        // Table boxes are read through the page scroll box interface, so this cast needs
        // WyTableBox to derive from WyPageScrollBox.
        case kNodePageScrollBox:
        case kNodeTableBox:
            processGet_WyPageScrollBox(static_cast<WyPageScrollBox*>(node), method);
            break;
        case kNodeRadioGroup:
            processGet_WyRadioGroup(static_cast<WyRadioGroup*>(node), method);
            break;
        case kNodeCheckBox:
            processGet_WyCheckBox(static_cast<WyCheckBox*>(node), method);
            break;
        default:
            break;
    }
}
