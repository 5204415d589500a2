// The edition notices (queue, window, links), the quick registration and its "ACCOK", and the
// payment facade's stand-ins.
#include "Game/src/WyTextBox.h"
#include "Login/QuickRegisterController.h"
#include "LoginTestSupport.h"
#include "Update/NoticeUpdate.h"
#include "Update/NoticeUpdateController.h"
#include "World/ShellHelpers.h"
#include "WyMessageCenter.h"
#include "platform_pay/WyPay.h"
#include "platform_pay/WyPayWindow.h"
#include "scene2d/Log.h"

using namespace logintest;
using T = WyFieldType;

namespace {

// A notice with the declared link count and the links actually sent.
std::vector<std::string> notice(const std::string& text, int count, int sent) {
    // The count field and the links are independent, so a test can announce more than it sends.
    // notice("first", 3, 3) gives four leading fields and three text and id pairs, with ids 100 to
    // 102.
    std::vector<std::string> f = {"i16:0", "i32:77", "str:" + text, "i32:" + std::to_string(count)};
    for (int i = 0; i < sent; ++i) {
        f.push_back("str:link" + std::to_string(i));
        f.push_back("i32:" + std::to_string(100 + i));
    }
    return f;
}

// Gives null while no notice window is open. boxText() and links() use the result without a check,
// so a window must be open before they are called.
NoticeUpdateController* noticeWindow() {
    return dynamic_cast<NoticeUpdateController*>(LoginRig::stack()->getWindowControllerByTag(4016));
}

std::string boxText() {
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(noticeWindow()->getWindow()->getChildByTag(1));
    if (!box) return "<none>";
    std::string text = box->getText();
    // Each notice is one added line.
    return !text.empty() && text[0] == '\n' ? text.substr(1) : text;
}

// The link buttons with their tags 2, 3, ... as far as they go.
std::vector<WyEngine::WyButton*> links() {
    std::vector<WyEngine::WyButton*> out;
    // Counting starts at tag 3, because the button with tag 2 is there even for a notice without
    // links and is looked up separately. Three links therefore give two buttons here. The first
    // missing tag ends the search.
    for (int tag = 3;; ++tag) {
        auto* b = dynamic_cast<WyEngine::WyButton*>(noticeWindow()->getWindow()->getChildByTag(tag));
        if (!b) return out;
        out.push_back(b);
    }
}

// The id is read as four raw bytes from the button's script content. Content that is absent or of
// another size gives -1, which stays distinct from the 0 that a notice without links puts there.
int linkIdOf(WyEngine::WyButton* button) {
    void* data = nullptr;
    unsigned size = 0;
    button->getScriptContent(&data, size);
    int32_t id = -1;
    if (data && size == 4) std::memcpy(&id, data, 4);
    return id;
}

}  // namespace

TEST(EditionNotice, QueuedUntilTheMapLoadsThenOnlyTheOldestShows) {
    LoginRig rig;
    rig.start("demo");
    WyMessageCenter::getInstance()->inject(1533, notice("first", 3, 3), WyMessageSource::socket());
    WyMessageCenter::getInstance()->inject(1533, notice("second", 0, 0), WyMessageSource::socket());
    EXPECT_EQ(noticeWindow(), nullptr);
    EXPECT_EQ(NoticeUpdate::getSingleton()->getQueue().size(), 2u);
    // Opening the window uses up the whole queue: "first" is shown and "second" is dropped with
    // it, not kept for a later window.
    NoticeUpdate::getSingleton()->buildwindow();
    scene2d::test::advance(0.5f, 0.1f);
    ASSERT_NE(noticeWindow(), nullptr);
    EXPECT_TRUE(NoticeUpdate::getSingleton()->getQueue().empty());
    EXPECT_EQ(boxText(), "first");
    const std::vector<WyEngine::WyButton*> made = links();
    ASSERT_EQ(made.size(), 2u);
    // The rows are 34 points apart by tag: tag 3 lies at -34 * 2 = -68 and tag 4 at -34 * 3 =
    // -102. Tag 4 is the third link, hence id 102 below.
    EXPECT_EQ(made[0]->getPosition(), scene2d::Point(0, -68));
    EXPECT_EQ(made[1]->getPosition(), scene2d::Point(0, -102));
    EXPECT_EQ(linkIdOf(made[1]), 102);
    WyNetProbe::clear();
    rig.tap(made[1]);
    const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Socket, 1533);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields, (std::vector<WyField>{num(T::u16, 0), num(T::i32, 102)}));
}

