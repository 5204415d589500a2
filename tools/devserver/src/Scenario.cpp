/*
 * Turns a JSON scenario into game steps, HTTP rules and a few top-level options. Scenario::parse
 * walks the document from top to bottom and stops at the first error, while the small readers
 * above it check single values. Field notations go through a trial run of the wire codec, but the
 * stored strings keep their ${...} placeholders. A failed parse leaves whatever was read up to
 * then in the object, so its contents count only when the result is true.
 */
#include "devserver/Scenario.h"

#include "devserver/WireCodec.h"

namespace devserver {

namespace {

using json = nlohmann::json;

// A pause longer than ten minutes is a mistake in the scenario.
constexpr long long kMaxWaitMs = 600000;

// Sets the message and yields false, so a check can report and leave in a single return statement.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

bool readId(const json& v, int& id) {
    if (!v.is_number_integer()) return false;
    long long n = v.get<long long>();
    if (n < 0 || n > 65535) return false;
    id = static_cast<int>(n);
    return true;
}

// Checks the notation with both ports set to 0, so a bad field fails at load time.
bool readFields(const json& parent, std::vector<std::string>& out, bool sending, std::string* error) {
    out.clear();
    // A missing "fields" key is valid and means an empty list.
    if (!parent.contains("fields")) return true;
    const json& fields = parent["fields"];
    if (!fields.is_array()) return fail(error, "\"fields\" must be an array");
    for (const auto& f : fields) {
        if (!f.is_string()) return fail(error, "a field must be a string");
        out.push_back(f.get<std::string>());
    }
    std::vector<FieldSpec> specs;
    std::vector<std::string> check;
    // Only the copy in check is expanded. "u16:${game_port}" is tested as "u16:0", while out keeps
    // the placeholder text.
    for (const auto& f : out) check.push_back(expandVariables(f, {{"game_port", "0"}, {"http_port", "0"}}));
    if (!parseFields(check, specs, error)) return false;
    // Fields to be sent need concrete values, so a trial encoding rejects "u8:*" and "...". Both
    // are fine in fields that are only matched. The encoded bytes are thrown away.
    if (sending) {
        std::vector<uint8_t> bytes;
        if (!encodePayload(specs, bytes, error)) return false;
    }
    return true;
}

// Leaves out alone when the key is absent, so the caller loads the default into it before the
// call.
bool readInt(const json& obj, const char* key, int64_t& out, std::string* error) {
    if (!obj.contains(key)) return true;
    if (!obj[key].is_number_integer()) return fail(error, std::string("\"") + key + "\" must be an integer");
    out = obj[key].get<int64_t>();
    return true;
}

}  // namespace

// Starts from a default-constructed Scenario, so nothing from an earlier parse survives and absent
// keys keep their defaults. Steps and rules are appended in document order, each one only after
// all its checks have passed.
bool Scenario::parse(const json& root, const std::string& baseDir, std::string* error) {
    *this = Scenario();
    if (!root.is_object()) return fail(error, "a scenario is a JSON object");
    if (root.contains("game")) {
        if (!root["game"].is_array()) return fail(error, "\"game\" must be an array");
        for (const auto& s : root["game"]) {
            GameStep step;
            // The step is not in the list yet, so game.size() is its zero-based index: an error in
            // the third step starts with "game step 2: ".
            const std::string where = "game step " + std::to_string(game.size()) + ": ";
            if (!s.is_object()) return fail(error, where + "not an object");
            // The first key found in this chain decides the kind, and the order matters when a
            // step has several. A step with both "expect" and "send" becomes an Expect, and its
            // "send" is not read.
            if (s.contains("expect_raw")) {
                step.kind = GameStep::Kind::ExpectRaw;
                // fromHex accepts an empty string as zero bytes, hence the separate test for empty
                // bytes.
                if (!s["expect_raw"].is_string() || !fromHex(s["expect_raw"].get<std::string>(), step.bytes) ||
                    step.bytes.empty())
                    return fail(error, where + "\"expect_raw\" must be non-empty hex");
            } else if (s.contains("expect")) {
                step.kind = GameStep::Kind::Expect;
                if (!readId(s["expect"], step.id)) return fail(error, where + "bad message id");
                if (!readFields(s, step.fields, false, error)) return fail(error, where + *error);
                if (s.contains("ignore")) {
                    if (!s["ignore"].is_array())
                        return fail(error, where + "\"ignore\" must be an array of message ids");
                    for (const auto& v : s["ignore"]) {
                        int id = 0;
                        if (!readId(v, id)) return fail(error, where + "\"ignore\" must be an array of message ids");
                        step.ignore.push_back(id);
                    }
                }
            } else if (s.contains("send")) {
                step.kind = GameStep::Kind::Send;
                if (!readId(s["send"], step.id)) return fail(error, where + "bad message id");
                if (!readFields(s, step.fields, true, error)) return fail(error, where + *error);
            } else if (s.contains("send_bytes")) {
                step.kind = GameStep::Kind::SendBytes;
                // Unlike "expect_raw", an empty string passes here and gives a step with no bytes.
                if (!s["send_bytes"].is_string() || !fromHex(s["send_bytes"].get<std::string>(), step.bytes))
                    return fail(error, where + "\"send_bytes\" must be hex");
            } else if (s.contains("close")) {
                // Only the presence of the key counts; its value is not looked at.
                step.kind = GameStep::Kind::Close;
            } else if (s.contains("wait_ms")) {
                step.kind = GameStep::Kind::Wait;
                const json& v = s["wait_ms"];
                // The type test must come before get, and the limit keeps the later cast to int
                // from losing digits. Both ends are allowed, so 0 and 600000 pass.
                if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > kMaxWaitMs)
                    return fail(error,
                                where + "\"wait_ms\" must be an integer from 0 to " + std::to_string(kMaxWaitMs));
                step.waitMs = static_cast<int>(v.get<long long>());
            } else {
                return fail(error, where + "unknown step");
            }
            // Handled after the chain because it depends on the kind chosen there. The lowest
            // value is 1, whereas "wait_ms" may be 0.
            if (s.contains("timeout_ms")) {
                const json& v = s["timeout_ms"];
                if (step.kind != GameStep::Kind::Expect && step.kind != GameStep::Kind::ExpectRaw)
                    return fail(error, where + "\"timeout_ms\" belongs to an expect step");
                if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > kMaxWaitMs)
                    return fail(error,
                                where + "\"timeout_ms\" must be an integer from 1 to " + std::to_string(kMaxWaitMs));
                step.timeoutMs = static_cast<int>(v.get<long long>());
            }
            game.push_back(std::move(step));
        }
    }
    if (root.contains("http")) {
        if (!root["http"].is_array()) return fail(error, "\"http\" must be an array");
        for (const auto& r : root["http"]) {
            HttpRule rule;
            const std::string where = "http rule " + std::to_string(http.size()) + ": ";
            // The order of these tests matters: r is const, and operator[] on a const JSON object
            // requires the key to exist.
            if (!r.is_object() || !r.contains("on") || !readId(r["on"], rule.on))
                return fail(error, where + "needs \"on\": message id");
            if (!readFields(r, rule.fields, false, error)) return fail(error, where + *error);
            // n is a 64-bit scratch value reused for the integer keys below. It is loaded with the
            // rule's default each time, so an absent key writes that default back.
            int64_t n = rule.times;
            if (!readInt(r, "times", n, error)) return fail(error, where + *error);
            rule.times = static_cast<int>(n);
            n = rule.status;
            if (!readInt(r, "status", n, error)) return fail(error, where + *error);
            // Checked before narrowing to int, so a huge number cannot wrap into the 100 to 599
            // range.
            if (n < 100 || n > 599) return fail(error, where + "bad status");
            rule.status = static_cast<int>(n);
            n = rule.replyRepeat;
            if (!readInt(r, "reply_repeat", n, error)) return fail(error, where + *error);
            if (n < 0 || n > 100000) return fail(error, where + "bad reply_repeat");
            rule.replyRepeat = static_cast<int>(n);
            if (r.contains("stall")) {
                if (!r["stall"].is_boolean()) return fail(error, where + "\"stall\" must be true or false");
                rule.stall = r["stall"].get<bool>();
            }
            // Independent of "reply" below: a rule may carry both, either or neither.
            if (r.contains("reply_bytes") &&
                (!r["reply_bytes"].is_string() || !fromHex(r["reply_bytes"].get<std::string>(), rule.replyBytes)))
                return fail(error, where + "\"reply_bytes\" must be hex");
            if (r.contains("reply")) {
                if (!r["reply"].is_array()) return fail(error, where + "\"reply\" must be an array");
                for (const auto& f : r["reply"]) {
                    ReplyFrame frame;
                    if (!f.is_object() || !f.contains("id") || !readId(f["id"], frame.id))
                        return fail(error, where + "a reply frame needs \"id\"");
                    // Reply frames are checked as sent data, so wildcards fail here, while the
                    // rule's own fields above may use them.
                    if (!readFields(f, frame.fields, true, error)) return fail(error, where + *error);
                    rule.reply.push_back(std::move(frame));
                }
            }
            http.push_back(std::move(rule));
        }
    }
    if (root.contains("files")) {
        if (!root["files"].is_string()) return fail(error, "\"files\" must be a string");
        std::string dir = root["files"].get<std::string>();
        // A relative path is joined to baseDir: "data" with "/srv" gives "/srv/data", and with an
        // empty baseDir it gives "./data". Absolute and empty paths are kept as written.
        if (!dir.empty() && dir[0] != '/') dir = (baseDir.empty() ? std::string(".") : baseDir) + "/" + dir;
        filesDir = dir;
    }
    // These messages already name the key and there is no step or rule index to add, so they are
    // passed on unchanged.
    if (!readInt(root, "throttle_bps", throttleBps, error)) return false;
    if (!readInt(root, "fail_file_after_bytes", failFileAfterBytes, error)) return false;
    if (!readInt(root, "stall_file_after_bytes", stallFileAfterBytes, error)) return false;
    if (throttleBps < 0) return fail(error, "\"throttle_bps\" must not be negative");
    if (root.contains("game_bound_not_listening")) {
        if (!root["game_bound_not_listening"].is_boolean())
            return fail(error, "\"game_bound_not_listening\" must be true or false");
        gameBoundNotListening = root["game_bound_not_listening"].get<bool>();
    }
    return true;
}

}  // namespace devserver
