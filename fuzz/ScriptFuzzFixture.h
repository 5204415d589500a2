// The headless scene the script-window fuzz targets drive: a running scene whose UI node holds
// window 2100 with label 5, button 6, list 7 (template 2100/2101), edit 8 and check box 9. Made
// again whenever an input removed it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "ScriptSupport/ScriptEventListener.h"
#include "ScriptSupport/UICreater.h"
#include "WyPath.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Testing.h"

namespace script_fuzz {

// A writable directory of its own, made once.
inline const std::string& tempRoot() {
    // A plain buffer outlives the exit handler that removes the directory.
    static char made[] = "/tmp/script-fuzz-XXXXXX";
    static std::string root = [] {
        if (!mkdtemp(made)) std::abort();
        std::atexit([] { std::filesystem::remove_all(made); });
        return std::string(made) + "/";
    }();
    return root;
}

inline void ensureFixture() {
    static bool rooted = false;
    if (!rooted) {
        WyPath::getInstance()->setRoots("", "", tempRoot().c_str());
        rooted = true;
    }
    if (!WyEngine::WyBaseScene::getRunningScene()) {
        scene2d::Director::getInstance()->runScene(WyEngine::WyBaseScene::scene());
        scene2d::test::tick(0);
    }
    WyEngine::WyNode* ui = WyEngine::WyBaseScene::getRunningScene()->getUINode();
    if (ui->getChildByTag(2100)) return;
    WyEngine::WyNode* window = WyEngine::WyNode::node();
    window->setTag(2100);
    WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont("gold", "Arial", 12);
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    WyEngine::WyListBox* list = WyEngine::WyListBox::boxWithWidthHeight(200, 200);
    WyEngine::WyEdit* edit = new WyEngine::WyEdit();
    edit->autorelease();
    edit->init();
    edit->setIsPasswordText(true);
    WyEngine::WyCheckBox* box = WyEngine::WyCheckBox::box();
    const UITemplateRecord t{2100, 2101};
    int tag = 5;
    for (WyEngine::WyNode* n : {static_cast<WyEngine::WyNode*>(label), static_cast<WyEngine::WyNode*>(button),
                                static_cast<WyEngine::WyNode*>(list), static_cast<WyEngine::WyNode*>(edit),
                                static_cast<WyEngine::WyNode*>(box)}) {
        if (n) {
            n->setTag(tag);
            window->addChild(n);
        }
        ++tag;
    }
    if (list) {
        list->setScriptContent(&t, sizeof t);
        list->setDelegate(ScriptEventListener::getSingleton());
    }
    ui->addChild(window);
}

}  // namespace script_fuzz
