/*
 * Collects an NPC's dialog from a series of server messages and shows it in one window. A text
 * message starts a new dialog, link and data messages append entries, and a show message builds
 * the window from what has been gathered. Pressing a link sends its id back and closes the dialog.
 * The entries are shared by all these steps, so their order decides which link a button stands
 * for. The NPC id must be set through addNpcDlgTitle before the window is built.
 */
#include "World/NPCDialog.h"

#include "Game/src/DesignScale.h"
#include "Game/src/TraceLog.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/Npc.h"
#include "World/PurgeSingleton.h"
#include "World/WyMsgRecive.h"
#include "WyAnimation.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"
#include "WyMessageCenter.h"
#include "scene2d/Director.h"

NPCDialog* NPCDialog::_singleton = nullptr;

namespace {

const scene2d::Color4B kWhite(255, 255, 255, 255);

WyEngine::WyNode* uiNode() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    return scene ? scene->getUINode() : nullptr;
}

// Any scene other than the tagged game scene counts as not in battle.
bool inBattle() {
    auto* game = dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene());
    return game && game->getTag() == GameScene::SceneTagGame && game->isBattleing();
}

}  // namespace

// The fields are read in wire order, and onTaskLinkClicked writes its answer in the same order, so
// the two must change together. A missing stream counts as a failed read.
MsgTaskDlg::MsgTaskDlg(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> usReserve1 >> usReserve2 >> uReserve3 >> usReserve4 >> ucData >> ucAction >> strText;
    failed = stream->failed();
}

NPCDialog* NPCDialog::getSingleton() {
    if (!_singleton) _singleton = new NPCDialog();
    return _singleton;
}

void NPCDialog::purgeSingleton() { purgeRefSingleton(_singleton); }

NPCDialog::NPCDialog() {
    m_entries.reserve(10);
    WyMessageCenter::getInstance()->registCommand(kMsgTaskDlg, this, WY_MSGFN(NPCDialog::processNpcDialog));
}

NPCDialog::~NPCDialog() {
    m_entries.clear();
    WyMessageCenter::getInstance()->unregistCommandForTarget(this);
    // The window belongs to the scene and may outlive this object, so its callbacks to this target
    // are removed.
    if (WyEngine::WyNode* ui = uiNode()) {
        if (auto* window = dynamic_cast<WyEngine::WyWindow*>(ui->getChildByTag(kWindowTag)))
            window->clearSelectorsForTarget(this);
    }
    if (_singleton == this) _singleton = nullptr;
}

void NPCDialog::addNpcDlgTitle(const char* title, int npcId) {
    m_nCurNpcId = npcId;
    m_title = title ? title : "";
}

// The messages

void NPCDialog::processNpcDialog(WyDataTransStream* stream) {
    // The waiting indicator closes for every message, even one that is then ignored in battle or
    // dropped as cut short.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (inBattle()) return;
    MsgTaskDlg msg(stream);
    if (msg.failed) {
        wyLog("NPCDialog: 2032 cut short, dropped");
        return;
    }
    switch (msg.ucAction) {
        case kActionText:
            // Old entries go before the new text is set, so links must arrive after the text
            // message or they are lost.
            removeData();
            addNpcDlgText(msg.strText.getData());
            break;
        case kActionLink:
            addNpcDlgData(kKindLink, msg.ucData, msg.strText.getData());
            break;
        case kActionData:
            addNpcDlgData(kKindData, msg.ucData, msg.strText.getData());
            break;
        case kActionClose:
            closeNpcDlg();
            break;
        case kActionShow:
            // The closing entry has its own kind, so it is neither drawn as a button nor counted
            // as a link.
            addNpcDlgData(kKindShow, msg.ucData, msg.strText.getData());
            createNpcDlg();
            break;
        default:
            break;
    }
}

// The entries

void NPCDialog::removeData() {
    m_entries.clear();
    m_text = WyString(" ");
}

void NPCDialog::addNpcDlgText(const char* text) { m_text = WyString(text ? text : ""); }

void NPCDialog::addNpcDlgData(int kind, int data, const char* text) {
    m_entries.push_back(NpcDlgEntry{kind, data, WyString(text ? text : "")});
}

// Finds the n-th link counting from 0 and skipping other kinds. With link 7, data 3 and link 9, n
// = 1 gives 9. A position outside the links gives 0, which the caller treats as nothing to send.
int NPCDialog::getNpcDlgIdTask(int n) const {
    int seen = 0;
    for (const NpcDlgEntry& e : m_entries) {
        if (e.kind != kKindLink) continue;
        if (seen++ == n) return e.data;
    }
    return 0;
}

// The window

