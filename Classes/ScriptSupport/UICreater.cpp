/*
 * Turns a window file's flat list of element records into a tree of widgets. Records are indexed
 * by id and built level by level from parent id 0, each widget being created from its record and
 * then attached in the way its parent's class needs. Lists, tables, pages and scroll boxes also
 * load further files of the same window as their content. The records, the widget map and the
 * result are shared state for one createUI call and are dropped at its end, so the caller receives
 * only the root.
 */
#include "ScriptSupport/UICreater.h"

#include <deque>

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/ScriptEventListener.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyPath.h"

using WyEngine::WyNode;

namespace {

const scene2d::Color4B kWhite{255, 255, 255, 255};

// The resolved path of "img/" + name, or empty when the path service does not find it.
std::string imagePath(const std::string& name) {
    WyString path = WyPath::getInstance()->getResourceFile("", WyString(("img/" + name).c_str()));
    return path.isEmpty() ? std::string() : path.str();
}

// The same for an optional image of a button: only names longer than 3 characters are tried.
std::string optionalImagePath(const std::string& name) { return name.size() > 3 ? imagePath(name) : std::string(); }

float fontSize(int size) { return static_cast<float>(gFontSizeMake(size)); }

// Tag, anchor and design-unit position, the steps every element shares.
void place(WyNode* node, const UIBaseType& e) {
    node->setTag(e.id);
    node->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodePostion(node, e.x, e.y);
}

// A loaded page, item or content file laid at the container's origin.
void atOrigin(WyNode* node) {
    node->setAnchorPoint(scene2d::Point(0, 0));
    setNodePostion(node, 0, 0);
}

// Used for widgets made with new. Handing them to the pool at once means that a creator can return
// null after a failed init without releasing anything itself.
template <typename T>
T* autoreleased(T* node) {
    node->autorelease();
    return node;
}

}  // namespace

UICreater::UICreater() = default;
UICreater::~UICreater() { releaseData(); }

WyNode* UICreater::createUI(WyInputStream& stream, int a) {
    m_window = a;
    if (!readFile(stream)) return nullptr;
    parseUIDataAndCreate();
    // The bare pointer is taken before releaseData drops the reference held in m_result. The root
    // then lives on its pending autorelease, so a caller that wants to keep it must retain it or
    // add it to a parent.
    WyNode* result = m_result.get();
    releaseData();
    return result;
}

// Takes ownership of a file that is already read and then follows the same steps as the stream
// version. A null file gives null.
WyNode* UICreater::createUI(std::unique_ptr<UIWindowFile> file, int a) {
    m_window = a;
    if (!file) return nullptr;
    m_file = std::move(file);
    for (const auto& e : m_file->elements) m_records[e->id] = e.get();
    parseUIDataAndCreate();
    WyNode* result = m_result.get();
    releaseData();
    return result;
}

bool UICreater::readFile(WyInputStream& stream) {
    std::unique_ptr<UIWindowFile> file = UIWindowFile::read(stream);
    if (!file) return false;
    m_file = std::move(file);
    // The map points into the records owned by m_file, so it is valid only as long as that file
    // is. When two records share an id, the later one is found.
    for (const auto& e : m_file->elements) m_records[e->id] = e.get();
    return true;
}

// Builds breadth first, so a parent is handled before its children whatever their order in the
// file. With id 3 under 1 listed before id 1 under 0, the pass for 0 builds 1 and queues it, and
// the pass for 1 builds 3. Siblings keep file order. Records whose chain of parents does not lead
// back to 0 are not built.
void UICreater::parseUIDataAndCreate() {
    if (!m_file) return;
    std::deque<int> queue{0};
    while (!queue.empty()) {
        const int h = queue.front();
        for (const auto& e : m_file->elements) {
            // The built flag lets each record through once, which also ends the loop when ids
            // repeat or a record is its own parent: the id is queued again, but its next pass
            // finds nothing left to build.
            if (e->built || e->parentId != h) continue;
            bulid(e.get());
            e->built = true;
            queue.push_back(e->id);
        }
        queue.pop_front();
    }
}

