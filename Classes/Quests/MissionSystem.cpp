/*
 * Keeps one dialogue, plays its lines in the story window and then sends the acceptance. The
 * stored vector is both the queue and the progress: the window takes lines from its front, and
 * finding it empty at a click means the dialogue is over. The ids for the acceptance stay in the
 * record after its lines are used up. The window holds no lines of its own, so a dialogue that
 * arrives while it is open is taken up at the next click.
 */
#include "Quests/MissionSystem.h"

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
#include "World/Action.h"
#include "World/ControllerFactory.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/Npc.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyAnimation.h"
#include "WyDataTransStream.h"
#include "WyDataTransThread.h"

namespace {

std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

// Dialogues are ignored during a battle on the game scene and for a team member who does not lead.
bool dialogueBlocked() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
    auto* game = dynamic_cast<GameScene*>(scene);
    // Outside the game scene nothing is blocked. On it, a battle blocks the team leader as well,
    // because it is tested first.
    if (!game || scene->getTag() != GameScene::SceneTagGame) return false;
    if (game->isBattleing()) return true;
    Hero* hero = Hero::getSingleton();
    return hero && hero->isATeamMember() && !hero->iSATeamLeader();
}

}  // namespace

__QuestDialogInfo_Msg__::__QuestDialogInfo_Msg__(WyDataTransStream* stream) {
    *stream >> idQuest >> idSecond;
    carried = readText(stream);
    uint8_t count = 0;
    *stream >> kind >> count;
    // The loop stops as soon as the stream fails, so a large count in a short message does not add
    // empty lines. A line is stored only after its last field was read.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) {
        __stQuestDialogInfo__ line;
        *stream >> line.idSpeaker >> line.carried1;
        line.text = readText(stream);
        line.reply = readText(stream);
        *stream >> line.carried2 >> line.carried3;
        if (stream->failed()) break;
        lines.push_back(std::move(line));
    }
    failed = stream->failed();
}

void MissionSystem::onStoryMissionMsg(WyDataTransStream* stream) {
    // Closed before any return, so that an ignored or cut message does not leave the indicator on
    // screen.
    WyEngine::WyActivityIndicator::getSingleton()->close();
    if (dialogueBlocked()) return;
    // The record is read into a new object and replaces the stored one only when it is whole; a
    // cut message leaves the earlier dialogue in place.
    auto dialog = std::make_unique<__QuestDialogInfo_Msg__>(stream);
    if (dialog->failed) {
        wyLog("1403 story dialogue cut short: dropped");
        return;
    }
    // This must come before the window is made, because StoryMissionsWindow::init takes its first
    // line from the stored dialogue.
    m_pDialog = std::move(dialog);
    if (m_pDialog->lines.empty()) {
        // Nothing to play: accept at once and leave no window that would accept again.
        sendAcceptStoryMission();
        removeCurentSceneWindowController(kStoryWindowTag);
        return;
    }
    // An open window is left as it is, with the old line showing, until the next click takes the
    // first new line.
    if (getCurentSceneWindowController(kStoryWindowTag)) return;
    WyEngine::WyWindowController* window = ControllerFactory::getSingleton()->generateControllerByTag(kStoryWindowTag);
    if (!window) return;
    pushWindowControllerToCurentScene(window);
    Hero* hero = Hero::getSingleton();
    const bool guided = hero && (hero->isNewPlayerGuide() || hero->isCopyMapGuide());
    if (WyEngine::WyWindow* node = window->getWindow()) node->setBackButtonVisibled(!guided);
}

std::vector<__stQuestDialogInfo__>* MissionSystem::getDialogInfo() { return m_pDialog ? &m_pDialog->lines : nullptr; }

// The dialogue is not cleared by sending, so a second call would send the acceptance again.
void MissionSystem::sendAcceptStoryMission() {
    if (!m_pDialog) return;
    WyDataTransStream request(kMsgActQuest);
    request << static_cast<int16_t>(kActionDialog) << m_pDialog->idQuest << m_pDialog->kind << m_pDialog->idSecond;
    WyDataTransThread::getInstance()->transData(&request);
}

// The story window

WyEngine::WyNode* StoryMissionsWindow::child(int tag) const {
    WyEngine::WyWindow* window = getWindow();
    return window ? UIEditorParser::getSingleton()->getNodeByID(std::to_string(tag).c_str(), window) : nullptr;
}

