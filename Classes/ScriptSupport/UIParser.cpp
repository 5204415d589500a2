/*
 * Builds a window from a shipped ui/<number>.ui file whose child records follow one another
 * without lengths. CreateNewWnd reads the window's own fields, then each child's id and kind, and
 * hands the stream to the function for that kind. That function has to consume exactly its own
 * record, used or not, because the next child starts where it stops. The children are held back
 * until the whole file has been read, and only then attached to a window that joins the running
 * scene. Vertical positions in the file count down from the top and are turned round with the
 * screen height.
 */
#include "ScriptSupport/UIParser.h"

#include <string>
#include <vector>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTableCell.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "WyInputStream.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Scene.h"

using namespace WyEngine;

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kButtonImage = "3.png";  // "../Resources/3.png" of the older files

float screenHeight() { return scene2d::Director::getInstance()->getWindowSize().height; }

std::string shippedFile(const std::string& name) {
    return std::string(WyPath::getInstance()->getResourceDirectory()) + name;
}

// Steps over fields that are not used but still have to be consumed to keep the stream in place.
void skipBytes(WyInputStream* in, int n) {
    for (int i = 0; i < n; ++i) in->readByte();
}

// The widget's tag and visibility from its record.
void applyBase(WyNode* node, int id, const BaseParser* base) {
    node->setTag(id);
    node->setIsVisible(base->getVisible());
}

}  // namespace

BaseParser* BaseParser::LoadBaseData(int id, int kind, WyInputStream* in) {
    BaseParser* p = new BaseParser();
    // Callers use the record during their own call and do not release it.
    p->autorelease();
    // The id's remainder rounded down to a full thousand: 3012 / 1000 is 3 in whole numbers, times
    // 1000 gives 3000. The unsigned cast keeps the base from going negative for a negative id.
    const int b = static_cast<int>((static_cast<uint32_t>(id) % kIdModulus) / 1000 * 1000);
    p->setUIType(static_cast<uint8_t>(kind));
    // The neighbours are stored as offsets from that base, and only the low byte counts: base 3000
    // with a stored 12 gives 3012, and a stored -1 gives 3255.
    p->setLeftID(b + (in->readShort() & 0xFF));
    p->setRightID(b + (in->readShort() & 0xFF));
    p->setUpID(b + (in->readShort() & 0xFF));
    p->setDownID(b + (in->readShort() & 0xFF));
    p->setLTopX(in->readShort());
    p->setLTopY(in->readShort());
    p->setWidth(in->readShort());
    p->setHeight(in->readShort());
    p->setTxtColor(in->readInt());
    p->setReferenceIndex(in->readInt());
    p->setUIMode(in->readShort());
    // Only the kVisibleFlag bit decides; other bits of the byte are dropped. Failure is not tested
    // here, so callers check the stream once their whole record is read.
    p->setVisible((in->readByte() & kVisibleFlag) != 0);
    return p;
}

WyNode* UIParser::CreateNewBtn(int id, int kind, WyInputStream* in) {
    // The text is dropped, but it stands before the base fields and has to be read first.
    in->readString();
    BaseParser* base = LoadBaseData(id, kind, in);
    in->readString();
    in->readInt();
    skipBytes(in, 4);
    // Tested after the last field, so no widget is made from a record that was cut short.
    if (in->failed()) return nullptr;
    WyButton* button = WyButton::button();
    if (!button) return nullptr;
    const std::string image = shippedFile(kButtonImage);
    button->setBackgroundImage(image.c_str());
    button->setTitle("button", "Arial", float(gFontSizeMake(24)), kWhite);
    const float x = base->getLTopX(), y = base->getLTopY(), w = float(base->getWidth()), h = float(base->getHeight());
    // Places the button at the middle of its rectangle. On a screen 640 high, y 100 and height 40
    // give 640 - 100 - 20 = 520.
    setNodePostion(button, x + w / 2, screenHeight() - y - h / 2);
    applyBase(button, id, base);
    return button;
}

