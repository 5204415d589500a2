/*
 * Turns the bytes of a window-definition file into typed element records, passes complete files to
 * a UICreater, and finds widgets by their tag paths. Loads by number or by name both end in
 * UIWindowFile::read, which pulls each field through one FieldReader, so a single fault rejects
 * the whole file. Before a build starts, mayBuild checks it against the shared list of files in
 * progress and the shared load counter. A BuildingScope then keeps the file on that list until its
 * tree is finished, which is how loops, deep nesting and runaway load totals are stopped.
 */
#include "ScriptSupport/UIEditorParser.h"

#include <locale.h>
#include <stdlib.h>

#include <cfloat>
#include <cmath>

#include "Game/src/TraceLog.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyNode.h"
#include "ScriptSupport/UICreater.h"
#include "WyDetectLog.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyPath.h"
#include "scene2d/FileUtils.h"

namespace {

const char* const kTracePath = "Classes/ScriptSupport/UIEditorParser";

// Reads the fields of one file in order; the first fault is kept and every later read is skipped.
class FieldReader {
public:
    explicit FieldReader(WyInputStream& in) : m_in(in) {}

    bool ok() const { return m_fault.empty(); }
    const std::string& fault() const { return m_fault; }
    // Later faults only follow from the first, so its reason is the one kept. The position is
    // taken as the fault is noted, after the bytes of the bad field were read.
    void fail(const std::string& why) {
        if (m_fault.empty()) m_fault = why + " at byte " + std::to_string(m_in.getPosition());
    }

    // A skipped read yields 0, so readElement can fill a whole record without a test per field and
    // leave the verdict to one ok() call at the end.
    uint8_t u8() { return check(ok() ? m_in.readByte() : 0); }
    int16_t i16() { return check(ok() ? m_in.readShort() : 0); }
    int32_t i32() { return check(ok() ? m_in.readInt() : 0); }
    // readString reports a short stream through its return value, so strings do not go through
    // check() as the numbers do.
    std::string str() {
        WyString s;
        if (ok() && !m_in.readString(s)) fail("cut short");
        return s.str();
    }
    // Decimal text read as a float, whatever the process locale: strtod's syntax in the C locale,
    // the whole text used, finite and within float range.
    float anchor() {
        std::string text = str();
        if (!ok()) return 0;
        // Made on the first call and kept for the rest of the program, so reading many anchors
        // does not create a locale each time.
        static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        char* end = nullptr;
        double d = strtod_l(text.c_str(), &end, c);
        // Empty text needs its own test, because strtod then stops at the start, which is also the
        // end. "0.5x" fails because parsing stops at the x, "inf" and "nan" because strtod accepts
        // them as numbers, and 1e39 because it is a finite double too large for the cast to float.
        if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(d) || std::fabs(d) > FLT_MAX) {
            // Only the first 32 characters are quoted, so a damaged length cannot flood the log.
            fail("anchor \"" + text.substr(0, 32) + "\" is not a decimal number");
            return 0;
        }
        return static_cast<float>(d);
    }
    std::vector<int16_t> list16() {
        std::vector<int16_t> values;
        // The count is one byte, so a list has at most 255 values. Testing ok() on each round ends
        // the loop at the first fault instead of padding the list with zeros up to the count.
        for (uint8_t n = u8(), i = 0; ok() && i < n; ++i) values.push_back(i16());
        return values;
    }
    std::vector<std::string> strings() {
        std::vector<std::string> values;
        for (uint8_t n = u8(), i = 0; ok() && i < n; ++i) values.push_back(str());
        return values;
    }
    // The first value of a counted list that must hold one.
    int16_t first16(const char* what) {
        // The whole list is consumed although one value is used, since the next field starts right
        // after it. A count of 2 followed by 5 and 7 returns 5 and leaves the stream behind the 7.
        std::vector<int16_t> values = list16();
        if (ok() && values.empty()) fail(std::string("empty ") + what + " list");
        return values.empty() ? 0 : values[0];
    }

private:
    // The argument is read before this body runs, so the stream's failed state already covers that
    // read. The value is passed on even after a fault; the ok() test in UIWindowFile::read keeps
    // it from being used.
    template <typename T>
    T check(T v) {
        if (ok() && m_in.failed()) fail("cut short");
        return v;
    }

