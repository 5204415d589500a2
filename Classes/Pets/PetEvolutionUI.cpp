/*
 * Runs a pet window with one tab slot, in which the attribute, aptitude, growth and remodel tabs
 * replace each other under the shared tag kTabTag. Button clicks send requests through PetSystem,
 * and the answers come back as streams that are parsed completely before a tab is switched or a
 * label changes. Raw tab pointers, read by shownTab, tell which tab is up, so they must be cleared
 * whenever the tab node is replaced. Material ids and needs kept from the last record let
 * refreshMaterialAmount recolour labels on a bag change. Purchase panels hang on the scene's UI
 * node and are tracked in m_panels.
 */
#include "Pets/PetEvolutionUI.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Pets/PetMaterialWindows.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyPath.h"
#include "scene2d/Director.h"

using WyEngine::WyButton;
using WyEngine::WyImage;
using WyEngine::WyLabel;
using WyEngine::WyNode;
using WyEngine::WyProgressBar;
using WyEngine::WyTextBox;

namespace {

// Pictures come in pairs, chosen and not chosen, for the aptitude button, its dot and the check
// box. A selection is drawn by swapping the picture, so a change of state has to change both
// members of the old and new choice.
constexpr const char* kClickImage = "img/StroeItemClick.png";
constexpr const char* kNormalImage = "img/StroeItemNormal.png";
constexpr const char* kDotSelect = "img/roundDotSelect.png";
constexpr const char* kDot = "img/roundDot.png";
constexpr const char* kCheckOnImage = "img/setSelect.png";
constexpr const char* kCheckOffImage = "img/setUnSelect.png";
constexpr const char* kAttrIcons = "icon/5854848.png";
// The order is the tab index used by retitleTabs and by the handler table in init: 0 attributes, 1
// aptitude, 2 growth, 3 remodel. Reordering one means reordering the others.
constexpr const char* kTabKeys[4] = {"shuxing dian", "tisheng zizhi", "tisheng chengzhang", "chongshu"};
// The position in these arrays is the aptitude kind sent with requests, so button 69, dot 70 and
// icon 71 all belong to kind 1. The arrays must stay parallel.
constexpr int kQualButtons[3] = {63, 69, 75};
constexpr int kQualDots[3] = {64, 70, 76};
constexpr int kQualIcons[3] = {65, 71, 77};
// These paths start at the window and pass through the tab node, unlike kWashBars, whose paths
// start at the tab itself. Mixing the two roots makes the lookup miss.
constexpr const char* kQualLabels[3] = {"799-1-66", "799-1-73", "799-1-79"};
constexpr const char* kWashBars[3] = {"1-70", "1-71", "1-72"};
const scene2d::Rect kButtonRect(90, 0, 105, 48);

const char* textOf(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

UIEditorParser* parser() { return UIEditorParser::getSingleton(); }

// A null root gives null instead of reaching the parser, so lookups can be nested in as<>() and
// checked once at the end.
WyNode* pathIn(WyNode* root, const char* path) { return root ? parser()->getNodeByID(path, root) : nullptr; }

// Gives null both for a missing node and for a node of another class, so one null test covers a
// layout that lacks the node or uses a different control.
template <typename T>
T* as(WyNode* node) {
    return dynamic_cast<T*>(node);
}

// Null does not tell an absent child from one of another class. Callers that would create the
// child ask getChildByTag as well, so that they do not put a second node under an occupied tag.
template <typename T>
T* childAs(scene2d::Node* parent, int tag) {
    return parent ? dynamic_cast<T*>(parent->getChildByTag(tag)) : nullptr;
}

std::string num(int64_t v) { return std::to_string(v); }

void setLabel(WyLabel* label, const std::string& text, const scene2d::Color4B& colour) {
    label->setText(text.c_str());
    label->setColor(colour);
}

// Markup through the game's parser; the box keeps the text as given.
void setMarkup(WyTextBox* box, const WyString& text) {
    // The description box can be absent: init leaves it null when a node of another class already
    // holds its tag.
    if (!box) return;
    box->setParserDelegate(TextParser::getSingleton());
    box->setText(text.getData(), PetColor::white());
}

// The block of bytes a node carries, when it is exactly one T.
template <typename T>
bool contentOf(const scene2d::Node* node, T& out) {
    const auto* holder = dynamic_cast<const WyNode*>(node);
    if (!holder) return false;
    void* data = nullptr;
    unsigned size = 0;
    holder->getScriptContent(&data, size);
    // The size is the only check of the type. A button carrying a four-byte index is refused where
    // a larger purchase record is expected, but two types of equal size cannot be told apart, so
    // each handler must read the type its button was given.
    if (!data || size != sizeof out) return false;
    std::memcpy(&out, data, sizeof out);
    return true;
}

// Counterpart of contentOf. The size stored here is the one compared there, so the type written
// and the type read must be identical, and it must be plain data because contentOf restores it
// with memcpy.
template <typename T>
void carry(WyNode* node, const T& value) {
    node->setScriptContent(&value, sizeof value);
}

// True only when the image exists, a path was found and the picture was accepted. loadDataToWash
// uses the result to decide whether the owned count is put on the picture.
bool setIcon(WyImage* image, uint32_t icon) {
    const WyString path = ItemCtrl::getItemImagePath(static_cast<int>(icon));
    return image && !path.isEmpty() && image->setImage(path.getData());
}

// An unresolved file leaves the button with the picture it had, rather than blanking it.
void setButtonImage(WyButton* button, const char* file) {
    const WyString path = resourceImagePath(file);
    if (button && !path.isEmpty()) button->setBackgroundImage(path.getData(), kButtonRect);
}

void setImageFile(WyImage* image, const char* file) {
    const WyString path = resourceImagePath(file);
    if (image && !path.isEmpty()) image->setImage(path.getData());
}

// The three 36 x 36 tiles of the attribute icon strip on three image nodes.
void setAttrIcons(WyNode* parent, const int (&tags)[3]) {
    // Tile i starts at x = 36 * i, so the third node gets the strip from 72 to 108. The tags must
    // therefore be passed in strip order; a missing node is skipped without shifting the others.
    const WyString path = WyPath::getInstance()->getResourceFile("", kAttrIcons);
    if (path.isEmpty()) return;
    for (int i = 0; i < 3; ++i)
        if (auto* image = childAs<WyImage>(parent, tags[i]))
            image->setImage(path.getData(), setRealRect(static_cast<float>(36 * i), 0, 36, 36));
}

// Adds the box to the holder but leaves the position to the caller, since some boxes are centred
// and others start at the corner. The holder must not be null; fractions of the size are cut off.
WyTextBox* makeBox(WyNode* holder, int tag, float w, float h, const scene2d::Point& anchor) {
    WyTextBox* box = getBoxWithWidthHeight(static_cast<int>(w), static_cast<int>(h));
    if (!box) return nullptr;
    box->setTag(tag);
    box->setAnchorPoint(anchor);
    box->setParserDelegate(TextParser::getSingleton());
    box->setScrollVertical(false);
    holder->addChild(box);
    return box;
}

// Returns the flag unchanged, so a caller can log and leave in a single condition before it has
// touched the window.
bool dropped(bool failed, const char* what) {
    if (failed) wyLog("PetEvolutionUI: %s cut short, dropped", what);
    return failed;
}

// The cost line of the aptitude and growth tabs; nothing without the hero's record.
void showCostLine(WyLabel* label, uint32_t money, uint32_t exp, int32_t third, uint32_t points, int32_t thirdHeld) {
    const Hero* hero = Hero::_singleton;
    const __SRV_USER_INFO__* info = hero ? hero->getUserInfo() : nullptr;
    if (!label || !info) return;
    // Both sides are widened to 64 bits so that signed and unsigned amounts compare by value; in
    // 32 bits a held amount of -1 could turn into a huge unsigned number. One shortage is enough
    // to turn the whole line red.
    const bool short_ = int64_t(money) > int64_t(hero->getMoney()) || int64_t(exp) > int64_t(info->uExp) ||
                        int64_t(third) > int64_t(thirdHeld) || int64_t(points) > int64_t(hero->getEmoney());
    setLabel(label, std::string(textOf("fei yong")) + PetEvolutionUI::costDigits(money, exp, third, points),
             short_ ? PetColor::red() : PetColor::white());
}

}  // namespace

PetEvolutionUI::PetEvolutionUI() = default;

// Confirmations and purchase panels live outside this window and hold selectors aimed at this
// object. Both are detached here so that a later click cannot call a destroyed controller.
PetEvolutionUI::~PetEvolutionUI() {
    ConfirmationWindow::clearSelectorsOfTarget(this);
    removePanels();
}

WyNode* PetEvolutionUI::node(const char* path) const { return pathIn(getWindow(), path); }

// Purchase panels are added here and not to the window, so removing the window alone does not take
// them away. Null when no scene is running.
WyNode* PetEvolutionUI::uiNode() const {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// A panel may already have lost its parent, hence the test before removal. The list holds
// references, so the pointers are still valid at that point, and clearing it afterwards lets them
// go.
void PetEvolutionUI::removePanels() {
    for (const auto& panel : m_panels)
        if (panel && panel->getParent()) panel->removeFromParentAndCleanup(true);
    m_panels.clear();
}

// Does the same detaching as the destructor, because the controller may live on after its window
// has been cleaned up. Running both is harmless: the second pass finds an empty panel list.
void PetEvolutionUI::cleanup() {
    ConfirmationWindow::clearSelectorsOfTarget(this);
    removePanels();
    WyEngine::WyWindowController::cleanup();
}

bool PetEvolutionUI::init() {
    auto* window = as<WyEngine::WyWindow>(parser()->getUIWithFile(kWindowTag));
    // The base init has to come before the first node() call, because node() resolves its paths
    // from getWindow().
    if (!window || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(PetColor::windowGrey());
    // Handler i goes to the button with tag i + 1, so the second entry serves button 2. A single
    // missing button fails the whole init, as later tab switches rely on having all four.
    const scene2d::NodeFn handlers[4] = {
        S2D_NODEFN(PetEvolutionUI::onAttributeBtnClicked), S2D_NODEFN(PetEvolutionUI::onPromoteQaBtnClicked),
        S2D_NODEFN(PetEvolutionUI::onPromoteGrownClicked), S2D_NODEFN(PetEvolutionUI::onWashPulpClicked)};
    for (int i = 0; i < 4; ++i) {
        m_pTabButtons[i] = as<WyButton>(node(std::to_string(i + 1).c_str()));
        if (!m_pTabButtons[i]) return false;
        m_pTabButtons[i]->setSelectorOnButtonClicked(this, handlers[i]);
    }
    // Guide value 5 leads to the aptitude tab and 4 to the growth tab. This is step 0; fillQualTab
    // and loadDataToGrown show step 1 on the promote button once the matching tab is filled.
    if (Hero* hero = Hero::_singleton) {
        if (WyMsgRecive::guideValue == 5) hero->showGuide(0, m_pTabButtons[1], "");
        if (WyMsgRecive::guideValue == 4) hero->showGuide(0, m_pTabButtons[2], "");
    }
    m_pTabButtons[3]->setTitle(textOf("chongshu"), kPetFont, static_cast<float>(petFont15()), PetColor::white());
    // The attribute tab is shown first; its strip says so.
    retitleTabs(0);
    WyNode* panel = node("10781");
    if (!panel) return false;
    panel->setBackgroundColor(PetColor::panel());
    m_pDescription = childAs<WyTextBox>(panel, kDescriptionBox);
    // A box is made only when nothing holds the tag. If another kind of node does, m_pDescription
    // stays null and descriptions are skipped without an error.
    if (!m_pDescription && !panel->getChildByTag(kDescriptionBox)) {
        const scene2d::Size size = getNodeContentSize(panel);
        m_pDescription = makeBox(panel, kDescriptionBox, size.width - 2, size.height - 10, scene2d::Point(0.5f, 0.5f));
        // Centred in the panel, so the whole box lies inside it.
        if (m_pDescription)
            m_pDescription->setPosition(
                scene2d::Point(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
    }
    // The tab goes up without values; loadDataToAttr fills it when a record arrives and takes the
    // pet id from that record.
    addAttrNode();
    return true;
}

// --- tabs ---

bool PetEvolutionUI::hasTabButtons() const {
    // Guards the switch to another tab: without the full strip an answer may still refill the tab
    // already shown, but it does not replace it.
    return std::all_of(std::begin(m_pTabButtons), std::end(m_pTabButtons), [](WyButton* b) { return b != nullptr; });
}

// The red title is the only mark of the selected tab on the strip. This changes titles alone, so
// callers pair it with replacing the tab node.
void PetEvolutionUI::retitleTabs(int selected) {
    for (int i = 0; i < 4; ++i)
        if (m_pTabButtons[i])
            m_pTabButtons[i]->setTitle(textOf(kTabKeys[i]), kPetFont, static_cast<float>(petFont15()),
                                       i == selected ? PetColor::red() : PetColor::white());
}

// Removes the tab and forgets the three pointers together. A pointer left behind would dangle, and
// shownTab could no longer be relied on. The caller adds the new tab afterwards; adding it first
// would remove it again, since tabs share one tag.
void PetEvolutionUI::switchTab() {
    if (WyNode* root = getWindow()) root->removeChildByTag(kTabTag, true);
    m_pWashTab = nullptr;
    m_pGrownTab = nullptr;
    m_pQualTab = nullptr;
}

WyNode* PetEvolutionUI::tabNode() const { return getWindow() ? childAs<WyNode>(getWindow(), kTabTag) : nullptr; }

// The attribute tab has no pointer of its own and is recognised by elimination: a tab node that
// matches none of the three. A new kind of tab therefore needs its own pointer and test here, or
// it would be taken for the attribute tab.
PetEvolutionUI::Tab PetEvolutionUI::shownTab() const {
    WyNode* tab = tabNode();
    if (!tab) return Tab::None;
    if (tab == m_pQualTab) return Tab::Aptitude;
    if (tab == m_pGrownTab) return Tab::Growth;
    if (tab == m_pWashTab) return Tab::Remodel;
    return Tab::Attributes;
}

// Leaves the window without a tab when the layout cannot be loaded; shownTab then gives None and
// the attribute fill stops.
void PetEvolutionUI::addAttrNode() {
    WyNode* root = getWindow();
    WyNode* tab = root ? parser()->getUIWithFile(kWindowTag, kAttrFile) : nullptr;
    if (!tab) return;
    tab->setTag(kTabTag);
    WyNode* one = pathIn(tab, "1");
    WyNode* two = pathIn(tab, "2");
    if (one && two) {
        one->setBackgroundColor(PetColor::panel());
        two->setBackgroundColor(PetColor::panel());
        // Each icon tag is one below the value label it belongs to: 5, 8 and 11 stand beside
        // labels 6, 9 and 12, which take attack, defence and physique.
        setAttrIcons(one, {5, 8, 11});
    }
    root->addChild(tab);
    if (WyNode* hidden = pathIn(tab, "1-3")) hidden->setIsVisible(false);
}

// Draws the first aptitude as chosen, so the caller has to set m_nAptitudeKind to 0 as well;
// loadDataToQa does this just before. The tab counts as shown only when it is both stored in
// m_pQualTab and attached to the window.
void PetEvolutionUI::addQalifyNode() {
    WyNode* root = getWindow();
    WyNode* tab = root ? parser()->getUIWithFile(kWindowTag, kQualFile) : nullptr;
    if (!tab) return;
    tab->setTag(kTabTag);
    m_pQualTab = tab;
    WyNode* one = pathIn(tab, "1");
    WyNode* two = pathIn(tab, "2");
    if (one && two) {
        one->setBackgroundColor(PetColor::panel());
        two->setBackgroundColor(PetColor::panel());
    }
    for (int i = 0; i < 3; ++i) {
        auto* button = childAs<WyButton>(one, kQualButtons[i]);
        if (!button) continue;
        setButtonImage(button, i == 0 ? kClickImage : kNormalImage);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onQualBtnClicked));
    }
    setImageFile(childAs<WyImage>(one, kQualDots[0]), kDotSelect);
    setAttrIcons(one, kQualIcons);
    root->addChild(tab);
}

// This is the one tab that is put up before its answer arrives. The other three buttons only send
// a request, and their tabs replace the current one when the record has been read, so a lost
// answer leaves the old tab standing.
void PetEvolutionUI::onAttributeBtnClicked(scene2d::Node*) {
    if (!hasTabButtons()) return;
    retitleTabs(0);
    switchTab();
    addAttrNode();
    PetSystem::getSingleton()->queryBaseAttrRequest(m_petId);
}

void PetEvolutionUI::onPromoteQaBtnClicked(scene2d::Node*) {
    if (Hero::_singleton) Hero::_singleton->delGuide();
    PetSystem::getSingleton()->queryQualRequest(m_petId, static_cast<uint8_t>(m_nAptitudeKind));
}

void PetEvolutionUI::onPromoteGrownClicked(scene2d::Node*) {
    PetSystem::getSingleton()->queryGrownRequest(m_petId);
    if (Hero::_singleton) Hero::_singleton->delGuide();
}

void PetEvolutionUI::onWashPulpClicked(scene2d::Node*) {
    PetSystem::getSingleton()->sendRequestPetWashWnd(m_petId);
    WyEngine::WyActivityIndicator::getSingleton()->show();
}

// --- attributes (82) ---

void PetEvolutionUI::loadDataToAttr(WyDataTransStream* stream) {
    if (!stream || !getWindow()) return;
    // Read first: a record cut short changes nothing, not even the tab.
    const __EudBasicInfo__ info(stream);
    if (dropped(info.failed, "basic attributes")) return;
    loadDataToAttr(info);
}

void PetEvolutionUI::loadDataToAttr(const __EudBasicInfo__& info) {
    if (!getWindow()) return;
    // Another tab's nodes are never taken for the attribute tab's: the answer shows its own tab.
    if (shownTab() != Tab::Attributes && hasTabButtons()) {
        retitleTabs(0);
        switchTab();
        addAttrNode();
    }
    WyNode* one = node("799-1");
    WyNode* two = node("799-2");
    // Tested again because the switch above may have been skipped for want of tab buttons or may
    // have failed to load the layout. Only past this point is the pet id taken over, and later
    // requests are sent with it.
    if (shownTab() != Tab::Attributes || !one || !two) return;
    m_petId = info.idEudemon;
    setMarkup(m_pDescription, info.strDescription);
    // The value and percentage share a label: an attack of 120 at 35 percent reads 120(35%).
    const struct {
        int tag;
        uint32_t value;
        uint8_t percent;
    } rows[3] = {{6, info.uAttack, info.ucAttackPercent},
                 {9, info.uDefence, info.ucDefencePercent},
                 {12, info.uPhysique, info.ucPhysiquePercent}};
    for (const auto& row : rows)
        if (auto* label = childAs<WyLabel>(one, row.tag))
            label->setText((num(row.value) + "(" + num(row.percent) + "%)").c_str());
    auto* box = childAs<WyTextBox>(two, 100);
    if (!box && !two->getChildByTag(100)) {
        box = makeBox(two, 100, 120, 280, scene2d::Point(0.5f, 0.5f));
        if (box) box->setPosition(scene2d::Point(two->getContentSize().width / 2, two->getContentSize().height / 2));
    }
    if (box) box->setText(info.strText.getData(), PetColor::white());
}

// --- aptitude (83, 84) ---

unsigned PetEvolutionUI::barTrackValue(int deviceType, float scaleX) {
    // Device type 2 has a fixed track length; on the others the length follows the horizontal
    // scale and is cut to a whole number. barFillValue uses the same scale for the same type,
    // which keeps the fill in proportion to the track.
    if (deviceType == 2) return kBarScaleType2;
    return WyEngine::truncateToUnsigned(static_cast<float>(kBarScale) * scaleX);
}

unsigned PetEvolutionUI::barFillValue(int32_t current, int32_t maximum, int deviceType, float scaleX) {
    const int32_t scale = deviceType == 2 ? kBarScaleType2 : kBarScale;
    // One step is the amount that a single unit of the bar stands for. If the scale were 100, a
    // maximum of 1000 gives a step of 10 and a current value of 450 gives 45 steps; with scaleX
    // 0.5 that is 22.5, cut to 22.
    const int32_t step = maximum / scale;
    // A maximum below the scale leaves the bar empty.
    if (step <= 0 || current <= 0) return 0;
    const int32_t steps = current / step;
    if (deviceType == 2) return static_cast<unsigned>(steps);
    return WyEngine::truncateToUnsigned(static_cast<float>(steps) * scaleX);
}

std::string PetEvolutionUI::costDigits(uint32_t money, uint32_t exp, int32_t third, uint32_t points) {
    std::string out;
    if (money) out += num(money);
    if (exp) out += num(exp);
    if (third) out += num(third);
    if (points) out += num(points);
    return out;
}

// Has two routes: when the aptitude tab is up it is refilled in place and keeps the chosen kind;
// otherwise the record is read first and only then is the tab swapped in, so a bad record leaves
// the present tab alone.
void PetEvolutionUI::loadDataToQa(WyDataTransStream* stream) {
    if (!stream || !getWindow()) return;
    if (!node("799-2-10749") || shownTab() != Tab::Aptitude) {
        if (!hasTabButtons() || m_pQualTab) return;
        const _EudQualInfo_ info(stream);
        if (dropped(info.failed, "aptitude record")) return;
        // Matches the freshly built tab, in which addQalifyNode marks the first button as chosen.
        m_nAptitudeKind = 0;
        retitleTabs(1);
        // Must come before addQalifyNode, because it clears m_pQualTab and removes whatever
        // carries the tab tag.
        switchTab();
        addQalifyNode();
        // Null when the layout could not be loaded; the old tab is gone by then and there is
        // nothing to fill.
        if (m_pQualTab) fillQualTab(info);
        return;
    }
    const _EudQualInfo_ info(stream);
    if (dropped(info.failed, "aptitude record")) return;
    fillQualTab(info);
}

// Fills from top to bottom and stops at the first required node that is missing, so what was
// written before stays and what follows is left as it was. The parts one and two may be null,
// which childAs turns into missing children.
void PetEvolutionUI::fillQualTab(const _EudQualInfo_& info) {
    WyNode* two = node("799-2");
    WyNode* one = node("799-1");
    if (!info.materials.empty()) {
        // Only the first material of the list is shown and can be bought here. Its id and need are
        // kept for refreshMaterialAmount, and its name for the titles and texts of the purchase
        // panels.
        const _EudPromoteQualMaterial_& m = info.materials.front();
        m_qualMaterial = m.idType;
        m_qualNeed = m.usNeed;
        m_qualMaterialName = m.strName;
        setIcon(as<WyImage>(node("799-2-10749")), m.idIcon);
        auto* buy = childAs<WyButton>(two, 54);
        auto* name = childAs<WyLabel>(two, 150);
        auto* need = childAs<WyLabel>(two, 153);
        auto* owned = childAs<WyLabel>(two, 834);
        auto* secondOwned = childAs<WyLabel>(two, 10835);
        if (!buy || !name || !need || !owned || !secondOwned) return;
        // This record travels with the clicks: from the buy button to the count buttons and then
        // to the confirm button. The slot tells the panels which stored name to use; the amount is
        // the need for now and becomes the bought count in confirmWnd.
        PetPurchaseRecord record;
        record.slot = kSlotAptitude;
        record.idType = m.idType;
        record.amount = m.usNeed;
        record.owned = m.usHave;
        record.price = m.nPrice;
        carry(buy, record);
        buy->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onPurchaseBtnClicked));
        const scene2d::Color4B colour = m.usHave < m.usNeed ? PetColor::red() : PetColor::white();
        setLabel(name, m.strName.getData(), colour);
        setLabel(need, std::string(textOf("sheng yi")) + num(m.usNeed), colour);
        setLabel(owned, num(m.usHave), PetColor::gold());
        setLabel(secondOwned, num(info.second.usHave), PetColor::gold());
    }
    // The second material has no purchase record, only an id and a need, which
    // refreshMaterialAmount compares with the bag.
    m_secondMaterial = info.second.idType;
    m_secondNeed = info.second.usNeed;
    setIcon(as<WyImage>(node("799-2-56")), info.second.idIcon);
    auto* secondName = childAs<WyLabel>(two, 157);
    if (!secondName) return;
    secondName->setText(info.second.strName.getData());
    if (info.second.usHave < info.second.usNeed) secondName->setColor(PetColor::red());

    for (int i = 0; i < 3; ++i) {
        auto* label = as<WyLabel>(node(kQualLabels[i]));
        if (!label) return;
        label->setText((num(info.nQual[i]) + "/" + num(info.nQualMax[i])).c_str());
    }
    setMarkup(m_pDescription, info.strDescription);

    // All three buttons are found before a bar is touched, so a layout lacking one keeps its bars
    // as they were.
    WyButton* buttons[3] = {};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = childAs<WyButton>(one, kQualButtons[i]);
        if (!buttons[i]) return;
    }
    const int type = currentDeviceType();
    const float scaleX = getUIScale().x;
    // The six bars are reused as a set or rebuilt as a set. On reuse only the fill changes, since
    // the track depends on the device and scale and not on the record.
    bool reuse = true;
    for (int i = 0; i < 3; ++i)
        reuse = reuse && childAs<WyProgressBar>(buttons[i], kTrackTag + i) &&
                childAs<WyProgressBar>(buttons[i], kFillTag + i);
    for (int i = 0; i < 3; ++i) {
        const unsigned fillValue = barFillValue(info.nQual[i], info.nQualMax[i], type, scaleX);
        if (reuse) {
            childAs<WyProgressBar>(buttons[i], kFillTag + i)->setValue(fillValue);
            continue;
        }
        // Clears a leftover from an incomplete set, so that no tag ends up on two children of the
        // same button.
        buttons[i]->removeChildByTag(kTrackTag + i, true);
        buttons[i]->removeChildByTag(kFillTag + i, true);
        WyProgressBar* track = WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeGay);
        WyProgressBar* fill = WyProgressBar::barWithType(WyEngine::EnumProgressBarTypeRed);
        if (!track || !fill) continue;
        // Track and fill share the window width as their maximum, so equal values mean equal
        // lengths and the fill can be read against the track.
        const unsigned width = WyEngine::truncateToUnsigned(scene2d::Director::getInstance()->getWindowSize().width);
        const struct {
            WyProgressBar* bar;
            int tag;
            unsigned value;
        } bars[2] = {{track, kTrackTag + i, barTrackValue(type, scaleX)}, {fill, kFillTag + i, fillValue}};
        for (const auto& b : bars) {
            b.bar->setTag(b.tag);
            b.bar->setAnchorPoint(scene2d::Point(0, 0));
            setNodePostion(b.bar, 55, 8);
            b.bar->setMaxValue(width);
            b.bar->setValue(b.value);
            buttons[i]->addChild(b.bar);
        }
    }

    // Tag 100 of part 2 is a button here but a text box on the attribute tab. The check of the
    // shown tab before a fill is what keeps the two apart.
    auto* promote = childAs<WyButton>(two, 100);
    // The check box keeps its state in its own tag, so it has to be looked for under both.
    WyButton* check = childAs<WyButton>(two, kCheckOff);
    if (!check) check = childAs<WyButton>(two, kCheckOn);
    if (!promote || !check) return;
    PetPromotionRecord promotion;
    promotion.idEudemon = info.idEudemon;
    promotion.kind = static_cast<uint8_t>(m_nAptitudeKind);
    // Integer division turns the checked tag into 1. The unchecked tag becomes 0 only while
    // kCheckOff is smaller than kCheckOn, so the two constants cannot be swapped or moved freely.
    promotion.option = static_cast<uint8_t>(check->getTag() / kCheckOn);
    carry(promote, promotion);
    promote->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onPromoteQuaClicked));
    if (WyMsgRecive::guideValue == 5 && Hero::_singleton) Hero::_singleton->showGuide(1, promote, "");
    check->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onSelectClicked));

    auto* cost = childAs<WyLabel>(two, 61);
    auto* rate = childAs<WyLabel>(two, 62);
    if (!cost || !rate) return;
    showCostLine(cost, info.uMoney, info.uExp, info.nThird, info.uPoints, info.nThirdHeld);
    rate->setText((std::string(textOf("scuu rate")) + num(info.usRate) + "%").c_str());
}

