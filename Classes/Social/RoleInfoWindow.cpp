/*
 * Builds the hero's info window from a UI file, queries the server for its texts and turns
 * delimited texts into list rows. init binds the window and the tab control, fills the base page
 * from the hero's user record and sends the first query. setBaseInfoData rebuilds its list at
 * once, while setAttributeInfo only stores its text, so refreshAttribute has to follow it before
 * the page changes. Selecting a currency row opens a dialog that carries the row's index, and the
 * dialog's buttons read that index back to choose what to do. The dialog and the tab control call
 * back into this object, so cleanup and the destructor break those links.
 */
#include "Social/RoleInfoWindow.h"

#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Director.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kLabelColour(255, 233, 180, 255);
const scene2d::Color4B kGetColour(247, 213, 76, 255);
// Both bar widths are values on a bar whose maximum is set to 100, so a full experience bar covers
// 35 or 30 percent of the control, not all of it.
constexpr int kBarWidth = 35;
constexpr int kSmallBarWidth = 30;
constexpr int kBagWindowTag = 3000;

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// init shows the guide arrow on these steps and onPageSelected removes it on the same ones, so
// both must use this one test.
bool isTabGuideStep(int step) { return step == 2 || step == 15 || step == 16; }

// Without a script engine the call does nothing.
void runScript(const char* name) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(name);
}

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

// Cuts to at most `bytes` bytes, ending before a character's first byte.
std::string cutUtf8(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[length] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the
    // cut would split a character, so it moves back. With a limit of 63 and a three-byte character
    // at bytes 62 to 64, byte 63 is a continuation byte, byte 62 is not, and 62 bytes are kept.
    size_t length = bytes;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return text.substr(0, length);
}

// Keeps empty fields: "a__b" gives "a", "" and "b", a trailing separator adds an empty last field,
// and an empty text gives one empty field. The callers deal with those cases themselves.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return out;
}

// A null root, an unknown path or a node that is not a label is passed over silently. A null
// colour leaves the label's own colour.
void setLabel(WyEngine::WyNode* root, const char* path, const std::string& text, const scene2d::Color4B* colour) {
    auto* label =
        dynamic_cast<WyEngine::WyLabel*>(root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr);
    if (!label) return;
    label->setText(text.c_str());
    if (colour) label->setColor(*colour);
}

// Works only when the row itself is an image node; an image name that resolves to no path keeps
// the present picture.
void setBarImage(WyEngine::WyNode* row, const char* name) {
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(row)) {
        const WyString path = resourceImagePath(name);
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

struct Explanation {
    const char* key;
    int action;  // the OK action: 0 store, 1 activities, 2 1148, 3 bag, 4 daily competition, 5 1033
};

// The position in this table is the index of the row in the currency list, so its order has to
// follow the order of the items in the base text. The array size is fixed by kExplanations:
// raising that without adding entries would leave null keys with action 0.
const Explanation kExplanationTable[RoleInfoWindow::kExplanations] = {
    {"dianjuanshuoming", 0}, {"liquanshuoming", 1}, {"jinbishuoming", 2}, {"jinghuashuoming", 3},
    {"rongyushuoming", 4},   {"tilishuoming", 5},   {"yuelishuoming", 1}, {"mojingshuoming", 0},
};

// Indexed by syndicate rank minus one, so the order is fixed: rank 1 takes the first key and rank
// 7 the last.
const char* const kPositions[] = {"tebi tuanzhang", "tuanzhang zhuli",    "vice tuanzhang",  "qin wei",
                                  "jing ying",      "zhengshi chengyuan", "jianxi chengyaun"};
// Indexed by the tens digit of the combined profession value, with entry 1 also serving as the
// fallback. kRaces below is indexed by the units digit, and its entry 0 is empty because that
// digit stands for no race text.
const char* const kProfessions[] = {"wu xian zhi", "soilder", "batter", "fashi", "mushi"};
const char* const kRaces[] = {"", "renzu", "jingling", "mozu"};

}  // namespace

// Dialogs and the tab control are given this object as their target, so both links are cut here to
// keep them from calling a destroyed window.
RoleInfoWindow::~RoleInfoWindow() {
    ConfirmationWindow::clearSelectorsOfTarget(this);
    if (m_pTabs) m_pTabs->setDelegate(nullptr);
}

