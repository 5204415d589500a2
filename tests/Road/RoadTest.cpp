// The road as a table of steps, each with what must hold when the input reaches it: the scene and
// its top window, the messages the dev server has matched so far, one look at the game's state and
// the windows announced by then. The road is played once, each step checked as it is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>

#include "Battle/BattleMessageProcessor.h"
#include "Game/src/WyNavigationController.h"
#include "Items/BagNode.h"
#include "Items/HeroBagController.h"
#include "Pets/PetListController.h"
#include "Pets/PetSystem.h"
#include "Pets/RankUI.h"
#include "RoadChecks.h"
#include "RoadRig.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "ScriptSupport/UIEditorParser.h"
#include "Social/ChatText.h"
#include "World/Hero.h"
#include "World/NPCDialog.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Director.h"

namespace {

using road::RoadRig;

// Empty when the state is as it should be, else what differs.
using StateCheck = std::function<std::string(const RoadRig&)>;

// One row is one checkpoint: after playTo stops at the key, checkStep compares the other columns
// with the rig. Rows must stand in input order, because a key names the next step of that name and
// the search does not go back. lastHeard and heardCount are running values, so one more message
// early in the road raises heardCount in each row after it.
struct RoadStep {
    const char* key;                   // the input's screenshot name or "wait window TAG"
    const char* scene;                 // class of the running scene
    int top;                           // tag of its top window controller (-1: none)
    int lastHeard;                     // the id of the last message the server matched by then
    size_t heardCount;                 // how many it matched
    // The text it returns becomes the failure message; a row without a check writes {} here when a
    // captured column follows.
    StateCheck state;                  // may be empty
    // Counts run from the start of the road: 4027 is 1 at cultivation_remodel and 2 at
    // evolution_window, where the window has been announced again. Tags that a row leaves out are
    // not compared.
    std::map<int, int> captured = {};  // window tags announced by then, and how often
};

// Null when no scene runs or the running one is of another class, so the checks test it before
// use.
GameScene* gameScene() { return dynamic_cast<GameScene*>(scene2d::Director::getInstance()->getRunningScene()); }

// Compares cells rather than points, since the tap can fall anywhere inside the cell that the hero
// walks to.
std::string heroOnTappedCell(const RoadRig& rig) {
    scene2d::Point tapped;
    if (!rig.lastMapTap(tapped)) return "no tap on the map";
    Hero* hero = Hero::getSingleton();
    if (!hero) return "no hero";
    const float cell = WyMainScene::getCellPoints();
    const scene2d::Point at = hero->getPosition();
    // A walking hero may just be crossing the tapped cell, so the position counts only once he has
    // stopped.
    if (hero->isMoving()) return "the hero still walks";
    // The casts drop the fraction and leave the cell index. With a cell of 32 points, 70 and 90
    // would both give 2, while 96 would give 3.
    if (int(at.x / cell) != int(tapped.x / cell) || int(at.y / cell) != int(tapped.y / cell)) {
        std::ostringstream s;
        s << "the hero stands at " << at.x << "," << at.y << ", the tap was at " << tapped.x << "," << tapped.y;
        return s.str();
    }
    return "";
}

// Checks the dialogue twice, in the entries it holds and in the buttons built from them, because a
// right entry does not prove that its button exists.
std::string dialogueLinks(const RoadRig&) {
    scene2d::Node* window = road::uiWindow(NPCDialog::kWindowTag);
    if (!window) return "no window 3920";
    std::vector<std::string> links;
    for (const NpcDlgEntry& e : NPCDialog::getSingleton()->getEntries())
        if (e.kind == NPCDialog::kKindLink) links.push_back(e.text.str());
    // The vectors must agree in count, order and text. The message gives only the count, so
    // "links: 2" means that a text or the order differs.
    if (links != std::vector<std::string>{"打听消息", "前往南郊"}) return "links: " + std::to_string(links.size());
    // Buttons are found by their id written as decimal text, counted up from kFirstLinkTag; the
    // message counts from one, so i = 1 reports link 2.
    for (int i = 0; i < 2; ++i)
        if (!UIEditorParser::getSingleton()->getNodeByID(std::to_string(NPCDialog::kFirstLinkTag + i).c_str(),
                                                         dynamic_cast<WyEngine::WyNode*>(window)))
            return "no button for link " + std::to_string(i + 1);
    return "";
}

// The scene's battle flag and the battle layer are separate state, and a battle needs both.
std::string inBattle(const RoadRig&) {
    GameScene* scene = gameScene();
    if (!scene || !scene->isBattleing()) return "not in battle";
    if (!BattleMessageProcessor::getCurrentBattleLayer()) return "no battle layer";
    return "";
}

// The counterpart of inBattle, used at the first step after each of the road's two battles: the
// flag and the layer must both be gone, and the map must be visible and take touches again.
std::string mapTouchesBack(const RoadRig&) {
    GameScene* scene = gameScene();
    MapLayer* map = WyMsgRecive::getMapLayer();
    if (!scene || !map) return "no map";
    if (scene->isBattleing() || BattleMessageProcessor::getCurrentBattleLayer()) return "still in battle";
    if (!map->getIsTouchEnabled()) return "the map takes no touches";
    if (!map->getIsVisible()) return "the map is hidden";
    return "";
}

// The four items of the grid in the cells the server put them in; the worn two are not in it.
std::string bagIcons(const RoadRig&) {
    BagNode* grid = HeroBagController::s_bagNode.get();
    if (!grid) return "no bag grid";
    std::string shown;
    // A cell without a button and a cell without an item both read as 0, so the string keeps each
    // item's place.
    for (int cell = 0; cell < 8; ++cell) {
        WyEngine::WyButton* button = grid->getItemBagCellBtn(cell);
        ItemEx* item = button ? BagNode::getItemOfCellButton(button) : nullptr;
        shown += (cell ? " " : "") + std::to_string(item ? item->itemId : 0);
    }
    // Items are expected in cells 0, 1, 2 and 6, counted from zero; an item in the wrong cell
    // fails even when all four are there.
    return shown == "9103 9104 9105 0 0 0 9106 0" ? "" : "the grid shows " + shown;
}

// Runs at the chat_window step, where window 9000 is on top, so the overlay is taken from the
// scene and not from the top window.
std::string chatLineInOverlay(const RoadRig&) {
    GameScene* scene = gameScene();
    ChatText* overlay = scene ? scene->getChatText() : nullptr;
    if (!overlay) return "no chat overlay";
    for (const std::string& line : overlay->getLines())
        if (line.find("Hello, everyone!") != std::string::npos) return "";
    // The line count tells an empty overlay from one that holds other text.
    return "the line is not in the overlay (" + std::to_string(overlay->getLines().size()) + " lines)";
}

std::string petsListed(const RoadRig&) {
    // A missing window and a window of another class both end as null here.
    auto* list = dynamic_cast<PetListController*>(
        WyEngine::WyBaseScene::getRunningScene()->getNavigationController()->getWindowControllerByTag(3910));
    if (!list) return "no pet list";
    if (list->getBattlePosNum() != 2) return "open positions: " + std::to_string(list->getBattlePosNum());
    PetSystem* pets = PetSystem::getSingleton();
    // The pets are looked up in PetSystem as well, since the list window alone does not show that
    // they were stored.
    if (!pets->getPetById(901) || !pets->getPetById(902)) return "the two pets are not kept";
    return "";
}

// The ranking window's level list with the server's twelve rows.
std::string rankingRows(const RoadRig&) {
    auto* ui = dynamic_cast<RankUI*>(
        WyEngine::WyBaseScene::getRunningScene()->getNavigationController()->getWindowControllerByTag(4026));
    if (!ui) return "no ranking window";
    WyEngine::WyListBox* rows = ui->getListBox(0);
    if (!rows) return "no level list";
    // The list box and the rows kept behind it are counted separately: 12 shown with 11 kept
    // fails, and the message gives both numbers.
    if (rows->itemCount() != 12 || ui->getPlayerRows().size() != 12)
        return "rows: " + std::to_string(rows->itemCount()) + " shown, " + std::to_string(ui->getPlayerRows().size()) +
               " kept";
    return "";
}

// The road as the demo's input walks it.
const std::vector<RoadStep>& roadSteps() {
    // The id alone can hide traffic: from npc_dialogue to route_second_map it stays 2405 while the
    // count goes from 10 to 14. Where both stay the same, as from update_progress to login_scene,
    // the server matched nothing in between.
    static const std::vector<RoadStep> steps = {
        {"update_progress", "UpdateScene", -1, 1504, 1, {}, {{888, 1}}},
        {"login_scene", "LoginSystemScene", 3600, 1504, 1, {}},
        {"server_list", "LoginSystemScene", 3500, 1073, 2, {}, {{3500, 1}}},
        {"create_role", "LoginSystemScene", 3800, 1052, 4, {}, {{3800, 1}}},
        {"choose_role", "LoginSystemScene", 3700, 1001, 5, {}, {{3700, 1}}},
        {"map_loaded", "GameScene", -1, 1010, 8, {}},
        {"map", "GameScene", -1, 1005, 9, heroOnTappedCell},
        {"npc_dialogue", "GameScene", -1, 2405, 10, dialogueLinks},
        {"route_second_map", "GameScene", -1, 2405, 14, {}},
        {"wait window 1003", "GameScene", -1, 1010, 15, {}, {{1003, 1}}},
        {"window_211", "GameScene", 211, 1608, 16, {}, {{211, 1}}},
        {"battle_fighters", "GameScene", -1, 1608, 17, inBattle},
        {"map_after_battle", "GameScene", -1, 1608, 17, mapTouchesBack},
        {"bag_window", "GameScene", 3000, 1608, 17, bagIcons, {{3000, 1}}},
        {"chat_overlay", "GameScene", -1, 1023, 18, {}},
        {"story_window", "GameScene", 2006, 1023, 18, {}, {{2006, 1}}},
        {"battle_command_ring", "GameScene", -1, 1403, 19, inBattle},
        {"battle_playback", "GameScene", -1, 1041, 20, inBattle},
        {"skill_study_window", "GameScene", 4022, 2405, 23, mapTouchesBack, {{4022, 1}}},
        {"title_window", "GameScene", 4411, 2405, 24, {}, {{4411, 1}}},
        {"mail_window", "GameScene", -1, 1500, 25, {}},
        {"settings_window", "GameScene", 3230, 1500, 25, {}, {{3230, 1}}},
        {"team_window", "GameScene", 2001, 1500, 25, {}, {{2001, 1}}},
        {"friend_window", "GameScene", 2004, 1500, 25, {}, {{2004, 1}}},
        {"activity_window", "GameScene", 2800, 2402, 26, {}, {{2800, 1}}},
        {"bounty_board", "GameScene", 4025, 2402, 27, {}, {{4025, 1}}},
        {"quest_window", "GameScene", 2700, 1403, 29, {}, {{2700, 1}}},
        {"chat_window", "GameScene", 9000, 1004, 30, chatLineInOverlay, {{9000, 1}}},
        {"copy_boxes", "GameScene", 3560, 1170, 31, {}, {{3560, 1}}},
        {"escort_window", "GameScene", 4400, 1170, 31, {}, {{4400, 1}}},
        {"cultivation_remodel", "GameScene", 4027, 1130, 35, {}, {{4027, 1}}},
        {"batch_remodel_window", "GameScene", 1015, 1130, 35, {}, {{1015, 1}}},
        {"evolution_window", "GameScene", 1016, 1130, 35, {}, {{4027, 2}, {1016, 1}}},
        {"pet_window", "GameScene", 3910, 1130, 36, petsListed, {{3000, 2}, {3910, 1}}},
        {"wait window 4026", "GameScene", 4026, 1130, 36, {}, {{4026, 1}}},
        {"ranking_window", "GameScene", 4026, 1151, 37, rankingRows},
    };
    return steps;
}

// Uses EXPECT throughout, so one step reports all its differences and the road still goes on to
// the next.
void checkStep(const RoadRig& rig, const RoadStep& step) {
    SCOPED_TRACE(std::string("step ") + step.key + " at " + rig.where());
    EXPECT_EQ(road::sceneName(), step.scene);
    EXPECT_EQ(road::topTag(), step.top);
    const std::vector<int> heard = rig.heard();
    EXPECT_EQ(heard.size(), step.heardCount);
    // back() on an empty vector is undefined, so 0 stands for "nothing heard yet".
    EXPECT_EQ(heard.empty() ? 0 : heard.back(), step.lastHeard);
    // No close reason is allowed here, so a closed connection counts as a fault just as a mismatch
    // does. Faults add up, so one that appears early fails the later steps too.
    EXPECT_EQ(rig.faults(), std::vector<std::string>());
    // Calling an empty std::function throws, so rows without a check must be skipped.
    if (step.state) {
        EXPECT_EQ(step.state(rig), "");
    }
    for (const auto& [tag, times] : step.captured) EXPECT_EQ(rig.capturedCount(tag), times) << "window " << tag;
}

}  // namespace

TEST(Road, Road_EachStepShowsItsResult) {
    RoadRig rig;
    ASSERT_TRUE(rig.start());
    for (const RoadStep& step : roadSteps()) {
        // Stops the test when a step is not reached, because the later rows build on this one.
        // playTo holds the input at the step, so the state stays put while it is checked.
        ASSERT_TRUE(rig.playTo(step.key)) << "step " << step.key;
        checkStep(rig, step);
    }
    ASSERT_TRUE(rig.playToEnd());
    // Covers what happens after the last row, which no step checks.
    EXPECT_EQ(rig.faults(), std::vector<std::string>());
}
