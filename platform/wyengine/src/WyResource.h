// Resolves an image name from a resource file to a path through the path service.
#pragma once
#include <string>

#include "WyPath.h"

inline std::string wyResolveImage(const std::string& name, const char* fallbackDir = nullptr) {
    if (name.empty()) return {};
    WyPath* path = WyPath::getInstance();
    WyString found = path->getResourceFile(WyString(""), WyString(name.c_str()));
    if (found.isEmpty() && fallbackDir && name.find('/') == std::string::npos) {
        found = path->getResourceFile(WyString(fallbackDir), WyString(name.c_str()));
    }
    return std::string(found.getData(), found.length());
}
