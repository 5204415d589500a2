/*
 * Shows the settings window, whose list holds either three rows of options or three on/off rows,
 * and applies each choice at once. A handler works out the new value from the pressed button's
 * tag, ignores it if nothing changes, writes it to the shared systemSet array, redraws its row and
 * then informs the map, chat, team or server as needed. The file is written only when the window
 * closes. The same window also leads to role deletion, changing the map line, the login scene and
 * the version check.
 */
#include "Social/SystemSetUI.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyWindow.h"
#include "Login/UserLoginInfo.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "Social/ChatProcessor.h"
#include "Social/ChatText.h"
#include "Social/SystemSet.h"
#include "Social/SystemSetFile.h"
#include "Social/TeamSystem.h"
#include "Update/UpdateProcessor.h"
#include "World/ConfirmationEditUI.h"
#include "World/Hero.h"
#include "World/ReturnMainMenu.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "platform_pay/WyPay.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* childAt(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

// Gives null both for a missing node and for one of another type, so the callers need a single
// check.
WyEngine::WyButton* buttonAt(WyEngine::WyNode* root, const char* path) {
    return dynamic_cast<WyEngine::WyButton*>(childAt(root, path));
}

// Accepts a null button, which lets the page handlers pass members that init may not have found.
void setBackground(WyEngine::WyButton* button, const char* image) {
    if (!button) return;
    const WyString path = resourceImagePath(image);
    if (!path.isEmpty()) button->setBackgroundImage(path.getData());
}

void setLabel(WyEngine::WyNode* root, const char* path, const char* text) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(childAt(root, path))) label->setText(text);
}

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

// One row of the base page. entry is the index in systemSet, and the one setter serves all three
// buttons, telling them apart by tag.
struct OptionRow {
    const char* title;
    const char* options[3];
    int entry;
    scene2d::NodeFn setter;
};

// The position in this table is the row's kind, which is also its tag in the list and the number
// the setters pass when they redraw it.
const OptionRow kOptionRows[3] = {
    {"liu liang moshi",
     {"zheng chang moshi", "zhi xian dui you", "chao sheng moshi"},
     kSystemSetFlowMode,
     S2D_NODEFN(SystemSetUI::setFlowModel)},
    {"qita wan jia",
     {"quan bu xianshi", "quan bu pingbi", "ping bi yuanchu"},
     kSystemSetOtherPlayers,
     S2D_NODEFN(SystemSetUI::setOthPlyShowModel)},
    {"liao tian shezhi", {"er hang", "san hang", "si hang"}, kSystemSetChatLines, S2D_NODEFN(SystemSetUI::setChatLine)},
};

struct SwitchRow {
    const char* title;
    int entry;
    scene2d::NodeFn setter;
};

// Same rule as above for the advanced page: setTitleShowMode redraws row 0, setPkModel row 1 and
// setTeamModel row 2, so the order cannot change alone.
const SwitchRow kSwitchRows[3] = {
    {"cheng hao xianshi", kSystemSetShowTitles, S2D_NODEFN(SystemSetUI::setTitleShowMode)},
    {"qie cuo xianshi", kSystemSetPKDisplay, S2D_NODEFN(SystemSetUI::setPkModel)},
    {"zu dui kaiguan", kSystemSetTeamSwitch, S2D_NODEFN(SystemSetUI::setTeamModel)},
};

// Turns a stored value into the option to highlight. The first two rows store the option itself;
// the chat row stores a line count, so 2, 3 and 4 become 0, 1 and 2, and any other count
// highlights the first option.
int selectedOption(int kind) {
    if (kind == 2) {
        const int lines = systemSet[kSystemSetChatLines];
        return lines == 3 ? 1 : lines == 4 ? 2 : 0;
    }
    return systemSet[kOptionRows[kind].entry];
}

// The option of a base-page button (tags 2, 4, 6), -1 for another.
int optionOf(scene2d::Node* button) {
    if (!button) return -1;
    const int tag = button->getTag();
    // The option buttons have even tags because the labels between them take the odd IDs: tag 4
    // gives (4 - 2) / 2 = 1.
    return tag == 2 || tag == 4 || tag == 6 ? (tag - 2) / 2 : -1;
}