void PetEvolutionUI::onQualBtnClicked(scene2d::Node* button) {
    if (!button) return;
    // The kind is the position of the tag: 75 is found at position 2. A tag outside the array is
    // ignored. No request is sent here; the new kind goes out with the next query or promotion.
    const int* at = std::find(std::begin(kQualButtons), std::end(kQualButtons), button->getTag());
    if (at == std::end(kQualButtons)) return;
    const int kind = static_cast<int>(at - std::begin(kQualButtons));
    m_nAptitudeKind = kind;
    scene2d::Node* parent = button->getParent();
    for (int i = 0; i < 3; ++i) {
        setImageFile(childAs<WyImage>(parent, kQualDots[i]), i == kind ? kDotSelect : kDot);
        setButtonImage(childAs<WyButton>(parent, kQualButtons[i]), i == kind ? kClickImage : kNormalImage);
    }
}

void PetEvolutionUI::onSelectClicked(scene2d::Node* button) {
    auto* box = dynamic_cast<WyButton*>(button);
    if (!box) return;
    // Clicking flips the tag, and onSelectClicked and fillQualTab read the state back from it. A
    // button with neither tag is left alone. The tag and the option change even if the new picture
    // cannot be found.
    const bool on = box->getTag() == kCheckOff;
    if (!on && box->getTag() != kCheckOn) return;
    box->setTag(on ? kCheckOn : kCheckOff);
    const WyString path = resourceImagePath(on ? kCheckOnImage : kCheckOffImage);
    if (!path.isEmpty()) box->setBackgroundImage(path.getData());
    m_nAptitudeOption = on ? 1 : 0;
}

