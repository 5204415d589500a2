// The one target that widgets built from window files report to: button and check-box clicks,
// drags, edit focus, radio choices and list selections. Clicks and selections run the widget's
// node script and send the values it collected as a script-window event; edit focus moves the scene.
#pragma once
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyRadioGroup.h"
#include "scene2d/Ref.h"

class ScriptEventListener : public scene2d::Ref,
                            public WyEngine::WyDragNodeDelegate,
                            public WyEngine::WyEditDelegate,
                            public WyEngine::WyRadioGroupDelegate,
                            public WyEngine::WyListBoxDelegate {
public:
    static ScriptEventListener* _singleton;
    // Made on first use; never released (widgets keep it as their selector target).
    static ScriptEventListener* getSingleton();

    // Click selectors of buttons and check boxes.
    void onButtonClicked(scene2d::Node* node);
    void onCheckBoxClicked(scene2d::Node* node);

    void onNodeBeginDrag(WyEngine::WyDragNode* node) override;
    void onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& drop) override;
    void onEditBeginInput(WyEngine::WyEdit* edit) override;
    void onEditEndInput(WyEngine::WyEdit* edit) override;
    // Accepts every insertion.
    bool onEditInsertText(WyEngine::WyEdit* edit, const char* text, int length) override;
    void onRadioGroupItemSelected(WyEngine::WyRadioGroup* group, int index) override;
    void onRadioGroupItemUnSelected(WyEngine::WyRadioGroup* group, int index) override;
    void onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) override;
    void onListBoxScrollToEnd(WyEngine::WyListBox* box) override;
};
