// The toolkit as scripts see it: a real Lua engine with the game's registration, widgets built by
// script on a running WyBaseScene, script handlers run by injected touches and by the window stack.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "../Widgets/WidgetsTestSupport.h"
#include "AppDelegate.h"
#include "Game/src/ProgressBarEx.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyAnimationNode.h"
#include "Game/src/WyBaseScene.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyDigitNode.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyMessageBox.h"
#include "Game/src/WyNavigationController.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRoleNode.h"
#include "Game/src/WyWindow.h"
#include "Game/src/WyWindowController.h"
#include "WyAnimation.h"
#include "lua.hpp"
#include "scene2d/Director.h"
#include "scene2d/Log.h"
#include "scene2d/LuaEngine.h"
#include "scene2d/ScriptEngine.h"
#include "scene2d/Testing.h"

using scene2d::Point;
using scene2d::Rect;
using scene2d::Size;
using widgets_test::logHas;
using WyEngine::WyButton;
using WyEngine::WyLabel;
using WyEngine::WyNode;
using WyEngine::WyWindow;

using ScriptExportTest = widgets_test::WidgetsScriptTest;

TEST_F(ScriptExportTest, ScriptExport_ScriptBuildsWindowAndATapRunsItsHandlers) {
    // Chunks share one Lua state, so `win`, `clicks`, `touched` and `closed` are globals that
    // later chunks can read. The button and the label are locals of this chunk; the native side
    // finds them again by their tags, 42 and 7.
    ASSERT_TRUE(script(R"(
        local scene = WyBaseScene:getRunningScene()
        assert(scene ~= nil)
        local ui = scene:getUINode()
        win = WyWindow:window()
        win:setTag(500)
        win:setTitle("Bag")
        win:setAutoCloseOnTouchSpace(false)
        win:setCloseButtonVisibled(false)
        clicks, touched, closed = {}, {}, {}
        win:luaSetSelectorOnTouched(function(tag) touched[#touched + 1] = tag end)
        win:luaSetSelectorOnClose(function(tag) closed[#closed + 1] = tag end)

        local b = WyButton:button()
        b:setBackgroundImage(RES .. "img/btn_normal.png")
        local gold = b:getBackgroundColor()
        gold.r, gold.g, gold.b, gold.a = 255, 200, 0, 255
        b:setTitle("OK", "Arial", 14, gold)
        b:setTag(42)
        b:setPosition(100, 200)
        b:luaSetSelectorOnClicked(function(tag) clicks[#clicks + 1] = tag end)
        win:addChild(b)

        local label = WyLabel:labelWithStringFont("Hello", "Arial", 16)
        assert(label ~= nil)
        label:setText("Gold: 5")
        assert(label:getText() == "Gold: 5")
        label:setColor(gold)
        label:setPosition(20, 300)
        win:addChild(label, 1, 7)
        ui:addChild(win)
    )"));

    // Tags are the link between script and native code here: the script sets 500 and the UI node
    // finds the window by it. The cast also proves that the script made a real WyWindow.
    auto* win = dynamic_cast<WyWindow*>(ui()->getChildByTag(500));
    ASSERT_NE(win, nullptr);
    EXPECT_FALSE(win->isAutoCloseOnTouchSpace());
    EXPECT_FALSE(win->getCloseButton()->getIsVisible());
    EXPECT_NE(win->getTitle(), nullptr);
    auto* button = dynamic_cast<WyButton*>(win->getChildByTag(42));
    ASSERT_NE(button, nullptr);
    // The script set no size, so 96 x 32 comes from the background image. With the position (100,
    // 200) the button covers x 100 to 196 and y 200 to 232, which the taps below rely on.
    EXPECT_EQ(button->getContentSize(), Size(96, 32));
    EXPECT_EQ(button->getTitleColor().g, 200);
    EXPECT_TRUE(m_lua->isFunctionHandler(button->getClickHandler()));
    auto* label = dynamic_cast<WyLabel*>(win->getChildByTag(7));
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getText(), "Gold: 5");
    EXPECT_EQ(label->getColor().r, 255);
    EXPECT_EQ(label->getPosition(), Point(20, 300));

    // The button gets the tap first and swallows it: its handler runs with its tag.
    frame();
    // (150, 210) lies inside the button's area, and the window beneath it has a touched handler
    // too, so an unswallowed tap would show up in `touched`.
    m_touch.tap(Point(150, 210));
    EXPECT_TRUE(script("assert(#clicks == 1 and clicks[1] == 42 and #touched == 0)"));
    // A tap elsewhere in the window reaches the window's touched handler with the window's tag.
    run(1.0f);
    // x = 10 is left of the button, which starts at 100, so only the window can take this tap.
    m_touch.tap(Point(10, 100));
    EXPECT_TRUE(script("assert(#clicks == 1 and #touched == 1 and touched[1] == 500)"));
    // Leaving the stage runs the close handler.
    EXPECT_TRUE(script("win:removeFromParentAndCleanup(true) assert(#closed == 1 and closed[1] == 500)"));
    EXPECT_EQ(ui()->getChildByTag(500), nullptr);
}

TEST_F(ScriptExportTest, ScriptExport_ClickHandlerMayCloseItsWindowReplaceItselfOrFail) {
    // `panel` and `runs` are globals because the second chunk uses them again. A button's tag is
    // its window's tag plus one, so panel(10) makes button 11 and panel(20) makes button 21.
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        runs = 0
        function panel(tag)
            local w = WyWindow:window()
            w:setTag(tag)
            local b = WyButton:button()
            b:setBackgroundImage(RES .. "img/btn_normal.png")
            b:setPosition(100, 200)
            b:setTag(tag + 1)
            w:addChild(b)
            ui:addChild(w)
            return w, b
        end
        -- The handler takes its window off the stage and gives the button a new handler.
        local w, b = panel(10)
        b:luaSetSelectorOnClicked(function(tag)
            runs = runs + 1
            b:luaSetSelectorOnClicked(function() runs = runs + 100 end)
            w:removeFromParentAndCleanup(true)
        end)
    )"));
    frame();
    // The running handler replaces itself and removes the window that holds its button. Both the
    // function and the button must therefore last until the click has finished.
    m_touch.tap(Point(150, 210));
    frame();
    EXPECT_EQ(ui()->getChildByTag(10), nullptr);
    // The replacement adds 100, so a click that went on to the new handler would give 101. The
    // collection then frees the replaced function, which would expose a reference dropped too
    // early or twice.
    EXPECT_TRUE(script("assert(runs == 1, runs) collectgarbage('collect')"));

    // A handler that fails is logged; the click still swallows the touch and nothing else breaks.
    ASSERT_TRUE(script(R"(
        local w, b = panel(20)
        b:luaSetSelectorOnClicked(function(tag) runs = runs + 1 error("broken handler " .. tag) end)
    )"));
    frame();
    // Emptied so that the search below can match only what this tap logged.
    scene2d::clearLog();
    m_touch.tap(Point(150, 210));
    // The handler appends its tag to the message, so 21 also shows that the right button's handler
    // failed.
    EXPECT_TRUE(logHas("broken handler 21"));
    // A failed handler must leave neither its error message nor its arguments on the Lua stack;
    // otherwise each failure would make the stack grow.
    EXPECT_EQ(lua_gettop(m_lua->getLuaState()), m_restingTop);
    EXPECT_NE(ui()->getChildByTag(20), nullptr);
    // The count went from 1 to 2 because the handler adds to it before it raises the error. What a
    // script did before failing is not undone.
    EXPECT_TRUE(script("assert(runs == 2, runs)"));
}

// Ownership is observed from Lua through a table with weak keys: a handler stays in it only while
// something else refers to it. Each case goes through set, replace and destroy, with a full
// collection before each look, since an uncollected function would seem to be still held.
TEST_F(ScriptExportTest, ScriptExport_HandlersAreReleasedWhenReplacedOrDestroyed) {
    // `make` is a Lua expression that creates the object and `setter` is the method that registers
    // a handler on it. Both are spliced into the chunks, so another handler kind needs only one
    // more row.
    struct Case {
        const char* name;
        const char* make;
        const char* setter;
    };
    const Case cases[] = {
        {"button click", "WyButton:button()", "luaSetSelectorOnClicked"},
        {"window close", "WyWindow:window()", "luaSetSelectorOnClose"},
        {"window touched", "WyWindow:window()", "luaSetSelectorOnTouched"},
        {"message box close", "WyMessageBox:boxWithContent('hi')", "luaSetSelectorOnClose"},
        {"controller event", "WyWindowController:controllerWithWindow(WyWindow:window())", "luaSetSelectorOnEvent"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // `gone` sees a handler function only while something still holds it.
        ASSERT_TRUE(script(std::string(R"(
            gone = setmetatable({}, {__mode = "k"})
            obj = )") + c.make +
                           R"(
            obj:retain()
            local first = function() end
            gone[first] = "first"
            obj:)" + c.setter +
                           R"((first)
        )"));
        // The local `first` ended with its chunk, so the object's registration is the only thing
        // that can still keep the function alive.
        EXPECT_TRUE(script(R"(
            collectgarbage("collect")
            assert(next(gone) ~= nil, "a kept handler was released")
        )"));
        // `second` is set to nil before the collection, so the local does not keep the function
        // alive and the object alone must do so. The values in the table are names, which lets the
        // check tell which function survived: exactly one entry, "second".
        ASSERT_TRUE(script(std::string(R"(
            local second = function() end
            gone[second] = "second"
            obj:)") + c.setter +
                           R"((second)
            second = nil
            collectgarbage("collect")
            local names = {}
            for _, name in pairs(gone) do names[#names + 1] = name end
            assert(#names == 1 and names[1] == "second", "the replaced handler is still held")
        )"));
        // The factory's autorelease ends with the frame; the script's release destroys the object.
        frame();
        // The script retained the object in the first chunk, so it outlived the frame that ended
        // the factory's reference. This release gives up the last one, and the handler has to go
        // with the object.
        EXPECT_TRUE(script(R"(
            obj:release()
            collectgarbage("collect")
            assert(next(gone) == nil, "a destroyed object kept its handler")
        )"));
        // The script's value of the destroyed object is refused, not followed.
        EXPECT_FALSE(script("return obj:getTag()"));
        EXPECT_TRUE(logHas("invalid 'self'"));
        // The refused call raised an error, and the stack must be back at its resting height
        // before the next case runs.
        EXPECT_EQ(lua_gettop(m_lua->getLuaState()), m_restingTop);
    }
}

TEST_F(ScriptExportTest, ScriptExport_WrongArgumentsGiveScriptErrors) {
    ASSERT_TRUE(script(R"(
        btn = WyButton:button()
        lbl = WyLabel:labelWithStringFont("a", "Arial", 12)
        nav = WyBaseScene:getRunningScene():getNavigationController()
        local ui = WyBaseScene:getRunningScene():getUINode()
        ui:addChild(btn)
        ui:addChild(lbl)
    )"));
    // `function` is the name that must appear in the logged error, so a script author can see
    // which call was refused.
    struct Case {
        const char* chunk;
        const char* function;
    };
    // The rows cover a wrong type, nil, a missing argument and a wrong object. Calls with a dot
    // pass `self` by hand: WyLabel.setText(btn, 'x') hands a live button to a label's method,
    // which must be refused by class and not just for being nil.
    const Case cases[] = {
        {"btn:luaSetSelectorOnClicked(5)", "luaSetSelectorOnClicked"},
        {"btn:luaSetSelectorOnClicked(nil)", "luaSetSelectorOnClicked"},
        {"btn:luaSetSelectorOnClicked()", "luaSetSelectorOnClicked"},
        {"WyButton.luaSetSelectorOnClicked(lbl, function() end)", "luaSetSelectorOnClicked"},
        {"WyWindow.luaSetSelectorOnClose(btn, function() end)", "luaSetSelectorOnClose"},
        {"WyLabel.setText(btn, 'x')", "setText"},
        {"WyLabel.setText(nil, 'x')", "setText"},
        {"lbl:setText({})", "setText"},
        {"WyWindow:window():setTitle(function() end)", "setTitle"},
        {"btn:setBackgroundImage(RES .. 'img/btn_normal.png', 5)", "setBackgroundImage"},
        {"nav:pushWindowController(WyWindow:window())", "pushWindowController"},
        {"nav:popWindowController('left')", "popWindowController"},
        {"WyWindowController:controllerWithWindow(btn)", "controllerWithWindow"},
        {"WyImage:imageWithFile()", "imageWithFile"},
        {"WyActivityIndicator.showWithText(lbl, 'x')", "showWithText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chunk);
        // Several rows expect the same function name, so without this an earlier row's message
        // could satisfy a later one.
        scene2d::clearLog();
        // runString() gives 0 for a chunk that failed, so 0 is the wanted result here.
        EXPECT_EQ(m_lua->runString(c.chunk), 0);
        EXPECT_TRUE(logHas("[lua]"));
        EXPECT_TRUE(logHas(c.function));
        EXPECT_EQ(lua_gettop(m_lua->getLuaState()), m_restingTop);
    }
    // Nothing was taken from the refused calls.
    EXPECT_EQ(global<WyButton>("btn")->getClickHandler(), 0);
    EXPECT_STREQ(global<WyLabel>("lbl")->getText(), "a");
    // One row pushed a bare window where a controller is needed; the stack must not have taken it.
    EXPECT_EQ(m_scene->getNavigationController()->getWindowControllers()->count(), 0);
    // Missing things are nil results, not errors.
    EXPECT_TRUE(script(R"(
        assert(WyImage:imageWithFile(RES .. "img/none.png") == nil)
        assert(WyLabel:labelWithStringFont(nil, "Arial", 12) == nil)
        assert(WyWindowController:controllerWithWindow(nil) == nil)
        nav:pushWindowController(nil)
        nav:removeWindowController(nil)
        assert(nav:topWindowController() == nil)
        assert(nav:getWindowControllerByTag(3) == nil)
    )"));
}

TEST_F(ScriptExportTest, ScriptExport_ScriptPushesAndPopsOnTheWindowStack) {
    // Each event is noted as "tag:code", so one joined string checks which controller was told, of
    // what, and in which order. Setting a root returns false here because controller 77 is already
    // on the stack.
    ASSERT_TRUE(script(R"(
        nav = WyBaseScene:getRunningScene():getNavigationController()
        events = {}
        function controller(tag)
            local w = WyWindow:window()
            w:setTag(tag)
            local c = WyWindowController:controllerWithWindow(w)
            assert(c:getTag() == tag and c:getWindow() == w)
            c:luaSetSelectorOnEvent(function(t, code) events[#events + 1] = t .. ":" .. code end)
            return c
        end
        a = controller(77)
        nav:pushWindowController(a, NavigateStyleRightToLeft)
        assert(nav:topWindowController() == a)
        assert(nav:rootWindowController() == a)
        assert(nav:getWindowControllerByTag(77) == a)
        assert(nav:getWindowControllers():count() == 1)
        assert(nav:setRootWindowController(controller(5)) == false)
    )"));
    WyEngine::WyWindowController* a = m_scene->getNavigationController()->topWindowController();
    ASSERT_NE(a, nullptr);
    // Checked before any time has passed: the push puts the window under the UI node at once, and
    // only the slide and its event come later.
    EXPECT_EQ(a->getWindow()->getParent(), ui());
    EXPECT_TRUE(a->getWindow()->getBackButton()->getIsVisible());
    run(0.35f);
    // Event 0 follows the end of the push, so it is looked for after 0.35 seconds. The exact
    // string also shows that no other event came with it.
    EXPECT_TRUE(script("assert(table.concat(events, ' ') == '77:0', table.concat(events, ' '))"));

    // Added on top, then removed by tag: the pushed window is back on top.
    ASSERT_TRUE(script("nav:addWindowController(controller(88)) assert(nav:topWindowController():getTag() == 88)"));
    run(0.25f);
    // `a` is on top again within the same chunk that removes 88, so the stack changes at once and
    // does not wait for the animation.
    ASSERT_TRUE(script("nav:removeWindowControllerByTag(88) assert(nav:topWindowController() == a)"));
    run(0.25f);
    // Adding and removing 88 gives it events 2 and 3, and 77, on top again, gets 4. Neither step
    // repeats the 0 of a push, so a script can tell the two ways of opening apart.
    EXPECT_TRUE(script("assert(table.concat(events, ' ') == '77:0 88:2 88:3 77:4', table.concat(events, ' '))"));

    // Popped with the default style: the stack is empty and the window leaves the UI node.
    ASSERT_TRUE(script(R"(
        nav:popWindowController()
        assert(nav:topWindowController() == nil)
        assert(table.concat(events, ' ') == '77:0 88:2 88:3 77:4 77:1', table.concat(events, ' '))
    )"));
    // The pop emptied the stack and sent 77:1 inside the call, but the window needs this time to
    // slide out before it leaves the UI node.
    run(0.25f);
    // No children at all, so the window of the removed controller 88 has gone as well.
    EXPECT_EQ(ui()->getChildren()->count(), 0);
    EXPECT_TRUE(script("assert(nav:getWindowControllers():count() == 0)"));

    // A style the stack does not know slides by nothing but keeps its timing.
    ASSERT_TRUE(script("c = controller(99) nav:pushWindowController(c, 7)"));
    WyWindow* w = m_scene->getNavigationController()->topWindowController()->getWindow();
    // Stops partway through the push, when a known style would still show the window off its
    // place. At (0, 0) there is no slide.
    run(0.1f);
    EXPECT_EQ(w->getPosition(), Point(0, 0));
    // Together with the 0.1 above this makes 0.35 seconds, the same wait as for the first push,
    // and event 0 has arrived by then.
    run(0.25f);
    EXPECT_TRUE(script("assert(events[#events] == '99:0', table.concat(events, ' '))"));
}

TEST_F(ScriptExportTest, ScriptExport_MessageBoxIndicatorAndImage) {
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        boxClosed = 0
        box = WyMessageBox:boxWithContent("Saved")
        box:setContent("Saved twice")
        box:setCloseAfterDelay(3)
        box:setTag(61)
        box:luaSetSelectorOnClose(function(tag) boxClosed = boxClosed + 1 end)
        ui:addChild(box)

        WyActivityIndicator:getSingleton():showWithText("Loading")

        img = WyImage:imageWithFile(RES .. "img/btn_normal.png")
        local s = img:getContentSize()
        assert(s.width == 96 and s.height == 32)
        assert(img:setImage(RES .. "img/none.png") == false)
        assert(img:setImage(RES .. "img/btn_pressed.png", Rect(0, 0, 10, 8)))
        img:setTag(62)
        ui:addChild(img)

        -- The guide's filter node is the native side's own.
        assert(WyEventFilterNode == nil)
    )"));
    auto* box = dynamic_cast<WyEngine::WyMessageBox*>(ui()->getChildByTag(61));
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->getTextArea()->getText(), "Saved twice");
    // The singleton is shared by both sides, so the native pointer shows directly what the script
    // calls did.
    WyEngine::WyActivityIndicator* busy = WyEngine::WyActivityIndicator::getSingleton();
    EXPECT_TRUE(busy->isShown());
    EXPECT_STREQ(busy->getLabel()->getText(), "Loading");
    // The size follows the 10 x 8 rectangle given with the second image, not the 96 x 32 of the
    // first. The attempt with the missing file in between returned false.
    EXPECT_EQ(ui()->getChildByTag(62)->getContentSize(), Size(10, 8));

    ASSERT_TRUE(script("WyActivityIndicator:getSingleton():close()"));
    EXPECT_FALSE(busy->isShown());
    ASSERT_TRUE(script("WyActivityIndicator:getSingleton():show()"));
    EXPECT_TRUE(busy->isShown());
    // show() without a text does not bring "Loading" back: the label still exists but is no longer
    // a child of the indicator.
    EXPECT_NE(busy->getLabel()->getParent(), busy);
    // The indicator is a singleton and would otherwise stay shown for what follows.
    ASSERT_TRUE(script("WyActivityIndicator:getSingleton():close()"));

    // Just past the box's delay of 3 seconds, so it has closed by itself.
    run(3.1f);
    EXPECT_EQ(ui()->getChildByTag(61), nullptr);
    EXPECT_TRUE(script("assert(boxClosed == 1)"));
}

namespace {

// The digit nodes destroyed while it lives.
std::set<scene2d::Ref*>& destroyedRefs() {
    // Holds addresses and no references. It is static and outlives a test, so it must be cleared
    // before the hook is added.
    static std::set<scene2d::Ref*> refs;
    return refs;
}
// The object is on its way out when the hook runs, so its pointer is stored as a key and not
// followed.
void noteDestroyed(scene2d::Ref* ref) { destroyedRefs().insert(ref); }

}  // namespace

// Bars, animation and role nodes and the countdown builder as scripts use them.
TEST_F(ScriptExportTest, ScriptExport_BarsAndAnimatedNodes) {
    // A value above the maximum is kept, not cut: 250 of 100 reads back as 250. An unknown bar
    // type gives nil, so a script can test the result and needs no error handling.
    ASSERT_TRUE(script(R"(
        assert(EnumProgressBarTypeGay == 0 and EnumProgressBarTypeRed == 1)
        assert(EnumProgressBarTypeBlue == 2 and EnumProgressBarTypeGreen == 3)
        local ui = WyBaseScene:getRunningScene():getUINode()
        local bar = WyProgressBar:barWithType(EnumProgressBarTypeRed)
        bar:setMaxValue(100)
        bar:setValue(250)
        assert(bar:getValue() == 250 and bar:getMaxValue() == 100)
        bar:setTag(71)
        ui:addChild(bar)
        local thin = ProgressBarEx:getProgressBarEx(EnumProgressBarTypeGreen)
        thin:setWidth(70)
        thin:setMaxValue(100)
        thin:setValue(50)
        thin:setTag(72)
        assert(thin:getDragEnabled() == false and thin:getFrameVisibled() == false)
        ui:addChild(thin)
        local a = WyAnimationNode:node()
        assert(a:getAnimation() == nil)
        a:setAnimation(WyAnimationFactory:getInstance():generateAnimationByIndex(6730, 7))
        assert(a:getAnimation() ~= nil)
        a:setTag(73)
        ui:addChild(a)
        local r = WyRoleNode:node()
        assert(r:getRole() == nil)
        assert(WyRoleNode:nodeWithRole(nil):getRole() == nil)
        local c = buildCountDownNode(12, 2, 3725)
        assert(tolua.type(c) == "CountDownNode")
        assert(WyProgressBar:barWithType(9) == nil)
    )"));
    auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(ui()->getChildByTag(71));
    ASSERT_NE(bar, nullptr);
    auto* thin = dynamic_cast<WyEngine::ProgressBarEx*>(ui()->getChildByTag(72));
    ASSERT_NE(thin, nullptr);
    // The thin bar passes its progress on in units of its width: value 50 of 100 at width 70 gives
    // 70 * 50 / 100 = 35.
    EXPECT_EQ(thin->getFrontBar()->getValue(), 35u);
    auto* a = dynamic_cast<WyEngine::WyAnimationNode*>(ui()->getChildByTag(73));
    ASSERT_NE(a, nullptr);
    // 7 is the second argument the script gave to the factory, so the node holds the animation
    // that was asked for.
    EXPECT_EQ(a->getAnimation()->getIndex(), 7);
    // The script gave this node no size; it has one after getting its animation.
    EXPECT_EQ(a->getContentSize(), Size(24, 28));
}

// A script owns one reference of a digit node it makes: delete and the collector give it up, so a
// node a parent holds lives on while one only the script held goes.
TEST_F(ScriptExportTest, ScriptExport_DigitNodeScriptReference) {
    // The four nodes differ in who holds them. `kept` has the script and a parent, hence a count
    // of 2; `held` has only its parent after delete(); `gone` and `alone` have only the script.
    // The checks below then take the script's reference away, by the collector or by delete().
    ASSERT_TRUE(script(R"(
        local ui = WyBaseScene:getRunningScene():getUINode()
        kept = WyDigitNode:new_local()
        assert(kept:init(WyString:stringWithString("+12"), 0, false, 20, 24))
        assert(type(kept.onEnter) == "function")
        kept:setTag(81)
        ui:addChild(kept)
        assert(kept:getRefCount() == 2)
        held = WyDigitNode:new()
        assert(held:init("7", colorWhite()))
        held:setTag(82)
        ui:addChild(held)
        held:delete()
        gone = WyDigitNode()
        assert(gone:getRefCount() == 1)
        assert(gone:init("x", colorRed()))
        alone = WyDigitNode:new()
        alone:setToPos(Point(10, 20))
        alone:setMoveTime(0.5)
        alone:isMoveToPosRemove(false)
    )"));
    WyNode* kept = ui()->getChildByTag(81);
    WyNode* held = ui()->getChildByTag(82);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(held, nullptr);
    // delete() gave up the script's reference and nothing more, so the parent's is left and the
    // node lives on.
    EXPECT_EQ(held->getRefCount(), 1);
    // Fetched while the globals still exist. After the collection this pointer is used only to
    // look up an address in the set.
    WyEngine::WyDigitNode* gone = global<WyEngine::WyDigitNode>("gone");
    WyEngine::WyDigitNode* alone = global<WyEngine::WyDigitNode>("alone");
    // From here on every address is one of the live nodes above, so a destruction is theirs.
    destroyedRefs().clear();
    scene2d::addRefDestroyHook(noteDestroyed);
    // Lua frees an object with a finalizer in a pass after the one that runs the finalizer, so two
    // full collections are made. `alone` keeps its global and must survive both.
    ASSERT_TRUE(script("kept = nil gone = nil collectgarbage('collect') collectgarbage('collect')"));
    // Looked up in the set before the node itself is read, since its count would mean nothing had
    // it been destroyed.
    EXPECT_EQ(destroyedRefs().count(kept), 0u);
    EXPECT_EQ(kept->getRefCount(), 1);
    EXPECT_EQ(kept->getParent(), ui());
    // One child for each character of "+12", still in place after the script let go.
    EXPECT_EQ(kept->getChildren()->count(), 3);
    // Without a parent the script's reference was the last one, so collecting the value destroyed
    // the node.
    EXPECT_EQ(destroyedRefs().count(gone), 1u);
    EXPECT_EQ(destroyedRefs().count(alone), 0u);
    ASSERT_TRUE(script("alone:delete()"));
    // With no other holder, delete() destroys the node at once; no frame or collection is needed
    // in between.
    EXPECT_EQ(destroyedRefs().count(alone), 1u);
    scene2d::removeRefDestroyHook(noteDestroyed);
}
