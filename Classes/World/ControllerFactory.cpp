/*
 * Turns a window tag into a controller by way of a fixed table of maker functions.
 * generateControllerByTag first asks isControllerExists whether the running scene already has that
 * tag, then looks up the row and calls its maker, an instance of the header's make template.
 * generateControllerWithWindow makes the same check but skips the table and binds a plain
 * controller to the given window. The factory keeps no reference to what it returns, so the caller
 * has to put the controller to use before the autorelease pool drains.
 */
#include "World/ControllerFactory.h"

#include <map>

#include "CopySystem/HeroCopyAward.h"
#include "CopySystem/TeamCopyAward.h"
#include "Game/business/BusinessController.h"
#include "Game/src/WyWindow.h"
#include "Items/EquipLevUpUI.h"
#include "Items/HeroBagController.h"
#include "Items/ItemAwardCtrl.h"
#include "Items/ItemInfoUI.h"
#include "Items/ItemView.h"
#include "Items/MoneyInfo.h"
#include "Items/PreciousStoneCarve.h"
#include "Items/StorageController.h"
#include "Items/StoreWindow.h"
#include "Items/TempBag.h"
#include "Login/ChooseRoleController.h"
#include "Login/CreateRoleController.h"
#include "Login/LoginController.h"
#include "Login/QuickRegisterController.h"
#include "Login/ServerListController.h"
#include "Pets/CurPetAttrController.h"
#include "Pets/CurrentPetController.h"
#include "Pets/PetBatchWashPulpController.h"
#include "Pets/PetDoubleTalentController.h"
#include "Pets/PetEvolution.h"
#include "Pets/PetEvolutionUI.h"
#include "Pets/PetListController.h"
#include "Pets/PetTalentController.h"
#include "Pets/RankUI.h"
#include "Quests/BountyMissionUI.h"
#include "Quests/EscortUiController.h"
#include "Quests/EventDetailUI.h"
#include "Quests/EventUI.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskUI.h"
#include "Skills/SkillDetailUI.h"
#include "Skills/SkillStudyUI.h"
#include "Skills/TitleShow.h"
#include "Social/ChatController.h"
#include "Social/ChatView.h"
#include "Social/FriendWindow.h"
#include "Social/RoleInfoWindow.h"
#include "Social/SystemSetUI.h"
#include "Social/TeamWindow.h"
#include "Update/NoticeUpdateController.h"
#include "World/AroundPlayerList.h"
#include "World/ShellHelpers.h"

