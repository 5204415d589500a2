/*
 * Turns battle messages into plain records, with one constructor per record pulling its members
 * off the stream. A null stream only sets `failed` and leaves the defaults. The order of the >>
 * chains is the layout of the message, so moving, adding or dropping one operand shifts everything
 * read after it. Lists are length-prefixed, and an entry is appended only when it was read whole.
 * A record with `failed` set can therefore still hold good leading fields and entries, so callers
 * have to look at the flag before using it.
 */
#include "Battle/BattleRecords.h"

#include "WyDataTransStream.h"

__MSG_BATTLE__::__MSG_BATTLE__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> idFighter >> ucReserve1 >> uReserve2 >> uReserve3 >> uReserve4 >> uReserve5 >> ucBattleType;
    failed = stream->failed();
}

__MSG_FIGHTER__::__MSG_FIGHTER__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> uReserve1 >> uLookface >> uReserve3 >> uReserve4 >> nLife >> ucLevel >> usReserve7 >> usCamp >> uReserve9 >>
        usReserve10 >> strName >> usSp >> usKind >> usPos >> idFighter >> nMana >> nMaxLife >> nMaxMana >>
        ucWeaponEffect >> uReserve20;
    uint8_t count = 0;
    s >> count;
    // The length comes from the message, so the failure test ends the loop early: a count of 200
    // with data for 3 images stops during the fourth pass.
    for (unsigned i = 0; i < count && !s.failed(); ++i) {
        stEquipPhoto photo;
        s >> photo.ucPart >> photo.idImage;
        if (!s.failed()) vecEquip.push_back(photo);
    }
    // `count` is reused: the equipment loop is finished with it, and here it takes the length of
    // the second list.
    s >> uReserve22 >> uReserve23 >> count;
    for (unsigned i = 0; i < count && !s.failed(); ++i) {
        stPngIndex png;
        s >> png.ucPart >> png.idImage;
        if (!s.failed()) vecPng.push_back(png);
    }
    failed = s.failed();
}

__MSG_ACTION_INFO__::__MSG_ACTION_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> uReserve1 >> idAttacker >> idTarget >> uReserve4 >> uReserve5 >> nType >> uReserve7 >> ucReserve8 >>
        uAttackEffect >> uHitEffect >> usGroup >> strSkill;
    failed = stream->failed();
}

__MSG_EFFECT_INFO__::__MSG_EFFECT_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> idTarget >> uReserve2 >> uStatus >> sType >> nData >> strText >> ucReserve7 >> uPhoto >> uSort;
    failed = stream->failed();
}

namespace {

// Reads count effects until the stream runs out; true when all were whole.
bool readEffects(WyDataTransStream* stream, int16_t count, std::vector<__MSG_EFFECT_INFO__>& out) {
    // With count 3 and data for only two effects, out receives two and the result is false. A
    // stream that had already failed in the caller's header fields skips the loop and gives false
    // as well.
    for (int i = 0; i < count && !stream->failed(); ++i) {
        __MSG_EFFECT_INFO__ effect(stream);
        if (!effect.failed) out.push_back(effect);
    }
    return !stream->failed();
}

}  // namespace

__MSG_EFFECT__::__MSG_EFFECT__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> usGroup >> sCount;
    // The result also covers usGroup and sCount, as readEffects checks the stream they were read
    // from.
    failed = !readEffects(stream, sCount, vecEffect);
}

__MSG_SKILLEFFECT__::__MSG_SKILLEFFECT__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    *stream >> uReserve1 >> sCount;
    failed = !readEffects(stream, sCount, vecEffect);
}

__MSG_TALK_INFO__::__MSG_TALK_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> ucCount;
    // idFighter keeps its 0 here, which is how BattleLayer::showBattleEvnet tells a dialogue from
    // an entrance.
    for (unsigned i = 0; i < ucCount && !s.failed(); ++i) {
        __stDialogInfo__ line;
        s >> line.uReserve1 >> line.uLookface >> line.ucReserve3 >> line.strText;
        if (!s.failed()) vecDialog.push_back(line);
    }
    failed = s.failed();
}

_stAwardInfo_::_stAwardInfo_(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> uExp >> uPetExp >> uMountExp >> uSilver >> uCultivation >> uXueshi >> nLingneng >> strExtra1 >> ucCount;
    for (unsigned i = 0; i < ucCount && !s.failed(); ++i) {
        _stCurrency_ currency;
        s >> currency.strName >> currency.usAmount;
        if (!s.failed()) vecCurrency.push_back(currency);
    }
    // These two strings follow the currency list on the wire, so they can be read only after every
    // entry has been consumed.
    s >> strExtra2 >> strExtra3;
    failed = s.failed();
}
