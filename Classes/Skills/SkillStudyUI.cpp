/*
 * Runs the skill study window: tabs of paged tables, filled one page at a time. Selecting the
 * first tab or scrolling to a page not seen before sends a query; showSkillList reads a page of
 * results, remembers its table box and lets loadSkillToCurPage rebuild the cells. Each cell's
 * buttons carry a StudySkillCell, which the click handlers and updateStudySkill read back instead
 * of keeping a separate list. Methods that need the table box return early while it is not set. An
 * open chat changes what a click does: a skill is then linked into the chat rather than opened.
 */
#include "Skills/SkillStudyUI.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatController.h"
#include "Social/ChatProcessor.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/TextParser.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
constexpr int kSkillLinkCommand = 1103041;  // message 1103, sub-code 41: a skill's details

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* child(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

// Both guide values concern tab 1: init points the guide at that tab, and onPageSelected removes
// it when another tab is chosen.
bool guideOnTabs() { return WyMsgRecive::guideValue == 15 || WyMsgRecive::guideValue == 16; }

bool chatting() { return ChatProcessor::getSingleton()->isChating(); }

// The record a cell's button carries; false when it carries none.
bool recordOf(scene2d::Node* button, StudySkillCell& out) {
    // The size must match StudySkillCell exactly, so content of another kind on the same node is
    // refused. The bytes are copied out, and the caller's record stays untouched on failure.
    auto* node = dynamic_cast<WyEngine::WyNode*>(button);
    void* data = nullptr;
    unsigned size = 0;
    if (node) node->getScriptContent(&data, size);
    if (!data || size != sizeof out) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

// An empty path leaves the button's present image in place. The button itself is not tested, so
// callers must pass a non-null one.
void setImage(WyEngine::WyButton* button, const char* name, bool pressed) {
    const WyString path = resourceImagePath(name);
    if (path.isEmpty()) return;
    if (pressed)
        button->setSelectedImage(path.getData());
    else
        button->setBackgroundImage(path.getData());
}

void setButtonTitle(WyEngine::WyButton* button, const char* title) {
    if (button) button->setTitle(title, "Arial", SkillStudyUI::buttonFontSize());
}

}  // namespace

float SkillStudyUI::buttonFontSize() {
    // Device type 6 takes a fixed size of 15; the others take 15 run through gFontSizeMake.
    return currentDeviceType() == 6 ? 15.0f : static_cast<float>(gFontSizeMake(15));
}

std::string SkillStudyUI::levelText(int level) { return levelText(text("jishu"), level); }

// Puts the level into the pattern and then cuts the whole text, not just the number, to
// kMaxLevelTextLength.
std::string SkillStudyUI::levelText(const char* pattern, int level) {
    const std::string full = TextFormat::format(pattern, {level});
    return cutDownText(kMaxLevelTextLength, full.c_str()).getData();
}

// Builds the empty window only; no skill is loaded here. The delegate is what brings tab changes
// to onPageSelected. A window without the multi page "1" still succeeds, which is why later
// methods test m_pMultiPage.
bool SkillStudyUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("SkillStudyUI: window file %d is missing", int(kTag));
        return false;
    }
    window->setBackgroundColor(kBackground);
    m_pMultiPage = dynamic_cast<WyEngine::WyMultiPage*>(child(window, "1"));
    if (m_pMultiPage) m_pMultiPage->setDelegate(this);
    if (m_pMultiPage && guideOnTabs()) {
        if (WyEngine::WyButton* tab = m_pMultiPage->getTabWithIndex(1)) Hero::getSingleton()->showGuide(0, tab, "");
    }
    return true;
}

void SkillStudyUI::setMultipageSelect(unsigned page) {
    if (m_pMultiPage) m_pMultiPage->selectPageWithIndex(page);
}