void PetEvolutionUI::onPromoteQuaClicked(scene2d::Node* button) {
    PetPromotionRecord record;
    // The record only has to be present, as proof that the tab was filled. The request takes kind
    // and option from the members, because those follow clicks made after the record was stored on
    // the button.
    if (!contentOf(button, record)) return;
    PetSystem::getSingleton()->promoteQualRequest(m_petId, static_cast<uint8_t>(m_nAptitudeKind),
                                                  static_cast<uint8_t>(m_nAptitudeOption));
    if (Hero::_singleton) Hero::_singleton->reGuideValue();
}

// --- purchase panels ---

void PetEvolutionUI::onPurchaseBtnClicked(scene2d::Node* button) {
    PetPurchaseRecord record;
    WyNode* ui = uiNode();
    if (!contentOf(button, record) || !ui) return;
    auto* panel = as<WyEngine::WyWindow>(parser()->getUIWithFile(kWindowTag, kPurchaseFile));
    if (!panel) return;
    panel->setBackgroundColor(PetColor::panel());
    if (record.slot == kSlotAptitude || record.slot == kSlotGrowth) {
        const WyString& name = record.slot == kSlotAptitude ? m_qualMaterialName : m_grownMaterialName;
        panel->setTitle((std::string(textOf("bought in")) + name.getData()).c_str());
    }
    // The tag of each button is the count it buys, and confirmWnd reads it back from there. All
    // three carry the same record.
    for (int count : {1, 5, 10}) {
        if (auto* b = childAs<WyButton>(panel, count)) {
            carry(b, record);
            b->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::confirmWnd));
        }
    }
    ui->addChild(panel);
    // Remembered so that removePanels can take the panel off the UI node when this window goes.
    m_panels.emplace_back(panel);
}

