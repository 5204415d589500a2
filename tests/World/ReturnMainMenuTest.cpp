#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Update/UpdateProcessor.h"
#include "World/GameSingletons.h"
#include "World/ReturnMainMenu.h"
#include "World/WyMsgRecive.h"
#include "WorldTestSupport.h"
#include "WyAnimationFactory.h"
#include "WyDetectLog.h"
#include "host/HostBridge.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Director.h"
#include "scene2d/Scene.h"
#include "scene2d/ScriptEngine.h"

using WyEngine::WyNode;

namespace {

// Stand-ins for the classes that install the seams: a scene with a UI node and a window stack of
// tags, and a journal of what was called.
struct Stage {
    // Seam calls and script calls go into the same list, which is what makes their order relative
    // to each other visible.
    std::vector<std::string> journal;
    std::vector<int> stack;  // window tags on the login scene, top last
    scene2d::Scene* loginScene = nullptr;
    std::string boxText;
};
Stage* s_stage = nullptr;

const int kUiTag = 77;

// Builds a scene with the two things the return looks for: a tag that tells which scene it is, and
// a UI node to carry the box.
scene2d::Scene* sceneWithUi(int tag) {
    scene2d::Scene* scene = scene2d::Scene::create();
    scene->setTag(tag);
    WyNode* ui = WyNode::node();
    scene->addChild(ui, 0, kUiTag);
    return scene;
}

void installSeams() {
    MainMenuSeams& seams = mainMenuSeams();
    seams.createMessageBox = [](const char* text, float seconds) -> WyNode* {
        // The seconds are cut to a whole number, so a box for 5 s is logged as "box 5".
        s_stage->journal.push_back("box " + std::to_string(static_cast<int>(seconds)));
        s_stage->boxText = text;
        // Handed over with the reference from new still held. Whoever adds the box to a node has
        // to give that reference up, which the game scene test checks with a count of 1.
        WyNode* box = new WyNode();
        box->init();
        return box;
    };
    seams.createLoginScene = [] {
        s_stage->journal.push_back("login scene");
        s_stage->loginScene = sceneWithUi(kLoginSceneTag);
        return s_stage->loginScene;
    };
    seams.getSceneUINode = [](scene2d::Scene* scene) { return dynamic_cast<WyNode*>(scene->getChildByTag(kUiTag)); };
    // Takes away at most one controller per call and returns true if it did, so the caller can
    // repeat it until false. It stops at an empty stack or when the top has the given tag. With
    // 3600, 3500, 3700 and tag 3600 it removes 3700, then 3500, then returns false.
    seams.removeTopControllerUnlessTag = [](scene2d::Scene*, int tag) {
        if (s_stage->stack.empty() || s_stage->stack.back() == tag) return false;
        s_stage->journal.push_back("remove " + std::to_string(s_stage->stack.back()));
        s_stage->stack.pop_back();
        return true;
    };
}

class MainMenuWorld {
public:
    // The stage and the seams come first, because everything after them may already call into the
    // journal.
    MainMenuWorld() {
        s_stage = &m_stage;
        mainMenuSeams() = MainMenuSeams();
        installSeams();
        // With the preload over, returnMainMenu goes its full way. Tests of the early way set this
        // back or remove the processor.
        UpdateProcessor::getInstance()->setPreLoadingOverForTest(true);
        // finalization tells the scripts; the journal shows where in the return that happens.
        m_scripts = new scene2d::RecordingScriptEngine();
        m_scripts->setOnCall([](const scene2d::RecordingScriptEngine::Call& call) {
            if (s_stage) s_stage->journal.push_back("script " + call.text);
        });
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_scripts);
        // Creates the singletons, so that there is an old set for the return to replace.
        initialization();
        m_receiver = WyMsgRecive::_singleton;
        m_receiver->retain();
    }
    // The default seams come back for later tests, and s_stage is cleared last, since calls made
    // during the clean-up may still write to the journal.
    ~MainMenuWorld() {
        m_receiver->release();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
        UpdateProcessor::purgeInstance();
        mainMenuSeams() = defaultMainMenuSeams();
        s_stage = nullptr;
    }
    Stage& stage() { return m_stage; }
    // The singletons were rebuilt: the receiver made before the call was let go and a new one made.
    bool singletonsRebuilt() const {
        // A count of 1 means that only the test still holds the old receiver.
        return m_receiver->getRefCount() == 1 && WyMsgRecive::_singleton && WyMsgRecive::_singleton != m_receiver;
    }

    // Runs the scene and switches to it.
    static scene2d::Scene* run(scene2d::Scene* scene) {
        scene2d::Director::getInstance()->runScene(scene);
        // runScene takes effect with the next frame, so one frame of zero length makes the scene
        // the running one.
        scene2d::test::tick(0);
        return scene;
    }

private:
    WorldFixture m_world;
    Stage m_stage;
    scene2d::RecordingScriptEngine* m_scripts = nullptr;
    WyMsgRecive* m_receiver = nullptr;  // held by the test, so its address is not reused
};