void SkillStudyUI::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    // While the guide points at tab 1, choosing another tab only ends the guide. The early return
    // skips the query and leaves m_lastRealTab as it was.
    if (guideOnTabs() && index != 1) {
        Hero::getSingleton()->delGuide();
        return;
    }
    switch (index) {
        case 0:
            // Only the first visit queries page 1 of tab 0; coming back to the tab sends nothing
            // from here.
            if (control && control->isPageFirstTimeSelected(0))
                SkillSystem::getSingleton()->queryStudySkillList(0, 1, kPageSize);
            m_lastRealTab = 0;
            break;
        case 1:
            if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine()) {
                engine->runGlobal(ScriptGlobals::sendProfessionalGradeQueryRequest);
                engine->runGlobal(ScriptGlobals::sendFaceInfoRequest);
            }
            m_lastRealTab = 1;
            break;
        // Tab 2 acts as a button rather than a page: it sends a message with 0 and the hero's id,
        // then goes back to the tab last recorded, 0 or 1. During a chat it does neither.
        case 2: {
            if (chatting()) return;
            WyDataTransStream stream(kPhantomQuery);
            stream << uint16_t(0) << int32_t(Hero::getSingleton()->getID());
            WyDataTransThread::getInstance()->transData(&stream);
            if (control) control->selectPageWithIndex(unsigned(m_lastRealTab));
            break;
        }
        default:
            break;
    }
}

// Asks for the page now showing in the selected tab. The table counts pages from 0 and the query
// from 1, so index 0 is sent as page 1.
void SkillStudyUI::requestShownPage() {
    if (!m_pMultiPage || !m_pTableBox) return;
    const int tab = m_pMultiPage->selectedPageIndex();
    const int page = m_pTableBox->getPageIndex();
    SkillSystem::getSingleton()->queryStudySkillList(tab, static_cast<uint8_t>(page + 1), kPageSize);
}

void SkillStudyUI::onPageScrollBoxScrollToPrevious(WyEngine::WyPageScrollBox* box) {
    // The page index is already the new one when this runs, so requestShownPage asks for the page
    // scrolled to. Pages selected before are not queried again.
    if (m_pMultiPage && box && box->isPageFirstTimeSelected(unsigned(box->getPageIndex()))) requestShownPage();
}

void SkillStudyUI::onPageScrollBoxScrollToNext(WyEngine::WyPageScrollBox* box) {
    if (m_pMultiPage && box && box->isPageFirstTimeSelected(unsigned(box->getPageIndex()))) requestShownPage();
}

// Null until showSkillList has found a table box, and also for a negative page index, which must
// not reach the unsigned cast.
WyEngine::WyTable* SkillStudyUI::currentTable() const {
    if (!m_pTableBox) return nullptr;
    const int page = m_pTableBox->getPageIndex();
    return page < 0 ? nullptr : m_pTableBox->getTableByIndex(unsigned(page));
}

// Handles the first page and later ones alike. The box is taken from the tab shown at this moment,
// so a page is always placed in the current tab, and it is remembered before the record is read.
void SkillStudyUI::showSkillList(WyDataTransStream* stream) {
    if (!getWindow() || !m_pMultiPage || !stream) return;
    auto* box = dynamic_cast<WyEngine::WyTableBox*>(child(m_pMultiPage->getCurrentPage(), "1"));
    if (!box) return;
    m_pTableBox = box;
    box->setDelegate(this);
    const _stMagicList_ page(stream);
    if (page.failed) {
        wyLog("SkillStudyUI: study page of %d skills cut short", int(page.count));
        return;
    }
    // Rounds up, so a last page that is only partly full still counts; a total of 0 gives 0 pages.
    const int pages = (int(page.total) + kPageSize - 1) / kPageSize;
    // The page count is set before the cells are filled, because loadSkillToCurPage needs the
    // current page's table to exist.
    resetTableBoxPageCount(box, pages, kCellTemplate);
    loadSkillToCurPage(page);
    // Pushes the window only when the scene holds no controller with this tag, so further pages
    // update the open window instead of stacking another.
    if (!getCurentSceneWindowController(kTag)) pushWindowControllerToCurentScene(this);
}

