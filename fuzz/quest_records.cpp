// The records of messages 1403 and 2402 and the story dialogue: the first byte picks the reader,
// the rest is its bytes. A record that reads whole never holds more entries than its count allows.
#include <cstdint>
#include <cstdlib>

#include "FuzzRecords.h"
#include "Quests/MissionSystem.h"
#include "Quests/TaskEventSystem.h"
#include "WyDataTransStream.h"

namespace {

template <typename Record>
Record read(const uint8_t* data, uint32_t length) {
    return fuzzing::readRecord<Record>(1403, data, length);
}

using fuzzing::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t* rest = data + 1;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    switch (data[0] % 11) {
        case 0: {
            const _stQuestDetails_ r = read<_stQuestDetails_>(rest, length);
            check(r.targets.size() <= 255);
            if (!r.failed)
                for (QuestTextPlace place :
                     {QuestTextPlace::ChatPopup, QuestTextPlace::Window1017, QuestTextPlace::QuestWindow})
                    (void)questDetailText(r, place, "old");
            break;
        }
        case 1: {
            const _stQuestLabelList_ r = read<_stQuestLabelList_>(rest, length);
            check(r.rows.size() <= 255);
            break;
        }
        case 2: {
            const _findRoad_ r = read<_findRoad_>(rest, length);
            check(r.entries.size() <= 255);
            break;
        }
        case 3: {
            const _st_eventinfo_ r = read<_st_eventinfo_>(rest, length);
            check(r.rows.size() <= 32767 && (r.count > 0 || r.rows.empty()));
            break;
        }
        case 4: {
            const _stListDetail_ r = read<_stListDetail_>(rest, length);
            check(r.drops.size() <= 255);
            break;
        }
        case 5: {
            const _stBountyTaskList_ r = read<_stBountyTaskList_>(rest, length);
            check(r.tasks.size() <= 255);
            break;
        }
        case 6:
            (void)read<_stTaskView_>(rest, length).failed;
            break;
        case 7:
            (void)read<_stQuestLabelInfo_>(rest, length).failed;
            break;
        case 8:
            (void)read<_stMapPortBrief_>(rest, length).failed;
            break;
        case 9:
            (void)read<_stOneListInfo_>(rest, length).failed;
            break;
        default: {
            const __QuestDialogInfo_Msg__ r = read<__QuestDialogInfo_Msg__>(rest, length);
            check(r.lines.size() <= 255);
            break;
        }
    }
    return 0;
}
