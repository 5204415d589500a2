// The window builder: every element type from its JSON source through rescompile into widgets,
// breadth-first order and the attach rules, sub-files tagged by number, files that load
// themselves, bounded counts, and the font rule on a device that scales fonts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/DesignScale.h"
#include "Game/src/WyButton.h"
#include "Game/src/WyCheckBox.h"
#include "Game/src/WyDragNode.h"
#include "Game/src/WyEdit.h"
#include "Game/src/WyImage.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyListBox.h"
#include "Game/src/WyMultiPage.h"
#include "Game/src/WyPageHint.h"
#include "Game/src/WyPageScrollBox.h"
#include "Game/src/WyProgressBar.h"
#include "Game/src/WyRadioButton.h"
#include "Game/src/WyRadioGroup.h"
#include "Game/src/WyScrollBox.h"
#include "Game/src/WyTable.h"
#include "Game/src/WyTableBox.h"
#include "Game/src/WyTableCell.h"
#include "Game/src/WyTextBox.h"
#include "Game/src/WyWindow.h"
#include "ScriptSupport/ScriptEventListener.h"
#include "ScriptSupport/UICreater.h"
#include "WindowFileTestSupport.h"
#include "World/ShellHelpers.h"
#include "World/TextParser.h"
#include "WyInputStream.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

namespace fs = std::filesystem;
using namespace WyEngine;

namespace {

// One window file source: {"elements": [...]} from the element texts.
std::string source(std::initializer_list<std::string> elements) {
    // Elements are joined as they stand, so each must be a complete JSON object. An empty list
    // gives a valid file without elements, which the test of refused files uses.
    std::string s = R"({"elements": [)";
    bool first = true;
    for (const auto& e : elements) {
        s += (first ? "" : ", ") + e;
        first = false;
    }
    return s + "]}";
}

// Tests reach the builder in two ways: install and build go through rescompile, the files and the
// parser, while buildOne hands a record straight to UICreater for values the compiler won't write.
class WindowBuilderTest : public widgets_test::WidgetsTest {
protected:
    // The scale is passed on to the base fixture, so a derived fixture can run the same helpers on
    // a frame with another content scale.
    explicit WindowBuilderTest(float contentScale = 1) : WidgetsTest(false, contentScale) {}
    void SetUp() override {
        WidgetsTest::SetUp();
        // The design scale is cached outside the fixture, so a value left by an earlier test would
        // change positions and sizes here. TearDown resets it again because one test overwrites
        // it.
        resetDesignScaleCaches();
        upd = fs::path(m_harness.tempRoot()) / "upd";
    }
    void TearDown() override {
        UIEditorParser::purgeSingleton();
        resetDesignScaleCaches();
        WidgetsTest::TearDown();
    }

