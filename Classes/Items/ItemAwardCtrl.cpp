/*
 * Builds the award windows for treasure boxes and gift boxes and turns the player's clicks into
 * requests to the server. Either init method parses its record from the stream first, then builds
 * the frame, the grid of cells and, for a gift box, the button. A click on a treasure box sends a
 * pick and remembers the box; the awarded type comes back later through showResult, which fills in
 * the boxes. A gift box is settled by its button, after which the window closes itself. Cells
 * carry their data in the tag: a closed box has its index there, a cell showing an entry has the
 * item type id.
 */
#include "Items/ItemAwardCtrl.h"

#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyWindow.h"
#include "Items/ItemCtrl.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "scene2d/Director.h"

namespace {

const scene2d::Color4B kFrameColour(0, 0, 0, 160);
const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kCellImage = "img/ItemNullBg.png";
constexpr const char* kCellSelectedImage = "img/ItemNullSelect.png";
constexpr const char* kClosedBoxImage = "img/midTreasureChests.png";
constexpr const char* kGiftButtonImage = "img/SetBtn.png";
constexpr const char* kGiftButtonSelectedImage = "img/SetBtnSelect.png";
constexpr float kBoxRowHeight = 47;

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Device type 6 takes the size as given. Other devices pass it through gFontSizeMake, which is
// handed a whole number, so a fraction in the size would be lost there.
float fontSize(float size) {
    return currentDeviceType() == 6 ? size : static_cast<float>(gFontSizeMake(static_cast<int>(size)));
}

WyEngine::WyLabel* label(const char* value, float size) {
    return WyEngine::WyLabel::labelWithStringFont(value, "Arial", fontSize(size));
}

bool wide() { return currentDeviceType() == ItemAwardCtrl::kWideDeviceType; }

// Rows of five: the rows below the first.
int rowsBelowFirst(int count) { return (count - 1) / ItemAwardCtrl::kPerRow; }

}  // namespace

ItemAwardCtrl::~ItemAwardCtrl() = default;

// Shared by both init methods. The tag set here is the one endWindow removes the controller by, so
// it has to stay kWindowTag. A null result means no window could be made or the base class refused
// it, and the caller then gives up.
WyEngine::WyWindow* ItemAwardCtrl::makeFrame(float width, float height, const char* titleKey) {
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    if (!window) return nullptr;
    window->setTag(kWindowTag);
    window->setContentSize(scene2d::Size(width, height));
    window->setBackgroundColor(kFrameColour);
    window->setTitle(text(titleKey), "Arial", fontSize(kTitleFontSize), kWhite);
    window->setBackButtonVisibled(false);
    window->setCloseButtonVisibled(true);
    window->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    window->setPosition(win.width / 2, win.height / 2);
    if (!WyEngine::WyWindowController::init(window)) return nullptr;
    return window;
}

// Column and row count from 0 at the top left, while y grows upwards, so rows are subtracted from
// top. With top 250, offset 47 and row 0 the upper edge lies at 250 - 10 - 47 = 193; each further
// row is lower by the cell's height plus 5. Positions are cut to whole numbers. The window becomes
// the parent, so the returned pointer is borrowed.
WyEngine::WyButton* ItemAwardCtrl::makeCell(int column, int row, float top, float offset) {
    WyEngine::WyButton* cell = WyEngine::WyButton::button();
    if (!cell) return nullptr;
    const WyString background = resourceImagePath(kCellImage);
    const WyString selected = resourceImagePath(kCellSelectedImage);
    if (!background.isEmpty()) cell->setBackgroundImage(background.getData());
    if (!selected.isEmpty()) cell->setSelectedImage(selected.getData());
    cell->setAnchorPoint(scene2d::Point(0, 1));
    const scene2d::Size& size = cell->getContentSize();
    const int x = static_cast<int>((size.width + 5) * static_cast<float>(column) + 10);
    const int y = static_cast<int>(top - ((size.height + 5) * static_cast<float>(row) + 10) - offset);
    cell->setPosition(static_cast<float>(x), static_cast<float>(y));
    getWindow()->addChild(cell);
    return cell;
}

