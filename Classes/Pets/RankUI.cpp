/*
 * Builds the ranking window from its definition files and fills one list box per kind from the
 * server's pages. A tab tap sets the current kind, empties the list area and asks for page 1;
 * scrolling to the end asks for the next page, worked out from the rows the list holds. An answer
 * is read as the record type of the current kind, and its rows are added to that kind's list. The
 * pending flag, set by a request and cleared by an answer, holds back scroll requests in between.
 * The handlers rely on the list area that init binds.
 */
#include "Pets/RankUI.h"

#include <algorithm>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Pets/RankSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/TeamSystem.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyDataTransStream.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

struct KindRow {
    const char* key;
    uint16_t code;
};
constexpr KindRow kKindRows[RankUI::kKinds] = {{"dengji", 4000}, {"caifu", 11000}, {"shili", 1000}, {"chongwu", 7000}};

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* child(scene2d::Node* root, int tag) {
    return root ? dynamic_cast<WyEngine::WyNode*>(root->getChildByTag(tag)) : nullptr;
}

WyEngine::WyLabel* label(scene2d::Node* root, int tag) { return dynamic_cast<WyEngine::WyLabel*>(child(root, tag)); }

void setLabel(scene2d::Node* root, int tag, const std::string& value) {
    if (WyEngine::WyLabel* l = label(root, tag)) l->setText(value.c_str());
}

// Moves a node along x by design units.
void shiftX(scene2d::Node* node, float dx) {
    if (!node) return;
    const scene2d::Point p = getNodePostion(node);
    setNodePostion(node, p.x + dx, p.y);
}

void runScript(const char* function) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(function);
}

}  // namespace

const char* RankUI::kindKey(int kind) { return kind >= 0 && kind < kKinds ? kKindRows[kind].key : ""; }

// A kind outside 0-3 gives code 0 here and an empty key in kindKey, so neither reads past the
// table.
uint16_t RankUI::kindCode(int kind) { return kind >= 0 && kind < kKinds ? kKindRows[kind].code : 0; }

uint8_t RankUI::nextPage(unsigned items) {
    // Rounds up, so a partly filled page counts as shown: 24 items are 2 pages and give page 3, 25
    // items are 3 pages and give page 4, and an empty list gives page 1. The cap keeps the cast
    // from wrapping 256 to 0.
    const unsigned shown = (items + kPageRows - 1) / kPageRows;
    return uint8_t(std::min(shown + 1, 255u));
}

std::string RankUI::ownPetsText(const std::vector<_stMyEudData_>& own) {
    if (own.empty()) return text("str00011");
    std::string out;
    for (const _stMyEudData_& pet : own) {
        out += text("str00009");
        // The text ends up in a box with a markup parser, so tags inside a pet's name would
        // otherwise be taken as markup.
        out += stripMarkup(pet.name.c_str());
        out += text("str00010");
        out += text("str00013");
        out += std::to_string(pet.place);
        out += text("ming");
        // Closes each pet's entry, the last one included.
        out += "_";
    }
    return out;
}

std::string RankUI::ownPlaceText(int place) {
    // Place 0 means not ranked and has its own text in place of a number.
    if (place == 0) return text("dang qian wei jinru paihang");
    return std::string(text("paimingduos")) + std::to_string(place) + text("ming");
}

