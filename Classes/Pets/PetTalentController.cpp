/*
 * Runs the window where a pet's magic is learned, put into slots and forgotten. Two records back
 * two tables, the learnable list and the six-slot active list, and a record's position is also its
 * cell index. Answers update records and buttons, and the magic id and state stored on a button
 * are what a later tap reads to choose between a detail query, a slot request and a tip. Details
 * open in the item info window with this controller as delegate, and the chosen menu text comes
 * back as a request to the skill system. The pet id arrives with the active list, so requests that
 * need it depend on that answer.
 */
#include "Pets/PetTalentController.h"

#include <cstring>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Skills/SkillSystem.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kWindowColour(30, 43, 55, 255);
const scene2d::Color4B kShadeColour(0, 0, 0, 160);
const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr int kGuideStep = 6;
constexpr int32_t kMagicTypeDivisor = 1000;

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Integer division drops the last three digits, so 12001 and 12004 both give 12 and count as the
// same magic, while 13001 gives 13 and does not.
bool sameMagic(uint32_t a, uint32_t b) { return a / kMagicTypeDivisor == b / kMagicTypeDivisor; }

void setContent(WyEngine::WyNode* button, uint32_t id, uint8_t state) {
    if (!button) return;
    PetMagicButtonContent content;
    content.idMagic = id;
    content.state = state;
    button->setScriptContent(&content, sizeof content);
}

// False for a null button, for a button without content and for content shorter than the struct;
// out is left as it was in those cases.
bool readContent(const WyEngine::WyNode* button, PetMagicButtonContent& out) {
    void* data = nullptr;
    unsigned size = 0;
    if (button) button->getScriptContent(&data, size);
    if (!data || size < sizeof out) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

// The item image of an icon, tag 1, centred on the button; null when it cannot be made.
WyEngine::WyImage* addIcon(WyEngine::WyNode* button, uint32_t icon) {
    WyEngine::WyImage* image = ItemCtrl::getSingleton()->getItemImage(static_cast<int>(icon), 0);
    if (!image) return nullptr;
    image->setTag(PetTalentController::kImageTag);
    image->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    // A child is placed in its parent's coordinates, so half the button's size together with the
    // 0.5 anchor centres the icon.
    const scene2d::Size& size = button->getContentSize();
    image->setPosition(scene2d::Point(size.width / 2, size.height / 2));
    button->addChild(image);
    return image;
}

// Does nothing when the image already has a badge, so repeated calls don't stack them. With its
// anchor at its own origin, a badge 20 high on an image 60 high sits at y = 40, making the two
// edges at y = 60 meet.
void addBadge(WyEngine::WyNode* image) {
    if (!image || image->getChildByTag(PetTalentController::kBadgeTag)) return;
    WyEngine::WyImage* badge = resourceImage("img/used.png");
    if (!badge) return;
    badge->setTag(PetTalentController::kBadgeTag);
    badge->setAnchorPoint(scene2d::Point(0, 0));
    badge->setPosition(scene2d::Point(0, image->getContentSize().height - badge->getContentSize().height));
    image->addChild(badge);
}

// The shade shares tag number 1 with the icon, but it is a child of the icon and not of the
// button, so the two lookups don't collide. There is no check for an existing shade: callers pass
// a new image or one whose children were just removed.
void addShade(WyEngine::WyNode* image) {
    if (!image) return;
    WyEngine::WyNode* shade = WyEngine::WyNode::node();
    if (!shade) return;
    shade->setTag(PetTalentController::kShadeTag);
    shade->setContentSize(image->getContentSize());
    shade->setBackgroundColor(kShadeColour);
    image->addChild(shade);
}

WyEngine::WyNode* iconOf(WyEngine::WyNode* button) {
    return button ? dynamic_cast<WyEngine::WyNode*>(button->getChildByTag(PetTalentController::kImageTag)) : nullptr;
}

}  // namespace

// Reads the record in wire order and tests the stream once at the end, so a cut anywhere marks the
// whole list as failed. A null stream fails at once and leaves the defaults.
_stEudActiveMagicList_::_stEudActiveMagicList_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> openCount;
    // Six slot records are read whatever openCount says; stopping at the open ones would shift the
    // pet id that follows.
    for (_stEudMagicActiveInfo_& slot : slots) s >> slot.idMagic >> slot.name >> slot.icon >> slot.level >> slot.text;
    s >> reserve1 >> idEudemon >> reserve2;
    failed = s.failed();
}