// A loaded animation group whose animations nobody holds any more.
void defineUnusedAnimationGroup(int id) {
    WyAnimationFactory* factory = WyAnimationFactory::getInstance();
    WyAnimationFactory::GroupData group;
    group.groupId = id;
    WyAnimationData animation;
    animation.key = 10;
    animation.frames.resize(1);
    animation.frames[0].durationMs = 100;
    group.animations.push_back(animation);
    ASSERT_TRUE(factory->defineGroupForTest(id, group));
    // Makes an animation from the group and lets the pool drop it on the next line. The group is
    // then loaded but has no user, which is the state the clean-up looks for.
    ASSERT_NE(factory->generateAnimationById(id, 10), nullptr);
    scene2d::AutoreleasePool::drain();
    // Without this check a group that never loaded would look the same as one that was dropped.
    ASSERT_TRUE(factory->isGroupLoaded(id));
}

WyNode* uiOf(scene2d::Scene* scene) { return dynamic_cast<WyNode*>(scene->getChildByTag(kUiTag)); }

}  // namespace

TEST(World, ReturnMainMenuFromTheGameScene) {
    MainMenuWorld world;
    scene2d::Scene* game = MainMenuWorld::run(sceneWithUi(kGameSceneTag));
    defineUnusedAnimationGroup(7002);
    returnMainMenu("net disconnect");
    // The animations nobody uses any more are dropped.
    EXPECT_FALSE(WyAnimationFactory::getInstance()->isGroupLoaded(7002));
    // The box is made first, then the login scene, and the scripts are told during finalization,
    // after both.
    EXPECT_EQ(world.stage().journal,
              (std::vector<std::string>{"box 5", "login scene", "script setMainInterfaceFindRoadFirst"}));
    EXPECT_TRUE(world.singletonsRebuilt());
    EXPECT_EQ(world.stage().boxText, "net disconnect");
    ASSERT_NE(world.stage().loginScene, nullptr);
    // The switch is only requested at this point. The login scene becomes the running one with the
    // frame at the end of the test.
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), world.stage().loginScene);
    // The box is on the scene the player sees next, on top of everything.
    WyNode* ui = uiOf(world.stage().loginScene);
    ASSERT_EQ(ui->getChildrenCount(), 1);
    scene2d::Node* box = ui->getChildren()->at(0);
    EXPECT_EQ(box->getZOrder(), INT_MAX);
    EXPECT_EQ(box->getRefCount(), 1u);  // only the UI node holds it
    // A box on the game scene would disappear together with it, so the old scene must not get one.
    EXPECT_EQ(uiOf(game)->getChildrenCount(), 0);
    scene2d::test::tick(0);
    EXPECT_EQ(scene2d::Director::getInstance()->getRunningScene(), world.stage().loginScene);
}

TEST(World, ReturnMainMenuOnTheLoginSceneUnwindsToTheLoginWindow) {
    MainMenuWorld world;
    scene2d::Scene* login = MainMenuWorld::run(sceneWithUi(kLoginSceneTag));
    world.stage().stack = {3600, 3500, 3700};
    returnMainMenu("text");
    EXPECT_EQ(world.stage().stack, std::vector<int>{3600});
    // The windows above the login window go from the top down, and no login scene is made because
    // it is already running.
    EXPECT_EQ(world.stage().journal, (std::vector<std::string>{"box 5", "remove 3700", "remove 3500",
                                                               "script setMainInterfaceFindRoadFirst"}));
    EXPECT_TRUE(world.singletonsRebuilt());
    EXPECT_EQ(uiOf(login)->getChildrenCount(), 1);
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);

    // Without the login window every controller goes.
    world.stage().stack = {3500, 3700};
    // The tag 3600 is not in the stack this time, so nothing stops the removal before the stack is
    // empty.
    world.stage().journal.clear();
    returnMainMenu("text");
    EXPECT_TRUE(world.stage().stack.empty());
}

TEST(World, ReturnMainMenuBeforeThePreloadFinishesTheUpdateStep) {
    MainMenuWorld world;
    MainMenuWorld::run(sceneWithUi(kGameSceneTag));
    defineUnusedAnimationGroup(7003);
    // Overrides what the constructor of MainMenuWorld has set.
    UpdateProcessor::getInstance()->setPreLoadingOverForTest(false);
    // Calls made during set-up are dropped, so the count below covers returnMainMenu alone.
    host::HostBridge::instance().clearCalls();
    returnMainMenu("net disconnect");
    // The update step's end: the host's update call, then the preload scripts.
    int updateCalls = 0;
    for (const auto& call : host::HostBridge::instance().calls())
        updateCalls += call.name == "upDateApk" && call.kind == host::HostBridge::Call::CallVoid;
    EXPECT_EQ(updateCalls, 1);
    EXPECT_EQ(world.stage().journal,
              (std::vector<std::string>{"script preLoadingImg", "script preLoadingDat"}));
    // The return stops after ending the update step: singletons, animations and scene all stay as
    // they were, and no box is logged.
    EXPECT_FALSE(world.singletonsRebuilt());
    EXPECT_TRUE(WyAnimationFactory::getInstance()->isGroupLoaded(7003));
    // The group is still loaded here, so the test removes it itself and does not pass it on to the
    // next one.
    WyAnimationFactory::getInstance()->resetForTest();
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
}