void UICreater::bulid(UIBaseType* e) {
    WyNode* node = createUI(e);
    if (!node) return;
    // The parent is found before the new widget takes its id, so a record naming its own id as its
    // parent joins the widget built earlier under that id, never itself.
    WyNode* parent = widgetOf(e->parentId);
    // A repeated id replaces the earlier entry, so later children with that parent id join the
    // newer widget. The map's reference keeps the widget alive until it is attached.
    m_widgets[e->id] = scene2d::RefPtr<WyNode>(node);
    auto record = m_records.find(e->parentId);
    if (parent && record != m_records.end()) {
        addNodeToParent(parent, *record->second, node);
    } else {
        // A widget with no parent to join becomes the result, as those under parent id 0 do when
        // no record has id 0. If there are several, the last one built is returned.
        m_result = scene2d::RefPtr<WyNode>(node);
    }
}

// The casts are unchecked: each record's type value must match the class it was created as. A new
// element type needs its case here, since an unknown one gives null and bulid then attaches
// nothing for it.
WyNode* UICreater::createUI(UIBaseType* e) {
    switch (e->type) {
        case kUIButton:
            return createButton(static_cast<UIButtonType&>(*e));
        case kUICheckBox:
            return createWyCheckBox(static_cast<UICheckBoxType&>(*e));
        case kUINode:
            return createNode(static_cast<UINodeType&>(*e));
        case kUIEdit:
            return createWyEdit(static_cast<UIEditType&>(*e));
        case kUIFormSet:
            return createWyTable(static_cast<UIFormSetType&>(*e));
        case kUIWindow:
            return createWyWindow(static_cast<UIWindowType&>(*e));
        case kUILabel:
            return createWyLabel(static_cast<UILabelType&>(*e));
        case kUIList:
            return createWyList(static_cast<UIListType&>(*e));
        case kUIPageHint:
            return createWyPageHnit(static_cast<UIPageHintType&>(*e));
        case kUIPageScrollBox:
            return createWyPageScrollBox(static_cast<UIPageScrollBoxType&>(*e));
        case kUIProgress:
            return createWyProBar(static_cast<UIProGressType&>(*e));
        case kUIRadioGroup:
            return createWyRadioGroup(static_cast<UIRadioGroupType&>(*e));
        case kUIScrollBox:
            return createWyScrollBox(static_cast<UISlideCtrType&>(*e));
        case kUIText:
            return createWyText(static_cast<UITextType&>(*e));
        case kUIImage:
            return createWyImage(static_cast<UIImageBoxType&>(*e));
        case kUIMultiPage:
            return createWyMultiPage(static_cast<UIPageType&>(*e));
        default:
            return nullptr;
    }
}

// The record pointers are cleared before the file that owns them. Widgets already added to a
// parent are kept by that parent when the map lets go of them.
void UICreater::releaseData() {
    m_widgets.clear();
    m_records.clear();
    m_file.reset();
    m_result = nullptr;
}

WyNode* UICreater::widgetOf(int id) const {
    auto it = m_widgets.find(id);
    return it == m_widgets.end() ? nullptr : it->second.get();
}

// Loads another file of the window being built. The root's tag is overwritten with the file
// number, so a loaded page or item is known by its file and not by the id in its record. Null
// means that the file gave no tree, and the callers skip that entry.
WyNode* UICreater::loadSubFile(int number) {
    WyNode* node = UIEditorParser::getSingleton()->getUIWithFile(m_window, number);
    if (node) node->setTag(number);
    return node;
}

