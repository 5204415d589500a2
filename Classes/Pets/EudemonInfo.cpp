/*
 * Decodes pet messages into plain records, each constructor reading its fields in wire order. The
 * type of a member picks the read, so changing a type or the order shifts everything after it. A
 * null stream or one that runs out sets `failed`, which callers must test first, because a short
 * record can be partly filled. Equipment lists share readEquipment, which takes its count from the
 * byte read just before.
 */
#include "Pets/EudemonInfo.h"

#include "WyDataTransStream.h"

namespace {

// n (position, item type) pairs into the map; a repeated position keeps its last value.
void readEquipment(WyDataTransStream& s, unsigned n, std::map<uint8_t, int32_t>& out) {
    for (unsigned i = 0; i < n && !s.failed(); ++i) {
        uint8_t position = 0;
        int32_t type = 0;
        s >> position >> type;
        // A pair cut in half is not stored. Pairs (3, 100) and (3, 200) leave the single entry 3
        // -> 200, so the map can be smaller than the announced amount.
        if (!s.failed()) out[position] = type;
    }
}

}  // namespace

__SRV_EUDEMON_INFO__::__SRV_EUDEMON_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> idLookface >> idOwner >> strName >> usLevel >> uFightFlag >> usReserve1 >> ucViewFlag >>
        uReserve2 >> uReserve3 >> usType >> uReserve4 >> ucReserve5 >> nReserve6 >> idIcon >> usLife >> usMana >>
        uReserve7 >> ucEquipAmount;
    readEquipment(s, ucEquipAmount, mapEquip);
    failed = s.failed();
}

__EudemonAttrNum__::__EudemonAttrNum__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> count;
    // Eight bytes a change: a count beyond what is left is cut short, and so dropped.
    if (!s.failed() && count > s.remaining() / 8) {
        // With 20 bytes left, 20 / 8 = 2, so a count of 3 is refused. Dividing avoids the overflow
        // that count * 8 could have. `attrs` stays empty here while `count` keeps the announced
        // number.
        failed = true;
        return;
    }
    for (uint32_t i = 0; i < count && !s.failed(); ++i) {
        __EudemonAttr__ attr;
        s >> attr.code >> attr.value;
        if (!s.failed()) attrs.push_back(attr);
    }
    failed = s.failed();
}

__RoleDat__::__RoleDat__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> uReserve >> ucAmount;
    readEquipment(s, ucAmount, mapEquip);
    failed = s.failed();
}

__EudLookfaceChg__::__EudLookfaceChg__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> idEudemon >> idLookface;
    // Continues on the same stream right behind the two ids, so it has to come after them.
    roleDat = __RoleDat__(stream);
    failed = stream->failed() || roleDat.failed;
}

_MSG_ChatEudInfo_::_MSG_ChatEudInfo_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    // The level is one byte here, against two in __SRV_EUDEMON_INFO__.
    s >> idEudemon >> idLookface >> strName >> ucLevel >> nAttack >> nDefence >> nPhysique >> ucAttackPercent >>
        ucDefencePercent >> ucPhysiquePercent >> usAttackQual >> usDefenceQual >> usPhysiqueQual >> usAttackQualMax >>
        usDefenceQualMax >> usPhysiqueQualMax >> ucStrengthenLevel >> uReserve >> ucEquipAmount;
    readEquipment(s, ucEquipAmount, mapEquip);
    failed = s.failed();
}

__EudBasicInfo__::__EudBasicInfo__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> idEudemon >> uAttack >> uDefence >> uPhysique >> ucAttackPercent >> ucDefencePercent >> ucPhysiquePercent >>
        strText >> strDescription;
    failed = s.failed();
}

// All four fields share one type, so swapping two of them would compile and silently mix up the
// values.
_EudStrengthenCD_::_EudStrengthenCD_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> level >> remaining >> total >> maxLevel;
    failed = stream->failed();
}

_EudStrengthenAttr_::_EudStrengthenAttr_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> level >> attack >> defence >> damage >> life >> physicalResist >> magicResist;
    failed = stream->failed();
}

_EudFightAttr_::_EudFightAttr_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> idEudemon >> strText;
    failed = stream->failed();
}
