// The two script bridges on their native side, with a recording script engine standing in for Lua:
// the recorder's call hook plays what a script handler does while it runs.
#include <gtest/gtest.h>

#include <vector>

#include "Script/LuaData.h"
#include "Script/LuaReCall.h"
#include "WyDataTransStream.h"
#include "scene2d/RefPtr.h"
#include "scene2d/ScriptEngine.h"

using scene2d::RecordingScriptEngine;

namespace {

using Call = RecordingScriptEngine::Call;

class LuaBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_rec = new RecordingScriptEngine();
        scene2d::ScriptEngineManager::getInstance()->setScriptEngine(m_rec);
    }
    void TearDown() override {
        // The bridges give up their handlers through the script engine when they are destroyed, so
        // they are purged while the recorder is still installed. The manager owns the recorder, so
        // m_rec must not be used once it has been removed.
        LuaData::purgeSingleton();
        LuaReCall::purgeSingleton();
        scene2d::ScriptEngineManager::getInstance()->removeScriptEngine();
    }

    // An incoming stream of one int, owned by the test.
    static scene2d::RefPtr<WyDataTransStream> stream(uint16_t id, int value) {
        // adopt() takes over the reference the factory hands out without adding one, so a case can
        // later expect a count of exactly 1. The single i32 field leaves 4 bytes to read.
        return scene2d::RefPtr<WyDataTransStream>::adopt(
            WyDataTransStream::fromFields(id, {{WyFieldType::i32, value, ""}}));
    }

    // Keeps the order of the recorder's calls and leaves out those that are not handler runs, such
    // as other notices to the engine.
    std::vector<int> handlerRuns() const {
        std::vector<int> runs;
        for (const Call& c : m_rec->calls())
            if (c.kind == Call::Handler) runs.push_back(c.handler);
        return runs;
    }

    RecordingScriptEngine* m_rec = nullptr;  // owned by the manager
};

// Records the destruction of one watched object.
std::vector<scene2d::Ref*> destroyed;
// A plain address that holds no reference, so watching an object does not lengthen the life being
// tested.
scene2d::Ref* watched = nullptr;
void onDestroyed(scene2d::Ref* object) {
    if (object == watched) destroyed.push_back(object);
}
// Watches one object for one scope. The list and the pointer are shared, so two watches alive at
// once would overwrite each other.
struct DestroyWatch {
    explicit DestroyWatch(scene2d::Ref* object) {
        // The destructor leaves the list filled, so entries of an earlier case are dropped here.
        destroyed.clear();
        watched = object;
        scene2d::addRefDestroyHook(onDestroyed);
    }
    ~DestroyWatch() {
        scene2d::removeRefDestroyHook(onDestroyed);
        watched = nullptr;
    }
};

class ReturnTarget : public scene2d::Ref {
public:
    void onReturn(scene2d::Ref* sender) { senders.push_back(sender); }
    std::vector<scene2d::Ref*> senders;
};

}  // namespace

// The feed is synchronous: setDataTransStream() returns after the handler has run, and the stream
// is current only in between. That is why the getter is checked for null on both sides of the
// call.
TEST_F(LuaBridgeTest, LuaData_FeedRunsTheKeysHandlerWhileTheStreamIsCurrent) {
    LuaData* data = LuaData::getSingleton();
    EXPECT_EQ(LuaData::getSingleton(), data);
    data->luaSetSelectorOnRecvData(5, LuaData_QUERY_VIPINFO);
    auto s = stream(1006, 77);
    std::vector<int> read;
    m_rec->setOnCall([&](const Call& call) {
        // Inside the lambda a failed ASSERT leaves only the lambda. The test goes on, and the
        // check of `read` after the feed then fails because nothing was pushed.
        ASSERT_EQ(call.kind, Call::Handler);
        EXPECT_TRUE(call.ints.empty());
        ASSERT_EQ(LuaData::getSingleton()->getDataTransStream(), s.get());
        read.push_back(s->readInt());
    });
    EXPECT_EQ(data->getDataTransStream(), nullptr);
    data->setDataTransStream(LuaData_QUERY_VIPINFO, s.get());
    EXPECT_EQ(read, std::vector<int>{77});
    EXPECT_EQ(handlerRuns(), std::vector<int>{5});
    EXPECT_EQ(data->getDataTransStream(), nullptr);
}

// Key 3 has a handler but gets no stream; the other two keys get a stream but have no handler.
// Neither half alone starts a run.
TEST_F(LuaBridgeTest, LuaData_NullStreamAndKeyWithoutHandlerAreDropped) {
    LuaData* data = LuaData::getSingleton();
    data->luaSetSelectorOnRecvData(5, 3);
    data->setDataTransStream(3, nullptr);
    auto s = stream(1403, 1);
    data->setDataTransStream(LuaData_ACTQUEST_WEEKDAILY_LIST, s.get());
    data->setDataTransStream(40, s.get());
    EXPECT_TRUE(handlerRuns().empty());
    // The i32 is still unread: a dropped stream is not consumed, so its owner could still read it
    // from the start.
    EXPECT_EQ(s->remaining(), 4u);
}

