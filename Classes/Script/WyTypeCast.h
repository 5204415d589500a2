// Re-typing of a node for scripts: each cast gives the node under the named widget class when its
// run-time class record is that class or derives from it, and null otherwise, so a script value
// is never typed as a class its object does not have.
#pragma once

#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRadioButton.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "scene2d/Ref.h"

class WyTypeCast : public scene2d::Ref {
public:
    static WyEngine::WyAnimationNode* castNodeToAnimationNode(WyEngine::WyNode* node);
    static WyEngine::WyButton* castNodeToButton(WyEngine::WyNode* node);
    static WyEngine::WyDragNode* castNodeToDragNode(WyEngine::WyNode* node);
    static WyEngine::WyEdit* castNodeToEdit(WyEngine::WyNode* node);
    static WyEngine::WyImage* castNodeToImage(WyEngine::WyNode* node);
    static WyEngine::WyLabel* castNodeToLabel(WyEngine::WyNode* node);
    static WyEngine::WyListBox* castNodeToListBox(WyEngine::WyNode* node);
    static WyEngine::WyMultiPage* castNodeToMultiPage(WyEngine::WyNode* node);
    static WyEngine::WyPageHint* castNodeToPageHint(WyEngine::WyNode* node);
    static WyEngine::WyPageScrollBox* castNodeToPageScrollBox(WyEngine::WyNode* node);
    static WyEngine::WyTable* castNodeToTable(WyEngine::WyNode* node);
    static WyEngine::WyTableBox* castNodeToTableBox(WyEngine::WyNode* node);
    static WyEngine::WyTextBox* castNodeToTextBox(WyEngine::WyNode* node);
    static WyEngine::WyWindow* castNodeToWindow(WyEngine::WyNode* node);
    static WyEngine::WyCheckBox* castNodeToCheckBox(WyEngine::WyNode* node);
    static WyEngine::WyMessageBox* castNodeToMessageBox(WyEngine::WyNode* node);
    static WyEngine::WyProgressBar* castNodeToProgressBar(WyEngine::WyNode* node);
    static WyEngine::WyRadioButton* castNodeToRadioButton(WyEngine::WyNode* node);
    static WyEngine::WyRadioGroup* castNodeToRadioGroup(WyEngine::WyNode* node);
};