    // Compiles the sources (with a 40 x 20 picture img/pic.png) into the update directory, where
    // the path service finds them before the shipped tree.
    void install(const std::map<std::string, std::string>& sources) {
        // The compile tree is temporary and local to this call, so its output has to be copied out
        // before the function returns.
        rctest::TempTree tree;
        tree.png("img/pic.png", 40, 20);
        uifile_test::compile(tree, sources);
        // A second install in the same test replaces files of the same name and leaves the others,
        // so a test can add files step by step. Pictures come back as well, even if the test
        // removed them.
        fs::copy(tree.out(), upd, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    WyNode* build(int a, int b) { return UIEditorParser::getSingleton()->getUIWithFile(a, b); }
    // The tree of a file holding only `record` (for counts rescompile refuses to write).
    static WyNode* buildOne(std::unique_ptr<UIBaseType> record) {
        // The record skips both compiler and file reader, so the builder's own checks are what the
        // test sees. The 70 stands for the window number that sub-files would be loaded from.
        auto file = std::make_unique<UIWindowFile>();
        file->elements.push_back(std::move(record));
        UICreater creater;
        return creater.createUI(std::move(file), 70);
    }
    WyNode* installAndBuild(const std::string& element) {
        install({{"ui/70/70.json", source({element})}});
        return build(70, 70);
    }

    fs::path upd;
};

// Runs every case against the tree built from its one element.
struct ElementCase {
    const char* name;
    std::string element;
    // Each check is a void function, so an ASSERT in it leaves this check alone and the loop goes
    // on to the next element type.
    std::function<void(WyNode*)> check;
};

// Each case compiles one element as the top of file 70/70 and checks the widget that comes back.
// The cast to the concrete class comes first, as it proves the type was mapped to the right
// widget.
TEST_F(WindowBuilderTest, WindowBuilder_EveryElementTypeRoundTripsIntoItsWidget) {
    const std::vector<ElementCase> cases = {
        {"button",
         R"({"id": 5, "type": "button", "anchor": [0, 1], "x": 10, "y": 20, "width": 80, "height": 30,
             "image": "pic.png", "pressedImage": "pic.png", "useImages": true, "title": "Go",
             "titleColor": "#102030", "font": "Arial", "fontSize": 14})",
         [](WyNode* n) {
             auto* b = dynamic_cast<WyButton*>(n);
             ASSERT_NE(b, nullptr);
             EXPECT_EQ(b->getTag(), 5);
             EXPECT_EQ(b->getAnchorPoint(), scene2d::Point(0, 1));
             EXPECT_EQ(b->getPosition(), scene2d::Point(10, 20));
             EXPECT_NE(b->getBackgroundTile(), nullptr);
             EXPECT_NE(b->getSelectedTile(), nullptr);
             // The colour text has no alpha part, and the widget gets 255, fully opaque.
             EXPECT_EQ(b->getTitleColor(), scene2d::Color4B(0x10, 0x20, 0x30, 255));
         }},
        {"checkbox", R"({"id": 6, "type": "checkbox", "x": 40, "y": 20, "description": "Sort", "selected": true})",
         [](WyNode* n) {
             auto* c = dynamic_cast<WyCheckBox*>(n);
             ASSERT_NE(c, nullptr);
             EXPECT_TRUE(c->isSelect());
             EXPECT_STREQ(c->getDescribe().getData(), "Sort");
             // The source names no colour, so this is the default that reaches the widget: opaque
             // white.
             EXPECT_EQ(c->getColor(), scene2d::Color4B(255, 255, 255, 255));
             EXPECT_EQ(c->getPosition(), scene2d::Point(40, 20));
         }},
        {"node", R"({"id": 7, "type": "node", "x": 3, "y": 4, "width": 64, "height": 32, "drag": true})",
         [](WyNode* n) {
             auto* d = dynamic_cast<WyDragNode*>(n);
             ASSERT_NE(d, nullptr);
             EXPECT_TRUE(d->getDragEnabled());
             EXPECT_EQ(d->getContentSize(), scene2d::Size(64, 32));
             // With no anchor in the source the node is anchored at its centre.
             EXPECT_EQ(d->getAnchorPoint(), scene2d::Point(0.5f, 0.5f));
         }},
        {"edit",
         R"({"id": 8, "type": "edit", "width": 160, "height": 28, "text": "abc", "placeholder": "name",
             "password": true, "maxChars": 12, "minChars": 2, "scroll": true, "scrollOffset": 120})",
         [](WyNode* n) {
             auto* e = dynamic_cast<WyEdit*>(n);
             ASSERT_NE(e, nullptr);
             EXPECT_STREQ(e->getContentText(), "abc");
             EXPECT_TRUE(e->getIsPasswordText());
             EXPECT_EQ(e->getMaxCharCount(), 12u);
             EXPECT_EQ(e->getMinCharCount(), 2u);
             // The scroll flag is what brings in the listener; the next case leaves it out and
             // expects no delegate.
             EXPECT_EQ(e->getDelegate(), ScriptEventListener::getSingleton());
             EXPECT_EQ(e->getContentSize(), scene2d::Size(160, 28));
             void* data = nullptr;
             unsigned size = 0;
             e->getScriptContent(&data, size);
             // The content comes back as untyped bytes, so the size must be checked before the
             // pointer is read as a record.
             ASSERT_EQ(size, sizeof(UIEditScrollRecord));
             const auto* r = static_cast<const UIEditScrollRecord*>(data);
             EXPECT_EQ(r->scroll, 1);
             // A packed field: read it by value, not by reference.
             EXPECT_EQ(int32_t(r->offset), 120);
         }},
        {"edit null text", R"({"id": 8, "type": "edit", "text": "null"})",
         [](WyNode* n) {
             auto* e = dynamic_cast<WyEdit*>(n);
             ASSERT_NE(e, nullptr);
             // The text "null" stands for no text and must not appear in the field.
             EXPECT_STREQ(e->getContentText(), "");
             EXPECT_EQ(e->getDelegate(), nullptr) << "no scroll flag, no delegate";
         }},
        {"window",
         R"({"id": 3000, "type": "window", "x": 160, "y": 240, "width": 300, "height": 420, "closeButton": true})",
         [](WyNode* n) {
             auto* w = dynamic_cast<WyWindow*>(n);
             ASSERT_NE(w, nullptr);
             EXPECT_EQ(w->getTag(), 3000);
             EXPECT_EQ(w->getContentSize(), scene2d::Size(300, 420));
             ASSERT_NE(w->getCloseButton(), nullptr);
             EXPECT_TRUE(w->getCloseButton()->getIsVisible());
         }},
        {"label", R"({"id": 9, "type": "label", "x": 1, "y": 2, "font": "Arial", "fontSize": 13, "text": "Gold"})",
         [](WyNode* n) {
             auto* l = dynamic_cast<WyLabel*>(n);
             ASSERT_NE(l, nullptr);
             EXPECT_STREQ(l->getText(), "Gold");
             EXPECT_EQ(l->getFontSize(), 13);
             EXPECT_STREQ(l->getFontName(), "Arial");
         }},
        {"progress", R"({"id": 12, "type": "progress", "max": 80, "value": 30})",
         [](WyNode* n) {
             auto* p = dynamic_cast<WyProgressBar*>(n);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p->getMaxValue(), 80u);
             EXPECT_EQ(p->getValue(), 30u);
         }},
        {"radio",
         R"({"id": 13, "type": "radio", "rows": 2, "columns": 2, "cellWidth": 60, "cellHeight": 30,
             "items": ["a", "b", "c"], "selected": 1})",
         [](WyNode* n) {
             auto* g = dynamic_cast<WyRadioGroup*>(n);
             ASSERT_NE(g, nullptr);
             EXPECT_EQ(g->getTag(), 13);
             // The grid decides the number of buttons, not the descriptions: 2 x 2 makes four,
             // though three items are listed.
             ASSERT_EQ(g->getButtonCount(), 4);
             EXPECT_STREQ(g->getDescirbe(0).getData(), "a");
             EXPECT_STREQ(g->getDescirbe(2).getData(), "c");
             EXPECT_STREQ(g->getDescirbe(3).getData(), " ") << "the item past the descriptions";
             // The index counts from 0, so this selects the button described as "b".
             EXPECT_EQ(g->getSelectIndex(), 1);
             EXPECT_EQ(g->getDelegate(), ScriptEventListener::getSingleton());
         }},
        {"scroll", R"({"id": 14, "type": "scroll", "width": 200, "height": 100, "content": 71})",
         [](WyNode* n) {
             auto* s = dynamic_cast<WyScrollBox*>(n);
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->getWidth(), 200u) << "points as they stand";
             EXPECT_EQ(s->getHeight(), 100u);
             // The content's own top element has id 1, but it is looked up by 71, because a
             // sub-file's number replaces the tag of its root.
             WyNode* content = s->getChildByTag(71);
             ASSERT_NE(content, nullptr) << "the content file, tagged by its number";
             EXPECT_EQ(content->getAnchorPoint(), scene2d::Point(0, 0));
         }},
        {"text", R"({"id": 15, "type": "text", "x": 4, "y": 6, "width": 200, "height": 24, "text": "Gold: 0"})",
         [](WyNode* n) {
             auto* t = dynamic_cast<WyTextBox*>(n);
             ASSERT_NE(t, nullptr);
             EXPECT_STREQ(t->getText(), "Gold: 0");
             EXPECT_FALSE(t->getScrollHorizontal());
             EXPECT_EQ(t->getParserDelegate(), TextParser::getSingleton()) << "the markup parser reads it";
             EXPECT_EQ(t->getWidth(), 200u);
             EXPECT_EQ(t->getPosition(), scene2d::Point(4, 6));
         }},
        {"image", R"({"id": 16, "type": "image", "x": 5, "y": 6, "image": "pic.png"})",
         [](WyNode* n) {
             auto* i = dynamic_cast<WyImage*>(n);
             ASSERT_NE(i, nullptr);
             // The source gives no size, so the widget takes that of the 40 x 20 picture made by
             // install.
             EXPECT_EQ(i->getContentSize(), scene2d::Size(40, 20));
             EXPECT_EQ(i->getPosition(), scene2d::Point(5, 6));
         }},
        {"image rect", R"({"id": 16, "type": "image", "image": "pic.png", "rect": [2, 2, 10, 8]})",
         [](WyNode* n) {
             auto* i = dynamic_cast<WyImage*>(n);
             ASSERT_NE(i, nullptr);
             // The four numbers are x, y, width and height: [2, 2, 10, 8] cuts out a piece of 10 x
             // 8, and the widget takes the size of the piece, not of the picture.
             EXPECT_EQ(i->getContentSize(), scene2d::Size(10, 8));
         }},
        {"formset",
         R"({"id": 6, "type": "formset", "x": 150, "y": 210, "width": 280, "height": 140, "pages": 2, "rows": 2,
             "columns": 3, "columnWidth": 70, "rowHeight": 60, "cells": [71]})",
         [](WyNode* n) {
             auto* box = dynamic_cast<WyTableBox*>(n);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->getWidth(), 280u);
             EXPECT_EQ(box->getPageCount(), 2);
             for (unsigned page = 0; page < 2; ++page) {
                 WyTable* table = box->getTableByIndex(page);
                 ASSERT_NE(table, nullptr);
                 EXPECT_EQ(table->getNumberOfRows(), 2u);
                 EXPECT_EQ(table->getNumberOfColumns(), 3u);
                 EXPECT_EQ(table->getWidthForColumn(2), 70u);
                 EXPECT_EQ(table->getHeightForRow(1), 60u);
                 // Cell tags start again at 0 on each page: both tables have 0 to 5 for their 2 x
                 // 3 cells.
                 for (int t = 0; t < 6; ++t) {
                     WyNode* cell = table->getChildByTag(t);
                     ASSERT_NE(cell, nullptr);
                     WyNode* content = cell->getChildByTag(71);
                     ASSERT_NE(content, nullptr) << "the one-entry list fills every cell; cell " << t;
                     // The content sits in the middle of its 70 x 60 cell: half of each is 35 and
                     // 30. Its anchor is the centre too, so this holds whatever the content's
                     // size.
                     EXPECT_EQ(content->getPosition(), scene2d::Point(35, 30));
                     EXPECT_EQ(content->getAnchorPoint(), scene2d::Point(0.5f, 0.5f));
                 }
             }
             void* data = nullptr;
             unsigned size = 0;
             box->getScriptContent(&data, size);
             ASSERT_EQ(size, sizeof(UITemplateRecord));
             // The box keeps the window number and the first cell file as its template, here 70
             // and 71.
             EXPECT_EQ(static_cast<const UITemplateRecord*>(data)->window, 70);
             EXPECT_EQ(static_cast<const UITemplateRecord*>(data)->first, 71);
         }},
        {"pagescroll",
         R"({"id": 11, "type": "pagescroll", "width": 400, "height": 100, "pages": 2, "pageFiles": [71, 73]})",
         [](WyNode* n) {
             auto* box = dynamic_cast<WyPageScrollBox*>(n);
             ASSERT_NE(box, nullptr);
             // The width in the source covers all pages together, so 400 over 2 pages leaves 200
             // for the visible part.
             EXPECT_EQ(box->getWidth(), 200u) << "one page of the two";
             EXPECT_EQ(box->getHeight(), 100u);
             EXPECT_FALSE(box->getScrollVertical());
             WyNode* second = box->getChildByTag(73);
             ASSERT_NE(second, nullptr);
             // Pages stand side by side, so page 1 starts one page width to the right, at 1 x 200.
             EXPECT_EQ(second->getPosition(), scene2d::Point(200, 0));
             EXPECT_EQ(box->getChildByTag(71)->getPosition(), scene2d::Point(0, 0));
             void* data = nullptr;
             unsigned size = 0;
             box->getScriptContent(&data, size);
             ASSERT_EQ(size, sizeof(UITemplateRecord));
             // With several page files the template names the first of them.
             EXPECT_EQ(static_cast<const UITemplateRecord*>(data)->first, 71);
         }},
        {"pagescroll of no pages", R"({"id": 11, "type": "pagescroll", "width": 400, "height": 100, "pages": 0})",
         [](WyNode* n) {
             auto* box = dynamic_cast<WyPageScrollBox*>(n);
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->getWidth(), 400u) << "a page count of 0 counts as 1";
             void* data = nullptr;
             unsigned size = 0;
             box->getScriptContent(&data, size);
             EXPECT_EQ(size, 0u) << "no pages, no template";
         }},
        {"multipage", R"({"id": 17, "type": "multipage", "width": 300, "height": 300, "pageType": 1, "titles": ["Bag"],
             "pages": [71, 73]})",
         [](WyNode* n) {
             auto* pages = dynamic_cast<WyMultiPage*>(n);
             ASSERT_NE(pages, nullptr);
             ASSERT_NE(pages->getPageWithTag(71), nullptr);
             // Looked up through the page interface, since a page that is not on show isn't among
             // the bar's children.
             ASSERT_NE(pages->getPageWithTag(73), nullptr);
             EXPECT_EQ(pages->getPageWithTag(73)->getPosition(), scene2d::Point(0, 0));
             EXPECT_EQ(pages->selectedPageIndex(), 0);
         }},
        {"list", R"({"id": 9, "type": "list", "width": 200, "height": 120, "items": [71, 71, 72]})",
         [](WyNode* n) {
             auto* l = dynamic_cast<WyListBox*>(n);
             ASSERT_NE(l, nullptr);
             // The same file may be listed twice and gives two separate items; a file that can't
             // be loaded is left out without failing the list.
             EXPECT_EQ(l->itemCount(), 2u) << "the missing file 72 leaves no item";
             EXPECT_EQ(l->getDelegate(), ScriptEventListener::getSingleton());
             EXPECT_EQ(l->getWidth(), 200u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The sub-files 71 and 73 are there for each case, though most elements ignore them. File
        // 72 is left out because the list case needs a number that can't be loaded.
        install({{"ui/70/70.json", source({c.element})},
                 {"ui/70/71.json", source({R"({"id": 1, "type": "node", "width": 20, "height": 10})"})},
                 {"ui/70/73.json", source({R"({"id": 1, "type": "node", "width": 20, "height": 10})"})}});
        WyNode* node = build(70, 70);
        ASSERT_NE(node, nullptr);
        c.check(node);
        // Removes the compiled files so that the next case can't be answered with this one's
        // element.
        fs::remove_all(upd / "ui");
    }
}

TEST_F(WindowBuilderTest, WindowBuilder_ChildrenAreAttachedLevelByLevelInFileOrder) {
    // The label 4 comes first in the file although its parent 12 comes fourth, which a builder
    // going through the records once from top to bottom could not attach.
    install(
        {{"ui/70/70.json", source({R"({"id": 4, "type": "label", "parent": 12, "font": "Arial", "text": "deep"})",
                                   R"({"id": 3000, "type": "window", "width": 300, "height": 400})",
                                   R"({"id": 2, "type": "button", "parent": 3000, "title": "b", "font": "Arial"})",
                                   R"({"id": 12, "type": "node", "parent": 3000})",
                                   R"({"id": 3, "type": "label", "parent": 3000, "font": "Arial", "text": "l"})"})}});
    WyNode* root = build(70, 70);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 3000);
    std::vector<int> order;
    for (scene2d::Node* child : *root->getChildren()) {
        const int tag = child->getTag();
        // The window may have parts of its own, such as a close button, so the other children are
        // left out of the comparison.
        if (tag == 2 || tag == 12 || tag == 3) order.push_back(tag);
    }
    // The expected order is that of the file, not of the ids: 12 stands before 3.
    EXPECT_EQ(order, (std::vector<int>{2, 12, 3}));
    // Element 4 hangs under 12, one level deeper, so it takes a path of two steps.
    WyNode* deep = UIEditorParser::getSingleton()->getNodeByID("12-4", root);
    ASSERT_NE(deep, nullptr) << "a child listed before its parent is still built under it";
    EXPECT_STREQ(dynamic_cast<WyLabel*>(deep)->getText(), "deep");
}

