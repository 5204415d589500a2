// The shell helpers that open things on the running scene and send requests: message boxes, the
// battle message, the window-stack shortcuts, icon images, the action packet and the shortcut gate;
// and the host's notice of each window put straight on the UI node, once per opening, on stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyEventFilterNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "Items/ConfirmationWindow.h"
#include "World/ConfirmationEditUI.h"
#include "World/ShellHelpers.h"
#include "World/StringList.h"
#include "World/TipWindow.h"
#include "WorldTestSupport.h"
#include "WyNetProbe.h"
#include "host/WindowNotice.h"
#include "scene2d/Director.h"
#include "scene2d/Image.h"
#include "scene2d/ScriptEngine.h"

using scene2d::Point;

namespace {

WyEngine::WyBaseScene* runBaseScene() {
    WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::scene();
    scene2d::Director::getInstance()->runScene(scene);
    scene2d::test::tick(0);
    return scene;
}

WyEngine::WyWindowController* controller(int tag) {
    WyEngine::WyWindow* window = WyEngine::WyWindow::window();
    if (!window) return nullptr;
    // The tag goes on the window, not on the controller; the lookups by tag below find the
    // controller through it.
    window->setTag(tag);
    return WyEngine::WyWindowController::controllerWithWindow(window);
}

// The compiled resources, so windows find their frame images.
void useBuiltResources() { WyPath::getInstance()->setRoots(ZERITHOL_BINARY_DIR "/res/", "", ""); }

struct Heard {
    int tag;
    std::string className;
    bool onStage;  // a running node with that tag lay straight on the running scene's UI node
};

// Listens to the host's window notices for the life of the object.
class NoticeLog {
public:
    NoticeLog() {
        // The stage check runs inside the callback, so it records the state at the moment of the
        // notice and not what the test would see later.
        host::setWindowNoticeListener([this](const host::WindowNotice& n) {
            heard.push_back({n.tag, n.className, onStage(n.tag)});
        });
    }
    // The listener holds a pointer to this object, so it must be taken out before the object goes
    // away.
    ~NoticeLog() { host::setWindowNoticeListener(nullptr); }

    std::vector<Heard> heard;

private:
    static bool onStage(int tag) {
        WyEngine::WyBaseScene* scene = WyEngine::WyBaseScene::getRunningScene();
        if (!scene || !scene->isRunning()) return false;
        // Looks at direct children only; a window nested inside another one does not count.
        for (scene2d::Node* child : *scene->getUINode()->getChildren())
            if (child->getTag() == tag && child->isRunning()) return true;
        return false;
    }
};

}  // namespace

TEST(World, ShellMessagesCloseThemselves) {
    WorldFixture world;
    useBuiltResources();
    // With no running scene there is no UI node to hold a box, so the answer is null.
    EXPECT_EQ(showMessage("nobody sees this"), nullptr);  // no scene runs
    WyEngine::WyBaseScene* scene = runBaseScene();
    WyEngine::WyMessageBox* box = showMessage("hello");
    ASSERT_NE(box, nullptr);
    WyEngine::WyMessageBox* longer = showMessageAutoCloseAfterDelay("later", 6.0f);
    ASSERT_NE(longer, nullptr);
    EXPECT_EQ(box->getParent(), scene->getUINode());
    EXPECT_EQ(std::string(box->getTextArea()->getText()), "hello");
    // Keeps the box alive after it closes itself, so that its missing parent can still be read.
    box->retain();
    // After 3.5 s the default message has gone while the one given 6 s remains. The next 3 s bring
    // the time to 6.5 s and remove that one too.
    scene2d::test::advance(3.5f, 0.5f);
    EXPECT_EQ(box->getParent(), nullptr);
    EXPECT_EQ(longer->getParent(), scene->getUINode());
    scene2d::test::advance(3.0f, 0.5f);
    EXPECT_EQ(scene->getUINode()->getChildrenCount(), 0);
    box->release();
}