void ItemAwardCtrl::showEntry(WyEngine::WyButton* cell, const AwardEntry& entry) {
    if (!cell) return;
    // The click handlers read the type id back from this tag. Ids above 2147483647 turn negative
    // as an int but keep their bits, so casting back to uint32_t restores them.
    cell->setTag(static_cast<int>(entry.typeId));
    const WyString icon = ItemCtrl::getItemImagePath(static_cast<int>(entry.iconId));
    if (!icon.isEmpty()) cell->setTitle(icon.getData());
    const std::string count = std::to_string(entry.count);
    if (WyEngine::WyLabel* amount = label(text(count.c_str()), kTextFontSize)) {
        amount->setAnchorPoint(scene2d::Point(1, 0));
        amount->setPosition(cell->getContentSize().width - 2, 2);
        cell->addChild(amount);
    }
}

void ItemAwardCtrl::darken(WyEngine::WyButton* cell) {
    if (!cell) return;
    WyEngine::WyNode* dark = WyEngine::WyNode::node();
    if (!dark) return;
    dark->setContentSize(cell->getContentSize());
    dark->setBackgroundColor(kFrameColour);
    // The tag lets onClickGiftBoxItem find this cover again and take it off when another gift is
    // chosen.
    dark->setTag(kDarkNode);
    cell->addChild(dark);
}

bool ItemAwardCtrl::initTreasureBox(WyDataTransStream* stream, uint32_t itemId) {
    auto record = std::make_unique<Drop_Item_Name_Bag>(stream);
    // A record cut short is rejected before any member or window is touched, so a false result
    // here leaves the controller as it was.
    if (record->failed) {
        wyLog("ItemAwardCtrl: treasure box cut short, dropped");
        return false;
    }
    treasureBoxItemId = itemId;
    const int extras = static_cast<int>(record->extras.size());
    const int boxes = static_cast<int>(record->contents.size());
    const float width = wide() ? 275 : 250;
    // Each started row of five beyond the first adds 47. Five extras give 0 further rows and a
    // height of 319; seven give (7 - 1) / 5 = 1 row and 366.
    const float height = extras == 0 ? 250 : static_cast<float>(rowsBelowFirst(extras) * 47 + 319);
    WyEngine::WyWindow* window = makeFrame(width, height, "open treasure box");
    if (!window) return false;
    treasureBox = std::move(record);

    if (WyEngine::WyLabel* prompt = label(text("please get award"), kTextFontSize)) {
        prompt->setTag(kPromptLabel);
        prompt->setAnchorPoint(scene2d::Point(0, 1));
        prompt->setPosition(10, height - 35);
        window->addChild(prompt);
    }
    const WyString closed = resourceImagePath(kClosedBoxImage);
    for (int i = 0; i < boxes; ++i) {
        WyEngine::WyButton* box = makeCell(i % kPerRow, i / kPerRow, height, kBoxRowHeight);
        if (!box) continue;
        // The index serves as the tag while the box is closed. onClickTreasureBoxItem stores it in
        // pickedBox, and showResult compares it with the position in m_boxes.
        box->setTag(i);
        if (!closed.isEmpty()) box->setTitle(closed.getData());
        box->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemAwardCtrl::onClickTreasureBoxItem));
        m_boxes.push_back(box);
    }
    if (extras == 0) return true;
    float top = height, offset = 30;
    if (!m_boxes.empty()) {
        const WyEngine::WyButton* last = m_boxes.back();
        const float bottom = last->getPosition().y - last->getContentSize().height;
        WyEngine::WyLabel* extra = label(text("extra award"), kTextFontSize);
        if (extra) {
            extra->setTag(kExtraLabel);
            extra->setAnchorPoint(scene2d::Point(0, 1));
            extra->setPosition(10, bottom - 5);
            window->addChild(extra);
        }
        // With boxes present, the extra awards hang below the last one. The label starts 5 under
        // its lower edge and the first row of cells another 22 under that: 10 from makeCell and 12
        // from offset, which leaves room for the label's text.
        top = bottom - 5;
        offset = 12;
    } else if (WyEngine::WyLabel* extra = label(text("extra award"), kTextFontSize)) {
        extra->setTag(kExtraLabel);
        extra->setAnchorPoint(scene2d::Point(0, 1));
        extra->setPosition(10, height - 35);
        window->addChild(extra);
    }
    for (int i = 0; i < extras; ++i) {
        WyEngine::WyButton* cell = makeCell(i % kPerRow, i / kPerRow, top, offset);
        if (!cell) continue;
        showEntry(cell, treasureBox->extras[static_cast<size_t>(i)]);
        // Extra awards are not chosen, so a click on one just asks for its details.
        cell->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemAwardCtrl::onClickMustGetItem));
        m_cells.push_back(cell);
    }
    return true;
}