TEST_F(WindowBuilderTest, WindowBuilder_TheLaterTopElementAndTheFailedParentRule) {
    // The picture has to exist while the sources are compiled, and is taken away afterwards to
    // make the image fail at build time.
    install(
        {{"ui/70/70.json", source({R"({"id": 1, "type": "node"})", R"({"id": 2, "type": "node"})"})},
         {"ui/70/71.json", source({R"({"id": 1, "type": "image", "image": "pic.png", "rect": [0, 0, 4, 4]})",
                                   R"({"id": 2, "type": "label", "parent": 1, "font": "Arial", "text": "orphan"})"})}});
    WyNode* two = build(70, 70);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->getTag(), 2) << "the later top element is the result";
    // An image that fails (its file removed after compiling) leaves its child as the result.
    fs::remove(upd / "img/pic.png");
    // The label's parent was not built, so there is nothing to attach it to. It takes the place of
    // the result, and the caller gets a tree whose root isn't the file's top element.
    WyNode* orphan = build(70, 71);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->getTag(), 2);
}

TEST_F(WindowBuilderTest, WindowBuilder_AHintOfATopBoxIsLeftOut) {
    // The box is the top element here. The test below covers the same pair inside a window, where
    // the hint does have a place to go.
    install({{"ui/70/70.json", source({R"({"id": 40, "type": "pagescroll", "width": 200, "height": 100})",
                                       R"({"id": 41, "type": "pagehint", "parent": 40})"})}});
    // The box itself must still be the result: a hint that finds no place is dropped and doesn't
    // replace it.
    WyNode* box = build(70, 70);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTag(), 40) << "the hint goes to the box's parent, and there is none";
    EXPECT_EQ(box->getChildByTag(41), nullptr);
}

