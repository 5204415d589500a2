// The OK/return dialog by injected taps: the server's confirmation and its replies per kind, a cut
// record, the order of a local dialog's handlers, a target that went first, the script handler and
// the dialog as real Lua drives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyTextBox.h"
#include "GameTestSupport.h"
#include "Items/ConfirmationWindow.h"
#include "ItemsTestSupport.h"
#include "World/ShellHelpers.h"
#include "World/WyMsgRecive.h"
#include "WyDataTransStream.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyPath.h"
#include "WyTesting.h"

using items_test::centreOf;
using items_test::inject;
using items_test::sentFields;

namespace {

// Feeds confirmations in as injected messages and reads the replies back from the network probe,
// with no server involved. The receiver is set up before each test and purged before the base
// fixture goes.
class Confirmation : public items_test::ItemsTest {
protected:
    void SetUp() override {
        items_test::ItemsTest::SetUp();
        WyMsgRecive::getSingleton()->init();
    }
    void TearDown() override {
        WyMsgRecive::purgeSingleton();
        items_test::ItemsTest::TearDown();
    }
    // The dialogs on the UI node.
    std::vector<ConfirmationWindow*> dialogs() const {
        std::vector<ConfirmationWindow*> out;
        for (scene2d::Node* n : *ui()->getChildren())
            if (auto* w = dynamic_cast<ConfirmationWindow*>(n)) out.push_back(w);
        return out;
    }
    // A 1605 record asking `text`, replying to `replyId`.
    static std::vector<std::string> record(int replyId, int action, int kind, const std::vector<int>& values) {
        // The fields are the text, reply id, action, kind, number of values and then the values.
        // The reply id is narrowed to a signed 16-bit value, so 40000 is written as -25536, which
        // has the same bits.
        std::vector<std::string> f = {"str:Sure?", "i16:" + std::to_string(static_cast<int16_t>(replyId)),
                                      "i16:" + std::to_string(action), "u8:" + std::to_string(kind),
                                      "u8:" + std::to_string(values.size())};
        for (int v : values) f.push_back("i32:" + std::to_string(v));
        return f;
    }
    void tapSure(ConfirmationWindow* w) {
        // A frame runs between showing the dialog and tapping it, so the button is in place when
        // its centre is taken.
        frame();
        m_touch.tap(centreOf(w->getSureButton()));
    }
    void tapReturn(ConfirmationWindow* w) {
        frame();
        m_touch.tap(centreOf(w->getReturnButton()));
    }
};

// Logs what a dialog's handlers see: whether the dialog was still on the scene.
class Asker : public scene2d::Ref {
public:
    std::vector<std::string> seen;
    // A node without a parent has left the scene, so the word after the name tells whether the
    // handler ran before or after the dialog was removed.
    void onSure(scene2d::Node* node) { seen.push_back(std::string("sure ") + (node->getParent() ? "shown" : "gone")); }
    void onBack(scene2d::Node* node) { seen.push_back(std::string("back ") + (node->getParent() ? "shown" : "gone")); }
};

// An owner that clears itself out of the dialogs it asked, as the bag window does.
class GoingOwner : public scene2d::Ref {
public:
    explicit GoingOwner(int* calls) : m_calls(calls) {}
    // The dialog would otherwise keep a pointer to a destroyed object. An owner that can go while
    // its question is open has to clear itself like this.
    ~GoingOwner() override { ConfirmationWindow::clearSelectorsOfTarget(this); }
    void onSure(scene2d::Node*) { ++*m_calls; }

private:
    // The counter belongs to the test and not to the owner, so it can still be read once the owner
    // is destroyed.
    int* m_calls;
};

}  // namespace

