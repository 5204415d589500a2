/*
 * Runs the gem carving window and the window that compares a carve's result with the lines the gem
 * has now. The carving window keeps its own copy of the last gem record and draws from that, while
 * the line states are static and so outlive the window. Clicks either change a lock locally and
 * redraw, or send a request through PreciouStoneSystem, whose answer comes back as a new record or
 * a new comparison window. The comparison window stores no record itself: it asks the open carving
 * window for the current lines and the gem's id.
 */
#include "Items/PreciousStoneCarve.h"

#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Items/HeroBagController.h"
#include "Items/ItemCtrl.h"
#include "Items/PreciouStoneSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/ShellHelpers.h"
#include "World/WorldRecords.h"
#include "World/WyMsgRecive.h"

// All zero means that each line starts inactive, until a record reports it as activated.
int8_t PreciousStoneCarve::lineStates[__Msg_PreciousStoneInfo__::kLines] = {};
int32_t PreciousStoneCarve::lineStatesGemId = 0;

namespace {

constexpr int kLines = __Msg_PreciousStoneInfo__::kLines;
const scene2d::Color4B kBackground(30, 43, 55, 255);
const scene2d::Color4B kEffectColour(247, 213, 76, 255);
const scene2d::Color4B kWhite(255, 255, 255, 255);

// The "%d-%d" label paths of the carving window's lines and of the comparison window's two columns.
const int kCarveLinePaths[kLines][2] = {{5, 12}, {6, 13}, {7, 14}};
const int kRolledPaths[kLines][2] = {{9, 18}, {10, 19}, {11, 20}};
const int kCurrentPaths[kLines][2] = {{6, 15}, {7, 16}, {8, 17}};

std::string text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Joins two tags into a node path: {5, 12} becomes "5-12".
std::string pathOf(const int (&p)[2]) { return std::to_string(p[0]) + "-" + std::to_string(p[1]); }

// A null window gives a null node, and the callers' dynamic_cast passes the null on, so one check
// at the end covers a missing window, a missing node and a node of the wrong type.
WyEngine::WyNode* find(WyEngine::WyWindow* window, const std::string& path) {
    return window ? UIEditorParser::getSingleton()->getNodeByID(path.c_str(), window) : nullptr;
}

WyEngine::WyWindow* loadWindow(int file) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(file));
    if (!window) wyLog("gem windows: window file %d is missing", file);
    return window;
}

// A node that is missing or is no label is skipped, so labels that init does not check for may be
// absent.
void setLabel(WyEngine::WyNode* node, const char* value, const scene2d::Color4B& colour) {
    if (auto* label = dynamic_cast<WyEngine::WyLabel*>(node)) {
        label->setText(value);
        label->setColor(colour);
    }
}

// The gem's icon, centred in its holder, replacing an earlier one.
void showIcon(WyEngine::WyNode* holder, uint32_t iconId) {
    if (!holder) return;
    constexpr int kIconTag = 1;
    // The old icon goes before the new one is looked up, so a gem without an image leaves the
    // holder empty instead of showing the previous gem.
    holder->removeChildByTag(kIconTag, true);
    WyEngine::WyImage* icon = ItemCtrl::getSingleton()->getItemImage(static_cast<int>(iconId), 0);
    if (!icon) return;
    icon->setTag(kIconTag);
    icon->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size& size = holder->getContentSize();
    icon->setPosition(size.width / 2, size.height / 2);
    holder->addChild(icon);
}

// The factor is widened before the product, which could pass 32 bits: 3 * 2,000,000,000 gives
// 6,000,000,000. A negative factor counts as 0.
int64_t costOf(int factor, uint32_t perCarve) { return static_cast<int64_t>(factor < 0 ? 0 : factor) * perCarve; }

}  // namespace

// ---- carving window

WyEngine::WyNode* PreciousStoneCarve::node(const std::string& path) const {
    return find(dynamic_cast<WyEngine::WyWindow*>(getWindow()), path);
}