TEST(EditionNotice, LinkCountsAboveEightOrNegativeShowNoButtonsAndAnOpenWindowIsReplaced) {
    struct Case {
        int count, sent;
        // Counted the way links() counts, without button 2: eight links give 7 and a single link
        // gives 0.
        size_t madeButtons;
        int firstId;  // button 2's link id
    };
    const std::vector<Case> cases = {
        {0, 0, 0, 0},           // no link: button 2 sends id 0
        {1, 1, 0, 100},         //
        {8, 8, 7, 100},         //
        {10, 10, 0, 0},         // ten announced: eight kept, no buttons
        {-1, 0, 0, 0},          // negative: unsigned above eight
        {0x7fffffff, 2, 0, 0},  // huge: the links are read until the message ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        LoginRig rig;
        rig.start("demo");
        // The window starts with three links, so two counted buttons. A count of 0 after the
        // second notice then proves that the old buttons were removed, not just that no new ones
        // were added.
        WyMessageCenter::getInstance()->inject(1533, notice("open", 3, 3), WyMessageSource::socket());
        NoticeUpdate::getSingleton()->buildwindow();
        scene2d::test::advance(0.5f, 0.1f);
        ASSERT_NE(noticeWindow(), nullptr);
        ASSERT_EQ(links().size(), 2u);
        WyMessageCenter::getInstance()->inject(1533, notice("again", c.count, c.sent), WyMessageSource::socket());
        // With a window open the new notice goes straight into it and never waits in the queue, so
        // no second buildwindow() is needed.
        EXPECT_TRUE(NoticeUpdate::getSingleton()->getQueue().empty());
        EXPECT_EQ(boxText(), "again");
        EXPECT_EQ(links().size(), c.madeButtons);
        // Button 2 is compared only for the counts 0, 1 and 8. For 10, -1 and the huge count the
        // firstId in the table is not used.
        if (c.madeButtons || c.count == 0 || c.count == 1) {
            auto* first = dynamic_cast<WyEngine::WyButton*>(noticeWindow()->getWindow()->getChildByTag(2));
            EXPECT_EQ(linkIdOf(first), c.firstId);
        }
    }
}

TEST(EditionNotice, ReaderKeepsEightLinksAndDropsACutNotice) {
    std::vector<uint8_t> bytes;
    LoginRig rig;
    rig.start("demo");
    WyMessageCenter::getInstance()->inject(1533, notice("ten", 10, 10), WyMessageSource::socket());
    ASSERT_EQ(NoticeUpdate::getSingleton()->getQueue().size(), 1u);
    const _strNotice_& kept = NoticeUpdate::getSingleton()->getQueue()[0];
    // The count stays as announced while only eight links are stored, so it can't serve as the
    // bound of a loop over links. The last one kept is index 7, with id 100 + 7.
    EXPECT_EQ(kept.linkCount, 10);
    EXPECT_EQ(kept.links[7].id, 107);
    EXPECT_EQ(std::string(kept.links[7].text.getData()), "link7");
    // A link cut short drops the notice.
    std::vector<std::string> cut = notice("cut", 1, 0);
    // The message now ends between a link's text and its id. That differs from the huge count in
    // the test above, where the message ends after a whole link and the notice is still shown.
    cut.push_back("str:half");
    WyMessageCenter::getInstance()->inject(1533, cut, WyMessageSource::socket());
    EXPECT_EQ(NoticeUpdate::getSingleton()->getQueue().size(), 1u);
}