void ItemAwardCtrl::setBtnInvisible() {
    WyEngine::WyWindow* window = dynamic_cast<WyEngine::WyWindow*>(getWindow());
    if (!window) return;
    window->setTitle("");
    // The extra award label exists only when the record has extras, so a missing label is skipped.
    // The labels must have been built already, which is why openAwardWindow calls this after
    // initTreasureBox.
    for (int tag : {static_cast<int>(kPromptLabel), static_cast<int>(kExtraLabel)})
        if (scene2d::Node* n = window->getChildByTag(tag)) n->setIsVisible(false);
    scene2d::Node* button = window->getChildByTag(kOpenButton);
    if (!button) button = window->getChildByTag(kConfirmButton);
    if (button) button->setIsVisible(false);
}

// The server names a type, not a box. The awarded entry goes to the box the player clicked, and
// the remaining entries fill the other boxes in record order. With contents A, B, C, award B and
// picked box 0, box 0 shows B, box 1 shows A and box 2 shows C.
void ItemAwardCtrl::showResult(int result) {
    if (!treasureBox) return;
    const uint32_t awarded = static_cast<uint32_t>(result);
    const std::vector<AwardEntry>& contents = treasureBox->contents;
    const AwardEntry* picked = nullptr;
    // The size of the list stands for "nothing to skip", since next can reach it only after the
    // last entry. When the type occurs twice, the first copy is the one left out and the second
    // still appears in another box.
    size_t skipped = contents.size();
    for (size_t i = 0; i < contents.size(); ++i) {
        if (contents[i].typeId == awarded) {
            picked = &contents[i];
            skipped = i;
            break;
        }
    }
    size_t next = 0;
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        WyEngine::WyButton* box = m_boxes[i];
        // The boxes change handler here, so a click after the reveal asks for item details instead
        // of sending another pick.
        box->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemAwardCtrl::onClickMustGetItem));
        if (static_cast<int>(i) == pickedBox) {
            if (picked) {
                showEntry(box, *picked);
            } else {
                wyLog("ItemAwardCtrl: awarded type %u is not among the boxes", awarded);
            }
            // Set even when the type was not among the contents, so that the picked box still
            // leads to the details of what the server awarded.
            box->setTag(result);
            darken(box);
            continue;
        }
        // Steps over the entry already shown in the picked box; otherwise it would appear twice
        // and the last entry would find no box.
        if (next == skipped) ++next;
        if (next >= contents.size()) continue;
        showEntry(box, contents[next++]);
    }
}

