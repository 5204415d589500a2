// What the pet cultivation windows share about materials: the material entry nested in their
// records, a flat copy of it that nodes and windows keep, the colours, the 12/15/18 font rules and
// the owned-count label drawn on a material's image.
#pragma once
#include <cstdint>

#include "WyString.h"
#include "scene2d/Types.h"

class WyDataTransStream;
namespace WyEngine {
class WyLabel;
class WyNode;
}  // namespace WyEngine

// One material entry: item type, name, icon, amount needed, amount held when sent, price of one.
struct __EudGrowUpMaterial__ {
    uint32_t idType = 0;
    WyString strName;
    uint32_t idIcon = 0;
    uint16_t usNeed = 0;
    uint16_t usHave = 0;
    uint32_t uPrice = 0;

    bool failed = false;

    __EudGrowUpMaterial__() = default;
    explicit __EudGrowUpMaterial__(WyDataTransStream* stream);
};

// The same six fields with a signed price (the aptitude records).
struct _EudPromoteQualMaterial_ {
    uint32_t idType = 0;
    WyString strName;
    uint32_t idIcon = 0;
    uint16_t usNeed = 0;
    uint16_t usHave = 0;
    int32_t nPrice = 0;

    bool failed = false;

    _EudPromoteQualMaterial_() = default;
    explicit _EudPromoteQualMaterial_(WyDataTransStream* stream);
};

// A flat copy of a material entry, safe to keep in script-content bytes: no pointer, the name cut
// to a fixed size (whole UTF-8 characters, zero-terminated).
#pragma pack(push, 1)
struct PetMaterialContent {
    static constexpr unsigned kNameSize = 64;
    uint32_t idType = 0;
    uint32_t idIcon = 0;
    uint16_t usNeed = 0;
    uint16_t usHave = 0;
    int64_t price = 0;
    char name[kNameSize] = {};

    PetMaterialContent() = default;
    explicit PetMaterialContent(const __EudGrowUpMaterial__& m);
    explicit PetMaterialContent(const _EudPromoteQualMaterial_& m);
    void setName(const char* text);
    // The copy a node carries; false (and `out` untouched) when the node holds no whole copy.
    static bool fromNode(const WyEngine::WyNode* node, PetMaterialContent& out);
    void putOn(WyEngine::WyNode* node) const;
};
#pragma pack(pop)

// Colours of the cultivation windows.
namespace PetColor {
inline scene2d::Color4B windowGrey() { return {134, 134, 134, 255}; }
inline scene2d::Color4B panel() { return {30, 43, 55, 255}; }
inline scene2d::Color4B dialog() { return {13, 27, 38, 255}; }
inline scene2d::Color4B red() { return {254, 95, 106, 255}; }
inline scene2d::Color4B gold() { return {247, 213, 76, 255}; }
inline scene2d::Color4B green() { return {145, 221, 12, 255}; }
inline scene2d::Color4B white() { return {255, 255, 255, 255}; }
}  // namespace PetColor

// The font rule of a base size (12, 15 or 18): the base on device type 6, otherwise the integer
// part of horizontal design scale x base x the content scale factor.
int petFontSize(int base);
inline int petFont12() { return petFontSize(12); }
inline int petFont15() { return petFontSize(15); }
inline int petFont18() { return petFontSize(18); }
constexpr const char* kPetFont = "Arial";

enum : int {
    kOwnedCountTag = 10,
};
// How far left of the image's right edge the owned count starts: 6 points per digit, from
// 6 below 10 to 30 from 10000 on.
int ownedCountOffset(uint32_t owned);
// The owned-count label (tag 10, gold, 12 rule) of a material's image node, made when missing and
// placed at (width - offset, 0); null for a null node or a child 10 that is not a label.
WyEngine::WyLabel* setOwnedCountLabel(WyEngine::WyNode* image, uint32_t owned);
