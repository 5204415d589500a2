/*
 * Fills each record by reading its members from the stream in message order and then copying the
 * stream's failed state. The member types select how much is read, so changing a type or the order
 * of a chain shifts every field after it. List records read their count first and build the
 * elements from the same stream, so one check at the end covers the nested records too. Callers
 * must test failed before using the values.
 */
#include "Skills/SkillRecords.h"

#include "WyDataTransStream.h"

_stMagicInfo_::_stMagicInfo_(WyDataTransStream* stream) {
    *stream >> name >> idMagic >> second >> unused1 >> unused2 >> costKind >> costCode >> targetRule >> targetType >>
        unused3[0] >> unused3[1] >> unused3[2] >> third;
    failed = stream->failed();
}

_stMagicListInfo_::_stMagicListInfo_(WyDataTransStream* stream) {
    *stream >> idMagic >> name >> icon >> level >> maxLevel >> canStudy;
    failed = stream->failed();
}

_stMagicList_::_stMagicList_(WyDataTransStream* stream) {
    *stream >> total >> count;
    // Stops at the first failure instead of trusting count. If count is 5 and the stream ends
    // inside the third skill, the vector holds 3 entries, the last one incomplete, and failed is
    // set.
    for (int i = 0; i < count && !stream->failed(); ++i) skills.emplace_back(stream);
    failed = stream->failed();
}

_stMagicDetail_::_stMagicDetail_(WyDataTransStream* stream) {
    *stream >> idMagic >> level >> name >> manaCost >> lifeCost >> unused1 >> coolDown >> hasAttributes;
    // The flag must be read before this point, because a record without attributes goes straight
    // on to currentEffect. The three texts then stay as constructed.
    if (hasAttributes != 0) *stream >> attribute1 >> attribute2 >> attribute3;
    *stream >> currentEffect >> nextEffect >> maxLevel >> needLevel >> prerequisite >> needMoney >> needExp >>
        unused2 >> unused3 >> needRenown >> ownRenown >> itemLinkB >> itemName >> itemLinkA >> needItems >> ownItems;
    failed = stream->failed();
}

_stMaxLevView_::_stMaxLevView_(WyDataTransStream* stream) {
    *stream >> name >> needLevel >> description;
    failed = stream->failed();
}

_stTitleAmendInfo_::_stTitleAmendInfo_(WyDataTransStream* stream) {
    *stream >> idTitle >> unused >> owned >> name >> description >> attributes >> timeLeft;
    failed = stream->failed();
}

_stTitleAmendList_::_stTitleAmendList_(WyDataTransStream* stream) {
    *stream >> total >> count;
    // A count of 0 leaves the list empty without counting as a failure.
    for (int i = 0; i < count && !stream->failed(); ++i) titles.emplace_back(stream);
    failed = stream->failed();
}

_stEudMagicInfo_::_stEudMagicInfo_(WyDataTransStream* stream) {
    *stream >> idMagic >> name >> icon >> level >> inUse;
    failed = stream->failed();
}

_stEudMagicList_::_stEudMagicList_(WyDataTransStream* stream) {
    *stream >> count;
    for (int i = 0; i < count && !stream->failed(); ++i) magics.emplace_back(stream);
    failed = stream->failed();
}

_stEudMagicDetailInfo_::_stEudMagicDetailInfo_(WyDataTransStream* stream) {
    *stream >> idMagic >> name >> icon >> description >> state;
    failed = stream->failed();
}

_stEudTalentDetailInfo_::_stEudTalentDetailInfo_(WyDataTransStream* stream) {
    *stream >> idTalent >> name >> icon >> description;
    failed = stream->failed();
}

_MSG_CHATMAGICINFO_::_MSG_CHATMAGICINFO_(WyDataTransStream* stream) {
    *stream >> unused1 >> icon >> unused2 >> name >> description;
    failed = stream->failed();
}