// The value of a switch half (tags 3, 4), -1 for another.
int switchValueOf(scene2d::Node* button) {
    if (!button) return -1;
    const int tag = button->getTag();
    // Tag 3 is the off half and gives 0, tag 4 is the on half and gives 1.
    return tag == 3 || tag == 4 ? tag - 3 : -1;
}

// The engine's handler object of the close selector: the settings file is written on close.
class SettingsSaver : public scene2d::Ref {
public:
    void save(scene2d::Node*) { saveSystemSet(); }
};

// Created on first use and never deleted, so the close selector's target does not depend on the
// lifetime of a settings window.
SettingsSaver& saver() {
    static SettingsSaver* s = new SettingsSaver();
    return *s;
}

}  // namespace

// closeDialogs may already have run from cleanup; it nulls what it closes, so a second run finds
// nothing to do.
SystemSetUI::~SystemSetUI() { closeDialogs(); }

bool SystemSetUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("SystemSetUI: window file %d is missing", kWindowTag);
        return false;
    }
    // The setters change only the array in memory; this is where the changes reach the file.
    window->setSelectorOnClose(&saver(), static_cast<scene2d::NodeFn>(&SettingsSaver::save));
    window->setBackgroundColor(kBackground);
    window->setTitle(textOf("xi tong she zhi"));

    // Each button is optional: one that the UI file lacks leaves its member null and goes without
    // a handler.
    if ((m_pDelRoleButton = buttonAt(window, "4")))
        m_pDelRoleButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onDelRoleClick));
    m_pButton5 = buttonAt(window, "5");
    if ((m_pBackButton = buttonAt(window, "6")))
        m_pBackButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::returnLoginScene));
    if ((m_pVersionButton = buttonAt(window, "7"))) {
        m_pVersionButton->setTitle(textOf("version update"), "Arial", float(gFontSizeMake(15)), kWhite);
        m_pVersionButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::versionUpdate));
    }
    if ((m_pBaseButton = buttonAt(window, "1")))
        m_pBaseButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onSetBaseBtnClick));
    if ((m_pAdvancedButton = buttonAt(window, "2")))
        m_pAdvancedButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onSetAdvancedBtnClick));
    m_pList = dynamic_cast<WyEngine::WyListBox*>(childAt(window, "3"));
    if ((m_pUserCenterButton = buttonAt(window, "10")))
        m_pUserCenterButton->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onSetenterUserCenterBtnClick));
    WyEngine::WyButton* gm = buttonAt(window, "8");
    WyEngine::WyButton* line = buttonAt(window, "9");
    // These two are wired as a pair, so if either is missing neither responds.
    if (gm && line) {
        gm->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onConnectGMBtnClick));
        line->setSelectorOnButtonClicked(this, S2D_NODEFN(SystemSetUI::onChangeLineBtnClick));
    }
    initBaseOrAdvancedSetWnd(true);
    return true;
}

// Looks a row up by its tag, not by its place in the list; null tells the caller to build the row.
WyEngine::WyNode* SystemSetUI::rowOfKind(int kind) const {
    if (!m_pList) return nullptr;
    for (unsigned i = 0; i < m_pList->itemCount(); ++i)
        if (WyEngine::WyNode* row = m_pList->itemAt(i); row && row->getTag() == kind) return row;
    return nullptr;
}

void SystemSetUI::initBaseOrAdvancedSetWnd(bool base) {
    if (!m_pList) return;
    // Both pages use the tags 0 to 2, so the old rows must go first. Otherwise rowOfKind would
    // find a row of the other page and that one would be updated instead of a new one built.
    m_pList->removeAllItems();
    for (int kind = 0; kind < 3; ++kind) {
        if (base)
            showFlowOrOthPlyModel(kind);
        else
            switchBaseSet(kind);
    }
}

void SystemSetUI::onSetBaseBtnClick(scene2d::Node*) {
    m_nPageFlag = 0;
    setBackground(m_pBaseButton, "img/SysSetBtnSelect.png");
    setBackground(m_pAdvancedButton, "img/SysSetBtn.png");
    initBaseOrAdvancedSetWnd(true);
}

