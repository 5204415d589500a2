/*
 * Keeps the decorations around a role's title node: a centred stack of name, faction title, title
 * and top animation, with icons to the left and right of it. Setters create a node on first use
 * and afterwards only change its content, except that titles are rebuilt. Each place method works
 * out a position from the present sizes of the other decorations, counting a missing one as height
 * 0. Adding a piece therefore places what depends on it, and removing one goes through refresh.
 * Without a role or its title node, setters and removers return false.
 */
#include "World/TitleAttribute.h"

#include <utility>

#include "Game/src/DesignScale.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNode.h"
#include "WyPath.h"
#include "WyRole.h"
#include "WyString.h"
#include "scene2d/Node.h"
#include "scene2d/Texture2D.h"
#include "scene2d/TextureCache.h"

using scene2d::Point;
using scene2d::Rect;
using WyEngine::WyAnimationNode;
using WyEngine::WyImage;
using WyEngine::WyLabel;
using WyEngine::WyNode;

namespace {

constexpr const char* kFontName = "Arial";
const scene2d::Color4B kNameColour{175, 157, 175, 255};
const scene2d::Color4B kNameOutline{248, 248, 248, 255};
const scene2d::Color4B kFactionColour{247, 213, 76, 255};
// Captions are anchored at their centre, so their y positions add half their own height; icons are
// anchored at the lower left and are placed by that corner.
const Point kCentre(0.5f, 0.5f);
const Point kLowerLeft(0, 0);

WyString resourcePath(const char* file) {
    // No file name gives an empty path, which the image helpers below treat as failure.
    if (!file || !*file) return WyString();
    return WyPath::getInstance()->getResourceFile("", file);
}

WyLabel* makeLabel(const char* text) {
    WyLabel* label =
        WyLabel::labelWithStringFont(text, kFontName, static_cast<float>(gFontSizeMake(TitleAttribute::kFontSize)));
    if (label) label->setAnchorPoint(kCentre);
    return label;
}

WyImage* makeIcon(const WyString& path, const Rect* rect) {
    if (path.isEmpty()) return nullptr;
    WyImage* image = rect ? WyImage::imageWithFile(path.getData(), *rect) : WyImage::imageWithFile(path.getData());
    if (image) image->setAnchorPoint(kLowerLeft);
    return image;
}

// An empty path leaves the image as it was and returns false.
bool retakeImage(WyImage* image, const WyString& path, const Rect* rect) {
    if (path.isEmpty()) return false;
    return rect ? image->setImage(path.getData(), *rect) : image->setImage(path.getData());
}

// True when the rectangle lies wholly inside the image (points).
bool rectInsideImage(const WyString& path, const Rect& rect) {
    if (path.isEmpty()) return false;
    scene2d::Texture2D* texture = scene2d::TextureCache::getInstance()->addImage(path.getData());
    if (!texture) return false;
    const scene2d::Size size = texture->getContentSize();
    // On a 40 x 20 image a rectangle at x = 30 with width 20 fails, as 30 + 20 is more than 40;
    // one that ends exactly at 40 passes.
    return rect.origin.x >= 0 && rect.origin.y >= 0 && rect.size.width > 0 && rect.size.height > 0 &&
           rect.origin.x + rect.size.width <= size.width && rect.origin.y + rect.size.height <= size.height;
}

float heightOf(scene2d::Node* node) { return node ? getNodeContentSize(node).height : 0; }

}  // namespace

TitleAttribute::TitleAttribute(WyRole* role) : m_pRole(role) {}

TitleAttribute::~TitleAttribute() = default;

// Drops the references without taking the nodes off their parent. With m_pRole null, getTitleNode
// gives null and later setters do nothing.
void TitleAttribute::detachRole() {
    m_pRole = nullptr;
    m_pNameLabel = nullptr;
    m_pFactionTitle = nullptr;
    m_pVIP = nullptr;
    m_pStrength = nullptr;
    m_pTeamLeader = nullptr;
    m_pPKStatus = nullptr;
    m_pSpecialTitle = nullptr;
    m_pGeneralTitle = nullptr;
    m_pTopAnimation = nullptr;
}

scene2d::Node* TitleAttribute::getTitleNode() const { return m_pRole ? m_pRole->getTitleNode() : nullptr; }