void PetEvolutionUI::confirmWnd(scene2d::Node* button) {
    PetPurchaseRecord record;
    if (!contentOf(button, record)) return;
    // Record and count are read before the purchase panel is removed: the button is a child of
    // that panel and may be gone with it.
    const int count = button->getTag();
    if (scene2d::Node* purchase = button->getParent()) {
        // Holds the panel until it has been both detached and struck from m_panels, so it cannot
        // be destroyed in the middle of its own removal.
        const scene2d::RefPtr<scene2d::Node> keep(purchase);
        purchase->removeFromParentAndCleanup(true);
        m_panels.erase(std::remove_if(m_panels.begin(), m_panels.end(),
                                      [purchase](const scene2d::RefPtr<WyNode>& p) { return p.get() == purchase; }),
                       m_panels.end());
    }
    WyNode* ui = uiNode();
    // The count is stored in 16 bits below; 65536 would turn into 0 there, so such values stop
    // here. By now the purchase panel is already closed.
    if (!ui || count <= 0 || count > 0xFFFF) return;
    auto* panel = as<WyEngine::WyWindow>(parser()->getUIWithFile(kWindowTag, kPurchaseConfirmFile));
    if (!panel) return;
    panel->setBackgroundColor(PetColor::panel());
    if (WyNode* three = pathIn(panel, "3")) {
        auto* box = childAs<WyTextBox>(three, kConfirmTextBox);
        if (!box && !three->getChildByTag(kConfirmTextBox)) {
            const scene2d::Size size = getNodeContentSize(three);
            box = makeBox(three, kConfirmTextBox, size.width, size.height - 50, scene2d::Point(0, 0));
            if (box) box->setPosition(scene2d::Point(0, 0));
        }
        // The empty string makes the whole expression a temporary, which the const reference keeps
        // alive to the end of the block. A plain pointer to it would not do that.
        const WyString& name = record.slot == kSlotAptitude ? m_qualMaterialName
                               : record.slot == kSlotGrowth ? m_grownMaterialName
                                                            : WyString();
        // The total is multiplied in 64 bits: a price of 2000000000 for 10 pieces is 20000000000,
        // far beyond 32 bits.
        const std::string text = std::string(textOf("ni que ding hua feo")) +
                                 num(int64_t(record.price) * int64_t(count)) + textOf("dian quan") + num(count) +
                                 textOf("yige") + name.getData() + textOf("yesOrno");
        if (box) box->setText(text.c_str(), PetColor::white());
    }
    // From here on the amount is the count to buy and no longer the need; onSureClicked sends it
    // as it stands.
    record.amount = static_cast<uint16_t>(count);
    if (auto* sure = childAs<WyButton>(panel, 1)) {
        carry(sure, record);
        sure->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onSureClicked));
    }
    if (auto* cancel = childAs<WyButton>(panel, 2))
        cancel->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onCancelClicked));
    ui->addChild(panel);
    m_panels.emplace_back(panel);
}