TEST(World, ShellBattleMessageStandsWhereTheDeviceTypeSays) {
    struct Case {
        float w, h;
        int type;
        Point at;  // design units
    };
    const Case cases[] = {
        {640, 960, 0, {55, 400}},   {480, 800, 1, {5, 360}},   {540, 960, 2, {-15, 330}}, {720, 1280, 3, {-60, 275}},
        {800, 1280, 4, {-90, 270}}, {640, 1136, 5, {55, 400}}, {320, 480, 6, {55, 400}},
    };
    for (const Case& c : cases) {
        WorldFixture world(frame(c.w, c.h));
        useBuiltResources();
        // Checked first, because the expected place depends on the type; a wrong type would make
        // the position failures below misleading.
        ASSERT_EQ(currentDeviceType(), c.type);
        WyEngine::WyBaseScene* scene = runBaseScene();
        WyEngine::WyMessageBox* box = showBattleMessage("hit", 2.0f);
        ASSERT_NE(box, nullptr) << c.type;
        // The table is in design units and setPoint applies both factors. On 480x800, (5, 360)
        // becomes (7.5, 600). A negative x puts the box's position left of the origin.
        EXPECT_EQ(box->getPosition(), setPoint(c.at)) << c.type;
        const scene2d::Size size = setRealRect(0, 0, 100, 60).size;
        EXPECT_EQ(box->getContentSize(), size) << c.type;
        // The text area fills the box and lies inside it.
        ASSERT_NE(box->getTextArea(), nullptr);
        // The text area has whole-number sides while the box keeps its fraction. On 540x960 the
        // box is 100 x 1.6875 = 168.75 wide and the area 168. The centre below is still half of
        // the unrounded size.
        EXPECT_EQ(box->getTextArea()->getContentSize().width, float(unsigned(size.width))) << c.type;
        EXPECT_EQ(box->getTextArea()->getContentSize().height, float(unsigned(size.height))) << c.type;
        EXPECT_EQ(box->getTextArea()->getPosition(), scene2d::Point(size.width / 2, size.height / 2)) << c.type;
        EXPECT_STREQ(box->getTextArea()->getText(), "hit");
        EXPECT_FALSE(box->isFrameVisible());
        // The box may have no close button at all, so the pointer is tested before its visibility.
        EXPECT_FALSE(box->getCloseButton() && box->getCloseButton()->getIsVisible());
        EXPECT_TRUE(box->isAutoCloseOnTouchSpace());
        // Half a second beyond the requested two, by which time the message must have removed
        // itself.
        scene2d::test::advance(2.5f, 0.5f);
        EXPECT_EQ(scene->getUINode()->getChildrenCount(), 0) << c.type;
    }
}

TEST(World, ShellWindowStackShortcuts) {
    WorldFixture world;
    useBuiltResources();
    // Without a scene they give null and do nothing.
    EXPECT_EQ(getCurentSceneNavigationController(), nullptr);
    EXPECT_EQ(getCurentSceneTopWindowController(), nullptr);
    EXPECT_EQ(getCurentSceneWindowController(3000), nullptr);
    // Has no result to compare; it only has to return quietly when no scene runs.
    removeCurentSceneWindowController(3000);

    WyEngine::WyBaseScene* scene = runBaseScene();
    EXPECT_EQ(getCurentSceneNavigationController(), scene->getNavigationController());
    WyEngine::WyWindowController* bag = controller(3000);
    WyEngine::WyWindowController* team = controller(2001);
    ASSERT_NE(bag, nullptr);
    pushWindowControllerToCurentScene(bag);
    pushWindowControllerToCurentScene(team);
    scene2d::test::advance(1.0f, 0.1f);  // the pushes slide in
    EXPECT_EQ(getCurentSceneTopWindowController(), team);
    // The lookup by tag also reaches a controller that lies below the top one.
    EXPECT_EQ(getCurentSceneWindowController(3000), bag);
    // Removal works by tag here and by controller pointer further down. In both cases the clock is
    // moved on so that the change has finished before the stack is examined.
    removeCurentSceneWindowController(2001);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(getCurentSceneTopWindowController(), bag);
    removeCurentSceneWindowController(bag);
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(getCurentSceneTopWindowController(), nullptr);
}

