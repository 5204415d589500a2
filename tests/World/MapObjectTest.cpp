// The map object base: its places loaded from real appearance PNGs (each place shows only the image
// it asked for last), its look built from a look face, its copy and its title decoration.
#include <gtest/gtest.h>

#include "Items/SetEquipmentCtrl.h"
#include "LooksTestSupport.h"
#include "World/LookfaceParser.h"
#include "World/TitleAttribute.h"
#include "scene2d/Testing.h"

using looks_test::LooksTest;
using scene2d::RefPtr;

using MapObjectTest = LooksTest;

TEST_F(MapObjectTest, MapObject_SetEquipmentEmptiesAtOnceLoadsOneImageOrDoesNothing) {
    const std::string red = writeItem(42);
    writeItem(5);
    writeItem(7);
    struct Case {
        int slot, item;
        int place;   // the place that changes, -1 none
        bool loads;  // an image load is asked for
    };
    const Case cases[] = {
        {3, 0, 3, false},                         // empties place 3 at once
        {3, -8, 3, false},                        // so does a negative item
        {30, 5, -1, false},                       // no place 30
        {26, 5, -1, false},                       // 26 is past the last place
        {255, 0, -1, false},                      // the place of unmapped slots, even with an empty value
        {-1, 0, -1, false},  {19, 42, 19, true},  // one image into place 19 only
        {0, 404, -1, false},                      // no such file: nothing is loaded
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << "," << c.item);
        RefPtr<MapObject> role = newReadyRole();
        for (int p = 0; p < WyRole::kPlaceCount; ++p) {
            role->setEquipment(p, 7);
        }
        ASSERT_TRUE(finishLoads());
        role->setEquipment(c.slot, c.item);
        EXPECT_EQ(WyAsyncLoadImage::pendingCount(), c.loads ? 1 : 0);
        if (c.place >= 0 && !c.loads) {
            EXPECT_EQ(role->getPlaceTexture(c.place), nullptr);
        }
        ASSERT_TRUE(finishLoads());
        for (int p = 0; p < WyRole::kPlaceCount; ++p) {
            SCOPED_TRACE(p);
            if (p != c.place) {
                EXPECT_NE(placePath(role.get(), p).find("/7.png"), std::string::npos);
            } else if (c.loads) {
                EXPECT_EQ(placePath(role.get(), p), red);
            } else {
                EXPECT_EQ(role->getPlaceTexture(p), nullptr);
            }
        }
    }
}

TEST_F(MapObjectTest, MapObject_ALateLoadForAnEmptiedPlaceIsDropped) {
    writeItem(42);
    RefPtr<MapObject> role = newReadyRole();
    role->setEquipment(19, 42);
    role->setEquipment(19, 0);
    ASSERT_TRUE(finishLoads());
    EXPECT_EQ(role->getPlaceTexture(19), nullptr);
    EXPECT_EQ(role->getEquipment(19), 0);
}

TEST_F(MapObjectTest, MapObject_AnEarlierLoadFinishingLastIsDropped) {
    const std::string first = writeItem(42, {200, 0, 0, 255});
    const std::string second = writeItem(43, {0, 0, 200, 255});
    RefPtr<MapObject> role = newReadyRole();
    // Both in flight; whichever order they finish in, the place shows the one asked for last.
    role->setEquipment(19, 42);
    role->setEquipment(19, 43);
    ASSERT_TRUE(finishLoads());
    EXPECT_EQ(placePath(role.get(), 19), second);
    // The first load's completion arriving after the second one.
    WyTexture2D* late = WyAsyncLoadImage::findTexture(first);
    if (!late) {
        RefPtr<MapObject> other = newReadyRole();
        other->setEquipment(19, 42);
        ASSERT_TRUE(finishLoads());
        late = WyAsyncLoadImage::findTexture(first);
    }
    ASSERT_NE(late, nullptr);
    role->loadEffect5CompletedCallback(late);
    EXPECT_EQ(placePath(role.get(), 19), second);
    // A missing image asked for last also drops the earlier load.
    role->setEquipment(19, 42);
    role->setEquipment(19, 404);
    ASSERT_TRUE(finishLoads());
    EXPECT_EQ(placePath(role.get(), 19), second);
}

TEST_F(MapObjectTest, MapObject_EveryPlaceLoadsThroughItsOwnCallback) {
    RefPtr<MapObject> role = newReadyRole();
    for (int p = 0; p < WyRole::kPlaceCount; ++p) writeItem(1000 + p);
    for (int p = 0; p < WyRole::kPlaceCount; ++p) role->setEquipment(p, 1000 + p);
    ASSERT_TRUE(finishLoads());
    for (int p = 0; p < WyRole::kPlaceCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_NE(placePath(role.get(), p).find("/" + std::to_string(1000 + p) + ".png"), std::string::npos);
        EXPECT_EQ(role->getEquipment(p), 1000 + p);
    }
    EXPECT_EQ(MapObject::placeCallback(26), nullptr);
    EXPECT_EQ(MapObject::placeCallback(-1), nullptr);
}

TEST_F(MapObjectTest, MapObject_NoImagesBeforeTheRoleHasAnAnimation) {
    writeItem(42);
    RefPtr<MapObject> role = RefPtr<MapObject>::adopt(new MapObject());
    role->setEquipment(19, 42);
    EXPECT_EQ(WyAsyncLoadImage::pendingCount(), 0);
    ASSERT_TRUE(finishLoads());
    EXPECT_EQ(role->getPlaceTexture(19), nullptr);
}

