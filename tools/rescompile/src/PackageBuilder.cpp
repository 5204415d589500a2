/*
 * Packs compiled resources into zip archives. A window package is compiled straight into memory,
 * while an update package goes through a full resource build in a scratch directory whose files
 * are then read back. Both end in writeArchive, which takes the complete list of named buffers and
 * puts the archive in place by renaming a finished temporary file.
 */
#include "PackageBuilder.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ResourceCompiler.h"

namespace fs = std::filesystem;

namespace {

bool addEntry(zip_t* archive, const std::string& name, const std::vector<uint8_t>& bytes) {
    // The last argument 0 leaves ownership of the bytes with the caller; libzip keeps only a
    // pointer to them.
    zip_source_t* src = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    if (!src) return false;
    if (zip_file_add(archive, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) {
        // The archive takes over the source only when the add succeeds, so after a failure it must
        // be freed here.
        zip_source_free(src);
        return false;
    }
    return true;
}

// Writes the files as a zip that replaces `out` only when complete; the buffers stay alive until
// zip_close reads them.
bool writeArchive(const std::vector<CompiledFile>& files, const fs::path& out, CompileError& err) {
    fs::path temp = out;
    temp += ".partial";
    std::error_code ec;
    fs::remove(temp, ec);
    int code = 0;
    zip_t* archive = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) return err.set(out.string(), "", "cannot be created");
    for (const CompiledFile& file : files) {
        if (!addEntry(archive, file.name, file.bytes)) {
            // libzip writes the file in zip_close, so nothing has reached the disk yet.
            zip_discard(archive);
            return err.set(out.string(), file.name, "cannot be added");
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, and it still has to be released.
        zip_discard(archive);
        fs::remove(temp, ec);
        return err.set(out.string(), "", "cannot be written");
    }
    // The temporary name is the target plus a suffix, so both lie in the same directory and the
    // rename need not cross file systems.
    fs::rename(temp, out, ec);
    if (ec) {
        fs::remove(temp, ec);
        return err.set(out.string(), "", "cannot be replaced");
    }
    return true;
}

}  // namespace

bool buildWindowPackage(const fs::path& source, int64_t window, int64_t version, const fs::path& out,
                        CompileError& err) {
    SourceTree tree(source);
    std::vector<CompiledFile> files;
    if (!compileWindowDirectory(tree, window, files, err)) return false;
    std::string versionText = std::to_string(version);
    files.insert(files.begin(),
                 CompiledFile{"version.dat", std::vector<uint8_t>(versionText.begin(), versionText.end())});
    return writeArchive(files, out, err);
}

bool buildUpdatePackage(const fs::path& source, const fs::path& out, CompileError& err) {
    // The sources compile as a resource root would, into a scratch directory next to the archive.
    fs::path scratch = out;
    scratch += ".build";
    std::error_code ec;
    // Leftovers of an interrupted run would otherwise meet the compiler's checks on its output
    // directory.
    fs::remove_all(scratch, ec);
    ResourceCompiler compiler(source, scratch);
    if (!compiler.build(err)) {
        fs::remove_all(scratch, ec);
        return false;
    }
    std::vector<CompiledFile> files;
    for (fs::recursive_directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        std::string name = it->path().lexically_relative(scratch).generic_string();
        // The build's own marker file is not a resource.
        if (name == ".rescompile") continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        files.push_back(CompiledFile{name, std::move(bytes)});
    }
    fs::remove_all(scratch, ec);
    // libzip writes no file for an archive without entries, so the later rename would have nothing
    // to move.
    if (files.empty()) return err.set(source.string(), "", "holds nothing to package");
    // Directory traversal has no defined order; sorting fixes the order of the entries.
    std::sort(files.begin(), files.end(), [](const CompiledFile& a, const CompiledFile& b) { return a.name < b.name; });
    return writeArchive(files, out, err);
}