TEST(World, ShellIconImageIsTheSheetCellOrTheChest) {
    WorldFixture world;
    // A missing sheet gives the whole chest image of the shipped resources.
    useBuiltResources();
    WyEngine::WyImage* chest = getIconImage(1234, false, 3, 36);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->getContentSize(), scene2d::Size(36, 36));
    // The chest gets no number label although a count of 3 was passed.
    EXPECT_EQ(chest->getChildrenCount(), 0);

    // A sheet in the resources: icon 1234 at size 36 is sheet 5123636, cell 34.
    std::string root = world.harness().tempRoot() + "icons/";
    std::filesystem::create_directories(root + "icon");
    scene2d::Image sheet;
    // Forty cells of 36 pixels make the sheet 1440 wide, enough for cell 34, which covers x 1224
    // up to 1260.
    ASSERT_TRUE(sheet.initWithRawData(nullptr, 36 * 40, 36));
    ASSERT_TRUE(sheet.saveToPng(root + "icon/5123636.png"));
    // The roots now point at the temporary folder, so the sheet written above is the one that is
    // found.
    WyPath::getInstance()->setRoots(root.c_str(), "", "");
    WyEngine::WyImage* cell = getIconImage(1234, false, 7, 36);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getContentSize(), scene2d::Size(36, 36));
    // A count of 7 adds one label as the only child; the count of 0 further down adds none.
    ASSERT_EQ(cell->getChildrenCount(), 1);
    auto* label = dynamic_cast<WyEngine::WyLabel*>(cell->getChildren()->at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::string(label->getText()), "7");
    WyEngine::WyImage* plain = getIconImage(1234, false, 0, 36);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getChildrenCount(), 0);
}

TEST(World, ShellActionPacketAndGates) {
    WorldFixture world;
    WyNetProbe::setRecording(true);
    auto* scripts = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(scripts);

    // The first argument travels last: 137 ends the message, and a 0 that is not among the
    // arguments opens it.
    sendActionPacket(137, 1001, 3, 4, 1, 99);
    std::vector<WySentMessage> sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 1010);
    std::vector<int64_t> values;
    std::vector<WyFieldType> types;
    // Values and types go into separate lists because a right number sent with the wrong width
    // would still be a broken packet.
    for (const WyField& f : sent[0].fields) values.push_back(f.number), types.push_back(f.type);
    EXPECT_EQ(values, (std::vector<int64_t>{0, 1001, 3, 4, 1, 99, 137}));
    using T = WyFieldType;
    EXPECT_EQ(types, (std::vector<WyFieldType>{T::u32, T::u32, T::u16, T::u16, T::u16, T::u32, T::u16}));

    // Emptying the record before each gate lets the following count speak for that gate alone.
    WyNetProbe::clear();
    fastGateFunction(321);
    sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 1183);
    ASSERT_EQ(sent[0].fields.size(), 1u);
    EXPECT_EQ(sent[0].fields[0].type, T::i16);
    EXPECT_EQ(sent[0].fields[0].number, 0);

    // This gate goes to the scripts: it calls one global function by name.
    fastGateFunction(313);
    ASSERT_EQ(scripts->calls().size(), 1u);
    EXPECT_EQ(scripts->calls()[0].kind, scene2d::RecordingScriptEngine::Call::Global);
    EXPECT_EQ(scripts->calls()[0].text, "sendMagicFruitQuery");

    // The skill gate asks for the first page of six studyable skills.
    WyNetProbe::clear();
    fastGateFunction(34);
    sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 1103);
    EXPECT_EQ(wytest::formatFields(sent[0].fields), (std::vector<std::string>{"i16:6", "u8:1", "u8:6"}));

    // Gate 10 asks for the activity list; gate 23 for the current quests once the quest window is made.
    WyNetProbe::clear();
    fastGateFunction(10);
    sent = WyNetProbe::sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, 2402);
    ASSERT_EQ(sent[0].fields.size(), 2u);
    EXPECT_EQ(sent[0].fields[0].number, 0);
    EXPECT_EQ(sent[0].fields[1].number, 0);
    WyNetProbe::clear();
    fastGateFunction(23);
    sent = WyNetProbe::sent();
    // The expectation follows the lookup: one message if a controller with tag 2700 is found, none
    // otherwise.
    const bool questWindow = getCurentSceneWindowController(2700) != nullptr;
    ASSERT_EQ(sent.size(), questWindow ? 1u : 0u);
    if (questWindow) {
        EXPECT_EQ(sent[0].id, 1403);
        ASSERT_EQ(sent[0].fields.size(), 4u);
        EXPECT_EQ(sent[0].fields[0].number, 23);
        EXPECT_EQ(sent[0].fields[2].number, 1);
        EXPECT_EQ(sent[0].fields[3].number, 13);
    }

    // The other gates reach their systems and send nothing of their own; unknown gates do nothing.
    WyNetProbe::clear();
    for (int gate : {32, 343, 0, 999}) fastGateFunction(gate);
    EXPECT_TRUE(WyNetProbe::sent().empty());
    // Clearing the network record leaves the script calls alone, so the count is still the one
    // from gate 313.
    EXPECT_EQ(scripts->calls().size(), 1u);
}

