// The record every rich-text link button carries, whole, as its script content.
#pragma once
#include <cstdint>

namespace WyEngine {

struct stringObj {
    int32_t command = 0;  // a message id, a message id x 1000 + a code, or an item type id
    int32_t firstParameter = 0;
    int32_t secondParameter = 0;
    char nameText[128] = {};  // zero-terminated player name of a name button
    int32_t subCode = 0;      // -99 marks a player-name button
    int32_t kind = 0;         // 1 for an item-icon link
    int32_t copyMark = 0;     // the chat line's mark of a name button
};

}  // namespace WyEngine