WyNode* UICreater::createButton(const UIButtonType& e) {
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return nullptr;
    place(button, e);
    const int c = e.titleColor;
    // The colour is packed as 0xRRGGBB and is always opaque: 0xFF8000 gives red 255, green 128,
    // blue 0.
    const scene2d::Color4B colour{static_cast<uint8_t>((c >> 16) & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
                                  static_cast<uint8_t>(c & 0xFF), 255};
    button->setTitle(e.title.c_str(), e.fontName.c_str(), fontSize(e.fontSize), colour);
    if (e.useImages) {
        std::string path = optionalImagePath(e.image);
        if (!path.empty()) button->setBackgroundImage(path.c_str());
        path = optionalImagePath(e.pressedImage);
        if (!path.empty()) button->setSelectedImage(path.c_str());
        path = optionalImagePath(e.titleImage);
        if (!path.empty()) button->setTitle(path.c_str());
    }
    // The record's width and height are applied only to a button with neither a title nor images;
    // otherwise they are ignored here.
    if (e.title.empty() && !e.useImages) setNodeContentSize(button, e.width, e.height);
    button->setSelectorOnButtonClicked(ScriptEventListener::getSingleton(),
                                       static_cast<scene2d::NodeFn>(&ScriptEventListener::onButtonClicked));
    return button;
}

WyNode* UICreater::createWyCheckBox(const UICheckBoxType& e) {
    auto* box = autoreleased(new WyEngine::WyCheckBox());
    if (!box->init()) return nullptr;
    box->setTag(e.id);
    box->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    box->setSelectorOnButtonClicked(ScriptEventListener::getSingleton(),
                                    static_cast<scene2d::NodeFn>(&ScriptEventListener::onCheckBoxClicked));
    box->setDescribe(e.description.c_str(), "Arial", fontSize(12), kWhite);
    box->setSelect(e.selected != 0);
    setNodePostion(box, e.x, e.y);
    return box;
}

WyNode* UICreater::createNode(const UINodeType& e) {
    WyEngine::WyDragNode* node = WyEngine::WyDragNode::node();
    if (!node) return nullptr;
    node->setDelegate(ScriptEventListener::getSingleton());
    // The delegate is set in either case; the record's flag decides only whether the node can be
    // dragged.
    node->setDragEnabled(e.drag != 0);
    node->setTag(e.id);
    node->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodeContentSize(node, e.width, e.height);
    setNodePostion(node, e.x, e.y);
    return node;
}

WyNode* UICreater::createWyEdit(const UIEditType& e) {
    WyEngine::WyEdit* edit = WyEngine::WyEdit::editWithFont("", fontSize(15));
    if (!edit) return nullptr;
    edit->setTag(e.id);
    // Only edits with the scroll flag report to the listener, so focus on the others does not move
    // the scene.
    if (e.scroll) edit->setDelegate(ScriptEventListener::getSingleton());
    edit->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodeContentSize(edit, e.width, e.height);
    edit->setPlaceHolder(e.placeholder.c_str());
    setNodePostion(edit, e.x, e.y);
    if (e.password) edit->setIsPasswordText(true);
    // The flag is reduced to 0 or 1 and the record is handed over as raw bytes, so whoever reads
    // it back must use the same struct.
    const UIEditScrollRecord record{static_cast<uint8_t>(e.scroll != 0), e.scrollOffset};
    edit->setScriptContent(&record, sizeof record);
    // The word "null" in a record stands for no text, so the placeholder is left in view for it
    // just as for an empty string.
    if (!e.text.empty() && e.text != "null") edit->setContentText(e.text.c_str());
    edit->setMaxCharCount(static_cast<unsigned>(e.maxChars));
    edit->setMinCharCount(static_cast<unsigned>(e.minChars));
    return edit;
}

WyNode* UICreater::createWyTable(const UIFormSetType& e) {
    const UICount pages = classifyCount(e.pageCount, kUIMaxPages), rows = classifyCount(e.rows, kUIMaxRows),
                  columns = classifyCount(e.columns, kUIMaxColumns);
    // The form is refused if one count is over its limit, or if the total number of cells is. The
    // product is taken only when all three counts are usable, so each factor is already bounded: 2
    // pages of 3 x 4 count as 24 cells.
    const bool tooLarge = pages == UICount::kTooLarge || rows == UICount::kTooLarge || columns == UICount::kTooLarge;
    if (tooLarge || (pages == UICount::kUsable && rows == UICount::kUsable && columns == UICount::kUsable &&
                     e.pageCount * e.rows * e.columns > kUIMaxFormCells)) {
        wyLog("UICreater: form set %d refused: %d pages of %d x %d cells", e.id, e.pageCount, e.rows, e.columns);
        return nullptr;
    }
    auto* box = autoreleased(new WyEngine::WyTableBox());
    setWyrollBoxWithWidthHeight(box, e.width, e.height);
    if (!box->isInitialised()) return nullptr;
    place(box, e);
    // A count below 1 leaves the box without pages.
    const bool cells = pages == UICount::kUsable && rows == UICount::kUsable && columns == UICount::kUsable;
    for (int page = 0; cells && page < e.pageCount; ++page) {
        WyEngine::WyTable* table = WyEngine::WyTable::table();
        if (!table) return nullptr;
        box->addTable(table);
        table->setNumberOfColumns(static_cast<unsigned>(e.columns));
        table->setNumberOfRows(static_cast<unsigned>(e.rows));
        for (int c = 0; c < e.columns; ++c) setNodeWidthForColumn(table, e.columnWidth, c);
        for (int r = 0; r < e.rows; ++r) setNodeHeightForRow(table, e.rowHeight, r);
        // Counts and sizes are set before reflashData, and the cells are looked up by tag only
        // after it. Changing the order would look for cells in a table not yet laid out.
        table->reflashData();
        for (int t = 0; t < e.rows * e.columns; ++t) {
            const size_t index = static_cast<size_t>(t);
            // Cells past the end of the file list use its first file, and the numbering restarts
            // on each page. With files {5, 6} and four cells, every page gets 5, 6, 5, 5. An empty
            // list means file 0.
            const int number = e.cellFiles.empty() ? 0 : e.cellFiles[index < e.cellFiles.size() ? index : 0];
            WyNode* cell = table->getChildByTag(t);
            WyNode* content = cell ? loadSubFile(number) : nullptr;
            if (!content) continue;
            // The content is centred in its cell: a column 100 wide and a row 40 high put its
            // middle at (50, 20).
            content->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            setNodePostion(content, e.columnWidth / 2, e.rowHeight / 2);
            cell->addChild(content);
        }
    }
    if (!e.cellFiles.empty()) {
        // The window and the first cell file stay with the box as raw bytes, so the file behind
        // its cells can be found again from the widget alone. Without cell files there is nothing
        // to store.
        const UITemplateRecord record{m_window, e.cellFiles[0]};
        box->setScriptContent(&record, sizeof record);
    }
    return box;
}

WyNode* UICreater::createWyWindow(const UIWindowType& e) {
    auto* window = autoreleased(new WyEngine::WyWindow());
    if (!window->init()) return nullptr;
    window->setTag(e.id);
    setNodeContentSize(window, e.width, e.height);
    window->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodePostion(window, e.x, e.y);
    window->setCloseButtonVisibled(e.closeButton != 0);
    return window;
}

WyNode* UICreater::createWyLabel(const UILabelType& e) {
    WyEngine::WyLabel* label =
        WyEngine::WyLabel::labelWithStringFont(e.text.c_str(), e.fontName.c_str(), fontSize(e.fontSize));
    if (!label) return nullptr;
    place(label, e);
    return label;
}

WyNode* UICreater::createWyList(const UIListType& e) {
    auto* box = autoreleased(new WyEngine::WyListBox());
    // The size helper also initialises the box, so the check has to come after it.
    if (!WyListBoxInitWithWidthHeight(box, e.width, e.height)->isInitialised()) return nullptr;
    box->setTag(e.id);
    box->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    box->setDelegate(ScriptEventListener::getSingleton());
    setNodePostion(box, e.x, e.y);
    for (int16_t number : e.itemFiles) {
        WyNode* item = loadSubFile(number);
        // A file that does not load adds no item, so with files {7, 8, 9} and 8 absent the box
        // holds two items and 9 comes second.
        if (!item) continue;
        atOrigin(item);
        box->addItem(item);
    }
    return box;
}

// The hint is not tied to a box yet. That happens in attachPageHint, when its parent turns out to
// be a page scroll box or a table box.
WyNode* UICreater::createWyPageHnit(const UIPageHintType& e) {
    WyEngine::WyPageHint* hint =
        WyEngine::WyPageHint::hintWithType(static_cast<WyEngine::EnumPageHintType>(e.hintType));
    if (!hint) return nullptr;
    setNodeContentSize(hint, e.width, e.height);
    place(hint, e);
    return hint;
}

WyNode* UICreater::createWyPageScrollBox(const UIPageScrollBoxType& e) {
    if (classifyCount(e.pageCount, kUIMaxPages) == UICount::kTooLarge) {
        wyLog("UICreater: page scroll box %d refused: %d pages", e.id, e.pageCount);
        return nullptr;
    }
    // This divides the width below, here and for each page position, so pages() must not return 0.
    const int pages = e.pages();
    auto* box = autoreleased(new WyEngine::WyPageScrollBox());
    // The box is set up with the width of one page and then given the record's full size: a width
    // of 900 with 3 pages makes pages of 300.
    setWyrollBoxWithWidthHeight(box, e.width / pages, e.height);
    if (!box->isInitialised()) return nullptr;
    setNodeContentSize(box, e.width, e.height);
    place(box, e);
    box->setScrollVertical(false);
    if (e.pageFiles.empty()) return box;
    for (size_t i = 0; i < e.pageFiles.size(); ++i) {
        WyNode* page = loadSubFile(e.pageFiles[i]);
        if (!page) continue;
        page->setAnchorPoint(scene2d::Point(0, 0));
        // The position comes from the index in the file list, so a file that does not load leaves
        // its slot empty and the later pages stay in place. With a width of 900 and 3 pages they
        // start at 0, 300 and 600.
        setNodePostion(page, static_cast<float>(static_cast<int>(i) * e.width / pages), 0);
        box->addChild(page);
    }
    const UITemplateRecord record{m_window, e.pageFiles[0]};
    box->setScriptContent(&record, sizeof record);
    return box;
}

WyNode* UICreater::createWyProBar(const UIProGressType& e) {
    WyEngine::WyProgressBar* bar = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGay);
    if (!bar) return nullptr;
    bar->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    bar->setTag(e.id);
    setNodePostion(bar, e.x, e.y);
    bar->setValue(static_cast<unsigned>(e.value));
    bar->setMaxValue(static_cast<unsigned>(e.maxValue));
    return bar;
}