TEST_F(Confirmation, Confirmation_ServerKindsReplyAsTheirButtonSays) {
    // Each inner list is one expected reply with its fields in order, so an empty outer list means
    // that nothing may be sent.
    struct Case {
        int kind;
        std::vector<int> values;
        std::vector<std::vector<std::string>> afterSure;
        std::vector<std::vector<std::string>> afterReturn;
    };
    // A reply carries the action, the kind and the values without their count. Kind 5 replies to
    // OK alone, 15 turns into 10 on return, 200 replies alike to both buttons and 0 stays silent.
    const std::vector<Case> cases = {
        {0, {}, {}, {}},
        {5, {}, {{"i16:3", "u8:5"}}, {}},
        {15, {7, 9}, {{"i16:3", "u8:15", "i32:7", "i32:9"}}, {{"i16:3", "u8:10", "i32:7", "i32:9"}}},
        {200, {-1}, {{"i16:3", "u8:200", "i32:-1"}}, {{"i16:3", "u8:200", "i32:-1"}}},
    };
    for (const Case& c : cases) {
        for (bool sure : {true, false}) {
            SCOPED_TRACE("kind " + std::to_string(c.kind) + (sure ? " OK" : " return"));
            // Each round starts with an empty log, or the replies of the previous button would be
            // counted again.
            WyNetProbe::clear();
            inject(1605, record(40000, 3, c.kind, c.values));
            ASSERT_EQ(dialogs().size(), 1u);
            ConfirmationWindow* w = dialogs()[0];
            EXPECT_EQ(std::string(w->getTextBox()->getText()), "   Sure?");
            if (sure)
                tapSure(w);
            else
                tapReturn(w);
            EXPECT_TRUE(dialogs().empty()) << "the dialog goes after one button";
            EXPECT_EQ(sentFields(40000), sure ? c.afterSure : c.afterReturn);
            // Compares the total number of messages sent, so a stray message under another id
            // fails as well.
            EXPECT_EQ(WyNetProbe::sent().size(), (sure ? c.afterSure : c.afterReturn).size());
        }
    }
}

TEST_F(Confirmation, Confirmation_CutRecordsOpenNothing) {
    // The cuts fall at different depths: no field at all, the text alone, a missing count, and
    // counts of 2 and 255 with fewer values behind them. The count must be checked against what is
    // really left in the record.
    const std::vector<std::vector<std::string>> cut = {
        {},
        {"str:Sure?"},
        {"str:Sure?", "i16:1200", "i16:3", "u8:5"},
        {"str:Sure?", "i16:1200", "i16:3", "u8:15", "u8:2", "i32:7"},
        {"str:Sure?", "i16:1200", "i16:3", "u8:15", "u8:255", "i32:7", "i32:9"},
    };
    for (const auto& fields : cut) {
        inject(1605, fields);
        EXPECT_TRUE(dialogs().empty()) << fields.size() << " fields";
    }
    // Announces one value and carries none. It is handed to the dialog directly, to see what the
    // dialog itself keeps of such a record.
    WyDataTransStream* s = wytest::streamFromNotation(1605, {"str:x", "i16:1", "i16:1", "u8:1", "u8:1"});
    ASSERT_NE(s, nullptr);
    ConfirmationWindow* w = ConfirmationWindow::getConfirmationWindow();
    ASSERT_NE(w, nullptr);
    w->setTwiceAffirm(s);
    s->release();
    // A cut record is dropped whole, so a later tap on OK has no half-read reply to send.
    EXPECT_EQ(w->getTwiceAffirm(), nullptr);
}

TEST_F(Confirmation, Confirmation_LocalOkLeavesFirstReturnLeavesLast) {
    // adopt takes over the reference from new without adding one, so the asker goes when the
    // pointer does.
    auto asker = scene2d::RefPtr<Asker>::adopt(new Asker());
    ConfirmationWindow* w = ConfirmationWindow::getConfirmationWindow();
    ASSERT_NE(w, nullptr);
    w->setText("Sell it?");
    w->setSureSelector(asker.get(), S2D_NODEFN(Asker::onSure));
    w->setReturnSelector(asker.get(), S2D_NODEFN(Asker::onBack));
    w->addToCurScene();
    tapSure(w);
    EXPECT_TRUE(dialogs().empty());

    // The first dialog has left the scene, so its pointer is not used again and a new dialog is
    // fetched.
    w = ConfirmationWindow::getConfirmationWindow();
    w->setReturnSelector(asker.get(), S2D_NODEFN(Asker::onBack));
    w->addToCurScene();
    tapReturn(w);
    EXPECT_TRUE(dialogs().empty());
    // OK removes the dialog before it calls the handler, while return calls the handler first. A
    // handler that looks at the scene or opens another dialog depends on this order.
    EXPECT_EQ(asker->seen, (std::vector<std::string>{"sure gone", "back shown"}));
    EXPECT_TRUE(WyNetProbe::sent().empty());
}