// Items are separated by '_' and their fields by '-'; the second field is the one kept.
// "1-500_2-30" gives "500" and "30". An item without '-' still yields an empty string, so it keeps
// its row and the rows after it keep their index.
std::vector<std::string> RoleInfoWindow::currencies(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& item : split(text, '_')) {
        if (item.empty()) continue;
        const std::vector<std::string> fields = split(item, '-');
        out.push_back(fields.size() > 1 ? fields[1] : std::string());
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> RoleInfoWindow::attributes(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> out;
    // split would return one empty field for an empty text, which would become a blank row.
    if (text.empty()) return out;
    const std::vector<std::string> fields = split(text, '_');
    // Steps over name and value together: "a_1_b" gives ("a", "1") and ("b", ""). Empty fields are
    // kept, because dropping one would shift every later name and value by one place.
    for (size_t i = 0; i < fields.size(); i += 2)
        out.emplace_back(fields[i], i + 1 < fields.size() ? fields[i + 1] : std::string());
    return out;
}

int RoleInfoWindow::expFill(uint32_t exp, uint32_t needed) {
    // A zero requirement would divide by zero, so it counts as an empty bar.
    if (needed == 0) return 0;
    // Computed in double because exp * 35 can pass the 32-bit range. 50 of 200 gives 8.75, which
    // is cut down to 8; an exp at or above the requirement stops at 35.
    const double fill = double(exp) * kBarWidth / double(needed);
    return fill >= kBarWidth ? kBarWidth : int(fill);
}

long long RoleInfoWindow::expPercent(uint32_t exp, uint32_t needed) {
    // The 64-bit product keeps exp * 100 from wrapping. 50 of 200 gives 25. Unlike the bar, the
    // percentage is not capped, so 300 of 200 gives 150.
    return needed == 0 ? 0 : static_cast<long long>(uint64_t(exp) * 100 / needed);
}

// The tens digit picks the profession and the units digit the race: 23 gives profession 2 and race
// 3. Each half falls back to entry 1 by itself, so 57 becomes profession 1 and race 1, and 27
// keeps profession 2 with race 1. The results are text-table keys, not display texts.
std::pair<const char*, const char*> RoleInfoWindow::professionAndRace(int value) {
    int profession = value / 10;
    int race = value % 10;
    if (profession > 4 || profession < 0) profession = 1;
    if (race > 3 || race < 0) race = 1;
    return {kProfessions[profession], kRaces[race]};
}

std::string RoleInfoWindow::labelText(const char* name, const char* value) {
    return cutUtf8(TextFormat::format("%s:%s", {name ? name : "", value ? value : ""}), kLabelBytes);
}

// Gives null until init has set the root, so callers check the result instead of the window's
// state.
WyEngine::WyNode* RoleInfoWindow::node(const char* path) const {
    return m_pRoot ? UIEditorParser::getSingleton()->getNodeByID(path, m_pRoot) : nullptr;
}

bool RoleInfoWindow::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    // The base controller has to take the window before any node is looked up or wired; a failure
    // on either side leaves m_pRoot null.
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("RoleInfoWindow: window file %d is missing", kWindowTag);
        return false;
    }
    m_pRoot = window;
    window->setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));
    m_pTabs = dynamic_cast<WyEngine::WyMultiPage*>(node("1"));
    if (!m_pTabs) return false;
    m_pTabs->setDelegate(this);
    // On a tab guide step the arrow points at the tab with index 2; choosing any tab removes it
    // again in onPageSelected.
    if (isTabGuideStep(WyMsgRecive::guideValue))
        if (WyEngine::WyButton* tab = m_pTabs->getTabWithIndex(2)) Hero::getSingleton()->showGuide(1, tab, "");
    createBaseInfo();
    // The base page's list stays as the UI file made it until setBaseInfoData is called with a
    // text.
    sendQueryAttribute(kBaseQuery);
    return true;
}