WyNode* UICreater::createWyRadioGroup(const UIRadioGroupType& e) {
    const UICount rows = classifyCount(e.rows, kUIMaxRows), columns = classifyCount(e.columns, kUIMaxColumns);
    if (rows == UICount::kTooLarge || columns == UICount::kTooLarge) {
        wyLog("UICreater: radio group %d refused: %d x %d items", e.id, e.rows, e.columns);
        return nullptr;
    }
    WyEngine::WyRadioGroup* group = WyEngine::WyRadioGroup::group();
    if (!group) return nullptr;
    group->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodePostion(group, e.x, e.y);
    // A row or column count below 1 is not refused. It gives a group without items, for which no
    // counts are set.
    const bool items = rows == UICount::kUsable && columns == UICount::kUsable;
    if (items) group->setRowAndColumnCount(e.rows, e.columns);
    group->setRowWidthAncColumnHeight(e.cellWidth, e.cellHeight);
    group->setDelegate(ScriptEventListener::getSingleton());
    group->setTag(e.id);
    if (items) {
        for (int row = 0; row < e.rows; ++row) {
            for (int column = 0; column < e.columns; ++column) {
                // Items are numbered row by row: with 3 columns, row 1 and column 2 give index 5.
                // An item without a text in the record is described by a single space.
                const size_t index = static_cast<size_t>(column + row * e.columns);
                const char* text = index < e.items.size() ? e.items[index].c_str() : " ";
                group->setDescribe(static_cast<int>(index), text, "Arial", fontSize(12), kWhite);
            }
        }
    }
    // The selection is made last, once the counts and texts that its index refers to are in place.
    group->setSelectIndex(e.selected);
    return group;
}

