/*
 * Checks the hand-kept type records that WyNode classes carry in place of C++ type information.
 * The records form one linked list, used for lookup by name, and point to their base records,
 * which isDerivedFrom and isKindOfClass follow upwards. A record's base can differ from the C++
 * base of its class, and the tests fix the answers that the records give.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Game/src/WyNode.h"
#include "Game/src/WyRuntimeClass.h"
#include "scene2d/Testing.h"

using namespace WyEngine;

namespace {

// A node that answers with a given record, as a widget class with its own record does.
class RecordNode : public WyNode {
public:
    explicit RecordNode(const WyRuntimeClass* record) : m_record(record) {}
    // isKindOfClass works from the record returned here, so one C++ class can stand in for any
    // widget without building the real one.
    const WyRuntimeClass* getRuntimeClass() const override { return m_record; }

private:
    const WyRuntimeClass* m_record;
};

struct BaseRow {
    const char* name;
    const char* base;  // null for WyNode
};

// The expected base is the direct one. WyTableBox, for instance, names WyPageScrollBox, which in
// turn names WyScrollBox. A record whose base changes needs its row changed too.
const BaseRow kBases[] = {
    {"WyNode", nullptr},           {"WyAnimationNode", "WyNode"},
    {"WyButton", "WyNode"},        {"WyCheckBox", "WyNode"},
    {"WyDragNode", "WyNode"},      {"WyEdit", "WyNode"},
    {"WyImage", "WyNode"},         {"WyLabel", "WyNode"},
    {"WyMultiPage", "WyNode"},     {"WyPageHint", "WyNode"},
    {"WyProgressBar", "WyNode"},   {"WyRadioButton", "WyNode"},
    {"WyRadioGroup", "WyNode"},    {"WyRoleNode", "WyNode"},
    {"WyScrollBox", "WyNode"},     {"WySlider", "WyNode"},
    {"WyText", "WyNode"},          {"WyWindow", "WyNode"},
    {"WyListBox", "WyScrollBox"},  {"WyPageScrollBox", "WyScrollBox"},
    {"WyTextBox", "WyScrollBox"},  {"WyTableBox", "WyPageScrollBox"},
    {"WyTableCell", "WyDragNode"}, {"WyMessageBox", "WyWindow"},
    {"WyTable", "WyNode"},         {"WyScrollTip", "WyLabel"},
};

}  // namespace

TEST(Game, RuntimeClassListHoldsEveryRecordWithItsBase) {
    std::set<std::string> seen;
    int count = 0;
    for (const WyRuntimeClass* r = WyRuntimeClass::pFirstClass; r; r = r->m_pNextClass) {
        ++count;
        // Stops the walk if the list loops back on itself or has grown beyond the constant.
        ASSERT_LE(count, kRuntimeClassCount);
        // insert reports false for a name already seen, which would make a lookup by name
        // ambiguous.
        EXPECT_TRUE(seen.insert(r->m_lpszClassName).second) << r->m_lpszClassName;
    }
    EXPECT_EQ(count, kRuntimeClassCount);
    for (const BaseRow& row : kBases) {
        const WyRuntimeClass* record = WyRuntimeClass::find(row.name);
        ASSERT_NE(record, nullptr) << row.name;
        if (row.base) {
            ASSERT_NE(record->m_pBaseClass, nullptr) << row.name;
            EXPECT_STREQ(record->m_pBaseClass->m_lpszClassName, row.base) << row.name;
        } else {
            EXPECT_EQ(record->m_pBaseClass, nullptr);
        }
    }
    // An unknown name and a null name both give null, so callers have to check the result.
    EXPECT_EQ(WyRuntimeClass::find("WyEventFilterNode"), nullptr);
    EXPECT_EQ(WyRuntimeClass::find(nullptr), nullptr);
}

TEST(Game, RuntimeClassNodeRecordKnowsItsSize) {
    // The recorded size must follow the class whenever WyNode gains or loses a member.
    EXPECT_EQ(WyNode::classWyNode.m_nObjectSize, sizeof(WyNode));
    EXPECT_STREQ(WyNode::classWyNode.m_lpszClassName, "WyNode");
}

TEST(Game, RuntimeClassIsKindOfClassFollowsTheRecordsNotTheCxxBases) {
    scene2d::test::Harness harness;
    struct Case {
        const WyRuntimeClass* own;
        const WyRuntimeClass* asked;
        bool expected;
    };
    // The answer comes from climbing the base pointers: WyTableBox reaches WyScrollBox by way of
    // WyPageScrollBox, so that pair is true. WyScrollTip goes to WyLabel and then WyNode, and
    // never meets WyTextBox. Asking for null is false rather than an error.
    const Case cases[] = {
        {&rtcWyListBox, &rtcWyScrollBox, true},
        {&rtcWyListBox, &rtcWyNode, true},
        {&rtcWyScrollTip, &rtcWyScrollBox, false},  // the class derives from WyTextBox
        {&rtcWyScrollTip, &rtcWyTextBox, false},
        {&rtcWyScrollTip, &rtcWyLabel, true},
        {&rtcWyScrollTip, &rtcWyNode, true},
        {&rtcWyTable, &rtcWyDragNode, false},  // the class derives from WyDragNode
        {&rtcWyTable, &rtcWyNode, true},
        {&rtcWyTableCell, &rtcWyDragNode, true},
        {&rtcWyTableBox, &rtcWyScrollBox, true},
        {&rtcWyTableBox, &rtcWyListBox, false},
        {&rtcWyMessageBox, &rtcWyWindow, true},
        {&rtcWyWindow, &rtcWyMessageBox, false},
        {&rtcWyButton, &rtcWyLabel, false},
        {&rtcWyButton, nullptr, false},
    };
    for (const Case& c : cases) {
        RecordNode* node = new RecordNode(c.own);
        EXPECT_EQ(node->isKindOfClass(c.asked), c.expected)
            << c.own->m_lpszClassName << " as " << (c.asked ? c.asked->m_lpszClassName : "null");
        // The node's answer and the record's own answer have to agree.
        EXPECT_EQ(c.own->isDerivedFrom(c.asked), c.expected);
        // The node came from new and was given no parent, so the test drops its one reference
        // here.
        node->release();
    }
    WyNode* plain = WyNode::node();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getRuntimeClass(), &WyNode::classWyNode);
    EXPECT_TRUE(plain->isKindOfClass(&WyNode::classWyNode));
    EXPECT_FALSE(plain->isKindOfClass(&rtcWyWindow));
}
