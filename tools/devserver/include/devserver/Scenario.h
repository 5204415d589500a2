// A dev-server scenario: the scripted game connection, the HTTP rules and the file directory.
#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace devserver {

struct GameStep {
    enum class Kind { ExpectRaw, Expect, Send, SendBytes, Close, Wait };
    Kind kind = Kind::Close;
    int id = 0;                       // Expect, Send
    std::vector<std::string> fields;  // notation; ${game_port}/${http_port} expand when used
    std::vector<uint8_t> bytes;       // ExpectRaw, SendBytes
    std::vector<int> ignore;          // Expect: other message ids recorded and skipped while waiting
    int waitMs = 0;                   // Wait
    int timeoutMs = 0;                // Expect, ExpectRaw: "timeout_ms", how long the step waits (0: 5 s)
};

struct ReplyFrame {
    int id = 0;
    std::vector<std::string> fields;
};

struct HttpRule {
    int on = 0;                       // request message id
    std::vector<std::string> fields;  // "fields": the request must match them (none: any request)
    int times = -1;                   // -1: unlimited
    int status = 200;
    std::vector<ReplyFrame> reply;
    std::vector<uint8_t> replyBytes;  // "reply_bytes": a body sent as it stands (after the frames)
    int replyRepeat = 1;              // "reply_repeat": the frames this many times
    bool stall = false;               // "stall": never answer
};

struct Scenario {
    std::vector<GameStep> game;
    std::vector<HttpRule> http;
    std::string filesDir;  // absolute or empty
    int64_t throttleBps = 0;
    int64_t failFileAfterBytes = -1;
    int64_t stallFileAfterBytes = -1;
    // "game_bound_not_listening": the game port is bound but never listened on, so connects are refused.
    bool gameBoundNotListening = false;

    // False with the reason when the JSON is not a valid scenario. Relative "files" start at baseDir.
    bool parse(const nlohmann::json& json, const std::string& baseDir, std::string* error);
};

}  // namespace devserver
