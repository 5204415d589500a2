/*
 * Turns resource names into full paths and tells whether a path lies under a permitted root.
 * setRoots() stores three roots, each empty or ending in a slash, and an empty one matches
 * nothing. getResourceFile() refuses unsafe names, then tries zip packages under the writable
 * root, then loose files under the update root and last the resources root. A package hit comes
 * back as archive#entry, a miss as an empty string.
 */
#include "WyPath.h"

#include <sys/stat.h>

#include <vector>

#include "WyFile.h"
#include "scene2d/Log.h"

namespace {

// insideRoot() compares prefixes and relies on this slash: without it, root "/data/app" would also
// match "/data/app2/x".
std::string withSlash(const char* root) {
    std::string r = root ? root : "";
    if (!r.empty() && r.back() != '/') r += '/';
    return r;
}

// Only files count: a directory of the same name neither matches nor hides a file further down.
bool isFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Empty parts are kept: "a//b" gives "a", "", "b", and an empty path gives one empty part.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    for (;;) {
        std::size_t slash = path.find('/', i);
        parts.push_back(path.substr(i, slash == std::string::npos ? std::string::npos : slash - i));
        if (slash == std::string::npos) break;
        i = slash + 1;
    }
    return parts;
}

bool endsWith(const std::string& s, const char* tail) {
    std::size_t n = std::char_traits<char>::length(tail);
    // The size test comes first because the unsigned subtraction would wrap for a short string.
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

bool insideRoot(const std::string& root, const std::string& path) {
    if (root.empty()) return false;
    std::string rest;
    // The root itself also passes without its slash: for root "/data/", the path "/data" leaves
    // rest empty.
    if (path.compare(0, root.size(), root) == 0)
        rest = path.substr(root.size());
    else if (path + "/" != root)
        return false;
    if (rest.find('\\') != std::string::npos || rest.find('\0') != std::string::npos) return false;
    // Whole parts are compared, so "a..b" passes here, though isSafeName() refuses ".." anywhere
    // in a name.
    for (const std::string& part : components(rest))
        if (part == "..") return false;
    return true;
}

}  // namespace

WyPath* WyPath::getInstance() {
    static WyPath* instance = new WyPath();
    return instance;
}

void WyPath::setRoots(const char* resources, const char* update, const char* writable) {
    resources_ = withSlash(resources);
    update_ = withSlash(update);
    writable_ = withSlash(writable);
}

bool WyPath::isSafeName(const std::string& name) {
    if (name.find("..") != std::string::npos) return false;
    if (!name.empty() && name[0] == '/') return false;
    // The explicit length 3 keeps the NUL in the search set. '#' is refused because it separates
    // archive and entry in the returned paths.
    return name.find_first_of(std::string("\\#\0", 3)) == std::string::npos;
}

bool WyPath::isInsideWritable(const std::string& path) const { return insideRoot(writable_, path); }

bool WyPath::isInsideWritableOrUpdate(const std::string& path) const {
    return insideRoot(writable_, path) || insideRoot(update_, path);
}

WyString WyPath::getResourceFile(const WyString& dir, const WyString& name) const {
    std::string d = dir.str(), n = name.str();
    if (!isSafeName(d) || !isSafeName(n)) {
        scene2d::log("getResourceFile: refused name \"%s\" \"%s\"", d.c_str(), n.c_str());
        return WyString();
    }
    while (!d.empty() && d.back() == '/') d.pop_back();
    std::string lookup = d.empty() ? n : d + "/" + n;
    if (lookup.empty()) return WyString();

    // An archive in the directory part: only that package's entry counts.
    std::size_t zip = lookup.find(".zip/");
    if (zip != std::string::npos) {
        // For "a/b.zip/c.png" zip is 3: zip + 4 keeps "a/b.zip" and zip + 5 skips the slash,
        // leaving "c.png".
        std::string archive = writable_ + lookup.substr(0, zip + 4);
        std::string entry = lookup.substr(zip + 5);
        if (writable_.empty() || entry.empty() || !WyFile::isPackageEntry(archive, entry)) return WyString();
        std::string full = archive + "#" + entry;
        return WyString(full.data(), static_cast<int>(full.size()));
    }

    // ui/<A>/<B>.ui comes from the window package <writable>ui/<A>.zip when it holds the entry.
    std::vector<std::string> parts = components(lookup);
    if (!writable_.empty() && parts.size() == 3 && parts[0] == "ui" && !parts[1].empty() && endsWith(parts[2], ".ui")) {
        std::string archive = writable_ + "ui/" + parts[1] + ".zip";
        // Unlike the archive case above, a missing entry here falls through to the loose files.
        if (WyFile::isPackageEntry(archive, parts[2])) {
            std::string full = archive + "#" + parts[2];
            return WyString(full.data(), static_cast<int>(full.size()));
        }
    }

    // The update root goes first, so a file there overrides the one of the same name in resources.
    for (const std::string* root : {&update_, &resources_}) {
        if (root->empty()) continue;
        std::string full = *root + lookup;
        if (isFile(full)) return WyString(full.data(), static_cast<int>(full.size()));
    }
    return WyString();
}

WyString* WyPath::getResourceFileR(const WyString& name) const { return getResourceFileR(WyString(), name); }

WyString* WyPath::getResourceFileR(const WyString& dir, const WyString& name) const {
    WyString found = getResourceFile(dir, name);
    // The caller owns the returned string; null means not found or refused.
    return found.isEmpty() ? nullptr : new WyString(found);
}
