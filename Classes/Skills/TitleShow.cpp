/*
 * Shows the titles of one tab, ordinary or special, with the details of the selected one and a
 * button to put it on or take it off. A tab click empties the local copy and sends a request;
 * SkillSystem gathers the answer and calls buildTitleList, which copies the whole list and makes
 * the rows again. Each row carries its index into that copy, which is how a selection finds its
 * title, and the use button carries a TitleUseRecord for its click. While the player is chatting,
 * a selection inserts a link into the chat and closes the window instead.
 */
#include "Skills/TitleShow.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/NameAct.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kPanelColour(71, 96, 106, 255);
const scene2d::Color4B kOwned(145, 221, 12, 255);
const scene2d::Color4B kNotOwned(254, 95, 106, 255);
constexpr const char* kSelectBar = "img/missionSelectBar.png";
constexpr const char* kNormalBar = "img/missionNormalBar.png";
constexpr const char* kPlateImage = "img/TitleBg.png";
constexpr const char* kChosenTab = "img/BtnClickFor4.png";
constexpr const char* kOtherTab = "img/BtnNormalFor4.png";
constexpr const char* kDotImage = "img/roundDotSelect.png";

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Gives null for a null root, a missing tag or a child of another type, so callers need a single
// test for all three.
WyEngine::WyNode* child(WyEngine::WyNode* root, int tag) {
    return root ? dynamic_cast<WyEngine::WyNode*>(root->getChildByTag(tag)) : nullptr;
}

// Does nothing when the item is null or no image, or when the picture cannot be found, so a row
// keeps its present bar rather than losing it.
void setBar(WyEngine::WyNode* item, const char* name) {
    auto* image = dynamic_cast<WyEngine::WyImage*>(item);
    const WyString path = resourceImagePath(name);
    if (image && !path.isEmpty()) image->setImage(path.getData(), setRealRect(0, 0, 120, 30));
}

void setButtonTitle(WyEngine::WyButton* button, const char* title) {
    button->setTitle(title, "Arial", SkillStudyUI::buttonFontSize());
}

// The text through the rich-text parser.
void parse(WyEngine::WyTextBox* box, const char* t) {
    // The rich-text parser is attached before the text is set, and only if the box has none, so a
    // parser chosen earlier is kept.
    if (!box) return;
    if (!box->getParserDelegate()) box->setParserDelegate(TextParser::getSingleton());
    box->setText(t);
}

// The sub-code is the whole message. It serves the two list requests, which carry no page number.
void send(int16_t sub) {
    WyDataTransStream stream(SkillSystem::_MSG_MAGICINFO);
    stream << sub;
    WyDataTransThread::getInstance()->transData(&stream);
}

}  // namespace

WyEngine::WyNode* TitleShow::node(int tag) const { return child(m_pRoot, tag); }