// Has no check of its own for a missing title node; the methods that lead to a placement test for
// it first.
float TitleAttribute::titleNodeWidth() const { return getNodeContentSize(getTitleNode()).width; }

// At most one of the two exists, because both title setters call removeTitle before they build.
scene2d::Node* TitleAttribute::presentTitle() const {
    if (m_pSpecialTitle) return m_pSpecialTitle.get();
    return m_pGeneralTitle.get();
}

template <class T>
void TitleAttribute::removeDecoration(scene2d::RefPtr<T>& member) {
    if (!member) return;
    // Moved out first, so the member is already null while the removal runs and the node lives
    // until this method ends. Later placements then count its height as 0.
    scene2d::RefPtr<T> gone = std::move(member);
    if (gone->getParent()) gone->removeFromParentAndCleanup(true);
}

// Placement.

void TitleAttribute::placeName() {
    if (!m_pNameLabel) return;
    setNodePostion(m_pNameLabel.get(), titleNodeWidth() / 2, heightOf(m_pNameLabel.get()) / 2);
}

void TitleAttribute::placeFactionTitle() {
    if (!m_pFactionTitle || !m_pNameLabel) return;
    // With a name 14 high and a faction title 12 high, the centre is at 14 + 6 plus kFactionRaise.
    const float y = heightOf(m_pNameLabel.get()) + heightOf(m_pFactionTitle.get()) / 2 + kFactionRaise;
    setNodePostion(m_pFactionTitle.get(), titleNodeWidth() / 2, y);
}

void TitleAttribute::placeTitle() {
    scene2d::Node* title = presentTitle();
    if (!title || !m_pNameLabel) return;
    // Stacks on the full heights below: name 14, faction title 12 and a title 20 high put the
    // centre at 14 + 12 + 10 = 36. Without a faction title it is 24.
    const float y = heightOf(m_pNameLabel.get()) + heightOf(m_pFactionTitle.get()) + heightOf(title) / 2;
    setNodePostion(title, titleNodeWidth() / 2, y);
}

void TitleAttribute::placeTopAnimation() {
    if (!m_pTopAnimation || !m_pNameLabel) return;
    // Continues the same stack: over heights of 14, 12 and 20, an animation 30 high is centred at
    // 46 + 15 = 61.
    const float y = heightOf(m_pNameLabel.get()) + heightOf(m_pFactionTitle.get()) + heightOf(presentTitle()) +
                    heightOf(m_pTopAnimation.get()) / 2;
    setNodePostion(m_pTopAnimation.get(), titleNodeWidth() / 2, y);
}

void TitleAttribute::placeStrength() {
    if (!m_pStrength) return;
    setNodePostion(m_pStrength.get(), titleNodeWidth() + kIconGap, 0);
}

void TitleAttribute::placePKStatus() {
    if (!m_pPKStatus) return;
    // Shares the column right of the name with the strength icon. When that icon is present this
    // one moves below it, by the name's height plus the gap; alone it takes the place at y = 0.
    const float y = m_pStrength ? -(heightOf(m_pNameLabel.get()) + kIconGap) : 0;
    setNodePostion(m_pPKStatus.get(), titleNodeWidth() + kIconGap, y);
}

void TitleAttribute::placeStrengthAndPKStatus() {
    placeStrength();
    placePKStatus();
}

void TitleAttribute::placeTeamLeader() {
    if (!m_pTeamLeader) return;
    if (m_pVIP) {
        // The VIP icon holds the place beside the name, so the leader icon goes below it with the
        // same left edge. For a VIP icon of 20 x 16 and a gap of 2 that is (-22, -18).
        const scene2d::Size vip = getNodeContentSize(m_pVIP.get());
        setNodePostion(m_pTeamLeader.get(), -(vip.width + kIconGap), -(vip.height + kIconGap));
        return;
    }
    setNodePostion(m_pTeamLeader.get(), -(getNodeContentSize(m_pTeamLeader.get()).width + kIconGap), 0);
}

void TitleAttribute::placeVIPAndTeamLeader() {
    // The VIP icon is anchored at its lower left, so its own width is part of the offset that
    // keeps it clear of the name's left side.
    if (m_pVIP) setNodePostion(m_pVIP.get(), -(getNodeContentSize(m_pVIP.get()).width + kIconGap), 0);
    placeTeamLeader();
}

// Name.