bool StoryMissionsWindow::init() {
    auto* window = dynamic_cast<WyEngine::WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(kWindowTag));
    if (!window || !WyEngine::WyWindowController::init(window)) {
        wyLog("StoryMissionsWindow: window file %d is missing", kWindowTag);
        return false;
    }
    window->setCloseButtonVisibled(false);
    window->setFrameVisibled(false);
    // With no close button and no closing by a touch outside, the window's own way out is the next
    // button, which ends in the acceptance.
    window->setAutoCloseOnTouchSpace(false);
    m_pNext = child(kNextButton);
    if (auto* next = dynamic_cast<WyEngine::WyButton*>(m_pNext))
        next->setSelectorOnButtonClicked(this, S2D_NODEFN(StoryMissionsWindow::onClickNext));
    // The first line takes the same path as a click. m_pNext must be set by now, since onClickNext
    // does nothing without it.
    onClickNext(nullptr);
    return true;
}

void StoryMissionsWindow::onClickNext(scene2d::Node*) {
    if (!getWindow() || !m_pNext) return;
    std::vector<__stQuestDialogInfo__>* lines = MissionSystem::getSingleton()->getDialogInfo();
    if (!lines) return;
    // With two lines, init shows the first, the first click shows the second, and the second click
    // arrives here.
    if (lines->empty()) {
        onEndDialog();
        return;
    }
    // A copy, because the erase below would destroy the line or move another into its place.
    const __stQuestDialogInfo__ line = lines->front();
    lines->erase(lines->begin());
    if (auto* box = dynamic_cast<WyEngine::WyTextBox*>(child(kTextBox))) {
        box->setParserDelegate(TextParser::getSingleton());
        box->setText(line.text.c_str());
    }
    setLookFace(line.idSpeaker);
    if (auto* next = dynamic_cast<WyEngine::WyButton*>(m_pNext))
        next->setTitle(line.reply.c_str(), "Arial", float(gFontSizeMake(15)), scene2d::Color4B(255, 255, 255, 255));
    if (Hero* hero = Hero::getSingleton()) hero->showNewPlayerGuide(0, m_pNext, "");
}

void StoryMissionsWindow::onEndDialog() {
    // Removing the controller may drop the last reference to this object while its method still
    // runs.
    scene2d::RefPtr<StoryMissionsWindow> hold(this);
    MissionSystem::getSingleton()->sendAcceptStoryMission();
    removeCurentSceneWindowController(kWindowTag);
    if (Hero* hero = Hero::getSingleton()) hero->delGuide();
}

void StoryMissionsWindow::setLookFace(int idSpeaker) {
    WyEngine::WyNode* area = child(kPortrait);
    Hero* hero = Hero::getSingleton();
    auto* layer = hero ? dynamic_cast<MapLayer*>(hero->getMainScene()) : nullptr;
    if (!area || !layer) return;
    WyRole* figure = nullptr;
    std::string name;
    if (idSpeaker == hero->getID()) {
        // The window shows a copy, so the hero's own node stays in the map.
        figure = dynamic_cast<WyRole*>(hero->copyWithZone(nullptr));
        LookfaceObject* look = hero->getLookfaceObject();
        if (figure && look) {
            if (WyAnimation* stand = Action::standAction(1, look->getRoleProfession(), look->getAnimationGroupId()))
                figure->setAnimation(stand);
        }
        name = hero->getHeroName().str();
    } else if (Npc* npc = layer->getNpc(idSpeaker)) {
        figure = dynamic_cast<WyRole*>(npc->copyWithZone(nullptr));
        // An NPC is mirrored unless its animation index is 1.
        if (figure && npc->getAnimationIndex() != 1 && figure->getAnimation()) figure->getAnimation()->setMirror(true);
        name = npc->getNpcName().str();
    }
    auto* label = dynamic_cast<WyEngine::WyLabel*>(child(kSpeakerName));
    if (!figure) {
        // Clears the name of the previous speaker, which would otherwise stand beside the new
        // text.
        if (label) label->setText("");
        return;
    }
    if (label) {
        label->setText(name.c_str());
        label->setAnchorPoint(scene2d::Point(0.5f, 0));
    }
    WyEngine::WyRoleNode* node = WyEngine::WyRoleNode::nodeWithRole(figure);
    if (!node) return;
    const float areaWidth = area->getContentSize().width;
    const float width = node->getContentSize().width;
    node->setAnchorPoint(scene2d::Point(0, 0));
    // In an area 200 wide, a figure 80 wide stands at x 120 for ids 20226 to 20228 and at x 60,
    // the middle, for others.
    if (idSpeaker >= kRightEdgeFirst && idSpeaker <= kRightEdgeLast)
        node->setPosition(scene2d::Point(areaWidth - width, 0));
    else
        node->setPosition(scene2d::Point((areaWidth - width) / 2, 0));
    area->addChild(node);
}
