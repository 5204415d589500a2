/*
 * Runs the team window and the list of players asking to join. Node trees built from editor files
 * are searched by numeric tag, handlers are bound to the buttons found, and clicks become requests
 * on TeamSystem or the chat, mail, friend, battle and escort singletons. The member rows are a
 * picture of TeamSystem's slots: a refresh hides every row's parts and then shows what the current
 * state calls for, so the rows must exist first. Choices in pop-up string lists come back as a
 * bare index, so the row that opened the list is remembered beforehand.
 */
#include "Social/TeamWindow.h"

#include <cstring>

#include "Battle/BattleMessageProcessor.h"
#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Items/SetEquipmentCtrl.h"
#include "Quests/EscortMessageProcessor.h"
#include "Scenes/MapLayer.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatProcessor.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/SocialText.h"
#include "World/Hero.h"
#include "World/MapObject.h"
#include "World/Player.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "World/WyMsgRecive.h"
#include "WyRole.h"
#include "scene2d/Director.h"
#include "scene2d/Scheduler.h"
#include "scene2d/ScriptEngine.h"

namespace {

const scene2d::Color4B kWindowColour(0, 0, 0, 160);
const scene2d::Color4B kPopupColour(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);
const scene2d::Color4B kRowLabelColour(247, 213, 76, 255);
const scene2d::Color4B kLevelColour(171, 69, 186, 255);
const scene2d::Color4B kAwayColour(254, 95, 106, 255);
const scene2d::Color4B kOwnRowColour(145, 221, 12, 255);
const scene2d::Color4B kRowSelected(197, 197, 197, 50);
// The alpha of 0 makes an unselected row's background fully transparent; a selected row gets a
// faint grey with alpha 50.
const scene2d::Color4B kRowUnselected(23, 106, 52, 0);

// The row formats fit the 128-byte buffers they were made for.
constexpr std::size_t kRowTextBytes = 127;
// The look part that is not dressed on a member's role, and the one that carries the weapon effect.
constexpr int kUndressedPart = 32;
constexpr int kWeaponEffectPart = 19;
// The largest profession index with a name in the nearby-player rows and in the team rows.
constexpr int kMaxRowProfession = 10;
// A job is checked against this limit before it indexes professionNameKeys, which has 15 entries,
// so a larger value coming from a message cannot read past the table.
constexpr int kMaxMemberJob = 9;

// The order is the filter numbering of passesFilter: the index picked in the menu is handed
// straight on as the filter, so moving a key changes what it filters.
const char* const kFilterKeys[] = {"quan bu", "kong xian", "dui zhang", "dui yuan"};
// The order must match the cases of TeamWindow::onStringListSelected. Item 2 may get another
// wording in operateMenuItems, and an escorting player's extra item comes after these eight.
const char* const kOperateKeys[] = {"Chat Private", "View", "zu dui", "Email", "Friend", "Shield It", "qie cuo", "PK"};
// The order must match the cases of TeamInvitorListController::onStringListSelected, which
// receives only the index.
const char* const kApplyKeys[] = {"yun xu jiaru", "ju jue jiaru", "View", "Chat Private", "Shield It"};

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// A null root gives null, and the helpers below pass null on in the same way, so a lookup through
// several levels needs one test at its end.
WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const std::string& path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), root) : nullptr;
}

WyEngine::WyNode* childOf(WyEngine::WyNode* node, int tag) { return node ? node->getChildByTag(tag) : nullptr; }

// Null covers both a missing child and a child of another type, because a dynamic_cast of null is
// null too. Callers therefore skip parts that the layout lacks.
WyEngine::WyLabel* labelOf(WyEngine::WyNode* node, int tag) {
    return dynamic_cast<WyEngine::WyLabel*>(childOf(node, tag));
}

WyEngine::WyButton* buttonOf(WyEngine::WyNode* node, int tag) {
    return dynamic_cast<WyEngine::WyButton*>(childOf(node, tag));
}

void show(WyEngine::WyNode* node, bool visible) {
    if (node) node->setIsVisible(visible);
}

void setLabel(WyEngine::WyLabel* label, const std::string& text, const scene2d::Color4B& colour) {
    if (!label) return;
    label->setText(text.c_str());
    label->setColor(colour);
}

// A row that is not an image, or a name that resolves to an empty path, keeps the picture it has.
void setBarImage(WyEngine::WyNode* row, const char* name) {
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(row)) {
        const WyString path = resourceImagePath(name);
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

void runScript(const char* function) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(function);
}

// "%s ji %s" with the level as decimal text and the profession's name.
std::string levelText(unsigned level, const char* profession) {
    // The format is itself a text key, so the wording and the order around the two values come
    // from the language table. The cut is made on the finished text, after the profession name has
    // been inserted.
    return cutUtf8(TextFormat::format(textOf("%s ji %s"), {std::to_string(level), profession}), kRowTextBytes);
}

std::string fraction(int value, int max) { return TextFormat::format("%d/%d", {value, max}); }

// The row index a node carries as its four-byte content, or -1.
int rowOfContent(scene2d::Node* node) {
    // -1 survives as the answer when the node has no readable content. Row 0 is valid, so callers
    // must test for a negative value and not for zero.
    int32_t row = -1;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(node), row)) return -1;
    return row;
}

// A string list kept until it closes or the window goes.
void keepMenu(std::vector<scene2d::RefPtr<StringList>>& menus, StringList* menu) {
    // Lists that have lost their parent are closed and are released first; erase returns the next
    // element, so the loop does not step past it. The new list is added after this sweep and is
    // not judged by its parent yet. A null menu only runs the sweep.
    for (auto it = menus.begin(); it != menus.end();) it = (*it)->getParent() ? it + 1 : menus.erase(it);
    if (menu) menus.emplace_back(menu);
}

