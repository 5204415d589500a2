#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "scene2d/RefPtr.h"
#include "scene2d/Testing.h"

using namespace scene2d;

namespace {

// Counts its destructions and may run a step from inside its destructor.
class Probe : public Ref {
public:
    explicit Probe(int* destroyed) : destroyed_(destroyed) {}
    ~Probe() override {
        ++*destroyed_;
        if (onDestroy) onDestroy();
    }
    std::function<void()> onDestroy;

private:
    int* destroyed_;
};

class Derived : public Probe {
public:
    using Probe::Probe;
};

class RefPtrTest : public ::testing::Test {
protected:
    test::Harness harness;
    int destroyed = 0;
};

}  // namespace

TEST_F(RefPtrTest, RefPtr_CopyRetainsAndEveryHolderReleasesOnce) {
    auto* p = new Probe(&destroyed);
    {
        RefPtr<Probe> a(p);  // the caller's reference stays with the caller
        EXPECT_EQ(p->getRefCount(), 2u);
        RefPtr<Probe> b = a;
        RefPtr<Probe> c;
        c = b;
        EXPECT_EQ(p->getRefCount(), 4u);
        EXPECT_TRUE(a == b);
        EXPECT_TRUE(c == p);
        EXPECT_EQ(c.get(), p);
        EXPECT_EQ(&*c, p);
        EXPECT_EQ(c->getRefCount(), 4u);
        b.reset();
        EXPECT_FALSE(b);
        EXPECT_TRUE(a);
        EXPECT_EQ(p->getRefCount(), 3u);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->getRefCount(), 1u);
    p->release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefPtrTest, RefPtr_MoveHandsTheReferenceOnWithoutRetaining) {
    RefPtr<Probe> a = adoptRef(new Probe(&destroyed));
    Probe* p = a.get();
    EXPECT_EQ(p->getRefCount(), 1u);
    RefPtr<Probe> b = std::move(a);
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), p);
    EXPECT_EQ(p->getRefCount(), 1u);
    RefPtr<Probe> c;
    c = std::move(b);
    EXPECT_EQ(p->getRefCount(), 1u);
    RefPtr<Probe>& same = c;
    c = std::move(same);  // onto itself: nothing changes
    EXPECT_EQ(c.get(), p);
    std::vector<RefPtr<Probe>> list;
    list.push_back(std::move(c));
    list.reserve(64);  // the vector moves its elements
    EXPECT_EQ(p->getRefCount(), 1u);
    RefPtr<Ref> base = std::move(list[0]);
    EXPECT_EQ(p->getRefCount(), 1u);
    EXPECT_EQ(destroyed, 0);
    base = nullptr;
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefPtrTest, RefPtr_AdoptTakesAFreshObjectWithoutAnExtraRetain) {
    {
        RefPtr<Probe> a = adoptRef(new Probe(&destroyed));
        EXPECT_EQ(a->getRefCount(), 1u);
        RefPtr<Ref> base = a;  // a copy to a base retains like any copy
        EXPECT_EQ(a->getRefCount(), 2u);
        RefPtr<Derived> d = RefPtr<Derived>::adopt(new Derived(&destroyed));
        RefPtr<Probe> up = d;
        EXPECT_EQ(d->getRefCount(), 2u);
        Probe* raw = a.detach();  // given up without a release: the caller owns it now
        EXPECT_FALSE(a);
        EXPECT_EQ(raw->getRefCount(), 2u);
        raw->release();
    }
    EXPECT_EQ(destroyed, 2);
    RefPtr<Probe> none = adoptRef<Probe>(nullptr);
    EXPECT_FALSE(none);
}

TEST_F(RefPtrTest, RefPtr_ResetRetainsTheNewObjectBeforeReleasingTheOld) {
    RefPtr<Probe> a = adoptRef(new Probe(&destroyed));
    Probe* p = a.get();
    a.reset(p);  // to the object it holds: kept alive
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(p->getRefCount(), 1u);
    const RefPtr<Probe>& same = a;
    a = same;
    EXPECT_EQ(p->getRefCount(), 1u);

    // The old object's destructor reaches the pointer that let go of it: it sees the new object.
    auto* next = new Probe(&destroyed);
    Probe* seen = p;
    p->onDestroy = [&] { seen = a.get(); };
    a.reset(next);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(seen, next);
    EXPECT_EQ(next->getRefCount(), 2u);
    next->release();

    // A destructor that resets the same pointer again: one release each, nothing freed twice.
    next->onDestroy = [&] { a.reset(); };
    a.reset();
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(a);
}
