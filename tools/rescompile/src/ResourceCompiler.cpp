/*
 * Builds a resource directory from a source tree. build prepares the output directory, lists the
 * top level of the source and hands each known name to a step that either copies files after
 * checking them or compiles JSON through the matching compiler. The steps share list for sorted,
 * filtered directory contents and writeOutput for storing results. The first error is recorded in
 * CompileError and stops the build with false, while unknown top-level names only add a warning.
 * compileWindowDirectory stands outside the class and returns its files in memory, so it can serve
 * without an output directory.
 */
#include "ResourceCompiler.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

#include "AnimationCompiler.h"
#include "LegacyWindowCompiler.h"
#include "MapCompiler.h"
#include "RecordCompiler.h"
#include "WindowCompiler.h"

namespace fs = std::filesystem;

namespace {

// Marks a directory as made by this tool; prepareOutput refuses to clear a non-empty directory
// without it. PackageBuilder.cpp spells the same name out to leave the file out of archives, so
// the two must change together.
const char kMarker[] = ".rescompile";

bool readBytes(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because the subtraction is unsigned and would wrap for a string
    // shorter than the tail.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string baseName(const std::string& rel) {
    size_t slash = rel.rfind('/');
    return slash == std::string::npos ? rel : rel.substr(slash + 1);
}

// A positive decimal number without padding, at most `max`.
bool decimalName(const std::string& s, int64_t max, int64_t& value) {
    // Refusing a leading zero gives every number one spelling, so "7" and "07" cannot both stand
    // for 7; it also refuses 0 itself. Ten digits are enough for INT32_MAX, and even 9999999999
    // fits the 64-bit sum. The output value may have been changed when the result is false.
    if (s.empty() || s.size() > 10 || s[0] == '0') return false;
    value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= max;
}

// The JSON file's stem as a number ("3012.json" -> 3012).
bool numberedJson(const std::string& rel, int64_t& value) {
    std::string name = baseName(rel);
    // The 5 is the length of ".json". A bare ".json" leaves an empty stem, which decimalName
    // refuses.
    return endsWith(name, ".json") && decimalName(name.substr(0, name.size() - 5), INT32_MAX, value);
}

// Checks the text description of a stretchable image against that image's size. Blank lines and
// lines starting with # are skipped, and the first other line decides the result.
bool checkNinePatch(const std::string& rel, const std::string& text, const ImageSize& image, CompileError& err) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // getline leaves the carriage return of a CRLF line in place; removed here, a line holding
        // nothing else counts as blank.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::istringstream fields(line);
        std::vector<long> v;
        std::string token;
        while (fields >> token) {
            char* end = nullptr;
            long n = std::strtol(token.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so for "12px" the end pointer
            // rests on the p and the token is refused.
            if (*end != '\0') return err.set(rel, "insets", "\"" + token + "\" is not an integer");
            v.push_back(n);
        }
        if (v.size() != 4 && v.size() != 5) return err.set(rel, "insets", "needs left, top, right, bottom [, centre]");
        for (int i = 0; i < 4; ++i) {
            if (v[i] < 0) return err.set(rel, "insets", "an inset is negative");
        }
        if (v.size() == 5 && v[4] != 0 && v[4] != 1) return err.set(rel, "centre", "must be 0 or 1");
        // Opposite insets may meet but not overlap. For a 32x32 image, 10 8 10 8 passes with 20
        // across and 16 down, while 20 8 16 8 needs 36 across and is refused.
        if (v[0] + v[2] > image.width || v[1] + v[3] > image.height) {
            return err.set(
                rel, "insets",
                "do not fit the " + std::to_string(image.width) + "x" + std::to_string(image.height) + " image");
        }
        // Later lines are not looked at.
        return true;
    }
    return err.set(rel, "insets", "missing");
}

}  // namespace

