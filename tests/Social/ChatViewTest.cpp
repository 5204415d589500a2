// The link detail view: made by the factory from file 3750 with tag 4750, its three detail texts,
// cut records showing nothing, and a pet's attribute text filtered.
#include <gtest/gtest.h>

#include <string>

#include "ChatTestSupport.h"
#include "Game/src/WyTextBox.h"
#include "Social/ChatView.h"
#include "World/ControllerFactory.h"
#include "World/TextParser.h"

namespace {

using chattest::text;

// Feeds the link detail view with hand-written records and compares the plain text of its box. The
// fixture brings up the game scene first, then SetUp has the factory make the view. Each test
// calls a show method with a stream and reads the result back through shown().
class View : public ::testing::Test {
protected:
    void SetUp() override {
        view = dynamic_cast<ChatView*>(ControllerFactory::getSingleton()->generateControllerByTag(4750));
        ASSERT_NE(view, nullptr);
    }
    // A missing box gives "(no box)", so it cannot be mistaken for an empty text.
    std::string shown() const {
        auto* box = dynamic_cast<WyEngine::WyTextBox*>(view->getWindow()->getChildByTag(ChatView::kTextBox));
        return box ? box->getPlainText().str() : "(no box)";
    }
    // The RefPtr adopts the new stream's reference and drops it at the end of the calling
    // statement, so the pointer from get() is good only during that call.
    static scene2d::RefPtr<WyDataTransStream> stream(const std::vector<std::string>& fields) {
        return scene2d::RefPtr<WyDataTransStream>::adopt(wytest::streamFromNotation(1103, fields));
    }

    chattest::ChatFixture f;
    ChatView* view = nullptr;
};

}  // namespace

TEST_F(View, TheFactoryMakesItFromFile3750) {
    EXPECT_EQ(view->getWindow()->getTag(), 4750);
    view->setInfo("hello");
    EXPECT_EQ(shown(), "hello");
}

TEST_F(View, ATitleWithoutAttributesSaysSo) {
    // The last string is empty, and the view then prints the "wu" text in place of the attributes.
    view->showTitleInfo(stream({"u32:1", "u32:2", "str:Hero of Dawn", "str:First light", "str:"}).get());
    EXPECT_EQ(shown(), std::string(text("chenghaomingcheng")) + "Hero of Dawn_" + text("chenghaoshuoming") +
                           "First light_" + text("chenghaoshuxing") + text("wu"));
}

TEST_F(View, AnAchievementShowsItsCounts) {
    view->showAchieveInfo(stream({"u32:1", "u32:2", "u32:30", "u32:4", "u32:9", "str:Walker", "str:Walk far", "u32:0",
                                  "u32:0", "u32:0", "str:", "str:", "u8:0"})
                              .get());
    // From the record, 30 becomes the points and 4 and 9 become "4/9"; the leading 1 and 2 are not
    // shown.
    EXPECT_EQ(shown(), std::string(text("chengjiumingcheng")) + "Walker_" + text("chengjiudianshu") + "30_" +
                           text("chengjiuwanchengshuliang") + "4/9_" + text("chengjiumubiao") + "Walk far");
}

TEST_F(View, CutRecordsShowNothing) {
    view->setInfo("before");
    view->showTitleInfo(stream({"u32:1", "u32:2", "str:Hero"}).get());
    view->showAchieveInfo(stream({"u32:1", "u32:2", "u32:30", "u32:4", "u32:9", "str:Walker"}).get());
    view->showPetFightAttrInfo(stream({"i32:5"}).get());
    // Each record ends before its last field, and the earlier text must stay whole, with no partly
    // filled detail.
    EXPECT_EQ(shown(), "before");
}

TEST_F(View, APetsAttributeTextIsFiltered) {
    view->showPetFightAttrInfo(stream({"i32:5", "str:#(0,1019004,1,1)Rex*3 strong"}).get());
    const std::string text = shown();
    // The shown text is parsed again, so the check is on the kind of item and not on one spelling
    // of the link.
    for (const MarkupItem& item : TextParser::parseItems(text.c_str())) EXPECT_NE(item.kind, MarkupItem::kImageLink);
    EXPECT_NE(text.find("Rex"), std::string::npos);
}