namespace {

using Maker = WyEngine::WyWindowController* (*)();

// Constructed only: the caller binds the window with init.
constexpr Maker plainController = ControllerFactory::make<WyEngine::WyWindowController, false>;

// The second template argument is the contract of a row. With true, make runs the class's init()
// without arguments, and a failure yields null. With false, the controller is only constructed,
// and the caller must run the init that takes its data before showing it. Switching 3250 to true
// would run an init without the item detail, while switching 2001 to false would leave out the
// push that its init performs.
const std::map<int, Maker>& table() {
    // Built on the first call and shared by later ones. The classes differ, but each maker has the
    // same signature because make returns the base pointer. A map holds one row for a tag, so a
    // repeated tag still compiles and one of its rows is dropped; check that a new tag is free
    // before adding it.
    static const std::map<int, Maker> rows = {
        {1017, plainController},
        {1002, ControllerFactory::make<BusinessController, true>},
        {2001, ControllerFactory::make<TeamWindow, true>},  // its init pushes it
        {2004, ControllerFactory::make<FriendWindow, true>},
        {2023, ControllerFactory::make<TeamInvitorListController, true>},
        {2006, ControllerFactory::make<StoryMissionsWindow, true>},
        {2012, ControllerFactory::make<RoleInfoWindow, true>},
        {2700, ControllerFactory::make<TaskUI, true>},
        {2800, ControllerFactory::make<EventUI, true>},
        {2450, ControllerFactory::make<EventDetailUI, false>},  // the hub runs init with the detail
        {4025, ControllerFactory::make<BountyMissionUI, true>},
        {3560, ControllerFactory::make<HeroCopyAward, true>},
        {3100, ControllerFactory::make<TeamCopyAward, false>},  // the copy system runs init with the team record

        {4400, ControllerFactory::make<EscortUiController, false>},  // the hub runs init with the record
        {1035, ControllerFactory::make<MoneyInfo, true>},
        {1044, plainController},
        {1047, plainController},
        {2003, ControllerFactory::make<StoreWindow, true>},
        {2600, ControllerFactory::make<EquipLevUpUI, false>},  // built from the recipe
        {3000, ControllerFactory::make<HeroBagController, true>},
        {3230, ControllerFactory::make<SystemSetUI, true>},
        {3010, ControllerFactory::make<QuickRegisterController, true>},
        {3040, ControllerFactory::make<TempBag, false>},   // the item control runs the picker's own init
        {3250, ControllerFactory::make<ItemView, false>},  // the item control runs init with the detail
        {3350, ControllerFactory::make<ItemInfoUI, true>},
        {3500, ControllerFactory::make<ServerListController, false>},
        {3695, ControllerFactory::make<AroundPlayerList, true>},
        {3600, ControllerFactory::make<LoginController, true>},
        {3700, ControllerFactory::make<ChooseRoleController, true>},
        {3800, ControllerFactory::make<CreateRoleController, false>},
        {4016, ControllerFactory::make<NoticeUpdateController, false>},
        {4022, ControllerFactory::make<SkillStudyUI, true>},
        {4044, ControllerFactory::make<SkillDetailUI, false>},  // the skill system runs init with the detail
        {4411, ControllerFactory::make<TitleShow, true>},
        {4200, ControllerFactory::make<PreciousStoneCarveComPare, false>},  // built from the carve result
        {4514, ControllerFactory::make<ItemAwardCtrl, false>},
        {4600, ControllerFactory::make<PreciousStoneCarve, false>},  // built from the gem state
        {4900, ControllerFactory::make<StorageController, true>},
        {4650, plainController},
        {4750, ControllerFactory::make<ChatView, true>},
        {3910, ControllerFactory::make<PetListController, true>},
        {1012, ControllerFactory::make<CurrentPetController, false>},  // callers run init with the pet
        {1013, ControllerFactory::make<CurPetAttrController, false>},
        {4500, ControllerFactory::make<PetTalentController, true>},
        {4026, ControllerFactory::make<RankUI, true>},

        {1015, ControllerFactory::make<PetBatchWashPulpController, true>},
        {1704, ControllerFactory::make<PetDoubleTalentController, true>},
        {1016, ControllerFactory::make<PetEvolution, false>},  // the cultivation window runs init with the pet
        {4027, ControllerFactory::make<PetEvolutionUI, true>},


        {9000, ControllerFactory::make<ChatController, true>},  // null when its init fails
    };
    return rows;
}

}  // namespace

// Tells only that a row exists. Tag 9000 gives true here, yet generating it can still return null,
// because its init may fail or its controller may already be open.
bool ControllerFactory::hasClassFor(int tag) { return table().count(tag) != 0; }

// Asks the scene's stack afresh each time, and nothing is noted when a controller is made. One
// that was generated but not yet pushed therefore does not count, and a second request before the
// push produces a second controller.
bool ControllerFactory::isControllerExists(int tag) { return getCurentSceneWindowController(tag) != nullptr; }

WyEngine::WyWindowController* ControllerFactory::generateControllerByTag(int tag) {
    // This test has to come before the maker runs, since a row's init can have effects of its own:
    // the one for 2001 pushes its window, so checking afterwards would be too late.
    if (isControllerExists(tag)) return nullptr;
    auto row = table().find(tag);
    // Null here means no row or a failed init. A caller that must tell the cases apart can ask
    // hasClassFor and isControllerExists first.
    return row == table().end() ? nullptr : row->second();
}

WyEngine::WyWindowController* ControllerFactory::generateControllerWithWindow(WyEngine::WyWindow* window) {
    // The null test comes first because the tag is read from the window itself.
    if (!window || isControllerExists(window->getTag())) return nullptr;
    // The table is not consulted, so a window tagged 3000 gets a plain controller here and not a
    // HeroBagController.
    return WyEngine::WyWindowController::controllerWithWindow(window);
}
