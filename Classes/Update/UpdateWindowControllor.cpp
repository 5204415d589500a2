/*
 * Builds the update window from its window file and switches it between downloading and unpacking.
 * init loads the file, then fills in the download group, the version labels, the unpacking node
 * and the waiting animation, keeping a pointer to each widget that later calls change.
 * setDownLoadPer and setUnZipPer are the two mode switches: one shows the download group and hides
 * the unpacking node, the other does the reverse. Widgets may be absent, so the setters test their
 * pointer before using it.
 */
#include "Update/UpdateWindowControllor.h"

#include <algorithm>
#include <string>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/HostCalls.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"
#include "WyAnimationFactory.h"
#include "WyPath.h"
#include "scene2d/Director.h"

using scene2d::Point;
using scene2d::Size;

namespace {

const scene2d::Color4B kHighlight(247, 213, 76, 255);

const char* text(const char* key) { return LanguageTextParser::getSingleton()->valueOfKey(key); }

// Looks through the direct children first and then goes down into each branch in turn, so a
// shallow match wins over one nested in an earlier sibling. The root itself is not tested. A
// direct child that has the tag but is not a WyNode ends the search at that level with null.
WyEngine::WyNode* findByTag(scene2d::Node* root, int tag) {
    if (!root) return nullptr;
    for (scene2d::Node* child : *root->getChildren()) {
        if (child->getTag() == tag) return dynamic_cast<WyEngine::WyNode*>(child);
    }
    for (scene2d::Node* child : *root->getChildren()) {
        if (WyEngine::WyNode* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

WyEngine::WyLabel* highlightLabel(const char* label, int fontSize) {
    WyEngine::WyLabel* l =
        WyEngine::WyLabel::labelWithStringFont(label, "Arial", static_cast<float>(gFontSizeMake(fontSize)));
    if (l) l->setColor(kHighlight);
    return l;
}

// Animation 7457's first group in a node; a node without a picture when it is missing.
WyEngine::WyAnimationNode* animationNode() {
    WyAnimation* animation =
        WyAnimationFactory::getInstance()->generateAnimationByIndex(UpdateWindowControllor::kAnimationGroup, 0);
    return animation ? WyEngine::WyAnimationNode::nodeWithAnimation(animation) : WyEngine::WyAnimationNode::node();
}

}  // namespace

UpdateWindowControllor* UpdateWindowControllor::createUpdateWndCtrl() {
    UpdateWindowControllor* wnd = new UpdateWindowControllor();
    wnd->autorelease();
    return wnd->init() ? wnd : nullptr;
}

bool UpdateWindowControllor::init() {
    if (!WyDragNode::init()) return false;
    setContentSize(scene2d::Director::getInstance()->getWindowSize());
    m_pFileNode = UIEditorParser::getSingleton()->getUIWithFile(kWindowFile);
    // A missing file does not make init fail. The caller has to test getFileNode, as UpdateScene
    // does before it uses the window.
    if (!m_pFileNode) {
        wyLog("UpdateWindowControllor: window file %d is missing", kWindowFile);
    } else {
        if (WyEngine::WyLabel* client = fileLabel(kClientVersion)) {
            client->setColor(kHighlight);
            client->setText(TextFormat::format(text("str2021"), {kClientVersionText}).c_str());
        }
        addChild(m_pFileNode);
    }
    setDragEnabled(false);
    // The download group must be looked up before buildUnZipNode runs, because that method takes
    // its parent and its centre from the group. The file node is attached above for the same
    // reason: if the group is the file's root, its parent is this window.
    buildDownloadGroup();
    buildVersionLabels();
    buildUnZipNode();
    buildWaitingNode();
    return true;
}

// Device types 1 to 4 have their own offsets; any other value, 0 and negatives included, gets 11.
float UpdateWindowControllor::barY(int deviceType) {
    switch (deviceType) {
        case 1:
            return 9;
        case 2:
            return 8;
        case 3:
        case 4:
            return 10;
        default:
            return 11;
    }
}

void UpdateWindowControllor::buildDownloadGroup() {
    m_pDownloadGroup = fileNode(kDownloadGroup);
    if (!m_pDownloadGroup) return;
    m_pDownloadGroup->setIsVisible(false);

    if (WyEngine::WyNode* holder = findByTag(m_pDownloadGroup, kBarHolder)) {
        // The holder's width is the 100 percent mark for setDownLoadPer. It stays 0 when the group
        // or the holder is missing.
        m_nFullBarWidth = static_cast<int>(getNodeContentSize(holder).width);
        const WyString file = WyPath::getInstance()->getResourceFile("", kBarImage);
        // The bar starts as a strip one unit wide; setDownLoadPer widens it by setting the image
        // again with a larger rectangle.
        m_pBar = file.isEmpty() ? nullptr
                                : WyEngine::WyImage::imageWithFile(file.getData(), setRealRect(0, 0, 1, kBarHeight));
        if (m_pBar) {
            setNodePostion(m_pBar, kBarX, barY(currentDeviceType()));
            holder->addChild(m_pBar);
        }
    }
    if (auto* title = dynamic_cast<WyEngine::WyLabel*>(findByTag(m_pDownloadGroup, kDownloadTitle)))
        title->setColor(kHighlight);
    m_pDesLabel = dynamic_cast<WyEngine::WyLabel*>(findByTag(m_pDownloadGroup, kDescription));
    if (auto* quit = dynamic_cast<WyEngine::WyButton*>(findByTag(m_pDownloadGroup, kQuitButton)))
        quit->setSelectorOnButtonClicked(this, S2D_NODEFN(UpdateWindowControllor::onQuit));
}

void UpdateWindowControllor::buildVersionLabels() {
    if (WyEngine::WyLabel* title = fileLabel(kNewVersionTitle)) {
        title->setText(text("str2005"));
        title->setColor(kHighlight);
    }
    if (WyEngine::WyLabel* title = fileLabel(kLocalVersionTitle)) {
        title->setText(text("str2004"));
        title->setColor(kHighlight);
    }
    // The product is cut to whole points: a scale of 1.5 gives 45, and 1.33 gives 39 rather than
    // 39.9.
    const float shift = static_cast<float>(static_cast<int>(getUIScale().x * kVersionShift));
    m_pNewVersion = fileLabel(kNewVersion);
    m_pLocalVersion = fileLabel(kLocalVersion);
    for (WyEngine::WyLabel* value : {m_pNewVersion, m_pLocalVersion}) {
        // The shift is added to the present position, so running this method twice would move the
        // values twice.
        if (value) value->setPosition(Point(value->getPosition().x + shift, value->getPosition().y));
    }
}

void UpdateWindowControllor::buildUnZipNode() {
    // Beside the group, so that hiding the group leaves it shown.
    auto* parent = m_pDownloadGroup ? dynamic_cast<WyEngine::WyNode*>(m_pDownloadGroup->getParent()) : nullptr;
    if (!parent) return;
    m_pUnZipNode = animationNode();
    if (!m_pUnZipNode) return;
    // The group's centre in its parent's space.
    const Size& size = m_pDownloadGroup->getContentSize();
    const Point& anchor = m_pDownloadGroup->getAnchorPoint();
    const Point& at = m_pDownloadGroup->getPosition();
    m_pUnZipNode->setAnchorPoint(Point(0.5f, 0.5f));
    // Moves from the group's anchor to its middle. With the group at (100, 50), anchor (0, 0) and
    // size 200 x 40, the centre is (100 + 0.5 * 200, 50 + 0.5 * 40) = (200, 70); with a centred
    // anchor the added terms are 0.
    m_pUnZipNode->setPosition(Point(at.x + (0.5f - anchor.x) * size.width, at.y + (0.5f - anchor.y) * size.height));
    m_pUnZipNode->setIsVisible(false);

    const Size& own = m_pUnZipNode->getContentSize();
    m_pUnZipPercent = highlightLabel("0%", 12);
    if (m_pUnZipPercent) {
        m_pUnZipPercent->setAnchorPoint(Point(0.5f, 0.5f));
        m_pUnZipPercent->setPosition(Point(own.width / 2, own.height / 2));
        m_pUnZipNode->addChild(m_pUnZipPercent);
    }
    if (WyEngine::WyLabel* caption = highlightLabel(text("str2015"), 15)) {
        caption->setAnchorPoint(Point(0.5f, 1));
        const float below = m_pUnZipPercent ? m_pUnZipPercent->getContentSize().height / 2 : 0;
        // The caption is anchored at its top edge and hangs directly under the percentage. In a
        // node 80 high with a percentage label 16 high, its top lies at 40 - 8 = 32. Without that
        // label it starts at the node's middle.
        caption->setPosition(Point(own.width / 2, own.height / 2 - below));
        m_pUnZipNode->addChild(caption);
    }
    parent->addChild(m_pUnZipNode);
}

void UpdateWindowControllor::buildWaitingNode() {
    m_pWaitingNode = animationNode();
    if (!m_pWaitingNode) return;
    setNodePostion(m_pWaitingNode, kWaitingX, kWaitingY);
    if (WyEngine::WyLabel* caption = highlightLabel(text("str2017"), 12)) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        const Size& own = m_pWaitingNode->getContentSize();
        // Puts the caption just below the animation: a text 14 high gets its centre at -7 and so
        // reaches from -14 up to the node's bottom edge at 0.
        caption->setPosition(Point(own.width / 2, -caption->getContentSize().height / 2));
        m_pWaitingNode->addChild(caption);
    }
    // Attached to the window and not to the file node, so it is there even when the window file is
    // missing. Nothing here hides it; showWaitingAni(false) does.
    addChild(m_pWaitingNode);
}

void UpdateWindowControllor::showWaitingAni(bool show) {
    if (m_pWaitingNode) m_pWaitingNode->setIsVisible(show);
}

void UpdateWindowControllor::setUzZipNodeShow(bool show) {
    if (m_pUnZipNode) m_pUnZipNode->setIsVisible(show);
}

void UpdateWindowControllor::setDes(const char* description) {
    if (m_pDesLabel) m_pDesLabel->setText(description);
}

void UpdateWindowControllor::setVerInfo(int local, int newVersion) {
    if (m_pLocalVersion) m_pLocalVersion->setText(std::to_string(local).c_str());
    if (m_pNewVersion) m_pNewVersion->setText(std::to_string(newVersion).c_str());
}

// The number is shown as given, without the clamping that the download bar gets.
void UpdateWindowControllor::setUnZipPer(int percent) {
    setUzZipNodeShow(true);
    if (m_pDownloadGroup) m_pDownloadGroup->setIsVisible(false);
    if (m_pUnZipPercent) m_pUnZipPercent->setText((std::to_string(percent) + "%").c_str());
}

void UpdateWindowControllor::setDownLoadPer(int percent) {
    setUzZipNodeShow(false);
    if (m_pDownloadGroup) m_pDownloadGroup->setIsVisible(true);
    if (!m_pBar) return;
    // The percentage is held to 0..100, so the bar can neither turn negative nor outgrow its
    // holder. Multiplying before dividing matters in whole numbers: 45 percent of 150 is 6750 /
    // 100 = 67, while 45 / 100 taken first would give 0.
    const int width = std::max(0, std::min(percent, 100)) * m_nFullBarWidth / 100;
    const WyString file = WyPath::getInstance()->getResourceFile("", kBarImage);
    // If the picture cannot be found, the bar keeps its last width.
    if (!file.isEmpty()) m_pBar->setImage(file.getData(), setRealRect(0, 0, static_cast<float>(width), kBarHeight));
}

void UpdateWindowControllor::onQuit(scene2d::Node*) { exitGame(); }

WyEngine::WyNode* UpdateWindowControllor::fileNode(int tag) const {
    if (!m_pFileNode) return nullptr;
    // findByTag looks only below its root, so the file's root node has to be tested here.
    if (m_pFileNode->getTag() == tag) return m_pFileNode;
    return findByTag(m_pFileNode, tag);
}

// Gives null both for a missing node and for one that is not a label, so callers need a single
// test.
WyEngine::WyLabel* UpdateWindowControllor::fileLabel(int tag) const {
    return dynamic_cast<WyEngine::WyLabel*>(fileNode(tag));
}