TEST_F(WindowBuilderTest, WindowBuilder_PageHintsOfFormSetsAndPageBoxes) {
    // Both kinds of paged box stand under one window, each with a hint as its child in the source.
    // The plain node 32 shows that other children of a page box are not moved to the window.
    install({{"ui/70/70.json",
              source({R"({"id": 100, "type": "window", "width": 300, "height": 400})",
                      R"({"id": 20, "type": "formset", "parent": 100, "anchor": [0.5, 0.5], "x": 150, "y": 210,
                          "width": 280, "height": 140, "pages": 2, "rows": 1, "columns": 1, "columnWidth": 280,
                          "rowHeight": 140})",
                      R"({"id": 21, "type": "pagehint", "parent": 20, "x": 140, "y": -10, "width": 60, "height": 10})",
                      R"({"id": 30, "type": "pagescroll", "parent": 100, "width": 200, "height": 100, "pages": 2,
                          "pageFiles": [71, 73]})",
                      R"({"id": 31, "type": "pagehint", "parent": 30, "x": 5, "y": 6, "width": 60, "height": 10})",
                      R"({"id": 32, "type": "node", "parent": 30, "width": 10, "height": 10})"})},
             {"ui/70/71.json", source({R"({"id": 1, "type": "node"})"})},
             {"ui/70/73.json", source({R"({"id": 1, "type": "node"})"})}});
    WyNode* window = build(70, 70);
    ASSERT_NE(window, nullptr);
    auto* formHint = dynamic_cast<WyPageHint*>(window->getChildByTag(21));
    ASSERT_NE(formHint, nullptr) << "a form set's hint goes to the form set's parent";
    // The hint is moved out of the box, so it must be bound to it explicitly to know whose pages
    // it shows.
    EXPECT_EQ(formHint->getBoundPageScrollBox(), window->getChildByTag(20));
    // The hint's coordinates in the source are relative to the box. A 280 x 140 box centred at
    // (150, 210) has its lower left corner at (150 - 140, 210 - 70) = (10, 140), which puts the
    // hint at (150, 130) in the window.
    EXPECT_EQ(formHint->getPosition(), scene2d::Point(140 + 10, -10 + 140)) << "moved by the box's lower left corner";
    auto* boxHint = dynamic_cast<WyPageHint*>(window->getChildByTag(31));
    ASSERT_NE(boxHint, nullptr);
    EXPECT_EQ(boxHint->getBoundPageScrollBox(), window->getChildByTag(30));
    // The source gives this box no position, and the hint is expected at its own coordinates
    // without a shift.
    EXPECT_EQ(boxHint->getPosition(), scene2d::Point(5, 6));
    WyNode* box = window->getChildByTag(30);
    ASSERT_NE(box, nullptr);
    WyNode* child = box->getChildByTag(32);
    ASSERT_NE(child, nullptr) << "any other child goes into the box";
    // Unlike a free node, which is anchored at its centre, a child of a page box is placed by its
    // lower left corner.
    EXPECT_EQ(child->getAnchorPoint(), scene2d::Point(0, 0));
}

// The two outcomes differ for the caller: a count below one still gives a box, just without
// tables, while a count above a cap gives no widget at all.
TEST_F(WindowBuilderTest, WindowBuilder_FormSetCountsBelowOneBuildNothingAndAboveTheCapsFail) {
    const struct {
        int pages, rows, columns;
        bool built;
        int tables;
    } cases[] = {
        {0, 2, 2, true, 0},
        {-3, 2, 2, true, 0},
        {2, 0, 2, true, 0},
        {2, 2, -1, true, 0},
        {kUIMaxPages + 1, 1, 1, false, 0},
        {1, kUIMaxRows + 1, 1, false, 0},
        {1, 1, 30000, false, 0},
        {kUIMaxPages, kUIMaxRows, kUIMaxColumns, false, 0},  // more cells than one form set may load
        {2, 2, 3, true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages of " + std::to_string(c.rows) + " x " +
                     std::to_string(c.columns));
        auto r = std::make_unique<UIFormSetType>();
        r->id = 6;
        r->type = kUIFormSet;
        r->width = 200;
        r->height = 100;
        // The record stores counts in 16 bits; the largest number written out here, 30000, still
        // fits, so the builder sees it as given and not wrapped to a negative.
        r->pageCount = static_cast<int16_t>(c.pages);
        r->rows = static_cast<int16_t>(c.rows);
        r->columns = static_cast<int16_t>(c.columns);
        r->columnWidth = r->rowHeight = 10;
        // A failed build gives null, and casting null gives null again, so one pointer covers both
        // a refused record and a wrong widget type.
        auto* box = dynamic_cast<WyTableBox*>(buildOne(std::move(r)));
        if (!c.built) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        // The last case is the ordinary one: 2 pages of 2 x 3 give two tables, so the zeros above
        // can't come from a builder that makes no tables.
        EXPECT_EQ(box->getPageCount(), c.tables);
    }
}