// Detaches the delegate from each list before letting it go, so that a list still on screen cannot
// call back into a controller that no longer exists. With remove set, the lists are also taken off
// the screen; the destructors pass false and only detach.
void dropMenus(std::vector<scene2d::RefPtr<StringList>>& menus, bool remove) {
    for (auto& menu : menus) {
        menu->setDelegate(nullptr);
        if (remove && menu->getParent()) menu->removeFromParentAndCleanup(true);
    }
    menus.clear();
}

// Tells a choice in the filter menu from one in the player menu, as both report to the same
// delegate. The comparison is with the displayed text of the current language, not with the key.
bool isFilterText(const char* text) {
    if (!text) return false;
    for (const char* key : kFilterKeys)
        if (std::strcmp(text, textOf(key)) == 0) return true;
    return false;
}

// Filter 1 keeps players without a team, 2 keeps leaders and 3 keeps members who do not lead.
// Filter 0 and unknown numbers let everybody through.
bool passesFilter(const Player& player, int filter) {
    switch (filter) {
        case 1:
            return !player.isATeamMember();
        case 2:
            return player.iSATeamLeader();
        case 3:
            return player.isATeamMember() && !player.iSATeamLeader();
        default:
            return true;
    }
}

}  // namespace

// ---- team window

TeamWindow::TeamWindow() = default;

// The two flags are collected in the window while it is open and reach TeamSystem only here. The
// singleton pointer is read directly and tested, so nothing is written when the team system is
// already gone.
TeamWindow::~TeamWindow() {
    dropMenus(m_menus, false);
    if (TeamSystem* team = TeamSystem::_singleton) {
        team->leaveRequested = leaveRequested;
        team->quitRequested = quitRequested;
    }
}

// The fallback is -1 and not 0, because an empty member slot has id 0 and would otherwise compare
// equal to a missing hero.
int TeamWindow::heroId() const { return Hero::_singleton ? Hero::_singleton->getID() : -1; }

bool TeamWindow::heroLeads() const { return TeamSystem::getSingleton()->iSALeader(heroId()); }

WyEngine::WyNode* TeamWindow::windowNode(const std::string& path) const { return nodeAt(getWindow(), path); }

// Null until a window is attached, since the search starts at getWindow().
WyEngine::WyMultiPage* TeamWindow::pages() const {
    return dynamic_cast<WyEngine::WyMultiPage*>(windowNode(std::to_string(kPages)));
}

// The path goes down from the window through the page control and the page to the list, with the
// tags joined by hyphens.
WyEngine::WyListBox* TeamWindow::playerList() const {
    return dynamic_cast<WyEngine::WyListBox*>(
        windowNode(std::to_string(kPages) + "-" + std::to_string(kPlayerPage) + "-" + std::to_string(kPlayerList)));
}

WyEngine::WyListBox* TeamWindow::teamList() const {
    return dynamic_cast<WyEngine::WyListBox*>(
        windowNode(std::to_string(kPages) + "-" + std::to_string(kTeamPage) + "-" + std::to_string(kTeamList)));
}

// Rows count from 0 while member positions count from 1, so callers pass position - 1. The sign
// test has to come before the cast: -1 as unsigned would be a huge index.
WyEngine::WyNode* TeamWindow::teamRow(int row) const {
    WyEngine::WyListBox* list = teamList();
    return list && row >= 0 ? list->itemAt(unsigned(row)) : nullptr;
}

WyEngine::WyButton* TeamWindow::teamButton(int tag) const {
    return dynamic_cast<WyEngine::WyButton*>(
        windowNode(std::to_string(kPages) + "-" + std::to_string(kTeamPage) + "-" + std::to_string(tag)));
}

void TeamWindow::setTitle(WyEngine::WyButton* button, const char* key, const scene2d::Color4B& colour) {
    if (button) button->setTitle(textOf(key), "Arial", float(gFontSizeMake(15)), colour);
}

// Builds the window once and puts it on the scene's navigation stack; false means nothing was
// opened. The base init has to take the window before pages(), playerList() or teamButton() can
// find anything, because they all search below getWindow().
bool TeamWindow::init() {
    if (getWindow()) return false;
    // A second guard besides getWindow(): another controller may already have a window with this
    // tag on screen.
    if (UIEditorParser::getSingleton()->getNodeByID(std::to_string(kWindowTag).c_str())) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window) {
        wyLog("TeamWindow: window file %d is missing", kWindowTag);
        return false;
    }
    window->setTag(kWindowTag);
    window->setBackgroundColor(kWindowColour);
    if (!WyEngine::WyWindowController::init(window)) return false;
    if (WyEngine::WyMultiPage* control = pages()) {
        control->setDelegate(this);
        // The guide points at the second tab, so the page count is checked before that tab is
        // asked for.
        if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton && control->getPageCount() >= 2)
            Hero::_singleton->showGuide(0, control->getTabWithIndex(1), "");
    }
    // The push comes before the refresh at the end, because refresh() does nothing while the
    // window has no parent.
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        stack->pushWindowController(this, WyEngine::NavigateStyleRightToLeft);
    if (WyEngine::WyButton* leave = teamButton(kTeamButtonFirst)) {
        setTitle(leave, "aaa", kWhite);
        leave->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickDisOrLeave));
        leave->setIsVisible(true);
    }
    if (WyEngine::WyListBox* list = playerList()) list->setDelegate(this);
    // Page 0 is filled at once with everybody. The member rows of page 1 wait for buildTeamUI, and
    // until then the refresh below passes over the rows it cannot find.
    buildSurroundingPlayer(0);
    refresh();
    return true;
}

void TeamWindow::showTeamUISelectPage(unsigned page) {
    if (WyEngine::WyMultiPage* control = pages()) control->selectPageWithIndex(page);
}

// Page 0 is reloaded at each selection with filter 0, so an earlier filter choice does not last.
// Page 1 builds its rows only the first time; building again would append a second set to the
// list.
void TeamWindow::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    if (index == 0) {
        refreshSurroundingPlayerList(0);
        return;
    }
    if (index != 1) return;
    // Selecting the tab is what this guide step waits for, so the step is ended here.
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton) Hero::_singleton->reGuideValue();
    if (control && control->isPageFirstTimeSelected(1)) {
        buildTeamUI();
        refresh();
    }
}

