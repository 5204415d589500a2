// Every window file of the built resource tree through the real builder: each builds, every
// element of it and of the sub-files it loads is in the tree, sibling tags are unique, and the
// nodes each window's code looks up are there.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyMultiPage.h"
#include "ScriptSupport/UIEditorParser.h"

namespace fs = std::filesystem;
using WyEngine::WyNode;

namespace {

// The tag paths (from the root of each file, by folder and file) that each window's code looks up;
// each window's own work adds its rows.
const std::map<std::pair<int, int>, std::vector<const char*>> kLookedUp = {
    {{2668, 2668}, {"1", "2", "3", "4", "10", "10-101", "10-102", "10-103", "10-104", "100"}},
    {{100, 100}, {"3", "8", "9", "10", "21", "24", "25", "87"}},
    {{1054, 1054}, {"1", "2"}},
    {{100, 1035}, {"11", "7", "8", "9", "4", "5", "6"}},
    {{3000, 3000},
     {"1", "2", "1-103", "1-103-1", "1-103-2", "1-103-3", "1-103-4", "1-103-5", "1-103-6", "1-103-7", "1-103-8",
      "1-103-9", "1-103-10", "1-103-11", "1-103-12", "1-103-13", "1-103-14"}},
    {{3030, 3030}, {}},
    {{3000, 1036}, {"3", "4", "5", "8"}},
    {{1038, 1038}, {"1"}},
    {{1047, 1047}, {"1-2", "1-3", "1-4", "1-5", "10"}},
    {{1047, 101}, {"1", "2", "5"}},
    {{3910, 3910}, {}},
    {{3910, 2}, {"3-31", "4", "4-10", "4-20", "5", "5-11", "5-21", "6", "6-12", "6-22", "7-32", "8"}},
    {{3910, 100}, {"1", "2", "3"}},
    {{1012, 1012}, {"1", "2", "3", "4", "5", "6"}},
    {{1013, 1013},
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "40", "10", "13", "10-21", "10-26", "10-27", "10-28", "10-29",
      "10-51", "13-78", "13-64", "13-63", "13-65", "13-61", "13-62"}},
    {{1013, 101}, {"1", "2"}},
    {{1013, 102}, {"1"}},
    {{1040, 1044}, {"1"}},
    {{4650, 4650}, {"1", "2", "3"}},
    {{4500, 4500}, {"1", "2", "6", "8", "9", "10"}},
    {{4500, 101}, {}},
    {{4500, 102}, {}},
    {{3350, 3350}, {"2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
    {{3250, 3250}, {"2", "3", "4", "15"}},
    {{3500, 3500}, {"1"}},
    {{3600, 3600}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "17", "10826"}},
    {{3695, 3695}, {"1"}},
    {{3695, 104}, {"1", "2"}},
    {{2003, 2003}, {"1", "1-201-1", "1-201-1-0", "1-202-1", "1-202-1-0", "2", "10", "10-0", "20"}},
    {{2003, 203}, {"1", "2", "3"}},
    {{2003, 204}, {"2"}},
    {{1002, 1002}, {"2", "3", "4", "6", "7", "9", "10", "12", "12-0", "13", "13-0", "31", "45", "46"}},
    {{4900, 4900}, {"1", "2", "3", "4"}},
    {{4900, 101}, {}},
    {{4999, 4999}, {"1", "2", "3", "4", "5", "6"}},
    {{3040, 3040}, {}},
    {{4700, 4700}, {"2"}},
    {{4700, 110}, {"1", "2"}},
    {{4800, 4800}, {"1", "2"}},
    {{2600, 2600}, {"5", "6", "8", "9"}},
    {{2600, 100}, {"2"}},
    {{4600, 4600}, {"2", "3", "4", "5-12", "6-13", "7-14", "8", "9", "10", "15"}},
    {{4200, 4200}, {"2", "3", "6-15", "7-16", "8-17", "9-18", "10-19", "11-20", "13", "14"}},

    {{3920, 3920}, {"2", "3", "4"}},
    {{3920, 100}, {}},
    {{4888, 4888}, {"10", "10-108", "10-108-6", "20"}},
    {{2001, 109}, {"1", "2"}},
    {{2700, 2700},
     {"1", "1-102", "1-103", "1-102-99-1-33", "1-102-99-2", "1-102-100-1-33", "1-102-100-2", "1-103-99-1-33",
      "1-103-99-2", "1-103-100-1-33", "1-103-100-2"}},
    {{2700, 105}, {"1", "2", "3"}},
    {{2710, 2710}, {"1", "2", "3", "4"}},
    {{1017, 1017}, {"8"}},
    {{2006, 2006}, {"2", "3", "4", "5"}},
    {{4022, 4022}, {"1", "1-110-1"}},
    {{4022, 103}, {"1", "2", "3", "4", "5"}},
    {{4044, 4044}, {"1", "21", "3", "5", "51", "6", "7"}},
    {{2012, 4411}, {"102", "103", "104", "105", "107", "110", "117", "199", "300"}},
    {{2012, 51}, {"1", "2"}},

    {{2004, 1}, {"10"}},
    {{2004, 2}, {"10", "11"}},
    {{2004, 106}, {"20"}},
    {{2004, 600}, {"1"}},
    {{2009, 2009}, {"1"}},
    {{2010, 2010}, {"2", "3", "4", "5", "7", "8", "10", "10-17", "10588", "11-13", "15", "16", "25", "32"}},
    {{2011, 2011}, {"7", "9", "10-21", "15", "16", "17", "18", "19-20"}},
    {{2012, 2012},
     {"1", "1-1-201", "1-1-100", "1-1-100-10", "1-1-100-11", "1-1-100-12", "1-1-100-13", "1-1-100-14", "1-1-100-15",
      "1-1-100-21", "1-1-101-16", "1-1-10617", "1-1-20", "1-2"}},
    {{2012, 101}, {"10"}},
    {{2012, 102}, {"2", "4"}},
    {{2012, 103}, {"10", "11"}},
    {{3230, 3230}, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}},
    {{3230, 102}, {"1", "2", "3", "4"}},
    {{3230, 103}, {"1", "2", "3", "4", "5", "6", "7"}},