// Fills the page from top to bottom and returns at the first required node that is missing, so
// everything after that point is left out while the earlier parts stay. Optional buttons are
// merely skipped.
void RoleInfoWindow::createBaseInfo() {
    const __SRV_USER_INFO__* user = Hero::getSingleton()->getUserInfo();
    if (!m_pRoot || !user) return;
    auto* strength = dynamic_cast<WyEngine::WyButton*>(node("1-1-201"));
    if (!strength) return;
    strength->setSelectorOnButtonClicked(this, S2D_NODEFN(RoleInfoWindow::onClickedStrengthBtn));
    WyEngine::WyNode* panel = node("1-1-100");
    if (!panel) return;

    const std::string synName = user->strSynName.str();
    const int rank = user->ucSynRank;
    // The range test guards the table index: ranks 1 to 7 map to entries 0 to 6, and any other
    // rank, 0 included, shows the "wu" text.
    const char* position = rank >= 1 && rank <= 7 ? textOf(kPositions[rank - 1]) : textOf("wu");
    const struct {
        const char* path;
        const char* key;
        std::string value;
    } labels[] = {
        {"1-1-100-10", "Namer", user->strName.str()},
        {"1-1-100-11", "gong hui", synName},
        {"1-1-100-12", "Zhi wei", position},
    };
    for (const auto& l : labels) {
        if (!node(l.path)) return;
        setLabel(m_pRoot, l.path, labelText(textOf(l.key), l.value.c_str()), &kLabelColour);
    }

    if (auto* title = dynamic_cast<WyEngine::WyButton*>(node("1-1-100-14"))) {
        title->setSelectorOnButtonClicked(this, S2D_NODEFN(RoleInfoWindow::onTitleBtnClick));
        if (WyMsgRecive::guideValue == 11) Hero::getSingleton()->showGuide(1, title, "");
    }
    if (auto* vip = dynamic_cast<WyEngine::WyButton*>(node("1-1-100-15")))
        vip->setSelectorOnButtonClicked(this, S2D_NODEFN(RoleInfoWindow::onVipBtnClick));
    if (auto* fruit = dynamic_cast<WyEngine::WyButton*>(node("1-1-100-21")))
        fruit->setSelectorOnButtonClicked(this, S2D_NODEFN(RoleInfoWindow::onGodFuritClick));

    WyEngine::WyNode* expNode = node("1-1-100-13");
    if (!expNode) return;
    // Device type 2 draws the bar on a scale of 30 instead of 35, so both the track and the fill
    // below are converted.
    const bool small = currentDeviceType() == 2;
    const int fill = expFill(user->uExp, user->uMaxExp);
    // The bars start at the right edge of the node with ID 13, cut to whole coordinates.
    const scene2d::Point at(int(expNode->getPosition().x + expNode->getContentSize().width),
                            int(expNode->getPosition().y));
    WyEngine::WyProgressBar* grey = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGay);
    WyEngine::WyProgressBar* green = WyEngine::WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGreen);
    if (!grey || !green) return;
    for (WyEngine::WyProgressBar* bar : {grey, green}) {
        bar->setAnchorPoint(scene2d::Point(0, 0));
        bar->setPosition(at);
        bar->setMaxValue(100);
        panel->addChild(bar);
    }
    // Grey shows the full track and green the filled part at the same position. A fill of 8
    // becomes 8 * 30 / 35 = 6 on the smaller scale; multiplying before dividing keeps the integer
    // result from dropping to 0.
    grey->setValue(unsigned(small ? kSmallBarWidth : kBarWidth));
    green->setValue(unsigned(small ? fill * kSmallBarWidth / kBarWidth : fill));

    // The percent sign is passed as an argument, so the pattern needs no escaped one. 50 of 200
    // reads "50(25%)".
    const std::string expText = TextFormat::format(
        "%d(%d%s)", {static_cast<long long>(user->uExp), expPercent(user->uExp, user->uMaxExp), "%"});
    // Device type 6 takes the plain size 14; the others scale it by the UI scale and the content
    // scale factor.
    const float size = currentDeviceType() == 6
                           ? 14.0f
                           : 14.0f * getUIScale().x * scene2d::Director::getInstance()->getContentScaleFactor();
    if (WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(expText.c_str(), "Arial", size)) {
        label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        const scene2d::Size bar = green->getContentSize();
        // Centres the text over a fill of 35, not over the whole control: for a bar 200 wide, 35
        // percent is 70, and its middle lies at 200 * 35 / 200 = 35. Half the label's height is
        // added to the bar's height so that the two do not overlap.
        label->setPosition(
            scene2d::Point(int(green->getPosition().x + bar.width * kBarWidth / 200),
                           int(green->getPosition().y + bar.height + label->getContentSize().height / 2)));
        panel->addChild(label);
    }

    if (!node("1-1-101-16")) return;
    const auto [professionKey, raceKey] = professionAndRace(user->ucProfession);
    // The pattern comes from the text table as well, so a translation has to accept the level,
    // profession and race in this order. An empty race key is not looked up.
    const std::string grade = TextFormat::format(
        textOf("%dgrade %s %s"), {int(user->ucLevel), textOf(professionKey), *raceKey ? textOf(raceKey) : ""});
    setLabel(m_pRoot, "1-1-101-16", cutUtf8(grade, kLabelBytes), &kLabelColour);

    const __SRV_USER_INFO__* info = Hero::getSingleton()->getUserInfo();
    WyRole* figure =
        info ? SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(static_cast<int>(info->idLookface), false)
             : nullptr;
    if (WyEngine::WyRoleNode* role = figure ? WyEngine::WyRoleNode::nodeWithRole(figure) : nullptr) {
        role->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        role->setPosition(scene2d::Point(220, 85));
        panel->addChild(role);
    }
    // The shift is relative to the present position, so running this function twice on the same
    // window would move the node by 30.
    if (WyEngine::WyNode* moved = node("1-1-10617"))
        moved->setPosition(scene2d::Point(moved->getPosition().x, moved->getPosition().y - 15));
}