    WyInputStream& m_in;
    std::string m_fault;
};

// The order of the reads is the file layout. Reserved fields must be read too, or every field
// after them would start at the wrong byte.
void readHeader(FieldReader& r, UIBaseType& e) {
    e.id = r.i32();
    e.type = r.u8();
    e.anchorX = r.anchor();
    e.anchorY = r.anchor();
    e.x = r.i16();
    e.y = r.i16();
    e.width = r.i16();
    e.height = r.i16();
    e.parentId = r.i32();
    e.reserved1 = r.i16();
    e.reserved2 = r.i16();
    e.reserved3 = r.str();
}

// The reference is taken before ownership moves into the slot. It stays valid because only the
// pointer moves, not the record, and it lives as long as the slot keeps that record.
template <typename T>
T& add(std::unique_ptr<UIBaseType>& slot) {
    auto record = std::make_unique<T>();
    T& ref = *record;
    slot = std::move(record);
    return ref;
}

// The record of one element of a type 2..17: the header, then the extras of its type.
std::unique_ptr<UIBaseType> readElement(FieldReader& r, int type) {
    std::unique_ptr<UIBaseType> slot;
    switch (type) {
        case kUIButton: {
            auto& e = add<UIButtonType>(slot);
            readHeader(r, e);
            e.image = r.str();
            e.pressedImage = r.str();
            e.useImages = r.u8();
            e.title = r.str();
            e.titleColor = r.i32();
            e.fontName = r.str();
            e.fontSize = r.i16();
            e.titleImage = r.str();
            break;
        }
        case kUICheckBox: {
            auto& e = add<UICheckBoxType>(slot);
            readHeader(r, e);
            e.description = r.str();
            e.selected = r.u8();
            break;
        }
        case kUINode: {
            auto& e = add<UINodeType>(slot);
            readHeader(r, e);
            e.reserved = r.u8();
            e.drag = r.u8();
            break;
        }
        case kUIEdit: {
            auto& e = add<UIEditType>(slot);
            readHeader(r, e);
            e.text = r.str();
            e.placeholder = r.str();
            e.password = r.u8();
            e.maxChars = r.i16();
            e.minChars = r.i16();
            e.scroll = r.u8();
            e.reserved = r.i32();
            e.scrollOffset = r.i16();
            break;
        }
        case kUIFormSet: {
            auto& e = add<UIFormSetType>(slot);
            readHeader(r, e);
            e.pageCount = r.i16();
            e.rows = r.i16();
            e.columns = r.i16();
            e.columnWidth = r.i16();
            e.rowHeight = r.i16();
            e.cellFiles = r.list16();
            break;
        }
        case kUIWindow: {
            auto& e = add<UIWindowType>(slot);
            readHeader(r, e);
            e.closeButton = r.u8();
            break;
        }
        case kUILabel: {
            auto& e = add<UILabelType>(slot);
            readHeader(r, e);
            e.fontName = r.str();
            e.fontSize = r.i16();
            e.text = r.str();
            break;
        }
        case kUIList: {
            auto& e = add<UIListType>(slot);
            readHeader(r, e);
            e.reserved = r.i16();
            e.itemFiles = r.list16();
            e.reservedList = r.list16();
            e.reservedEnd = r.i16();
            break;
        }
        case kUIPageHint: {
            auto& e = add<UIPageHintType>(slot);
            readHeader(r, e);
            e.reserved = r.i32();
            e.hintType = r.u8();
            break;
        }
        case kUIPageScrollBox: {
            auto& e = add<UIPageScrollBoxType>(slot);
            readHeader(r, e);
            e.pageCount = r.i16();
            e.pageFiles = r.list16();
            break;
        }
        case kUIProgress: {
            auto& e = add<UIProGressType>(slot);
            readHeader(r, e);
            e.maxValue = r.i16();
            e.value = r.i16();
            break;
        }
        case kUIRadioGroup: {
            auto& e = add<UIRadioGroupType>(slot);
            readHeader(r, e);
            e.rows = r.first16("rows");
            e.columns = r.first16("columns");
            e.cellWidth = r.first16("cell width");
            e.cellHeight = r.first16("cell height");
            e.items = r.strings();
            e.selected = r.i16();
            e.reserved = r.i16();
            break;
        }
        case kUIScrollBox: {
            auto& e = add<UISlideCtrType>(slot);
            readHeader(r, e);
            e.contentFile = r.i32();
            break;
        }
        case kUIText: {
            auto& e = add<UITextType>(slot);
            readHeader(r, e);
            e.fontName = r.str();
            e.fontSize = r.i16();
            e.text = r.str();
            break;
        }
        case kUIImage: {
            auto& e = add<UIImageBoxType>(slot);
            readHeader(r, e);
            e.image = r.str();
            e.useRect = r.u8();
            e.rect = r.list16();
            // Checked at reading time, so a record with the flag set can be indexed from 0 to 3
            // without another test. With the flag clear, a short or empty list is accepted.
            if (r.ok() && e.useRect && e.rect.size() < 4) r.fail("image rectangle with fewer than four values");
            break;
        }
        case kUIMultiPage: {
            auto& e = add<UIPageType>(slot);
            readHeader(r, e);
            e.pageType = r.u8();
            e.titles = r.strings();
            e.pageFiles = r.list16();
            break;
        }
        default:
            break;
    }
    // The header repeats the type; the record's own decides what it is built as.
    if (slot) slot->type = static_cast<uint8_t>(type);
    // After a fault the record is only partly filled; the caller has to test the reader before
    // keeping it.
    return slot;
}