TEST_F(WindowBuilderTest, WindowBuilder_PageBoxCountsBelowOneAreOneAndAboveTheCapFail) {
    // The cap itself is not tried, just the first value above it; 0 and -5 must act like the 1
    // that follows them.
    for (int pages : {0, -5, 1, kUIMaxPages + 1}) {
        SCOPED_TRACE(pages);
        auto r = std::make_unique<UIPageScrollBoxType>();
        r->id = 11;
        r->type = kUIPageScrollBox;
        r->width = 300;
        r->height = 100;
        // The record gets no page files, so the width check depends on the page count alone.
        r->pageCount = static_cast<int16_t>(pages);
        auto* box = dynamic_cast<WyPageScrollBox*>(buildOne(std::move(r)));
        if (pages > kUIMaxPages) {
            EXPECT_EQ(box, nullptr);
            continue;
        }
        ASSERT_NE(box, nullptr);
        // Dividing by the raw count would fail for 0 and give a negative width for -5, so the
        // count must be raised to 1 before the width is split.
        EXPECT_EQ(box->getWidth(), 300u) << "the whole width is one page";
    }
}

// Cells are numbered through all pages of the box: cell n lies on page n / 6 at place n % 6 for
// this grid of 2 x 3.
TEST_F(WindowBuilderTest, TableBoxCells_CountedAcrossPagesAndPagesAddedFromTheFirst) {
    install({{"ui/70/70.json",
              source({R"({"id": 6, "type": "formset", "width": 280, "height": 140, "pages": 2, "rows": 2, "columns": 3,
                          "columnWidth": 70, "rowHeight": 60, "cells": [71]})"})},
             {"ui/70/71.json", source({R"({"id": 1, "type": "node", "width": 60, "height": 50})",
                                       R"({"id": 101, "type": "node", "parent": 1})"})}});
    auto* box = dynamic_cast<WyTableBox*>(build(70, 70));
    ASSERT_NE(box, nullptr);
    // 7 / 6 is page 1 and 7 % 6 is cell 1. The path then starts inside the cell: 71 is the loaded
    // file, 101 a node within it.
    WyNode* seventh = getTableBoxCellNode(box, 7, "71-101");
    ASSERT_NE(seventh, nullptr) << "cell 1 of page 1";
    // Two steps up from node 101 lead over the file's root to the cell, which proves that the node
    // belongs to this cell and not to the same file in another one.
    EXPECT_EQ(seventh->getParent()->getParent(), box->getTableByIndex(1)->getChildByTag(1));
    // Two pages hold the cells 0 to 11, so 12 is the first number out of range.
    EXPECT_EQ(getTableBoxCellNode(box, 12, "71-101"), nullptr) << "past the last page";
    EXPECT_EQ(getTableBoxCellNode(box, -1, "71-101"), nullptr);
    EXPECT_EQ(getTableBoxCellNode(box, 3, "71-999"), nullptr) << "no such node";
    EXPECT_EQ(getTableBoxCellNode(nullptr, 0, "71"), nullptr);

    // The cell file is written as window and file number joined by a dash, here file 71 of window
    // 70.
    resetTableBoxPageCount(box, 1, "70-71");
    EXPECT_EQ(box->getPageCount(), 2) << "pages are never removed";
    resetTableBoxPageCount(box, 3, "70-71");
    ASSERT_EQ(box->getPageCount(), 3);
    WyTable* added = box->getTableByIndex(2);
    ASSERT_NE(added, nullptr);
    // The request names neither grid nor cell size; the new table takes both from the box's first
    // page, so the cell numbering stays even across the pages.
    EXPECT_EQ(added->getNumberOfColumns(), 3u);
    EXPECT_EQ(added->getNumberOfRows(), 2u);
    EXPECT_EQ(added->getWidthForColumn(1), 70u);
    EXPECT_EQ(added->getHeightForRow(1), 60u);
    // Page 2 starts at 12, so 17 is its last cell, and finding content there shows the page was
    // filled to the end.
    WyNode* filled = getTableBoxCellNode(box, 17, "71");
    ASSERT_NE(filled, nullptr);
    EXPECT_EQ(filled->getPosition(), scene2d::Point(35, 30)) << "at the cell's centre";
    EXPECT_EQ(filled->getAnchorPoint(), scene2d::Point(0.5f, 0.5f));
    EXPECT_NE(getTableBoxCellNode(box, 17, "71-101"), nullptr);

    // One number, three numbers and an empty text are not a window and file pair, so the new page
    // gets its table but no content.
    for (const char* cellFile : {"70", "70-71-2", ""}) {
        resetTableBoxPageCount(box, box->getPageCount() + 1, cellFile);
        // The first cell of the page just added: with 4 pages it is (4 - 1) * 6 = 18.
        EXPECT_EQ(getTableBoxCellNode(box, (box->getPageCount() - 1) * 6, "71"), nullptr) << "cell file " << cellFile;
    }
    resetTableBoxPageCount(box, box->getPageCount() + 1, nullptr);
    // Three pages stood before the loop, three were added in it, and the null text adds one more.
    EXPECT_EQ(box->getPageCount(), 7) << "a page is added for every cell file; only its cells stay empty";
}

TEST_F(WindowBuilderTest, WindowBuilder_DesignUnitsScaleExceptAScrollBoxSize) {
    // The call fills the cached scale that SetUp had reset, and the value is then replaced. In the
    // other order the first call during the build could put the computed scale back.
    getUIScale();
    // Different factors for the two axes show up any place where x and y, or width and height, use
    // the wrong one.
    uiScale = scene2d::Point(2, 1.5f);
    install({{"ui/70/70.json",
              source({R"({"id": 1, "type": "node", "x": 10, "y": 20, "width": 30, "height": 40})",
                      R"({"id": 2, "type": "scroll", "parent": 1, "x": 10, "y": 20, "width": 200, "height": 100})",
                      R"({"id": 3, "type": "list", "parent": 1, "width": 200, "height": 100})",
                      R"({"id": 4, "type": "pagescroll", "parent": 1, "width": 400, "height": 100, "pages": 2,
                          "pageFiles": [71, 72]})"})},
             {"ui/70/71.json", source({R"({"id": 1, "type": "node"})"})},
             {"ui/70/72.json", source({R"({"id": 1, "type": "node"})"})}});
    WyNode* root = build(70, 70);
    ASSERT_NE(root, nullptr);
    // 10 x 2 and 20 x 1.5. The size below works the same way: 30 x 2 and 40 x 1.5 both come to 60.
    EXPECT_EQ(root->getPosition(), scene2d::Point(20, 30));
    EXPECT_EQ(root->getContentSize(), scene2d::Size(60, 60));
    auto* scroll = dynamic_cast<WyScrollBox*>(root->getChildByTag(2));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getWidth(), 200u) << "a scroll box's size is in points as it stands";
    EXPECT_EQ(scroll->getHeight(), 100u);
    EXPECT_EQ(scroll->getPosition(), scene2d::Point(20, 30)) << "its position is in design units";
    auto* list = dynamic_cast<WyListBox*>(root->getChildByTag(3));
    ASSERT_NE(list, nullptr);
    // A list's size does scale, unlike that of the scroll box beside it: 200 x 2 = 400 and 100 x
    // 1.5 = 150.
    EXPECT_EQ(list->getWidth(), 400u);
    EXPECT_EQ(list->getHeight(), 150u);
    auto* pages = dynamic_cast<WyPageScrollBox*>(root->getChildByTag(4));
    ASSERT_NE(pages, nullptr);
    // The width is first shared among the pages and then scaled: 400 / 2 = 200 design units, times
    // 2 is 400 points.
    EXPECT_EQ(pages->getWidth(), 400u) << "one page of 200 design units";
    ASSERT_NE(pages->getChildByTag(72), nullptr);
    // The second page starts after one scaled page width, so its offset must use the same 400 as
    // the box.
    EXPECT_EQ(pages->getChildByTag(72)->getPosition(), scene2d::Point(400, 0));
}

TEST_F(WindowBuilderTest, WindowBuilder_ChildrenOfListsAndTabbedPagesJoinThemAsItemsAndPages) {
    // The children are separate elements of the same file here, not sub-files, and both containers
    // must still take them in through their own add methods.
    install({{"ui/70/70.json", source({R"({"id": 1, "type": "node"})",
                                       R"({"id": 2, "type": "list", "parent": 1, "width": 100, "height": 100})",
                                       R"({"id": 3, "type": "node", "parent": 2, "width": 100, "height": 20})",
                                       R"({"id": 4, "type": "multipage", "parent": 1, "width": 100, "height": 100})",
                                       R"({"id": 5, "type": "node", "parent": 4, "x": 7, "y": 8})",
                                       R"({"id": 6, "type": "node", "parent": 4, "x": 7, "y": 8})"})}});
    WyNode* root = build(70, 70);
    ASSERT_NE(root, nullptr);
    auto* list = dynamic_cast<WyListBox*>(root->getChildByTag(2));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount(), 1u) << "added as an item";
    auto* pages = dynamic_cast<WyMultiPage*>(root->getChildByTag(4));
    ASSERT_NE(pages, nullptr);
    // Page 6 is the second page, so it is found through the page list even while page 5 is on
    // show.
    ASSERT_NE(pages->getPageWithTag(6), nullptr) << "added as a page";
    // The position (7, 8) in the source is dropped: a page always starts at the corner of the page
    // area.
    EXPECT_EQ(pages->getPageWithTag(6)->getPosition(), scene2d::Point(0, 0));
    EXPECT_EQ(pages->getPageWithTag(6)->getAnchorPoint(), scene2d::Point(0, 0));
}

