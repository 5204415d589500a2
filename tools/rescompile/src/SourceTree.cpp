/*
 * Vets the image names that sources mention: SourceTree::image() takes a name through the text
 * checks, then the disk, then the decoder, and keeps the sizes it got in decoded_ for later
 * mentions.
 */
#include "SourceTree.h"

#include <system_error>

namespace fs = std::filesystem;

bool isConfinedName(const std::string& name) {
    if (name.empty() || name[0] == '/') return false;
    if (name.find("..") != std::string::npos) return false;
    for (char c : name) {
        if (c == '\\' || c == '#' || c == '\0') return false;
    }
    return true;
}

namespace {

bool inShippedImageDir(const std::string& name) {
    static const char* const kDirs[] = {"img/",       "icon/",          "item/",  "ani/img/",
                                        "battleImg/", "mainInterface/", "kernal/"};
    for (const char* d : kDirs) {
        if (name.rfind(d, 0) == 0) return true;
    }
    return false;
}

}  // namespace

bool SourceTree::image(const std::string& name, const std::string& field, JsonFields& f, ImageSize& out) {
    // The name is vetted as text before it is joined to root_: the path operator would drop root_
    // altogether for an absolute name.
    if (!isConfinedName(name)) return f.fail(field, "image name \"" + name + "\" is not confined");
    if (!inShippedImageDir(name)) return f.fail(field, "image \"" + name + "\" is not in a shipped image directory");
    if (!isImageName(name)) return f.fail(field, "image \"" + name + "\" is not a PNG or JPEG");
    auto it = decoded_.find(name);
    if (it != decoded_.end()) {
        out = it->second;
        return true;
    }
    fs::path path = root_ / name;
    std::error_code ec;
    // symlink_status() does not follow links, so a symbolic link is reported as missing even when
    // its target exists.
    if (!fs::is_regular_file(fs::symlink_status(path, ec))) return f.fail(field, "image \"" + name + "\" missing");
    std::string why;
    if (!probeImage(path, out, why)) return f.fail(field, "image \"" + name + "\": " + why);
    decoded_[name] = out;
    return true;
}