// The item info window was given this object as its delegate, so the link is cut here as well, in
// case the controller is destroyed without cleanup having run.
PetTalentController::~PetTalentController() {
    if (auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(kItemInfoTag))) info->clearDelegate(this);
}

bool PetTalentController::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("PetTalentController: window file %d is missing", kWindowTag);
        return false;
    }
    window->setBackgroundColor(kWindowColour);
    auto* study = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(kStudyButton));
    auto* talent = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(kTalentButton));
    // Both buttons are checked before either gets a handler, so a failed init leaves none
    // attached.
    if (!study || !talent) return false;
    study->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onMagicStudyBtnClick));
    // The pointer appears on the study button at guide step 6 and is taken away by
    // onMagicStudyBtnClick at the same step.
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton) Hero::_singleton->showGuide(2, study, "");
    talent->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onTalentBtnClick));
    return true;
}

void PetTalentController::cleanup() {
    // A menu chosen in the item info window after this window went reaches nothing.
    if (auto* info = dynamic_cast<ItemInfoUI*>(getCurentSceneWindowController(kItemInfoTag))) info->clearDelegate(this);
    WyEngine::WyWindowController::cleanup();
}

// Looks the table up anew on each call. Null covers both a missing window and a tag that is not a
// table box, and the button lookups pass that null on to callers, who skip the drawing.
WyEngine::WyTableBox* PetTalentController::table(int tag) const {
    WyEngine::WyWindow* window = getWindow();
    return window ? dynamic_cast<WyEngine::WyTableBox*>(window->getChildByTag(tag)) : nullptr;
}

WyEngine::WyButton* PetTalentController::learnButton(int index) const {
    WyEngine::WyTableBox* box = table(kLearnTable);
    return box ? dynamic_cast<WyEngine::WyButton*>(getTableBoxCellNode(box, index, std::to_string(kLearnCell).c_str()))
               : nullptr;
}

WyEngine::WyButton* PetTalentController::slotButton(int index) const {
    WyEngine::WyTableBox* box = table(kActiveTable);
    return box ? dynamic_cast<WyEngine::WyButton*>(getTableBoxCellNode(box, index, std::to_string(kSlotCell).c_str()))
               : nullptr;
}

// Matches by magic type and not by exact id, so 12004 finds an entry holding 12001. The first
// match wins; -1 means the pet's list has no such magic.
int PetTalentController::learnableIndexOf(int32_t id) const {
    for (size_t i = 0; i < m_learnable.size(); ++i)
        if (sameMagic(m_learnable[i].idMagic, static_cast<uint32_t>(id))) return static_cast<int>(i);
    return -1;
}

// --- lists ---

void PetTalentController::loadMagicList(const _stEudMagicList_* list) {
    m_learnable.clear();
    if (!list) return;
    // The announced count is capped by the records present: a count of 8 with 5 records copies 5,
    // which keeps the end iterator in range.
    const size_t count = list->count < list->magics.size() ? list->count : list->magics.size();
    m_learnable.assign(list->magics.begin(), list->magics.begin() + static_cast<std::ptrdiff_t>(count));
    for (size_t i = 0; i < m_learnable.size(); ++i) {
        WyEngine::WyButton* button = learnButton(static_cast<int>(i));
        if (!button) break;  // no more cells
        const _stEudMagicInfo_& entry = m_learnable[i];
        // Badge and shade are children of the icon, so removing the icon clears the marks of an
        // earlier load too.
        button->removeChildByTag(kImageTag, true);
        WyEngine::WyImage* image = addIcon(button, entry.icon);
        // In use gives 2, otherwise 3, but level 0 overrides both with 0 and a shade. An entry
        // with inUse 0 and level 2 therefore ends as 3, and one with level 0 ends as 0.
        uint8_t state = entry.inUse ? kStateInUse : kStateLearned;
        if (image && entry.inUse) addBadge(image);
        if (entry.level == 0) {
            addShade(image);
            state = kStateNone;
        }
        // Without an icon the button carries state 0, yet the magic id is still stored, so a tap
        // can still ask for the detail.
        if (!image) state = kStateNone;
        setContent(button, entry.idMagic, state);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onMagicBtnClick));
    }
}