bool RankUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("RankUI: window file %d is missing", int(kTag));
        return false;
    }
    window->setBackgroundColor(kBackground);
    m_pListArea = child(window, kListArea);
    WyEngine::WyNode* place = child(window, kOwnPlace);
    auto* tabs = dynamic_cast<WyEngine::WyTableBox*>(child(window, kTabs));
    auto* first = tabs ? dynamic_cast<WyEngine::WyTable*>(tabs->getChildByTag(0)) : nullptr;
    // All three are needed further down: the lists go into the area, the text box into the place
    // node, and the first table gives the cell count.
    if (!m_pListArea || !place || !first) {
        wyLog("RankUI: window file %d lacks the list area, the own-place node or the tab table", int(kTag));
        return false;
    }
    if (WyEngine::WyNode* owner = child(window, kOwnerHeader)) owner->setIsVisible(false);

    const scene2d::Size area = getNodeContentSize(place);
    WyEngine::WyTextBox* box = getBoxWithWidthHeight(int(area.width) - 20, int(area.height) - 20);
    if (!box) return false;
    box->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    setNodePostion(box, 10, 0);
    box->setParserDelegate(TextParser::getSingleton());
    place->addChild(box);
    m_pOwnPlace = box;

    // The cells of one tab page. The count divides below, so zero has to be turned away first.
    const int cells = int(first->getNumberOfRows() * first->getNumberOfColumns());
    if (cells <= 0) {
        wyLog("RankUI: the tab table has no cells");
        return false;
    }
    // Rounds up to the pages that hold four tabs: with 3 cells a page, (4 + 3 - 1) / 3 = 2. This
    // comes before the loop, which looks the pages up by tag.
    resetTableBoxPageCount(tabs, (kKinds + cells - 1) / cells, nullptr);
    UIEditorParser* parser = UIEditorParser::getSingleton();
    for (int k = 0; k < kKinds; ++k) {
        // Tab k sits on page k / cells in cell k % cells: with 3 cells a page, tab 3 goes to page
        // 1, cell 0.
        WyEngine::WyTable* table = dynamic_cast<WyEngine::WyTable*>(tabs->getChildByTag(k / cells));
        scene2d::Node* cell = table ? table->getChildByTag(k % cells) : nullptr;
        WyEngine::WyNode* tab = cell ? parser->getUIWithFile(kTag, kTabFile) : nullptr;
        if (!tab) {
            wyLog("RankUI: tab %d cannot be built", k);
            return false;
        }
        tab->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size& size = cell->getContentSize();
        tab->setPosition(size.width / 2, size.height / 2);
        cell->addChild(tab);
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(child(tab, kTabButton))) {
            // The button carries its kind as a 32-bit value, which onClickBtn reads back to learn
            // which tab was tapped.
            const int32_t kind = k;
            button->setScriptContent(&kind, sizeof kind);
            button->setSelectorOnButtonClicked(this, S2D_NODEFN(RankUI::onClickBtn));
            button->setTitle(text(kindKey(k)), "Arial", float(gFontSizeMake(15)), kWhite);
        }
    }
    return true;
}

void RankUI::request(uint8_t page) {
    // Only showRankList clears this, so scrolling asks for nothing until an answer arrives. A tab
    // tap does not look at the flag and sends its request regardless.
    m_bPagePending = true;
    RankSystem::getSingleton()->queryRankList(kindCode(m_kind), page, kPageRows);
}

void RankUI::onClickBtn(scene2d::Node* button) {
    int32_t kind = -1;
    // A button without a readable kind, or with one outside 0-3, changes nothing.
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(button), kind) || kind < 0 || kind >= kKinds) return;
    if (!m_pListArea) return;
    // Set before the request, which sends this kind's code; showRankList later picks the record
    // type by it.
    m_kind = kind;
    scene2d::Node* window = m_pListArea->getParent();
    if (WyEngine::WyNode* owner = child(window, kOwnerHeader)) owner->setIsVisible(kind == kPets);
    setLabel(window, kNameHeader, text(kind == kPets ? "chongwu" : "roel name"));
    setLabel(window, kValueHeader, text(kind == kPets ? "str00012" : kindKey(kind)));
    // The stored rows and the list boxes go together, because a tapped row's index is looked up in
    // m_playerRows. With the area empty, listOfKind builds a fresh box for the first page.
    m_playerRows.clear();
    m_pListArea->removeAllChildrenWithCleanup(true);
    request(1);
}

void RankUI::onListBoxScrollToEnd(WyEngine::WyListBox* list) {
    // The item count does not change until the answer is loaded, so a second request in the
    // meantime would ask for the same page again.
    if (!list || m_bPagePending) return;
    request(nextPage(list->itemCount()));
}

void RankUI::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode*, unsigned index) {
    // Pet rows are not kept in m_playerRows, so a tap on one has no player to open.
    if (m_kind == kPets || index >= m_playerRows.size()) return;
    // Stored before the scripts run, so the id is in place when they start.
    TeamSystem::getSingleton()->selectedPlayerId = int(m_playerRows[index].userId);
    runScript(ScriptGlobals::createViewPlayerWnd);
    runScript(ScriptGlobals::sendViewOtherPlayer);
}

