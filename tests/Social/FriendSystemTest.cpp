// The friend system's lists, requests, request dialog and picker on a running game scene.
#include <functional>
#include <map>

#include "SocialTestSupport.h"
#include "World/GameSingletons.h"
#include "World/InterFace.h"
#include "World/ShellHelpers.h"
#include "World/TextFormat.h"

using namespace socialtest;

namespace {

// A picker that records what it is handed and forgets itself when destroyed.
class PickRecorder : public FriendSystemDelegate {
public:
    // The friend system keeps the picker's address from showWithDelegate until a choice is made or
    // the window closes, so the address has to be withdrawn before the object goes out of scope.
    ~PickRecorder() override { FriendSystem::forgetDelegate(this); }
    // The entry is turned into text at once, as "id name context", so no pointer to it is kept
    // after the call. Entry 2 named B with context 9 becomes "2 B 9".
    void onSelectFirend(__Friend_info__* info, int context) override {
        picks.push_back(std::to_string(info->id) + " " + info->name + " " + std::to_string(context));
    }
    std::vector<std::string> picks;
};

class FriendTest : public SocialTest {
protected:
    // Flattens a list to "id:name:value " per entry, so that one string comparison covers order,
    // duplicates and values. The space after the last entry is part of the expected texts, and an
    // empty list gives "".
    static std::string names(const std::vector<__Friend_info__>& list) {
        std::string out;
        for (const auto& e : list) out += std::to_string(e.id) + ":" + e.name + ":" + std::to_string(e.value) + " ";
        return out;
    }
    // The cast gives null when the controller found under the tag is not a FriendWindow, which is
    // why the caller asserts on the result before using it.
    FriendWindow* openWindow() {
        friends->show();
        return dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    }
};

}  // namespace