void PetTalentController::loadActiveMagicList(WyDataTransStream* stream) {
    // Parsed into a separate object first, so a short answer leaves the previous list, open count
    // and pet id in place.
    auto active = std::make_unique<_stEudActiveMagicList_>(stream);
    if (active->failed) {
        wyLog("PetTalentController: active magic list cut short, dropped");
        return;
    }
    m_pActive = std::move(active);
    m_openCount = m_pActive->openCount;
    m_petId = m_pActive->idEudemon;
    for (int i = 0; i < _stEudActiveMagicList_::kSlots; ++i) {
        WyEngine::WyButton* button = slotButton(i);
        if (!button) break;
        button->removeChildByTag(kImageTag, true);
        // Slots below the open count are usable: with 4 open, slots 0 to 3 are drawn and 4 and 5
        // are treated as locked.
        if (i < m_openCount) {
            const _stEudMagicActiveInfo_& slot = m_pActive->slots[i];
            uint8_t state = kStateNone;
            // An id of 0 marks an open but empty slot, and the test order then skips making an
            // icon for it. The filled state also requires that the icon could be made.
            if (slot.idMagic != 0 && addIcon(button, slot.icon)) state = kStateSlotFilled;
            const WyString background = resourceImagePath("img/ItemNullBg.png");
            const WyString pressed = resourceImagePath("img/ItemNullSelect.png");
            if (!background.isEmpty()) button->setBackgroundImage(background.getData());
            if (!pressed.isEmpty()) button->setSelectedImage(pressed.getData());
            setContent(button, slot.idMagic, state);
        } else {
            // Id 0 keeps a tap on a locked slot away from the detail query, so it goes on to the
            // slot request or the tip in onMagicBtnClick.
            setContent(button, 0, kStateNone);
        }
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onMagicBtnClick));
    }
}

void PetTalentController::loadAddMagicInfo(WyDataTransStream* stream) {
    // Read in the order spent, total, upper limit of the total. Nothing on screen changes if the
    // three bytes don't arrive complete.
    uint8_t used = 0, total = 0, most = 0;
    if (stream) *stream >> used >> total >> most;
    if (!stream || stream->failed()) {
        wyLog("PetTalentController: skill points cut short, dropped");
        return;
    }
    WyEngine::WyWindow* window = getWindow();
    if (!window) return;
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(kPointsText))) {
        // The first number is what remains: used 3 of total 10 shows 7, followed by the total 10.
        const std::string text = std::string(textOf("sheng yu ji neng dian")) + textOf("colon") +
                                 std::to_string(int(total) - int(used)) + "   " + textOf("zong ji neng dian") +
                                 textOf("colon") + std::to_string(total);
        box->setText(text.c_str(), kWhite);
        box->setScrollVertical(false);
    }
    if (auto* add = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(kAddPointsButton))) {
        add->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onAddMagicBtnClick));
        // Once the total reaches the limit no more points can be added, so the button disappears;
        // a later answer with a different total brings it back.
        add->setIsVisible(total != most);
    }
}

// --- changes ---

void PetTalentController::showRealizationSucess(int32_t id) {
    const int index = learnableIndexOf(id);
    WyEngine::WyButton* button = index < 0 ? nullptr : learnButton(index);
    if (!button) return;
    // The id comes from the stored entry, since the argument may differ from it within the same
    // type.
    setContent(button, m_learnable[static_cast<size_t>(index)].idMagic, kStateLearned);
    if (WyEngine::WyNode* image = iconOf(button)) {
        // The shade is a child of the icon, so clearing the children uncovers it as learned.
        image->removeAllChildrenWithCleanup(true);
        if (Hero::_singleton) Hero::_singleton->showGuide(1, button, "");
    }
}

void PetTalentController::showUnRealization(int32_t newId, int32_t oldId) {
    // The open count is a raw byte from the stream, so it is capped at the array size: 9 becomes
    // 6.
    const int open = m_openCount < _stEudActiveMagicList_::kSlots ? m_openCount : _stEudActiveMagicList_::kSlots;
    for (int i = 0; m_pActive && i < open; ++i) {
        // Empty slots need their own test, because 0 / 1000 is 0 and would match any old id below
        // 1000.
        if (m_pActive->slots[i].idMagic == 0 || !sameMagic(m_pActive->slots[i].idMagic, uint32_t(oldId))) continue;
        if (WyEngine::WyButton* button = slotButton(i)) {
            button->removeChildByTag(kImageTag, true);
            setContent(button, 0, kStateNone);
        }
        break;
    }
    const int index = learnableIndexOf(oldId);
    if (index < 0) return;
    _stEudMagicInfo_& entry = m_learnable[static_cast<size_t>(index)];
    // The entry stays at its index, and so in its table cell, but takes the new id and level 0,
    // the mark of a magic not learned.
    entry.idMagic = static_cast<uint32_t>(newId);
    entry.level = 0;
    WyEngine::WyButton* button = learnButton(index);
    if (!button) return;
    if (WyEngine::WyNode* image = iconOf(button)) {
        // Clearing the children first drops a badge and any earlier shade, so exactly one shade is
        // left if it can be made.
        image->removeAllChildrenWithCleanup(true);
        addShade(image);
    }
    setContent(button, entry.idMagic, kStateNone);
}

