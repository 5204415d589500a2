// The apply list of message 1026 sub-code 4 (a count, then member records): read whole or not at
// all; a whole list holds exactly the counted members.
#include <cstdint>
#include <cstdlib>

#include "Social/TeamSystem.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* stream = new WyDataTransStream(1026, data, static_cast<uint32_t>(size));
    st_TeamApplyList list;
    const bool whole = list.read(stream);
    if (whole == stream->failed()) abort();
    if (!whole && !list.members.empty()) abort();
    if (whole && list.members.size() != data[0]) abort();
    stream->release();
    return 0;
}