TEST_F(Confirmation, Confirmation_TargetGoneBeforeOkIsNeverCalled) {
    int calls = 0;
    auto* owner = new GoingOwner(&calls);
    ConfirmationWindow* w = ConfirmationWindow::getConfirmationWindow();
    w->setSureSelector(owner, S2D_NODEFN(GoingOwner::onSure));
    // Both buttons point at the owner, so both have to be cleared when it goes.
    w->setReturnSelector(owner, S2D_NODEFN(GoingOwner::onSure));
    w->addToCurScene();
    // Destroys the owner while the dialog is still open. The tap that follows must close the
    // dialog without calling anything.
    owner->release();
    tapSure(w);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(Confirmation, Confirmation_ScriptHandlerGetsTagAndContent) {
    auto* scripts = new scene2d::RecordingScriptEngine();
    scene2d::ScriptEngineManager::getInstance()->setScriptEngine(scripts);
    ConfirmationWindow* w = showTwiceCountersign("Leave the team?", 77);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(std::string(w->getTextBox()->getText()), "   Leave the team?");
    // The tag is set to a value of its own so that it can be told from the content 77 among the
    // arguments.
    w->getSureButton()->setTag(12);
    w->luaOnClickSureSelector(41);
    tapSure(w);
    const auto calls = scripts->callsOf(41);
    ASSERT_EQ(calls.size(), 1u);
    // The script handler gets the tag of the button first and then the content given to
    // showTwiceCountersign.
    EXPECT_EQ(calls[0].ints, (std::vector<int>{12, 77}));
    EXPECT_TRUE(dialogs().empty());
    // The release of the handler is looked for after one more frame, once the closed dialog has
    // had time to go.
    frame();
    const std::vector<int> released = scripts->released();
    EXPECT_NE(std::find(released.begin(), released.end(), 41), released.end()) << "the handler goes with the dialog";
}

TEST_F(Confirmation, Confirmation_ButtonPicturesAreRequired) {
    // A resource tree with the window's pictures and only the normal button picture.
    namespace fs = std::filesystem;
    const std::string root = m_harness.tempRoot() + "partial/";
    fs::create_directories(root + "img");
    fs::copy(widgets_test::res("kernal"), root + "kernal", fs::copy_options::recursive);
    fs::copy_file(widgets_test::res(ConfirmationWindow::kNormalImage), root + ConfirmationWindow::kNormalImage);
    // Points the resource root at the partial tree, so the pictures that were not copied cannot be
    // found there.
    WyPath::getInstance()->setRoots(root.c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                    (m_harness.tempRoot() + "data/").c_str());
    EXPECT_EQ(ConfirmationWindow::getConfirmationWindow(), nullptr);
    // The server's question takes the same path, so a dialog that could not be made must leave the
    // scene as it was.
    inject(1605, record(1200, 3, 5, {}));
    EXPECT_TRUE(dialogs().empty());
}

namespace {

class ConfirmationScript : public widgets_test::WidgetsScriptTest {
protected:
    void SetUp() override {
        widgets_test::WidgetsScriptTest::SetUp();
        // This fixture does not build on the items fixture, so it sets up the probe itself.
        // Without recording, the check at the end for an empty log would prove nothing.
        WyNetProbe::setOffline(true);
        WyNetProbe::setRecording(true);
    }
};

}  // namespace

TEST_F(ConfirmationScript, Confirmation_ScriptsDriveTheDialog) {
    // The dialog and the handler's result are kept in Lua globals, because the tap comes from C++
    // after this script has returned and a second script checks the outcome.
    ASSERT_TRUE(script(R"(
        got = nil
        local w = ConfirmationWindow:getConfirmationWindow()
        assert(w ~= nil, "made")
        w:setText("Pay 10?")
        w:luaOnClickSureSelector(function(tag, content) got = {tag, content} end)
        w:addToCurScene()
        local sure = w:getSureButton()
        assert(tolua.type(sure) == "WyButton", tolua.type(sure))
        assert(w:getReturnButton() ~= nil, "return button")
        sure:setTag(5)
        dialog = w
    )"));
    auto* w = global<ConfirmationWindow>("dialog");
    ASSERT_NE(w, nullptr);
    frame();
    m_touch.tap(items_test::centreOf(w->getSureButton()));
    // A dialog made directly has no content, so the handler gets 0 next to the tag 5. The one made
    // by the shared helper must pass on its 9.
    ASSERT_TRUE(script(R"(
        assert(got ~= nil, "the handler ran")
        assert(got[1] == 5 and got[2] == 0, tostring(got[1]) .. " " .. tostring(got[2]))
        again = showTwiceCountersign("Again?", 9)
        assert(again ~= nil, "the shared helper")
        again:luaOnClickSureSelector(function(tag, content) got = {tag, content} end)
    )"));
    auto* again = global<ConfirmationWindow>("again");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->getParent(), ui()) << "the shared helper puts it on the scene";
    frame();
    m_touch.tap(items_test::centreOf(again->getSureButton()));
    // The global still held the first dialog's result until this tap, so a 9 here can only come
    // from the second handler.
    ASSERT_TRUE(script("assert(got[2] == 9, tostring(got[2]))"));
    EXPECT_TRUE(WyNetProbe::sent().empty());
}