// Marks the magic in the learn table, then fills the slot from the learnable entry, as the answer
// brings just an id and a slot number. An id outside the learnable list changes nothing.
void PetTalentController::showUseMagic(int32_t id, uint8_t slot) {
    const int index = learnableIndexOf(id);
    if (index < 0) return;
    _stEudMagicInfo_& entry = m_learnable[static_cast<size_t>(index)];
    entry.inUse = 1;
    if (WyEngine::WyButton* button = learnButton(index)) {
        addBadge(iconOf(button));
        setContent(button, entry.idMagic, kStateInUse);
    }
    // The learn table is already updated here; a slot number above 5 or a missing active list
    // skips the slot half alone.
    if (slot >= _stEudActiveMagicList_::kSlots || !m_pActive) return;
    _stEudMagicActiveInfo_& active = m_pActive->slots[slot];
    active.idMagic = entry.idMagic;
    active.icon = entry.icon;
    active.level = entry.level;
    active.name = entry.name;
    active.text = WyString("");
    WyEngine::WyButton* button = slotButton(slot);
    if (!button) return;
    button->removeChildByTag(kImageTag, true);
    addIcon(button, entry.icon);
    setContent(button, entry.idMagic, kStateSlotFilled);
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetTalentController::onMagicBtnClick));
}

void PetTalentController::showUnUseMagic(int32_t id) {
    // The two halves are independent: the slot is still searched and emptied when the learnable
    // list doesn't hold the magic.
    const int index = learnableIndexOf(id);
    if (index >= 0) {
        _stEudMagicInfo_& entry = m_learnable[static_cast<size_t>(index)];
        entry.inUse = 0;
        if (WyEngine::WyButton* button = learnButton(index)) {
            // Removes the badge by its tag, leaving the icon and any other child in place.
            if (WyEngine::WyNode* image = iconOf(button)) image->removeChildByTag(kBadgeTag, true);
            setContent(button, entry.idMagic, kStateLearned);
        }
    }
    for (int i = 0; m_pActive && i < _stEudActiveMagicList_::kSlots; ++i) {
        _stEudMagicActiveInfo_& slot = m_pActive->slots[i];
        if (slot.idMagic == 0 || !sameMagic(slot.idMagic, uint32_t(id))) continue;
        // A default record puts the id back to 0, which the slot searches treat as empty.
        slot = _stEudMagicActiveInfo_();
        if (WyEngine::WyButton* button = slotButton(i)) {
            button->removeChildByTag(kImageTag, true);
            setContent(button, 0, kStateNone);
        }
        break;
    }
}

// Here typeId finds the magic and magicId replaces the stored id. With typeId 12001 and magicId
// 12002, entries of type 12 become 12002, and later lookups by type still find them.
void PetTalentController::updateMagicTypeId(int32_t magicId, int32_t typeId) {
    WyEngine::WyButton* last = nullptr;
    const int index = learnableIndexOf(typeId);
    if (index >= 0) {
        m_learnable[static_cast<size_t>(index)].idMagic = static_cast<uint32_t>(magicId);
        last = learnButton(index);
    }
    const int open = m_openCount < _stEudActiveMagicList_::kSlots ? m_openCount : _stEudActiveMagicList_::kSlots;
    for (int i = 0; m_pActive && i < open; ++i) {
        _stEudMagicActiveInfo_& slot = m_pActive->slots[i];
        if (slot.idMagic == 0 || !sameMagic(slot.idMagic, uint32_t(typeId))) continue;
        slot.idMagic = static_cast<uint32_t>(magicId);
        if (WyEngine::WyButton* button = slotButton(i)) last = button;
    }
    PetMagicButtonContent content;
    // The state is read back from the button so that the new id doesn't disturb it; a button
    // without readable content is left alone.
    if (last && readContent(last, content)) setContent(last, static_cast<uint32_t>(magicId), content.state);
}

// --- details ---