TEST(World, ReturnMainMenuOnAnotherSceneKeepsIt) {
    MainMenuWorld world;
    // Tag 5 is neither the game scene nor the login scene. The player stays on it and gets the box
    // there, while the singletons are still rebuilt.
    scene2d::Scene* other = MainMenuWorld::run(sceneWithUi(5));
    returnMainMenu("x");
    EXPECT_EQ(world.stage().journal, (std::vector<std::string>{"box 5", "script setMainInterfaceFindRoadFirst"}));
    EXPECT_TRUE(world.singletonsRebuilt());
    EXPECT_EQ(uiOf(other)->getChildrenCount(), 1);
}

TEST(World, ReturnMainMenuWithoutAnUpdateProcessorMakesOneAndFinishesTheUpdateStep) {
    MainMenuWorld world;
    // Undoes the set-up of the constructor, which had already made a processor with its preload
    // over.
    UpdateProcessor::purgeInstance();
    MainMenuWorld::run(sceneWithUi(kGameSceneTag));
    returnMainMenu("x");
    ASSERT_NE(UpdateProcessor::getInstance(), nullptr);
    // A newly made processor starts with the preload not over, so the return takes the early way
    // here as well.
    EXPECT_FALSE(UpdateProcessor::getInstance()->isPreLoadingOver());
    EXPECT_EQ(world.stage().journal,
              (std::vector<std::string>{"script preLoadingImg", "script preLoadingDat"}));
    EXPECT_FALSE(world.singletonsRebuilt());
    EXPECT_EQ(scene2d::Director::getInstance()->getNextScene(), nullptr);
}

namespace {

// Returns null when the window cannot be made. The caller reports that as a resource tree that has
// not been built.
WyEngine::WyWindowController* windowController(int tag) {
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    if (!window) return nullptr;
    window->setTag(tag);
    return WyEngine::WyWindowController::controllerWithWindow(window);
}

// Lists the tags from the bottom of the stack to the top, in the same order as Stage::stack.
std::vector<int> stackTags(WyEngine::WyNavigationController* stack) {
    std::vector<int> tags;
    for (scene2d::Ref* o : stack->getWindowControllers()->items())
        tags.push_back(static_cast<WyEngine::WyWindowController*>(o)->getTag());
    return tags;
}

}  // namespace

TEST(World, ReturnMainMenuUnwindsTheToolkitWindowStack) {
    MainMenuWorld world;
    // Only the seams of the classes still to come stand in; the box, UI node and stack are the toolkit's.
    mainMenuSeams() = defaultMainMenuSeams();
    // The windows take their frame images from the compiled resource tree.
    WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", "");

    WyEngine::WyBaseScene* login = gametest::newLoginScene();
    ASSERT_NE(login, nullptr);
    MainMenuWorld::run(login);
    WyEngine::WyNavigationController* stack = login->getNavigationController();
    for (int tag : {3600, 3500, 3700}) {
        WyEngine::WyWindowController* controller = windowController(tag);
        ASSERT_NE(controller, nullptr) << "resource tree not built";
        stack->addWindowController(controller);
    }
    ASSERT_EQ(stackTags(stack), (std::vector<int>{3600, 3500, 3700}));

    returnMainMenu("server text");
    EXPECT_EQ(stackTags(stack), std::vector<int>{3600});
    // The default seams do not write to the journal, so only the script call is left in it.
    EXPECT_EQ(world.stage().journal, (std::vector<std::string>{"script setMainInterfaceFindRoadFirst"}));
    EXPECT_TRUE(world.singletonsRebuilt());
    WyEngine::WyMessageBox* box = nullptr;
    // The login scene's UI node may have other children, so the box is found by its type and not
    // by its position.
    for (scene2d::Node* n : *login->getUINode()->getChildren()) {
        if (auto* b = dynamic_cast<WyEngine::WyMessageBox*>(n)) box = b;
    }
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getZOrder(), INT_MAX);
    // It closes itself after 5 s.
    scene2d::test::advance(5.5f, 0.5f);
    // The box may already be freed by now, so the pointer serves only as an address to look for
    // and is not followed.
    EXPECT_FALSE(login->getUINode()->getChildren()->contains(box));
}