// Rebuilds each cell of the shown table from the page. Skills are matched to cells by position:
// skill i goes into the child with tag i.
void SkillStudyUI::loadSkillToCurPage(const _stMagicList_& page) {
    WyEngine::WyTable* table = currentTable();
    if (!table) return;
    table->reflashData();
    const int cells = int(table->getNumberOfRows() * table->getNumberOfColumns());
    const bool firstPage = m_pTableBox->getPageIndex() == 0;
    UIEditorParser* parser = UIEditorParser::getSingleton();
    for (int i = 0; i < cells; ++i) {
        auto* cell = dynamic_cast<WyEngine::WyNode*>(table->getChildByTag(i));
        if (!cell) continue;
        // Clearing comes before the size check below, so cells past the end of a short page lose
        // their old content: with 7 skills, cells 7 and up end empty.
        cell->removeAllChildrenWithCleanup(true);
        if (i >= int(page.skills.size())) continue;
        const _stMagicListInfo_& skill = page.skills[size_t(i)];
        WyEngine::WyNode* item = parser->getUIWithFile(kTag, kCellFile);
        if (!item) continue;
        item->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = cell->getContentSize();
        item->setPosition(size.width / 2, size.height / 2);
        // updateStudySkill finds the cell's item again by this tag.
        item->setTag(1);
        cell->addChild(item);

        // Both buttons get the same record, so details and studying work from the same id and
        // level.
        StudySkillCell record;
        record.idMagic = skill.idMagic;
        record.level = skill.level;
        record.maxLevel = skill.maxLevel;
        record.canStudy = skill.canStudy;
        if (auto* detail = dynamic_cast<WyEngine::WyButton*>(child(item, "1"))) {
            setImage(detail, skill.level > 0 ? "img/StroeItemClick.png" : "img/StroeItemNormal.png", false);
            detail->setScriptContent(&record, sizeof record);
            detail->setSelectorOnButtonClicked(this, S2D_NODEFN(SkillStudyUI::onQuerySkillDetailBtnClick));
        }
        if (WyEngine::WyNode* iconHolder = child(item, "3")) {
            if (WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(int(skill.icon), 0)) {
                icon->setAnchorPoint(scene2d::Point(0, 0));
                icon->setPosition(-2, -2);
                iconHolder->addChild(icon);
            }
        }
        if (auto* study = dynamic_cast<WyEngine::WyButton*>(child(item, "2"))) {
            const char* key = skill.level > 0 ? "upgrade" : "study";
            // Tested last so that it overrides the other two: level 0 of 5 gives "study", 3 of 5
            // "upgrade" and 5 of 5 "man ji".
            if (int(skill.level) == int(skill.maxLevel)) key = "man ji";
            setButtonTitle(study, text(key));
            study->setScriptContent(&record, sizeof record);
            study->setSelectorOnButtonClicked(this, S2D_NODEFN(SkillStudyUI::onSkillUpBtnClick));
            // Only the look changes here; the click handler set above stays in place.
            if (skill.canStudy == 0) {
                setImage(study, "img/SetBtnGray.png", false);
                setImage(study, "img/SetBtnGraySelect.png", true);
            }
            // Guide value 2 points at the second cell of the first page, and only if its skill is
            // not learnt yet or can be studied.
            if (i == 1 && firstPage && (skill.level <= 0 || skill.canStudy != 0) && WyMsgRecive::guideValue == 2)
                Hero::getSingleton()->showGuide(0, study, "");
        }
        if (auto* name = dynamic_cast<WyEngine::WyLabel*>(child(item, "4"))) name->setText(skill.name.getData());
        if (auto* level = dynamic_cast<WyEngine::WyLabel*>(child(item, "5"))) {
            level->setText(levelText(skill.level).c_str());
            // Stored as 16 bits because updateStudySkill accepts content of exactly that size when
            // it reads the maximum back.
            const uint16_t max = skill.maxLevel;
            level->setScriptContent(&max, sizeof max);
        }
    }
}