WyNode* UIParser::CreateNewList(int id, int kind, WyInputStream* in) {
    in->readString();
    BaseParser* base = LoadBaseData(id, kind, in);
    in->readByte();
    in->readString();
    const int count = in->readByte();
    std::vector<int> bytes;
    for (int i = 0; i < count; ++i) bytes.push_back(in->readByte());
    in->readInt();
    in->readByte();
    if (in->failed()) return nullptr;
    // The first two bytes are the columns and rows, and a zero would divide by zero below. The
    // record is already consumed, so only this list is left out and the next child still reads
    // correctly.
    if (bytes.size() < 2 || bytes[0] == 0 || bytes[1] == 0) {
        wyLog("UIParser: list %d without columns and rows left out", id);
        return nullptr;
    }
    const int columns = bytes[0], rows = bytes[1];
    // Cell sizes are whole numbers kept to one byte. Width 100 in 3 columns gives 33 and a box 99
    // wide; width 640 in 2 columns gives 320, which wraps to 64 and makes the box 128 wide.
    const unsigned cellW = static_cast<unsigned>(base->getWidth() / columns) % 256;
    const unsigned cellH = static_cast<unsigned>(base->getHeight() / rows) % 256;
    WyListBox* box = WyListBox::boxWithWidthHeight(columns * cellW, rows * cellH);
    if (!box) return nullptr;
    // Takes off the full box height, computed from the reduced cells and not from the record's
    // height.
    setNodePostion(box, base->getLTopX(), screenHeight() - base->getLTopY() - float(rows * cellH));
    applyBase(box, id, base);
    return box;
}

WyNode* UIParser::CreateNewEdit(int id, int kind, WyInputStream* in) {
    in->readString();
    BaseParser* base = LoadBaseData(id, kind, in);
    in->readByte();
    in->readString();
    skipBytes(in, 2);
    if (in->failed()) return nullptr;
    WyEdit* edit = new WyEdit();
    // Handed to the autorelease pool before init, so the early return on a failed init does not
    // leak the edit.
    edit->autorelease();
    if (!edit->init()) return nullptr;
    const float x = base->getLTopX(), y = base->getLTopY(), w = float(base->getWidth()), h = float(base->getHeight());
    setNodePostion(edit, x + w / 2, screenHeight() - y - h / 2);
    setNodeContentSize(edit, w, h);
    applyBase(edit, id, base);
    return edit;
}