TEST(World, ShellOpenUrlGoesToThePaymentFacade) {
    WorldFixture world;
    // The null case has to come first, because the singleton that a real address creates would
    // hide a wrong result here.
    openUrl(nullptr);
    EXPECT_EQ(WyPay::_singleton, nullptr);
    openUrl("http://example.invalid/");
    EXPECT_NE(WyPay::_singleton, nullptr);
}

TEST(World, WindowNoticeForEachWindowPutStraightOnTheUINode) {
    struct Kind {
        const char* name;
        std::function<scene2d::Node*()> open;
        int tag;
        const char* className;
    };
    // The lambdas below capture this list by reference, so it must outlive the table.
    const std::vector<WyString> entries = {WyString("trade"), WyString("team"), WyString("chat")};
    const Kind kinds[] = {
        {"message box", [] { return showMessage("hello"); }, scene2d::kTagInvalid, "WyMessageBox"},
        {"battle message", [] { return showBattleMessage("hit", 2.0f); }, scene2d::kTagInvalid, "WyMessageBox"},
        {"tip", [&entries] { return showTip("pick one", entries, 2, nullptr, nullptr); }, kTipTag, "TipWindow"},
        {"pop-up list", [&entries] { return createStringList(entries, 3, "menu", nullptr); }, scene2d::kTagInvalid,
         "StringList"},
        {"pop-up list from text", [] { return createStringList("a-b-c", 3, "menu", 5, "s"); }, scene2d::kTagInvalid,
         "StringList"},
        {"confirmation", [] { return showTwiceCountersign("sure?", 7); }, scene2d::kTagInvalid, "ConfirmationWindow"},
        {"text entry",
         [] {
             ConfirmationEditUI* dialog = ConfirmationEditUI::getConfirmationEditUI(
                 WyString("name"), WyString("type"), false, 8, 1, WyString("ok"), WyString("back"));
             // Making the dialog does not show it; it is put on the scene here, and a null result
             // is passed on for the assertion in the loop.
             if (dialog) dialog->addToCurScene();
             return dialog;
         },
         scene2d::kTagInvalid, "ConfirmationEditUI"},
        {"window from a file",
         [] {
             WyEngine::WyWindow* window = WyEngine::WyWindow::window();
             WyEngine::WyBaseScene::getRunningScene()->getUINode()->addChild(window, 0, 4242);
             return window;
         },
         4242, "WyWindow"},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        WorldFixture world;
        useBuiltResources();
        WyEngine::WyBaseScene* scene = runBaseScene();
        // Created after the scene is running, so only the windows opened below are heard. Being
        // declared after the fixture, it is also destroyed first, which removes the listener
        // before the fixture is torn down.
        NoticeLog log;
        // The second round shows that a notice belongs to an opening, not to a kind of window: it
        // must be given again.
        for (int opening = 1; opening <= 2; ++opening) {
            // Holds the window through its removal from the parent.
            scene2d::RefPtr<scene2d::Node> window(kind.open());
            ASSERT_NE(window.get(), nullptr);
            ASSERT_EQ(window->getParent(), scene->getUINode());
            // The notice must have arrived by the time the opening call returns, without a tick in
            // between.
            ASSERT_EQ(log.heard.size(), size_t(opening));
            // Refers into the vector, so it must not be used once another notice could have been
            // added.
            const Heard& heard = log.heard.back();
            EXPECT_EQ(heard.tag, kind.tag);
            EXPECT_EQ(heard.tag, window->getTag());
            EXPECT_EQ(heard.className, kind.className);
            EXPECT_TRUE(heard.onStage);
            scene2d::test::tick(0.1f);  // at rest: nothing more is said
            EXPECT_EQ(log.heard.size(), size_t(opening));
            window->removeFromParentAndCleanup(true);
            scene2d::test::tick(0.1f);
        }
    }
}

