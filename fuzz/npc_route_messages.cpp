// The readers of the NPC dialogue (2032) and the route follower (1145 routes, 1141 directory
// entries): the first byte picks the reader, the rest is its payload. What a payload collected is
// dropped again after each input.
#include <cstdint>

#include "World/AutoFindRoad.h"
#include "World/NPCDialog.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    AutoFindRoad* road = AutoFindRoad::getSingleton();
    NPCDialog* dialog = NPCDialog::getSingleton();
    const uint16_t ids[] = {NPCDialog::kMsgTaskDlg, AutoFindRoad::kMsgAutoFindRoad, AutoFindRoad::kMsgMapFindRoad};
    const int pick = data[0] % 3;
    WyDataTransStream* stream = new WyDataTransStream(ids[pick], data + 1, static_cast<uint32_t>(size - 1));
    if (pick == 0) dialog->processNpcDialog(stream);
    if (pick == 1) road->processAutoFindRoad(stream);
    if (pick == 2) road->processFindRoadCmd(stream);
    stream->release();
    road->destroyAllRoad();
    road->clearNpcFindRoad();
    dialog->removeData();
    return 0;
}