TEST(QuickRegister, EmptyFieldsAreNamedThenTheRequestCarriesAllFiveStrings) {
    LoginRig rig;
    rig.start("demo");
    rig.tapLogin(LoginController::kRegisterButton);
    scene2d::test::advance(0.5f, 0.1f);
    auto* reg = dynamic_cast<QuickRegisterController*>(LoginRig::stack()->getWindowControllerByTag(3010));
    ASSERT_NE(reg, nullptr);
    WyEngine::WyNode* window = reg->getWindow();
    auto edit = [&](int id) { return dynamic_cast<WyEngine::WyEdit*>(window->getChildByTag(id)); };
    auto* button = window->getChildByTag(QuickRegisterController::kRegisterButton);
    ASSERT_NE(edit(7), nullptr);
    EXPECT_TRUE(edit(4)->getIsPasswordText());
    EXPECT_TRUE(edit(7)->getIsPasswordText());
    struct Step {
        int field;
        const char* value;
        const char* shown;
    };
    // The steps build on each other: each fills one more field, and the box names the next empty
    // one. Field 0 means that nothing is typed, so the first tap asks for the account.
    const Step steps[] = {
        {0, "", "qing shuru zhanghao"}, {2, "newbie", "qing shuru mima"}, {4, "pw9", "qing shuru chaomi"}};
    WyNetProbe::clear();
    for (const Step& s : steps) {
        if (s.field) edit(s.field)->setContentText(s.value);
        rig.tap(button);
        EXPECT_TRUE(LoginRig::boxShown(tr(s.shown))) << s.shown;
        scene2d::test::advance(3.5f, 0.5f);  // the box holds the window's touches until it closes
    }
    EXPECT_TRUE(LoginRig::sent(WyNetChannel::Http, 1055).empty());
    edit(7)->setContentText("super9");
    rig.tap(button);
    const std::vector<WySentMessage> sent = LoginRig::sent(WyNetChannel::Http, 1055);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].fields,
              (std::vector<WyField>{num(T::u8, 4), str("newbie"), str("pw9"), str("super9"), str(""),
                                    num(T::i32, getFenBaoID()), num(T::i32, getBaoUserID()), num(T::u8, 1)}));
    // The port comes from the server table that start() wrote, so this shows the request going to
    // the configured account server.
    EXPECT_EQ(sent[0].port, rig.server.httpPort());

    // The account server's ACCOK makes it the current login and takes the window away.
    ASSERT_TRUE(rig.waitFor([] { return LoginRig::boxShown(tr("rigistre succ")); }));
    scene2d::test::advance(1.0f, 0.1f);
    EXPECT_EQ(LoginRig::stack()->getWindowControllerByTag(3010), nullptr);
    EXPECT_FALSE(LoginRig::busy());
    _UserLoginInfo_ saved;
    ASSERT_TRUE(getUserLoginInfo(0, saved));
    EXPECT_EQ(std::string(saved.account.getData()), "newbie");
    EXPECT_EQ(std::string(saved.password.getData()), "pw9");
    // Registering picks no server, so the login is stored with line -1 and no server name.
    EXPECT_EQ(saved.line, -1);
    EXPECT_TRUE(saved.server.isEmpty());
    EXPECT_STREQ(LoginRig::field(LoginController::kAccountField)->getContentText(), "newbie");
}

TEST(QuickRegister, AccokWithoutTheWindowOnlyShowsTheText) {
    LoginRig rig;
    rig.start("demo");
    // The message carries no account or password. With no registration window open there are no
    // typed values to store, so the text is shown and no login is saved.
    WyMessageCenter::getInstance()->inject(1004, {"u32:0", "u16:2101", "u16:0", "u32:0", "str:", "str:", "str:ACCOK"},
                                           WyMessageSource::http(s_http_client));
    EXPECT_TRUE(LoginRig::boxShown(tr("rigistre succ")));
    _UserLoginInfo_ saved;
    EXPECT_FALSE(getUserLoginInfo(0, saved));
}

TEST(Payment, FacadeDoesNothingAndThePriceListHandsOverTheIndex) {
    LoginRig rig;
    rig.start("demo");
    WyPay* pay = WyPay::getSingleton();
    int platform = 5;
    EXPECT_FALSE(pay->IsLogin("a", "b", platform));
    openUrl("http://example.invalid/");
    openUrl(nullptr);
    LoginRig::login()->onOtherCmpStartGameBntClick(nullptr);
    LoginRig::login()->onOtherCmpSwitchGameBntClick(nullptr);
    EXPECT_TRUE(LoginRig::sent(WyNetChannel::Http).empty());

    WyPayWindow* window = WyPayWindow::window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->init(0));
    EXPECT_EQ(window->getTag(), 8001);
    auto* box = dynamic_cast<WyEngine::WyListBox*>(UIEditorParser::getSingleton()->getNodeByID("8001-10832", window));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->getChildren()->count() >= 1, true);
    const std::vector<std::pair<int, std::string>> rows = {{0, "100 91豆"}, {8, "10000 91豆"}};
    int found = 0;
    std::vector<scene2d::Node*> all;
    // A std::function is used because the lambda calls itself. Nodes without children can return
    // null from getChildren(), so this is tested before the loop.
    std::function<void(scene2d::Node*)> collect = [&](scene2d::Node* n) {
        all.push_back(n);
        if (n->getChildren())
            for (scene2d::Node* c : *n->getChildren()) collect(c);
    };
    collect(box);
    for (scene2d::Node* n : all)
        if (auto* label = dynamic_cast<WyEngine::WyLabel*>(n))
            for (const auto& r : rows)
                if (label->getText() == r.second) ++found;
    EXPECT_EQ(found, 2);
    WyPay::purgeSingleton();
    // Runs after WyPay is already purged: finalization() has to cope with the missing singleton
    // and must not create it again.
    finalization();
    EXPECT_EQ(WyPay::_singleton, nullptr);
}