// An id may occur twice, and a record may name its own id as its parent. The parent must then be
// the widget built earlier under this id; a widget attached to itself would form a cycle that
// reference counts can't release.
TEST_F(WindowBuilderTest, WindowBuilder_ARecordNamingItselfAsParentJoinsTheEarlierWidgetAndNothingLeaks) {
    install({{"ui/70/70.json",
              source({R"({"id": 50, "type": "window", "width": 300, "height": 200})",
                      R"({"id": 2, "type": "list", "parent": 50, "width": 200, "height": 100, "items": [71]})",
                      R"({"id": 3, "type": "label", "parent": 2, "font": "Arial", "text": "row"})"})},
             {"ui/70/71.json", source({R"({"id": 1, "type": "node", "width": 20, "height": 10})"})}});
    // The tree of records given as (id, parent): a node first, lists after it.
    const auto records = [](std::initializer_list<std::pair<int, int>> nodeThenList) {
        auto file = std::make_unique<UIWindowFile>();
        // False for the first record, which becomes the node, and true from then on, so the later
        // records become lists.
        bool list = false;
        for (auto [id, parent] : nodeThenList) {
            std::unique_ptr<UIBaseType> r;
            if (list) {
                auto l = std::make_unique<UIListType>();
                l->width = l->height = 50;
                r = std::move(l);
            } else {
                r = std::make_unique<UINodeType>();
            }
            r->type = list ? kUIList : kUINode;
            r->id = id;
            r->parentId = parent;
            file->elements.push_back(std::move(r));
            list = true;
        }
        UICreater creater;
        return creater.createUI(std::move(file), 70);
    };
    const struct {
        const char* name;
        std::function<WyNode*()> build;
        std::function<void(WyNode*)> check;
    } cases[] = {
        {"the list of the hostile file joins the node that had its id first",
         [] {
             const std::string path = ZERITHOL_SOURCE_DIR "/tests/fixtures/fuzz/window_file/self_parent_list.ui";
             // The new stream starts with one reference and RefPtr adds its own. Releasing the
             // first leaves RefPtr as the owner, so the stream goes when the lambda returns and
             // doesn't disturb the count of live objects.
             scene2d::RefPtr<WyInputStream> in(new WyInputStream(path.c_str()));
             in->release();
             UICreater creater;
             // The stream is handed straight to the builder, so the fixture need not be installed
             // under a window number.
             return creater.createUI(*in, 70);
         },
         [](WyNode* root) {
             EXPECT_EQ(root->getTag(), 3000);
             auto* node = dynamic_cast<WyDragNode*>(root->getChildByTag(12));
             ASSERT_NE(node, nullptr);
             // Node and list share the id 12: the node is found under the window, and the list
             // under the node.
             auto* list = dynamic_cast<WyListBox*>(node->getChildByTag(12));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->itemCount(), 0u) << "not its own item";
         }},
        {"a list naming its own id as parent joins the node",
         [&] {
             // Both records have the id 5 and the second names 5 as its parent, which must mean
             // the node already built and not the list itself.
             return records({{5, 0}, {5, 5}});
         },
         [](WyNode* root) {
             ASSERT_NE(dynamic_cast<WyDragNode*>(root), nullptr);
             auto* list = dynamic_cast<WyListBox*>(root->getChildByTag(5));
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->itemCount(), 0u);
         }},
        {"a top list with the id 0 is the result",
         [&] {
             // The list's id and its parent are both 0. Parent 0 still means the top, so the list
             // must become the result and not be taken for its own parent.
             return records({{1, 0}, {0, 0}});
         },
         [](WyNode* root) {
             auto* list = dynamic_cast<WyListBox*>(root);
             ASSERT_NE(list, nullptr);
             EXPECT_EQ(list->itemCount(), 0u);
             // A list added to itself would have a parent here.
             EXPECT_EQ(list->getParent(), nullptr);
         }},
        {"a well-formed window with a list of items", [&] { return build(70, 70); },
         [](WyNode* root) {
             auto* list = dynamic_cast<WyListBox*>(root->getChildByTag(2));
             ASSERT_NE(list, nullptr);
             // One item comes from the file list [71], the other is the label given as a child
             // element.
             EXPECT_EQ(list->itemCount(), 2u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A first build fills the caches (textures, fonts) that outlive a tree.
        c.build();
        // Destroys the first tree before counting, so the baseline holds the cached objects and
        // nothing of the tree.
        scene2d::AutoreleasePool::drain();
        const size_t before = scene2d::Ref::liveCount();
        {
            // The inner block ends the test's own reference before the pool is drained again; a
            // root still held there would count as a leak.
            scene2d::RefPtr<WyNode> root(c.build());
            ASSERT_NE(root, nullptr);
            c.check(root.get());
        }
        scene2d::AutoreleasePool::drain();
        // Equality catches both directions: a higher count is a leak, a lower one means an object
        // was released that the first build had left alive.
        EXPECT_EQ(scene2d::Ref::liveCount(), before) << "the released tree leaves no object alive";
    }
}

TEST_F(WindowBuilderTest, WindowBuilder_ButtonSizeOnlyWithoutTitleAndImages) {
    const struct {
        const char* element;
        // A size of (-1, -1) is a marker, not an expected value: it asks that the button does not
        // have the size from the source.
        scene2d::Size expected;
    } cases[] = {
        {R"({"id": 1, "type": "button", "width": 70, "height": 25})", scene2d::Size(70, 25)},
        {R"({"id": 1, "type": "button", "width": 70, "height": 25, "title": "t", "font": "Arial"})",
         scene2d::Size(-1, -1)},
    };
    for (const auto& c : cases) {
        WyNode* b = installAndBuild(c.element);
        ASSERT_NE(b, nullptr);
        if (c.expected.width < 0) {
            // The size that comes from the title depends on the font, so the check merely rules
            // out 70 x 25.
            EXPECT_NE(b->getContentSize(), scene2d::Size(70, 25)) << c.element;
        } else {
            EXPECT_EQ(b->getContentSize(), c.expected) << c.element;
        }
    }
}

TEST_F(WindowBuilderTest, WindowBuilder_AMissingImageFailsOnlyItsElement) {
    install({{"ui/70/70.json",
              source({R"({"id": 1, "type": "node"})", R"({"id": 2, "type": "image", "parent": 1, "image": "pic.png"})",
                      R"({"id": 3, "type": "button", "parent": 1, "image": "pic.png", "useImages": true})"})}});
    // The compiler needs the picture and the build must not find it, hence the removal between the
    // two steps.
    fs::remove(upd / "img/pic.png");
    WyNode* root = build(70, 70);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildByTag(2), nullptr) << "no image file, no image";
    auto* button = dynamic_cast<WyButton*>(root->getChildByTag(3));
    ASSERT_NE(button, nullptr) << "a button only skips the pictures it cannot find";
    // The button exists without a background, so the code that uses this window can still find it
    // by its tag.
    EXPECT_EQ(button->getBackgroundTile(), nullptr);
}

