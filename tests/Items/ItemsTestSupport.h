// Shared set-up of the item tests: the widget harness over the compiled resource tree with a running
// WyBaseScene, the game singletons put back between tests, a hero with a user record, the net probe
// recording offline, and item records in field notation.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../Widgets/WidgetsTestSupport.h"
#include "Game/src/WyActivityIndicator.h"
#include "Game/src/WyNavigationController.h"
#include "GameTestSupport.h"
#include "Items/BagNode.h"
#include "Items/HeroBagController.h"
#include "Items/ItemCtrl.h"
#include "Items/TempBag.h"
#include "Pets/PetSystem.h"
#include "ScriptSupport/UIEditorParser.h"
#include "World/Hero.h"
#include "World/NPCDialog.h"
#include "WyDataTransStream.h"
#include "WyDetectLog.h"
#include "WyMessageCenter.h"
#include "WyNetProbe.h"
#include "WyTesting.h"

namespace items_test {

constexpr uint32_t kHeroId = 1001;

// One item record as the server writes it.
struct Rec {
    uint32_t id = 1;
    uint32_t owner = kHeroId;
    uint16_t amount = 1;
    uint16_t limit = 1;
    uint8_t position = 0;
    uint16_t grid = 0;
    uint32_t type = 100000001;  // equipment
    std::string name = "Sword";
    uint16_t kind = 0;
    uint32_t icon = 1;
    int16_t plus = 0;
    uint8_t upgradeable = 0;
};

inline std::vector<std::string> recordFields(const Rec& r) {
    auto n = [](const char* t, int64_t v) { return std::string(t) + ":" + std::to_string(v); };
    return {n("u32", r.id),
            n("u32", r.owner),
            n("u16", r.amount),
            n("u16", r.limit),
            n("u8", r.position),
            n("u16", r.grid),
            n("u16", 0),
            n("u32", 0),
            n("u32", 10),
            n("u32", r.type),
            "str:" + r.name,
            n("u16", 0),
            n("u16", r.kind),
            n("u8", 1),
            n("u32", r.icon),
            n("i16", r.plus),
            "str:",
            n("u8", 0),
            "str:first",
            "str:second",
            "str:" + r.name,
            n("u8", r.upgradeable)};
}

// 1008 of kind 1 with one record.
inline std::vector<std::string> itemMessage(const Rec& r, int kind = 1) {
    std::vector<std::string> f = {"u8:" + std::to_string(kind)};
    const std::vector<std::string> rec = recordFields(r);
    f.insert(f.end(), rec.begin(), rec.end());
    return f;
}

inline void inject(uint16_t id, const std::vector<std::string>& fields) {
    WyMessageCenter::getInstance()->inject(id, fields);
}

inline void giveRecord(const Rec& r) { inject(1008, itemMessage(r)); }

// A pet record of 1127 action 1 (after the action code), in field notation: a fight flag of 0
// is standby, type 1 a mount.
inline std::vector<std::string> petFields(uint32_t id, uint32_t owner, const std::string& name, uint32_t fight,
                                          uint16_t type = 0) {
    auto n = [](const char* t, int64_t v) { return std::string(t) + ":" + std::to_string(v); };
    return {n("u32", id), n("u32", 7904), n("u32", owner), "str:" + name,  n("u16", 10), n("u32", fight), n("u16", 0),
            n("u8", 0),   n("u32", 0),    n("u32", 0),     n("u16", type), n("u32", 0),  n("u8", 0),      n("i32", 0),
            n("u32", 1),  n("u16", 100),  n("u16", 50),    n("u32", 0),    n("u8", 0)};
}

// The pet system's roster gets the pet, as the map layer hands it 1127 action 1.
inline void givePet(uint32_t id, uint32_t owner, const std::string& name, uint32_t fight, uint16_t type = 0) {
    std::vector<WyField> fields;
    ASSERT_TRUE(wytest::parseFields(petFields(id, owner, name, fight, type), fields));
    WyDataTransStream* s = WyDataTransStream::fromFields(1127, fields);
    PetSystem::getSingleton()->onMsgAddPet(s);
    s->release();
}

// The ids of a list in order.
inline std::vector<uint32_t> ids(const ItemList& list) {
    std::vector<uint32_t> out;
    for (const ItemEx* i : list) out.push_back(i->itemId);
    return out;
}

// What went out with the id, in field notation.
inline std::vector<std::vector<std::string>> sentFields(uint16_t id) {
    std::vector<std::vector<std::string>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(wytest::formatFields(m.fields));
    return out;
}

// The trace-log lines recorded so far that hold the text.
inline int traceLinesWith(const std::string& text) {
    int n = 0;
    for (const std::string& line : WyDetectLog::getInstance()->recorded())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

// The widget harness with the item control, a hero of id 1001 and the net probe offline.
class ItemsTest : public widgets_test::WidgetsTest {
protected:
    explicit ItemsTest(bool drawing = false) : widgets_test::WidgetsTest(drawing) {}
    ItemsTest(bool drawing, float frameWidth, float frameHeight)
        : widgets_test::WidgetsTest(drawing, frameWidth, frameHeight) {}

    void SetUp() override {
        widgets_test::WidgetsTest::SetUp();
        gametest::resetGameSingletons();
        WyNetProbe::setOffline(true);
        WyNetProbe::setRecording(true);
        WyDetectLog::getInstance()->setRecording(true);
        giveHeroRecord();
        items = ItemCtrl::getSingleton();
    }
    void TearDown() override {
        gametest::resetGameSingletons();
        NPCDialog::purgeSingleton();
        UIEditorParser::purgeSingleton();
        widgets_test::WidgetsTest::TearDown();
    }

    static void giveHeroRecord(const gametest::UserRecord& r = gametest::UserRecord()) {
        WyDataTransStream* s = WyDataTransStream::fromFields(1006, gametest::userRecordFields(r));
        Hero::getSingleton()->updateWithServerInfo(s);
        s->release();
    }
    WyEngine::WyNavigationController* stack() const { return m_scene->getNavigationController(); }
    static bool busy() {
        return WyEngine::WyActivityIndicator::_singleton && WyEngine::WyActivityIndicator::_singleton->isShown();
    }

    ItemCtrl* items = nullptr;
};

// Records what a grid reports.
class GridListener : public BagNodeDelegate {
public:
    std::vector<std::string> calls;
    void onBagNodeDragToPosition(ItemEx* item, const scene2d::Point&) override {
        calls.push_back("drag " + std::to_string(item->itemId));
    }
    void onBagNodeTouch(WyEngine::WyButton*, ItemEx* item, int index) override {
        calls.push_back("touch " + std::to_string(item->itemId) + " " + std::to_string(index));
    }
    void onBagNodeTouchSel(int index) override { calls.push_back("empty " + std::to_string(index)); }
    void onFuntionLeftBtnClick(scene2d::Node*) override { calls.push_back("left"); }
    void onFuntionRightBtnClick(scene2d::Node*) override { calls.push_back("right"); }
    void onFuntionLeftMostBtnClick(scene2d::Node*) override { calls.push_back("leftmost"); }
};

// The centre of a node in world coordinates.
inline scene2d::Point centreOf(scene2d::Node* node) {
    const scene2d::Size& s = node->getContentSize();
    return node->toWorld(scene2d::Point(s.width / 2, s.height / 2));
}

}  // namespace items_test
