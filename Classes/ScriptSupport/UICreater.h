// Builds the widget tree of one window-definition file: every element breadth-first from the top
// element down, in file order within a level, each attached to its parent by the parent's kind.
// Containers load further files of the same window as their items, pages and cells.
#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "ScriptSupport/UIEditorParser.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class WyInputStream;

namespace WyEngine {
class WyNode;
class WyPageScrollBox;
}  // namespace WyEngine

#pragma pack(push, 1)
// Kept as script content by page scroll boxes and form sets: the window and its first page or
// cell file, from which further pages and items are built.
struct UITemplateRecord {
    int32_t window;
    int32_t first;
};
// Kept as script content by edits: whether the scene moves while the field edits, and how far
// (design units).
struct UIEditScrollRecord {
    uint8_t scroll;  // 0 or 1
    int32_t offset;
};
#pragma pack(pop)
static_assert(sizeof(UITemplateRecord) == 8 && sizeof(UIEditScrollRecord) == 5, "flat records");

// One per file being built; lives for one createUI call.
class UICreater {
public:
    UICreater();
    ~UICreater();
    UICreater(const UICreater&) = delete;
    UICreater& operator=(const UICreater&) = delete;

    // The autoreleased tree of the file on the stream; sub-files come from window a. Null when the
    // file is refused or nothing in it builds.
    WyEngine::WyNode* createUI(WyInputStream& stream, int a);
    // The same for records already read.
    WyEngine::WyNode* createUI(std::unique_ptr<UIWindowFile> file, int a);

private:
    bool readFile(WyInputStream& stream);
    void parseUIDataAndCreate();
    void bulid(UIBaseType* e);
    WyEngine::WyNode* createUI(UIBaseType* e);
    void releaseData();

    WyEngine::WyNode* createButton(const UIButtonType& e);
    WyEngine::WyNode* createWyCheckBox(const UICheckBoxType& e);
    WyEngine::WyNode* createNode(const UINodeType& e);
    WyEngine::WyNode* createWyEdit(const UIEditType& e);
    WyEngine::WyNode* createWyTable(const UIFormSetType& e);
    WyEngine::WyNode* createWyWindow(const UIWindowType& e);
    WyEngine::WyNode* createWyLabel(const UILabelType& e);
    WyEngine::WyNode* createWyList(const UIListType& e);
    WyEngine::WyNode* createWyPageHnit(const UIPageHintType& e);
    WyEngine::WyNode* createWyPageScrollBox(const UIPageScrollBoxType& e);
    WyEngine::WyNode* createWyProBar(const UIProGressType& e);
    WyEngine::WyNode* createWyRadioGroup(const UIRadioGroupType& e);
    WyEngine::WyNode* createWyScrollBox(const UISlideCtrType& e);
    WyEngine::WyNode* createWyText(const UITextType& e);
    WyEngine::WyNode* createWyImage(const UIImageBoxType& e);
    WyEngine::WyNode* createWyMultiPage(const UIPageType& e);

    void addNodeToParent(WyEngine::WyNode* parent, const UIBaseType& parentRecord, WyEngine::WyNode* child);
    void addNodeToListBox(WyEngine::WyNode* box, WyEngine::WyNode* child);
    void addNodeToScrollPageBox(WyEngine::WyNode* box, const UIBaseType& boxRecord, WyEngine::WyNode* child);
    void addNodeToWyTableBox(WyEngine::WyNode* box, const UIBaseType& boxRecord, WyEngine::WyNode* child);
    void addNodeToWyMultiPage(WyEngine::WyNode* page, WyEngine::WyNode* child);
    // A page hint bound to its box and added to the box's parent; left out when that has no widget.
    void attachPageHint(WyEngine::WyPageScrollBox* box, const UIBaseType& boxRecord, WyEngine::WyNode* hint);
    // Where a form set's page hint moves by: the box's lower left corner for the anchors (0, 0)
    // and (0.5, 0.5), else nothing.
    scene2d::Point getOffset(const UIBaseType& boxRecord) const;

    // File `number` of this file's window, tagged by its number; null when it does not build.
    WyEngine::WyNode* loadSubFile(int number);
    // The widget of the record under `id`, or null.
    WyEngine::WyNode* widgetOf(int id) const;

    std::unique_ptr<UIWindowFile> m_file;
    std::map<int, UIBaseType*> m_records;
    std::map<int, scene2d::RefPtr<WyEngine::WyNode>> m_widgets;
    scene2d::RefPtr<WyEngine::WyNode> m_result;
    int m_window = 0;
};