void PetEvolutionUI::onSureClicked(scene2d::Node* button) {
    PetPurchaseRecord record;
    // Read before onCancelClicked takes the panel, and with it this button, away. Without a record
    // the panel still closes but nothing is sent.
    const bool carries = contentOf(button, record);
    onCancelClicked(button);
    if (carries) PetSystem::getSingleton()->sendPurchaseRequest(record.idType, record.amount);
}

void PetEvolutionUI::onCancelClicked(scene2d::Node* button) {
    // Serves both the cancel button and onSureClicked. It relies on the button being a direct
    // child of the panel: with a container in between, only the container would be removed and
    // m_panels would keep the panel.
    scene2d::Node* panel = button ? button->getParent() : nullptr;
    if (!panel) return;
    const scene2d::RefPtr<scene2d::Node> keep(panel);
    panel->removeFromParentAndCleanup(true);
    m_panels.erase(std::remove_if(m_panels.begin(), m_panels.end(),
                                  [panel](const scene2d::RefPtr<WyNode>& p) { return p.get() == panel; }),
                   m_panels.end());
}

// --- growth (78, 79, 81) ---

void PetEvolutionUI::addPromoteGrownNode() {
    WyNode* root = getWindow();
    WyNode* tab = root ? parser()->getUIWithFile(kWindowTag, kGrownFile) : nullptr;
    if (!tab) return;
    tab->setTag(kTabTag);
    WyNode* parts[4] = {pathIn(tab, "1"), pathIn(tab, "2"), pathIn(tab, "3"), pathIn(tab, "173")};
    // All four parts are required before the tab is adopted. Otherwise m_pGrownTab stays null,
    // which showGrownTab reports as a failure.
    if (!std::all_of(std::begin(parts), std::end(parts), [](WyNode* n) { return n != nullptr; })) return;
    for (WyNode* part : parts) part->setBackgroundColor(PetColor::panel());
    m_pGrownTab = tab;
    root->addChild(tab);
}

// Asks whether showGrownTab could succeed without changing the window. The loaders call it before
// reading the stream and make the switch afterwards, so a record cut short does not cost the user
// the current tab.
bool PetEvolutionUI::canShowGrownTab() const {
    return (node("799-3") && node("799-173") && shownTab() == Tab::Growth) || (hasTabButtons() && !m_pGrownTab);
}

