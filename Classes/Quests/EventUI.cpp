/*
 * Fills the activity lists and turns tab and row clicks into requests. onPageSelected asks for a
 * list when its tab is first selected, and the answer reaches loadEvent, which builds the rows and
 * sets each activity's id and type on its row. onEventClick reads these back, marks the row and
 * starts what clickOfType picks. m_nCurrentTab holds the last list tab, so that the tabs without a
 * list can return to it.
 */
#include "Quests/EventUI.h"

#include <cstdio>
#include <cstring>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyWindow.h"
#include "Quests/TaskEventSystem.h"
#include "Script/ScriptGlobals.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/ScriptEngine.h"

namespace {

// The three message numbers come first, then the codes that open their contents. Both codes with
// the value 13 belong to different messages, so changing one must not change the other.
enum : int {
    kMsgItemAward = 1148,
    kMsgChallenge = 1350,
    kMsgArena = 1530,
    kOnlineGiftCode = 7,
    kCalendarCode13 = 13,
    kArenaCode = 13,
};

const scene2d::Color4B kBackground(165, 177, 191, 255);
const scene2d::Color4B kDefault(247, 213, 76, 255);
const scene2d::Color4B kGreen(145, 221, 12, 255);
const scene2d::Color4B kDark(30, 43, 55, 255);
const scene2d::Color4B kRed(254, 95, 106, 255);
const char* const kSelectBar = "img/missionSelectBar.png";
const char* const kNormalBar = "img/missionNormalBar.png";

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

WyEngine::WyNode* nodeAt(WyEngine::WyNode* root, const std::string& path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), root) : nullptr;
}

// List 102 gives "1-102-5", below the page control at "1".
std::string listPath(int list) { return "1-" + std::to_string(list) + "-5"; }

bool inRange(int v, int low, int high) { return v >= low && v <= high; }

void send(WyDataTransStream& stream) { WyDataTransThread::getInstance()->transData(&stream); }

void runScript(const char* name) {
    if (scene2d::ScriptEngine* engine = scene2d::ScriptEngineManager::getInstance()->getScriptEngine())
        engine->runGlobal(name);
}

}  // namespace

bool EventUI::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("EventUI: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kBackground);
    auto* title = dynamic_cast<WyEngine::WyLabel*>(nodeAt(window, "1-102-4"));
    if (!title) return false;
    title->setText(textOf("shi jian / ci shu"));
    m_pPages = dynamic_cast<WyEngine::WyMultiPage*>(nodeAt(window, "1"));
    // The page control is optional: without it init still succeeds and getPages() stays null.
    if (m_pPages) {
        // The page is selected while this object is not yet the delegate, so onPageSelected does
        // not run for it. In the other order a list request could go out during init.
        m_pPages->selectPageWithIndex(kFirstTab);
        m_pPages->setDelegate(this);
        if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton)
            Hero::_singleton->showGuide(0, m_pPages->getTabWithIndex(kFirstTab),
                                        textOf("dianjicichuchakanhuodongxinxi"));
    }
    return true;
}

// Null without a window, or when the path leads to no list box; callers must test it.
WyEngine::WyListBox* EventUI::listBox(int list) const {
    return dynamic_cast<WyEngine::WyListBox*>(nodeAt(getWindow(), listPath(list)));
}

int EventUI::listOfType(uint8_t type) { return type == 2 ? kSecondList : kFirstList; }

bool EventUI::showsCount(uint8_t type) {
    switch (type) {
        case 1:
        case 2:
        case 31:
        case 41:
        case 51:
        case 61:
        case 71:
            return true;
        default:
            // Types 85 and 120 show a count. Types 12, 15 and 91 show a time of day, since 90 to
            // 99 lies between the two ranges.
            return inRange(type, 80, 89) || inRange(type, 100, 139);
    }
}

