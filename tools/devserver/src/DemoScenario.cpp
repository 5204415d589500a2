#include "devserver/DevServer.h"

namespace devserver {

// A first run: the update server offers one package to a client at resource version 1 (served slowly,
// so the progress shows) and answers "no update" to any other version. The account server lists five
// servers (statuses 0-3 and one out of range), and answers the log in, the line choice and the guest
// play by pointing at the game server, which takes the two connection bytes and the authorisation and
// answers with a role list.
const char* DevServer::demoScenario() {
    return R"json({
  "game": [
    {"expect_raw": "0102"},
    {"expect": 1052, "fields": ["u32:*", "u32:*", "u8:*", "u8:*", "str:*", "i32:306"]},
    {"send": 1080, "fields": ["u8:1", "str:Hero"]}
  ],
  "http": [
    {"on": 1504, "fields": ["u8:1", "str:*", "i32:1", "i32:0"],
     "reply": [{"id": 1504, "fields": ["u8:1", "str:http://127.0.0.1:${http_port}/files/", "i32:2", "u8:0",
                                       "str:新的资源包已经准备好了。", "u8:1", "str:demo-update.zip",
                                       "str:127.0.0.1_${http_port}", "str:/sdcard/demo-update.zip"]}]},
    {"on": 1504, "reply": [{"id": 1504, "fields": ["u8:2"]}]},
    {"on": 1073, "reply": [{"id": 1073, "fields": ["u8:5",
        "str:青龙", "str:s1", "i8:0", "u8:2",
        "str:白虎", "str:s2", "i8:1", "u8:3",
        "str:朱雀", "str:s3", "i8:2", "u8:1",
        "str:玄武", "str:s4", "i8:3", "u8:2",
        "str:麒麟", "str:s5", "i8:9", "u8:1"]}]},
    {"on": 1067, "reply": [{"id": 1052, "fields": ["u32:1001", "u32:7", "i32:${game_port}", "str:127.0.0.1",
                                                    "u8:1", "u8:2"]}]},
    {"on": 1090, "reply": [{"id": 1052, "fields": ["u32:1001", "u32:7", "i32:${game_port}", "str:127.0.0.1",
                                                    "u8:1", "u8:2"]}]},
    {"on": 1068, "reply": [{"id": 1068, "fields": ["str:guest1002", "str:gp1002", "str:s2", "str:", "i32:1002",
                                                    "i32:8", "i32:${game_port}", "str:127.0.0.1", "u8:1", "u8:2",
                                                    "u8:0"]}]}
  ],
  "throttle_bps": 1024
})json";
}

}  // namespace devserver