// The growth tab shown, switching to it when another is; false when it cannot be.
bool PetEvolutionUI::showGrownTab() {
    if (node("799-3") && node("799-173") && shownTab() == Tab::Growth) return true;
    if (!hasTabButtons() || m_pGrownTab) return false;
    // Star buttons carry positions in this list, so it is emptied together with the tab that held
    // them.
    m_stars.clear();
    retitleTabs(2);
    switchTab();
    addPromoteGrownNode();
    return m_pGrownTab != nullptr;
}

void PetEvolutionUI::loadDataToGrown(WyDataTransStream* stream) {
    if (!stream || !getWindow() || !canShowGrownTab()) return;
    const _EudGrowUpInfo_ info(stream);
    // The order matters: a failed record ends the condition before showGrownTab can replace the
    // tab.
    if (dropped(info.failed, "growth record") || !showGrownTab()) return;
    WyNode* two = node("799-2");
    WyNode* one = node("799-1");
    if (!two || !one) return;
    if (!info.materials.empty()) {
        const __EudGrowUpMaterial__& m = info.materials.front();
        m_grownMaterialName = m.strName;
        m_grownMaterial = m.idType;
        m_grownNeed = m.usNeed;
        auto* buy = childAs<WyButton>(two, 113);
        auto* name = childAs<WyLabel>(two, 111);
        auto* need = childAs<WyLabel>(two, 112);
        auto* owned = childAs<WyLabel>(two, 832);
        if (!buy || !name || !need || !owned) return;
        PetPurchaseRecord record;
        record.slot = kSlotGrowth;
        record.idType = m.idType;
        record.amount = m.usNeed;
        record.owned = m.usHave;
        // The record holds a signed price while the source is unsigned. A price of 3000000000 is
        // held at 2147483647 instead of wrapping to a negative one.
        record.price = static_cast<int32_t>(std::min<uint32_t>(m.uPrice, INT32_MAX));
        carry(buy, record);
        buy->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onPurchaseBtnClicked));
        setIcon(childAs<WyImage>(two, 110), m.idIcon);
        const scene2d::Color4B colour = m.usHave < m.usNeed ? PetColor::red() : PetColor::white();
        setLabel(name, m.strName.getData(), colour);
        setLabel(need, std::string(textOf("sheng yi")) + num(m.usNeed), colour);
        setLabel(owned, num(m.usHave), PetColor::gold());
    }
    setMarkup(m_pDescription, info.strDescription);
    if (auto* promote = childAs<WyButton>(two, 117)) {
        carry(promote, info.idEudemon);
        promote->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onPromoteBtnClicked));
        if (WyMsgRecive::guideValue == 4 && Hero::_singleton) Hero::_singleton->showGuide(1, promote, "");
    }
    if (auto* look = childAs<WyImage>(two, 107)) {
        setIcon(look, info.idIcon);
        look->setIsVisible(false);
    }
    auto* growth = childAs<WyLabel>(two, 106);
    auto* limit = childAs<WyLabel>(two, 108);
    auto* rate = childAs<WyLabel>(two, 115);
    auto* cost = childAs<WyLabel>(two, 116);
    if (!growth || !limit || !rate || !cost) return;
    growth->setText((std::string(textOf("Grow Up")) + ": " + num(info.usGrowth)).c_str());
    limit->setText((std::string(textOf("grow limit recent")) + num(info.usGrowthLimit)).c_str());
    // Rates of 60 and 75 read as 60%(75%) after the caption.
    rate->setText(
        (std::string(textOf("scuu rate")) + num(info.usFirstRate) + "%(" + num(info.usSecondRate) + "%)").c_str());
    showCostLine(cost, info.uMoney, info.uExp, info.nThird, info.uPoints, info.nThirdHeld);

    WyNode* first = childAs<WyNode>(one, 50);
    WyNode* second = childAs<WyNode>(one, 102);
    if (!first || !second) return;
    auto* box1 = childAs<WyTextBox>(first, kFirstTextBox);
    auto* box2 = childAs<WyTextBox>(second, kSecondTextBox);
    // The two text boxes are kept or rebuilt as a pair. If just one exists it is removed and made
    // again with the other.
    if (!box1 || !box2) {
        // A node of another class under either tag ends the fill here, so the removal below
        // touches only text boxes.
        if (first->getChildByTag(kFirstTextBox) && !box1) return;
        if (second->getChildByTag(kSecondTextBox) && !box2) return;
        first->removeChildByTag(kFirstTextBox, true);
        second->removeChildByTag(kSecondTextBox, true);
        const scene2d::Size s1 = getNodeContentSize(first), s2 = getNodeContentSize(second);
        box1 = makeBox(first, kFirstTextBox, s1.width, s1.height - 30, scene2d::Point(0, 0));
        box2 = makeBox(second, kSecondTextBox, s2.width, s2.height - 30, scene2d::Point(0, 0));
        if (!box1 || !box2) return;
        box1->setPosition(scene2d::Point(0, 0));
        box2->setPosition(scene2d::Point(0, 0));
    }
    box1->setText(info.strFirstText.getData(), PetColor::white());
    box2->setText(info.strSecondText.getData(), PetColor::white());
}

void PetEvolutionUI::showEudstrLev(WyDataTransStream* stream) {
    if (!stream || !getWindow() || !canShowGrownTab()) return;
    const _EudGrowthStarInfo_ info(stream);
    if (dropped(info.failed, "star record") || !showGrownTab()) return;
    auto* boxA = as<WyEngine::WyScrollBox>(node("799-3"));
    auto* boxB = as<WyEngine::WyScrollBox>(node("799-173"));
    if (boxA) boxA->setScrollHorizontal(false);
    if (boxB) boxB->setScrollHorizontal(false);
    WyNode* rowA = childAs<WyNode>(boxA, 0);
    WyNode* rowB = childAs<WyNode>(boxB, 0);
    // The first row is required; the second is optional and is tested only after the first has
    // been filled.
    if (!rowA) return;
    // Each answer shows its stars alone: the list and the slots start empty.
    m_stars.clear();
    // Empties the slots but keeps them, because they belong to the layout and place() looks them
    // up by tag for the next answer.
    const auto clearSlots = [](WyNode* row) {
        if (!row) return;
        const scene2d::NodeArray* slots = row->getChildren();
        for (int i = 0; i < slots->count(); ++i)
            if (scene2d::Node* slot = slots->at(i)) slot->removeAllChildrenWithCleanup(true);
    };
    clearSlots(rowA);
    clearSlots(rowB);
    // Star i goes into the slot with tag i, and false means the slots ran out. The button carries
    // indexBase + i: with a base of 5 the third star carries 7, its position in m_stars.
    const auto place = [this](WyNode* row, const std::vector<_EudStarInfo_>& list, bool lastBig, size_t indexBase) {
        for (size_t i = 0; i < list.size(); ++i) {
            WyNode* slot = childAs<WyNode>(row, static_cast<int>(i));
            if (!slot) return false;
            const bool last = i + 1 == list.size();
            WyNode* star = parser()->getUIWithFile(kWindowTag, last && lastBig ? kLastStarFile : kStarFile);
            // Added before the star node is checked. If it were skipped for a star whose layout
            // failed to load, later buttons would point at the wrong entry.
            m_stars.push_back(list[i]);
            if (!star) continue;
            if (auto* button = childAs<WyButton>(star, 1)) {
                carry(button, static_cast<int32_t>(indexBase + i));
                button->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onStarClicked));
            }
            star->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            star->setPosition(scene2d::Point(slot->getContentSize().width / 2, slot->getContentSize().height / 2));
            slot->addChild(star);
        }
        return true;
    };
    // The second list fills the first row and so opens m_stars at position 0. Its last star uses
    // the other layout only when the level ends in 9: level 19 does, level 20 does not.
    if (!place(rowA, info.second, info.ucLevel % 10 == 9, 0)) return;
    if (!rowB) return;
    // Continues after the entries of the first row. With 9 stars there, the third star of this row
    // has index 11. The early return above guarantees that the first list was stored in full.
    place(rowB, info.first, true, info.second.size());
}

