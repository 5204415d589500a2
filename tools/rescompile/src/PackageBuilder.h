// Window packages: a zip holding version.dat (decimal text) and the window's compiled <B>.ui files.
#pragma once
#include <cstdint>
#include <filesystem>

#include "CompileError.h"

// Compiles ui/<window>/*.json of the source tree `source` and writes the archive `out` (replaced whole).
bool buildWindowPackage(const std::filesystem::path& source, int64_t window, int64_t version,
                        const std::filesystem::path& out, CompileError& err);
