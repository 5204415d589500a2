// Builds the shipped resource root from the readable sources: copies the image, text and script trees,
// compiles windows, maps, animation groups and compact records, and checks what the client relies on.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CompileError.h"
#include "SourceTree.h"

struct CompiledFile {
    std::string name;  // file name inside its directory ("3012.ui")
    std::vector<uint8_t> bytes;
};

// Compiles every ui/<window>/<B>.json of the source tree, in file-number order.
bool compileWindowDirectory(SourceTree& tree, int64_t window, std::vector<CompiledFile>& out, CompileError& err);

class ResourceCompiler {
public:
    ResourceCompiler(std::filesystem::path source, std::filesystem::path output);

    // Stops at the first error. The output directory must be absent, empty or an earlier output
    // (it holds the marker file); its old contents are removed first.
    bool build(CompileError& err);
    // Lines about skipped entries of the source root.
    const std::vector<std::string>& warnings() const { return warnings_; }

private:
    struct Entry {
        std::string rel;  // relative to the source root, '/'-separated
        bool directory = false;
    };

    bool prepareOutput(CompileError& err);
    bool list(const std::string& rel, std::vector<Entry>& out, CompileError& err);
    bool listFiles(const std::string& rel, std::vector<std::string>& out, CompileError& err);
    bool writeOutput(const std::string& rel, const std::vector<uint8_t>& bytes, CompileError& err);
    bool copyFile(const std::string& rel, CompileError& err);
    bool copyImageTree(const std::string& rel, CompileError& err);
    bool copyKernal(CompileError& err);
    bool copyLua(CompileError& err);
    bool compileUi(CompileError& err);
    bool compileLegacyUi(CompileError& err);
    bool compileMaps(CompileError& err);
    bool compileRecordFiles(CompileError& err);
    bool compileAnimations(CompileError& err);

    std::filesystem::path source_;
    std::filesystem::path output_;
    SourceTree tree_;
    std::vector<std::string> warnings_;
};