bool TitleShow::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kFile, kTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("TitleShow: window file %d part %d is missing", int(kFile), int(kTag));
        return false;
    }
    window->setTitle(text("chenghao"));
    window->setBackgroundColor(kBackground);
    // Must be set before the first call of node(), which searches under this root.
    m_pRoot = window;
    auto* ordinary = dynamic_cast<WyEngine::WyButton*>(node(kOrdinaryTab));
    auto* special = dynamic_cast<WyEngine::WyButton*>(node(kSpecialTab));
    auto* use = dynamic_cast<WyEngine::WyButton*>(node(kUseButton));
    WyEngine::WyNode* panel = node(kPanel);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(node(kList));
    // All required nodes are checked together before any is used, so the lines below need no tests
    // of their own.
    if (!ordinary || !special || !use || !panel || !list) {
        wyLog("TitleShow: window part %d lacks a required node", int(kTag));
        return false;
    }
    ordinary->setSelectorOnButtonClicked(this, S2D_NODEFN(TitleShow::onClickedOrdinaryTitle));
    special->setSelectorOnButtonClicked(this, S2D_NODEFN(TitleShow::onClickedSpecialTitle));
    setButtonTitle(special, text("str00019"));
    use->setSelectorOnButtonClicked(this, S2D_NODEFN(TitleShow::onClickedUseTitle));
    use->setIsVisible(false);
    panel->setBackgroundColor(kPanelColour);
    list->setBackgroundColor(kBackground);
    list->setDelegate(this);
    m_pListBox = list;

    const scene2d::Size area = getNodeContentSize(panel);
    const float left = getNodePostion(panel).x;
    // Tag 0 marks the box with the fixed text, which is filled once and never looked up again; the
    // other two get their tags so that node() can find them. For a panel of 300 by 200, the
    // description is placed at x 135, y 180 and the attributes at x 135, y 100.
    const struct {
        int w, h, tag;
        float x, y;
    } boxes[] = {
        {304, 80, 0, left, 10},
        {165, 65, kDescriptionBox, area.width / 3 + 35, area.height * 0.5f + 80},
        {165, 86, kAttributesBox, area.width / 3 + 35, area.height * 0.25f + 50},
    };
    for (const auto& b : boxes) {
        WyEngine::WyTextBox* box = getBoxWithWidthHeight(b.w, b.h);
        if (!box) return false;
        box->setAnchorPoint(scene2d::Point(0, 0));
        box->setBackgroundColor(kPanelColour);
        window->addChild(box);
        setNodePostion(box, b.x, b.y);
        // Set here although parse() would do it, because the two tagged boxes get no text yet.
        box->setParserDelegate(TextParser::getSingleton());
        if (b.tag == 0)
            parse(box, text("str00018"));
        else
            box->setTag(b.tag);
    }
    showSelectWhichClass(kOrdinaryTab);
    if (scene2d::Node* hint = window->getChildByTag(107)) hint->setIsVisible(false);
    return true;
}

void TitleShow::showSelectWhichClass(int tag) {
    auto* ordinary = dynamic_cast<WyEngine::WyButton*>(node(kOrdinaryTab));
    auto* special = dynamic_cast<WyEngine::WyButton*>(node(kSpecialTab));
    const WyString chosen = resourceImagePath(kChosenTab);
    const WyString other = resourceImagePath(kOtherTab);
    // Both pictures must be found, or neither the buttons nor m_tabFlag change. The flag and the
    // highlighted tab therefore stay in step.
    if (!ordinary || !special || chosen.isEmpty() || other.isEmpty()) return;
    // Any tag other than the ordinary tab's counts as the special tab.
    const bool first = tag == kOrdinaryTab;
    ordinary->setBackgroundImage((first ? chosen : other).getData());
    special->setBackgroundImage((first ? other : chosen).getData());
    m_tabFlag = first ? 0 : 1;
}

void TitleShow::sendTitleQueryRequest() { send(SkillSystem::kSubOrdinaryTitles); }

void TitleShow::sendSpecialTitleQueryRequest() { send(SkillSystem::kSubSpecialTitles); }

void TitleShow::onClickedOrdinaryTitle(scene2d::Node* button) {
    WyEngine::WyNode* use = node(kUseButton);
    if (!use || !button) return;
    use->setIsVisible(false);
    // The old rows stay on screen until the answer comes, but their indexes now fail the range
    // check in onListBoxItemSelected, so clicking one shows no details. The use button is hidden
    // for the same wait.
    m_titles.clear();
    showSelectWhichClass(button->getTag());
    sendTitleQueryRequest();
}

void TitleShow::onClickedSpecialTitle(scene2d::Node* button) {
    WyEngine::WyNode* use = node(kUseButton);
    if (!use || !button) return;
    use->setIsVisible(false);
    m_titles.clear();
    showSelectWhichClass(button->getTag());
    sendSpecialTitleQueryRequest();
}

