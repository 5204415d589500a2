// The records of messages 1403 and 2402 and the story dialogue: the first byte picks the reader,
// the rest is its bytes. A record that reads whole never holds more entries than its count allows.
#include <cstdint>
#include <cstdlib>

#include "FuzzRecords.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskEventSystem.h"
#include "WyDataTransStream.h"

namespace {

// The message every record is read from.
constexpr uint16_t kMessage = 1403;

using fuzzing::check;
using fuzzing::readRecord;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    // The remainder picks the record type, so 24 gives 24 % 11 = 2 and reads a _findRoad_, while
    // the default case takes only remainder 10.
    switch (data[0] % 11) {
        case 0: {
            const _stQuestDetails_ r = readRecord<_stQuestDetails_>(kMessage, rest, length);
            // The bound is checked before looking at failed, so a record cut short in the middle
            // must keep to it as well.
            check(r.targets.size() <= 255);
            // The text is built only from a record that was read whole, once for each place. The
            // results are dropped, so this only exercises the building.
            if (!r.failed)
                for (QuestTextPlace place :
                     {QuestTextPlace::ChatPopup, QuestTextPlace::Window1017, QuestTextPlace::QuestWindow})
                    (void)questDetailText(r, place, "old");
            break;
        }
        case 1: {
            const _stQuestLabelList_ r = readRecord<_stQuestLabelList_>(kMessage, rest, length);
            check(r.rows.size() <= 255);
            break;
        }
        case 2: {
            const _findRoad_ r = readRecord<_findRoad_>(kMessage, rest, length);
            check(r.entries.size() <= 255);
            break;
        }
        case 3: {
            const _st_eventinfo_ r = readRecord<_st_eventinfo_>(kMessage, rest, length);
            // 32767 is the largest signed 16-bit value. The second half covers a count of zero or
            // below, which must leave the list empty: a count of -1 with one row fails the check.
            check(r.rows.size() <= 32767 && (r.count > 0 || r.rows.empty()));
            break;
        }
        case 4: {
            const _stListDetail_ r = readRecord<_stListDetail_>(kMessage, rest, length);
            check(r.drops.size() <= 255);
            break;
        }
        case 5: {
            const _stBountyTaskList_ r = readRecord<_stBountyTaskList_>(kMessage, rest, length);
            check(r.tasks.size() <= 255);
            break;
        }
        // This case and the next three check no result. They only run the reader over the bytes,
        // and naming failed merely uses the returned record.
        case 6:
            (void)readRecord<_stTaskView_>(kMessage, rest, length).failed;
            break;
        case 7:
            (void)readRecord<_stQuestLabelInfo_>(kMessage, rest, length).failed;
            break;
        case 8:
            (void)readRecord<_stMapPortBrief_>(kMessage, rest, length).failed;
            break;
        case 9:
            (void)readRecord<_stOneListInfo_>(kMessage, rest, length).failed;
            break;
        default: {
            const __QuestDialogInfo_Msg__ r = readRecord<__QuestDialogInfo_Msg__>(kMessage, rest, length);
            check(r.lines.size() <= 255);
            break;
        }
    }
    return 0;
}
