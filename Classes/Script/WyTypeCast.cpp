#include "Script/WyTypeCast.h"

namespace {

// The node as T when its record says it is one. The C++ object must be a T as well: a record
// whose base differs from the class's own (a scroll tip's record names the label) is not enough
// to read the object as that class.
template <class T>
T* cast(WyEngine::WyNode* node, const WyEngine::WyRuntimeClass& record) {
    if (!node || !node->isKindOfClass(&record)) return nullptr;
    return dynamic_cast<T*>(node);
}

}  // namespace

using namespace WyEngine;

WyAnimationNode* WyTypeCast::castNodeToAnimationNode(WyNode* node) {
    return cast<WyAnimationNode>(node, rtcWyAnimationNode);
}
WyButton* WyTypeCast::castNodeToButton(WyNode* node) { return cast<WyButton>(node, rtcWyButton); }
WyDragNode* WyTypeCast::castNodeToDragNode(WyNode* node) { return cast<WyDragNode>(node, rtcWyDragNode); }
WyEdit* WyTypeCast::castNodeToEdit(WyNode* node) { return cast<WyEdit>(node, rtcWyEdit); }
WyImage* WyTypeCast::castNodeToImage(WyNode* node) { return cast<WyImage>(node, rtcWyImage); }
WyLabel* WyTypeCast::castNodeToLabel(WyNode* node) { return cast<WyLabel>(node, rtcWyLabel); }
WyListBox* WyTypeCast::castNodeToListBox(WyNode* node) { return cast<WyListBox>(node, rtcWyListBox); }
WyMultiPage* WyTypeCast::castNodeToMultiPage(WyNode* node) { return cast<WyMultiPage>(node, rtcWyMultiPage); }
WyPageHint* WyTypeCast::castNodeToPageHint(WyNode* node) { return cast<WyPageHint>(node, rtcWyPageHint); }
WyPageScrollBox* WyTypeCast::castNodeToPageScrollBox(WyNode* node) {
    return cast<WyPageScrollBox>(node, rtcWyPageScrollBox);
}
WyTable* WyTypeCast::castNodeToTable(WyNode* node) { return cast<WyTable>(node, rtcWyTable); }
WyTableBox* WyTypeCast::castNodeToTableBox(WyNode* node) { return cast<WyTableBox>(node, rtcWyTableBox); }
WyTextBox* WyTypeCast::castNodeToTextBox(WyNode* node) { return cast<WyTextBox>(node, rtcWyTextBox); }
WyWindow* WyTypeCast::castNodeToWindow(WyNode* node) { return cast<WyWindow>(node, rtcWyWindow); }
WyCheckBox* WyTypeCast::castNodeToCheckBox(WyNode* node) { return cast<WyCheckBox>(node, rtcWyCheckBox); }
WyMessageBox* WyTypeCast::castNodeToMessageBox(WyNode* node) { return cast<WyMessageBox>(node, rtcWyMessageBox); }
WyProgressBar* WyTypeCast::castNodeToProgressBar(WyNode* node) { return cast<WyProgressBar>(node, rtcWyProgressBar); }
WyRadioButton* WyTypeCast::castNodeToRadioButton(WyNode* node) { return cast<WyRadioButton>(node, rtcWyRadioButton); }
WyRadioGroup* WyTypeCast::castNodeToRadioGroup(WyNode* node) { return cast<WyRadioGroup>(node, rtcWyRadioGroup); }