// The required nodes are looked up in the loaded window before the base init takes it, so a failed
// check leaves the controller without a window. The refresh must come after the base init, because
// node() searches getWindow().
bool PreciousStoneCarve::init(const __Msg_PreciousStoneInfo__& info) {
    WyEngine::WyWindow* window = loadWindow(kWindowTag);
    if (!window) return false;
    for (int i = 0; i < kLines; ++i) {
        if (!dynamic_cast<WyEngine::WyButton*>(find(window, std::to_string(kFirstLineButton + i)))) return false;
        if (!dynamic_cast<WyEngine::WyLabel*>(find(window, pathOf(kCarveLinePaths[i])))) return false;
    }
    auto* carve = dynamic_cast<WyEngine::WyButton*>(find(window, std::to_string(kCarveButton)));
    if (!carve || !dynamic_cast<WyEngine::WyTextBox*>(find(window, std::to_string(kCostText)))) return false;
    if (!WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    for (int i = 0; i < kLines; ++i) {
        // The cast needs no check here, since the loop above has already found a button at each of
        // these tags.
        auto* line = dynamic_cast<WyEngine::WyButton*>(node(std::to_string(kFirstLineButton + i)));
        line->setSelectorOnButtonClicked(this, S2D_NODEFN(PreciousStoneCarve::onLockOrActiveClicked));
    }
    carve->setSelectorOnButtonClicked(this, S2D_NODEFN(PreciousStoneCarve::onCarveClick));
    if (WyMsgRecive::guideValue == kGuideStep) Hero::getSingleton()->showGuide(kGuideSide, carve, "");
    refreshCarveEffect(info);
    return true;
}

// The record is copied because the caller's one is a local that ends with the message. A new
// record for the same gem keeps the line states, so the locks chosen by the player survive a
// refresh; another gem's id sets them back to inactive.
void PreciousStoneCarve::takeRecord(const __Msg_PreciousStoneInfo__& info) {
    stoneInfo = std::make_unique<__Msg_PreciousStoneInfo__>(info);
    if (info.gemItemId != lineStatesGemId) {
        lineStatesGemId = info.gemItemId;
        for (int8_t& state : lineStates) state = kLineInactive;
    }
}

// The record has to be taken first: the labels, the line images and the cost are drawn from the
// stored copy and from the line states that takeRecord may reset.
void PreciousStoneCarve::refreshCarveEffect(const __Msg_PreciousStoneInfo__& info) {
    takeRecord(info);
    showIcon(node(std::to_string(kIconNode)), stoneInfo->iconId);
    setLabel(node(std::to_string(kNameLabel)), stoneInfo->name.getData(), kWhite);
    for (int i = 0; i < kLines; ++i)
        setLabel(node(pathOf(kCarveLinePaths[i])), stoneInfo->effectText[i].getData(), kEffectColour);
    setEffectIcon();
}

// Brings the line states up to date with the record, then draws the buttons and the cost from
// them. An activated line moves from inactive to open, while a locked one stays locked, so a
// refresh does not undo a lock.
void PreciousStoneCarve::setEffectIcon() {
    if (!stoneInfo) return;
    int locked = 0;
    for (int i = 0; i < kLines; ++i) {
        if (stoneInfo->activated[i] == 1 && lineStates[i] == kLineInactive) lineStates[i] = kLineOpen;
        // A state outside 0 to 2 is drawn as inactive, which keeps the index inside kLineImages.
        const int state = lineStates[i] >= kLineInactive && lineStates[i] <= kLineLocked ? lineStates[i] : 0;
        if (auto* button = dynamic_cast<WyEngine::WyButton*>(node(std::to_string(kFirstLineButton + i)))) {
            const WyString file = resourceImagePath(kLineImages[state]);
            if (!file.isEmpty()) button->setBackgroundImage(file.getData());
        }
        locked += lineStates[i] == kLineLocked;
    }
    // The locks choose the cost factor: none gives 1, one gives lockFactorOne, two or more give
    // lockFactorTwo. With states 2, 1, 2 there are two locks, so lockFactorTwo applies.
    int factor = 1;
    if (locked == 1) factor = stoneInfo->lockFactorOne;
    if (locked >= 2) factor = stoneInfo->lockFactorTwo;
    showCarveCost(factor);
}

// Essence comes first: when more is owned than the carve needs, the text names only essence.
// Otherwise it lists the money and premium costs that are not zero.
std::string PreciousStoneCarve::carveCostText(int factor) const {
    if (!stoneInfo) return "";
    const __Msg_PreciousStoneInfo__& info = *stoneInfo;
    std::string out = text("diaozhuoxuyao");
    const int64_t essence = costOf(factor, info.essencePerCarve);
    if (essence < static_cast<int64_t>(info.essenceOwned)) {
        out += text("baoshijinghua") + "*3" + std::to_string(essence) + "_" + text("dangqianbaoshijinghuashu") + "*3" +
               std::to_string(info.essenceOwned);
        return out;
    }
    const __SRV_USER_INFO__* hero = Hero::getSingleton()->getUserInfo();
    const int64_t money = costOf(factor, info.moneyPerCarve);
    // The mark before the number tells whether the hero can pay: "*2" for too little, "*3" for
    // enough. Without a hero record the owned amount counts as 0.
    if (money != 0) {
        const int64_t owned = hero ? hero->uMoney : 0;
        out += text("carvexiaohaoyanliang") + (owned < money ? "*2" : "*3") + std::to_string(money);
    }
    const int64_t emoney = costOf(factor, info.emoneyPerCarve);
    if (emoney != 0) {
        // The premium cost is not zero here, so the factor is above 0; a money price other than 0
        // therefore means that the money part was written and needs the separator.
        if (info.moneyPerCarve != 0) out += "_";
        // Coupons and premium currency pay together, and the sum is made in 64 bits so that it
        // cannot overflow.
        const int64_t owned = hero ? static_cast<int64_t>(hero->nCoupon) + hero->uEmoney : 0;
        out += text("carvexiaohaodianjuan") + (owned < emoney ? "*2" : "*3") + std::to_string(emoney) +
               text("you xian xiao hao li quan");
    }
    return out;
}

void PreciousStoneCarve::showCarveCost(int factor) {
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(node(std::to_string(kCostText))))
        box->setText(carveCostText(factor).c_str(), kWhite);
}