// The start of a tag path: the running scene's UI node, or null.
WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// The whole file through the engine's file utility, read from a stream on the buffer; null when
// it is missing or empty.
std::unique_ptr<UIWindowFile> readPath(const std::string& path) {
    unsigned long size = 0;
    // The buffer comes back as a raw array that the caller has to delete, so it goes straight into
    // an owner that frees it on each return path.
    std::unique_ptr<unsigned char[]> bytes(scene2d::FileUtils::getInstance()->readFile(path, "rb", &size));
    if (!bytes || size == 0) return nullptr;
    auto* stream = new WyInputStream(bytes.get(), static_cast<int>(size));
    std::unique_ptr<UIWindowFile> file = UIWindowFile::read(*stream);
    // The stream is let go while the buffer still exists. The records hold their own strings and
    // numbers, so the result does not point into either.
    stream->release();
    return file;
}

// Null until the first getSingleton and again after a purge or a forget, which is what makes the
// next call create a new parser.
UIEditorParser* s_parser = nullptr;

// The numbered files whose trees are being built, outermost first: a sub-file among them would
// load itself again without end.
std::vector<std::pair<int, int>> s_building;
// Files the outermost build has loaded so far, its sub-files' sub-files included.
int s_loads = 0;

// Keeps a numbered file on the list of files being built for as long as it is built.
class BuildingScope {
public:
    // Entries come off in reverse order of going on, so pop_back removes this scope's own entry.
    // Create the scope only after mayBuild has agreed, or the file would find itself on the list
    // and be refused.
    BuildingScope(int a, int b) { s_building.emplace_back(a, b); }
    ~BuildingScope() { s_building.pop_back(); }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;
};

