// Window packages: a zip holding version.dat (decimal text) and the window's compiled <B>.ui files.
// Update packages: a plain zip of a compiled resource tree, entries named as the client reads them.
#pragma once
#include <cstdint>
#include <filesystem>

#include "CompileError.h"

// Compiles ui/<window>/*.json of the source tree `source` and writes the archive `out` (replaced whole).
bool buildWindowPackage(const std::filesystem::path& source, int64_t window, int64_t version,
                        const std::filesystem::path& out, CompileError& err);
// Compiles the source tree `source` as the resource build does and writes every compiled file into the
// archive `out` (replaced whole), named as in the resource root ("ui/2668/2668.ui", "zh-cn.txt").
bool buildUpdatePackage(const std::filesystem::path& source, const std::filesystem::path& out, CompileError& err);
