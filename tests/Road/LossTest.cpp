// The game connection lost at a step of the road, one step per case: the client goes back to the
// login window with "net disconnect", the systems of the lost login are let go and made anew once,
// and the next login goes through role creation to the map again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CopySystem/CopySystem.h"
#include "Game/business/Business.h"
#include "Game/src/LanguageTextParser.h"
#include "Game/src/WindowNotices.h"
#include "Game/src/WyBaseScene.h"
#include "Items/EquipCultivationSystem.h"
#include "Items/ItemCtrl.h"
#include "Items/SetEquipmentCtrl.h"
#include "Items/StoreCtrl.h"
#include "Pets/PetSystem.h"
#include "Quests/EscortMessageProcessor.h"
#include "RoadChecks.h"
#include "RoadRig.h"
#include "Scenes/GameScene.h"
#include "Scenes/MapLayer.h"
#include "Skills/SkillSystem.h"
#include "Social/FriendSystem.h"
#include "Social/MailSystem.h"
#include "Social/TeamSystem.h"
#include "Update/NoticeUpdate.h"
#include "World/AutoFindRoad.h"
#include "World/WyMsgRecive.h"
#include "scene2d/Director.h"
#include "scene2d/RefPtr.h"

namespace {

using road::RoadRig;

// The systems of one login, which the loss lets go and the next login makes again.
std::vector<scene2d::Ref*> loginSystems() {
    return {StoreCtrl::_singleton,
            FriendSystem::_singleton,
            WyMsgRecive::_singleton,
            TeamSystem::_singleton,
            MailSystem::_singleton,
            Business::_singleton,
            CopySystem::_singleton,
            NoticeUpdate::_singleton,
            ItemCtrl::_singleton,
            SetEquipmentCtrl::_singleton,
            SkillSystem::_singleton,
            AutoFindRoad::_singleton,
            PetSystem::_singleton,
            EquipCultivationSystem::_singleton,
            EscortMessageProcessor::_singleton};
}

// Map layers anywhere in the node's tree.
int mapLayersUnder(scene2d::Node* node) {
    if (!node) return 0;
    int n = dynamic_cast<MapLayer*>(node) ? 1 : 0;
    if (node->getChildren())
        for (scene2d::Node* child : *node->getChildren()) n += mapLayersUnder(child);
    return n;
}

bool boxShown(const std::string& text) {
    for (const std::string& t : road::boxTexts())
        if (t == text) return true;
    return false;
}

class RoadLoss : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(RoadLoss, Road_LossGoesBackToLoginAndTheNextLoginReachesTheMap) {
    const std::string step = GetParam();
    RoadRig rig;
    ASSERT_TRUE(rig.start());
    ASSERT_TRUE(rig.playTo(step));
    ASSERT_EQ(rig.faults(), std::vector<std::string>());

    // What the lost login made, held here so that nobody else's hold goes unseen.
    std::vector<scene2d::RefPtr<scene2d::Ref>> before;
    for (scene2d::Ref* system : loginSystems()) before.emplace_back(system);
    scene2d::RefPtr<scene2d::Ref> lostScene(scene2d::Director::getInstance()->getRunningScene());

    rig.server.dropGameConnections();
    const std::string disconnect = LanguageTextParser::getSingleton()->valueOfKey("net disconnect");
    ASSERT_TRUE(rig.playUntil([&] { return road::sceneName() == "LoginSystemScene" && boxShown(disconnect); }, 5))
        << "after the loss at " << step << ": " << road::sceneName();
    EXPECT_EQ(road::topTag(), 3600);
    EXPECT_EQ(rig.faults("dropped"), std::vector<std::string>());
    // The box goes by itself; the login window is there under it.
    ASSERT_TRUE(rig.playUntil([] { return road::boxTexts().empty(); }, 10));
    EXPECT_EQ(road::topTag(), 3600);

    // The login again, as the input goes from the login window to the map.
    rig.usePlayer(rig.slice("login_scene", "map_loaded"));
    ASSERT_TRUE(rig.playTo("map_loaded")) << "the next login after the loss at " << step;
    EXPECT_EQ(road::sceneName(), "GameScene");
    MapLayer* map = WyMsgRecive::getMapLayer();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->isMapLoaded());
    EXPECT_EQ(MapLayer::idMap, 2001u);
    EXPECT_EQ(mapLayersUnder(scene2d::Director::getInstance()->getRunningScene()), 1);
    EXPECT_EQ(rig.faults("dropped"), std::vector<std::string>());

    // One set of systems: each made anew, and the lost login's held by this test alone.
    const std::vector<scene2d::Ref*> after = loginSystems();
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NE(after[i], nullptr) << "system " << i;
        EXPECT_NE(after[i], before[i].get()) << "system " << i;
        if (before[i]) {
            EXPECT_EQ(before[i]->getRefCount(), 1u) << "system " << i << " of the lost login is held";
        }
    }
    if (lostScene.get() != scene2d::Director::getInstance()->getRunningScene() && lostScene) {
        EXPECT_EQ(lostScene->getRefCount(), 1u) << "the lost login's scene is held";
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RoadLoss,
                         ::testing::Values("create_role", "choose_role", "map_loaded", "npc_dialogue", "window_211",
                                           "battle_fighters", "bag_window", "battle_playback", "chat_window",
                                           "copy_boxes", "pet_window", "ranking_window"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
