/*
 * Encodes a list of records as a count followed by one length-prefixed body per record, using the
 * compact writers for integers and strings. Each body is built in its own buffer because its byte
 * length has to be written before it. On failure the output may already hold the count and earlier
 * records, so it is usable only after true.
 */
#include "RecordCompiler.h"

#include <climits>

#include "CompactWriter.h"

bool compileRecords(const Json& src, JsonFields& f, std::vector<uint8_t>& out) {
    if (!f.object(src, "", {"records"})) return false;
    const Json* records = nullptr;
    if (!f.getArray(src, "", "records", records)) return false;
    if (records->size() > INT32_MAX) return f.fail("records", "too many records");
    compact::writeInt(out, static_cast<int32_t>(records->size()));
    for (size_t r = 0; r < records->size(); ++r) {
        const Json& rec = (*records)[r];
        std::string path = JsonFields::item("records", r);
        if (!rec.is_array()) return f.fail(path, "must be an array of fields");
        std::vector<uint8_t> body;
        for (size_t i = 0; i < rec.size(); ++i) {
            const Json& v = rec[i];
            std::string field = JsonFields::item(path, i);
            if (v.is_string()) {
                const std::string& text = v.get_ref<const std::string&>();
                // The reader stops a string at a zero byte.
                if (text.find('\0') != std::string::npos) return f.fail(field, "holds a NUL byte");
                if (!compact::writeString(body, text)) return f.fail(field, "longer than 16383 bytes");
            } else {
                int64_t n = 0;
                // Booleans, null, nested values and numbers written with a fraction, such as 1.0,
                // are refused here rather than converted.
                if (!v.is_number_integer()) return f.fail(field, "must be an integer or a string");
                if (!f.integer(v, field, INT32_MIN, INT32_MAX, n)) return false;
                compact::writeInt(body, static_cast<int32_t>(n));
            }
        }
        if (body.size() > INT32_MAX) return f.fail(path, "too long");
        // This length counts bytes, not fields. An empty record is valid and is written as length
        // 0 with no body.
        compact::writeInt(out, static_cast<int32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return true;
}
