// Shared pieces of the record fuzz targets.
#pragma once
#include <cstdint>
#include <cstdlib>

#include "WyDataTransStream.h"

namespace fuzzing {

// Ends the run when a property the target checks does not hold.
inline void check(bool condition) {
    if (!condition) std::abort();
}

// A record read from a message of that id carrying the bytes.
template <typename Record>
Record readRecord(uint16_t id, const uint8_t* data, uint32_t length) {
    WyDataTransStream* stream = new WyDataTransStream(id, data, length);
    Record record(stream);
    stream->release();
    return record;
}

}  // namespace fuzzing