// ---- page 0

void TeamWindow::buildSurroundingPlayer(int filter) {
    const std::string header =
        std::to_string(kPages) + "-" + std::to_string(kPlayerPage) + "-" + std::to_string(kPlayerHeader);
    if (WyEngine::WyButton* sift = buttonOf(windowNode(header), kFilterButton))
        sift->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickSiftBtn));
    refreshSurroundingPlayerList(filter);
}

// Empties the list before looking for players, so without a hero, a map or a player array it is
// left blank instead of showing old rows.
void TeamWindow::refreshSurroundingPlayerList(int filter) {
    WyEngine::WyListBox* list = playerList();
    if (!list) return;
    list->removeAllItems();
    // The cast yields null when the hero's main scene is not a map.
    MapLayer* map = Hero::_singleton ? dynamic_cast<MapLayer*>(Hero::_singleton->getMainScene()) : nullptr;
    scene2d::Array* players = map ? map->getArrayOfPlayer() : nullptr;
    if (!players) return;
    for (int i = 0; i < players->count(); ++i) {
        auto* player = dynamic_cast<Player*>(players->at(i));
        const __SRV_PLAYER_INFO__* info = player ? player->getPlayerInfo() : nullptr;
        if (!info || !passesFilter(*player, filter)) continue;
        WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kPlayerRow);
        if (!row) return;
        std::string name = info->strName.str();
        // The escort prefix goes into the displayed name only. Menus, chat and mail take the name
        // from the player's record again and so do not carry it.
        if (player->isEscortEffect()) name = std::string(textOf("str00037")) + name;
        setLabel(labelOf(row, kRowName), name, kRowLabelColour);
        if (WyEngine::WyLabel* level = labelOf(row, kRowLevel)) {
            // The tens pick the profession name and the units digit is dropped: 35 / 10 gives
            // index 3. A result above 10 leaves the label's text as the layout made it.
            const int profession = info->ucProfession / 10;
            // The record's first unnamed 16-bit field holds the level.
            if (profession <= kMaxRowProfession)
                level->setText(levelText(info->usReserve2, textOf(TeamSystem::professionNameKeys[profession])).c_str());
            level->setColor(kRowLabelColour);
            // The level label carries the player's id as its content, and playerOfRow reads it
            // back. The row number could not serve for this, because filtering leaves out players
            // and the rows no longer match the array.
            const int32_t id = int32_t(info->id);
            level->setScriptContent(&id, sizeof id);
        }
        // The leader test comes first, since a leader may count as a team member as well.
        const char* state = player->iSATeamLeader() ? "dui zhang" : player->isATeamMember() ? "dui yuan" : "kong xian";
        setLabel(labelOf(row, kRowState), textOf(state), kRowLabelColour);
        list->addItem(row);
    }
}

void TeamWindow::onClickSiftBtn(scene2d::Node*) {
    std::vector<WyString> items;
    for (const char* key : kFilterKeys) items.emplace_back(textOf(key));
    keepMenu(m_menus, createStringList(items, 1, textOf("shuai xuan"), this));
}

// The row holds an id and not a pointer, so the player is looked up on the map anew at each use.
// The result may be null and callers test it. A row without a readable id also gives null.
Player* TeamWindow::playerOfRow(unsigned row) const {
    WyEngine::WyListBox* list = playerList();
    WyEngine::WyNode* item = list ? list->itemAt(row) : nullptr;
    int32_t id = 0;
    if (!getScriptContentInt(labelOf(item, kRowLevel), id)) return nullptr;
    MapLayer* map = WyMsgRecive::getMapLayer();
    return map ? map->getPlayer(uint32_t(id)) : nullptr;
}

std::vector<WyString> TeamWindow::operateMenuItems(const Player& player) const {
    std::vector<WyString> items;
    for (const char* key : kOperateKeys) items.emplace_back(textOf(key));
    // Only the wording of item 2 changes here; its index stays the same. A leading hero takes
    // precedence over a leading player.
    if (heroLeads())
        items[2] = WyString(textOf("yao qing zudui"));
    else if (TeamSystem::getSingleton()->iSALeader(player.getID()))
        items[2] = WyString(textOf("shen qing jairu"));
    // Added last so that indices 0 to 7 keep their meaning for the switch in onStringListSelected.
    if (player.isEscortEffect()) items.emplace_back(textOf("da jie"));
    return items;
}

void TeamWindow::showOperatePlayerWindow(WyEngine::WyNode*, unsigned row) {
    // The list later reports only which item was chosen, so the player's row is kept here for
    // onStringListSelected.
    m_nMenuRow = row;
    Player* player = playerOfRow(row);
    if (!player || !player->getPlayerInfo()) return;
    keepMenu(m_menus, createStringList(operateMenuItems(*player), 2, player->getPlayerInfo()->strName.getData(), this));
}

// Serves both menus of the window. A filter text reloads the list with its index as the filter;
// anything else is an action on the player of the row stored in m_nMenuRow.
void TeamWindow::onStringListSelected(StringList* list, int index, const char* text) {
    if (isFilterText(text)) {
        refreshSurroundingPlayerList(index);
        return;
    }
    (void)list;
    // The player is fetched again, because the map can change while the menu is open; without a
    // record the choice is dropped.
    Player* player = playerOfRow(m_nMenuRow);
    const __SRV_PLAYER_INFO__* info = player ? player->getPlayerInfo() : nullptr;
    if (!info) return;
    const int id = player->getID();
    const std::string name = info->strName.str();
    TeamSystem* team = TeamSystem::getSingleton();
    // Set before the switch because the scripts run by case 1 are given no id argument.
    team->selectedPlayerId = id;
    switch (index) {
        case 0:
            ChatProcessor::getSingleton()->talkToFriend(name.c_str());
            break;
        case 1:
            runScript(ScriptGlobals::createViewPlayerWnd);
            runScript(ScriptGlobals::sendViewOtherPlayer);
            break;
        case 2:
            // The player's state at the moment of the choice decides between asking to join and
            // inviting, not the wording the menu had when it opened.
            if (player->iSATeamLeader())
                team->sendRequsetJoinTeam(id);
            else
                team->sendInviteJoinTeam(id);
            break;
        case 3:
            MailSystem::getSingleton()->showSendMailToPlayer(name.c_str());
            break;
        case 4:
            FriendSystem::getSingleton()->sendAddFriend(0, name.c_str());
            break;
        case 5:
            FriendSystem::getSingleton()->sendAddBlack(id);
            break;
        case 6:
            BattleMessageProcessor::getSingleton()->inviteRehearse(0, id);
            break;
        case 7:
            BattleMessageProcessor::getSingleton()->requestPk(0, uint32_t(id));
            break;
        case kEscortMenuItem:
            EscortMessageProcessor::getSingleton()->escortBattle(0, uint32_t(id));
            break;
        default:
            break;
    }
}

