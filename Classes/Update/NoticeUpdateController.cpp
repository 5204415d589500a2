/*
 * Fills the notice window with a text and its link buttons, and sends a link's id to the server on
 * a click. initNotice builds the window from its layout, refreshNotice reuses the one on the
 * running scene, and both end in showLinks. The id travels as the button's script content, which
 * onClickLink reads back. Putting the controller on the current navigation stack is a separate
 * step, done by show.
 */
#include "Update/NoticeUpdateController.h"

#include <cstring>

#include "Game/src/LanguageTextParser.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/ShellHelpers.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);

WyEngine::WyTextBox* textBoxOf(WyEngine::WyWindow* window) {
    return window ? dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(NoticeUpdateController::kTextBox))
                  : nullptr;
}

}  // namespace

bool NoticeUpdateController::initNotice(_strNotice_ notice) {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyWindowController::init(window)) return false;
    window->setTitle(LanguageTextParser::getSingleton()->valueOfKey("notice update"));
    WyEngine::WyTextBox* box = textBoxOf(window);
    if (!box) return false;
    box->clear();
    box->setBackgroundColor(scene2d::Color4B(10, 10, 10, 128));
    box->addLine(notice.text.getData(), kWhite);
    return showLinks(notice);
}

bool NoticeUpdateController::refreshNotice(_strNotice_ notice) {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    WyEngine::WyNode* ui = scene ? scene->getUINode() : nullptr;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(ui ? ui->getChildByTag(kWindowTag) : nullptr);
    WyEngine::WyTextBox* box = textBoxOf(window);
    if (!box) return false;
    box->clear();
    // The button tagged kFirstLink stays for reuse and the added ones go. The scan ends at the
    // first missing tag, so it relies on showLinks numbering them without gaps.
    for (int tag = kFirstLink + 1; window->getChildByTag(tag); ++tag) window->removeChildByTag(tag, true);
    box->addLine(notice.text.getData(), kWhite);
    return showLinks(notice);
}

bool NoticeUpdateController::showLinks(const _strNotice_& notice) {
    WyEngine::WyWindow* window = getWindow();
    // A negative count turns into a huge unsigned one, for example -1 into 4294967295, so the
    // single test against kMaxLinks refuses it too.
    const uint32_t count = static_cast<uint32_t>(notice.linkCount);
    if (!window || count > _strNotice_::kMaxLinks) return false;
    if (!resourceImage(kLinkImage)) return false;
    const int n = static_cast<int>(count);
    // Tags run up to n + 1, so for n = 3 the last is 4. The button tagged kFirstLink is not made
    // here but looked up below.
    for (int tag = kFirstLink + 1; tag <= n + 1; ++tag) {
        WyEngine::WyButton* button = WyEngine::WyButton::button();
        if (!button) return false;
        button->setTag(tag);
        button->setAnchorPoint(scene2d::Point(0, 0));
        // Tag 3 sits at kLinkTop and each later tag kLinkStep lower, so tag 5 is at kLinkTop - 2 *
        // kLinkStep.
        button->setPosition(scene2d::Point(0, float(kLinkTop - kLinkStep * (tag - 3))));
        button->setBackgroundImage(resourceImagePath(kLinkImage).getData());
        window->addChild(button);
    }
    // With no link or one, just the kFirstLink button is filled. For a count of 0 it takes
    // links[0], which holds its default values if no link was read.
    const int last = n < 2 ? kFirstLink : n + 1;
    for (int tag = kFirstLink; tag <= last; ++tag) {
        auto* button = dynamic_cast<WyEngine::WyButton*>(window->getChildByTag(tag));
        if (!button) continue;
        const _strNoticeLink_& link = notice.links[tag - kFirstLink];
        button->setTitle(link.text.getData(), "Arial", float(gFontSizeMake(15)), kWhite);
        button->setScriptContent(&link.id, sizeof link.id);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(NoticeUpdateController::onClickLink));
    }
    return true;
}

void NoticeUpdateController::onClickLink(scene2d::Node* node) {
    int32_t id = 0;
    if (!getScriptContentInt(dynamic_cast<WyEngine::WyNode*>(node), id)) return;
    WyDataTransStream request(_MSG_SYSTEM_NOTICE);
    request << uint16_t(QUERY_EDITIONUPDATE_NOTICE) << id;
    WyDataTransThread::getInstance()->transData(&request);
}

void NoticeUpdateController::show() {
    if (WyEngine::WyNavigationController* stack = getCurentSceneNavigationController())
        stack->addWindowController(this);
}