// The key is set by its constant and read back as 3, so the case also pins the constant's number.
// Handler 0 means none: setting it releases 6 and leaves the key empty.
TEST_F(LuaBridgeTest, LuaData_ReplacingAKeysHandlerReleasesTheOldOneFirst) {
    LuaData* data = LuaData::getSingleton();
    data->luaSetSelectorOnRecvData(5, LuaData_ACTQUEST_QUEST_FINDROAD);
    EXPECT_TRUE(m_rec->released().empty());
    data->luaSetSelectorOnRecvData(6, LuaData_ACTQUEST_QUEST_FINDROAD);
    EXPECT_EQ(m_rec->released(), std::vector<int>{5});
    EXPECT_EQ(data->getHandler(3), 6);
    data->luaSetSelectorOnRecvData(0, LuaData_ACTQUEST_QUEST_FINDROAD);
    EXPECT_EQ(m_rec->released(), (std::vector<int>{5, 6}));
    EXPECT_EQ(data->getHandler(3), 0);
}

// Handler 11 is registered first but fed second. The expected pairs {12, 2} and {11, 1} show that
// the feeds set the order, not the registration, and that each handler reads the value of its own
// stream.
TEST_F(LuaBridgeTest, LuaData_TwoKeysFedInARowRunInFeedingOrderWithTheirOwnStreams) {
    LuaData* data = LuaData::getSingleton();
    data->luaSetSelectorOnRecvData(11, LuaData_MSG_OPERATE_CALENDAR);
    data->luaSetSelectorOnRecvData(12, LuaData_ACTION_DIANJIN_QUERY);
    auto a = stream(2402, 1);
    auto b = stream(1148, 2);
    std::vector<std::pair<int, int>> seen;
    m_rec->setOnCall([&](const Call& call) {
        seen.emplace_back(call.handler, LuaData::getSingleton()->getDataTransStream()->readInt());
    });
    data->setDataTransStream(LuaData_ACTION_DIANJIN_QUERY, b.get());
    data->setDataTransStream(LuaData_MSG_OPERATE_CALENDAR, a.get());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{12, 2}, {11, 1}}));
}

TEST_F(LuaBridgeTest, LuaData_NestedFeedRestoresTheOuterStream) {
    LuaData* data = LuaData::getSingleton();
    data->luaSetSelectorOnRecvData(11, 1);
    data->luaSetSelectorOnRecvData(12, 2);
    auto outer = stream(1403, 1);
    auto inner = stream(1403, 2);
    std::vector<WyDataTransStream*> seen;
    m_rec->setOnCall([&](const Call& call) {
        seen.push_back(data->getDataTransStream());
        // Only handler 11 feeds again, so the recursion stops at handler 12. The pointers seen are
        // outer on entry, inner in the nested run, and outer again once the inner feed has
        // returned.
        if (call.handler == 11) {
            data->setDataTransStream(2, inner.get());
            seen.push_back(data->getDataTransStream());
        }
    });
    data->setDataTransStream(1, outer.get());
    EXPECT_EQ(seen, (std::vector<WyDataTransStream*>{outer.get(), inner.get(), outer.get()}));
    EXPECT_EQ(data->getDataTransStream(), nullptr);
}

TEST_F(LuaBridgeTest, LuaData_StreamIsForgottenByTheScriptSideAfterItsRun) {
    LuaData* data = LuaData::getSingleton();
    data->luaSetSelectorOnRecvData(5, 0);
    auto s = stream(1403, 1);
    data->setDataTransStream(0, s.get());
    EXPECT_EQ(m_rec->destroyedCount(), 1u);  // the stream, which the feeder still holds
    // The one reference is the test's own RefPtr: the feed keeps none after the run.
    EXPECT_EQ(s->getRefCount(), 1u);
}

TEST_F(LuaBridgeTest, LuaData_HandlerPurgingItKeepsItAliveUntilTheRunEnds) {
    LuaData* data = LuaData::getSingleton();
    // Set up before the run, because the purge happens inside the handler and the object goes
    // before setDataTransStream() returns.
    DestroyWatch watch(data);
    data->luaSetSelectorOnRecvData(9, 4);
    data->luaSetSelectorOnRecvData(5, 2);
    auto s = stream(1403, 1);
    bool checked = false;
    m_rec->setOnCall([&](const Call&) {
        LuaData::purgeSingleton();
        // Read directly, since getSingleton() would make a new instance here and hide that the
        // pointer was cleared.
        EXPECT_EQ(LuaData::_singleton, nullptr);
        EXPECT_TRUE(destroyed.empty());
        EXPECT_TRUE(m_rec->released().empty());
        EXPECT_EQ(data->getDataTransStream(), s.get());
        checked = true;
    });
    // Once this returns, `data` points to a destroyed object; below it serves only as an address
    // to compare.
    data->setDataTransStream(2, s.get());
    EXPECT_TRUE(checked);
    // Gone after the run: its handlers were released in key order.
    EXPECT_EQ(destroyed, std::vector<scene2d::Ref*>{data});
    EXPECT_EQ(m_rec->released(), (std::vector<int>{5, 9}));
    EXPECT_NE(LuaData::getSingleton(), nullptr);
}