// Compiles the window files of ui/<window> and appends them to the list as bare "<number>.ui"
// names; the caller adds the directory or packs them as they are. An empty directory or a foreign
// file is an error, but names starting with a dot are passed over.
bool compileWindowDirectory(SourceTree& tree, int64_t window, std::vector<CompiledFile>& out, CompileError& err) {
    std::string dirRel = "ui/" + std::to_string(window);
    fs::path dir = tree.root() / dirRel;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a directory is refused as well.
    if (!fs::is_directory(fs::symlink_status(dir, ec))) return err.set(dirRel, "", "window directory missing");
    // Keyed by number so that the files come out in numeric order, 9 before 10, whatever order the
    // directory yields. Unpadded names mean that no two files share a key.
    std::map<int64_t, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.') continue;
        std::string rel = dirRel + "/" + name;
        int64_t number = 0;
        if (!entry.is_regular_file(ec) || entry.is_symlink(ec) || !numberedJson(rel, number)) {
            return err.set(rel, "", "not a window file <number>.json");
        }
        files[number] = rel;
    }
    if (ec) return err.set(dirRel, "", "cannot be listed");
    if (files.empty()) return err.set(dirRel, "", "holds no window files");
    for (const auto& [number, rel] : files) {
        Json src;
        if (!loadJsonFile(tree.root() / rel, rel, src, err)) return false;
        JsonFields f(rel, err);
        ByteWriter w;
        if (!compileWindowFile(src, f, tree, w)) return false;
        out.push_back({std::to_string(number) + ".ui", w.bytes()});
    }
    return true;
}

// The tree is built from the member because the parameter has already been moved from. This relies
// on source_ being declared before tree_ in the class, as members are initialised in declaration
// order.
ResourceCompiler::ResourceCompiler(fs::path source, fs::path output)
    : source_(std::move(source)), output_(std::move(output)), tree_(source_) {}

// Leaves an output directory that holds only the marker. The checks run before anything is
// deleted: the directory must not overlap the source, and an existing one must be empty or carry
// the marker.
bool ResourceCompiler::prepareOutput(CompileError& err) {
    std::error_code ec;
    std::string name = output_.string();
    auto normal = [&ec](const fs::path& p) {
        fs::path n = fs::weakly_canonical(fs::absolute(p, ec), ec);
        // A path ending in a slash has an empty last component, which would spoil the comparison
        // below, so it is dropped.
        return n.has_filename() ? n : n.parent_path();
    };
    fs::path src = normal(source_);
    fs::path out = normal(output_);
    auto inside = [](const fs::path& a, const fs::path& b) {  // a inside or equal to b
        // The paths are compared component by component: b contains a when all of b is used up.
        // Hence /w/src2 does not count as inside /w/src, which a plain text prefix test would
        // claim.
        auto r = std::mismatch(b.begin(), b.end(), a.begin(), a.end());
        return r.first == b.end();
    };
    // Both directions matter. An output within the source would be listed as source material, and
    // a source within the output would be deleted by the clearing loop.
    if (inside(out, src) || inside(src, out)) return err.set(name, "", "output overlaps the source directory");
    if (fs::exists(fs::symlink_status(output_, ec))) {
        if (!fs::is_directory(fs::symlink_status(output_, ec))) return err.set(name, "", "output is not a directory");
        if (!fs::is_empty(output_, ec) && !fs::exists(output_ / kMarker, ec)) {
            return err.set(name, "", "output directory is not empty and was not made by rescompile");
        }
        for (const auto& entry : fs::directory_iterator(output_, ec)) {
            fs::remove_all(entry.path(), ec);
            if (ec) return err.set(name, "", "old output cannot be removed: " + ec.message());
        }
    } else if (!fs::create_directories(output_, ec)) {
        return err.set(name, "", "cannot be created: " + ec.message());
    }
    std::ofstream marker(output_ / kMarker);
    marker << "made by rescompile; the whole directory is rebuilt\n";
    if (!marker) return err.set(name, "", "cannot be written");
    return true;
}

// Returns the direct children of a source directory as paths relative to the source root,
// replacing what the list held. Dot names are skipped; symbolic links and special files are
// errors, not skipped, so a step sees nothing but plain files and directories.
bool ResourceCompiler::list(const std::string& rel, std::vector<Entry>& out, CompileError& err) {
    std::error_code ec;
    out.clear();
    for (const auto& entry : fs::directory_iterator(source_ / rel, ec)) {
        std::string name = entry.path().filename().string();
        if (name[0] == '.') continue;
        std::string childRel = rel.empty() ? name : rel + "/" + name;
        if (!isConfinedName(childRel)) return err.set(childRel, "", "name is not confined");
        if (entry.is_symlink(ec)) return err.set(childRel, "", "symbolic links are not shipped");
        if (entry.is_directory(ec)) {
            out.push_back({childRel, true});
        } else if (entry.is_regular_file(ec)) {
            out.push_back({childRel, false});
        } else {
            return err.set(childRel, "", "not a regular file");
        }
    }
    if (ec) return err.set(rel, "", "cannot be listed: " + ec.message());
    // Directory iteration has no defined order. Sorting makes the build order, and with it the
    // first error reported, the same on each run.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.rel < b.rel; });
    return true;
}