TEST_F(MapObjectTest, MapObject_InitWithLookfaceBuildsTheLookAndTheDefaultBody) {
    struct Case {
        int lookface;
        bool alternate;
        bool result;
        int group, key;
        int k;  // default body layers 7001xx + k, 0 none
    };
    const Case cases[] = {
        {100101, false, true, 101000, 10, 1},  // sex 1, race 1
        {200203, false, true, 101000, 30, 6},  // sex 2, race 3, profession 2 stands with 30
        {100102, true, true, 102000, 10, 3},   // a battle figure
        {300000, false, false, 0, 0, 0},       // no such kind
        {790100, false, false, 0, 0, 0},       // its group is missing: the alternate flag's value
        {790100, true, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lookface);
        RefPtr<MapObject> role = RefPtr<MapObject>::adopt(new MapObject());
        role->setPosition(scene2d::Point(100, 200));
        EXPECT_EQ(role->initWithLookfaceObject(c.lookface, c.alternate), c.result);
        if (c.group == 0) {
            EXPECT_EQ(role->getAnimation(), nullptr);
            continue;
        }
        ASSERT_NE(role->getAnimation(), nullptr);
        EXPECT_EQ(role->getCurAnimation(), role->getAnimation());
        EXPECT_EQ(role->getAnimation()->getGroupId(), c.group);
        EXPECT_EQ(role->getAnimation()->getKey(), c.key);
        EXPECT_EQ(role->getAnimation()->getPosition(), scene2d::Point(100, 200));
        ASSERT_NE(role->getLookfaceObject(), nullptr);
        EXPECT_EQ(role->getLookfaceObject()->getLookface(), c.lookface);
        EXPECT_EQ(role->getEquipment(0), 700100 + c.k);
        EXPECT_EQ(role->getEquipment(1), 700200 + c.k);
        EXPECT_EQ(role->getEquipment(2), 700300 + c.k);
        EXPECT_EQ(role->getEquipment(3), 700500 + c.k);
        EXPECT_EQ(role->getEquipment(4), 700600 + c.k);
    }
    // An unknown look face drops the previous look.
    RefPtr<MapObject> role = RefPtr<MapObject>::adopt(new MapObject());
    ASSERT_TRUE(role->initWithLookfaceObject(100101, false));
    EXPECT_FALSE(role->initWithLookfaceObject(0, false));
    EXPECT_EQ(role->getLookfaceObject(), nullptr);
}

TEST_F(MapObjectTest, MapObject_AMountLookClearsThePlacesAndSetsTheMount) {
    // 850001: group 850000 has no stand animation, so the look goes back to the map group.
    RefPtr<MapObject> role = newReadyRole();
    role->setEquipment(5, 77);
    role->setEquipment(18, 800300);
    EXPECT_FALSE(role->initWithLookfaceObject(850001, false));
    ASSERT_NE(role->getLookfaceObject(), nullptr);
    EXPECT_EQ(role->getLookfaceObject()->getLookface(), 850001);
    EXPECT_EQ(role->getLookfaceObject()->getAnimationGroupId(), 101000);
    for (int p = 0; p < WyRole::kPlaceCount; ++p) EXPECT_EQ(role->getEquipment(p), 0) << p;
}

TEST_F(MapObjectTest, MapObject_CopyKeepsLookEquipmentAndIds) {
    writeItem(42);
    RefPtr<MapObject> role = RefPtr<MapObject>::adopt(new MapObject());
    ASSERT_TRUE(role->initWithLookfaceObject(200203, false));
    role->setDirect(MapObject::kDirectionLeft);
    role->setOwnerID(9);
    role->setRoleID(77);
    role->setTag(77);
    role->setEquipment(19, 42);
    ASSERT_TRUE(finishLoads());

    RefPtr<MapObject> copy(dynamic_cast<MapObject*>(role->copyWithZone(nullptr)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getRefCount(), 2u);  // ours and the autorelease pool's
    EXPECT_EQ(copy->getDirect(), MapObject::kDirectionLeft);
    EXPECT_EQ(copy->getOwnerID(), 9u);
    EXPECT_EQ(copy->getRoleID(), 77u);
    EXPECT_EQ(copy->getTag(), 77);
    ASSERT_NE(copy->getLookfaceObject(), nullptr);
    EXPECT_NE(copy->getLookfaceObject(), role->getLookfaceObject());
    EXPECT_EQ(copy->getLookfaceObject()->getLookface(), 200203);
    ASSERT_NE(copy->getAnimation(), nullptr);
    EXPECT_EQ(copy->getCurAnimation(), copy->getAnimation());
    EXPECT_EQ(copy->getAnimation()->getKey(), 30);
    EXPECT_EQ(copy->getPlaceTexture(19), role->getPlaceTexture(19));
    EXPECT_EQ(copy->getEquipment(0), 700106);
    EXPECT_NE(copy->getTitleAttribute(), role->getTitleAttribute());

    // Into a given object.
    RefPtr<MapObject> target = RefPtr<MapObject>::adopt(new MapObject());
    scene2d::Zone zone;
    zone.copyObject = target.get();
    EXPECT_EQ(role->copyWithZone(&zone), target.get());
    EXPECT_EQ(target->getRefCount(), 1u);
    EXPECT_EQ(target->getRoleID(), 77u);
}

TEST_F(MapObjectTest, MapObject_TitleDecorationLivesWithTheRoleAndIsDetachedAfter) {
    auto* role = new MapObject();
    TitleAttribute* title = role->getTitleAttribute();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getRole(), role);
    EXPECT_EQ(role->getDirect(), 0);
    EXPECT_EQ(role->getOwnerID(), 0u);
    EXPECT_EQ(role->getRoleID(), 0u);
    EXPECT_FALSE(role->init());
    title->retain();  // a script keeps it
    role->release();
    EXPECT_EQ(title->getRole(), nullptr);
    EXPECT_EQ(title->getRefCount(), 1u);
    title->release();
}
