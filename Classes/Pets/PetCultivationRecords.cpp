/*
 * Reads the pet cultivation answers from a byte stream into plain records, each constructor taking
 * its fields in the order they arrive. A null stream sets `failed` without a read. Lists go
 * through two helpers that test the count against the bytes left before building an entry. A
 * failed record may still hold the fields read so far, so a caller has to test `failed` before
 * using it.
 */
#include "Pets/PetCultivationRecords.h"

#include "WyDataTransStream.h"

namespace {

// n nested entries of a record: a count beyond what the bytes left could hold (at least
// `smallest` bytes an entry) cuts the record short.
template <typename T>
bool readEntries(WyDataTransStream& s, unsigned n, unsigned smallest, std::vector<T>& out) {
    // Dividing avoids a product that could overflow: with 40 bytes left and 18 an entry, 40 / 18
    // is 2, so a count of 3 is refused.
    if (s.failed() || n > s.remaining() / smallest) return false;
    for (unsigned i = 0; i < n; ++i) {
        T entry(&s);
        if (entry.failed) return false;
        out.push_back(entry);
    }
    return true;
}

// A material entry is at least 18 bytes: u32, an empty string (u16), u32, u16, u16, u32.
constexpr unsigned kSmallestMaterial = 18;
// A star is at least a byte and an empty string.
constexpr unsigned kSmallestStar = 3;

// A star has no reading constructor or `failed` of its own, so the stream is tested after each
// one.
bool readStars(WyDataTransStream& s, std::vector<_EudStarInfo_>& out) {
    uint8_t n = 0;
    s >> n;
    if (s.failed() || n > s.remaining() / kSmallestStar) return false;
    for (unsigned i = 0; i < n; ++i) {
        _EudStarInfo_ star;
        s >> star.ucReserve >> star.strText;
        if (s.failed()) return false;
        out.push_back(star);
    }
    return true;
}

}  // namespace

_EudQualInfo_::_EudQualInfo_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> strReserve >> nQual[0] >> nQual[1] >> nQual[2] >> nQualMax[0] >> nQualMax[1] >> nQualMax[2] >>
        uMoney >> uExp >> nThird >> uPoints >> usRate >> ucMaterialCount;
    if (!readEntries(s, ucMaterialCount, kSmallestMaterial, materials)) {
        failed = true;
        return;
    }
    // This material follows the list without a count and is read even when the list is empty.
    second = _EudPromoteQualMaterial_(&s);
    s >> strDescription >> nThirdHeld;
    failed = s.failed() || second.failed;
}

_EudGrowUpInfo_::_EudGrowUpInfo_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> strReserve1 >> strReserve2 >> idIcon >> usGrowth >> usGrowthLimit >> strFirstText >>
        strSecondText >> uMoney >> uExp >> nThird >> uPoints >> usFirstRate >> usSecondRate >> ucMaterialCount;
    if (!readEntries(s, ucMaterialCount, kSmallestMaterial, materials)) {
        failed = true;
        return;
    }
    s >> strDescription >> nThirdHeld;
    failed = s.failed();
}

_EudGrowthStarInfo_::_EudGrowthStarInfo_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> ucLevel;
    // The order matters: the second list starts where the first ends, and || stops at the first
    // failure.
    failed = s.failed() || !readStars(s, first) || !readStars(s, second);
}

__EudRemodeInfo__::__EudRemodeInfo__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> uAttack >> uDefence >> uPhysique >> ucAttackPercent >> ucDefencePercent >> ucPhysiquePercent >>
        strText >> uMoney;
    material = __EudGrowUpMaterial__(&s);
    s >> strDescription;
    failed = s.failed() || material.failed;
}