    {{2001, 2001},
     {"10", "10-107", "10-103", "10-107-1-2", "10-107-3", "10-103-1", "10-103-2", "10-103-3", "10-103-4"}},
    {{2001, 105}, {"2", "3", "4"}},
    {{2001, 101}, {"2", "3", "8", "10", "11", "20", "20-21", "30", "30-31", "50", "60", "70", "80", "81"}},
    {{2001, 102}, {"10", "11", "12", "13", "14", "15"}},
    {{2023, 2023}, {"202-1", "202-5"}},
    {{2023, 1}, {"10", "11"}},
    {{2004, 2004}, {"1", "1-200-1", "1-201-1", "1-201-2", "1-202-1", "1-2008", "1-2008-1"}},
    {{2004, 203}, {"2", "3"}},
    {{2004, 207}, {"2"}},
    {{2004, 210}, {"2", "4"}},
    {{2004, 205}, {"1"}},
    {{2004, 208}, {"1"}},
    {{2004, 211}, {"1"}},
    {{2004, 206}, {}},

    {{2800, 2800}, {"1", "1-102-4", "1-102-5", "1-103-5"}},
    {{2800, 100}, {"1", "2", "3"}},
    {{2450, 2450}, {"1", "3", "4", "5", "6", "4-0-0-105", "4-0-4-105"}},
    {{4025, 4025}, {"1", "10668-2", "5", "8", "3", "10"}},
    {{4025, 100}, {"1", "2", "200"}},
    {{4025, 101}, {"38", "5", "2", "4", "6", "10", "12"}},
    {{4025, 600}, {"3", "1", "2"}},

    {{9000, 9000}, {"1", "2", "3", "4", "5", "6", "7", "9", "10"}},
    {{9000, 9001}, {"1"}},
    {{9000, 9011}, {"2", "3", "4", "5", "6", "14", "15", "16", "17", "18", "19"}},
    {{9000, 9012}, {"2"}},
    {{9000, 9014}, {"2", "3"}},
    {{9000, 9015}, {"1", "2", "3", "4", "5", "6", "7"}},

    {{4026, 4026}, {"1", "3", "10", "20", "10669", "10747"}},
    {{4026, 300}, {}},
    {{4026, 301}, {}},
    {{4026, 302}, {}},
    {{4026, 303}, {}},
    {{4026, 601}, {"1"}},
    {{4026, 602}, {"1", "2", "3", "4"}},
};