// ---- page 1

void TeamWindow::buildTeamUI() {
    // To be called once per window: it appends the rows and computes the drop areas from the first
    // one. The rows start without member data, which the following refresh() supplies.
    WyEngine::WyListBox* list = teamList();
    if (!list) return;
    list->setDelegate(this);
    // Scrolling is off because the drop areas are computed once below; a scrolled list would no
    // longer lie under them.
    list->setScrollHorizontal(false);
    list->setScrollVertical(false);
    for (int i = 0; i < kRows; ++i) {
        auto* row =
            dynamic_cast<WyEngine::WyDragNode*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kMemberRow));
        if (!row) return;
        row->setDelegate(this);
        list->addItem(row);
        if (WyEngine::WyButton* invite = buttonOf(row, kInviteButton))
            invite->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickInvite));
        // Kick and promote carry the row counted from 0. The row itself and its member button
        // later get the position counted from 1, so the two kinds of content must not be mixed.
        const int32_t index = i;
        if (WyEngine::WyButton* kick = buttonOf(row, kKickButton)) {
            // Hidden until setItemInfo finds that the hero leads the team.
            kick->setIsVisible(false);
            kick->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickKickOut));
            kick->setScriptContent(&index, sizeof index);
        }
        if (WyEngine::WyButton* promote = buttonOf(row, kPromoteButton)) {
            promote->setIsVisible(false);
            promote->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickPromoteLeader));
            promote->setScriptContent(&index, sizeof index);
        }
        show(childOf(row, kHiddenMark), false);
    }
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton) {
        WyEngine::WyMultiPage* control = pages();
        if (control && control->getPageCount() >= 2) Hero::_singleton->showGuide(0, control->getTabWithIndex(1), "");
    }
    // The drop targets, kept in the window's own space so a moving window keeps them right.
    WyEngine::WyNode* first = list->itemAt(0);
    WyEngine::WyWindow* window = getWindow();
    // Without a first row to measure, the drop areas keep their previous values.
    if (!first || !window) return;
    const scene2d::Point rowOrigin = window->toNodeSpace(first->toWorld(scene2d::Point(0, 0)));
    const scene2d::Point listOrigin = window->toNodeSpace(list->toWorld(scene2d::Point(0, 0)));
    const scene2d::Size rowSize = first->getContentSize();
    const float listHeight = list->getContentSize().height;
    // The y axis points up, so row 0 lies at the top with the largest y. With the list at y 50, a
    // height of 300 and rows of 100, row 0 starts at 50 + 300 - 100 = 250 and row 2 at 50.
    for (int k = 0; k < kRows; ++k)
        m_rowRects[k] = scene2d::Rect(rowOrigin.x, listOrigin.y + listHeight - float(k + 1) * rowSize.height,
                                      rowSize.width, rowSize.height);
}

// Redraws the member page from TeamSystem. The order matters: clearLastShow hides everything, and
// the later steps only switch on what applies. Run last, it would blank the page again.
void TeamWindow::refresh() {
    if (!getWindow() || !getWindow()->getParent()) return;
    if (!UIEditorParser::getSingleton()->getNodeByID(std::to_string(kWindowTag).c_str())) return;
    clearLastShow();
    // The slot order has no meaning here; each record's position chooses its row, and empty slots
    // are skipped.
    for (__TeamMemberInfo_Type& member : TeamSystem::getSingleton()->members) setItemInfo(member);
    forInviteBtn();
    forCreateTeamBtn();
}

void TeamWindow::clearLastShow() {
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    if (WyEngine::WyButton* leave = teamButton(kTeamButtonFirst)) {
        // Leader before member, because the leader may pass both tests. For a hero without a team
        // the title is left as it was.
        if (team->iSALeader(hero))
            setTitle(leave, "jie san", kWhite);
        else if (team->isATeamMember(hero))
            setTitle(leave, "li kai duiwu", kWhite);
    }
    // These children belong to the layout and are only hidden, to be shown again for the next
    // member.
    static const int kCleared[] = {kHpNode,       kMpNode,       kHpLabel,    kMpLabel,
                                   kNameLabel,    kLevelLabel,   kKickButton, kPromoteButton,
                                   kInviteButton, kCreateButton, kHiddenMark, kMemberButton};
    for (int r = 0; r < kRows; ++r) {
        WyEngine::WyNode* row = teamRow(r);
        if (!row) continue;
        // The figure is removed rather than hidden, because setItemInfo creates a new one at each
        // refresh and they would pile up under the same tag.
        if (row->getChildByTag(kRoleNode)) row->removeChildByTag(kRoleNode, true);
        for (int tag : kCleared) show(childOf(row, tag), false);
    }
}

// Scales a value to the bar's length: 50 of 200 gives a quarter of kBarLength. The product is
// formed in 64 bits, as length times value could overflow an int. A maximum of 0 counts as 1,
// negative results become 0 and a value above the maximum fills the bar.
unsigned TeamWindow::barValue(int64_t value, int64_t max) {
    if (max == 0) max = 1;
    const int64_t length = int64_t(kBarLength) * value / max;
    if (length < 0) return 0;
    return length > kBarLength ? unsigned(kBarLength) : unsigned(length);
}

