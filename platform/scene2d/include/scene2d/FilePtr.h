// C stdio files owned by a std::unique_ptr: closed when the pointer goes. A writer that must know
// whether its bytes reached the file closes it itself with closeFile.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace scene2d {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

inline FilePtr openFile(const std::string& path, const char* mode) { return FilePtr(std::fopen(path.c_str(), mode)); }

// Closes now; false when there was no file or the close failed (buffered bytes not written).
inline bool closeFile(FilePtr& file) { return file && std::fclose(file.release()) == 0; }

}  // namespace scene2d
