// The friend, black and temporary lists of message 1019 (sub-codes 7, 10, 11, chosen by the first
// byte): a list is taken whole or not at all, and never grows by more than its count.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Social/FriendSystem.h"
#include "WyDataTransStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const uint8_t kCodes[] = {7, 10, 11};
    const uint8_t code = kCodes[data[0] % 3];
    std::vector<uint8_t> payload = {0, code};
    payload.insert(payload.end(), data + 1, data + size);
    const size_t counted = size > 1 ? data[1] : 0;

    FriendSystem* friends = new FriendSystem();
    WyDataTransStream* stream = new WyDataTransStream(1019, payload.data(), static_cast<uint32_t>(payload.size()));
    friends->processFriendMsg(stream);
    const size_t total =
        friends->getSizeVecFriend() + friends->getSizeVecBlackPlayer() + friends->getSizeVecTempPlayer();
    if (stream->failed() && total != 0) abort();
    if (total > counted) abort();
    if (!stream->failed() && code != 7 && total != counted) abort();
    stream->release();
    friends->release();
    return 0;
}