// Draws one member into the row of its position and assumes that clearLastShow has just hidden the
// row's parts. The hero's own role decides which buttons appear, the member's role how they are
// titled.
void TeamWindow::setItemInfo(__TeamMemberInfo_Type& member) {
    // Position 0 marks an empty slot, and a position above kRows has no row to draw in.
    if (member.position == 0 || member.position > kRows) return;
    WyEngine::WyNode* row = teamRow(int(member.position) - 1);
    if (!row) return;
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    const bool leads = team->iSALeader(hero);
    const bool isHero = member.id == hero;
    const bool isLeader = team->iSALeader(member.id);
    const int32_t position = member.position;
    row->setIsVisible(true);
    row->setScriptContent(&position, sizeof position);
    // The record is a reference into TeamSystem, so the 1 is stored there as well. The label then
    // reads "0/1" for a member without values yet.
    if (member.maxHp == 0) member.maxHp = 1;
    if (member.maxMp == 0) member.maxMp = 1;

    struct Bar {
        int node, bar;
        WyEngine::EnumProgressBarType type;
        int value, max;
    };
    const Bar bars[] = {{kHpNode, kHpBar, WyEngine::EnumProgressBarTypeRed, member.hp, member.maxHp},
                        {kMpNode, kMpBar, WyEngine::EnumProgressBarTypeBlue, member.mp, member.maxMp}};
    for (const Bar& b : bars) {
        WyEngine::WyNode* holder = childOf(row, b.node);
        show(holder, true);
        if (auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(childOf(holder, b.bar))) {
            bar->setIsVisible(true);
            bar->setType(b.type);
            // The bar's range is the fixed length and not the member's maximum, so its value must
            // first go through barValue.
            bar->setMaxValue(kBarLength);
            bar->setValue(barValue(b.value, b.max));
        }
    }
    if (leads) {
        WyEngine::WyButton* kick = buttonOf(row, kKickButton);
        WyEngine::WyButton* promote = buttonOf(row, kPromoteButton);
        // On the leader's own row the two buttons act on the leader or the whole team instead of
        // another member, as onClickKickOut and onClickPromoteLeader decide by the same
        // comparison, hence the different titles.
        setTitle(kick, isHero ? "li dui" : "ti chu duiwu", kWhite);
        setTitle(promote, isHero ? "jie san" : "ti sheng duizhang", kWhite);
        show(kick, true);
        show(promote, true);
    }

    // Without a role for this look the figure is left out, and the texts and buttons below are
    // still filled in.
    if (WyRole* role = SetEquipmentCtrl::getSingleton()->crete_SetEquipMentWyRole(int(member.look), false)) {
        // Parts are put on in ascending key order. The weapon effect is applied in addition to the
        // part's picture, and only when the role is also a map object.
        for (const auto& [key, item] : member.photo.parts) {
            if (key == kUndressedPart) continue;
            SetEquipmentCtrl::getSingleton()->setEquipsImg(key, item, role);
            if (key == kWeaponEffectPart)
                if (auto* figure = dynamic_cast<MapObject*>(role))
                    SetEquipmentCtrl::getSingleton()->setWeaponEffect(figure, item);
        }
        if (WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(role)) {
            node->setAnchorPoint(scene2d::Point(0, 0.5f));
            const scene2d::Size size = getNodeContentSize(row);
            // Placed from the row's right edge and a little above its middle: a row of 300 by 80
            // puts the node at 230, 50.
            setNodePostion(node, size.width - 70, size.height / 2 + 10);
            // The tag is what lets clearLastShow find and remove this figure at the next refresh.
            row->addChild(node, 0, kRoleNode);
        }
    }

    setLabel(labelOf(row, kHpLabel), fraction(member.hp, member.maxHp), kWhite);
    setLabel(labelOf(row, kMpLabel), fraction(member.mp, member.maxMp), kWhite);
    setLabel(labelOf(row, kNameLabel), member.name, kWhite);
    // The job is an index as it stands, unlike the profession of nearby players, which is divided
    // by 10 first. An unknown job leaves the profession out and still shows the level.
    const char* job = member.job <= kMaxMemberJob ? textOf(TeamSystem::professionNameKeys[member.job]) : "";
    setLabel(labelOf(row, kLevelLabel), levelText(member.level, job), kLevelColour);
    for (int tag : {kHpLabel, kMpLabel, kNameLabel, kLevelLabel}) show(childOf(row, tag), true);

    if (WyEngine::WyButton* button = buttonOf(row, kMemberButton)) {
        // onClickMember reads this position, counted from 1, and subtracts 1 to get the row.
        button->setScriptContent(&position, sizeof position);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickMember));
        button->setIsVisible(true);
        const bool away = team->isTempLeave(member.id);
        // Leadership outranks absence: a leader who is away is still titled as leader and does not
        // get the away colour. For other members the away colour wins over the hero's own colour.
        const char* key = isLeader ? "dui zhang" : away ? "zan li" : "dui yuan";
        const scene2d::Color4B colour = away && !isLeader ? kAwayColour : isHero ? kOwnRowColour : kWhite;
        setTitle(button, key, colour);
    }
    if (isLeader && isHero) setTitle(teamButton(kTeamButtonFirst), "jie san", kWhite);
    if (isLeader && !isHero) show(teamButton(kTeamButtonFirst), true);
}

// Offers one invite button to a hero who has no team, on the lowest free row.
void TeamWindow::forInviteBtn() {
    TeamSystem* team = TeamSystem::getSingleton();
    if (team->isATeamMember(heroId())) return;
    for (int position = 1; position <= kRows; ++position) {
        bool held = false;
        // The search goes by position and not by slot index. If only position 1 is held, position
        // 2 is free and the button appears on row 1, counted from 0.
        for (const auto& member : team->members)
            if (member.position == position) held = true;
        if (held) continue;
        show(childOf(teamRow(position - 1), kInviteButton), true);
        return;
    }
}