WyNode* UIParser::CreateNewText(int id, int kind, WyInputStream* in) {
    in->readString();
    BaseParser* base = LoadBaseData(id, kind, in);
    in->readString();
    in->readByte();
    if (in->failed()) return nullptr;
    // Negative sizes become 0 here, since the unsigned casts below would turn them into huge ones.
    const int w = base->getWidth() < 0 ? 0 : base->getWidth(), h = base->getHeight() < 0 ? 0 : base->getHeight();
    WyTextBox* box = WyTextBox::boxWithWidthHeight(static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (!box) return nullptr;
    // Horizontally this is the middle of the box, vertically its lower edge, unlike the button,
    // which uses the middle both ways.
    setNodePostion(box, base->getLTopX() + w / 2.0f, screenHeight() - base->getLTopY() - float(h));
    applyBase(box, id, base);
    return box;
}

WyNode* UIParser::CreateNewTableBox(int id, int kind, WyInputStream* in) {
    in->readString();
    BaseParser* base = LoadBaseData(id, kind, in);
    const int columns = in->readByte();
    std::vector<int> widths;
    for (int i = 0; i < columns; ++i) widths.push_back(in->readShort());
    const int rows = in->readByte();
    std::vector<int> heights;
    // Row heights are single bytes while the column widths above are shorts, so the two loops
    // cannot share a reader.
    for (int i = 0; i < rows; ++i) heights.push_back(in->readByte());
    skipBytes(in, in->readByte());
    in->readByte();
    if (in->failed()) return nullptr;
    // Both counts come from single bytes, so the product is at most 65025 and cannot overflow. The
    // test stands before any cell is created.
    if (rows * columns > kMaxTableCells) {
        wyLog("UIParser: table %d of %d x %d cells left out", id, rows, columns);
        return nullptr;
    }
    WyTable* table = WyTable::table();
    if (!table) return nullptr;
    table->setNumberOfColumns(columns);
    table->setNumberOfRows(rows);
    unsigned sumW = 0, sumH = 0;
    for (int j = 0; j < columns; ++j) {
        // A negative width counts as 0, both for the column and for the sum that sizes the box.
        const unsigned w = widths[j] < 0 ? 0 : static_cast<unsigned>(widths[j]);
        table->setWidthForColumn(w, j);
        sumW += w;
    }
    for (int i = 0; i < rows; ++i) {
        table->setHeightForRow(static_cast<unsigned>(heights[i]), i);
        sumH += static_cast<unsigned>(heights[i]);
    }
    // Has to stay between setting the counts and sizes above and fetching the cells below.
    table->reflashData();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            WyTableCell* cell = table->getCellFromChildren(i, j);
            WyButton* button = cell ? WyButton::button() : nullptr;
            if (!button) continue;
            // Row first, counted from 0: the third cell of the second row reads 1x2.
            const std::string title = std::to_string(i) + "x" + std::to_string(j);
            button->setTitle(title.c_str(), "Arial", float(gFontSizeMake(15)), kWhite);
            button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size size = cell->getContentSize();
            button->setPosition(size.width / 2, size.height / 2);
            cell->addChild(button);
        }
    }
    WyTableBox* box = WyTableBox::boxWithWidthHeight(sumW, sumH);
    if (!box) return nullptr;
    setNodePostion(box, base->getLTopX(), screenHeight() - base->getLTopY() - float(sumH));
    box->addTable(table);
    applyBase(box, id, base);
    return box;
}

WyWindow* UIParser::CreateNewWnd(int window) {
    const std::string path = shippedFile("ui/" + std::to_string(window) + ".ui");
    WyInputStream* in = new WyInputStream(path.c_str());
    // The holder takes its own reference before the one from new is given up, so the stream is
    // freed on each return path.
    scene2d::RefPtr<WyInputStream> hold(in);
    in->release();
    if (in->getSize() == 0) return nullptr;
    const int32_t id = in->readInt();
    in->readByte();
    in->readString();
    // Called only to move the stream past the window's base fields; the result is not used.
    LoadBaseData(id, 0, in);
    skipBytes(in, 4);
    const int count = in->readByte();
    // Holds the children while the rest of the file is read, and drops them all if it turns out to
    // be cut short.
    std::vector<scene2d::RefPtr<WyNode>> children;
    for (int i = 0; i < count && !in->failed(); ++i) {
        const int32_t childId = in->readInt();
        const int kind = in->readByte();
        WyNode* child = nullptr;
        switch (kind) {
            case kKindButton:
                child = CreateNewBtn(childId, kind, in);
                break;
            case kKindList:
                child = CreateNewList(childId, kind, in);
                break;
            case kKindEdit:
                child = CreateNewEdit(childId, kind, in);
                break;
            case kKindText:
                child = CreateNewText(childId, kind, in);
                break;
            case kKindTable:
                child = CreateNewTableBox(childId, kind, in);
                break;
            default:
                break;
        }
        if (child) children.emplace_back(child);
    }
    if (in->failed()) {
        wyLog("UIParser: ui/%d.ui cut short, not built", window);
        return nullptr;
    }
    WyWindow* wnd = new WyWindow();
    wnd->autorelease();
    if (!wnd->init()) return nullptr;
    // The same remainder that LoadBaseData starts from, but not rounded to a thousand.
    wnd->setTag(static_cast<int>(static_cast<uint32_t>(id) % kIdModulus));
    for (const auto& child : children) wnd->addChild(child.get());
    // Without a running scene the window is still returned, but nothing else holds it, so the
    // caller has to retain or attach it before the autorelease pool drains.
    if (scene2d::Scene* scene = scene2d::Director::getInstance()->getRunningScene()) scene->addChild(wnd);
    return wnd;
}
