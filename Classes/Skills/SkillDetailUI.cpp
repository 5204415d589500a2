/*
 * Turns one skill detail record into the texts and buttons of the detail window. init reads the
 * whole record, compares it with the hero's current values and fills five text boxes; the record
 * itself is then dropped. Only the skill id survives, as script content on the two buttons, and
 * the click handlers read it back to send study or preview requests. The texts are snapshots, so
 * later changes to the hero's mana, money or level do not alter them.
 */
#include "Skills/SkillDetailUI.h"

#include <cstring>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillRecords.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/SkillSystem.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WorldRecords.h"
#include "WyDataTransStream.h"

namespace {

const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// "*2" for an unmet requirement, "*3" for a met one.
const char* mark(bool unmet) { return unmet ? "*2" : "*3"; }

std::string str(const WyString& s) { return s.getData(); }

// A null root gives null, so callers can pass the result straight to dynamic_cast and test only
// once.
WyEngine::WyNode* child(WyEngine::WyNode* root, const char* path) {
    return root ? UIEditorParser::getSingleton()->getNodeByID(path, root) : nullptr;
}

// Returns -1 when the sender is not a WyNode or carries no int. Both click handlers treat a
// negative id as nothing to do.
int32_t skillIdOf(scene2d::Node* button) {
    int32_t id = 0;
    auto* node = dynamic_cast<WyEngine::WyNode*>(button);
    return node && getScriptContentInt(node, id) ? id : -1;
}

}  // namespace

// The mark goes directly before the number: with 30 mana and a cost of 40 the value is written
// "*240", that is "*2" and then 40. Equal values count as met. Each part but the last ends in "_".
std::string SkillDetailUI::costText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero) {
    const int32_t mana = hero ? hero->nMana : 0;
    std::string t = text("jineng mingchneg") + str(d.name) + "_" + text("xiaohao mofa") + mark(mana < d.manaCost) +
                    std::to_string(d.manaCost) + "_";
    // Attributes 1 and 3 belong to this box, while attribute 2 goes into levelText; all three
    // depend on the same flag.
    if (d.hasAttributes != 0)
        t += text("zengjia shuxing1") + str(d.attribute1) + "_" + text("zengjia shuxing3") + str(d.attribute3) + "_";
    return t + text("zui gaodengji") + std::to_string(d.maxLevel);
}

// Level 0 is written as the "wei xuexi" text instead of a number. The life cost is marked like the
// mana cost in costText, and a null hero counts as having 0 life.
std::string SkillDetailUI::levelText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero) {
    const int32_t life = hero ? hero->nLife : 0;
    std::string t = text("jinneng dengji") + (d.level == 0 ? text("wei xuexi") : std::to_string(d.level)) + "_" +
                    text("xiaohao shengming") + mark(life < d.lifeCost) + std::to_string(d.lifeCost) + "_" +
                    text("lengque huihe") + std::to_string(d.coolDown) + "_";
    if (d.hasAttributes != 0) t += text("zengjia shuxing2") + str(d.attribute2) + "_";
    return t;
}

std::string SkillDetailUI::effectText(const _stMagicDetail_& d) {
    std::string t = text("dangqian xiaoguo") + str(d.currentEffect);
    // At the highest level there is no next effect to announce, so that part is left out together
    // with its separator.
    if (d.level != d.maxLevel) t += "_" + text("shengji xiaoguo") + str(d.nextEffect);
    return t;
}

// Shows the needed level in each case below the maximum, but money, renown and items only when the
// record asks for them. Renown is compared with the record's own ownRenown, the other values with
// the hero.
std::string SkillDetailUI::requirementText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero) {
    if (d.level == d.maxLevel) return "";
    const int level = hero ? hero->ucLevel : 0;
    const uint32_t money = hero ? hero->uMoney : 0;
    std::string t = text("suo xudengji") + mark(level < d.needLevel) + std::to_string(d.needLevel) + "_";
    if (d.needMoney != 0) t += text("suoxu yinliang") + mark(money < d.needMoney) + std::to_string(d.needMoney) + "_";
    if (d.needRenown != 0)
        t += text("suo xuyueli") + mark(d.ownRenown < d.needRenown) + std::to_string(d.needRenown) + "_";
    // Builds an item link of the form "#(A,B)*3name". stripMarkup takes markup out of the name
    // first, so that it cannot mix with the codes written around it.
    if (d.needItems > 0) {
        t += text("suo xuwupin") + "_" + "#(" + std::to_string(d.itemLinkA) + "," + std::to_string(d.itemLinkB) +
             ")*3" + stripMarkup(d.itemName.getData());
        // The count appears only while items are lacking: owning 1 of 3 adds "*2(1/3)", owning 3
        // of 3 adds nothing.
        if (d.ownItems < d.needItems) t += "*2(" + std::to_string(d.ownItems) + "/" + std::to_string(d.needItems) + ")";
    }
    return t;
}