// The table is one running story on a single friend system: each case starts from the lists the
// case before it left behind. Moving or removing a case changes the expected texts of those after
// it.
TEST_F(FriendTest, Friends_ListSubCodes) {
    FriendWindow* window = openWindow();
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* name;
        std::vector<std::string> message;
        // The first three hold the full contents of the lists after the message. The last names
        // the one list view that must be filled again, and has to be spelled like a key of the map
        // below.
        const char *friendsAfter, *blackAfter, *tempAfter, *rebuilt;
    };
    // Friend 1 comes first as A and again as A2: the older entry goes and the new one joins at the
    // end, giving 2, 1. The black and temporary lists simply append. Id 1 is then both a friend
    // and black-listed, and sub code 8 gives the 50 to the black entry only. Removing black entry
    // 3 takes one of its two copies.
    const Case cases[] = {
        {"friends, the same id twice: the second kept, last",
         join({"i16:7", "u8:3"}, {entry(1, "A"), entry(2, "B"), entry(1, "A2")}), "2:B:0 1:A2:0 ", "", "",
         "refreshFriendInfo"},
        {"black list", join({"i16:10", "u8:2"}, {entry(1, "A2"), entry(3, "C")}), "2:B:0 1:A2:0 ", "1:A2:0 3:C:0 ", "",
         "refreshBlackInfo"},
        {"black list again: duplicates kept", join({"i16:10", "u8:1"}, {entry(3, "C")}), "2:B:0 1:A2:0 ",
         "1:A2:0 3:C:0 3:C:0 ", "", "refreshBlackInfo"},
        {"temporary list, duplicates kept", join({"i16:11", "u8:2"}, {entry(4, "D"), entry(4, "D")}), "2:B:0 1:A2:0 ",
         "1:A2:0 3:C:0 3:C:0 ", "4:D:0 4:D:0 ", "refreshTempInfo"},
        {"value 8: black list first",
         {"i16:8", "i32:1", "u32:50"},
         "2:B:0 1:A2:0 ",
         "1:A2:50 3:C:0 3:C:0 ",
         "4:D:0 4:D:0 ",
         "refreshBlackInfo"},
        {"value 9: a friend only",
         {"i16:9", "i32:2", "u32:60"},
         "2:B:60 1:A2:0 ",
         "1:A2:50 3:C:0 3:C:0 ",
         "4:D:0 4:D:0 ",
         "refreshFriendInfo"},
        {"friend gone", {"i16:4", "i32:2"}, "1:A2:0 ", "1:A2:50 3:C:0 3:C:0 ", "4:D:0 4:D:0 ", "refreshFriendInfo"},
        {"black entry gone, the first",
         {"i16:6", "i32:3"},
         "1:A2:0 ",
         "1:A2:50 3:C:0 ",
         "4:D:0 4:D:0 ",
         "refreshBlackInfo"},
        {"temporary entry gone", {"i16:12", "i32:4"}, "1:A2:0 ", "1:A2:50 3:C:0 ", "4:D:0 ", "refreshTempInfo"},
        {"unknown id: rebuilt all the same",
         {"i16:12", "i32:99"},
         "1:A2:0 ",
         "1:A2:50 3:C:0 ",
         "4:D:0 ",
         "refreshTempInfo"},
        {"count 0", {"i16:7", "u8:0"}, "1:A2:0 ", "1:A2:50 3:C:0 ", "4:D:0 ", "refreshFriendInfo"},
    };
    // The window's lists are emptied before each message: only the rebuilt one has rows again.
    const std::map<std::string, int> kinds = {{"refreshFriendInfo", FriendWindow::kListFriend},
                                              {"refreshBlackInfo", FriendWindow::kListBlack},
                                              {"refreshTempInfo", FriendWindow::kListTemp}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& kind : kinds) window->listOf(kind.second)->removeAllItems();
        inject(1019, c.message);
        EXPECT_EQ(names(friends->getFriendInfoList()), c.friendsAfter);
        EXPECT_EQ(names(friends->getBlackPlayerList()), c.blackAfter);
        EXPECT_EQ(names(friends->getTempPlayerList()), c.tempAfter);
        // This order must match the values of kListFriend, kListBlack and kListTemp, because the
        // array is indexed with them below.
        const unsigned sizes[] = {friends->getSizeVecFriend(), friends->getSizeVecBlackPlayer(),
                                  friends->getSizeVecTempPlayer()};
        for (const auto& kind : kinds) {
            // An empty rebuilt list would look the same as one left alone, so each case keeps at
            // least one entry in the list it expects to be rebuilt. Even the message with count 0
            // leaves friend 1 in place.
            const unsigned expected = kind.first == c.rebuilt ? sizes[kind.second] : 0u;
            EXPECT_EQ(window->listOf(kind.second)->itemCount(), expected) << kind.first;
        }
    }
    // Lookups: the first entry with the id; positions past the count are null.
    EXPECT_EQ(friends->getFriendInfo(1), &friends->getFriendInfoList()[0]);
    EXPECT_EQ(friends->getBlackInfo(3), &friends->getBlackPlayerList()[1]);
    EXPECT_EQ(friends->getTempInfo(4), &friends->getTempPlayerList()[0]);
    EXPECT_EQ(friends->getFriendInfo(2), nullptr);
    EXPECT_EQ(friends->getSizeVecBlackPlayer(), 2u);
    // With two black entries, position 1 is the last valid one and position 2 the first past the
    // end.
    EXPECT_NE(friends->getBlackPlayerInfoByPos(1), nullptr);
    EXPECT_EQ(friends->getBlackPlayerInfoByPos(2), nullptr);
    EXPECT_EQ(friends->getFriendInfoByPos(1), nullptr);
    // The largest 32-bit unsigned value is what -1 turns into when passed as a position. The
    // bounds check has to refuse it without wrapping round.
    EXPECT_EQ(friends->getTempPlayerInfoByPos(0xFFFFFFFFu), nullptr);
}

