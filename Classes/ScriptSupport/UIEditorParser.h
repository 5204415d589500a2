// Window-definition files (ui/<A>/<B>.ui): their element records, the checked reader that turns a
// file's bytes into them, where a file is looked up, and tag paths ("3000-12-4") into a node tree.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WyString.h"

class WyInputStream;

namespace WyEngine {
class WyNode;
}  // namespace WyEngine

// The element types of a file; a type byte outside this range has no record.
enum UIElementType : int {
    kUIButton = 2,
    kUICheckBox = 3,
    kUINode = 4,
    kUIEdit = 5,
    kUIFormSet = 6,
    kUIWindow = 7,
    kUILabel = 8,
    kUIList = 9,
    kUIPageHint = 10,
    kUIPageScrollBox = 11,
    kUIProgress = 12,
    kUIRadioGroup = 13,
    kUIScrollBox = 14,
    kUIText = 15,
    kUIImage = 16,
    kUIMultiPage = 17,
};

// Caps on the sizes a file asks for: above one the element is not built.
enum : int {
    kUIMaxPages = 64,        // pages of a form set or a page scroll box
    kUIMaxRows = 64,         // rows of a form set or a radio group
    kUIMaxColumns = 64,      // columns of a form set or a radio group
    kUIMaxFormCells = 1024,  // pages x rows x columns of one form set (each cell loads a file)
    kUIMaxNesting = 8,       // files built inside one another (a window, its pages, their items...)
    kUIMaxFileLoads = 4096,  // files one window loads in all: nested form sets multiply
};

// How a page, row or column count from a file is used.
enum class UICount {
    kNone,      // below 1: nothing is built for it
    kUsable,    // 1 up to the cap
    kTooLarge,  // above the cap: the element fails
};
UICount classifyCount(int value, int cap);

// The header every element starts with; fields in file order.
struct UIBaseType {
    virtual ~UIBaseType() = default;

    int32_t id = 0;  // the widget's tag; children name their parent by it
    uint8_t type = 0;
    float anchorX = 0, anchorY = 0;
    int16_t x = 0, y = 0, width = 0, height = 0;  // design units
    int32_t parentId = 0;                         // 0 for a top element
    int16_t reserved1 = 0, reserved2 = 0;
    std::string reserved3;
    bool built = false;  // set by the builder
};

struct UIButtonType : UIBaseType {
    std::string image, pressedImage;
    uint8_t useImages = 0;
    std::string title;
    int32_t titleColor = 0;  // 0xRRGGBB
    std::string fontName;
    int16_t fontSize = 0;
    std::string titleImage;
};

struct UICheckBoxType : UIBaseType {
    std::string description;
    uint8_t selected = 0;
};

struct UINodeType : UIBaseType {
    uint8_t reserved = 0;
    uint8_t drag = 0;
};

struct UIEditType : UIBaseType {
    std::string text, placeholder;
    uint8_t password = 0;
    int16_t maxChars = 0, minChars = 0;
    uint8_t scroll = 0;
    int32_t reserved = 0;
    int16_t scrollOffset = 0;
};

struct UIFormSetType : UIBaseType {
    int16_t pageCount = 0, rows = 0, columns = 0, columnWidth = 0, rowHeight = 0;
    std::vector<int16_t> cellFiles;
};

struct UIWindowType : UIBaseType {
    uint8_t closeButton = 0;
};

struct UILabelType : UIBaseType {
    std::string fontName;
    int16_t fontSize = 0;
    std::string text;
};

struct UIListType : UIBaseType {
    int16_t reserved = 0;
    std::vector<int16_t> itemFiles;
    std::vector<int16_t> reservedList;
    int16_t reservedEnd = 0;
};

struct UIPageHintType : UIBaseType {
    int32_t reserved = 0;
    uint8_t hintType = 0;
};

struct UIPageScrollBoxType : UIBaseType {
    int16_t pageCount = 0;
    std::vector<int16_t> pageFiles;
    // The page count as the box uses it: below 1 it is 1.
    int pages() const { return pageCount < 1 ? 1 : pageCount; }
};

struct UIProGressType : UIBaseType {
    int16_t maxValue = 0, value = 0;
};

// Four counted lists in the file; only their first values are used, and each must hold one.
struct UIRadioGroupType : UIBaseType {
    int16_t rows = 0, columns = 0, cellWidth = 0, cellHeight = 0;
    std::vector<std::string> items;  // descriptions row by row
    int16_t selected = 0;
    int16_t reserved = 0;
};

struct UISlideCtrType : UIBaseType {
    int32_t contentFile = 0;
};

struct UITextType : UIBaseType {
    std::string fontName;  // not used
    int16_t fontSize = 0;  // not used
    std::string text;      // rich-text markup
};

// With the rectangle flag the list must hold at least the four values of the rectangle.
struct UIImageBoxType : UIBaseType {
    std::string image;
    uint8_t useRect = 0;
    std::vector<int16_t> rect;
};

struct UIPageType : UIBaseType {
    uint8_t pageType = 0;
    std::vector<std::string> titles;
    std::vector<int16_t> pageFiles;
};

// One file's elements in file order.
struct UIWindowFile {
    std::vector<std::unique_ptr<UIBaseType>> elements;

    // Reads a whole file. Null, with one log line, when the bytes end early, a list is shorter
    // than its element needs or an anchor is not a decimal number: no element of it is used.
    static std::unique_ptr<UIWindowFile> read(WyInputStream& in);
};

// Loads window-definition files and follows tag paths; keeps no state.
class UIEditorParser {
public:
    static UIEditorParser* getSingleton();
    static void purgeSingleton();
    // Lets go of the shared parser without deleting it (the scripts' purge): whoever still holds
    // it may go on using it, and the next getSingleton makes a new one.
    static void forgetSingleton();

    // Widget trees: file a of window a, file b of window a, or the file at the writable directory
    // + name. Null when the file is missing, empty or unreadable.
    WyEngine::WyNode* getUIWithFile(int a);
    WyEngine::WyNode* getUIWithFile(int a, int b);
    WyEngine::WyNode* getUIWithFile(const char* name);

    // The records of ui/<a>/<b>.ui (a window package entry before the update directory before the
    // shipped tree), or null; b 0 names no file.
    std::unique_ptr<UIWindowFile> readUIFile(int a, int b);
    // The records of <writable> + name, or null; a name holding "..", a leading '/' or a backslash
    // is refused.
    std::unique_ptr<UIWindowFile> readUIFile(const char* name);

    // Follows a tag path from the running scene's UI node (null without a running scene) or from
    // root; a missing step gives null, an empty path the start node.
    WyEngine::WyNode* getNodeByID(const char* path);
    WyEngine::WyNode* getNodeByID(const char* path, WyEngine::WyNode* root);
    WyEngine::WyNode* getNodeByID(const std::vector<int>& tags);
    WyEngine::WyNode* getNodeByID(const std::vector<int>& tags, WyEngine::WyNode* root);
    // Appends the decimal value of every "-"-separated piece of path to tags.
    void parserIDString(const char* path, std::vector<int>& tags);
    // The tags from just below the running scene's UI node down to node, joined by "-"; empty for
    // a null node.
    WyString getIDList(WyEngine::WyNode* node);

private:
    // The tree of file b of window a, refused while that file is already being built.
    WyEngine::WyNode* buildNumbered(int a, int b);
    // The widget tree of read records; window is the number sub-files are loaded from.
    WyEngine::WyNode* build(std::unique_ptr<UIWindowFile> file, int window);
};
