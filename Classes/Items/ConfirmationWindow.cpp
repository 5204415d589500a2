/*
 * Builds a two-button dialog and decides what its buttons do. With no server record stored, OK and
 * return run the selectors that local callers set, and OK also runs the script handler. Once
 * setTwiceAffirm has stored a complete record, both buttons bypass those handlers and answer the
 * server from it. A click also takes the dialog out of its parent, which may drop the last
 * reference, so the click paths hold the dialog until they are done. A static set of live dialogs
 * lets a departing target be cleared from all of them.
 */
#include "Items/ConfirmationWindow.h"

#include <cstring>
#include <set>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyTextParserDelegate.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyPath.h"
#include "scene2d/RefPtr.h"

using scene2d::Point;

namespace {

// The dialogs alive now, so an owner going away can clear itself out of them.
std::set<ConfirmationWindow*>& liveWindows() {
    // Built on first use, so it exists before the first dialog registers. It holds bare pointers
    // and owns nothing; the constructor and destructor keep it in step with the dialogs.
    static std::set<ConfirmationWindow*> windows;
    return windows;
}

const scene2d::Color4B kWhite(255, 255, 255, 255);
constexpr const char* kButtonFont = "MarkerFelt-Wide";

float buttonFontSize() {
    return static_cast<float>(gFontSizeMake(static_cast<int>(ConfirmationWindow::kTitleFontSize)));
}

}  // namespace

__stTwiceAffirm_Type::__stTwiceAffirm_Type(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    text = stream->readString();
    replyMsgId = stream->readShort();
    replyAction = stream->readShort();
    kind = stream->readByte();
    const uint8_t count = stream->readByte();
    // Values are read only while the message holds them.
    for (unsigned i = 0; i < count && !stream->failed() && stream->remaining() >= sizeof(int32_t); ++i)
        values.push_back(stream->readInt());
    // A count of 3 with only 8 bytes left reads two values and stops; 2 differs from 3, so the
    // record is failed though no read ran past the end.
    failed = stream->failed() || values.size() != count;
}

ConfirmationWindow* ConfirmationWindow::getConfirmationWindow() {
    auto* window = new ConfirmationWindow();
    // Autorelease comes before init, so a dialog whose init fails is still freed by the pool and
    // the caller just gets null.
    window->autorelease();
    return window->init() ? window : nullptr;
}

void ConfirmationWindow::clearSelectorsOfTarget(scene2d::Ref* target) {
    if (!target) return;
    // Nothing called in this loop may create or destroy a dialog, since that would change the set
    // being walked.
    for (ConfirmationWindow* window : liveWindows()) {
        window->m_sure.clearSelectorForTarget(target);
        window->m_return.clearSelectorForTarget(target);
        window->clearSelectorsForTarget(target);
    }
}

ConfirmationWindow::ConfirmationWindow() { liveWindows().insert(this); }

ConfirmationWindow::~ConfirmationWindow() { liveWindows().erase(this); }

bool ConfirmationWindow::init() {
    if (!WyWindow::init()) return false;
    setNodeContentSize(this, 250, 150);
    setAnchorPoint(Point(0.5f, 0.5f));
    setNodePostion(this, 160, 240);
    setCloseButtonVisibled(true);
    setAutoCloseOnTouchSpace(false);
    setBackgroundColor(scene2d::Color4B(0, 0, 0, 160));

    if (!m_pTextBox) {
        auto* box = new WyEngine::WyTextBox();
        box->autorelease();
        setWyrollBoxWithWidthHeight(box, 200, 70);
        box->setParserDelegate(WyEngine::getSharedTextParser());
        box->setScrollHorizontal(false);
        box->setScrollVertical(false);
        box->setAnchorPoint(Point(0.5f, 0.5f));
        const scene2d::Size& size = getContentSize();
        box->setPosition(size.width / 2, size.height / 2);
        addChild(box);
        m_pTextBox = box;
    }

    const WyString normal = WyPath::getInstance()->getResourceFile("", kNormalImage);
    const WyString pressed = WyPath::getInstance()->getResourceFile("", kPressedImage);
    if (normal.isEmpty() || pressed.isEmpty()) return false;
    LanguageTextParser* texts = LanguageTextParser::getSingleton();
    // The slot is taken by reference so that the member itself is filled. When no button can be
    // made it stays null, and the check after both calls turns that into a failed init.
    const auto makeButton = [&](WyEngine::WyButton*& slot, const char* key, float x, scene2d::NodeFn selector) {
        if (slot) return;
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) return;
        button->setBackgroundImage(normal.getData());
        button->setSelectedImage(pressed.getData());
        button->setTitle(texts->valueOfKey(key), kButtonFont, buttonFontSize(), kWhite);
        setNodePostion(button, x, 10);
        button->setSelectorOnButtonClicked(this, selector);
        addChild(button);
        slot = button;
    };
    makeButton(m_pSureButton, "que ding", 10, S2D_NODEFN(ConfirmationWindow::onClickSure));
    makeButton(m_pReturnButton, "return ", 140, S2D_NODEFN(ConfirmationWindow::onClickReturn));
    if (!m_pSureButton || !m_pReturnButton) return false;

    if (WyEngine::WyActivityIndicator::_singleton) WyEngine::WyActivityIndicator::_singleton->close();
    return true;
}