// Only row 0 gets the create button, and only while the hero is in no team.
void TeamWindow::forCreateTeamBtn() {
    const int hero = heroId();
    TeamSystem* team = TeamSystem::getSingleton();
    if (team->iSALeader(hero) || team->isATeamMember(hero)) return;
    if (WyEngine::WyButton* create = buttonOf(teamRow(0), kCreateButton)) {
        create->setIsVisible(true);
        create->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamWindow::onClickCreateTeam));
    }
}

// The same three buttons serve a leader, a member and a hero without a team, so title and handler
// are replaced together. Changing one alone would leave a button whose text belongs to another
// action. The leader is tested first because the leader may pass the member test too.
void TeamWindow::refreshTeamButtons() {
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    WyEngine::WyButton* second = teamButton(2);
    WyEngine::WyButton* third = teamButton(3);
    WyEngine::WyButton* fourth = teamButton(4);
    auto bind = [this](WyEngine::WyButton* button, const char* key, scene2d::NodeFn handler) {
        if (!button) return;
        setTitle(button, key, kWhite);
        button->setSelectorOnButtonClicked(this, handler);
    };
    if (team->iSALeader(hero)) {
        show(second, false);
        // The title depends on the flag's current state, so this has to run again after the flag
        // changes.
        bind(second, team->autoRefuse ? "qu xiao jujue" : "zi dong jujue", S2D_NODEFN(TeamWindow::onClickAutoRefuse));
        bind(third, team->autoInvite ? "qu xiao yaoqing" : "zi dong yaoqing",
             S2D_NODEFN(TeamWindow::onClickAutoInvite));
        show(fourth, true);
        bind(fourth, "shen qing liebiao", S2D_NODEFN(TeamWindow::onClickApplyList));
    } else if (team->isATeamMember(hero)) {
        bind(second, "li kai duiwu", S2D_NODEFN(TeamWindow::onClickDisOrLeave));
        const bool away = Hero::_singleton && Hero::_singleton->isTempLeaveTeam();
        bind(third, away ? "gui dui" : "zan li", S2D_NODEFN(TeamWindow::onClickLeaveTemporarily));
        show(fourth, false);
        bind(fourth, "jia ru duiwu", S2D_NODEFN(TeamWindow::onClickJionTeam));
    } else {
        show(second, true);
        bind(second, team->autoRefuse ? "qu xiao jujue" : "zi dong jujue", S2D_NODEFN(TeamWindow::onClickAutoRefuse));
        bind(third, team->autoAccept ? "qu xiao jiezu" : "zi dong jiezu", S2D_NODEFN(TeamWindow::onClickAutoAccept));
        show(fourth, true);
        bind(fourth, "jia ru duiwu", S2D_NODEFN(TeamWindow::onClickJionTeam));
    }
}

// ---- handlers

void TeamWindow::onClickApplyList(scene2d::Node*) { TeamSystem::getSingleton()->sendOpenApplyList(); }

void TeamWindow::onClickAutoRefuse(scene2d::Node*) { TeamSystem::getSingleton()->sendAutoRefSet(); }

void TeamWindow::onClickAutoAccept(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    // The flag is flipped before the send, which takes no argument and so has to find the new
    // state in TeamSystem.
    team->autoAccept = !team->autoAccept;
    // Accepting and refusing automatically exclude each other, so either direction of this switch
    // clears refusal.
    team->autoRefuse = false;
    team->sendAutoJionSet();
}

void TeamWindow::onClickAutoInvite(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    // This switch sends no request of its own; it changes the flag and tells the player, with the
    // text chosen by the new state.
    team->autoInvite = !team->autoInvite;
    showMessage(textOf(team->autoInvite ? "nin yijing shezhi zidong yaoqing" : "nin yijing guanbi  zidong yaoqing"));
}

void TeamWindow::onClickDisOrLeave(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    // A leader's click sends the quit request and a plain member's the leave request. The leader
    // test must come first, or a leader who also counts as a member could send the wrong one.
    if (team->iSALeader(hero))
        team->sendQuitTeam();
    else if (team->isATeamMember(hero))
        team->sendLeaveTeam();
    // The window keeps this until its destructor hands it to TeamSystem.
    quitRequested = true;
}

void TeamWindow::onClickLeaveTemporarily(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    if (Hero::_singleton && Hero::_singleton->isTempLeaveTeam())
        team->sendBackTeam();
    else
        team->sendTempLeave();
}

void TeamWindow::onClickJionTeam(scene2d::Node*) {
    // The page is selected before the list is filtered. Selecting page 0 can run onPageSelected,
    // which reloads the list unfiltered and would undo the filter for leaders if it came second.
    showTeamUISelectPage(0);
    refreshSurroundingPlayerList(2);
}

void TeamWindow::onClickInvite(scene2d::Node*) { showTeamUISelectPage(0); }

void TeamWindow::onClickCreateTeam(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    // Tested again at the click, since the hero may have joined a team after the button was shown.
    if (!team->iSALeader(hero) && !team->isATeamMember(hero)) team->sendCreateTeam();
}

void TeamWindow::onClickKickOut(scene2d::Node* button) {
    const int row = rowOfContent(button);
    if (row < 0) return;
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    // A leader who presses the button on his own row leaves the team; on another row the member
    // there is kicked out.
    if (team->iSALeader(hero) && team->getIDbyUIPos(row) == hero) {
        team->sendLeaveTeam();
        leaveRequested = true;
        return;
    }
    team->sendKickOutTeam(row);
}

// Mirrors onClickKickOut: on the leader's own row the quit request goes out, elsewhere the row's
// member is put forward as leader.
void TeamWindow::onClickPromoteLeader(scene2d::Node* button) {
    const int row = rowOfContent(button);
    if (row < 0) return;
    TeamSystem* team = TeamSystem::getSingleton();
    const int hero = heroId();
    if (team->iSALeader(hero) && team->getIDbyUIPos(row) == hero) {
        team->sendQuitTeam();
        return;
    }
    team->sendPromoteleLeader(row);
}

