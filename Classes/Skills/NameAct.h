// The process-wide list of worn titles: which role wears which title. It starts empty and lives
// until the process ends.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

struct _nameAct_ {
    uint32_t idOwner = 0;
    WyString strTitle;
    int32_t nKind = 0;  // 1 special, any other value general
};

extern std::vector<_nameAct_> m_vecName;

// Appends a worn title; an equal earlier record (owner, title, kind) is dropped first, so a role
// coming back into view does not grow the list.
void appendNameAct(const _nameAct_& record);
