/*
 * Builds a full-window loading view with a black backdrop, a picture, a message line, a box for
 * help text from the server and a bar that widens on a timer. The bar follows a tick counter, not
 * real loading progress. The constructor registers for the help message and init starts the timer,
 * so text and bar change independently of each other. The destructor removes the registration.
 */
#include "World/LoadWin.h"

#include "Game/src/TraceLog.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyTextBox.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "scene2d/Director.h"

namespace {

// The bar's height in its bottom picture, design units, by device type.
float barY(int deviceType) {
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

}  // namespace

LoadWin* LoadWin::loadWin() {
    auto* window = new LoadWin();
    // Releasing after a failed init lets the destructor take back the registration made in the
    // constructor.
    if (!window->init()) {
        window->release();
        return nullptr;
    }
    window->autorelease();
    return window;
}

LoadWin::LoadWin() {
    WyMessageCenter::getInstance()->registCommand(kMsgHelpInfo, this, WY_MSGFN(LoadWin::processStageHelpInfo));
}

LoadWin::~LoadWin() { WyMessageCenter::getInstance()->unregistCommandForTarget(this); }

bool LoadWin::init() {
    if (!WyWindow::init()) return false;
    const scene2d::Size win = scene2d::Director::getInstance()->getWindowSize();
    const scene2d::Point& k = getUIScale();
    setContentSize(win);
    setFrameVisibled(false);
    setCloseButtonVisibled(false);

    // The path is kept because onProgressTick sets the picture again with a wider rectangle.
    m_barPath = resourceImagePath(kBar);
    WyEngine::WyImage* picture = resourceImage(kPicture);
    WyEngine::WyImage* bottom = resourceImage(kBarBottom);
    WyEngine::WyImage* message = resourceImage(kMessage);
    if (m_barPath.isEmpty() || !picture || !bottom || !message) return false;

    WyEngine::WyNode* black = WyEngine::WyNode::node();
    if (!black) return false;
    black->setContentSize(win);
    black->setBackgroundColor(scene2d::Color4B(0, 0, 0, 255));
    addChild(black);

    picture->setAnchorPoint(scene2d::Point(0.5f, 0));
    picture->setPosition(scene2d::Point(win.width / 2, k.y * 200));
    addChild(picture);

    // The text box is optional: init succeeds without it, so processStageHelpInfo checks m_pHelp
    // before using it.
    if (WyEngine::WyTextBox* help = getBoxWithWidthHeight(kTextWidth, kTextHeight)) {
        help->setAnchorPoint(scene2d::Point(0.5f, 0.5f));
        help->setPosition(scene2d::Point(win.width / 2, k.y * 200));
        addChild(help);
        m_pHelp.reset(help);
    }

    bottom->setAnchorPoint(scene2d::Point(0, 0));
    bottom->setPosition(scene2d::Point((win.width - bottom->getContentSize().width) / 2, k.y * 150));
    addChild(bottom);
    const scene2d::Rect first = setRealRect(0, 0, 1, 8);
    WyEngine::WyImage* bar = WyEngine::WyImage::imageWithFile(m_barPath.getData(), first);
    if (!bar) return false;
    bar->setAnchorPoint(scene2d::Point(0, 0));
    setNodePostion(bar, 8, barY(currentDeviceType()));
    bottom->addChild(bar);
    m_pBar.reset(bar);
    // The bar grows to the width of its bottom picture, while its height stays that of the first
    // rectangle.
    m_fFullWidth = bottom->getContentSize().width;
    m_fBarHeight = first.size.height;
    schedule(S2D_SCHEDULE(LoadWin::onProgressTick), kTickInterval);

    message->setAnchorPoint(scene2d::Point(0.5f, 0));
    message->setPosition(scene2d::Point(win.width / 2, k.y * 100));
    addChild(message);
    return true;
}

// The counter draws at 0, 10 and so on to 450, which makes 46 ticks; at 460 the method returns
// early although it stays scheduled. With a full width of 300, counter 90 gives 90 * 300 / 450 =
// 60.
void LoadWin::onProgressTick(float) {
    if (m_nCounter > kTicksToFull) return;
    if (m_pBar)
        m_pBar->setImage(m_barPath.getData(),
                         scene2d::Rect(0, 0, m_nCounter * m_fFullWidth / kTicksToFull, m_fBarHeight));
    m_nCounter += kTickStep;
}

void LoadWin::processStageHelpInfo(WyDataTransStream* stream) {
    if (!stream) return;
    stream->readByte();
    WyString text = stream->readString();
    // The text stays in a local until the stream is checked, so a short record cannot replace
    // m_helpText.
    if (stream->failed()) {
        wyLog("LoadWin: a cut help record (1037) is dropped");
        return;
    }
    if (text.isEmpty()) return;
    m_helpText = text;
    if (m_pHelp) m_pHelp->setText(text.getData(), scene2d::Color4B(255, 255, 255, 255));
}
