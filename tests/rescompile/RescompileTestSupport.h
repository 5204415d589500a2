// Shared pieces of the rescompile tests: a temporary source and output tree, PNG writing and a
// big-endian reader for the produced files.
#pragma once
#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CompileError.h"
#include "ResourceCompiler.h"

namespace rctest {

namespace fs = std::filesystem;

// Owns a uniquely named directory and deletes it on destruction, so tests can't see each other's
// files. Only src exists at first; out appears when a build writes it. Don't copy a TempTree: each
// copy's destructor would remove the same directory.
class TempTree {
public:
    TempTree() {
        std::string pattern = (fs::temp_directory_path() / "rescompile-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated
        // buffer, and it returns a pointer into that buffer. Assigning to root_ copies the name
        // before buf goes away.
        root_ = mkdtemp(buf.data());
        fs::create_directories(src());
    }
    ~TempTree() {
        std::error_code ec;
        // The error_code overload reports failure without throwing a filesystem error out of the
        // destructor.
        fs::remove_all(root_, ec);
    }
    fs::path root() const { return root_; }
    fs::path src() const { return root_ / "src"; }
    fs::path out() const { return root_ / "out"; }

    void write(const std::string& rel, const std::string& bytes) const {
        fs::path p = src() / rel;
        fs::create_directories(p.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written before
        // a build reads them. An existing file is replaced.
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // A solid RGBA PNG of the given size.
    void png(const std::string& rel, int w, int h) const {
        fs::path p = src() / rel;
        fs::create_directories(p.parent_path());
        png_image image;
        // libpng expects the control structure zeroed before the version and sizes are set.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        image.format = PNG_FORMAT_RGBA;
        // Four bytes per pixel, so a 4 by 4 image needs 64.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 0x80);
        ASSERT_TRUE(png_image_write_to_file(&image, p.c_str(), 0, pixels.data(), 0, nullptr));
    }
    bool build(CompileError& err) const {
        ResourceCompiler compiler(src(), out());
        return compiler.build(err);
    }
    std::vector<uint8_t> output(const std::string& rel) const {
        std::ifstream in(out() / rel, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

private:
    fs::path root_;
};

// Reads the record encoding; a read past the end fails the test and yields 0.
class Reader {
public:
    explicit Reader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    // Shifts each byte in from the right, so 0x12 then 0x34 gives 0x1234. n must be at most 4, or
    // the first bytes are shifted out.
    uint32_t take(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i) {
            if (pos_ >= bytes_.size()) {
                ADD_FAILURE() << "read past the end at " << pos_;
                return 0;
            }
            v = (v << 8) | bytes_[pos_++];
        }
        return v;
    }
    uint8_t u8() { return static_cast<uint8_t>(take(1)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2)); }
    // The cast restores the sign: bytes FF FE read as 65534 and become -2.
    int16_t i16() { return static_cast<int16_t>(take(2)); }
    int32_t i32() { return static_cast<int32_t>(take(4)); }
    std::string str() {
        // The length counts bytes, not characters, so text in UTF-8 can have a larger count than
        // it has letters.
        uint16_t n = u16();
        std::string s;
        for (uint16_t i = 0; i < n; ++i) s.push_back(static_cast<char>(u8()));
        return s;
    }
    std::string raw(size_t n) {
        std::string s;
        for (size_t i = 0; i < n; ++i) s.push_back(static_cast<char>(u8()));
        return s;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }
    size_t size() const { return bytes_.size(); }

private:
    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace rctest