// A list message counts as a whole or not at all. Friend 1 is stored first, so both a lost entry
// and an entry added by mistake would show.
TEST_F(FriendTest, Friends_CutListsAndUnknownSubCodesChangeNothing) {
    inject(1019, join({"i16:7", "u8:1"}, {entry(1, "A")}));
    std::vector<std::string> cut = join({"i16:7", "u8:2"}, {entry(2, "B"), entry(3, "C")});
    // Drops the last field of the second entry. Entry 2 is still complete in the message but must
    // not be stored either, so a handler that adds entries while it reads would fail here.
    cut.pop_back();
    // The other messages promise 255 entries and bring two, promise two and bring one, use sub
    // codes the friend system does not know, and ask for a removal without giving an id.
    for (const std::vector<std::string>& message :
         std::vector<std::vector<std::string>>{cut,
                                               join({"i16:10", "u8:255"}, {entry(2, "B"), entry(3, "C")}),
                                               join({"i16:11", "u8:2"}, {entry(2, "B")}),
                                               {"i16:-1", "i32:1"},
                                               {"i16:999", "i32:1"},
                                               {"i16:4"}}) {
        inject(1019, message);
        EXPECT_EQ(names(friends->getFriendInfoList()), "1:A:0 ");
        EXPECT_EQ(friends->getSizeVecBlackPlayer(), 0u);
        EXPECT_EQ(friends->getSizeVecTempPlayer(), 0u);
    }
}

TEST_F(FriendTest, Friends_RequestsFieldForFieldWithoutBusy) {
    struct Case {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> fields;
    };
    // The fields are compared with their types and in wire order. The add request goes straight
    // from the sub code to the id, while the delete and black requests have a zero byte in
    // between. Black-listing by number sends an empty name, and by name sends id 0.
    const Case cases[] = {
        {"add by id", [&] { friends->sendAddFriend(55, ""); }, {"i16:1", "i32:55", "str:"}},
        {"add by name", [&] { friends->sendAddFriend(0, "Bo"); }, {"i16:1", "i32:0", "str:Bo"}},
        {"delete friend", [&] { friends->sendDeleteFriend(56); }, {"i16:4", "u8:0", "i32:56"}},
        {"black by id", [&] { friends->sendAddBlack(57); }, {"i16:5", "u8:0", "i32:57", "str:"}},
        {"black by name", [&] { friends->sendAddBlack(WyString("Cy")); }, {"i16:5", "u8:0", "i32:0", "str:Cy"}},
        {"delete black", [&] { friends->sendDeleteBlack(58); }, {"i16:6", "u8:0", "i32:58"}},
        {"delete temporary", [&] { friends->sendDeleteTemp(59); }, {"i16:12", "u8:0", "i32:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the messages of earlier cases would still be counted. The comparison below
        // expects a list of exactly one message, so a request sent twice fails as well.
        WyNetProbe::clear();
        c.call();
        EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{c.fields}));
        EXPECT_FALSE(busyShown());
    }
}

