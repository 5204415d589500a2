// The resource source root: confined names and the images that will ship, decoded once each.
#pragma once
#include <filesystem>
#include <map>
#include <string>

#include "ImageProbe.h"
#include "JsonFields.h"

// True for a name that stays inside its root: not empty, no "..", no leading '/', no backslash, '#' or NUL.
bool isConfinedName(const std::string& name);

class SourceTree {
public:
    explicit SourceTree(std::filesystem::path root) : root_(std::move(root)) {}

    const std::filesystem::path& root() const { return root_; }

    // `name` is a resource name ("img/map/tiles.png"): confined, in a shipped image directory, present and
    // decodable. Failures are reported on `field` of the source being read.
    bool image(const std::string& name, const std::string& field, JsonFields& f, ImageSize& out);

private:
    std::filesystem::path root_;
    std::map<std::string, ImageSize> decoded_;
};
