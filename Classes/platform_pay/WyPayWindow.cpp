/*
 * Builds the recharge list and passes its clicks on to WyPay. window() runs only the base
 * initialisation, so init(int) has to follow to load the content and fill the list box;
 * addToCurScene() then hangs the window on the running scene's UI node. Each row's button carries
 * its price index as its tag, which is all that onButtonClicked needs to tell the rows apart.
 */
#include "platform_pay/WyPayWindow.h"

#include <cstring>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/TextFormat.h"
#include "platform_pay/WyPay.h"

namespace {

WyEngine::WyNode* nodeOf(WyEngine::WyNode* root, int id) {
    return UIEditorParser::getSingleton()->getNodeByID(std::to_string(id).c_str(), root);
}

// A row text: the format filled by the checked formatter, cut to 127 bytes as the row's buffer holds.
void setRowText(WyEngine::WyNode* row, int id, const char* format, int value) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeOf(row, id));
    if (!label) return;
    char buffer[128] = {};
    const std::string line = TextFormat::format(format, {value});
    // Copies at most 127 bytes; the zeroed buffer supplies the terminator when the text is cut.
    std::strncpy(buffer, line.c_str(), sizeof buffer - 1);
    label->setText(buffer);
    label->setColor(scene2d::Color4B(123, 123, 123, 100));
}

}  // namespace

WyPayWindow* WyPayWindow::window() {
    auto* window = new WyPayWindow();
    // The pool owns the new window, so a caller must add it to a parent or retain it before the
    // pool drains.
    window->autorelease();
    return window->WyEngine::WyWindow::init() ? window : nullptr;
}

bool WyPayWindow::init(int) {
    setTag(kWindowTag);
    WyEngine::WyNode* content = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag);
    if (!content) return false;
    addChild(content);
    setBackButtonVisibled(true);
    content->setBackgroundColor(scene2d::Color4B(165, 177, 191, 255));
    auto* box = dynamic_cast<WyEngine::WyListBox*>(nodeOf(content, kListBox));
    if (!box) return false;
    if (auto* beans = dynamic_cast<WyEngine::WyButton*>(nodeOf(content, kBeansButton)))
        beans->setSelectorOnButtonClicked(this, S2D_NODEFN(WyPayWindow::onButtonClicked91Beans));
    if (auto* top = dynamic_cast<WyEngine::WyLabel*>(nodeOf(content, kTopLabel))) top->setText("");
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    const char* const kFormatKeys[2] = {"91 shop list 1", "91 shop list 2"};
    const char* formats[2];
    for (int i = 0; i < 2; ++i) {
        formats[i] = texts->valueOfKey(kFormatKeys[i]);
        // Compares pointers, not text: getting the very key pointer back counts as a missing
        // format.
        if (formats[i] == kFormatKeys[i]) return false;
    }
    for (int i = 0; i < kAmountCount; ++i) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowFile);
        // A row that fails to load is left out, yet later rows keep their own index, so their tags
        // still match kAmounts.
        if (!row) continue;
        // The first row shows 5 * 20 = 100 beans for 5 in money, the last 10000 for 500.
        setRowText(row, kRowBeans, formats[0], kAmounts[i] * kBeansPerAmount);
        setRowText(row, kRowMoney, formats[1], kAmounts[i]);
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(nodeOf(row, kRowButton))) {
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(WyPayWindow::onButtonClicked));
            button->setTag(i);
        }
        box->addItem(row);
    }
    return true;
}

void WyPayWindow::onButtonClicked(scene2d::Node* button) {
    if (!button) return;
    WyPay::getSingleton()->onClick91PayButton(button->getTag(), Hero::getSingleton()->getServerID());
}

void WyPayWindow::onButtonClicked91Beans(scene2d::Node*) { WyPay::getSingleton()->onClickRecharge91Beans(); }

void WyPayWindow::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr) ui->addChild(this);
}