// Message 1006 carries just this 16-bit query number. The base page uses 21, the attribute page 22
// and the VIP button 12.
void RoleInfoWindow::sendQueryAttribute(int16_t query) {
    WyDataTransStream stream(1006);
    stream << query;
    send(stream);
}

void RoleInfoWindow::setBaseInfoData(const char* text) {
    if (!text || !m_pRoot) return;
    // Stored before the list is looked up, so getBaseInfo returns the new text even when the list
    // node is missing.
    m_baseInfo = text;
    auto* box = dynamic_cast<WyEngine::WyListBox*>(node("1-1-20"));
    if (!box) return;
    box->setDelegate(this);
    // The list is rebuilt from nothing, so a repeated reply replaces the rows instead of adding to
    // them.
    box->removeAllItems();
    for (const std::string& value : currencies(m_baseInfo)) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kCurrencyPart);
        if (!row) continue;
        setLabel(row, "2", cutUtf8(value, kLabelBytes), nullptr);
        setLabel(row, "4", textOf("dianjihuoqu"), &kGetColour);
        box->addItem(row);
    }
}

// Stores the text without touching the page; a null keeps the previous text.
void RoleInfoWindow::setAttributeInfo(const char* text) {
    if (text) m_attributeInfo = text;
}

void RoleInfoWindow::setEquipmemtInfo(const char* text) {
    if (text) m_equipmentInfo = text;
}

// Rebuilds the attribute page from the stored text: one heading row, then one row for each pair.
// With no text stored only the heading appears.
void RoleInfoWindow::refreshAttribute() {
    auto* box = dynamic_cast<WyEngine::WyListBox*>(node("1-2"));
    if (!box) return;
    box->removeAllItems();
    if (WyEngine::WyNode* heading = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kHeadingPart)) {
        setLabel(heading, "10", textOf("player attribute"), nullptr);
        box->addItem(heading);
    }
    for (const auto& [name, value] : attributes(m_attributeInfo)) {
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kAttributePart);
        if (!row) continue;
        setLabel(row, "10", cutUtf8(name, kLabelBytes), nullptr);
        setLabel(row, "11", cutUtf8(value, kLabelBytes), nullptr);
        box->addItem(row);
    }
}

void RoleInfoWindow::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    // Done before the early returns below, so the arrow goes even when the tab already shown is
    // chosen.
    if (isTabGuideStep(WyMsgRecive::guideValue)) Hero::getSingleton()->delGuide();
    if (index == m_nCurrentTab) return;
    // Tabs 2 and 3 have no page of their own here. m_nCurrentTab is left as it is, and the control
    // is set back to it after the request is sent; should the control report that selection too,
    // the equality test above ends it.
    if (index == 2) {
        SkillSystem::getSingleton()->queryStudySkillList(0, 1, 5);
        if (control) control->selectPageWithIndex(unsigned(m_nCurrentTab));
        return;
    }
    if (index == 3) {
        WyDataTransStream stream(1609);
        stream << uint16_t(1) << int32_t(Hero::getSingleton()->getID());
        send(stream);
        if (control) control->selectPageWithIndex(unsigned(m_nCurrentTab));
        return;
    }
    if (index == 0 || index == 1) {
        // Tab 0 sends query 21 and tab 1 sends 22, so kAttributeQuery has to stay one above
        // kBaseQuery.
        sendQueryAttribute(int16_t(index + kBaseQuery));
        m_nCurrentTab = index;
    }
}

void RoleInfoWindow::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned index) {
    showBaseInfoGet(int(index));
    setBarImage(item, "img/missionSelectBar.png");
}