WyNode* UICreater::createWyScrollBox(const UISlideCtrType& e) {
    // Negative sizes become 0 before the conversion, since -1 as unsigned would be a width of over
    // four thousand million.
    const unsigned w = e.width < 0 ? 0u : static_cast<unsigned>(e.width);
    const unsigned h = e.height < 0 ? 0u : static_cast<unsigned>(e.height);
    WyEngine::WyScrollBox* box = WyEngine::WyScrollBox::boxWithWidthHeight(w, h);
    if (!box) return nullptr;
    place(box, e);
    if (WyNode* content = loadSubFile(e.contentFile)) {
        atOrigin(content);
        box->addChild(content);
    }
    return box;
}

WyNode* UICreater::createWyText(const UITextType& e) {
    auto* box = autoreleased(new WyEngine::WyTextBox());
    setWyrollBoxWithWidthHeight(box, e.width, e.height);
    if (!box->isInitialised()) return nullptr;
    // The parser is set before setText, so that it is available when the text is taken in.
    box->setParserDelegate(TextParser::getSingleton());
    box->setScrollHorizontal(false);
    box->setTag(e.id);
    box->setText(e.text.c_str(), kWhite);
    box->setAnchorPoint(scene2d::Point(e.anchorX, e.anchorY));
    setNodePostion(box, e.x, e.y);
    return box;
}