// Walks the subdirectories depth first and appends to the list without clearing it, which is what
// lets the recursive calls share one result.
bool ResourceCompiler::listFiles(const std::string& rel, std::vector<std::string>& out, CompileError& err) {
    std::vector<Entry> entries;
    if (!list(rel, entries, err)) return false;
    for (const Entry& e : entries) {
        if (e.directory) {
            if (!listFiles(e.rel, out, err)) return false;
        } else {
            out.push_back(e.rel);
        }
    }
    return true;
}

bool ResourceCompiler::writeOutput(const std::string& rel, const std::vector<uint8_t>& bytes, CompileError& err) {
    fs::path path = output_ / rel;
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered data, so the test after it also catches a write that fails only
    // at that point.
    out.close();
    if (!out) return err.set(rel, "", "cannot be written to " + path.string());
    return true;
}

bool ResourceCompiler::copyFile(const std::string& rel, CompileError& err) {
    std::string data;
    if (!readBytes(source_ / rel, data)) return err.set(rel, "", "cannot be read");
    return writeOutput(rel, std::vector<uint8_t>(data.begin(), data.end()), err);
}

// Copies a directory with its subdirectories under the same relative names. Files with an image
// name must pass the probe first; other files are copied as they are.
bool ResourceCompiler::copyImageTree(const std::string& rel, CompileError& err) {
    std::vector<std::string> files;
    if (!listFiles(rel, files, err)) return false;
    for (const std::string& file : files) {
        if (isImageName(file)) {
            ImageSize size;
            std::string why;
            if (!probeImage(source_ / file, size, why)) return err.set(file, "", why);
        }
        if (!copyFile(file, err)) return false;
    }
    return true;
}

bool ResourceCompiler::copyKernal(CompileError& err) {
    std::vector<std::string> files;
    if (!listFiles("kernal", files, err)) return false;
    for (const std::string& file : files) {
        ImageSize size;
        std::string why;
        if (endsWith(file, ".png")) {
            if (!probeImage(source_ / file, size, why)) return err.set(file, "", why);
        } else if (endsWith(file, ".txt")) {
            // A description belongs to the PNG of the same name.
            std::string image = file.substr(0, file.size() - 4) + ".png";
            // Probing the PNG here makes a description without its image an error, and yields the
            // size that the insets are checked against.
            if (!probeImage(source_ / image, size, why)) return err.set(file, "", image + ": " + why);
            std::string text;
            if (!readBytes(source_ / file, text)) return err.set(file, "", "cannot be read");
            if (!checkNinePatch(file, text, size, err)) return false;
        } else {
            return err.set(file, "", "kernal/ holds only PNG images and their .txt descriptions");
        }
        if (!copyFile(file, err)) return false;
    }
    return true;
}

bool ResourceCompiler::copyLua(CompileError& err) {
    std::vector<std::string> files;
    if (!listFiles("lua", files, err)) return false;
    for (const std::string& file : files) {
        std::string text;
        if (!readBytes(source_ / file, text)) return err.set(file, "", "cannot be read");
        // Compiled Lua chunks begin with the escape byte, so the first byte is enough to tell them
        // from source text. An empty file passes.
        if (!text.empty() && text[0] == '\x1b') return err.set(file, "", "precompiled Lua chunks are refused");
        if (text.find('\0') != std::string::npos) return err.set(file, "", "not a text file (holds a NUL byte)");
        if (!copyFile(file, err)) return false;
    }
    return true;
}

bool ResourceCompiler::compileUi(CompileError& err) {
    std::vector<Entry> windows;
    if (!list("ui", windows, err)) return false;
    for (const Entry& w : windows) {
        int64_t window = 0;
        // compileWindowDirectory rebuilds the path from the number, which leads back to this
        // directory only because decimalName refuses padded names.
        if (!w.directory || !decimalName(baseName(w.rel), INT32_MAX, window)) {
            return err.set(w.rel, "", "ui/ holds only window directories named by their number");
        }
        std::vector<CompiledFile> files;
        if (!compileWindowDirectory(tree_, window, files, err)) return false;
        for (const CompiledFile& file : files) {
            if (!writeOutput(w.rel + "/" + file.name, file.bytes, err)) return false;
        }
    }
    return true;
}