bool TitleAttribute::setName(const char* text) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    if (m_pNameLabel) {
        m_pNameLabel->setText(text);
        return true;
    }
    WyLabel* label = makeLabel(text);
    if (!label) return false;
    label->setColor(kNameColour);
    label->setDoubleRenderWithColor(kNameOutline);
    m_pNameLabel.reset(label);
    placeName();
    node->addChild(label);
    return true;
}

// Font and size count only when the label is created; an existing label just takes the new text. A
// null or empty font falls back to kFontName.
bool TitleAttribute::setName(const char* text, const char* font, float size) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    if (m_pNameLabel) {
        m_pNameLabel->setText(text);
        return true;
    }
    WyLabel* label = WyLabel::labelWithStringFont(text, font && *font ? font : kFontName, size);
    if (!label) return false;
    label->setAnchorPoint(kCentre);
    m_pNameLabel.reset(label);
    node->addChild(label);
    return true;
}

const char* TitleAttribute::getName() const {
    if (!getTitleNode() || !m_pNameLabel) return "";
    return m_pNameLabel->getText();
}

// Faction title.

bool TitleAttribute::setFactionTitle(const char* text) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    // Empty text removes the label instead of keeping a blank one, so the pieces above move down.
    if (!text || !*text) return removeFactionTitle();
    if (m_pFactionTitle) {
        m_pFactionTitle->setText(text);
        return true;
    }
    WyLabel* label = makeLabel(text);
    if (!label) return false;
    label->setColor(kFactionColour);
    m_pFactionTitle.reset(label);
    node->addChild(label);
    // The title and the top animation stand on the faction title's height, so both are placed
    // again once the label is held.
    placeFactionTitle();
    placeTitle();
    placeTopAnimation();
    return true;
}

bool TitleAttribute::removeFactionTitle() { return removeAndRefresh(m_pFactionTitle); }

// Changes a label that already exists and never creates one. Unlike setFactionTitle, it passes
// empty text on to the label.
bool TitleAttribute::updateFactionTitle(const char* text) {
    if (!getTitleNode() || !m_pFactionTitle) return false;
    m_pFactionTitle->setText(text);
    return true;
}

// Titles.

bool TitleAttribute::setGeneralTitle(const char* text) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    // Clears a title of either kind first, so the old one is gone even when the new label cannot
    // be made.
    removeTitle();
    WyLabel* label = makeLabel(text);
    if (!label) return false;
    m_pGeneralTitle.reset(label);
    node->addChild(label);
    placeTitle();
    placeTopAnimation();
    return true;
}

bool TitleAttribute::setSpecialTitle(const char* text) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    removeTitle();
    const WyString path = resourcePath(kTitlePlateImage);
    if (path.isEmpty()) return false;

    // Built whole before it is shown, so a failure leaves no half plate.
    auto plate = scene2d::RefPtr<WyNode>(WyNode::node());
    if (!plate) return false;
    plate->setAnchorPoint(kCentre);
    setNodeContentSize(plate.get(), titleNodeWidth(), kPlateHeight);
    // Read back after setting, so the right piece and the label are placed from the size the plate
    // really has.
    const float plateW = getNodeContentSize(plate.get()).width;
    const float half = kPlatePieceWidth / 2.0f;
    WyImage* left = WyImage::imageWithFile(path.getData(), Rect(0, 0, kPlatePieceWidth, kPlateHeight));
    WyImage* right = WyImage::imageWithFile(path.getData(), Rect(kPlatePieceWidth, 0, kPlatePieceWidth, kPlateHeight));
    if (!left || !right) return false;
    left->setAnchorPoint(kCentre);
    right->setAnchorPoint(kCentre);
    // The two halves of the image stand outside the plate's own width. With pieces 30 wide and a
    // plate 80 wide, the left is centred at -15 and covers -30 to 0, and the right is centred at
    // 95 and covers 80 to 110.
    setNodePostion(left, -half, kPlateHeight / 2.0f);
    setNodePostion(right, plateW + half, kPlateHeight / 2.0f);
    plate->addChild(left);
    plate->addChild(right);
    WyLabel* label = makeLabel(text);
    if (!label) return false;
    setNodePostion(label, plateW / 2, kPlateHeight / 2.0f);
    plate->addChild(label, 0, kSpecialTitleLabelTag);

    m_pSpecialTitle = plate;
    node->addChild(plate.get());
    placeTitle();
    placeTopAnimation();
    return true;
}

