// Shared pieces of the window-file tests: sources compiled by rescompile in a temporary tree, and
// the reader run over bytes.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../rescompile/RescompileTestSupport.h"
#include "ScriptSupport/UIEditorParser.h"
#include "WyDetectLog.h"
#include "WyInputStream.h"

namespace uifile_test {

// Compiles ui/<window>/<file>.json sources (with the images they name under img/) and gives the
// compiled bytes of each by its source name.
inline std::map<std::string, std::vector<uint8_t>> compile(const rctest::TempTree& tree,
                                                           const std::map<std::string, std::string>& sources) {
    std::map<std::string, std::vector<uint8_t>> out;
    for (const auto& [rel, json] : sources) tree.write(rel, json);
    CompileError err;
    if (!tree.build(err)) {
        ADD_FAILURE() << err.toString();
        return out;
    }
    for (const auto& source : sources) {
        std::string rel = source.first;
        rel.replace(rel.size() - 5, 5, ".ui");
        out[source.first] = tree.output(rel);
    }
    return out;
}

inline std::unique_ptr<UIWindowFile> read(const std::vector<uint8_t>& bytes) {
    WyInputStream* in = new WyInputStream(bytes.data(), static_cast<int>(bytes.size()));
    std::unique_ptr<UIWindowFile> file = UIWindowFile::read(*in);
    in->release();
    return file;
}

// The trace-log lines a call writes.
template <typename F>
std::vector<std::string> linesLoggedBy(F&& call) {
    WyDetectLog::getInstance()->reset();
    WyDetectLog::getInstance()->setRecording(true);
    call();
    return WyDetectLog::getInstance()->recorded();
}

// Runs the rescompile program with the arguments; its exit status, or -1.
inline int runRescompile(const std::string& args) {
    std::string command = std::string(RESCOMPILE_PROGRAM) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    std::array<char, 256> buf;
    while (fgets(buf.data(), buf.size(), pipe)) {
    }
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace uifile_test
