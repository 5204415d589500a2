// One team member record of message 1026 (its look parts included): any payload read field by
// field; a record cut short reports false and keeps no more parts than it counted.
#include <cstdint>
#include <cstdlib>

#include "Social/TeamSystem.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1026, data, static_cast<uint32_t>(size));
    __TeamMemberInfo_Type member;
    const bool whole = member.read(stream);
    if (whole == stream->failed()) abort();
    if (whole && member.photo.parts.size() > 255) abort();
    if (!whole && !member.photo.parts.empty()) abort();  // cut parts are not kept
    stream->release();
    return 0;
}