bool TitleAttribute::removeTitle() {
    if (!getTitleNode()) return false;
    removeDecoration(m_pSpecialTitle);
    // Asked again in case taking the plate off the scene has detached the role.
    if (!getTitleNode()) return false;
    removeDecoration(m_pGeneralTitle);
    return refresh();
}

// Icons.

bool TitleAttribute::setIcon(scene2d::RefPtr<WyImage>& member, const char* file, const Rect* rect, bool needsName,
                             void (TitleAttribute::*place)()) {
    scene2d::Node* node = getTitleNode();
    if (!node) return false;
    const WyString path = resourcePath(file);
    if (member) return retakeImage(member.get(), path, rect);
    // Tested only for a new icon. The strength icon asks for it, since the status icon below is
    // offset by the name's height.
    if (needsName && !m_pNameLabel) return false;
    WyImage* image = makeIcon(path, rect);
    if (!image) return false;
    // Stored before placing, because the place methods read the member and do nothing while it is
    // null.
    member.reset(image);
    node->addChild(image);
    (this->*place)();
    return true;
}

template <class T>
bool TitleAttribute::removeAndRefresh(scene2d::RefPtr<T>& member) {
    if (!getTitleNode()) return false;
    removeDecoration(member);
    return refresh();
}

bool TitleAttribute::setImageVIP() { return setImageVIP(kVIPImage); }

bool TitleAttribute::setImageVIP(const char* file) {
    return setIcon(m_pVIP, file, nullptr, false, &TitleAttribute::placeVIPAndTeamLeader);
}

bool TitleAttribute::removeVIP() { return removeAndRefresh(m_pVIP); }

bool TitleAttribute::setImageTeamLeader() { return setImageTeamLeader(kTeamLeaderImage); }

bool TitleAttribute::setImageTeamLeader(const char* file) {
    return setIcon(m_pTeamLeader, file, nullptr, false, &TitleAttribute::placeTeamLeader);
}

bool TitleAttribute::removeTeamLeaderImg() { return removeAndRefresh(m_pTeamLeader); }

bool TitleAttribute::setImageStrength() { return setImageStrength(kStrengthImage); }

bool TitleAttribute::setImageStrength(const char* file) {
    // A new strength icon pushes the status icon down, so both are placed.
    return setIcon(m_pStrength, file, nullptr, true, &TitleAttribute::placeStrengthAndPKStatus);
}

bool TitleAttribute::setImageStrength(const char* file, const Rect& rect) {
    if (!getTitleNode()) return false;
    if (!rectInsideImage(resourcePath(file), rect)) {
        // A grade the sheet has no piece for shows no mark, not the previous one.
        removeStrength();
        return false;
    }
    return setIcon(m_pStrength, file, &rect, true, &TitleAttribute::placeStrengthAndPKStatus);
}

bool TitleAttribute::removeStrength() { return removeAndRefresh(m_pStrength); }

bool TitleAttribute::setImagePKStatus() { return setImagePKStatus(kPKSignImage); }

bool TitleAttribute::setImagePKStatus(const char* file) {
    return setIcon(m_pPKStatus, file, nullptr, false, &TitleAttribute::placePKStatus);
}

bool TitleAttribute::removePKStatus() { return removeAndRefresh(m_pPKStatus); }

// Top animation.

bool TitleAttribute::setTopAnimation(WyAnimation* animation) {
    scene2d::Node* node = getTitleNode();
    if (!node || !animation) return false;
    if (m_pTopAnimation) {
        // The holder keeps its place and only its animation changes.
        m_pTopAnimation->setAnimation(animation);
        return true;
    }
    WyAnimationNode* holder = WyAnimationNode::nodeWithAnimation(animation);
    if (!holder) return false;
    holder->setAnchorPoint(kCentre);
    m_pTopAnimation.reset(holder);
    node->addChild(holder);
    placeTopAnimation();
    return true;
}

bool TitleAttribute::removeTopAnimation() { return removeAndRefresh(m_pTopAnimation); }

// Run after a removal so that the remaining pieces close the gap. The order of the calls is free,
// as each placement reads sizes and presence but not another piece's position.
bool TitleAttribute::refresh() {
    if (!getTitleNode()) return false;
    placeName();
    placePKStatus();
    placeStrength();
    placeFactionTitle();
    placeTitle();
    placeTopAnimation();
    return true;
}
