// The three roots the host sets (shipped resources, update directory, writable directory) and the
// resource lookup: window packages, then the update directory, then the shipped resources.
#pragma once
#include <string>

#include "WyString.h"

class WyPath {
public:
    static WyPath* getInstance();

    // Each root gets a trailing '/'; an empty root is unset and matches nothing.
    void setRoots(const char* resources, const char* update, const char* writable);
    const char* getResourceDirectory() const { return resources_.c_str(); }
    const char* getUpdateDirectory() const { return update_.c_str(); }
    const char* getWritableDirectory() const { return writable_.c_str(); }

    // The full path (or "archive.zip#entry") of dir/name, empty when absent or refused. A dir or
    // name holding "..", a leading '/', a backslash, '#' or NUL is refused with a log line.
    WyString getResourceFile(const WyString& dir, const WyString& name) const;
    // The same as a new string of count 1 that the caller releases, or null.
    WyString* getResourceFileR(const WyString& name) const;
    WyString* getResourceFileR(const WyString& dir, const WyString& name) const;

    // True when a name from outside is safe to join to a directory (rules above).
    static bool isSafeName(const std::string& name);
    // True when path lies inside the writable (or update) directory, without ".." or backslashes.
    bool isInsideWritable(const std::string& path) const;
    bool isInsideWritableOrUpdate(const std::string& path) const;

private:
    WyPath() = default;
    std::string resources_, update_, writable_;
};