bool ItemAwardCtrl::initGiftBox(WyDataTransStream* stream, uint32_t itemId) {
    auto record = std::make_unique<GiftBoxRecord>(stream);
    if (record->failed) {
        wyLog("ItemAwardCtrl: gift box cut short, dropped");
        return false;
    }
    giftBoxItemId = itemId;
    const int count = static_cast<int>(record->entries.size());
    const float width = wide() ? 270 : 250;
    // One row needs 155 and each further row 47, so seven entries give 202. An empty record also
    // gives 155, because (0 - 1) / 5 rounds to 0.
    const float height = static_cast<float>(rowsBelowFirst(count) * 47 + 155);
    WyEngine::WyWindow* window = makeFrame(width, height, "open gift box");
    if (!window) return false;
    giftBox = std::move(record);
    // The kind decides three things together: the prompt, the button's title and the button's tag.
    // The tag is what the click handlers test later, so these choices must stay in step.
    const bool opens = giftBox->giftKind == GiftBoxRecord::kKindOpens;
    if (WyEngine::WyLabel* prompt = label(text(opens ? "open box requires" : "please select award"), kTextFontSize)) {
        prompt->setAnchorPoint(scene2d::Point(0, 1));
        prompt->setPosition(10, height - 35);
        window->addChild(prompt);
    }
    for (int i = 0; i < count; ++i) {
        WyEngine::WyButton* cell = makeCell(i % kPerRow, i / kPerRow, height, kBoxRowHeight);
        if (!cell) continue;
        showEntry(cell, giftBox->entries[static_cast<size_t>(i)]);
        cell->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemAwardCtrl::onClickGiftBoxItem));
        m_cells.push_back(cell);
    }
    WyEngine::WyButton* button = WyEngine::WyButton::button();
    if (!button) return true;
    const WyString background = resourceImagePath(kGiftButtonImage);
    const WyString selected = resourceImagePath(kGiftButtonSelectedImage);
    if (!background.isEmpty()) button->setBackgroundImage(background.getData());
    if (!selected.isEmpty()) button->setSelectedImage(selected.getData());
    button->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
    button->setPosition(width / 2, 28);
    button->setTitle(text(opens ? "open box" : "make sure choice"), "Arial", fontSize(kTitleFontSize), kWhite);
    button->setTag(opens ? kOpenButton : kConfirmButton);
    button->setSelectorOnButtonClicked(this, S2D_NODEFN(ItemAwardCtrl::onClickGiftBoxButton));
    window->addChild(button);
    m_pGiftButton = button;
    return true;
}

void ItemAwardCtrl::endWindow() { removeCurentSceneWindowController(kWindowTag); }

void ItemAwardCtrl::onClickTreasureBoxItem(scene2d::Node* button) {
    if (!button) return;
    // Remembered before sending, because the answer carries the awarded type alone and showResult
    // needs to know which box to put it in.
    pickedBox = button->getTag();
    WyDataTransStream s(kAwardMessage);
    s << static_cast<uint16_t>(kPickSubCode) << static_cast<uint8_t>(0) << treasureBoxItemId;
    WyDataTransThread::getInstance()->transData(&s);
}

void ItemAwardCtrl::onClickMustGetItem(scene2d::Node* button) {
    if (button) ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(button->getTag());
}

void ItemAwardCtrl::onClickGiftBoxItem(scene2d::Node* node) {
    auto* cell = dynamic_cast<WyEngine::WyButton*>(node);
    if (!cell) return;
    // Choosing applies only to a box with a confirm button. The old cover is removed before the
    // new one is added, so clicking the same cell twice leaves a single cover on it.
    if (m_pGiftButton && m_pGiftButton->getTag() == kConfirmButton) {
        if (m_pChosenCell) m_pChosenCell->removeChildByTag(kDarkNode, true);
        darken(cell);
        m_pChosenCell = cell;
    }
    // Recorded for both kinds of box, but a box that simply opens sends 0 and ignores it. The
    // click also requests the item's details.
    chosenGift = static_cast<uint32_t>(cell->getTag());
    ItemCtrl::getSingleton()->seeItemDetailInfoByItemTypeId(cell->getTag());
}

void ItemAwardCtrl::onClickGiftBoxButton(scene2d::Node* button) {
    if (!button) return;
    WyDataTransStream s(kAwardMessage);
    s << static_cast<uint16_t>(kGiftSubCode) << giftBoxItemId;
    if (button->getTag() == kOpenButton) {
        s << static_cast<int32_t>(0);
    } else {
        // 0 means nothing has been clicked yet. The half-written stream is abandoned, the player
        // gets a message and the window stays open.
        if (chosenGift == 0) {
            showMessageAutoCloseAfterDelay(text("choose a item"), kChooseMessageSeconds);
            return;
        }
        s << chosenGift;
    }
    WyDataTransThread::getInstance()->transData(&s);
    // endWindow takes the controller off the scene, which may drop the last reference to it. This
    // one keeps the object alive until the handler returns.
    scene2d::RefPtr<ItemAwardCtrl> hold(this);
    endWindow();
}