TEST_F(FriendTest, Friends_TheRequestDialogAnswersWithThreeOrTwo) {
    // The name arrives as "B@o+_" and the dialog is expected to show "Bo": the characters @, + and
    // _ are dropped before the text is built.
    inject(1019, {"i16:1", "i32:3003", "str:B@o+_", "u16:1", "u32:2"});
    ConfirmationWindow* dialog = topDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getText(),
              TextFormat::format(LanguageTextParser::getSingleton()->valueOfKey("Player %s request to be your friend"),
                                 {"Bo"}));
    int32_t id = 0;
    // The sender's id travels with the dialog as its script content, and the same 3003 has to come
    // back in the answer.
    ASSERT_TRUE(getScriptContentInt(dialog, id));
    EXPECT_EQ(id, 3003);
    dialog->onClickSure(dialog->getSureButton());
    // The sure button answers with sub code 3 and the return button, further down, with sub code
    // 2. Both send the asking player's id after it.
    EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{{"i16:3", "i32:3003"}}));
    WyNetProbe::clear();
    inject(1019, {"i16:1", "i32:4004", "str:Cy", "u16:1", "u32:2"});
    // The second request has a dialog of its own, so the top one is looked up again. The pointer
    // from the first request must not be used after its answer.
    topDialog()->onClickReturn(topDialog()->getReturnButton());
    EXPECT_EQ(sent(1019), (std::vector<std::vector<std::string>>{{"i16:2", "i32:4004"}}));

    // A request cut short opens nothing.
    inject(1019, {"i16:1", "i32:5005", "str:Di", "u16:1"});
    // The last field is missing here. An empty stack also shows that the two dialogs answered
    // above have closed.
    EXPECT_TRUE(dialogs().empty());

    // A long name stops before the 512th byte on a whole character.
    std::string name;
    // Each character takes three bytes in UTF-8, so the name alone is 600 bytes and the text is
    // certain to be cut.
    for (int i = 0; i < 200; ++i) name += "友";
    inject(1019, {"i16:1", "i32:6006", "str:" + name, "u16:1", "u32:2"});
    ASSERT_NE(topDialog(), nullptr);
    const std::string shown = topDialog()->getText();
    EXPECT_LE(shown.size(), 511u);
    // Cutting before a three-byte character gives up at most two bytes, so a text cut at 511 has
    // at least 509. The bound leaves a little room below that.
    EXPECT_GT(shown.size(), 505u);
    const std::string whole = TextFormat::format(
        LanguageTextParser::getSingleton()->valueOfKey("Player %s request to be your friend"), {name});
    EXPECT_EQ(whole.compare(0, shown.size(), shown), 0);
    // This is the first byte left out. UTF-8 continuation bytes have the form 10xxxxxx, which the
    // mask turns into 0x80, so a cut inside a character would be caught.
    EXPECT_NE(static_cast<unsigned char>(whole[shown.size()]) & 0xC0, 0x80);
}

TEST_F(FriendTest, Friends_ThePurgedSystemLeavesItsDialogHarmless) {
    inject(1019, {"i16:1", "i32:3003", "str:Bo", "u16:1", "u32:2"});
    // The counted reference keeps the dialog alive through finalization(), so that its button can
    // still be pressed afterwards.
    scene2d::RefPtr<ConfirmationWindow> dialog(topDialog());
    ASSERT_NE(dialog.get(), nullptr);
    finalization();
    ASSERT_EQ(FriendSystem::_singleton, nullptr);
    dialog->onClickSure(dialog->getSureButton());
    EXPECT_TRUE(sent(1019).empty());
    // The click must not bring a new friend system into being either. The static pointer is read
    // directly so that the check itself cannot create one.
    EXPECT_EQ(FriendSystem::_singleton, nullptr);
}

TEST_F(FriendTest, Friends_BlackListedNamesMatchWhole) {
    inject(1019, join({"i16:10", "u8:2"}, {entry(1, "Spam"), entry(2, "队长")}));
    EXPECT_TRUE(friends->isBlackPlayer(WyString("Spam")));
    EXPECT_TRUE(friends->isBlackPlayer(WyString("队长")));
    // The next three names differ by being shorter, longer and in another case. A comparison by
    // prefix, by substring or without regard to case would let at least one of them through.
    EXPECT_FALSE(friends->isBlackPlayer(WyString("Spa")));
    EXPECT_FALSE(friends->isBlackPlayer(WyString("Spammer")));
    EXPECT_FALSE(friends->isBlackPlayer(WyString("spam")));
    EXPECT_FALSE(friends->isBlackPlayer(WyString("")));
}