void ConfirmationWindow::setText(const char* text) {
    m_text = text ? text : "";
    if (!m_pTextBox) return;
    std::string shown = "   ";
    if (text) shown += text;
    m_pTextBox->setText(shown.c_str(), kWhite);
}

void ConfirmationWindow::setTwiceAffirm(WyDataTransStream* stream) {
    // The old record goes first, so a cut one leaves none and the buttons use the local handlers
    // again. The new record is stored only after it was read in full.
    m_pTwiceAffirm.reset();
    auto record = std::make_unique<__stTwiceAffirm_Type>(stream);
    if (record->failed) {
        wyLog("ConfirmationWindow: a confirmation record cut short is dropped");
        return;
    }
    m_pTwiceAffirm = std::move(record);
    setText(m_pTwiceAffirm->text.getData());
}

void ConfirmationWindow::addToCurScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    if (ui && !getParent()) {
        ui->addChild(this);
    }
}

void ConfirmationWindow::setBtnSureTitle(const char* text) {
    if (text && m_pSureButton) m_pSureButton->setTitle(text, kButtonFont, buttonFontSize(), kWhite);
}

void ConfirmationWindow::setBtnReturnTitle(const char* text) {
    if (text && m_pReturnButton) m_pReturnButton->setTitle(text, kButtonFont, buttonFontSize(), kWhite);
}

void ConfirmationWindow::onClickSure(scene2d::Node* button) {
    if (m_pTwiceAffirm) {
        sendSureData();
        return;
    }
    // Out of the scene first, alive until both handlers have run.
    scene2d::RefPtr<ConfirmationWindow> hold(this);
    leaveScene();
    if (m_sure.getSelector() && m_sure.getTarget()) (m_sure.getTarget()->*m_sure.getSelector())(this);
    // The content id is read after the selector ran, so a change the selector made to it reaches
    // the script.
    m_sure.runScript(button ? button->getTag() : 0, static_cast<int>(scriptContentId()));
}

void ConfirmationWindow::onClickReturn(scene2d::Node*) {
    if (m_pTwiceAffirm) {
        sendReturnData();
        return;
    }
    scene2d::RefPtr<ConfirmationWindow> hold(this);
    // Unlike OK, the handler runs while the dialog is still in the scene. It may remove the dialog
    // itself; the hold keeps it alive and leaveScene then finds no parent.
    if (m_return.getSelector() && m_return.getTarget()) (m_return.getTarget()->*m_return.getSelector())(this);
    leaveScene();
}

void ConfirmationWindow::sendSureData() {
    scene2d::RefPtr<ConfirmationWindow> hold(this);
    if (m_pTwiceAffirm && m_pTwiceAffirm->kind != 0) sendReply(m_pTwiceAffirm->kind);
    leaveScene();
}

void ConfirmationWindow::sendReturnData() {
    scene2d::RefPtr<ConfirmationWindow> hold(this);
    // Return sends the kind rounded down to a multiple of ten: for 23, OK sends 23 and return
    // sends 20. Below 10 return sends nothing and only closes the dialog.
    if (m_pTwiceAffirm && m_pTwiceAffirm->kind >= 10) sendReply(m_pTwiceAffirm->kind - m_pTwiceAffirm->kind % 10);
    leaveScene();
}

void ConfirmationWindow::sendReply(uint8_t kind) {
    // The id was read as signed: 40000 arrives as -25536 and the cast turns it back into 40000.
    WyDataTransStream reply(static_cast<uint16_t>(m_pTwiceAffirm->replyMsgId));
    reply << m_pTwiceAffirm->replyAction << kind;
    for (int32_t v : m_pTwiceAffirm->values) reply << v;
    WyDataTransThread::getInstance()->transData(&reply);
}

void ConfirmationWindow::leaveScene() {
    if (getParent()) removeFromParentAndCleanup(true);
}

int32_t ConfirmationWindow::scriptContentId() const {
    void* data = nullptr;
    unsigned size = 0;
    getScriptContent(&data, size);
    int32_t id = 0;
    // Copied bytewise, since the content is a raw buffer with no promised alignment; under four
    // bytes the id stays 0.
    if (data && size >= sizeof id) std::memcpy(&id, data, sizeof id);
    return id;
}
