// The role list (1080) and the edition notice (1533, after its leading int16), read from the same
// payload.
#include <cstdint>

#include "Login/LoginRecords.h"
#include "Update/NoticeUpdate.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WyDataTransStream* roles = new WyDataTransStream(1080, data, static_cast<uint32_t>(size));
    __SRV_ROLE_INFOS__ list(roles);
    (void)list.failed;
    roles->release();
    WyDataTransStream* notice = new WyDataTransStream(1533, data, static_cast<uint32_t>(size));
    notice->readShort();
    _strNotice_ read(notice);
    (void)read.failed;
    notice->release();
    return 0;
}