// False, with a log line, when file b of window a is already being built or the nesting is full.
bool mayBuild(int a, int b) {
    // Only files still in progress are listed, so a window may load the same item file many times
    // side by side; just a load from within itself is refused.
    for (const auto& f : s_building) {
        if (f.first == a && f.second == b) {
            wyLog("UIEditorParser: ui/%d/%d.ui refused: it is already being built (a file that loads itself)", a, b);
            return false;
        }
    }
    // With a limit of 8, the eighth nested file is still built and the ninth is refused. A refusal
    // here or above does not raise the load counter.
    if (s_building.size() >= static_cast<size_t>(kUIMaxNesting)) {
        wyLog("UIEditorParser: ui/%d/%d.ui refused: sub-files nested deeper than %d", a, b, kUIMaxNesting);
        return false;
    }
    // An empty list means a new outermost build, which starts with a fresh allowance.
    if (s_building.empty()) s_loads = 0;
    // The file is counted before it is looked up, so missing and unreadable files use up the
    // allowance too. Load 4096 passes and load 4097 is the first one refused.
    if (++s_loads > kUIMaxFileLoads) {
        // Logged once per window: the rest of its sub-files are refused the same way.
        if (s_loads == kUIMaxFileLoads + 1)
            wyLog("UIEditorParser: ui/%d/%d.ui refused: the window loads more than %d files", a, b, kUIMaxFileLoads);
        return false;
    }
    return true;
}

}  // namespace

// With a cap of 64, the values 0 and -3 give kNone, 1 and 64 give kUsable, and 65 gives kTooLarge.
UICount classifyCount(int value, int cap) {
    if (value < 1) return UICount::kNone;
    return value > cap ? UICount::kTooLarge : UICount::kUsable;
}

std::unique_ptr<UIWindowFile> UIWindowFile::read(WyInputStream& in) {
    auto file = std::make_unique<UIWindowFile>();
    FieldReader r(in);
    const uint8_t count = r.u8();
    // Each type byte uses up one turn, even one without a record, so the result can hold fewer
    // elements than the count. A count of 0 gives an empty file object, not null, and bytes after
    // the last element are not looked at.
    for (int i = 0; r.ok() && i < count; ++i) {
        const int type = r.u8();
        if (!r.ok()) break;
        // A type without a record reads nothing more: the next byte is the next element's type.
        if (type < kUIButton || type > kUIMultiPage) continue;
        std::unique_ptr<UIBaseType> element = readElement(r, type);
        if (!r.ok()) {
            wyLog("UIEditorParser: window file refused, element %d (type %d): %s", i, type, r.fault().c_str());
            return nullptr;
        }
        file->elements.push_back(std::move(element));
    }
    // Reached with a fault when the count or a type byte itself was missing. A file that announces
    // three elements and ends after two is therefore refused as a whole, although both were read
    // completely.
    if (!r.ok()) {
        wyLog("UIEditorParser: window file refused: %s", r.fault().c_str());
        return nullptr;
    }
    return file;
}

UIEditorParser* UIEditorParser::getSingleton() {
    if (!s_parser) s_parser = new UIEditorParser();
    return s_parser;
}

// Pointers obtained earlier from getSingleton dangle after this; forgetSingleton is the variant
// that keeps them usable.
void UIEditorParser::purgeSingleton() {
    delete s_parser;
    s_parser = nullptr;
}

void UIEditorParser::forgetSingleton() {
    // Forgotten parsers stay alive, and reachable, until the program ends.
    static std::vector<std::unique_ptr<UIEditorParser>> forgotten;
    // The list takes ownership of the raw pointer, so s_parser has to be cleared right after, or a
    // later purge would delete the same parser twice.
    if (s_parser) forgotten.emplace_back(s_parser);
    s_parser = nullptr;
}

// A window's main file carries the window's own number: 3000 leads to ui/3000/3000.ui.
WyEngine::WyNode* UIEditorParser::getUIWithFile(int a) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    if (a == 0) return nullptr;
    return buildNumbered(a, a);
}

WyEngine::WyNode* UIEditorParser::getUIWithFile(int a, int b) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    return buildNumbered(a, b);
}

WyEngine::WyNode* UIEditorParser::buildNumbered(int a, int b) {
    // Number 0 is turned away before mayBuild, so an unset sub-file number neither counts as a
    // load nor resets the counter.
    if (b == 0 || !mayBuild(a, b)) return nullptr;
    // Covers the build call below as well, so a request for the same file made while its tree is
    // being created is refused.
    BuildingScope scope(a, b);
    return build(readUIFile(a, b), a);
}

