// The equipment look record of message 1603: one role's equipment slots and their values.
#pragma once
#include <cstdint>
#include <map>

class WyDataTransStream;

struct _equipPhoto_ {
    int32_t idRole = 0;
    uint8_t ucReserve = 0;  // not used by the client
    uint8_t ucAmount = 0;
    std::map<uint8_t, int32_t> mapEquip;  // slot -> value, a repeated slot keeps its last value

    bool failed = false;

    _equipPhoto_() = default;
    explicit _equipPhoto_(WyDataTransStream* stream);
};

// The record's name as scripts know it.
using equipPhoto = _equipPhoto_;