void NPCDialog::createNpcDlg() {
    WyEngine::WyNode* ui = uiNode();
    if (!ui) return;
    Hero* hero = Hero::_singleton;
    // A team member who is not the leader gets no window; the entries stay until the next text or
    // close.
    if (hero && hero->isATeamMember() && !hero->iSATeamLeader()) return;
    // An open window is left as it is, so a second show message does not rebuild it.
    if (ui->getChildByTag(kWindowTag)) return;
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    MapLayer* layer = WyMsgRecive::getMapLayer();
    Npc* npc = layer ? layer->getNpc(m_nCurNpcId) : nullptr;
    if (!window || !npc) return;

    window->setSelectorOnClose(this, S2D_NODEFN(NPCDialog::onCloseNpcDlgClick));
    window->setFrameVisibled(false);
    const bool guided = hero && (hero->isNewPlayerGuide() || hero->isCopyMapGuide());
    // During a guide, a touch outside must not close the window the guide points into.
    window->setAutoCloseOnTouchSpace(!guided);
    ui->addChild(window, 0, kWindowTag);

    if (auto* holder = dynamic_cast<WyEngine::WyNode*>(window->getChildByTag(kFigureNode))) {
        // The window shows a copy, since the NPC itself stays on the map.
        auto* figure = dynamic_cast<Npc*>(npc->copyWithZone(nullptr));
        if (figure && npc->getAnimationIndex() != 1 && figure->getAnimation()) figure->getAnimation()->setMirror(true);
        if (WyEngine::WyRoleNode* node = figure ? WyEngine::WyRoleNode::nodeWithRole(figure) : nullptr) {
            // With a holder 200 wide and a figure 80 wide, 120 is free: NPC ids in the
            // right-aligned range are placed at x = 120, others at 60.
            const float free = holder->getContentSize().width - node->getContentSize().width;
            const int offset = m_nCurNpcId - kRightAlignedFirst;
            if (offset >= 0 && offset < kRightAlignedCount) {
                node->setAnchorPoint(scene2d::Point(0, 0));
                node->setPosition(scene2d::Point(free, 0));
            } else {
                node->setPosition(scene2d::Point(free / 2, 0));
            }
            holder->addChild(node);
        }
    }
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(window->getChildByTag(kTextBox)))
        box->setText(m_text.getData(), kWhite);
    if (auto* name = dynamic_cast<WyEngine::WyLabel*>(window->getChildByTag(kNameLabel))) {
        name->setText(npc->getNpcName().getData());
        name->setAnchorPoint(scene2d::Point(0.5f, 0));
    }

    const scene2d::Point& scale = getUIScale();
    // Sizes are divided by the UI scale because setPoint is given design units here.
    const float width = window->getContentSize().width / scale.x;
    int i = 0;
    for (const NpcDlgEntry& e : m_entries) {
        if (e.kind != kKindLink) continue;
        auto* button =
            dynamic_cast<WyEngine::WyButton*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag, kLinkFile));
        if (!button) break;
        ++i;
        const float height = button->getContentSize().height / scale.y;
        button->setAnchorPoint(scene2d::Point(0.5f, 0));
        // Buttons hang below the window's bottom edge: with a height of 30 the first sits at y =
        // -30 and the second at -60.
        button->setPosition(setPoint(width / 2, -(height * i)));
        button->setTitle(e.text.getData(), "Arial", float(gFontSizeMake(kLinkFontSize)), kWhite);
        // Tags run 5, 6 and on in link order. The click handler subtracts kFirstLinkTag to get the
        // position back, so both must agree.
        button->setTag(i + 4);
        button->setSelectorOnButtonClicked(this, S2D_NODEFN(NPCDialog::onTaskLinkClicked));
        window->addChild(button);
        // The guide pointer goes to the first link only.
        if (i == 1 && hero) hero->showNewPlayerGuide(0, button, "");
    }
}

void NPCDialog::closeNpcDlg() {
    removeData();
    if (WyEngine::WyNode* ui = uiNode()) {
        if (scene2d::Node* window = ui->getChildByTag(kWindowTag)) window->removeFromParentAndCleanup(true);
    }
    if (Hero* hero = Hero::_singleton) hero->delGuide();
}

void NPCDialog::onTaskLinkClicked(scene2d::Node* button) {
    if (!button) return;
    // The id is looked up before closeNpcDlg, which clears the entries.
    const int id = getNpcDlgIdTask(button->getTag() - kFirstLinkTag);
    if (id > 0) {
        WyDataTransStream chosen(kMsgTaskDlg);
        // The id fills the data byte and kActionChosen the action byte; the other fields are zero
        // or empty.
        chosen << static_cast<uint16_t>(0) << static_cast<uint16_t>(0) << static_cast<int32_t>(0)
               << static_cast<uint16_t>(0) << static_cast<uint8_t>(id) << static_cast<uint8_t>(kActionChosen)
               << WyString("");
        WyDataTransThread::getInstance()->transData(&chosen);
    }
    // The dialog closes at once without waiting for an answer, also when the link had no id.
    closeNpcDlg();
}

// The window reports its own closing here, so only the gathered entries need clearing.
void NPCDialog::onCloseNpcDlgClick(scene2d::Node*) { removeData(); }