void RankUI::showRankList(WyDataTransStream* stream) {
    if (!getWindow() || !m_pListArea || !stream) return;
    // Cleared before the page is parsed, so a page that is dropped below does not block later
    // scrolling.
    m_bPagePending = false;
    scene2d::Node* window = m_pListArea->getParent();
    if (m_kind != kPets) {
        WyEngine::WyLabel* title = label(window, kValueHeader);
        if (!title) return;
        // The whole page is read before anything is shown; a cut one leaves the list, the stored
        // rows and the own-place text as they were.
        const _stUserRank_ rank(stream);
        if (rank.failed) {
            wyLog("1151 ranking page of %d rows cut short: dropped", int(rank.count));
            return;
        }
        title->setText(text(kindKey(m_kind)));
        // Appended in the order in which loadRankToList adds the items, which keeps list index and
        // row index equal across pages.
        m_playerRows.insert(m_playerRows.end(), rank.rows.begin(), rank.rows.end());
        if (m_pOwnPlace) m_pOwnPlace->setText(ownPlaceText(rank.ownPlace).c_str(), kWhite);
        loadRankToList(rank.rows);
        return;
    }
    const _stEudRank_ rank(stream);
    if (rank.failed) {
        wyLog("1151 pet ranking page of %d rows cut short: dropped", int(rank.count));
        return;
    }
    if (m_pOwnPlace) m_pOwnPlace->setText(ownPetsText(rank.own).c_str(), kWhite);
    loadPetRankToLsit(rank.rows);
}

WyEngine::WyListBox* RankUI::getListBox(int kind) const {
    return m_pListArea ? dynamic_cast<WyEngine::WyListBox*>(m_pListArea->getChildByTag(kFirstListFile + kind))
                       : nullptr;
}

// A list is found again by its tag, 300 + kind, so later pages add to the box that the first page
// built, and getListBox needs no stored pointer.
WyEngine::WyListBox* RankUI::listOfKind(int kind) {
    if (!m_pListArea || kind < 0 || kind >= kKinds) return nullptr;
    const int tag = kFirstListFile + kind;
    // A child that has the tag but is no list box gives null here; no second child with the same
    // tag is made.
    if (scene2d::Node* present = m_pListArea->getChildByTag(tag)) return dynamic_cast<WyEngine::WyListBox*>(present);
    auto* list = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getUIWithFile(kTag, tag));
    if (!list) {
        wyLog("RankUI: list file %d cannot be built", tag);
        return nullptr;
    }
    list->setDelegate(this);
    list->setTag(tag);
    list->setAnchorPoint(scene2d::Point(0, 0));
    list->setPosition(0, 0);
    m_pListArea->addChild(list);
    return list;
}

// Sets absolute x positions and keeps each title's y. It runs for every page, and a relative move
// like shiftX would drift a little further each time.
void RankUI::moveHeaders(float nameX, float valueX) {
    scene2d::Node* window = m_pListArea ? m_pListArea->getParent() : nullptr;
    for (const auto& [tag, x] : {std::pair<int, float>{kNameHeader, nameX}, {kValueHeader, valueX}}) {
        if (WyEngine::WyNode* header = child(window, tag)) setNodePostion(header, x, getNodePostion(header).y);
    }
}

void RankUI::loadRankToList(const std::vector<_stUserData_>& rows) {
    if (m_kind == kPets) return;
    WyEngine::WyListBox* list = listOfKind(m_kind);
    if (!list) return;
    moveHeaders(100, 250);
    UIEditorParser* parser = UIEditorParser::getSingleton();
    for (const _stUserData_& row : rows) {
        WyEngine::WyNode* item = parser->getUIWithFile(kTag, kRowFile);
        if (!item) break;
        setLabel(item, kRowPlace, std::to_string(row.place));
        setLabel(item, kRowName, row.name);
        // A relative move is enough here, because each item is freshly built and so is shifted
        // once.
        shiftX(child(item, kRowName), 30);
        std::string value;
        // One of these three applies, since the pet kind was turned away at the top.
        if (m_kind == kLevel) value = std::to_string(row.level);
        if (m_kind == kWealth) value = std::to_string(row.wealth);
        if (m_kind == kPower) value = std::to_string(row.power);
        setLabel(item, kRowValue, value);
        shiftX(child(item, kRowValue), m_kind == kWealth ? -50 : -20);
        list->addItem(item);
    }
}

// Unlike player rows, pet rows keep the positions of the row file and fill the owner column as
// well.
void RankUI::loadPetRankToLsit(const std::vector<_stEudData_>& rows) {
    WyEngine::WyListBox* list = listOfKind(kPets);
    if (!list) return;
    moveHeaders(80, 270);
    UIEditorParser* parser = UIEditorParser::getSingleton();
    for (const _stEudData_& row : rows) {
        WyEngine::WyNode* item = parser->getUIWithFile(kTag, kRowFile);
        if (!item) break;
        setLabel(item, kRowPlace, std::to_string(row.place));
        setLabel(item, kRowName, row.name);
        setLabel(item, kRowValue, std::to_string(row.score));
        setLabel(item, kRowOwner, row.owner);
        list->addItem(item);
    }
}
