// Shared pieces of the engine library tests: a temporary root tree and zip building.
#pragma once
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "WyPath.h"
#include "WyTesting.h"

namespace wycore {

// Temporary resources/, update/ and writable/ roots, set on WyPath for the test's length.
class TempRoots : public ::testing::Test {
protected:
    // The library is reset before the new roots are set and again in TearDown, so no test runs on
    // another's roots. mkdtemp rewrites the X's in place, which needs a writable array and gives
    // each test its own directory.
    void SetUp() override {
        wytest::resetEngineLibrary();
        char tmpl[] = "/tmp/wycore.XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base = tmpl;
        resources = base + "/res/";
        update = base + "/upd/";
        writable = base + "/w/";
        for (const std::string& d : {resources, update, writable}) std::filesystem::create_directories(d);
        WyPath::getInstance()->setRoots(resources.c_str(), update.c_str(), writable.c_str());
    }
    // gtest runs this even when SetUp stopped at an assertion; if mkdtemp failed, base is empty
    // and remove_all finds nothing to delete. The error_code overload keeps a failed removal from
    // throwing.
    void TearDown() override {
        wytest::resetEngineLibrary();
        std::error_code ec;
        std::filesystem::remove_all(base, ec);
    }

    static void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // A real zip archive with the given entries.
    static void writeZip(const std::string& path, const std::map<std::string, std::string>& entries) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        int err = 0;
        zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(za, nullptr);
        for (const auto& kv : entries) {
            // The last argument, 0, leaves the bytes with the caller. libzip reads them in
            // zip_close, so entries must stay alive and unchanged until then.
            zip_source_t* src = zip_source_buffer(za, kv.second.data(), kv.second.size(), 0);
            ASSERT_NE(src, nullptr);
            ASSERT_GE(zip_file_add(za, kv.first.c_str(), src, ZIP_FL_OVERWRITE), 0);
        }
        ASSERT_EQ(zip_close(za), 0);
    }

    std::string base, resources, update, writable;
};

}  // namespace wycore