bool ResourceCompiler::compileLegacyUi(CompileError& err) {
    std::vector<Entry> files;
    if (!list("legacyui", files, err)) return false;
    for (const Entry& e : files) {
        int64_t window = 0;
        if (e.directory || !numberedJson(e.rel, window)) {
            return err.set(e.rel, "", "legacyui/ holds only <number>.json legacy window sources");
        }
        Json src;
        if (!loadJsonFile(source_ / e.rel, e.rel, src, err)) return false;
        JsonFields f(e.rel, err);
        ByteWriter w;
        if (!compileLegacyWindowFile(src, f, w)) return false;
        // The result lands directly in ui/, as in ui/12.ui, while files of the newer format go one
        // level down, as in ui/12/12.ui.
        if (!writeOutput("ui/" + std::to_string(window) + ".ui", w.bytes(), err)) return false;
    }
    return true;
}

bool ResourceCompiler::compileMaps(CompileError& err) {
    std::vector<Entry> maps;
    if (!list("maps", maps, err)) return false;
    for (const Entry& m : maps) {
        std::string name = baseName(m.rel);
        if (m.directory || !endsWith(name, ".json") || name.size() == 5) {
            return err.set(m.rel, "", "maps/ holds only <name>.json map sources");
        }
        Json src;
        if (!loadJsonFile(source_ / m.rel, m.rel, src, err)) return false;
        JsonFields f(m.rel, err);
        ByteWriter w;
        // The source tree goes along because the map compiler needs the sizes of the images that
        // layers and statics name.
        if (!compileMap(src, f, tree_, w)) return false;
        if (!writeOutput("map/" + name.substr(0, name.size() - 5) + ".map", w.bytes(), err)) return false;
    }
    return true;
}

bool ResourceCompiler::compileRecordFiles(CompileError& err) {
    std::vector<Entry> records;
    if (!list("records", records, err)) return false;
    for (const Entry& r : records) {
        std::string name = baseName(r.rel);
        if (r.directory || !endsWith(name, ".json") || name.size() == 5) {
            return err.set(r.rel, "", "records/ holds only <name>.json record sources");
        }
        Json src;
        if (!loadJsonFile(source_ / r.rel, r.rel, src, err)) return false;
        JsonFields f(r.rel, err);
        std::vector<uint8_t> bytes;
        if (!compileRecords(src, f, bytes)) return false;
        // Record files go to the root of the output, not into a records/ directory.
        if (!writeOutput(name.substr(0, name.size() - 5) + ".o", bytes, err)) return false;
    }
    return true;
}