void PetEvolutionUI::onPromoteBtnClicked(scene2d::Node*) {
    if (Hero::_singleton) Hero::_singleton->reGuideValue();
    PetSystem::getSingleton()->sendPromoteGrownRequest(m_petId);
}

void PetEvolutionUI::onStarClicked(scene2d::Node* button) {
    int32_t index = -1;
    // A negative index or one past the list is ignored, so a button without a matching entry shows
    // no message.
    if (!contentOf(button, index) || index < 0 || static_cast<size_t>(index) >= m_stars.size()) return;
    showMessage(m_stars[static_cast<size_t>(index)].strText.getData());
}

// --- remodel (87, 88, 89, 92) ---

WyProgressBar* PetEvolutionUI::getProgressBarEx(int type) {
    // Checked before the cast, so a number outside the enum range gives null instead of an invalid
    // bar type.
    if (type < WyEngine::EnumProgressBarTypeGay || type > WyEngine::EnumProgressBarTypeGreen) return nullptr;
    WyProgressBar* bar = WyProgressBar::barWithType(static_cast<WyEngine::EnumProgressBarType>(type));
    if (!bar) return nullptr;
    bar->setMaxValue(WyEngine::truncateToUnsigned(320 * getUIScale().x));
    bar->setAnchorPoint(scene2d::Point(0, 0));
    bar->setPosition(scene2d::Point(0, 4));
    return bar;
}

void PetEvolutionUI::addWashNode() {
    // Lets loadDataToWash call this for each answer: a remodel tab that is already up is kept and
    // refilled.
    if (m_pWashTab) return;
    WyNode* root = getWindow();
    WyNode* tab = root ? parser()->getUIWithFile(kWindowTag, kWashFile) : nullptr;
    if (!tab) return;
    WyNode* one = pathIn(tab, "1");
    WyNode* two = pathIn(tab, "2");
    auto* wash = as<WyButton>(pathIn(tab, "1-136"));
    auto* batch = as<WyButton>(pathIn(tab, "1-137"));
    auto* buy = as<WyButton>(pathIn(tab, "1-35"));
    auto* talent = as<WyButton>(pathIn(tab, "1-124"));
    // Required nodes are checked before m_pWashTab is set, so a non-null pointer means the tab has
    // its buttons. Removing a previous tab is left to the caller.
    if (!one || !two || !wash || !batch || !buy || !talent) return;
    tab->setTag(kTabTag);
    m_pWashTab = tab;
    one->setBackgroundColor(PetColor::panel());
    two->setBackgroundColor(PetColor::panel());
    talent->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onDoubleTalentBtnClicked));
    const float size = static_cast<float>(gFontSizeMake(15));
    wash->setTitle(textOf("chongshu"), kPetFont, size, PetColor::white());
    wash->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onWashAffirmBtnClicked));
    batch->setTitle(textOf("piliangchongshu"), kPetFont, size, PetColor::white());
    batch->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onBatchWashAffirmBtnClicked));
    buy->setSelectorOnButtonClicked(this, S2D_NODEFN(PetEvolutionUI::onBuyMaterialBtnClicked));
    root->addChild(tab);
}

void PetEvolutionUI::loadDataToWash(WyDataTransStream* stream) {
    WyNode* root = getWindow();
    if (!stream || !root || !hasTabButtons()) return;
    const __EudRemodeInfo__ info(stream);
    if (dropped(info.failed, "remodel record")) return;
    retitleTabs(3);
    // Not done through switchTab, which would also drop a remodel tab that is already shown. Only
    // another tab is removed; after that the other two pointers must be cleared because their
    // nodes may be gone.
    if (tabNode() && !m_pWashTab) root->removeChildByTag(kTabTag, true);
    m_pGrownTab = nullptr;
    m_pQualTab = nullptr;
    addWashNode();
    if (!m_pWashTab) return;
    setMarkup(m_pDescription, info.strDescription);
    WyNode* tab = m_pWashTab;
    WyLabel* values[3] = {as<WyLabel>(pathIn(tab, "1-30")), as<WyLabel>(pathIn(tab, "1-31")),
                          as<WyLabel>(pathIn(tab, "1-32"))};
    auto* cost = as<WyLabel>(pathIn(tab, "1-134"));
    auto* need = as<WyLabel>(pathIn(tab, "1-33"));
    auto* name = as<WyLabel>(pathIn(tab, "1-34"));
    auto* text = as<WyTextBox>(pathIn(tab, "2-80"));
    auto* buy = as<WyButton>(pathIn(tab, "1-35"));
    WyNode* bars[3] = {pathIn(tab, kWashBars[0]), pathIn(tab, kWashBars[1]), pathIn(tab, kWashBars[2])};
    // Unlike the aptitude fill, this one checks these nodes up front, so a missing one leaves the
    // old values untouched. The casts give the list one common element type.
    for (WyNode* n : {static_cast<WyNode*>(values[0]), static_cast<WyNode*>(values[1]), static_cast<WyNode*>(values[2]),
                      static_cast<WyNode*>(cost), static_cast<WyNode*>(need), static_cast<WyNode*>(name),
                      static_cast<WyNode*>(text), static_cast<WyNode*>(buy), bars[0], bars[1], bars[2]})
        if (!n) return;
    // The bars and percent labels are made anew below; without this each further answer would
    // stack another set on top.
    for (WyNode* bar : bars) bar->removeAllChildrenWithCleanup(true);
    const uint32_t attrs[3] = {info.uAttack, info.uDefence, info.uPhysique};
    for (int i = 0; i < 3; ++i) setLabel(values[i], num(attrs[i]), PetColor::gold());
    const Hero* hero = Hero::_singleton;
    // Without a hero the cost is drawn as affordable.
    const bool poor = hero && int64_t(info.uMoney) > int64_t(hero->getMoney());
    setLabel(cost, std::string(textOf("fei yong")) + num(info.uMoney), poor ? PetColor::red() : PetColor::gold());
    m_washCost = info.uMoney;
    setMarkup(text, info.strText);

    auto* image = as<WyImage>(pathIn(tab, "1-130"));
    if (!image) return;
    image->removeAllChildrenWithCleanup(true);
    const __EudGrowUpMaterial__& m = info.material;
    setLabel(need, std::string(textOf("sheng yi")) + num(m.usNeed), PetColor::gold());
    // The owned count is put on the picture and the material id is taken over only when the icon
    // could be set. refreshMaterialAmount later updates the count only where this label exists.
    if (setIcon(image, m.idIcon)) {
        setOwnedCountLabel(image, m.usHave);
        m_washMaterial = m.idType;
    }
    setLabel(name, m.strName.getData(), m.usHave < m.usNeed ? PetColor::red() : PetColor::white());
    m_washNeed = m.usNeed;
    const PetMaterialContent content(m);
    content.putOn(buy);
    m_buy.setLatest(content);

    const int type = currentDeviceType();
    const float scaleX = getUIScale().x;
    const uint8_t percents[3] = {info.ucAttackPercent, info.ucDefencePercent, info.ucPhysiquePercent};
    for (int i = 0; i < 3; ++i) {
        WyProgressBar* track = getProgressBarEx(WyEngine::EnumProgressBarTypeGay);
        WyProgressBar* fill = getProgressBarEx(WyEngine::EnumProgressBarTypeGreen);
        if (track && fill) {
            track->setValue(barTrackValue(type, scaleX));
            bars[i]->addChild(track);
            fill->setMaxValue(WyEngine::truncateToUnsigned(320 * scaleX));
            fill->setValue(washFillValue(percents[i], type, scaleX));
            // The fill is a child of the track, which getProgressBarEx has already raised by 4.
            // Keeping the fill's own offset would raise it twice.
            fill->setPosition(scene2d::Point(0, 0));
            track->addChild(fill);
        }
        // The percentage is shown even when the bars could not be made. It is centred on the top
        // edge of the holder.
        const std::string label = num(percents[i]) + "%";
        if (WyLabel* tip =
                WyLabel::labelWithStringFont(label.c_str(), kPetFont, static_cast<float>(gFontSizeMake(12)))) {
            tip->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
            tip->setPosition(scene2d::Point(bars[i]->getContentSize().width / 2, bars[i]->getContentSize().height));
            bars[i]->addChild(tip);
        }
    }
}

