/*
 * Checks how a WyHandler holds and calls its two receivers, a native selector on a node and a Lua
 * function kept as a registry reference. Both kinds of receiver append to the Lua list `order`, so
 * one string shows who ran, in which sequence and with what arguments. Whether a function has been
 * let go is read from a weak table after a full garbage collection. The tests cover firing, the
 * release of the reference on replacement, clearing, destruction and move, and a target that dies
 * before its handler.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "../script/LuaTestSupport.h"
#include "Game/src/WyHandler.h"
#include "lua.hpp"
#include "scene2d/Node.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"

using namespace WyEngine;

namespace {

// A selector target that writes its calls into the script's `order` list, so one list shows
// the order of native and script calls.
class Target : public scene2d::Node {
public:
    explicit Target(std::string name) : name_(std::move(name)) {}
    // The callback runs before the members and the Node base are torn down, so it still gets a
    // usable pointer.
    ~Target() override {
        if (onDestroy) onDestroy(this);
    }
    // Logs the name and the sender's tag, or -1 for no sender. The name goes straight into a Lua
    // string literal, so it must not contain a quote. `then` runs after the logging, which keeps
    // this entry ahead of whatever the callback sets off.
    void onFire(scene2d::Node* sender) {
        scene2d::ScriptEngineManager::getInstance()->getScriptEngine()->runString(
            "order[#order + 1] = '" + name_ + " " + std::to_string(sender ? sender->getTag() : -1) + "'");
        if (then) then();
    }
    std::function<void()> then;
    std::function<void(Target*)> onDestroy;

private:
    std::string name_;
};

class WyHandlerTest : public script_test::LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // The values of `alive` are weak, so listing a function there does not keep it from being
        // collected.
        run("order = {}; alive = setmetatable({}, {__mode = 'v'})");
        sender_ = scene2d::adoptRef(new scene2d::Node());
        sender_->setTag(7);
    }

    // A reference to a fresh function that appends "<name> <args>" to `order`; the function is
    // also kept weakly under `name`, so the test sees when nothing holds it any more.
    int makeHandler(const std::string& name) {
        // The global `fresh` carries the function from the chunk to the C API, where luaL_ref pops
        // it and stores it in the registry. Clearing `fresh` afterwards leaves the registry as its
        // one strong holder. Whoever receives the returned number has to give the reference back.
        run("local f = function(...) order[#order + 1] = table.concat({'" + name + "', ...}, ' ') end; alive['" + name +
            "'] = f; fresh = f");
        lua_State* L = engine_->getLuaState();
        lua_getglobal(L, "fresh");
        const int handler = luaL_ref(L, LUA_REGISTRYINDEX);
        run("fresh = nil");
        return handler;
    }
    // A weak entry goes away when its function is collected, not when the last reference is
    // dropped, hence the forced collection before the look.
    bool functionAlive(const std::string& name) {
        run("collectgarbage('collect'); result = alive['" + name + "'] ~= nil");
        return global<bool>("result");
    }
    // Also empties the list, so the next check sees just the calls made after this one.
    std::string order() {
        run("result = table.concat(order, ','); order = {}");
        return global<std::string>("result");
    }
    template <class T>
    T global(const char* name) {
        lua_State* L = engine_->getLuaState();
        lua_getglobal(L, name);
        T value;
        if constexpr (std::is_same_v<T, bool>) {
            value = lua_toboolean(L, -1) != 0;
        } else {
            const char* s = lua_tostring(L, -1);
            // The text belongs to Lua and is copied into `value` before the pop; a nil or other
            // non-text value becomes an empty string.
            value = s ? s : "";
        }
        lua_pop(L, 1);
        return value;
    }

    scene2d::RefPtr<scene2d::Node> sender_;
};

}  // namespace

TEST_F(WyHandlerTest, WyHandler_FiresTheSelectorThenTheScriptHandlerWithTheSenderTag) {
    auto target = scene2d::adoptRef(new Target("selector"));
    struct Case {
        bool selector;
        bool script;
        const char* expected;
    };
    const Case cases[] = {
        {true, true, "selector 7,script 7"},
        {true, false, "selector 7"},
        {false, true, "script 7"},
        {false, false, ""},
    };
    for (const Case& c : cases) {
        WyHandler h;
        if (c.selector) h.setSelector(target.get(), S2D_NODEFN(Target::onFire));
        if (c.script) h.setScriptHandler(makeHandler("script"));
        h.fire(sender_.get());
        EXPECT_EQ(order(), c.expected) << c.selector << c.script;
    }

    // The script handler alone, with the arguments of the caller's choice.
    WyHandler event;
    // The result tells whether a script handler ran: 0 with none set, 1 after a call.
    EXPECT_EQ(event.runScript(3, 1), 0);
    event.setScriptHandler(makeHandler("event"));
    EXPECT_EQ(event.runScript(3, 1), 1);
    EXPECT_EQ(order(), "event 3 1");

    // A selector that replaces the script handler: the new one runs, the old one is gone.
    WyHandler h;
    h.setSelector(target.get(), S2D_NODEFN(Target::onFire));
    h.setScriptHandler(makeHandler("old"));
    // The selector swaps the script handler in the middle of fire, so fire has to look the
    // reference up after the selector returns. A number read beforehand would belong to the
    // released "old".
    target->then = [&] { h.setScriptHandler(makeHandler("new")); };
    h.fire(sender_.get());
    EXPECT_EQ(order(), "selector 7,new 7");
    EXPECT_FALSE(functionAlive("old"));
}

TEST_F(WyHandlerTest, WyHandler_ReleasesTheScriptHandlerWhenReplacedClearedOrDestroyed) {
    struct Case {
        const char* how;
        std::function<void(std::unique_ptr<WyHandler>&)> drop;
    };
    const Case cases[] = {
        {"replaced", [&](std::unique_ptr<WyHandler>& h) { h->setScriptHandler(makeHandler("other")); }},
        {"replaced by none", [](std::unique_ptr<WyHandler>& h) { h->setScriptHandler(0); }},
        {"cleared", [](std::unique_ptr<WyHandler>& h) { h->clearScriptHandler(); }},
        {"destroyed", [](std::unique_ptr<WyHandler>& h) { h.reset(); }},
        {"moved over",
         [&](std::unique_ptr<WyHandler>& h) {
             WyHandler next;
             next.setScriptHandler(makeHandler("other"));
             *h = std::move(next);
         }},
    };
    for (const Case& c : cases) {
        auto h = std::make_unique<WyHandler>();
        const int handler = makeHandler("held");
        h->setScriptHandler(handler);
        // Releasing the old reference before storing the equal new one would leave the holder with
        // a dead number.
        h->setScriptHandler(handler);  // the same reference again is kept
        ASSERT_TRUE(functionAlive("held")) << c.how;
        c.drop(h);
        EXPECT_FALSE(functionAlive("held")) << c.how;
        // luaL_ref hands out freed numbers again. The cases that install "other" create it while
        // "held" is still registered, so its number cannot be the one checked here.
        EXPECT_FALSE(engine_->isFunctionHandler(handler)) << c.how;
        if (h) {
            EXPECT_NE(h->getScriptHandler(), handler) << c.how;
        }
    }

    // A move hands the reference on: the moved-from holder releases nothing.
    WyHandler to;
    {
        // The reference goes from `from` to `to`, on to `again` and back. The destructors of
        // `from` and `again` run at the closing brace, so a number left behind in either would
        // free the function before the check that follows.
        WyHandler from;
        from.setScriptHandler(makeHandler("moved"));
        to = std::move(from);
        EXPECT_EQ(from.getScriptHandler(), 0);
        WyHandler again(std::move(to));
        to = std::move(again);
    }
    EXPECT_TRUE(functionAlive("moved"));
    to.fire(sender_.get());
    EXPECT_EQ(order(), "moved 7");
}

TEST_F(WyHandlerTest, WyHandler_ClearingForADestroyedTargetLeavesTheScriptHandler) {
    WyHandler h;
    h.setScriptHandler(makeHandler("script"));
    // The handler takes no reference to its target. The test keeps the one from new, and its
    // release below destroys the node.
    auto* target = new Target("selector");
    auto other = scene2d::adoptRef(new Target("other"));
    h.setSelector(target, S2D_NODEFN(Target::onFire));
    h.clearSelectorForTarget(other.get());
    h.clearSelectorForTarget(nullptr);
    EXPECT_EQ(h.getTarget(), target);  // another target, or none, clears nothing
    h.fire(sender_.get());
    EXPECT_EQ(order(), "selector 7,script 7");

    // An owner that goes first clears itself out, as window controllers do.
    target->onDestroy = [&](Target* dying) { h.clearSelectorForTarget(dying); };
    target->release();
    EXPECT_EQ(h.getTarget(), nullptr);
    EXPECT_EQ(h.getSelector(), nullptr);
    // Had the destructor callback not cleared the selector, this would call into a destroyed node.
    h.fire(sender_.get());
    EXPECT_EQ(order(), "script 7");
    EXPECT_TRUE(functionAlive("script"));
}
