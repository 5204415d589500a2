/*
 * Checks that the array holds one reference per stored occurrence and gives it back on removal,
 * clearing or destruction. Objects made with plain new start at a count of 1, so anything above
 * that belongs to the array. Arrays themselves come from create and stay in the autorelease pool,
 * so tests that drain the pool retain theirs first.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene2d/Array.h"
#include "scene2d/AutoreleasePool.h"
#include "scene2d/Node.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {
class ArrayTest : public ::testing::Test {
protected:
    test::Harness harness;
};
}  // namespace

TEST_F(ArrayTest, Array_RetainsInOrderAndReleases) {
    Array* a = Array::create(4);
    auto* x = new Ref();
    auto* y = new Ref();
    auto* z = new Ref();
    a->add(x);
    a->add(y);
    a->insert(z, 0);
    a->insert(z, 99);  // clamped to the end; a second occurrence
    EXPECT_EQ(a->count(), 4);
    EXPECT_EQ(a->at(0), z);
    EXPECT_EQ(a->at(1), x);
    EXPECT_EQ(a->last(), z);
    EXPECT_EQ(a->at(4), nullptr);
    EXPECT_EQ(a->at(-1), nullptr);
    // One reference from new and one for each of the two occurrences.
    EXPECT_EQ(z->getRefCount(), 3u);
    EXPECT_EQ(a->indexOf(y), 2);
    EXPECT_TRUE(a->remove(z));  // the first occurrence
    // The order was z, x, y, z; with the first gone, the remaining z is at index 2.
    EXPECT_EQ(a->indexOf(z), 2);
    EXPECT_EQ(z->getRefCount(), 2u);
    a->removeAt(0);
    EXPECT_EQ(x->getRefCount(), 1u);
    // An index past the end is ignored.
    a->removeAt(7);
    EXPECT_FALSE(a->remove(x));
    EXPECT_EQ(a->indexOf(x), -1);
    EXPECT_FALSE(a->contains(x));
    a->add(nullptr);
    // The null was not stored, so only y and z remain.
    EXPECT_EQ(a->count(), 2);
    a->clear();
    EXPECT_EQ(a->count(), 0);
    EXPECT_EQ(a->last(), nullptr);
    for (Ref* r : {x, y, z}) EXPECT_EQ(r->getRefCount(), 1u);
    for (Ref* r : {x, y, z}) r->release();
}

TEST_F(ArrayTest, Array_IterationRunsOverASnapshot) {
    Array* a = Array::create();
    a->retain();
    for (int i = 0; i < 3; ++i) {
        Node* n = Node::create();
        n->setTag(i);
        a->add(n);
    }
    AutoreleasePool::drain();  // the array holds the only references
    std::vector<int> tags;
    for (Ref* r : a->items()) {
        a->clear();  // the loop goes on over the snapshot, whose objects stay alive
        tags.push_back(static_cast<Node*>(r)->getTag());
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(a->count(), 0);
    a->release();
}

TEST_F(ArrayTest, Array_DestroyReleasesContents) {
    auto* a = Array::create();
    a->retain();
    auto* x = new Ref();
    a->add(x);
    EXPECT_EQ(x->getRefCount(), 2u);
    a->release();
    // The release above gave back the test's own reference; draining drops the pool's, which
    // destroys the array and releases x.
    AutoreleasePool::drain();
    EXPECT_EQ(x->getRefCount(), 1u);
    x->release();
}