WyEngine::WyNode* UIEditorParser::getUIWithFile(const char* name) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    // The file has no number of its own; its sub-files come from window 0.
    if (!mayBuild(0, -1)) return nullptr;
    // Named files share this one entry, so a second named file is refused while the first is still
    // being built.
    BuildingScope scope(0, -1);
    return build(readUIFile(name), 0);
}

std::unique_ptr<UIWindowFile> UIEditorParser::readUIFile(int a, int b) {
    if (b == 0) return nullptr;
    WyString name("ui/");
    name.append(a);
    name.append("/");
    name.append(b);
    name.append(".ui");
    WyString path = WyPath::getInstance()->getResourceFile("", name);
    // An empty path means the lookup found no such file; this is not logged.
    if (path.isEmpty()) return nullptr;
    return readPath(path.str());
}

std::unique_ptr<UIWindowFile> UIEditorParser::readUIFile(const char* name) {
    // A null name becomes an empty one and is refused by the test below.
    const std::string n = name ? name : "";
    if (n.empty() || n.find("..") != std::string::npos || n[0] == '/' || n.find('\\') != std::string::npos) {
        wyLog("UIEditorParser: window file name refused: %s", n.c_str());
        return nullptr;
    }
    // Directory and name are joined as they are, so the directory has to end in a separator. The
    // test for ".." above looks anywhere in the name, so "a..b.ui" is refused as well.
    const std::string path = std::string(WyPath::getInstance()->getWritableDirectory()) + n;
    if (!WyFile::isFileExists(path.c_str())) return nullptr;
    return readPath(path);
}

WyEngine::WyNode* UIEditorParser::build(std::unique_ptr<UIWindowFile> file, int window) {
    if (!file) return nullptr;
    // A fresh creater for each file keeps the records and widgets of nested files apart. It is
    // gone when this returns, while the autoreleased tree lives on for the caller to retain.
    UICreater creater;
    return creater.createUI(std::move(file), window);
}

WyEngine::WyNode* UIEditorParser::getNodeByID(const char* path) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    std::vector<int> tags;
    parserIDString(path, tags);
    return getNodeByID(tags);
}

WyEngine::WyNode* UIEditorParser::getNodeByID(const char* path, WyEngine::WyNode* root) {
    WyDetectLogObject trace(kTracePath, __PRETTY_FUNCTION__, __LINE__);
    std::vector<int> tags;
    parserIDString(path, tags);
    return getNodeByID(tags, root);
}

// Without a running scene the root is null, and the walk below then returns null at once.
WyEngine::WyNode* UIEditorParser::getNodeByID(const std::vector<int>& tags) { return getNodeByID(tags, uiNode()); }

WyEngine::WyNode* UIEditorParser::getNodeByID(const std::vector<int>& tags, WyEngine::WyNode* root) {
    // Each tag is looked up among the children of the node found before it: 3000, 12, 4 finds 3000
    // under the root, 12 under that and 4 under that one.
    WyEngine::WyNode* node = root;
    for (size_t i = 0; node && i < tags.size(); ++i) node = node->getChildByTag(tags[i]);
    return node;
}

void UIEditorParser::parserIDString(const char* path, std::vector<int>& tags) {
    for (const auto& piece : WyString(path).split("-")) tags.push_back(static_cast<int>(piece.second));
}

WyString UIEditorParser::getIDList(WyEngine::WyNode* node) {
    std::vector<int> tags;
    const scene2d::Node* stop = uiNode();
    // The walk runs upwards and leaves out the UI node itself, so the result fits getNodeByID,
    // which starts there. If the node does not hang below the UI node, or no scene runs, the walk
    // goes on to the top of the node's own tree.
    for (scene2d::Node* n = node; n && n != stop; n = n->getParent()) tags.push_back(n->getTag());
    WyString path;
    // The tags were gathered from the node upwards, so they are written in reverse to put the
    // topmost first.
    for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
        if (it != tags.rbegin()) path.append("-");
        path.append(*it);
    }
    return path;
}