// Device type 2 takes the percentage as the bar value. Elsewhere the division by 100 drops the
// fraction before scaling: with a scale of 150, 33 percent gives 49, and scaleX 2 makes that 98.
// The product is computed as an int, so it does not overflow the 8-bit type.
unsigned PetEvolutionUI::washFillValue(uint8_t percent, int deviceType, float scaleX) {
    if (deviceType == 2) return percent;
    return WyEngine::truncateToUnsigned(static_cast<float>(percent * kBarScale / 100) * scaleX);
}

void PetEvolutionUI::onWashAffirmBtnClicked(scene2d::Node*) { PetSystem::getSingleton()->sendWashAffirmInfo(m_petId); }

void PetEvolutionUI::onBatchWashAffirmBtnClicked(scene2d::Node*) {
    PetSystem::getSingleton()->sendRequestBatchWashWnd(m_petId);
}

void PetEvolutionUI::onDoubleTalentBtnClicked(scene2d::Node*) {
    PetSystem::getSingleton()->sendRequestPetDoubleTalentWnd(m_petId);
}

// The purchase runs in three steps through m_buy: this opens the dialog on the remodel tab,
// onBuyNumBtnClicked asks for confirmation of a count, and onAffirmBuyBtnClicked completes it.
void PetEvolutionUI::onBuyMaterialBtnClicked(scene2d::Node* button) {
    if (!m_pWashTab) return;
    m_buy.open(m_pWashTab, button, this, S2D_NODEFN(PetEvolutionUI::onBuyNumBtnClicked));
}

void PetEvolutionUI::onBuyNumBtnClicked(scene2d::Node* button) {
    m_buy.askCount(button, this, S2D_NODEFN(PetEvolutionUI::onAffirmBuyBtnClicked));
}

void PetEvolutionUI::onAffirmBuyBtnClicked(scene2d::Node* confirmation) {
    // Either place can be missing by the time of the confirmation: the evolution child may not
    // exist and the remodel tab may have been replaced, so both can be passed as null.
    WyNode* evolution = getWindow() ? childAs<WyNode>(getWindow(), kEvolutionTag) : nullptr;
    m_buy.affirm(confirmation, m_pWashTab, evolution);
}

// --- bag refresh, evolution ---

void PetEvolutionUI::refreshMaterialAmount() {
    ItemCtrl* items = ItemCtrl::getSingleton();
    // Only the visible tab is updated, as the material labels of the others do not exist. Counts
    // come from the bag, needs and cost from the last record.
    switch (shownTab()) {
        case Tab::Remodel: {
            const int count = items->getItemAllAmount(m_washMaterial);
            WyNode* tab = m_pWashTab;
            WyNode* image = pathIn(tab, "1-130");
            auto* cost = as<WyLabel>(pathIn(tab, "1-134"));
            auto* name = as<WyLabel>(pathIn(tab, "1-34"));
            if (!image || !cost || !name) return;
            const Hero* hero = Hero::_singleton;
            cost->setColor(hero && hero->getMoney() < m_washCost ? PetColor::red() : PetColor::gold());
            // A negative count is raised to 0 first; cast directly, -1 would become 4294967295 and
            // pass as enough.
            name->setColor(uint32_t(std::max(count, 0)) < m_washNeed ? PetColor::red() : PetColor::white());
            if (image->getChildByTag(kOwnedCountTag)) setOwnedCountLabel(image, uint32_t(std::max(count, 0)));
            break;
        }
        case Tab::Growth: {
            const int count = items->getItemAllAmount(m_grownMaterial);
            if (auto* owned = as<WyLabel>(node("799-2-832"))) owned->setText(num(count).c_str());
            // Here and on the aptitude tab only the step to having enough is drawn, in white. Red
            // is set when a record is filled in.
            if (uint32_t(std::max(count, 0)) >= m_grownNeed) {
                if (auto* l = as<WyLabel>(node("799-2-111"))) l->setColor(PetColor::white());
                if (auto* l = as<WyLabel>(node("799-2-112"))) l->setColor(PetColor::white());
            }
            break;
        }
        case Tab::Aptitude: {
            const int first = items->getItemAllAmount(m_qualMaterial);
            const int second = items->getItemAllAmount(m_secondMaterial);
            if (auto* l = as<WyLabel>(node("799-2-834"))) l->setText(num(first).c_str());
            if (auto* l = as<WyLabel>(node("799-2-10835"))) l->setText(num(second).c_str());
            if (uint32_t(std::max(first, 0)) >= m_qualNeed) {
                if (auto* l = as<WyLabel>(node("799-2-150"))) l->setColor(PetColor::white());
                if (auto* l = as<WyLabel>(node("799-2-153"))) l->setColor(PetColor::white());
            }
            if (uint32_t(std::max(second, 0)) >= m_secondNeed)
                if (auto* l = as<WyLabel>(node("799-2-157"))) l->setColor(PetColor::white());
            break;
        }
        // The attribute tab and an empty slot show no material.
        default:
            break;
    }
}

void PetEvolutionUI::onEvolutionClicked(scene2d::Node*) { PetSystem::getSingleton()->sendPetEvolutionWnd(m_petId); }

void PetEvolutionUI::showEvolutionWnd(WyDataTransStream* stream) {
    if (!stream) return;
    // An open evolution window is reused and just gets the new data. Otherwise one is created,
    // initialised with the current pet, tagged and pushed to the scene before the stream is handed
    // over.
    auto* evolution = dynamic_cast<PetEvolution*>(getCurentSceneWindowController(PetEvolution::kWindowTag));
    if (!evolution) {
        evolution = dynamic_cast<PetEvolution*>(
            ControllerFactory::getSingleton()->generateControllerByTag(PetEvolution::kWindowTag));
        // If the window cannot be built, the method leaves with the stream unread.
        if (!evolution || !evolution->init(m_petId)) return;
        if (evolution->getWindow()) evolution->getWindow()->setTag(PetEvolution::kWindowTag);
        pushWindowControllerToCurentScene(evolution);
    }
    evolution->loadEvolutionData(stream);
}