EventUI::Click EventUI::clickOfType(uint8_t type) {
    switch (type) {
        case 41:
            return Click::Bounty;
        case 81:
            return Click::OnlineGift;
        case 12:
            return Click::Message2402;
        case 15:
            return Click::Challenge;
        case 91:
            return Click::Arena;
        default:
            // Type 115 is a boss. Types 100 to 109 and 130 to 139 fall to Detail, and
            // EventDetailUI::init then handles their answer without a window.
            return inRange(type, 110, 119) ? Click::Boss : Click::Detail;
    }
}

std::string EventUI::timeText(int value) {
    // Division and remainder of a negative number are negative too, so -5 would print as "00:-5"
    // without this. A normal value such as 930 gives "09:30".
    if (value < 0) value = 0;
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d", value / 100, value % 100);
    return text;
}

// The last digit of the type picks the rule, then the state picks the colour. Type 120 ends in 0,
// so only the last digit of the state counts and state 12 is green. Type 31 ends in 1, so the
// whole state is compared: 4 is green, but 12 gets the default colour. Types ending in 4 to 9 keep
// the default in every state.
scene2d::Color4B EventUI::getEventColor(int state, int type) {
    const int t = type % 10;
    if (t == 0 || t == 3) {
        if (state == 1) return kDefault;
        switch (state % 10) {
            case 2:
                return kGreen;
            case 3:
                return kDark;
            case 5:
                return kRed;
            default:
                return kDefault;
        }
    }
    if (t == 1 || t == 2) {
        if (state == 2 || state == 4) return kGreen;
        if (state == 5) return kRed;
    }
    return kDefault;
}

void EventUI::onPageSelected(WyEngine::WyMultiPage* control, int index) {
    // The guide moves on with the player: the first tab replaces its hint with one on the second
    // tab, and the second tab ends this step.
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton && control) {
        if (index == kFirstTab) {
            Hero::_singleton->delGuide();
            Hero::_singleton->showGuide(0, control->getTabWithIndex(kSecondTab), textOf("dianjicichuchakanfubenxinxi"));
        } else if (index == kSecondTab) {
            Hero::_singleton->reGuideValue();
        }
    }
    if (!getWindow() || !control) return;
    switch (index) {
        case kFirstTab:
        case kSecondTab:
            // loadEvent appends rows and clears none, so asking again at each visit would list the
            // same activities twice.
            if (control->isPageFirstTimeSelected(unsigned(index)))
                TaskEventSystem::getSingleton()->requestEventData(uint8_t(index));
            m_nCurrentTab = index;
            // Tab 1 maps to list 102 and tab 2 to list 103.
            m_pCurrentList = listBox(index + 101);
            return;
        case kQuestTab: {
            // Both handlers may close this window.
            scene2d::RefPtr<EventUI> hold(this);
            // Only the two list tabs write m_nCurrentTab, so it never holds the quest or the
            // closed tab. Going back before the quest window opens leaves this window on a list if
            // it stays open.
            control->selectPageWithIndex(unsigned(m_nCurrentTab));
            TaskEventSystem::getSingleton()->queryQuestList(23, 0, 1);
            return;
        }
        case kClosedTab:
            showMessage(textOf("Not open Yet"));
            control->selectPageWithIndex(unsigned(m_nCurrentTab));
            return;
        default:
            return;
    }
}

