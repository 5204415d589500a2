#include "devserver/DevServer.h"

namespace devserver {

// A first run: the update server offers one package to a client at resource version 1 (served slowly,
// so the progress shows) and answers "no update" to any other version; the account server points at
// the game server, which takes the two connection bytes and the authorisation and answers with a role
// list.
const char* DevServer::demoScenario() {
    return R"json({
  "game": [
    {"expect_raw": "0102"},
    {"expect": 1052, "fields": ["u32:1001", "u32:7", "u8:*", "u8:*", "str:*", "i32:306"]},
    {"send": 1080, "fields": ["u8:1", "str:Hero"]}
  ],
  "http": [
    {"on": 1504, "fields": ["u8:1", "str:*", "i32:1", "i32:0"],
     "reply": [{"id": 1504, "fields": ["u8:1", "str:http://127.0.0.1:${http_port}/files/", "i32:2", "u8:0",
                                       "str:新的资源包已经准备好了。", "u8:1", "str:demo-update.zip",
                                       "str:127.0.0.1_${http_port}", "str:/sdcard/demo-update.zip"]}]},
    {"on": 1504, "reply": [{"id": 1504, "fields": ["u8:2"]}]},
    {"on": 1067, "reply": [{"id": 1052, "fields": ["u32:1001", "u32:7", "i32:${game_port}", "str:127.0.0.1",
                                                    "u8:1", "u8:2"]}]}
  ],
  "throttle_bps": 1024
})json";
}

}  // namespace devserver