void SystemSetUI::onSetAdvancedBtnClick(scene2d::Node*) {
    m_nPageFlag = 1;
    setBackground(m_pBaseButton, "img/SysSetBtn.png");
    setBackground(m_pAdvancedButton, "img/SysSetBtnSelect.png");
    initBaseOrAdvancedSetWnd(false);
}

// Serves both for building and for redrawing: the row is created and filled with texts only if no
// row has this tag, then the button images are brought in line with the setting.
void SystemSetUI::showFlowOrOthPlyModel(int kind) {
    if (!m_pList || kind < 0 || kind > 2) return;
    const OptionRow& entry = kOptionRows[kind];
    WyEngine::WyNode* row = rowOfKind(kind);
    if (!row) {
        row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kOptionRowPart);
        if (!row) return;
        row->setAnchorPoint(scene2d::Point(0, 0));
        row->setPosition(scene2d::Point(0, 0));
        setLabel(row, "1", textOf(entry.title));
        setLabel(row, "3", textOf(entry.options[0]));
        setLabel(row, "5", textOf(entry.options[1]));
        setLabel(row, "7", textOf(entry.options[2]));
        // The tag is the number of rows already present, so it equals the kind only while rows are
        // added in the order 0, 1, 2, as initBaseOrAdvancedSetWnd does.
        row->setTag(int(m_pList->itemCount()));
        m_pList->addItem(row);
    }
    const int selected = selectedOption(kind);
    const char* buttons[] = {"2", "4", "6"};
    for (int option = 0; option < 3; ++option) {
        WyEngine::WyButton* button = buttonAt(row, buttons[option]);
        if (!button) continue;
        // The buttons are found by these paths, but optionOf reads their tags, so the UI file has
        // to give them the tags 2, 4 and 6.
        button->setSelectorOnButtonClicked(this, entry.setter);
        setBackground(button, option == selected ? "img/setSelect.png" : "img/setUnSelect.png");
    }
}

// Follows the same build-or-redraw pattern for a switch row; the click areas are set up only when
// the row is new.
void SystemSetUI::switchBaseSet(int kind) {
    if (!m_pList || kind < 0 || kind > 2) return;
    WyEngine::WyNode* row = rowOfKind(kind);
    if (!row) {
        row = UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kSwitchRowPart);
        if (!row) return;
        setLabel(row, "1", textOf(kSwitchRows[kind].title));
        row->setTag(int(m_pList->itemCount()));
        m_pList->addItem(row);
        setSwitchBtnClick(row, kind);
    }
    // Any value other than zero shows the open picture.
    if (auto* image = dynamic_cast<WyEngine::WyImage*>(childAt(row, "2"))) {
        const WyString path =
            resourceImagePath(systemSet[kSwitchRows[kind].entry] != 0 ? "img/setOpen.png" : "img/setClose.png");
        if (!path.isEmpty()) image->setImage(path.getData());
    }
}

void SystemSetUI::setSwitchBtnClick(WyEngine::WyNode* row, int kind) {
    WyEngine::WyNode* track = childAt(row, "2");
    if (!row || !track || kind < 0 || kind > 2) return;
    // Each button covers half of the track's width and the full height of the row: a track 80 wide
    // gives two areas of 40.
    const scene2d::Size half(track->getContentSize().width / 2, row->getContentSize().height);
    for (const char* path : {"3", "4"}) {
        WyEngine::WyButton* button = buttonAt(row, path);
        if (!button) continue;
        button->setContentSize(half);
        // Both halves call the same setter, so pressing the half that is already active reaches it
        // and is dropped there as no change.
        button->setSelectorOnButtonClicked(this, kSwitchRows[kind].setter);
    }
}

void SystemSetUI::setFlowModel(scene2d::Node* button) {
    const int option = optionOf(button);
    // Rejects a button without a known option and a choice that is already set, so the redraw
    // happens only on a real change.
    if (option < 0 || systemSet[kSystemSetFlowMode] == option) return;
    systemSet[kSystemSetFlowMode] = option;
    showFlowOrOthPlyModel(0);
}