// Three ways to nest without end are tried: a file inside itself, two files that hold each other,
// and a chain without any repetition, which a test for repeated files alone would let through.
TEST_F(WindowBuilderTest, WindowBuilder_SubFilesThatLoadThemselvesAreRefused) {
    install({// 70 holds a scroll box whose content is 70 itself.
             {"ui/70/70.json", source({R"({"id": 1, "type": "scroll", "width": 50, "height": 50, "content": 70})"})},
             // 71 -> 72 -> 71.
             {"ui/70/71.json", source({R"({"id": 1, "type": "list", "width": 50, "height": 50, "items": [72]})"})},
             {"ui/70/72.json", source({R"({"id": 2, "type": "list", "width": 50, "height": 50, "items": [71]})"})},
             // 73 -> 74 -> ... -> 82: deeper than the nesting allows.
             {"ui/70/82.json", source({R"({"id": 9, "type": "node"})"})}});
    std::map<std::string, std::string> chain;
    // Each of the files 73 to 81 holds a scroll box that loads the next number, and 82 ends the
    // chain: ten files in all.
    for (int f = 73; f < 82; ++f) {
        chain["ui/70/" + std::to_string(f) + ".json"] = source(
            {R"({"id": 1, "type": "scroll", "width": 5, "height": 5, "content": )" + std::to_string(f + 1) + "}"});
    }
    chain["ui/70/82.json"] = source({R"({"id": 9, "type": "node"})"});
    install(chain);

    WyNode* self = build(70, 70);
    ASSERT_NE(self, nullptr) << "the container is built, its content is refused";
    EXPECT_EQ(self->getChildByTag(70), nullptr);

    auto* outer = dynamic_cast<WyListBox*>(build(70, 71));
    ASSERT_NE(outer, nullptr);
    // The first repetition is what gets refused: 71 loads 72 as usual, and the empty list is the
    // inner one.
    ASSERT_EQ(outer->itemCount(), 1u);
    auto* inner = dynamic_cast<WyListBox*>(outer->itemAt(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->itemCount(), 0u) << "71 inside 72 inside 71 is refused";

    WyNode* node = build(70, 73);
    int depth = 0;
    while (node) {
        ++depth;
        // Each content is tagged with its file number. After the first step depth is 1 and the
        // child looked for is 74, after the second it is 75, so depth counts the files that were
        // really loaded, with 73 as the first.
        node = node->getChildByTag(74 + depth - 1);
    }
    EXPECT_EQ(depth, kUIMaxNesting) << "files nest up to the cap and no further";
    // File 82 builds well by itself, so the chain above was cut by its depth and not by a bad
    // file.
    EXPECT_NE(build(70, 82), nullptr);
}

TEST_F(WindowBuilderTest, WindowBuilder_AWindowLoadsABoundedNumberOfFiles) {
    // Each level lists 20 copies of the next: 20 + 400 + 8000 loads if nothing stopped it.
    std::map<std::string, std::string> files;
    // The files 90, 91 and 92 each list the next number 20 times, and 93 is a single node.
    for (int f = 90; f < 93; ++f) {
        std::string items;
        for (int i = 0; i < 20; ++i) items += (i ? ", " : "") + std::to_string(f + 1);
        files["ui/70/" + std::to_string(f) + ".json"] =
            source({R"({"id": 1, "type": "list", "width": 50, "height": 50, "items": [)" + items + "]}"});
    }
    files["ui/70/93.json"] = source({R"({"id": 9, "type": "node"})"});
    install(files);

    auto* top = dynamic_cast<WyListBox*>(build(70, 90));
    ASSERT_NE(top, nullptr) << "the window itself is built";
    // Starts at 1 because the window's own file 90 is counted against the budget as well.
    int loaded = 1, leaves = 0;
    for (unsigned i = 0; i < top->itemCount(); ++i) {
        // Counts what is really in the tree, level by level. A null cast is tolerated at each
        // level, so an item of another kind adds nothing.
        auto* middle = dynamic_cast<WyListBox*>(top->itemAt(i));
        loaded += middle ? 1 : 0;
        for (unsigned j = 0; middle && j < middle->itemCount(); ++j) {
            auto* bottom = dynamic_cast<WyListBox*>(middle->itemAt(j));
            // Each bottom list is one loaded file, and its items are as many more: a list with all
            // 20 leaves adds 21.
            loaded += bottom ? 1 + int(bottom->itemCount()) : 0;
            leaves += bottom ? int(bottom->itemCount()) : 0;
        }
    }
    EXPECT_EQ(loaded, int(kUIMaxFileLoads)) << "files load until the budget is spent, then no more";
    // 8000 is 20 x 20 x 20, the number of leaves without a limit.
    EXPECT_LT(leaves, 8000);
    // The budget is per window: the next one starts afresh.
    EXPECT_NE(build(70, 93), nullptr);
}

// The same split as for form sets: a count below one gives a group without buttons, a count above
// the cap gives no group.
TEST_F(WindowBuilderTest, WindowBuilder_RadioCountsBelowOneBuildNothingAndAboveTheCapFail) {
    const struct {
        int rows, columns;
        bool built;
        int buttons;
    } cases[] = {{0, 3, true, 0},
                 {3, 0, true, 0},
                 {kUIMaxRows + 1, 1, false, 0},
                 {1, kUIMaxColumns + 1, false, 0},
                 {2, 3, true, 6}};
    for (const auto& c : cases) {
        // rescompile keeps rows and columns at 1 or more: the counts are written into the bytes.
        auto r = std::make_unique<UIRadioGroupType>();
        r->id = 5;
        r->type = kUIRadioGroup;
        r->rows = static_cast<int16_t>(c.rows);
        r->columns = static_cast<int16_t>(c.columns);
        // Null stands for a refused record as well as for a widget of another type.
        auto* g = dynamic_cast<WyRadioGroup*>(buildOne(std::move(r)));
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        if (!c.built) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        // 2 x 3 makes six buttons even though the record has no descriptions at all.
        EXPECT_EQ(g->getButtonCount(), c.buttons);
    }
}

TEST_F(WindowBuilderTest, WindowBuilder_AFileThatIsRefusedGivesNoTree) {
    install({{"ui/70/70.json", source({R"({"id": 3, "type": "label", "font": "Arial", "text": "whole"})"})}});
    // The whole file must build first, or the null further down would prove nothing about the
    // missing byte.
    ASSERT_NE(build(70, 70), nullptr);
    // Cut short by one byte: refused whole.
    const fs::path file = upd / "ui/70/70.ui";
    const auto size = fs::file_size(file);
    // The smallest possible cut: the reader must notice it and give no tree instead of the
    // elements it could still read.
    fs::resize_file(file, size - 1);
    EXPECT_EQ(build(70, 70), nullptr);
    // No elements at all.
    install({{"ui/70/71.json", source({})}});
    EXPECT_EQ(build(70, 71), nullptr);
}

TEST_F(WindowBuilderTest, WindowBuilder_LoadersOpenTheirTraceScopes) {
    install({{"ui/70/70.json", source({R"({"id": 3, "type": "label", "font": "Arial", "text": "x"})"})}});
    // The build runs inside the callback, so the lines gathered are those logged while it was at
    // work.
    const auto lines = uifile_test::linesLoggedBy([&] { build(70, 70); });
    bool found = false;
    // One line with this path is enough; the wording around it and the number of lines are left
    // open.
    for (const auto& l : lines) found = found || l.find("Classes/ScriptSupport/UIEditorParser") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(WindowBuilderTest, WindowBuilder_APackageUnderTheWritableDirectoryIsWhatIsBuilt) {
    // The same window is placed in two spots with different top elements, a label here and a
    // window in the package, so the type of the result tells which one was built.
    install({{"ui/50/50.json", source({R"({"id": 1, "type": "label", "font": "Arial", "text": "update"})"})}});
    rctest::TempTree package;
    package.write(
        "ui/50/50.json",
        source({R"({"id": 50, "type": "window", "width": 300, "height": 200})",
                R"({"id": 2, "type": "list", "parent": 50, "width": 200, "height": 100, "items": [51, 51]})"}));
    package.write("ui/50/51.json", source({R"({"id": 1, "type": "label", "font": "Arial", "text": "row"})"}));
    const fs::path data = fs::path(m_harness.tempRoot()) / "data";
    fs::create_directories(data / "ui");
    // The package is made by the real tool, and an exit status of 0 means it was written. Without
    // this check a missing zip would look like the wrong order of search.
    ASSERT_EQ(uifile_test::runRescompile("package --window 50 --src " + package.src().string() + " --version 3 --out " +
                                         (data / "ui/50.zip").string()),
              0);
    // Called with the window number alone, unlike the pairs used by the other tests; here the main
    // file has the same number as the window.
    auto* window = dynamic_cast<WyWindow*>(UIEditorParser::getSingleton()->getUIWithFile(50));
    ASSERT_NE(window, nullptr) << "the package wins over the update directory";
    auto* list = dynamic_cast<WyListBox*>(window->getChildByTag(2));
    ASSERT_NE(list, nullptr);
    // File 51 exists in the package and was not installed in the update directory, so both rows
    // depend on sub-files being read from the same source as the window.
    ASSERT_EQ(list->itemCount(), 2u) << "its rows come from the package too";
    auto* row = dynamic_cast<WyLabel*>(list->itemAt(1));
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->getText(), "row");
}

// On a 640 x 960 frame (device type other than 6, content scale 2) font sizes double.
class WindowBuilderScaledTest : public WindowBuilderTest {
protected:
    // The content scale of 2 is the one difference from the base fixture, whose helpers are used
    // unchanged.
    WindowBuilderScaledTest() : WindowBuilderTest(2) {}
};

TEST_F(WindowBuilderScaledTest, WindowBuilder_FontSizesFollowTheDeviceRule) {
    // The doubling applies to device types other than 6, so the test first makes sure it runs on
    // one of those.
    ASSERT_NE(currentDeviceType(), 6);
    WyNode* node = installAndBuild(R"({"id": 9, "type": "label", "font": "Arial", "fontSize": 13, "text": "Gold"})");
    auto* label = dynamic_cast<WyLabel*>(node);
    ASSERT_NE(label, nullptr);
    // Compared with the rule and with the number itself: 13 x 2 = 26. The second check would catch
    // a rule that returned its input unchanged.
    EXPECT_EQ(label->getFontSize(), static_cast<float>(gFontSizeMake(13)));
    EXPECT_EQ(label->getFontSize(), 26);
}

}  // namespace
