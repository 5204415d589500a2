// rescompile <resources> <out>
// rescompile package --window N --src DIR --version V --out FILE
// rescompile update-package --src DIR --out FILE
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "PackageBuilder.h"
#include "ResourceCompiler.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: rescompile <resources> <out>\n"
                 "       rescompile package --window N --src DIR --version V --out FILE\n"
                 "       rescompile update-package --src DIR --out FILE\n");
    return 2;
}

// Reads a whole decimal number from 0 to max. On overflow strtoll() returns its largest value,
// which the test against max refuses, and "12x" is refused by the leftover at end; out is written
// only on success.
bool parseNumber(const char* text, int64_t max, int64_t& out) {
    char* end = nullptr;
    long long v = std::strtoll(text, &end, 10);
    if (*text == '\0' || *end != '\0' || v < 0 || v > max) return false;
    out = v;
    return true;
}

int fail(const CompileError& err) {
    std::fprintf(stderr, "rescompile: error: %s\n", err.toString().c_str());
    return 1;
}

int package(int argc, char** argv) {
    // -1 stands for an option that was not given, which the check after the loop looks for; 0 is
    // refused for a window but fine as a version.
    int64_t window = -1, version = -1;
    const char* src = nullptr;
    const char* out = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--window")) {
            if (!parseNumber(argv[i + 1], INT32_MAX, window) || window == 0) return usage();
        } else if (!std::strcmp(argv[i], "--version")) {
            if (!parseNumber(argv[i + 1], INT32_MAX, version)) return usage();
        } else if (!std::strcmp(argv[i], "--src")) {
            src = argv[i + 1];
        } else if (!std::strcmp(argv[i], "--out")) {
            out = argv[i + 1];
        } else {
            return usage();
        }
    }
    // The program name, the command and whole option pairs make argc even; an odd one means a last
    // option without its value, which the loop passes over.
    if (argc % 2 != 0 || window < 0 || version < 0 || !src || !out) return usage();
    CompileError err;
    if (!buildWindowPackage(src, window, version, out, err)) return fail(err);
    return 0;
}

int updatePackage(int argc, char** argv) {
    const char* src = nullptr;
    const char* out = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--src"))
            src = argv[i + 1];
        else if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
        else
            return usage();
    }
    // Six is the two leading words and two pairs, so with src and out both set each option came
    // exactly once.
    if (argc != 6 || !src || !out) return usage();
    CompileError err;
    if (!buildUpdatePackage(src, out, err)) return fail(err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A resource directory named "package" must be given as "./package", since the bare word is
    // taken for the command.
    if (argc >= 2 && !std::strcmp(argv[1], "package")) return package(argc, argv);
    if (argc >= 2 && !std::strcmp(argv[1], "update-package")) return updatePackage(argc, argv);
    if (argc != 3) return usage();
    ResourceCompiler compiler(argv[1], argv[2]);
    CompileError err;
    bool ok = compiler.build(err);
    for (const std::string& w : compiler.warnings()) std::fprintf(stderr, "rescompile: warning: %s\n", w.c_str());
    if (!ok) return fail(err);
    return 0;
}