void SystemSetUI::setOthPlyShowModel(scene2d::Node* button) {
    const int option = optionOf(button);
    if (option < 0 || systemSet[kSystemSetOtherPlayers] == option) return;
    systemSet[kSystemSetOtherPlayers] = option;
    showFlowOrOthPlyModel(1);
    // Comes after the array is updated and applies the choice to the map that is on screen now.
    showOrShieldPlayer(option);
}

void SystemSetUI::setChatLine(scene2d::Node* button) {
    const int option = optionOf(button);
    if (option < 0) return;
    // The setting holds the number of lines, not the option: option 0 means 2 lines and option 2
    // means 4.
    const int lines = option + 2;
    if (systemSet[kSystemSetChatLines] == lines) return;
    systemSet[kSystemSetChatLines] = lines;
    showFlowOrOthPlyModel(2);
    // The chat text is updated directly only if the running scene is the game scene and has one;
    // elsewhere just the array changes.
    auto* game = dynamic_cast<GameScene*>(WyEngine::WyBaseScene::getRunningScene());
    if (game && game->getTag() == GameScene::SceneTagGame && game->getChatText())
        game->getChatText()->setMaxShowLine(lines);
}

// Mode 0 shows the players and mode 1 hides them; for mode 2 neither call is made on the layer.
// Without a map layer there is nothing to apply.
void SystemSetUI::showOrShieldPlayer(int mode) {
    MapLayer* layer = WyMsgRecive::getMapLayer();
    if (!layer) return;
    if (mode == 0)
        layer->showPlayer();
    else if (mode == 1)
        layer->shieldPlayer();
}

void SystemSetUI::setTitleShowMode(scene2d::Node* button) {
    const int value = switchValueOf(button);
    if (value < 0 || systemSet[kSystemSetShowTitles] == value) return;
    systemSet[kSystemSetShowTitles] = value;
    switchBaseSet(0);
    // Brings the titles in the scene into line with the new value straight away.
    if (value == 0)
        SkillSystem::getSingleton()->removeAllTitle();
    else
        SkillSystem::getSingleton()->showAllTitle();
}

void SystemSetUI::setPkModel(scene2d::Node* button) {
    const int value = switchValueOf(button);
    if (value < 0 || systemSet[kSystemSetPKDisplay] == value) return;
    systemSet[kSystemSetPKDisplay] = value;
    switchBaseSet(1);
    // The message carries the number 5 but not the new value, and the check above lets it go out
    // only when the setting has changed.
    WyDataTransStream stream(1157);
    stream << uint16_t(5);
    send(stream);
}

void SystemSetUI::setTeamModel(scene2d::Node* button) {
    const int value = switchValueOf(button);
    if (value < 0 || systemSet[kSystemSetTeamSwitch] == value) return;
    systemSet[kSystemSetTeamSwitch] = value;
    // autoRefuse is the opposite of the switch: on (1) means do not refuse. getSystemSet derives
    // it the same way on loading, so the two places must agree.
    TeamSystem::getSingleton()->autoRefuse = value == 0;
    switchBaseSet(2);
    WyDataTransStream stream(1023);
    stream << int16_t(13);
    send(stream);
}

// An empty or null text on either side never matches, so a blank entry is refused even when no
// password is stored. Otherwise the comparison is exact, case included.
bool SystemSetUI::passwordMatches(const char* entered, const char* stored) {
    if (!entered || !stored || !*entered || !*stored) return false;
    return std::string(entered) == stored;
}

void SystemSetUI::onDelRoleClick(scene2d::Node*) {
    // While the dialog is still on screen another press is ignored, so dialogs do not pile up.
    if (m_pDelRole && m_pDelRole->getParent()) return;
    ConfirmationEditUI* dialog = ConfirmationEditUI::getConfirmationEditUI(
        WyString(textOf("mi ma yan zheng")), WyString(textOf("qing shu ru mima")), true, kPasswordChars, 0,
        WyString(textOf("yanzheng")), WyString(textOf("quxiao")));
    if (!dialog) return;
    dialog->setAutoCloseOnTouchSpace(true);
    dialog->setSureSelector(this, S2D_NODEFN(SystemSetUI::matchPassword));
    dialog->addToCurScene();
    m_pDelRole.reset(dialog);
}

