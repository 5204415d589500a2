/*
 * Builds the ranking records by pulling their fields off a stream, so the order of the reads is
 * the wire format and must not change. A page record reads its counts, builds rows from the same
 * stream until the count is met or the stream fails, and copies the fail flag out last.
 */
#include "Pets/RankRecords.h"

#include "WyDataTransStream.h"

namespace {

std::string readText(WyDataTransStream* stream) {
    WyString text;
    *stream >> text;
    return text.str();
}

}  // namespace

_stUserData_::_stUserData_(WyDataTransStream* stream) {
    *stream >> place >> userId >> wealth >> power;
    name = readText(stream);
    *stream >> level;
    carried = readText(stream);
}

_stUserRank_::_stUserRank_(WyDataTransStream* stream) {
    *stream >> ownPlace >> carried >> count;
    // A count beyond the bytes stops at the first cut row.
    for (unsigned i = 0; i < count && !stream->failed(); ++i) rows.emplace_back(stream);
    failed = stream->failed();
}

_stMyEudData_::_stMyEudData_(WyDataTransStream* stream) {
    *stream >> place;
    name = readText(stream);
}

_stEudData_::_stEudData_(WyDataTransStream* stream) {
    *stream >> place >> petId >> score;
    name = readText(stream);
    owner = readText(stream);
}

_stEudRank_::_stEudRank_(WyDataTransStream* stream) {
    *stream >> ownCount;
    // The own pets stand before the page's header, so each must be consumed for carried and count
    // to be read at the right place.
    for (unsigned i = 0; i < ownCount && !stream->failed(); ++i) own.emplace_back(stream);
    *stream >> carried >> count;
    for (unsigned i = 0; i < count && !stream->failed(); ++i) rows.emplace_back(stream);
    failed = stream->failed();
}