void PreciousStoneCarve::onLockOrActiveClicked(scene2d::Node* button) {
    if (!button || !stoneInfo) return;
    const int line = button->getTag() - kFirstLineButton;
    if (line < 0 || line >= kLines) return;
    switch (lineStates[line]) {
        case kLineInactive:
            PreciouStoneSystem::sendActivationAttributes(stoneInfo->gemItemId, line);
            break;
        case kLineLocked:
            lineStates[line] = kLineOpen;
            setEffectIcon();
            break;
        case kLineOpen: {
            bool otherOpen = false;
            for (int i = 0; i < kLines; ++i) otherOpen |= i != line && lineStates[i] == kLineOpen;
            if (!otherOpen) {
                showMessage(text("wufasuodingquanbu").c_str());
                return;
            }
            lineStates[line] = kLineLocked;
            setEffectIcon();
            break;
        }
        default:
            break;
    }
}

void PreciousStoneCarve::onCarveClick(scene2d::Node*) {
    if (!stoneInfo) return;
    Hero::getSingleton()->delGuide();
    // Only locked lines set a bit: states 2, 1, 2 give 1 + 4 = 5.
    int8_t mask = 0;
    for (int i = 0; i < kLines; ++i)
        if (lineStates[i] == kLineLocked) mask = static_cast<int8_t>(mask | (1 << i));
    PreciouStoneSystem::sendCarve(stoneInfo->gemItemId, mask);
}

// ---- comparison window

WyEngine::WyNode* PreciousStoneCarveComPare::node(const std::string& path) const {
    return find(dynamic_cast<WyEngine::WyWindow*>(getWindow()), path);
}

// The buttons are checked before the base init and wired at the end. Icon, name and effect labels
// may be missing, as the helpers skip null nodes.
bool PreciousStoneCarveComPare::init(const _gempolish_& result) {
    WyEngine::WyWindow* window = loadWindow(kWindowTag);
    if (!window) return false;
    auto* keep = dynamic_cast<WyEngine::WyButton*>(find(window, std::to_string(kKeepButton)));
    auto* discard = dynamic_cast<WyEngine::WyButton*>(find(window, std::to_string(kDiscardButton)));
    if (!keep || !discard || !WyEngine::WyWindowController::init(window)) return false;
    window->setBackgroundColor(kBackground);
    showIcon(node(std::to_string(kIconNode)), result.iconId);
    setLabel(node(std::to_string(kNameLabel)), result.name.getData(), kWhite);
    for (int i = 0; i < kLines; ++i)
        setLabel(node(pathOf(kRolledPaths[i])), result.effectText[i].getData(), kEffectColour);
    // The current lines come from the open carving window. Without it, or before it has a record,
    // that column is left as the window file has it.
    auto* carve = dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(PreciousStoneCarve::kWindowTag));
    if (const __Msg_PreciousStoneInfo__* current = carve ? carve->getStoneInfo() : nullptr) {
        for (int i = 0; i < kLines; ++i)
            setLabel(node(pathOf(kCurrentPaths[i])), current->effectText[i].getData(), kEffectColour);
    }
    keep->setSelectorOnButtonClicked(this, S2D_NODEFN(PreciousStoneCarveComPare::onKeepClick));
    discard->setSelectorOnButtonClicked(this, S2D_NODEFN(PreciousStoneCarveComPare::onDiscardClick));
    if (WyMsgRecive::guideValue == kGuideStep) Hero::getSingleton()->showGuide(kGuideSide, discard, "");
    return true;
}

// The gem's id is known only through the carving window's record; if that is gone, nothing is sent
// and this window stays open.
void PreciousStoneCarveComPare::onKeepClick(scene2d::Node*) {
    auto* carve = dynamic_cast<PreciousStoneCarve*>(getCurentSceneWindowController(PreciousStoneCarve::kWindowTag));
    const __Msg_PreciousStoneInfo__* current = carve ? carve->getStoneInfo() : nullptr;
    if (!current) return;
    PreciouStoneSystem::onSendGemPolishSave(static_cast<uint32_t>(current->gemItemId));
    // Removing the window may drop the last reference to this controller while its handler still
    // runs, so the local reference keeps it alive until the return.
    scene2d::RefPtr<PreciousStoneCarveComPare> hold(this);
    removeCurentSceneWindowController(this);
}

// Discarding sends nothing to the server. At the guide's step it also closes the carving window,
// moves the guide on and lets the bag window, if open, show its own part.
void PreciousStoneCarveComPare::onDiscardClick(scene2d::Node*) {
    scene2d::RefPtr<PreciousStoneCarveComPare> hold(this);
    removeCurentSceneWindowController(this);
    if (WyMsgRecive::guideValue != kGuideStep) return;
    removeCurentSceneWindowController(PreciousStoneCarve::kWindowTag);
    WyMsgRecive::guideValue = kStepAfterGuide;
    if (auto* bag = dynamic_cast<HeroBagController*>(getCurentSceneWindowController(kBagWindowTag)))
        bag->showItemGuide();
}