void PetTalentController::showItemInfo(uint32_t id, uint32_t icon, const WyString& name,
                                       const std::vector<WyString>& menu, const WyString& description) {
    auto* info = dynamic_cast<ItemInfoUI*>(ControllerFactory::getSingleton()->generateControllerByTag(kItemInfoTag));
    if (!info) return;
    // Passing this as delegate routes the chosen menu entry to onMenuBtnClick, and is why cleanup
    // and the destructor detach from that window.
    info->loadItemUIData(static_cast<int>(id), static_cast<int>(icon), name, WyString(""), menu, description, this);
    pushWindowControllerToCurentScene(info);
}

void PetTalentController::showMagiDetail(const _stEudMagicDetailInfo_& detail) {
    std::vector<WyString> menu;
    // The menu follows the same state numbers the buttons carry. State 0 falls to the default and
    // shows the detail with an empty menu.
    switch (detail.state) {
        case kStateSlotFilled:
            menu = {WyString(textOf("qiyong")), WyString(textOf("Level Up"))};
            break;
        case kStateInUse:
            menu = {WyString(textOf("yiwang")), WyString(textOf("Level Up"))};
            break;
        case kStateLearned:
            menu = {WyString(textOf("Use It")), WyString(textOf("Level Up")), WyString(textOf("yiwang"))};
            break;
        default:
            break;
    }
    showItemInfo(detail.idMagic, detail.icon, detail.name, menu, detail.description);
}

void PetTalentController::showTalentDetail(const _stEudTalentDetailInfo_& detail) {
    // Talents get an empty menu, so their detail offers no action.
    showItemInfo(detail.idTalent, detail.icon, detail.name, {}, detail.description);
}

void PetTalentController::onMenuBtnClick(uint32_t id, int, WyString text) {
    SkillSystem* skills = SkillSystem::getSingleton();
    // The text decides and the index is ignored, because positions vary with the state: \"yiwang\"
    // is entry 0 for a magic in use but entry 2 for a learned one. The keys compared here must
    // stay the same as those in showMagiDetail; other text does nothing.
    const std::string chosen = text.getData();
    if (chosen == textOf("Use It"))
        skills->petMagicAble(m_petId, id);
    else if (chosen == textOf("Level Up"))
        skills->querySkillDetail(static_cast<int>(id));
    else if (chosen == textOf("yiwang"))
        skills->petMagicOblivion(id);
    else if (chosen == textOf("qiyong"))
        skills->petMagicUnable(m_petId, id);
}

// --- taps ---

void PetTalentController::onMagicStudyBtnClick(scene2d::Node*) {
    SkillSystem::getSingleton()->studyPetMagic();
    if (WyMsgRecive::guideValue == kGuideStep && Hero::_singleton) Hero::_singleton->delGuide();
}

void PetTalentController::onTalentBtnClick(scene2d::Node*) {
    // Before the first active list arrives the pet id is still 0, so the tap is ignored.
    if (m_pActive) SkillSystem::getSingleton()->queryPetTalentDetail(m_petId);
}

void PetTalentController::onAddMagicBtnClick(scene2d::Node*) {
    WyDataTransStream s(kMagicMessage);
    // The casts fix the field widths in the stream, two bytes for the code and one for the zero
    // after it; the bare enum value would be written as an int.
    s << int16_t(kAddPointsCode) << uint8_t(0);
    WyDataTransThread::getInstance()->transData(&s);
}

// Serves both tables, and the order of tests matters: a stored magic id leads to its detail, then
// exactly five open slots leads to a request for another, and what is left can show a locked
// slot's tip.
void PetTalentController::onMagicBtnClick(scene2d::Node* node) {
    if (Hero::_singleton) Hero::_singleton->delGuide();
    auto* button = dynamic_cast<WyEngine::WyNode*>(node);
    PetMagicButtonContent content;
    if (!readContent(button, content)) return;
    if (content.idMagic != 0) {
        SkillSystem::getSingleton()->queryPetMagiDetail(content.idMagic, content.state);
        return;
    }
    if (m_openCount == kFullSlots) {
        WyDataTransStream s(kMagicMessage);
        s << int16_t(kOpenSlotCode) << uint8_t(0) << m_petId;
        WyDataTransThread::getInstance()->transData(&s);
        return;
    }
    if (!m_pActive || !button || !button->getParent()) return;
    // The slot number is the tag of the cell around the button. With 3 slots open, tags 3 to 5
    // show their tip while 0 to 2 show nothing; the bounds keep other tags out of the array.
    const int slot = button->getParent()->getTag();
    if (slot >= m_openCount && slot >= 0 && slot < _stEudActiveMagicList_::kSlots)
        showTip(m_pActive->slots[slot].text.getData(), {}, 0, nullptr, nullptr);
}