// Numbers of the files an element loads, once per use (a form set loads its file in every cell).
std::vector<int> subFilesOf(const UIBaseType& e) {
    // The casts are independent, not an else chain, and a record that matches none of them yields
    // an empty vector, which checkFile takes as nothing to descend into.
    std::vector<int> files;
    // Duplicates stay in the result: items 71, 71, 72 give three entries, because checkFile later
    // compares how often a number is used with how many nodes carry it.
    auto add = [&](const std::vector<int16_t>& list) { files.insert(files.end(), list.begin(), list.end()); };
    if (auto* l = dynamic_cast<const UIListType*>(&e)) add(l->itemFiles);
    if (auto* p = dynamic_cast<const UIPageScrollBoxType*>(&e)) add(p->pageFiles);
    if (auto* m = dynamic_cast<const UIPageType*>(&e)) add(m->pageFiles);
    if (auto* s = dynamic_cast<const UISlideCtrType*>(&e)) files.push_back(s->contentFile);
    if (auto* f = dynamic_cast<const UIFormSetType*>(&e)) {
        // A form set of 2 pages with 2 rows and 3 columns has 12 cells, and each one loads its own
        // copy of a file.
        const int cells = f->pageCount * f->rows * f->columns;
        for (int t = 0; t < cells; ++t) {
            // Cell files are listed for a single page and repeat on the next, so cell 7 of a 2 x 3
            // grid uses entry 7 % 6 = 1. The divisor can't be zero here, since the loop body runs
            // only when the cell count is positive.
            const int index = t % (f->rows * f->columns);
            if (!f->cellFiles.empty()) {
                // A cell past the end of the list falls back to the first entry. With the list
                // {71} and six cells a page, index 0 takes its own entry and indexes 1 to 5 take
                // 71 as well.
                files.push_back(index < static_cast<int>(f->cellFiles.size()) ? f->cellFiles[index] : f->cellFiles[0]);
            }
        }
    }
    return files;
}

// A page bar holds its pages but shows only the current one as a child: the others count too.
void collect(WyNode* node, std::vector<WyNode*>& out) {
    // The node goes in before its descendants, so the result starts with the node passed in.
    // checkFile relies on this order when it takes the first match, and leaves the starting node
    // out where its tag could confuse a count.
    out.push_back(node);
    if (auto* bar = dynamic_cast<WyEngine::WyMultiPage*>(node)) {
        for (unsigned i = 0; i < bar->getPageCount(); ++i) {
            WyNode* page = bar->getPageWithIndex(i);
            // The page on show is also a child and is reached by the loop below. Without the
            // parent test it would be collected twice, and checkFile's exact count of sub-files
            // would be off by one.
            if (page && page->getParent() != node) collect(page, out);
        }
    }
    scene2d::NodeArray* children = node->getChildren();
    if (!children) return;
    for (scene2d::Node* child : *children) {
        // Children that aren't WyNodes are dropped together with whatever hangs below them, since
        // the walk goes on from WyNodes alone.
        if (auto* w = dynamic_cast<WyNode*>(child)) collect(w, out);
    }
}

// Compares two independent views of a window: the records read again from its file and the widget
// tree the builder made from that file. The records say what must exist, and the tree is searched
// for it.
class ShippedWindowsTest : public widgets_test::WidgetsTest {
protected:
    // Dropping the parser here gives the next test a new one, with nothing carried over from the
    // windows built before.
    void TearDown() override {
        UIEditorParser::purgeSingleton();
        WidgetsTest::TearDown();
    }

    // Checks that the records of file b of window a are all under root (whose tag is the file's
    // number when it was loaded as a sub-file), recursing into the sub-files it loads.
    void checkFile(int a, int b, WyNode* root, bool sub) {
        // Traces pile up through the recursion, so a failure deep in a sub-file prints the whole
        // chain of files that led to it.
        SCOPED_TRACE("ui/" + std::to_string(a) + "/" + std::to_string(b) + ".ui");
        // The records are read again instead of being taken from the builder, so an element the
        // builder dropped still shows up here as missing. A failed assertion leaves this call
        // alone; the caller goes on with its next node.
        std::unique_ptr<UIWindowFile> file = UIEditorParser::getSingleton()->readUIFile(a, b);
        ASSERT_NE(file, nullptr);
        std::vector<WyNode*> nodes;
        collect(root, nodes);
        for (const auto& e : file->elements) {
            if (e->parentId == 0) {
                // A parent of 0 marks the top element. As a window it keeps its own id, but as a
                // sub-file its tag is replaced by the file number: a file 71 whose top element has
                // id 1 is found under tag 71.
                EXPECT_EQ(root->getTag(), sub ? b : e->id) << "the top element is the tree's root";
                continue;
            }
            std::vector<WyNode*> tagged;
            for (WyNode* n : nodes) {
                // The search covers the whole subtree instead of the record's parent, because some
                // elements are attached elsewhere: a page hint goes to the parent of its box. The
                // root is left out, since as a sub-file it carries a file number that may equal an
                // element's id.
                if (n->getTag() == e->id && n != root) tagged.push_back(n);
            }
            EXPECT_FALSE(tagged.empty()) << "element " << e->id << " (type " << int(e->type) << ") is missing";
        }
        // The second pass looks at the elements that load files. It needs the container's place in
        // the tree first, because the same file number may also occur under another container.
        for (const auto& e : file->elements) {
            std::vector<int> files = subFilesOf(*e);
            if (files.empty()) continue;
            // The container by its tag path from the root, else by its tag.
            std::map<int, const UIBaseType*> byId;
            for (const auto& r : file->elements) byId[r->id] = r.get();
            std::vector<int> path;
            // Climbs from the element to the top and puts each id in front. For top element 100,
            // 20 under it and 30 under 20, element 30 gives {20, 30}. The top element is left out
            // since paths start below the root, and a parent id without a record ends the climb.
            for (const UIBaseType* r = e.get(); r && r->parentId != 0;) {
                path.insert(path.begin(), r->id);
                auto up = byId.find(r->parentId);
                r = up == byId.end() ? nullptr : up->second;
            }
            // For the top element the path is empty, and an empty path gives the root itself.
            WyNode* container = UIEditorParser::getSingleton()->getNodeByID(path, root);
            for (WyNode* n : nodes) {
                // Testing container inside the loop keeps the first match in walk order and leaves
                // a node found by path untouched.
                if (!container && n->getTag() == e->id) container = n;
            }
            ASSERT_NE(container, nullptr) << "container " << e->id;
            std::vector<WyNode*> inside;
            collect(container, inside);
            std::map<int, std::vector<WyNode*>> byNumber;
            // The container itself may carry the number of a file it loads (tabs "1" holding page 1).
            for (WyNode* n : inside)
                if (n != container) byNumber[n->getTag()].push_back(n);
            std::map<int, size_t> uses;
            // Items 71, 71, 72 become 71 twice and 72 once.
            for (int f : files) ++uses[f];
            for (const auto& [number, count] : uses) {
                const auto& found = byNumber[number];
                // The count has to match exactly: too few means a copy was not built, too many
                // means one was attached twice.
                EXPECT_EQ(found.size(), count) << "sub-file " << number << " of element " << e->id;
                // Every node found lies strictly below the container, so the recursion moves down
                // a finite tree and comes to an end.
                for (WyNode* n : found) checkFile(a, number, n, true);
            }
        }
    }
};