WyNode* UICreater::createWyImage(const UIImageBoxType& e) {
    const std::string path = imagePath(e.image);
    if (path.empty()) return nullptr;
    WyEngine::WyImage* image = nullptr;
    if (e.useRect) {
        // A cut-out needs an existing file, a name of more than 3 characters and four rect values;
        // the size test also guards the four reads below. If one of these is lacking, no widget is
        // made, not even with the whole image.
        if (!WyFile::isFileExists(path.c_str()) || e.image.size() <= 3 || e.rect.size() < 4) return nullptr;
        image = WyEngine::WyImage::imageWithFile(path.c_str(), setRealRect(e.rect[0], e.rect[1], e.rect[2], e.rect[3]));
    } else {
        image = WyEngine::WyImage::imageWithFile(path.c_str());
    }
    if (!image) return nullptr;
    place(image, e);
    return image;
}

WyNode* UICreater::createWyMultiPage(const UIPageType& e) {
    WyEngine::WyMultiPage* pages =
        WyEngine::WyMultiPage::pageWithType(static_cast<WyEngine::EnumMultiPageType>(e.pageType));
    if (!pages) return nullptr;
    setNodeContentSize(pages, e.width, e.height);
    place(pages, e);
    for (size_t i = 0; i < e.pageFiles.size(); ++i) {
        WyNode* page = loadSubFile(e.pageFiles[i]);
        if (!page) continue;
        atOrigin(page);
        pages->addPage(page);
        // Pages beyond the end of the title list get a single space as their title.
        const char* title = i < e.titles.size() ? e.titles[i].c_str() : " ";
        pages->setTitleAtPage(title, "Arial", fontSize(15), static_cast<unsigned>(i));
    }
    return pages;
}