TEST_F(FriendTest, Friends_ThePickerHandsTheEntryOverOnceAndForgetsAGoneDelegate) {
    inject(1019, join({"i16:7", "u8:1"}, {entry(1, "A")}));
    inject(1019, join({"i16:10", "u8:1"}, {entry(2, "B")}));
    inject(1019, join({"i16:11", "u8:1"}, {entry(3, "C")}));
    PickRecorder picker;
    // The 9 is the caller's own context number. It is kept with the picker and handed back in the
    // callback.
    friends->showWithDelegate(&picker, 9);
    auto* window = dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag));
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->pages(), nullptr);
    EXPECT_EQ(window->pages()->selectedPageIndex(), 1);
    EXPECT_EQ(MailSystem::getSingleton()->record().calls(), (std::vector<std::string>{"showMailMainWindow"}));
    EXPECT_TRUE(friends->isOtherAction());
    // The first argument is the list (0 friends, 1 black list, 2 temporary) and the second an id
    // in it, so this picks black entry 2.
    friends->onSelectFirend(1, 2);
    EXPECT_EQ(picker.picks, (std::vector<std::string>{"2 B 9"}));
    EXPECT_FALSE(friends->isOtherAction());
    friends->onSelectFirend(1, 2);  // cleared: nothing more
    EXPECT_EQ(picker.picks.size(), 1u);

    struct Case {
        int kind, id;
        const char* pick;
    };
    // The last two cases name a list that does not exist and an id that is in no list. Neither may
    // call the picker. The context is left out in the loop, so the expected texts end in the
    // default 0.
    const Case cases[] = {{0, 1, "1 A 0"}, {2, 3, "3 C 0"}, {3, 1, nullptr}, {0, 99, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        picker.picks.clear();
        friends->showWithDelegate(&picker);
        friends->onSelectFirend(c.kind, c.id);
        removeCurentSceneWindowController(FriendWindow::kWindowTag);
        EXPECT_EQ(picker.picks, c.pick ? std::vector<std::string>{c.pick} : std::vector<std::string>{});
        // The window has been removed by now, so a case without a match must not leave a picker
        // waiting either.
        EXPECT_FALSE(friends->isOtherAction());
    }

    // A picker destroyed before the choice is forgotten.
    {
        PickRecorder gone;
        friends->showWithDelegate(&gone, 1);
        EXPECT_TRUE(friends->isOtherAction());
    }
    EXPECT_FALSE(friends->isOtherAction());
    friends->onSelectFirend(0, 1);  // reaches nothing freed
    PickRecorder other;
    friends->showWithDelegate(&other, 2);
    FriendSystem::forgetDelegate(&picker);  // not the stored one
    EXPECT_TRUE(friends->isOtherAction());
    FriendSystem::forgetDelegate(&other);
}

TEST_F(FriendTest, Friends_RepeatedInitializationRunsTheHandlerOnce) {
    initialization();
    initialization();
    // The singleton may no longer be the one the fixture took in its set-up, so the pointer is
    // fetched again before it is used.
    friends = FriendSystem::_singleton;
    ASSERT_NE(friends, nullptr);
    // The black list keeps duplicates, so a handler run twice would leave two entries. The friend
    // list would replace the first with the second and hide the fault.
    inject(1019, join({"i16:10", "u8:1"}, {entry(1, "A")}));
    EXPECT_EQ(friends->getSizeVecBlackPlayer(), 1u);
}

TEST_F(FriendTest, Friends_TheSocietyButtonOpensTheFriendWindowWithItsMailPage) {
    // The click handler goes by the sender's tag, so a bare node with tag 3 stands in for the real
    // button.
    scene2d::Node* society = scene2d::Node::create();
    society->setTag(3);
    f.scene()->getInterFace()->onBtnClick(society);
    EXPECT_NE(dynamic_cast<FriendWindow*>(getCurentSceneWindowController(FriendWindow::kWindowTag)), nullptr);
    EXPECT_EQ(MailSystem::getSingleton()->record().calls(), (std::vector<std::string>{"showMailMainWindow"}));
    EXPECT_FALSE(friends->isOtherAction());
}