TEST_F(ShippedWindowsTest, ShippedWindows_EveryFileBuildsWhole) {
    const fs::path ui = fs::path(widgets_test::res("ui"));
    // Without the built resources the directory iterator would throw, so the test stops here with
    // a readable message.
    ASSERT_TRUE(fs::is_directory(ui)) << "resource tree not built";
    int files = 0;
    std::set<std::pair<int, int>> windows;
    for (const auto& dir : fs::directory_iterator(ui)) {
        if (!dir.is_directory()) continue;
        // Folder and file names are the window and file numbers. stoi throws on a name that
        // doesn't start with a number, so stray entries can't slip through as window 0.
        const int a = std::stoi(dir.path().filename().string());
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.path().extension() != ".ui") continue;
            const int b = std::stoi(entry.path().stem().string());
            SCOPED_TRACE(entry.path().string());
            WyNode* root = UIEditorParser::getSingleton()->getUIWithFile(a, b);
            // This assertion sits in the test body, so the first file that gives no tree ends the
            // whole run, unlike the expectations inside checkFile.
            ASSERT_NE(root, nullptr);
            ++files;
            checkFile(a, b, root, false);

            std::vector<WyNode*> nodes;
            collect(root, nodes);
            for (WyNode* n : nodes) {
                // A new set for each node limits the rule to siblings. The same tag may occur
                // again elsewhere, but twins under one parent would leave a step of a tag path
                // with two candidates.
                std::set<int> seen;
                for (scene2d::Node* child : *n->getChildren()) {
                    const int tag = child->getTag();
                    if (tag < 0) continue;  // widgets' own parts carry no tag
                    EXPECT_TRUE(seen.insert(tag).second) << "tag " << tag << " twice under " << n->getTag();
                }
            }
            {
                // Recorded before the table is consulted, so that files without a row count too
                // and the last loop can compare the table with what was really found.
                windows.insert({a, b});
                auto it = kLookedUp.find({a, b});
                // A file without a row has no looked-up nodes to check, and the loop moves on to
                // the next file.
                if (it == kLookedUp.end()) continue;
                for (const char* path : it->second) {
                    EXPECT_NE(UIEditorParser::getSingleton()->getNodeByID(path, root), nullptr) << "node " << path;
                }
            }
        }
    }
    // Guards against passing on an empty tree, where the loops above would run without checking
    // anything.
    EXPECT_GT(files, 0);
    // The loop over files can't notice a row whose file is absent, so the table is walked the
    // other way too. This is what rows with an empty path list are good for: they still demand
    // that the file exists.
    for (const auto& [window, paths] : kLookedUp)
        EXPECT_TRUE(windows.count(window)) << "window " << window.first << "/" << window.second << " is not shipped";
}

}  // namespace