void TitleShow::buildTitleList() {
    if (!m_pListBox) return;
    m_pListBox->removeAllItems();
    // A copy, so the rows' indexes refer to this window's own vector even when SkillSystem changes
    // its list. Every page of an answer comes through here, and each time the selection falls back
    // to the first title.
    m_titles = SkillSystem::getSingleton()->titleDataToRole();
    UIEditorParser* parser = UIEditorParser::getSingleton();
    for (size_t i = 0; i < m_titles.size(); ++i) {
        const _stTitleAmendInfo_& title = m_titles[i];
        WyEngine::WyNode* item = parser->getUIWithFile(kFile, kItemFile);
        if (!item) return;
        auto* name = dynamic_cast<WyEngine::WyLabel*>(child(item, 1));
        if (!name) return;
        name->setText(title.name.getData());
        name->setColor(title.owned != 0 ? kOwned : kNotOwned);
        const int32_t index = int32_t(i);
        // onListBoxItemSelected reads this index back and uses it instead of the position the list
        // box reports.
        item->setScriptContent(&index, sizeof index);
        WyEngine::WyNode* dot = child(item, 2);
        if (!dot) return;
        // The dot marks titles that have attributes; for the others it is taken out of the row.
        if (title.attributes.isEmpty()) {
            item->removeChild(dot, true);
        } else if (auto* image = dynamic_cast<WyEngine::WyImage*>(dot)) {
            const WyString path = resourceImagePath(kDotImage);
            if (!path.isEmpty()) image->setImage(path.getData());
        }
        m_pListBox->addItem(item);
    }
    // The details are emptied first, so that an empty list does not leave the previous title's
    // text standing.
    clearTitleWindow();
    if (!m_titles.empty()) {
        showTitleInfo(0);
        showDefaultEffect();
    }
}

void TitleShow::clearTitleWindow() {
    auto* name = dynamic_cast<WyEngine::WyLabel*>(node(kNameLabel));
    if (!name) return;
    name->setText("");
    WyEngine::WyNode* left = node(kLeftPlate);
    WyEngine::WyNode* right = node(kRightPlate);
    // The plates may not exist yet, as showTitleInfo makes them when they are missing.
    if (left && right) {
        left->setIsVisible(false);
        right->setIsVisible(false);
    }
    parse(dynamic_cast<WyEngine::WyTextBox*>(node(kDescriptionBox)), "");
    parse(dynamic_cast<WyEngine::WyTextBox*>(node(kAttributesBox)), "");
}

// Only the picture of row 0 changes; the list box is not told of a selection.
// onListBoxItemSelected therefore has to set this row back itself.
void TitleShow::showDefaultEffect() {
    if (m_pListBox && !resourceImagePath(kSelectBar).isEmpty()) setBar(m_pListBox->itemAt(0), kSelectBar);
}

void TitleShow::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) {
    if (!item) return;
    if (!resourceImagePath(kSelectBar).isEmpty()) {
        setBar(item, kSelectBar);
        // Row 0 may still carry the bar from showDefaultEffect, for which no unselect call need
        // come. Without this, two rows could look selected.
        if (index != 0 && box) setBar(box->itemAt(0), kNormalBar);
    }
    // Starts at -1, so a row without a readable index fails the range check.
    int32_t at = -1;
    if (!getScriptContentInt(item, at) || at < 0 || size_t(at) >= m_titles.size()) return;
    const _stTitleAmendInfo_& title = m_titles[size_t(at)];
    if (!ChatProcessor::getSingleton()->isChating()) {
        showTitleInfo(unsigned(at));
        return;
    }
    // For title id 12 named Hero the link ends in ",12)Hero*0". The name loses its own markup
    // first, so that it cannot break up the markup of the link.
    const std::string link = "*2<称号>*3#(6," + std::to_string(int(kTitleLinkCommand)) + "," +
                             std::to_string(title.idTitle) + ")" + stripMarkup(title.name.getData()) + "*0";
    if (auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(ChatProcessor::kChatWindowTag)))
        chat->insertOtherData(WyString("[title]"), WyString(link.c_str()));
    // Removing the window may release the last other reference to it while this method is still
    // running; the extra one keeps it alive until the method returns.
    scene2d::RefPtr<TitleShow> hold(this);
    removeCurentSceneWindowController(this);
}

void TitleShow::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    if (!resourceImagePath(kNormalBar).isEmpty()) setBar(item, kNormalBar);
}

