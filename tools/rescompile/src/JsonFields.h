// Typed reads from a parsed JSON source; each failure fills the CompileError with the file and field.
#pragma once
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CompileError.h"

using Json = nlohmann::json;

// Reads and parses a whole JSON file; `name` is the name used in errors.
bool loadJsonFile(const std::filesystem::path& path, const std::string& name, Json& out, CompileError& err);

class JsonFields {
public:
    JsonFields(std::string file, CompileError& err) : file_(std::move(file)), err_(err) {}

    const std::string& file() const { return file_; }
    bool fail(const std::string& field, const std::string& message) { return err_.set(file_, field, message); }

    static std::string member(const std::string& path, const std::string& key);
    static std::string item(const std::string& path, size_t index);

    // The value must be an object whose keys are all among `allowed`.
    bool object(const Json& v, const std::string& path, std::initializer_list<const char*> allowed);

    bool integer(const Json& v, const std::string& field, int64_t min, int64_t max, int64_t& out);
    bool getInt(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max, int64_t& out);
    bool optInt(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max, int64_t def,
                int64_t& out);
    bool getString(const Json& obj, const std::string& path, const char* key, std::string& out);
    bool optString(const Json& obj, const std::string& path, const char* key, std::string& out);
    // true/false or 0/1; false when absent.
    bool optFlag(const Json& obj, const std::string& path, const char* key, bool& out);
    // `out` points at the array, or is null when the optional key is absent.
    bool getArray(const Json& obj, const std::string& path, const char* key, const Json*& out);
    bool optArray(const Json& obj, const std::string& path, const char* key, const Json*& out);
    bool intList(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max, size_t minCount,
                 size_t maxCount, std::vector<int64_t>& out);
    bool stringList(const Json& obj, const std::string& path, const char* key, size_t maxCount,
                    std::vector<std::string>& out);

private:
    std::string file_;
    CompileError& err_;
};
