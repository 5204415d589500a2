/*
 * Builds a window holding a grid of labelled buttons and reports the one that is clicked. Each
 * button's tag carries the entry's index and its label child carries the text, so the click
 * handler reads both back from the button instead of keeping the item list. A click informs the
 * delegate, then the script handler, and last takes the window out of the running scene's UI node.
 */
#include "World/StringList.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "World/Hero.h"
#include "World/WyMsgRecive.h"
#include "WyPath.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Size;

void StringListDelegate::onStringListSelected(StringList*, int, const char*) {}

StringList* StringList::getStringListWindow() {
    // Autorelease comes before init, so a list whose init fails is still released by the pool and
    // needs no delete here.
    StringList* list = new StringList();
    list->autorelease();
    return list->init() ? list : nullptr;
}

StringList::StringList() = default;

StringList::~StringList() = default;

bool StringList::init() {
    if (!WyWindow::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    const Size win = scene2d::Director::getInstance()->getWindowSize();
    setPosition(Point(win.width / 2, win.height / 2));
    setBackgroundColor(scene2d::Color4B(49, 53, 57, 80));
    return true;
}

void StringList::setString(const char* text) {
    // The flag keeps null apart from an empty text: m_string is empty in both cases, but getString
    // returns null only for the first.
    m_bHasString = text != nullptr;
    m_string = WyString(text ? text : "");
}

void StringList::createMenu(const std::vector<WyString>& items, int columns, const char* title) {
    if (columns < 1) return;
    const WyString normal = WyPath::getInstance()->getResourceFile("", kNormalImage);
    const WyString pressed = WyPath::getInstance()->getResourceFile("", kPressedImage);
    if (normal.isEmpty() || pressed.isEmpty()) return;
    scene2d::Texture2D* image = scene2d::TextureCache::getInstance()->addImage(normal.getData());
    if (!image) return;
    setTitle(title);

    const Point cell = getPoint(image->getContentSize().width, image->getContentSize().height);
    const float w = cell.x, h = cell.y;
    const int count = static_cast<int>(items.size());
    // Rounds up, so a part-filled last row still gets its height: 7 items in 3 columns give (7 +
    // 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    const float listHeight = rows * h;
    setNodeContentSize(this, w * columns + 8, listHeight + 35);

    const float fontSize = static_cast<float>(gFontSizeMake(18));
    for (int i = 0; i < count; ++i) {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) continue;
        button->setBackgroundImage(normal.getData());
        button->setSelectedImage(pressed.getData());
        button->setAnchorPoint(Point(0, 0));
        // Rows are placed from the top down. Entry 4 of 7 in 3 columns is in column 1, row 1, at x
        // = w + 4 and y = 3h - 2h + 5 = h + 5.
        setNodePostion(button, (i % columns) * w + 4, listHeight - (i / columns + 1) * h + 5);
        if (WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(items[i].getData(), "Arial", fontSize)) {
            label->setAnchorPoint(Point(0.5f, 0.5f));
            const Size& size = button->getContentSize();
            label->setPosition(Point(size.width / 2, size.height / 2));
            button->addChild(label, 0, kEntryLabelTag);
        }
        button->setTag(i);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(StringList::onMenuClikced));
        addChild(button, 0, i);
        if (i == 0 && isGuideStep(WyMsgRecive::guideValue)) Hero::getSingleton()->showGuide(1, button, "");
    }
}

void StringList::onMenuClikced(scene2d::Node* button) {
    if (!button) return;
    if (isGuideStep(WyMsgRecive::guideValue)) Hero::getSingleton()->reGuideValue();
    // The delegate may close the list or change the entry; what it hears is read first.
    scene2d::RefPtr<StringList> hold(this);
    const int index = button->getTag();
    auto* label = dynamic_cast<WyEngine::WyLabel*>(button->getChildByTag(kEntryLabelTag));
    const std::string text = label && label->getText() ? label->getText() : "";
    if (m_pDelegate) m_pDelegate->onStringListSelected(this, index, text.c_str());
    // Data and string are read only now, so a delegate that changes them changes what the script
    // receives.
    m_selection.runScript(index, m_nData, getString());
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr) ui->removeChild(this, true);
}
