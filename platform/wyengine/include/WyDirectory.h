// Directory checks and creation.
#pragma once

class WyDirectory {
public:
    static bool isDirectoryExists(const char* path);
    static bool createDirectory(const char* path);  // with parents; true when it exists afterwards
};