// Only windows lying straight on the UI node are announced, and only once they are on stage; the
// tutorial's touch filter and plain nodes are not windows.
TEST(World, WindowNoticeWaitsForTheStageAndSkipsNestedWindowsAndPlainNodes) {
    WorldFixture world;
    useBuiltResources();
    runBaseScene();
    NoticeLog log;

    WyEngine::WyBaseScene* next = WyEngine::WyBaseScene::scene();
    WyEngine::WyWindow* waiting = WyEngine::WyWindow::window();
    // The UI node of a scene that is not yet running accepts children, but nothing may be
    // announced until the scene is on stage.
    next->getUINode()->addChild(waiting, 0, 77);
    ASSERT_TRUE(next->getNavigationController()->setRootWindowController(controller(3600)));
    EXPECT_TRUE(log.heard.empty());  // that scene is not shown yet

    scene2d::Director::getInstance()->replaceScene(next);
    // The replacement takes effect in this tick, and both waiting windows are then announced, the
    // plain one before the root.
    scene2d::test::tick(0);
    ASSERT_EQ(log.heard.size(), 2u);
    EXPECT_EQ(log.heard[0].tag, 77);
    EXPECT_EQ(log.heard[0].className, "WyWindow");
    // The root window speaks as its controller, as pushed ones do.
    EXPECT_EQ(log.heard[1].tag, 3600);
    EXPECT_EQ(log.heard[1].className, "WyWindowController");
    for (const Heard& h : log.heard) EXPECT_TRUE(h.onStage) << h.tag;

    WyEngine::WyWindow* inner = WyEngine::WyWindow::window();
    // A real window, but its parent is another window and not the UI node, so it stays silent.
    waiting->addChild(inner, 0, 78);
    WyEngine::WyNode* plain = WyEngine::WyNode::node();
    next->getUINode()->addChild(plain, 0, 79);
    WyEngine::WyEventFilterNode* filter = WyEngine::WyEventFilterNode::node();
    ASSERT_NE(filter, nullptr);
    next->getUINode()->addChild(filter, 0, 80);  // the tutorial's touch filter
    scene2d::test::tick(0.1f);
    EXPECT_EQ(log.heard.size(), 2u);

    // A pushed window is announced when its slide has ended, not as it enters.
    next->getNavigationController()->pushWindowController(controller(3500));
    EXPECT_EQ(log.heard.size(), 2u);
    // Ten ticks of 0.05 s give the slide half a second to finish, after which exactly one more
    // notice is expected.
    for (int i = 0; i < 10; ++i) scene2d::test::tick(0.05f);
    ASSERT_EQ(log.heard.size(), 3u);
    EXPECT_EQ(log.heard[2].tag, 3500);
}
