// Compact record files: records/<name>.json -> <name>.o.
// Source: {"records": [[1001, "text", -5], ...]}: JSON integers become variable-length integers, strings
// become string fields.
#pragma once
#include <cstdint>
#include <vector>

#include "JsonFields.h"

bool compileRecords(const Json& src, JsonFields& f, std::vector<uint8_t>& out);
