/*
 * Fills the records of the world messages from a stream, one field after another, in the
 * constructors. The field types set how much each read takes, so the order and type of each read
 * must match the message exactly. Callers must look at `failed` before using a record, since a
 * short message leaves it partly filled.
 */
#include "World/WorldRecords.h"

#include "WyDataTransStream.h"

__SRV_USER_INFO__::__SRV_USER_INFO__(WyDataTransStream* stream) {
    // Without a stream the fields keep their defaults and the record counts as failed.
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> usHair >> idRole >> idLookface >> strName >> ucLevel >> ucProfession >> ucExpBallUseTimes >> usPk >>
        usGridAmount >> nLife >> nMaxLife >> nMana >> nMaxMana >> usSp >> uMoney >> uMoneySaved >> uEmoney >> uExp >>
        uMaxExp >> strMate >> ucGodStatus >> ucSynRank;
    // These arrays have no count in the message; their declared sizes, 5 here, fix how many ids
    // are read.
    for (uint32_t& id : idEnemySyn) s >> id;
    for (uint32_t& id : idAllySyn) s >> id;
    s >> uKeepEffect >> uWeapon >> usMapX >> usMapY >> idSyn >> strSynName >> ucStrengthLevel >> uReserve >>
        ucAutoJoin >> strTitle >> usMaxLevel >> ucGroupFlag >> ucStorageLv >> ucFamily >> ucMaxLine >>
        ucEudBackpackSize >> ucPkMode >> nStrengthVal;
    for (uint32_t& id : idChallenger) s >> id;
    for (uint32_t& id : idAntiChallenger) s >> id;
    for (uint32_t& id : idInviteSyn) s >> id;
    for (uint32_t& id : idBeInviteSyn) s >> id;
    s >> uEquipAddSuitInfo >> nGameId >> ucHorseBackpackSize >> idTribe >> ucVipLevel >> nTitleKind >> nServerId >>
        nCoupon;
    failed = s.failed();
}

__SRV_PLAYER_INFO__::__SRV_PLAYER_INFO__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> id >> idLookface >> uStatus >> uReserve1 >> usReserve2 >> usPosX >> usPosY >> usReserve3 >> ucReserve4 >>
        usReserve5 >> strName >> uReserve6 >> ucProfession >> ucReserve7 >> ucSynRank >> idSyn >> strSynName >>
        uReserve8 >> ucStrengthLevel >> ucReserve9 >> strTitle >> ucReserve10;
    for (int32_t& v : nReserve11) s >> v;
    s >> uReserve12 >> nTitleKind >> ucWeaponEffect;
    failed = s.failed();
}

__World_Map_Info__::__World_Map_Info__(WyDataTransStream* stream) {
    if (!stream) {
        failed = true;
        return;
    }
    WyDataTransStream& s = *stream;
    s >> count;
    // Each point is 8 bytes; a count the message cannot hold fails without reserving for it.
    for (unsigned i = 0; i < count && !s.failed(); ++i) {
        Point p;
        s >> p.x >> p.y >> p.idArea;
        // Only whole points are kept. With a count of 3 and 20 bytes of points, two are stored,
        // the third breaks off at its area id, and `failed` becomes true.
        if (!s.failed()) points.push_back(p);
    }
    failed = s.failed();
}
