// The records of message 1170: the first byte picks the reader, the rest is its bytes. A record that
// reads whole never holds more entries than its count allows; the sure rewards always give a text.
#include <cstdint>
#include <cstdlib>

#include "CopySystem/CopySystem.h"
#include "CopySystem/HeroCopyAward.h"
#include "CopySystem/TeamCopyAward.h"
#include "FuzzRecords.h"
#include "WyDataTransStream.h"

namespace {

// The message every record is read from.
constexpr uint16_t kMessage = 1170;

using fuzzing::check;
using fuzzing::readRecord;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    switch (data[0] % 5) {
        case 0: {
            const _awardStart_ r = readRecord<_awardStart_>(kMessage, rest, length);
            check(r.members.size() <= 255);
            break;
        }
        case 1: {
            const _stOpenBox_ r = readRecord<_stOpenBox_>(kMessage, rest, length);
            check(r.freeDrops.size() <= 255 && r.paidDrops.size() <= 255);
            break;
        }
        case 2: {
            const _awardSuc_ r = readRecord<_awardSuc_>(kMessage, rest, length);
            if (!r.failed) (void)TeamCopyAward::currencyKey(r.kind);
            break;
        }
        case 3: {
            const _stCopySurelyGet_ r = readRecord<_stCopySurelyGet_>(kMessage, rest, length);
            if (!r.failed) (void)HeroCopyAward::surelyGetText(r);
            break;
        }
        default:
            (void)readRecord<_stTemplateDrop_>(kMessage, rest, length).failed;
            break;
    }
    return 0;
}