// Refreshes one cell after a skill changed level, without a new query. An id holds the skill's
// type in its thousands and the level in the rest: 12004 is type 12 at level 4, so it matches a
// cell still holding 12003. The guide value is refreshed even when no table is shown.
void SkillStudyUI::updateStudySkill(int32_t magicId) {
    Hero::getSingleton()->reGuideValue();
    WyEngine::WyTable* table = currentTable();
    if (!getWindow() || !table) return;
    const int cells = int(table->getNumberOfRows() * table->getNumberOfColumns());
    for (int i = 0; i < cells; ++i) {
        auto* cell = dynamic_cast<WyEngine::WyNode*>(table->getChildByTag(i));
        WyEngine::WyNode* item = cell ? dynamic_cast<WyEngine::WyNode*>(cell->getChildByTag(1)) : nullptr;
        auto* study = dynamic_cast<WyEngine::WyButton*>(child(item, "2"));
        StudySkillCell record;
        if (!study || !recordOf(study, record) || int64_t(record.idMagic) / 1000 != int64_t(magicId) / 1000) continue;
        Hero::getSingleton()->delGuide();
        const int level = magicId % 1000;
        auto* label = dynamic_cast<WyEngine::WyLabel*>(child(item, "5"));
        // The record's maximum is the fallback; the value kept on the level label replaces it when
        // present and of the right size.
        uint16_t max = record.maxLevel;
        if (label) {
            label->setText(levelText(level).c_str());
            void* data = nullptr;
            unsigned size = 0;
            label->getScriptContent(&data, size);
            if (data && size == sizeof max) std::memcpy(&max, data, sizeof max);
        }
        setButtonTitle(study, text(level == int(max) ? "man ji" : "upgrade"));
        // One cell per skill type is expected, so the search ends at the first match.
        return;
    }
}

// Opens the skill's details, or during a chat inserts a link to the skill and closes this window.
// The button needs no null test after recordOf, which fails for a null one.
void SkillStudyUI::onQuerySkillDetailBtnClick(scene2d::Node* button) {
    StudySkillCell record;
    if (!recordOf(button, record)) return;
    if (chatting()) {
        auto* item = dynamic_cast<WyEngine::WyNode*>(button->getParent());
        auto* nameLabel = dynamic_cast<WyEngine::WyLabel*>(child(item, "4"));
        const std::string name = stripMarkup(nameLabel ? nameLabel->getText() : "");
        // For id 12003 the part after the label reads "*3#(5,1103041,12003)", followed by the name
        // without markup and "*0".
        const std::string link = std::string("*2<") + text("Skills") + ">*3#(5," + std::to_string(kSkillLinkCommand) +
                                 "," + std::to_string(record.idMagic) + ")" + name + "*0";
        if (auto* chat = dynamic_cast<ChatController*>(getCurentSceneWindowController(ChatProcessor::kChatWindowTag)))
            chat->insertOtherData(WyString("[skill]"), WyString(link.c_str()));
        // Removing the controller may drop the last reference to it, so this one keeps the object
        // alive until the handler returns.
        scene2d::RefPtr<SkillStudyUI> hold(this);
        removeCurentSceneWindowController(this);
        return;
    }
    SkillSystem::getSingleton()->querySkillDetail(int(record.idMagic));
}

// Does nothing during a chat. The guide is removed before the record is checked, so any other
// click ends it.
void SkillStudyUI::onSkillUpBtnClick(scene2d::Node* button) {
    if (chatting()) return;
    Hero::getSingleton()->delGuide();
    StudySkillCell record;
    if (!recordOf(button, record)) return;
    SkillSystem::getSingleton()->studySkill(int(record.idMagic));
    // Only a skill that was not learnt and could be studied asks for the page again, after the
    // study request has been sent.
    if (record.canStudy != 0 && record.level <= 0) requestShownPage();
}
