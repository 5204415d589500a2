// The records of the batch remodel (89, 90), double talent (92) and evolution (85) answers in field
// notation, and the look-ups their tests share.
#pragma once
#include <string>
#include <vector>

#include "Game/src/ProgressBarEx.h"
#include "Game/src/WyImage.h"
#include "Items/ConfirmationWindow.h"
#include "PetsTestSupport.h"
#include "WyTile.h"
#include "scene2d/Texture2D.h"

namespace petstest {

using Notation = std::vector<std::string>;

// Takes the left side by value, so the caller's list stays unchanged and sums can be chained. Both
// operands are plain std::vector, so argument lookup does not find this operator outside petstest;
// such files need the using directive.
inline Notation operator+(Notation a, const Notation& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The defaults describe a material that is one piece short: 3 needed, 2 owned.
struct Material {
    uint32_t type = 7001;
    std::string name = "洗髓丹";
    uint32_t icon = 1;  // item/50001.png
    uint16_t need = 3;
    uint16_t have = 2;
    uint32_t price = 35;
};

// The order is that of the record and must not change, because fields are read by position. The
// defaults give type 7001, the name, icon 1, need 3, have 2 and price 35.
inline Notation materialFields(const Material& m) {
    return {num("u32", m.type), "str:" + m.name,    num("u32", m.icon),
            num("u16", m.need), num("u16", m.have), num("u32", m.price)};
}

// 89: pet, values, percentages, cost, material.
inline Notation batchInfoFields(uint32_t pet, uint32_t cost, const Material& m = Material()) {
    // The cost here belongs to the remodel itself and is separate from the material's own price at
    // the end of the record.
    return Notation{num("u32", pet), "u32:120", "u32:90", "u32:200", "u8:35", "u8:40", "u8:55", num("u32", cost)} +
           materialFields(m);
}

// 90: pet and ten results; result i has the percentages 10 + i, 20 + i, 30 + i.
inline Notation batchResultFields(uint32_t pet) {
    Notation f = {num("u32", pet)};
    for (int i = 0; i < 10; ++i)
        f = f + Notation{"u32:1", "u32:2", "u32:3", num("u8", 10 + i), num("u8", 20 + i), num("u8", 30 + i)};
    // One pet field and ten results of six fields make 61; result 4, for example, carries the
    // percentages 14, 24 and 34.
    return f;
}

struct Talent {
    uint32_t attack = 100, defence = 80, physique = 60;
    uint8_t attackPercent = 100, defencePercent = 50, physiquePercent = 0;
    uint8_t state = 0;
};

inline Notation talentFields(uint32_t pet, uint32_t countdown, uint32_t price, const Talent& a, const Talent& b,
                             const std::string& text = "第二天赋") {
    // Each talent adds seven fields, so the record has 3 + 14 + 1 = 18. Nothing in it marks which
    // talent is which; a simply comes before b.
    Notation f = {num("u32", pet), num("u32", countdown), num("u32", price)};
    for (const Talent& t : {a, b})
        f = f + Notation{num("u32", t.attack),       num("u32", t.defence),       num("u32", t.physique),
                         num("u8", t.attackPercent), num("u8", t.defencePercent), num("u8", t.physiquePercent),
                         num("u8", t.state)};
    return f + Notation{"str:" + text};
}

struct Form {
    uint32_t look = 0;
    std::vector<std::pair<int, int>> equipment;
};

// 85: needs 100/200/300, the price, the current form, four forms, the material, markup, growth.
inline Notation evolutionFields(uint32_t price, int form, const std::vector<Form>& forms, int growth,
                                const Material& m = Material()) {
    Notation f = {"i32:100", "i32:200", "i32:300", num("u32", price), num("u8", form)};
    // No count of forms is written, so the caller has to pass all four for a complete record. The
    // equipment does carry its count: two pieces give u8:2 and then two pairs of position and
    // type.
    for (const Form& k : forms) {
        f = f + Notation{num("u32", k.look), "str:形象", "u32:0", num("u8", int64_t(k.equipment.size()))};
        for (const auto& [position, type] : k.equipment) f = f + Notation{num("u8", position), num("u32", type)};
    }
    return f + materialFields(m) + Notation{"str:进化说明", num("i32", growth)};
}

// Returns a raw stream that the caller has to free or hand to an owner.
inline WyDataTransStream* streamOf(const Notation& fields) { return wytest::streamFromNotation(1130, fields); }

// Every prefix of a record, each shorter than the whole.
inline std::vector<Notation> cuts(const Notation& whole) {
    // The first prefix is the empty record and the last lacks one field: six material fields give
    // six prefixes, 0 to 5 fields long.
    std::vector<Notation> out;
    for (size_t n = 0; n < whole.size(); ++n) out.emplace_back(whole.begin(), whole.begin() + long(n));
    return out;
}

// Searches the direct children of the UI node and returns the first confirmation, even when
// several are up.
inline ConfirmationWindow* confirmationOnScene() {
    for (scene2d::Node* n : *WyEngine::WyBaseScene::getRunningScene()->getUINode()->getChildren())
        if (auto* c = dynamic_cast<ConfirmationWindow*>(n)) return c;
    return nullptr;
}

// The confirmation's OK tapped.
inline void confirm() {
    // ASSERT leaves this helper only; the calling test records the failure and runs on.
    ConfirmationWindow* c = confirmationOnScene();
    ASSERT_NE(c, nullptr);
    tapNode(c->getSureButton());
}

// A missing node, or one that is not a label, gives a fully transparent colour. The colours below
// all have alpha 255, so the fallback cannot match them by accident.
inline scene2d::Color4B labelColour(WyEngine::WyNode* root, const char* path) {
    auto* label = dynamic_cast<WyEngine::WyLabel*>(nodeAt(root, path));
    return label ? label->getColor() : scene2d::Color4B(0, 0, 0, 0);
}

inline const scene2d::Color4B kRed(254, 95, 106, 255);
inline const scene2d::Color4B kGold(247, 213, 76, 255);
inline const scene2d::Color4B kGreen(145, 221, 12, 255);
inline const scene2d::Color4B kWhiteText(255, 255, 255, 255);
inline const scene2d::Color4B kGrey(134, 134, 134, 255);

// Needs a hero with user info in place; if either is absent nothing is set, and the calling test
// runs on with a failure recorded.
inline void setMoney(uint32_t money, uint32_t points) {
    ASSERT_NE(Hero::_singleton, nullptr);
    ASSERT_NE(Hero::_singleton->userInfo(), nullptr);
    Hero::_singleton->userInfo()->uMoney = money;
    Hero::_singleton->userInfo()->uEmoney = points;
}

// True when the image shows the picture of that resource.
inline bool showsImage(WyEngine::WyNode* node, const char* resource) {
    // Compares texture pointers, not pixels, so it relies on tiles of the same file sharing one
    // texture. A null node, an unknown resource or an image without a tile gives false.
    auto* image = dynamic_cast<WyEngine::WyImage*>(node);
    const WyString path = resourceImagePath(resource);
    WyTile* tile = path.isEmpty() ? nullptr : WyTile::tileWithFile(path.getData());
    return image && image->getTile() && tile && image->getTile()->getTexture() == tile->getTexture();
}

inline void tapPath(WyEngine::WyNode* root, const char* path) {
    scene2d::Node* n = nodeAt(root, path);
    ASSERT_NE(n, nullptr) << path;
    tapNode(n);
}

// The window of the tag once an answer has opened it, its push slide over.
template <typename T>
T* waitForWindow(int tag) {
    // Null when the window does not come up in time. It is looked up again after settle(), so a
    // window that closed meanwhile gives null and not a stale pointer.
    if (!scene2d::test::pumpUntil([&] { return openWindow<T>(tag) != nullptr; })) return nullptr;
    settle();
    return openWindow<T>(tag);
}

}  // namespace petstest
