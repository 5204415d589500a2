// Answers of the pet cultivation window in field notation, and the window opened through the pet
// roster, shared by the cultivation tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Game/src/WyProgressBar.h"
#include "Game/src/WyWindow.h"
#include "Items/ConfirmationWindow.h"
#include "Items/ItemCtrl.h"
#include "Items/ItemEx.h"
#include "Pets/PetEvolutionUI.h"
#include "PetsTestSupport.h"
#include "World/Hero.h"
#include "World/WorldRecords.h"
#include "WyDetectLog.h"

namespace cultivationtest {

using petstest::num;
using Strings = std::vector<std::string>;

// The defaults describe a shortage, one held against three needed, so labels start out red. The
// type is above 2147483647, so reading it as a signed 32-bit number would spoil it.
struct Material {
    uint32_t type = 3000007001;
    std::string name = "Stone";
    uint32_t icon = 1;
    uint16_t need = 3;
    uint16_t have = 1;
    // Wide enough for both wire forms of the price, u32 and i32.
    int64_t price = 35;
};

inline void append(Strings& out, const Strings& more) { out.insert(out.end(), more.begin(), more.end()); }

// A material entry; the aptitude records carry a signed price.
inline Strings materialFields(const Material& m, bool signedPrice = false) {
    // The order is the wire order. The flag changes only the prefix of the price: 35 is written as
    // an i32 in aptitude records and as a u32 elsewhere.
    return {num("u32", m.type), "str:" + m.name,    num("u32", m.icon),
            num("u16", m.need), num("u16", m.have), num(signedPrice ? "i32" : "u32", m.price)};
}

struct Basic {
    // Kept as the first member so that Basic{12} changes the pet alone and leaves the other
    // defaults in place.
    uint32_t pet = 11;
    uint32_t attack = 1200, defence = 900, physique = 700;
    uint8_t percents[3] = {35, 50, 100};
    std::string text = "attr text", description = "attr description";
};

// Answer 82: the three values come first, then their three percentages in the same order, then the
// two texts.
inline Strings basicFields(const Basic& b = Basic()) {
    return {num("u32", b.pet),        num("u32", b.attack),     num("u32", b.defence),
            num("u32", b.physique),   num("u8", b.percents[0]), num("u8", b.percents[1]),
            num("u8", b.percents[2]), "str:" + b.text,          "str:" + b.description};
}

struct Qual {
    uint32_t pet = 11;
    int32_t cur[3] = {600, 300, 0};
    int32_t max[3] = {800, 800, 800};
    uint32_t money = 500, exp = 0;
    // A cost that is measured against held, not against a hero field: 5 with 4 held is short, 5
    // with 5 held is enough.
    int32_t third = 0;
    uint32_t points = 0;
    uint16_t rate = 60;
    // A list of varying length, sent with a count in front; the second material is a single entry
    // without a count.
    std::vector<Material> first = {Material()};
    Material second{3000007002, "Dust", 2, 2, 5, 20};
    std::string description = "qual description";
    int32_t held = 0;
};

// Answer 83. The three current values all precede the three maxima; they are not sent as pairs.
inline Strings qualFields(const Qual& q = Qual()) {
    Strings f = {num("u32", q.pet), "str:hidden"};
    for (int32_t v : q.cur) f.push_back(num("i32", v));
    for (int32_t v : q.max) f.push_back(num("i32", v));
    // The count closing this group must equal the number of entries appended next, or the reader
    // would take later fields for materials.
    append(f, {num("u32", q.money), num("u32", q.exp), num("i32", q.third), num("u32", q.points), num("u16", q.rate),
               num("u8", int(q.first.size()))});
    for (const Material& m : q.first) append(f, materialFields(m, true));
    append(f, materialFields(q.second, true));
    append(f, {"str:" + q.description, num("i32", q.held)});
    return f;
}

// Answer 78's values. Four seeds are needed and one is held, so four in the bag is the smallest
// count that turns the labels white.
struct Grow {
    uint32_t pet = 11;
    uint32_t icon = 3;
    uint16_t growth = 1200, limit = 1500;
    std::string first = "first text", second = "second text";
    uint32_t money = 300, exp = 0;
    int32_t third = 0;
    uint32_t points = 0;
    uint16_t rate1 = 40, rate2 = 60;
    std::vector<Material> materials = {Material{3000007003, "Seed", 3, 4, 1, 12}};
    std::string description = "grow description";
    int32_t held = 0;
};

// Unlike the aptitude record, this one has a single counted material list with unsigned prices,
// and two rates in place of one.
inline Strings growFields(const Grow& g = Grow()) {
    Strings f = {num("u32", g.pet),
                 "str:a",
                 "str:b",
                 num("u32", g.icon),
                 num("u16", g.growth),
                 num("u16", g.limit),
                 "str:" + g.first,
                 "str:" + g.second,
                 num("u32", g.money),
                 num("u32", g.exp),
                 num("i32", g.third),
                 num("u32", g.points),
                 num("u16", g.rate1),
                 num("u16", g.rate2),
                 num("u8", int(g.materials.size()))};
    for (const Material& m : g.materials) append(f, materialFields(m));
    append(f, {"str:" + g.description, num("i32", g.held)});
    return f;
}

// 81: the level, the first list, the second list; star i of a list says "<list><i>".
inline Strings starFields(int level, int firstCount, int secondCount) {
    // The record has no pet id. For example, level 19 with counts 2 and 3 gives u8:19, u8:2, two
    // stars, u8:3, three stars, each star being a u8 and a text. Counts travel as u8, so 255 is
    // the highest.
    Strings f = {num("u8", level), num("u8", firstCount)};
    for (int i = 0; i < firstCount; ++i) append(f, {"u8:0", "str:first" + std::to_string(i)});
    f.push_back(num("u8", secondCount));
    for (int i = 0; i < secondCount; ++i) append(f, {"u8:0", "str:second" + std::to_string(i)});
    return f;
}

struct Wash {
    uint32_t pet = 11;
    uint32_t values[3] = {1300, 1000, 800};
    // Full, half and empty, so one answer covers both ends of the bars and the middle.
    uint8_t percents[3] = {100, 50, 0};
    std::string text = "wash text";
    uint32_t money = 2000;
    Material material{3000007004, "Water", 4, 2, 1, 35};
    std::string description = "wash description";
};

// Answer 87: one material without a count in front of it, and its price is unsigned.
inline Strings washFields(const Wash& w = Wash()) {
    Strings f = {num("u32", w.pet),        num("u32", w.values[0]),  num("u32", w.values[1]),
                 num("u32", w.values[2]),  num("u8", w.percents[0]), num("u8", w.percents[1]),
                 num("u8", w.percents[2]), "str:" + w.text,          num("u32", w.money)};
    append(f, materialFields(w.material));
    f.push_back("str:" + w.description);
    return f;
}

// Needs a running scene; there is no check for a missing one.
inline WyEngine::WyNode* uiNode() { return WyEngine::WyBaseScene::getRunningScene()->getUINode(); }

// The children of the UI node of a type (and, for windows, a tag).
template <typename T>
std::vector<T*> onUiNode(int tag = -1) {
    // A snapshot of borrowed pointers. Taps open and close windows, so callers search again after
    // each tap and do not keep an old result. The default tag of -1 accepts any tag.
    std::vector<T*> out;
    const scene2d::NodeArray* children = uiNode()->getChildren();
    for (int i = 0; i < children->count(); ++i)
        if (auto* n = dynamic_cast<T*>(children->at(i)))
            if (tag < 0 || n->getTag() == tag) out.push_back(n);
    return out;
}

inline std::string boxText(WyEngine::WyNode* root, const char* path) {
    auto* box = dynamic_cast<WyEngine::WyTextBox*>(petstest::nodeAt(root, path));
    // The marker keeps a missing box apart from one whose text is empty.
    return box ? box->getText() : std::string("<none>");
}

inline scene2d::Color4B labelColour(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(petstest::nodeAt(root, path));
    return label ? label->getColor() : scene2d::Color4B(0, 0, 0, 0);
}

inline unsigned barValue(WyEngine::WyNode* root, const char* path) {
    auto* bar = dynamic_cast<WyEngine::WyProgressBar*>(petstest::nodeAt(root, path));
    // A missing bar must not look like an empty one: 0 is a valid value, 9999 is not one the tests
    // expect.
    return bar ? bar->getValue() : 9999;
}

inline void tapPath(WyEngine::WyNode* root, const char* path) {
    scene2d::Node* n = petstest::nodeAt(root, path);
    // A failed assertion leaves only this helper; the calling test carries on with its next line.
    ASSERT_NE(n, nullptr) << path;
    petstest::tapNode(n);
}

// Points at the live record of the hero, so tests set money and the other amounts by writing
// through it.
inline __SRV_USER_INFO__* heroInfo() { return Hero::getSingleton()->userInfo(); }

// The fixture: the game scene, the roster and the window opened by an answer 82.
class CultivationFixture : public petstest::PetFixture {
public:
    CultivationFixture() {
        // The bag controller exists before any window does, and log recording starts here so that
        // logLines has lines to count.
        ItemCtrl::getSingleton();
        WyDetectLog::getInstance()->setRecording(true);
    }
    ~CultivationFixture() {
        ItemCtrl::purgeSingleton();
        WyDetectLog::getInstance()->setRecording(false);
    }

    PetEvolutionUI* open(const Basic& b = Basic()) {
        petstest::answer(82, basicFields(b));
        petstest::settle();
        // Clearing after settling drops whatever the opening itself sent, so tests see only the
        // requests they cause. Called with the window already open, this refills it and returns
        // the same pointer.
        WyNetProbe::clear();
        return petstest::openWindow<PetEvolutionUI>(PetEvolutionUI::kWindowTag);
    }

    // The count covers what has been recorded so far, so a test compares the numbers before and
    // after a step.
    static int logLines(const std::string& text) {
        int n = 0;
        for (const std::string& line : WyDetectLog::getInstance()->recorded())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    // n pieces of an item type in the bag, then the bag refresh.
    static void bagHolds(uint32_t type, int16_t n) {
        // Static, so ids keep rising across calls and tests and no two pieces share one.
        static uint32_t nextId = 900000;
        auto* item = new ItemEx(++nextId, type, n);
        item->amountLimit = 99;
        // The piece goes in before the refresh, because the refresh is what makes the window count
        // the bag again. Repeated calls add to what is already there.
        ItemCtrl::getSingleton()->bagItems.push_back(item);
        ItemCtrl::getSingleton()->refresh();
    }
};

}  // namespace cultivationtest