TEST_F(LuaBridgeTest, LuaData_DestructionReleasesEveryHandlerInKeyOrder) {
    LuaData* data = LuaData::getSingleton();
    // Handler and key are equal in each pair, so the released list reads as the key order: 30, 2,
    // 9, 21 go in and 2, 9, 21, 30 come out.
    for (auto [handler, key] : std::vector<std::pair<int, int>>{{30, 30}, {2, 2}, {9, 9}, {21, 21}})
        data->luaSetSelectorOnRecvData(handler, key);
    LuaData::purgeSingleton();
    EXPECT_EQ(m_rec->released(), (std::vector<int>{2, 9, 21, 30}));
    EXPECT_EQ(LuaData::_singleton, nullptr);
}

TEST_F(LuaBridgeTest, LuaReCall_FiresSelectorThenScriptHandlerOnce) {
    LuaReCall* recall = LuaReCall::getSingleton();
    auto target = scene2d::RefPtr<ReturnTarget>::adopt(new ReturnTarget());
    recall->setReturnSelector(target.get(), S2D_OBJFN(ReturnTarget::onReturn));
    recall->luasetSelector(7);
    recall->setnID(3);
    recall->setuID(0xFFFFFFFFu);
    recall->setText("hello");
    // Holds how often the selector had run when the script handler started. The value 1 proves the
    // selector goes first; 0 would mean the opposite order.
    std::vector<size_t> selectorRunsAtScript;
    m_rec->setOnCall([&](const Call& call) {
        // The handler gets a single 0 even though nID is 3, so a script has to fetch the payload
        // from the bridge itself.
        EXPECT_EQ(call.ints, std::vector<int>{0});
        selectorRunsAtScript.push_back(target->senders.size());
    });
    recall->reCall();
    EXPECT_EQ(target->senders, std::vector<scene2d::Ref*>{recall});
    EXPECT_EQ(selectorRunsAtScript, std::vector<size_t>{1});
    EXPECT_EQ(m_rec->released(), std::vector<int>{7});
    EXPECT_EQ(recall->getScriptHandler(), 0);
    EXPECT_EQ(recall->getTarget(), nullptr);

    // The first run gave up both the target and the handler, so this call finds neither and runs
    // nothing.
    recall->reCall();
    EXPECT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(handlerRuns(), std::vector<int>{7});
    // The payload stays.
    EXPECT_EQ(recall->getnID(), 3);
    // The unsigned 0xFFFFFFFF comes back through a signed getter as -1.
    EXPECT_EQ(recall->getuID(), -1);
    EXPECT_STREQ(recall->getszText(), "hello");
}

TEST_F(LuaBridgeTest, LuaReCall_HandlerSetDuringTheRunIsReleasedAfterIt) {
    LuaReCall* recall = LuaReCall::getSingleton();
    recall->luasetSelector(7);
    // Handler 8 is set while 7 runs. It is released with the end of that run and never called, so
    // a handler cannot arm the next reCall() from inside itself.
    m_rec->setOnCall([&](const Call&) { recall->luasetSelector(8); });
    recall->reCall();
    EXPECT_EQ(m_rec->released(), (std::vector<int>{7, 8}));
    EXPECT_EQ(recall->getScriptHandler(), 0);
    EXPECT_EQ(handlerRuns(), std::vector<int>{7});
}

TEST_F(LuaBridgeTest, LuaReCall_PurgedByItsHandlerLivesUntilReCallEnds) {
    LuaReCall* recall = LuaReCall::getSingleton();
    DestroyWatch watch(recall);
    recall->luasetSelector(7);
    recall->setText("kept");
    m_rec->setOnCall([&](const Call&) {
        LuaReCall::purgeSingleton();
        EXPECT_EQ(LuaReCall::_singleton, nullptr);
        EXPECT_TRUE(destroyed.empty());
        // The payload is still readable through the old pointer, because reCall() keeps the object
        // alive until it ends.
        EXPECT_STREQ(recall->getszText(), "kept");
    });
    recall->reCall();
    // Both the purge and the end of the run could release handler 7; the single entry shows it is
    // given up once.
    EXPECT_EQ(m_rec->released(), std::vector<int>{7});
    EXPECT_EQ(destroyed, std::vector<scene2d::Ref*>{recall});
}

TEST_F(LuaBridgeTest, LuaReCall_TextNullIsEmptyAndGetTextIsACopy) {
    LuaReCall* recall = LuaReCall::getSingleton();
    recall->setText("abc");
    WyString copy = recall->getText();
    recall->setText(nullptr);
    EXPECT_STREQ(recall->getszText(), "");
    EXPECT_TRUE(recall->getText().isEmpty());
    EXPECT_EQ(copy, "abc");
    recall->luasetSelector(4);
    recall->luasetSelector(5);
    // Replacing a handler releases the old one at once, without a reCall(). The one still set, 5,
    // goes with the object.
    EXPECT_EQ(m_rec->released(), std::vector<int>{4});
    LuaReCall::purgeSingleton();
    EXPECT_EQ(m_rec->released(), (std::vector<int>{4, 5}));
}
