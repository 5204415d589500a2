/*
 * Loads JSON sources and reads checked values out of them. loadJsonFile parses the text and, only
 * if that fails, scans it again to locate the error. The JsonFields readers take an object, its
 * path and a key, and pass integers through integer() for type and range. Every failure goes
 * through fail(), which records file and field and returns false, so callers can write "return
 * fail(...)" and must stop at the first false to keep that error from being overwritten.
 */
#include "JsonFields.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Finds where a text stops being JSON, for the error line.
struct ErrorFinder : nlohmann::json_sax<Json> {
    // Starts with a space so it can be appended directly to the message; it stays empty if
    // parse_error is not called.
    std::string where;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false stops the scan. The other handlers return true so that it runs on to the
    // error.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        where = " (at byte " + std::to_string(position) + ")";
        return false;
    }
};

}  // namespace

bool loadJsonFile(const std::filesystem::path& path, const std::string& name, Json& out, CompileError& err) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return err.set(name, "", "cannot be read");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    out = Json::parse(text, nullptr, false);
    if (out.is_discarded()) {
        ErrorFinder finder;
        // The first parse only says that it failed, so the same text goes through the finder to
        // get a byte position.
        Json::sax_parse(text, &finder, Json::input_format_t::json, false);
        return err.set(name, "", "not valid JSON" + finder.where);
    }
    return true;
}

// member("frames[2]", "rect") gives "frames[2].rect" and item() of that with 0 gives
// "frames[2].rect[0]"; at the top level the key stands alone.
std::string JsonFields::member(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string JsonFields::item(const std::string& path, size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Refusing unknown keys turns a misspelt optional field into an error instead of a silent default.
// A new field must therefore be added to the caller's allowed list as well as read.
bool JsonFields::object(const Json& v, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!v.is_object()) return fail(path.empty() ? "(top)" : path, "must be an object");
    for (auto it = v.begin(); it != v.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (!known) return fail(member(path, it.key()), "unknown field");
    }
    return true;
}

// Accepts JSON integers only, so 5.0 is refused because it parses as a float. out changes only on
// success.
bool JsonFields::integer(const Json& v, const std::string& field, int64_t min, int64_t max, int64_t& out) {
    if (!v.is_number_integer()) return fail(field, "must be an integer");
    // Values above INT64_MAX are stored unsigned and would turn negative in the conversion below,
    // which could slip them into the allowed range.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) {
        return fail(field, "out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    int64_t n = v.get<int64_t>();
    if (n < min || n > max) {
        return fail(field,
                    "value " + std::to_string(n) + " out of range " + std::to_string(min) + ".." + std::to_string(max));
    }
    out = n;
    return true;
}

bool JsonFields::getInt(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max,
                        int64_t& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return fail(member(path, key), "missing");
    return integer(*it, member(path, key), min, max, out);
}

// def is stored without a range check. A key that is present gets the full check, so an explicit
// null is an error and not the default.
bool JsonFields::optInt(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max,
                        int64_t def, int64_t& out) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        out = def;
        return true;
    }
    return integer(*it, member(path, key), min, max, out);
}

bool JsonFields::getString(const Json& obj, const std::string& path, const char* key, std::string& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return fail(member(path, key), "missing");
    if (!it->is_string()) return fail(member(path, key), "must be a string");
    out = it->get<std::string>();
    if (out.find('\0') != std::string::npos) return fail(member(path, key), "holds a NUL byte");
    return true;
}

bool JsonFields::optString(const Json& obj, const std::string& path, const char* key, std::string& out) {
    out.clear();
    if (obj.find(key) == obj.end()) return true;
    return getString(obj, path, key, out);
}

// out is false on every failure as well as when the key is absent. A number goes through integer()
// with the range 0..1, so 2 is reported as out of range.
bool JsonFields::optFlag(const Json& obj, const std::string& path, const char* key, bool& out) {
    out = false;
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (it->is_boolean()) {
        out = it->get<bool>();
        return true;
    }
    int64_t n = 0;
    if (!it->is_number_integer()) return fail(member(path, key), "must be true, false, 0 or 1");
    if (!integer(*it, member(path, key), 0, 1, n)) return false;
    out = n != 0;
    return true;
}

bool JsonFields::getArray(const Json& obj, const std::string& path, const char* key, const Json*& out) {
    auto it = obj.find(key);
    if (it == obj.end()) return fail(member(path, key), "missing");
    if (!it->is_array()) return fail(member(path, key), "must be an array");
    // This points into obj and copies nothing, so it is valid only while obj lives and is not
    // modified.
    out = &*it;
    return true;
}

bool JsonFields::optArray(const Json& obj, const std::string& path, const char* key, const Json*& out) {
    out = nullptr;
    if (obj.find(key) == obj.end()) return true;
    return getArray(obj, path, key, out);
}

// An absent key counts as an empty list: it passes with minCount 0 and otherwise fails with the
// count message. On a bad element, out still holds the values read before it.
bool JsonFields::intList(const Json& obj, const std::string& path, const char* key, int64_t min, int64_t max,
                         size_t minCount, size_t maxCount, std::vector<int64_t>& out) {
    out.clear();
    const Json* arr = nullptr;
    if (!optArray(obj, path, key, arr)) return false;
    std::string field = member(path, key);
    size_t n = arr ? arr->size() : 0;
    if (n < minCount || n > maxCount) {
        return fail(field, "must hold " + std::to_string(minCount) + ".." + std::to_string(maxCount) + " values");
    }
    for (size_t i = 0; i < n; ++i) {
        int64_t v = 0;
        if (!integer((*arr)[i], item(field, i), min, max, v)) return false;
        out.push_back(v);
    }
    return true;
}

// Has no lower limit, so an absent key succeeds with an empty list. After a failure out may be
// partly filled, even with the entry that was refused.
bool JsonFields::stringList(const Json& obj, const std::string& path, const char* key, size_t maxCount,
                            std::vector<std::string>& out) {
    out.clear();
    const Json* arr = nullptr;
    if (!optArray(obj, path, key, arr)) return false;
    std::string field = member(path, key);
    size_t n = arr ? arr->size() : 0;
    if (n > maxCount) return fail(field, "must hold at most " + std::to_string(maxCount) + " values");
    for (size_t i = 0; i < n; ++i) {
        const Json& v = (*arr)[i];
        if (!v.is_string()) return fail(item(field, i), "must be a string");
        out.push_back(v.get<std::string>());
        if (out.back().find('\0') != std::string::npos) return fail(item(field, i), "holds a NUL byte");
    }
    return true;
}