void SystemSetUI::matchPassword(scene2d::Node* dialog) {
    auto* edit = dynamic_cast<ConfirmationEditUI*>(dialog);
    if (!edit) return;
    // Kept in a local variable because getData points into the string, which has to live through
    // the comparison.
    const WyString entered = edit->getText();
    // A mismatch does nothing further in this handler.
    if (passwordMatches(entered.getData(), m_loginInfo.password.getData())) delRole();
}

void SystemSetUI::delRole() {
    WyEngine::WyActivityIndicator::getSingleton()->show();
    // The message has a fixed layout: the hero's id comes first, the unused fields are sent as
    // zeros to hold their places, and the action stands last.
    WyDataTransStream stream(1010);
    stream << int32_t(Hero::getSingleton()->getID()) << int32_t(0) << int16_t(0) << int16_t(0) << int16_t(0)
           << int32_t(0) << int16_t(kDeleteRoleAction);
    send(stream);
}

void SystemSetUI::returnLoginScene(scene2d::Node*) { returnMainMenu(WyString(textOf("you return to login scene"))); }

void SystemSetUI::versionUpdate(scene2d::Node*) { UpdateProcessor::getInstance()->requestCheckUpdateTip(); }

void SystemSetUI::onSetenterUserCenterBtnClick(scene2d::Node*) { WyPay::getSingleton()->enterUserCenter(); }

void SystemSetUI::onConnectGMBtnClick(scene2d::Node*) { ChatProcessor::getSingleton()->talkToFriend("GM"); }

std::vector<int> SystemSetUI::otherLines(int lines, int current) {
    std::vector<int> out;
    for (int line = 0; line < lines; ++line)
        if (line != current) out.push_back(line);
    return out;
}

void SystemSetUI::onChangeLineBtnClick(scene2d::Node*) {
    const int lines = Hero::getSingleton()->getMaxMapLine();
    if (lines <= 0) return;
    std::vector<WyString> entries;
    for (int line : otherLines(lines, Hero::getSingleton()->getCurMapLine())) {
        WyString entry;
        // Lines are counted from 0 in the code and from 1 on screen.
        entry += line + 1;
        entry += textOf("xian");
        entries.push_back(entry);
    }
    // An earlier list that is still open is removed, so only one can be used at a time.
    if (m_pLines && m_pLines->getParent()) m_pLines->removeFromParentAndCleanup(true);
    m_pLines.reset(createStringList(entries, 1, "", this));
}

void SystemSetUI::onStringListSelected(StringList*, int index, const char*) {
    const int lines = Hero::getSingleton()->getMaxMapLine();
    if (lines <= 0) return;
    const std::vector<int> others = otherLines(lines, Hero::getSingleton()->getCurMapLine());
    if (index < 0 || size_t(index) >= others.size()) return;
    WyDataTransStream stream(1702);
    // The line goes out zero-based, without the 1 that was added for display.
    stream << uint16_t(1) << uint8_t(others[size_t(index)]);
    send(stream);
}

void SystemSetUI::closeDialogs() {
    if (m_pDelRole) {
        // The dialog and the list call back into this window, so the callback is cut first, then
        // the node is taken off the scene if it is still there, and the reference is dropped last.
        m_pDelRole->setSureSelector(nullptr, nullptr);
        if (m_pDelRole->getParent()) m_pDelRole->removeFromParentAndCleanup(true);
        m_pDelRole = nullptr;
    }
    if (m_pLines) {
        m_pLines->setDelegate(nullptr);
        if (m_pLines->getParent()) m_pLines->removeFromParentAndCleanup(true);
        m_pLines = nullptr;
    }
}

void SystemSetUI::cleanup() {
    // Runs before the base cleanup, so the dialogs are gone before the window itself is taken
    // down.
    closeDialogs();
    WyEngine::WyWindowController::cleanup();
}