std::string SkillDetailUI::prerequisiteText(const _stMagicDetail_& d, const __SRV_USER_INFO__* hero) {
    if (d.level == d.maxLevel) return "";
    const uint32_t exp = hero ? hero->uExp : 0;
    std::string t = text("qianzhi jineng") + str(d.prerequisite) + "_";
    if (d.needExp != 0) t += text("suo xujingyan") + mark(exp < d.needExp) + std::to_string(d.needExp) + "_";
    return t;
}

// The checks run before the base init and before any widget is touched, so a missing window file,
// null stream or cut record returns false with nothing half filled.
bool SkillDetailUI::init(WyDataTransStream* stream) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kTag));
    if (!window) {
        wyLog("SkillDetailUI: window file %d is missing", int(kTag));
        return false;
    }
    if (!stream) return false;
    const _stMagicDetail_ detail(stream);
    if (detail.failed) {
        wyLog("SkillDetailUI: skill detail cut short");
        return false;
    }
    if (!WyEngine::WyWindowController::init(window)) return false;
    window->setTitle(text("jinneg xinxi").c_str());
    window->setBackgroundColor(kBackground);
    const __SRV_USER_INFO__* hero = Hero::getSingleton()->getUserInfo();
    const bool top = detail.level == detail.maxLevel;
    const struct {
        const char* id;
        std::string text;
        bool shown;
    } boxes[] = {
        {"1", costText(detail, hero), true},
        {"21", levelText(detail, hero), true},
        {"3", effectText(detail), true},
        {"5", requirementText(detail, hero), !top},
        {"51", prerequisiteText(detail, hero), !top},
    };
    // A box missing from the window file, or of another type, is skipped and the rest are still
    // filled. At the highest level "5" and "51" get no text here, but their scrolling is still
    // switched off.
    for (const auto& b : boxes) {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(child(window, b.id));
        if (!box) continue;
        box->setScrollHorizontal(false);
        box->setScrollVertical(false);
        if (b.shown) box->setText(b.text.c_str(), kWhite);
    }
    const int32_t id = int32_t(detail.idMagic);
    const struct {
        const char* id;
        scene2d::NodeFn selector;
    } buttons[] = {
        {"6", S2D_NODEFN(SkillDetailUI::onSkillUpBtnClick)},
        {"7", S2D_NODEFN(SkillDetailUI::onPreViewSkillBtnClick)},
    };
    for (const auto& b : buttons) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(child(window, b.id));
        if (!button) continue;
        // Below the maximum the button gets its id and its handler together, since the handler is
        // useless without the id. Otherwise it is hidden and gets neither.
        if (detail.level < detail.maxLevel) {
            button->setScriptContent(&id, sizeof id);
            button->setSelectorOnButtonClicked(this, b.selector);
        } else {
            button->setIsVisible(false);
        }
    }
    return true;
}

// Sends the study request first and then, if the study window is open with a table, asks for its
// shown page again. The requests go out in this order, so the list is asked for after the study.
void SkillDetailUI::onSkillUpBtnClick(scene2d::Node* button) {
    const int32_t id = skillIdOf(button);
    if (id < 0) return;
    SkillSystem::getSingleton()->studySkill(id);
    auto* study = dynamic_cast<SkillStudyUI*>(getCurentSceneWindowController(SkillStudyUI::kTag));
    WyEngine::WyTableBox* box = study ? study->getTableBox() : nullptr;
    if (!box) return;
    // Table pages count from 0 and requested pages from 1, so page index 2 is asked for as 3.
    SkillSystem::getSingleton()->queryStudySkillList(0, static_cast<uint8_t>(box->getPageIndex() + 1),
                                                     SkillStudyUI::kPageSize);
    const unsigned pages = unsigned(box->getPageCount());
    // The study window queries a page only on its first selection, so the flags are dropped for
    // all pages, not just the shown one.
    for (unsigned i = 0; i < pages; ++i) box->canclePageSelectedFlag(i);
}

void SkillDetailUI::onPreViewSkillBtnClick(scene2d::Node* button) {
    const int32_t id = skillIdOf(button);
    if (id >= 0) SkillSystem::getSingleton()->preViewMaxSkill(id);
}

// Uses no widget of this window, only the stream and the hero's level. A cut record is logged and
// shows nothing.
void SkillDetailUI::showPreViewMaxLevInfo(WyDataTransStream* stream) {
    if (!stream) return;
    const _stMaxLevView_ view(stream);
    if (view.failed) {
        wyLog("SkillDetailUI: maximum level preview cut short");
        return;
    }
    const __SRV_USER_INFO__* hero = Hero::getSingleton()->getUserInfo();
    const int level = hero ? hero->ucLevel : 0;
    const std::string t = text("jinng mingchneg") + str(view.name) + "_" + text("xuqiu dengji") +
                          mark(view.needLevel > level) + std::to_string(view.needLevel) + "_*6" + str(view.description);
    showMessageAutoCloseAfterDelay(t.c_str(), kPreviewSeconds);
}