void EventUI::loadEvent(WyDataTransStream* stream) {
    if (!getWindow()) return;
    // The record is read in full before the first row is built, so a cut message adds no rows at
    // all.
    _st_eventinfo_ info(stream);
    if (info.failed) {
        wyLog("2402 activity list cut short: dropped");
        return;
    }
    const float size = float(gFontSizeMake(15));
    for (const _stOneListInfo_& event : info.rows) {
        WyEngine::WyListBox* box = listBox(listOfType(event.type));
        // The current list follows the rows here: after a load it is the list of the last row that
        // found one, whatever tab is selected.
        if (box) m_pCurrentList = box;
        if (!box) continue;
        auto* row =
            dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kRowPart));
        if (!row) continue;
        // Type 12 with 1930 shows "19:30". Type 41 with 3 shows "3", and with 0 the text for no
        // limit on the count's place, taken from the language file.
        const std::string third = !showsCount(event.type)  ? timeText(event.timeOrCount)
                                  : event.timeOrCount == 0 ? std::string(textOf("what ever"))
                                                           : std::to_string(event.timeOrCount);
        const std::string columns[3] = {event.name, std::to_string(event.second), third};
        for (int i = 0; i < 3; ++i) {
            // The columns are the nodes "1" to "3" of the row part; one that is missing is left
            // out and the row is still added.
            WyEngine::WyNode* column = nodeAt(row, std::to_string(i + 1));
            if (!column) continue;
            WyEngine::WyLabel* label = WyEngine::WyLabel::labelWithStringFont(columns[i].c_str(), "Arial", size);
            if (!label) return;  // no later row either
            label->setColor(getEventColor(event.state, event.type));
            label->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            const scene2d::Size& area = column->getContentSize();
            label->setPosition(area.width / 2, area.height / 2);
            column->addChild(label);
        }
        box->setDelegate(this);
        row->setSelectorOnButtonClicked(this, S2D_NODEFN(EventUI::onEventClick));
        SvMSG key;
        key.idActivity = event.idActivity;
        key.type = event.type;
        // onEventClick copies these bytes back into an SvMSG, so both places must use the same
        // type.
        row->setScriptContent(&key, sizeof key);
        box->addItem(row);
    }
}

void EventUI::onEventClick(scene2d::Node* node) {
    auto* row = dynamic_cast<WyEngine::WyNode*>(node);
    if (!row) return;
    SvMSG key;
    void* data = nullptr;
    unsigned size = 0;
    row->getScriptContent(&data, size);
    if (!data || size < sizeof key) return;
    std::memcpy(&key, data, sizeof key);

    WyEngine::WyListBox* box = nullptr;
    // The list box need not be the direct parent of a row, so the search climbs until it meets
    // one. Without a list box no row is marked, but the click still goes on.
    for (scene2d::Node* up = row->getParent(); up && !box; up = up->getParent())
        box = dynamic_cast<WyEngine::WyListBox*>(up);
    const WyString select = resourceImagePath(kSelectBar);
    const WyString normal = resourceImagePath(kNormalBar);
    // Both pictures must be found, or the click ends here and sends nothing.
    if (select.isEmpty() || normal.isEmpty()) return;
    if (box) {
        for (unsigned i = 0; i < box->itemCount(); ++i) {
            auto* item = dynamic_cast<WyEngine::WyButton*>(box->itemAt(i));
            if (!item) continue;
            // The bar keeps the row's size.
            const scene2d::Size rowSize = item->getContentSize();
            // Rows are compared by tag and not by pointer. All others in the list get the normal
            // bar, which clears the earlier selection.
            item->setBackgroundImage(item->getTag() == row->getTag() ? select.getData() : normal.getData());
            item->setContentSize(rowSize);
        }
    }

    // There is no default case, so a compiler that checks enum switches can point out a Click
    // value added without its action.
    switch (clickOfType(key.type)) {
        case Click::Detail:
            TaskEventSystem::getSingleton()->requestEventDetail(key);
            return;
        case Click::Bounty:
            TaskEventSystem::getSingleton()->queryBountyMission();
            return;
        case Click::OnlineGift: {
            WyDataTransStream request(kMsgItemAward);
            request << int16_t(kOnlineGiftCode);
            send(request);
            return;
        }
        case Click::Boss: {
            // A script may close this window; the reference keeps the object alive until both
            // globals have run.
            scene2d::RefPtr<EventUI> hold(this);
            runScript(ScriptGlobals::createBossWnd);
            runScript(ScriptGlobals::sendDefaultBOSSQuery);
            return;
        }
        case Click::Message2402: {
            WyDataTransStream request(TaskEventSystem::kMsgCalendar);
            request << int16_t(kCalendarCode13);
            send(request);
            return;
        }
        case Click::Challenge: {
            WyDataTransStream request(kMsgChallenge);
            request << uint8_t(0);
            send(request);
            return;
        }
        case Click::Arena: {
            WyDataTransStream request(kMsgArena);
            request << int16_t(kArenaCode);
            send(request);
            return;
        }
    }
}