void RoleInfoWindow::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setBarImage(item, "img/missionNormalBar.png");
}

void RoleInfoWindow::showBaseInfoGet(int index) {
    // The index comes from a list whose length the server's text decides, so rows beyond the eight
    // explanations open nothing.
    if (index < 0 || index >= kExplanations) return;
    ConfirmationWindow* dialog = ConfirmationWindow::getConfirmationWindow();
    if (!dialog) return;
    // Only one explanation is shown at a time; the earlier dialog is taken down if it is still on
    // screen.
    if (m_pExplanation && m_pExplanation->getParent()) m_pExplanation->removeFromParentAndCleanup(true);
    dialog->setText(textOf(kExplanationTable[index].key));
    dialog->setSureSelector(this, S2D_NODEFN(RoleInfoWindow::onBaseInfoClick));
    dialog->setReturnSelector(this, S2D_NODEFN(RoleInfoWindow::onBaseInfoBackClick));
    // The index travels inside the dialog as a 32-bit integer, and both button handlers read it
    // back in that form, so its type must stay the same on both sides.
    const int32_t content = index;
    dialog->setScriptContent(&content, sizeof content);
    // Only the first currency has a second action, recharging, so only it gets a title for the
    // return button.
    if (index == 0) {
        dialog->setBtnSureTitle(textOf("shangcheng"));
        dialog->setBtnReturnTitle(textOf("Recharge"));
    } else {
        dialog->setBtnSureTitle(textOf("huoqu"));
    }
    dialog->addToCurScene();
    // The held reference lets later calls ask whether the dialog still has a parent, even after
    // the player has closed it.
    m_pExplanation.reset(dialog);
}

void RoleInfoWindow::onBaseInfoClick(scene2d::Node* dialog) {
    int32_t index = 0;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(dialog), index)) return;
    if (index < 0 || index >= kExplanations) return;
    // Switches on the table's action rather than on the index, since rows can share one: indexes 1
    // and 6 both request the event data, and 0 and 7 both open the store.
    switch (kExplanationTable[index].action) {
        case 0:
            StoreCtrl::getSingleton()->show(2);
            break;
        case 1:
            TaskEventSystem::getSingleton()->requestEventData(0);
            break;
        case 2: {
            WyDataTransStream stream(1148);
            stream << uint16_t(7);
            send(stream);
            break;
        }
        case 3:
            if (WyEngine::WyWindowController* bag =
                    ControllerFactory::getSingleton()->generateControllerByTag(kBagWindowTag))
                pushWindowControllerToCurentScene(bag);
            break;
        case 4:
            runScript(ScriptGlobals::createDailyCompetetion);
            break;
        case 5: {
            WyDataTransStream stream(StoreCtrl::kShopMessage);
            stream << int16_t(9) << uint8_t(0);
            send(stream);
            break;
        }
        default:
            break;
    }
}

void RoleInfoWindow::onBaseInfoBackClick(scene2d::Node* dialog) {
    int32_t index = 0;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(dialog), index)) return;
    // The return button opens the charge window for the first currency alone; for the others
    // nothing is done here.
    if (index == 0) runScript(ScriptGlobals::createChargeWnd);
}

void RoleInfoWindow::onTitleBtnClick(scene2d::Node*) {
    // Ends the guide step that createBaseInfo showed on this button.
    if (WyMsgRecive::guideValue == 11) Hero::getSingleton()->delGuide();
    WyDataTransStream stream(1103);
    stream << int16_t(15);
    send(stream);
}

void RoleInfoWindow::onVipBtnClick(scene2d::Node*) { sendQueryAttribute(12); }

void RoleInfoWindow::onClickedStrengthBtn(scene2d::Node*) { runScript(ScriptGlobals::sendStrengthQueryRequest); }

void RoleInfoWindow::onGodFuritClick(scene2d::Node*) { runScript(ScriptGlobals::sendMagicFruitQuery); }

void RoleInfoWindow::cleanup() {
    if (m_pExplanation) {
        // The selectors are cleared before the dialog is removed, so it cannot call back into a
        // window that is being taken down. The base cleanup comes last.
        ConfirmationWindow::clearSelectorsOfTarget(this);
        if (m_pExplanation->getParent()) m_pExplanation->removeFromParentAndCleanup(true);
        m_pExplanation = nullptr;
    }
    WyEngine::WyWindowController::cleanup();
}