void TeamWindow::onClickMember(scene2d::Node* button) {
    const int position = rowOfContent(button);
    // The content counts from 1. Unreadable content arrives as -1 and fails the range test.
    if (position >= 1 && position <= kRows) showUserInfo(position - 1);
}

// ---- dragging

void TeamWindow::onNodeBeginDrag(WyEngine::WyDragNode*) { m_bDragging = true; }

void TeamWindow::endDragGuard(float) { m_bDragging = false; }

void TeamWindow::onNodeEndDrag(WyEngine::WyDragNode* node, const scene2d::Point& drop) {
    // The flag is cleared by the scheduler and not here, so that a list selection from the same
    // touch still sees a drag and opens no popup. It is scheduled ahead of the early returns, or a
    // failed drop would leave the rows unselectable.
    scene2d::Director::getInstance()->getScheduler()->scheduleOnce(S2D_SCHEDULE(TeamWindow::endDragGuard), this, 0,
                                                                   false);
    WyEngine::WyWindow* window = getWindow();
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!node || !window || !scene || !scene->getUINode()) return;
    // The drop point comes in the space of the scene's UI node and goes through world space into
    // the window's own, the space in which m_rowRects is kept.
    scene2d::Point at = window->toNodeSpace(scene->getUINode()->toWorld(drop));
    // The test uses a point half a row to the right of the drop and half a row below it. With rows
    // of 200 by 60, a drop at 10, 300 is tested at 110, 270.
    at.x += m_rowRects[0].size.width / 2;
    at.y -= m_rowRects[0].size.height / 2;
    // Edges count as inside, so a point on the line between two rows goes to the upper one, which
    // is tried first. A drop outside all rows sends nothing.
    for (int k = 0; k < kRows; ++k) {
        const scene2d::Rect& r = m_rowRects[k];
        if (at.x < r.origin.x || at.x > r.origin.x + r.size.width || at.y < r.origin.y ||
            at.y > r.origin.y + r.size.height)
            continue;
        // Dropping a row onto itself is no change and causes no request.
        if (k != node->getTag()) switchItem(node->getTag(), k);
        return;
    }
}

// Only asks for the exchange; the rows on screen are not moved here.
void TeamWindow::switchItem(int row, int newRow) { TeamSystem::getSingleton()->sendChangePos(row, newRow); }

// ---- lists

void TeamWindow::onListBoxItemSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned index) {
    // Both lists report here and are told apart by pointer. The null test keeps a null box from
    // matching a list that could not be found.
    if (box && box == playerList()) {
        setBarImage(item, "img/missionSelectBar.png");
        showOperatePlayerWindow(box, index);
        return;
    }
    if (box && box == teamList()) {
        // Ending a drag on a row can also select it; while the flag is set this is ignored.
        if (m_bDragging) return;
        if (item) item->setBackgroundColor(kRowSelected);
        showUserInfo(int(index));
    }
}

void TeamWindow::onListBoxItemUnSelected(WyEngine::WyListBox* box, WyEngine::WyNode* item, unsigned) {
    if (box && box == playerList()) {
        setBarImage(item, "img/missionNormalBar.png");
        return;
    }
    if (item) item->setBackgroundColor(kRowUnselected);
}

// ---- member popup

void TeamWindow::showUserInfo(int row) {
    // The popup is for other members only: an empty row and the hero's own row open nothing.
    TeamSystem* team = TeamSystem::getSingleton();
    const int id = team->getIDbyUIPos(row);
    const __TeamMemberInfo_Type* member = id != 0 ? team->getMemberByID(id) : nullptr;
    if (!member || id == heroId()) return;
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    if (!scene || !scene->getUINode()) return;
    // The row is remembered rather than the member; the popup's buttons look up who is in it when
    // they are pressed.
    m_nPopupRow = row;
    WyEngine::WyNode* popup = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kMemberPopup);
    if (!popup) return;
    // The old popup goes only after the new one could be created, so a missing layout leaves it in
    // place.
    closePopup();
    popup->setBackgroundColor(kPopupColour);
    scene->getUINode()->addChild(popup);
    // The reference keeps the node alive, so closePopup can still ask for its parent after
    // something else has taken it off the screen.
    m_pPopup = scene2d::RefPtr<WyEngine::WyNode>(popup);
    if (auto* window = dynamic_cast<WyEngine::WyWindow*>(popup)) window->setTitle(member->name.c_str());
    struct Binding {
        int tag;
        scene2d::NodeFn handler;
    };
    const Binding bindings[] = {
        {kPopupWhisper, S2D_NODEFN(TeamWindow::onClickWhisper)},
        {kPopupView, S2D_NODEFN(TeamWindow::onClickGetUserInfo)},
        {kPopupMail, S2D_NODEFN(TeamWindow::onClickSendMail)},
        {kPopupCallMaster, S2D_NODEFN(TeamWindow::onClickCallMaster)},
        {kPopupFriend, S2D_NODEFN(TeamWindow::onClickAddfrend)},
        {kPopupShield, S2D_NODEFN(TeamWindow::onClickShiesld)},
    };
    for (const Binding& b : bindings)
        if (WyEngine::WyButton* button = buttonOf(popup, b.tag)) button->setSelectorOnButtonClicked(this, b.handler);
}

namespace {
// The member of the popup's row other than the hero, or null.
__TeamMemberInfo_Type* popupMember(int row, int hero) {
    // The row may have been emptied or taken by the hero since the popup opened; both give null,
    // and the buttons then do nothing.
    TeamSystem* team = TeamSystem::getSingleton();
    const int id = team->getIDbyUIPos(row);
    if (id == 0 || id == hero) return nullptr;
    return team->getMemberByID(id);
}
}  // namespace