void TitleShow::showTitleInfo(unsigned index) {
    auto* use = dynamic_cast<WyEngine::WyButton*>(node(kUseButton));
    if (!use || index >= m_titles.size()) return;
    // Hidden first and shown again only for an owned title, so the button never stays from the
    // title shown before.
    use->setIsVisible(false);
    const _stTitleAmendInfo_& title = m_titles[index];
    if (title.owned != 0) {
        use->setIsVisible(true);
        const uint32_t hero = uint32_t(Hero::getSingleton()->getID());
        TitleUseRecord record;
        record.idTitle = title.idTitle;
        // A title counts as worn when a remembered record has the hero's id and the same name; the
        // title's id plays no part in the match. The result decides both the button's text and
        // what its next click sends.
        for (const _nameAct_& worn : m_vecName)
            if (worn.idOwner == hero && worn.strTitle == title.name) record.inUse = 1;
        if (record.inUse) {
            setButtonTitle(use, text("stop use"));
        } else {
            setButtonTitle(use, text("Use It"));
            if (WyMsgRecive::guideValue == 11) Hero::getSingleton()->reGuideValue();
        }
        use->setScriptContent(&record, sizeof record);
    }
    auto* name = dynamic_cast<WyEngine::WyLabel*>(node(kNameLabel));
    if (!name) return;
    name->setText(title.name.getData());
    // If either plate is missing, both are made anew, and a single survivor is removed first so
    // that no tag occurs twice. The plates are two neighbouring pieces of one picture, each 28
    // wide and 22 high, starting at x 0 and x 28.
    if (!node(kLeftPlate) || !node(kRightPlate)) {
        const WyString path = resourceImagePath(kPlateImage);
        if (path.isEmpty()) return;
        for (WyEngine::WyNode* old : {node(kLeftPlate), node(kRightPlate)})
            if (old) m_pRoot->removeChild(old, true);
        const struct {
            float x;
            int tag;
            float at;
        } plates[] = {{0, kLeftPlate, 160}, {28, kRightPlate, 260}};
        for (const auto& p : plates) {
            WyEngine::WyImage* image = WyEngine::WyImage::imageWithFile(path.getData(), scene2d::Rect(p.x, 0, 28, 22));
            if (!image) return;
            image->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            image->setTag(p.tag);
            m_pRoot->addChild(image);
            setNodePostion(image, p.at, 350);
        }
    }
    // Both plates exist by now, since the block above either made them or returned. They show only
    // for the special tab.
    node(kLeftPlate)->setIsVisible(m_tabFlag == 1);
    node(kRightPlate)->setIsVisible(m_tabFlag == 1);
    auto* description = dynamic_cast<WyEngine::WyTextBox*>(node(kDescriptionBox));
    if (!description) return;
    parse(description, title.description.getData());
    auto* attributes = dynamic_cast<WyEngine::WyTextBox*>(node(kAttributesBox));
    if (!attributes) return;
    // Without attributes the box shows the text under the key "[wu]" instead of staying blank.
    parse(attributes, title.attributes.isEmpty() ? text("[wu]") : title.attributes.getData());
    if (auto* remaining = dynamic_cast<WyEngine::WyTextBox*>(node(199))) {
        parse(remaining, "");
        if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node(117))) {
            // An empty time leaves the label empty as well; otherwise the "sheng yu" text goes in
            // front of it.
            const std::string left =
                title.timeLeft.isEmpty() ? "" : std::string(text("sheng yu")) + title.timeLeft.getData();
            label->setText(left.c_str());
        }
    }
}

void TitleShow::onClickedUseTitle(scene2d::Node* button) {
    if (WyMsgRecive::guideValue == 11) Hero::getSingleton()->reGuideValue();
    auto* use = dynamic_cast<WyEngine::WyButton*>(button);
    void* data = nullptr;
    unsigned size = 0;
    if (use) use->getScriptContent(&data, size);
    // The size is checked before the bytes are copied out, so content of another length is never
    // read as a record.
    if (!data || size != sizeof(TitleUseRecord)) return;
    TitleUseRecord record;
    std::memcpy(&record, data, sizeof record);
    WyDataTransStream stream(SkillSystem::_MSG_MAGICINFO);
    stream << int16_t(17);
    // Code 17 carries a zero byte to take the title off, or the title's id to put it on. Text and
    // flag are switched at once, without waiting for an answer.
    if (record.inUse) {
        setButtonTitle(use, text("Use It"));
        record.inUse = 0;
        stream << uint8_t(0);
    } else {
        setButtonTitle(use, text("stop use"));
        record.inUse = 1;
        stream << record.idTitle;
    }
    // The switched record goes back on the button, so the next click sends the opposite request.
    use->setScriptContent(&record, sizeof record);
    WyDataTransThread::getInstance()->transData(&stream);
}