// Works in three stages: it sorts the entries of ani/ into images and group sources, compiles each
// group while collecting its summary, and then compares the summaries across groups. The last
// stage needs every group, so it cannot move into the compile loop.
bool ResourceCompiler::compileAnimations(CompileError& err) {
    std::vector<Entry> entries, groupFiles;
    if (!list("ani", entries, err)) return false;
    bool hasImg = false;
    for (const Entry& e : entries) {
        if (e.rel == "ani/img" && e.directory) {
            hasImg = true;
        } else if (e.rel == "ani/plist" && e.directory) {
            std::vector<Entry> plist;
            if (!list(e.rel, plist, err)) return false;
            for (const Entry& p : plist) {
                if (p.directory) return err.set(p.rel, "", "ani/plist/ holds only <id>.json files");
                groupFiles.push_back(p);
            }
        } else if (!e.directory) {
            groupFiles.push_back(e);
        } else {
            return err.set(e.rel, "", "unknown directory in ani/");
        }
    }
    // Copying also probes the images, so a broken one is reported before any group is compiled.
    if (hasImg && !copyImageTree("ani/img", err)) return false;

    std::vector<AnimationGroupInfo> groups;
    for (const Entry& g : groupFiles) {
        int64_t id = 0;
        if (!numberedJson(g.rel, id)) return err.set(g.rel, "", "an animation source is named <number>.json");
        Json src;
        if (!loadJsonFile(source_ / g.rel, g.rel, src, err)) return false;
        JsonFields f(g.rel, err);
        ByteWriter w;
        AnimationGroupInfo info;
        // The cast loses nothing, as numberedJson accepts no number above INT32_MAX.
        if (!compileAnimationGroup(src, static_cast<int32_t>(id), f, tree_, w, info)) return false;
        // The output keeps the source's place: ani/plist/5.json becomes ani/plist/5.ani, and
        // ani/5.json becomes ani/5.ani.
        if (!writeOutput(g.rel.substr(0, g.rel.size() - 5) + ".ani", w.bytes(), err)) return false;
        groups.push_back(info);
    }

    // The groups of one layout share one cell size and one numbering.
    std::map<std::string, AnimationGroupInfo> layouts;
    std::set<std::string> ownSheets;
    for (const AnimationGroupInfo& g : groups) {
        if (!g.image.empty()) ownSheets.insert(g.image);
        if (g.layout.empty()) continue;
        // The first group of a layout becomes its entry; emplace leaves an existing entry alone,
        // and later groups are checked against it.
        auto [it, fresh] = layouts.emplace(g.layout, g);
        if (fresh) continue;
        AnimationGroupInfo& first = it->second;
        if (first.cellW != g.cellW || first.cellH != g.cellH) {
            return err.set(g.file, "cellW",
                           "layout \"" + g.layout + "\" uses " + std::to_string(first.cellW) + "x" +
                               std::to_string(first.cellH) + " cells in " + first.file);
        }
        // The file is kept together with the highest cell, so that the sheet error below names the
        // group that needs it. It also stays right for the cell size message, since all groups
        // merged so far share one size.
        if (g.maxCell > first.maxCell) {
            first.maxCell = g.maxCell;
            first.file = g.file;
        }
    }

    // Appearance sheets (the images of ani/img/ that are no group's own sheet) serve the player layout
    // and must cover every cell its groups use.
    auto player = layouts.find("player");
    // Without images, without a player group or with a cell width of 0 there is nothing to
    // compare, and the last case would also divide by zero below.
    if (!hasImg || player == layouts.end() || player->second.cellW == 0) return true;
    const AnimationGroupInfo& layout = player->second;
    std::vector<std::string> sheets;
    if (!listFiles("ani/img", sheets, err)) return false;
    for (const std::string& sheet : sheets) {
        // Own sheets are matched by their path from the source root, the form in which listFiles
        // returns names.
        if (!isImageName(sheet) || ownSheets.count(sheet)) continue;
        ImageSize size;
        std::string why;
        if (!probeImage(source_ / sheet, size, why)) return err.set(sheet, "", why);
        int64_t cells = static_cast<int64_t>(size.width / layout.cellW) * (size.height / layout.cellH);
        // Cells are numbered from 0, so the count must exceed the highest one used. A 512x256
        // sheet with 64x64 cells holds 8 * 4 = 32, which covers cells 0 to 31; a layout using cell
        // 32 is refused.
        if (cells <= layout.maxCell) {
            return err.set(sheet, "",
                           "holds " + std::to_string(cells) + " cells of " + std::to_string(layout.cellW) + "x" +
                               std::to_string(layout.cellH) + "; " + layout.file + " uses cell " +
                               std::to_string(layout.maxCell));
        }
    }
    return true;
}

// Runs the whole build. The output is cleared before the sources are read, so a failure later on
// leaves an incomplete directory and not the previous result.
bool ResourceCompiler::build(CompileError& err) {
    std::error_code ec;
    if (!fs::is_directory(source_, ec)) return err.set(source_.string(), "", "source directory missing");
    if (!prepareOutput(err)) return false;
    std::vector<Entry> top;
    if (!list("", top, err)) return false;
    // "3.png" is the button image of the older window files, named by them at the root.
    static const std::set<std::string> kCopiedFiles = {"zh-cn.txt", "srv.txt", "version.txt", "3.png"};
    static const std::set<std::string> kImageDirs = {"img", "icon", "item", "battleImg", "mainInterface"};
    for (const Entry& e : top) {
        bool ok = true;
        if (!e.directory) {
            if (kCopiedFiles.count(e.rel)) {
                ok = copyFile(e.rel, err);
            } else if (e.rel != "CMakeLists.txt") {
                warnings_.push_back(e.rel + ": not a shipped resource, skipped");
            }
        } else if (kImageDirs.count(e.rel)) {
            ok = copyImageTree(e.rel, err);
        } else if (e.rel == "kernal") {
            ok = copyKernal(err);
        } else if (e.rel == "lua") {
            ok = copyLua(err);
        } else if (e.rel == "ui") {
            ok = compileUi(err);
        } else if (e.rel == "legacyui") {
            ok = compileLegacyUi(err);
        } else if (e.rel == "maps") {
            ok = compileMaps(err);
        } else if (e.rel == "records") {
            ok = compileRecordFiles(err);
        } else if (e.rel == "ani") {
            ok = compileAnimations(err);
        } else {
            warnings_.push_back(e.rel + "/: not a shipped resource directory, skipped");
        }
        // A step has already filled in the error when it returns false, so it is passed on
        // unchanged.
        if (!ok) return false;
    }
    return true;
}