void TeamWindow::onClickWhisper(scene2d::Node*) {
    if (__TeamMemberInfo_Type* member = popupMember(m_nPopupRow, heroId()))
        ChatProcessor::getSingleton()->sendMessageToFriendAndShow(member->name.c_str());
}

void TeamWindow::onClickGetUserInfo(scene2d::Node*) {
    TeamSystem* team = TeamSystem::getSingleton();
    // Stored first because the two scripts receive no id argument.
    team->selectedPlayerId = team->getIDbyUIPos(m_nPopupRow);
    runScript(ScriptGlobals::createViewPlayerWnd);
    runScript(ScriptGlobals::sendViewOtherPlayer);
}

void TeamWindow::onClickSendMail(scene2d::Node*) {
    if (__TeamMemberInfo_Type* member = popupMember(m_nPopupRow, heroId()))
        MailSystem::getSingleton()->showSendMailToPlayer(member->name.c_str());
}

void TeamWindow::onClickCallMaster(scene2d::Node*) {}

void TeamWindow::onClickAddfrend(scene2d::Node*) {
    if (__TeamMemberInfo_Type* member = popupMember(m_nPopupRow, heroId()))
        FriendSystem::getSingleton()->sendAddFriend(member->id, "");
}

void TeamWindow::onClickShiesld(scene2d::Node*) {
    if (__TeamMemberInfo_Type* member = popupMember(m_nPopupRow, heroId()))
        FriendSystem::getSingleton()->sendAddBlack(member->id);
}

void TeamWindow::closePopup() {
    // The parent is tested because the popup may already be off the screen; the reference is
    // dropped in either case.
    if (m_pPopup && m_pPopup->getParent()) m_pPopup->removeFromParentAndCleanup(true);
    m_pPopup = nullptr;
}

void TeamWindow::forgetMenus() { dropMenus(m_menus, true); }

// The popup is a child of the scene's UI node and not of this window, so it would stay on screen
// if it were not closed here. Popup and menus go before the base class cleans up the window.
void TeamWindow::cleanup() {
    closePopup();
    forgetMenus();
    WyEngine::WyWindowController::cleanup();
}

// ---- apply list

TeamInvitorListController::~TeamInvitorListController() { dropMenus(m_menus, false); }

// Fails if a window is already attached or the layout is missing. A missing list or clear button
// is tolerated: the window still opens without that part.
bool TeamInvitorListController::init() {
    if (getWindow()) return false;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("TeamInvitorListController: window file %d is missing", kWindowTag);
        return false;
    }
    const std::string base = std::to_string(kListPath) + "-";
    m_pList = dynamic_cast<WyEngine::WyListBox*>(nodeAt(window, base + std::to_string(kList)));
    if (m_pList) m_pList->setDelegate(this);
    if (auto* clear = dynamic_cast<WyEngine::WyButton*>(nodeAt(window, base + std::to_string(kClearButton))))
        clear->setSelectorOnButtonClicked(this, S2D_NODEFN(TeamInvitorListController::onClickClear));
    return true;
}

void TeamInvitorListController::setApplyListData(const st_TeamApplyList& list) {
    for (const __TeamMemberInfo_Type& record : list.members) {
        // Records and rows are added in the same order, because onListBoxItemSelected uses a row's
        // index directly on m_records. A further call appends to what is there.
        m_records.push_back(record);
        createItem(record);
    }
}

void TeamInvitorListController::createItem(const __TeamMemberInfo_Type& record) {
    if (!m_pList) return;
    WyEngine::WyNode* row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart);
    if (!row) return;
    if (WyEngine::WyLabel* name = labelOf(row, kRowName)) name->setText(record.name.c_str());
    // A job above the limit leaves the label with the text from the layout.
    if (WyEngine::WyLabel* job = labelOf(row, kRowJob))
        if (record.job <= kMaxJob) job->setText(textOf(TeamSystem::professionNameKeys[record.job]));
    m_pList->addItem(row);
}

void TeamInvitorListController::onClickClear(scene2d::Node*) {
    if (m_pList) m_pList->removeAllItems();
}

void TeamInvitorListController::onListBoxItemSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned index) {
    setBarImage(item, "img/missionSelectBar.png");
    if (index >= m_records.size()) return;
    // Kept for onStringListSelected, which learns only the chosen menu item and not the applicant
    // it concerns.
    m_nSelected = int(index);
    std::vector<WyString> items;
    for (const char* key : kApplyKeys) items.emplace_back(textOf(key));
    keepMenu(m_menus, createStringList(items, 2, m_records[index].name.c_str(), this));
}

void TeamInvitorListController::onListBoxItemUnSelected(WyEngine::WyListBox*, WyEngine::WyNode* item, unsigned) {
    setBarImage(item, "img/missionNormalBar.png");
}

void TeamInvitorListController::onStringListSelected(StringList*, int index, const char*) {
    // The sign is tested before the cast, since a negative value would turn into a large unsigned
    // one. The upper bound is tested again because the choice arrives later than the selection.
    if (m_nSelected < 0 || unsigned(m_nSelected) >= m_records.size()) return;
    const __TeamMemberInfo_Type& record = m_records[unsigned(m_nSelected)];
    switch (index) {
        case 0:
            TeamSystem::getSingleton()->sendAcceptJoinTeam(record.id);
            break;
        case 1:
            TeamSystem::getSingleton()->sendRefuseJoinTeam(record.id);
            break;
        case 2:
            showMessage(textOf("Not open Yet"));
            break;
        case 3:
            ChatProcessor::getSingleton()->sendMessageToFriendAndShow(record.name.c_str());
            break;
        case 4:
            FriendSystem::getSingleton()->sendAddBlack(record.id);
            break;
        default:
            break;
    }
}

void TeamInvitorListController::forgetMenus() { dropMenus(m_menus, true); }

// The menus are detached and removed before the base cleanup, so none stays on screen pointing at
// this controller.
void TeamInvitorListController::cleanup() {
    forgetMenus();
    WyEngine::WyWindowController::cleanup();
}