// The class is compared exactly, not by descent. A table box is a kind of page scroll box but
// needs its own handling, so it has its own test, and a class derived from one of these four falls
// through to the plain addChild. The parent's record is passed on because the paging boxes need
// its file list, position or parent id.
void UICreater::addNodeToParent(WyNode* parent, const UIBaseType& parentRecord, WyNode* child) {
    const WyEngine::WyRuntimeClass* kind = parent->getRuntimeClass();
    if (kind == &WyEngine::rtcWyListBox) return addNodeToListBox(parent, child);
    if (kind == &WyEngine::rtcWyPageScrollBox) return addNodeToScrollPageBox(parent, parentRecord, child);
    if (kind == &WyEngine::rtcWyTableBox) return addNodeToWyTableBox(parent, parentRecord, child);
    if (kind == &WyEngine::rtcWyMultiPage) return addNodeToWyMultiPage(parent, child);
    parent->addChild(child);
}

void UICreater::addNodeToListBox(WyNode* box, WyNode* child) { static_cast<WyEngine::WyListBox*>(box)->addItem(child); }

void UICreater::addNodeToScrollPageBox(WyNode* box, const UIBaseType& boxRecord, WyNode* child) {
    auto* pageBox = static_cast<WyEngine::WyPageScrollBox*>(box);
    if (child->getRuntimeClass() == &WyEngine::rtcWyPageHint) return attachPageHint(pageBox, boxRecord, child);
    // The type test protects the downcast. A child whose tag equals a listed file number moves to
    // that page: with files {7, 8, 9} and pages 300 wide, tag 8 goes to x 300. If the number is
    // listed twice, the last place wins. A child that matches none keeps its position, though its
    // anchor becomes the lower left corner whenever the list is not empty.
    if (boxRecord.type == kUIPageScrollBox) {
        const auto& files = static_cast<const UIPageScrollBoxType&>(boxRecord).pageFiles;
        for (size_t k = 0; k < files.size(); ++k) {
            child->setAnchorPoint(scene2d::Point(0, 0));
            if (files[k] == child->getTag()) {
                setNodePostion(child, static_cast<float>(static_cast<int>(k * pageBox->getPageSize().width)), 0);
            }
        }
    }
    box->addChild(child);
}

void UICreater::addNodeToWyTableBox(WyNode* box, const UIBaseType& boxRecord, WyNode* child) {
    if (child->getRuntimeClass() == &WyEngine::rtcWyPageHint) {
        // The hint's position is relative to the table box, but it will be added to the box's
        // parent, so the box's origin is added first. A hint at (20, 10) in a box whose corner is
        // at (100, 50) ends up at (120, 60).
        const scene2d::Point offset = getOffset(boxRecord);
        const scene2d::Point at = getNodePostion(child);
        setNodePostion(child, at.x + offset.x, at.y + offset.y);
        return attachPageHint(static_cast<WyEngine::WyTableBox*>(box), boxRecord, child);
    }
    box->addChild(child);
}

// The hint becomes a sibling of the box and not its child, so it stays still while the pages
// scroll. If the box has no parent widget, the hint is bound but joins no node.
void UICreater::attachPageHint(WyEngine::WyPageScrollBox* box, const UIBaseType& boxRecord, WyNode* hint) {
    static_cast<WyEngine::WyPageHint*>(hint)->setBoundPageScrollBox(box);
    if (WyNode* parent = widgetOf(boxRecord.parentId)) parent->addChild(hint);
}

// The child's own anchor and position are overridden, so that it fills its page from the corner.
void UICreater::addNodeToWyMultiPage(WyNode* page, WyNode* child) {
    atOrigin(child);
    static_cast<WyEngine::WyMultiPage*>(page)->addPage(child);
}

// Gives the lower left corner of the element in its parent's coordinates for the two anchors
// handled. For a centred box at (200, 80) of size 100 x 40 that is (150, 60). With another anchor
// the hint is not shifted. The comparison with 0.5 is exact, which works because 0.5 has an exact
// float value.
scene2d::Point UICreater::getOffset(const UIBaseType& e) const {
    if (e.anchorX == 0 && e.anchorY == 0) return scene2d::Point(e.x, e.y);
    if (e.anchorX == 0.5f && e.anchorY == 0.5f) return scene2d::Point(e.x - e.width / 2, e.y - e.height / 2);
    return scene2d::Point(0, 0);
}
