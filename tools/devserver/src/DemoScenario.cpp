#include "devserver/DevServer.h"

namespace devserver {

// A first run: the update server offers one package to a client at resource version 1 (served slowly,
// so the progress shows) and answers "no update" to any other version. The account server lists five
// servers (statuses 0-3 and one out of range), and answers the log in, the line choice and the guest
// play by pointing at the game server, which takes the two connection bytes and the authorisation,
// tells the account has no role, takes the new role (1001), lists it and waits for its entry (1081).
// Then it enters the game: the user record, the placement (1010 137/105), map 2001 with a portal,
// three NPCs (one a monster) and three players (one with a pet, looks and titles), then, paced, two
// players walk, one leaves and one walks on. The map's load shows a help text (1037). Then the world
// map's three areas (1618); the request of a dot for window 211 is answered with its package, and
// the travel button's event with the commands closing it. A quick registration (1055) is accepted.
const char* DevServer::demoScenario() {
    return R"json({
  "game": [
    {"expect_raw": "0102"},
    {"expect": 1052, "fields": ["u32:*", "u32:*", "u8:*", "u8:*", "str:*", "i32:306"]},
    {"send": 1082, "fields": ["str:"]},
    {"expect": 1001, "fields": ["str:*", "i32:*", "u8:*", "u8:*", "i32:1001", "i32:40111", "str:*", "u8:*"]},
    {"send": 1080, "fields": ["u8:1", "i32:5001", "i32:1", "i32:200121", "u8:2", "u16:11", "str:Neo", "u8:0", "i32:0",
               "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "u8:0", "i32:0"]},
    {"expect": 1081, "fields": ["i32:5001"]},
    {"send": 1006, "fields": ["i16:2", "u16:5", "u32:1001", "u32:100101", "str:Hero", "u8:12", "u8:11", "u8:0", "u16:0", "u16:60", "i32:300", "i32:400", "i32:50", "i32:80", "u16:9", "u32:1000", "u32:20", "u32:30", "u32:500", "u32:900", "str:", "u8:0", "u8:1", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u16:3", "u16:4", "u32:77", "str:Guild", "u8:1", "u32:0", "u8:0", "str:Warden", "u16:99", "u8:0", "u8:1", "u8:0", "u8:4", "u8:5", "u8:0", "i32:10", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "u32:0", "i32:3", "u8:2", "u32:0", "u8:3", "i32:0", "i32:7", "i32:88"]},
    {"expect": 1010, "fields": ["u32:0", "u32:1001", "u16:0", "u16:0", "u16:0", "u32:0", "u16:137"], "ignore": [1081]},
    {"send": 1010, "fields": ["u32:0", "u32:1001", "u16:21", "u16:12", "u16:0", "u32:0", "u16:137"]},
    {"expect": 1010, "fields": ["u32:0", "u32:1001", "u16:0", "u16:0", "u16:0", "u32:0", "u16:105"]},
    {"send": 1037, "fields": ["u8:0", "str:点地图上的小岛可以乘船旅行。"]},
    {"send": 1110, "fields": ["u32:2001", "u32:2001", "u32:0", "str:新手村", "u32:1", "u8:1"]},
    {"send": 1126, "fields": ["u8:0", "u8:1", "u8:1", "u8:40", "u8:50", "str:南郊"]},
    {"send": 2030, "fields": ["u32:20001", "u16:30", "u16:11", "u32:790200", "u16:0", "u16:2", "str:村长", "i32:0", "u32:0", "u32:0", "u8:0", "u32:0", "u32:0", "u16:0", "str:", "u16:10", "i32:0", "u8:0", "u32:0", "u32:0", "u8:100", "str:欢迎来到新手村！", "u32:0", "u8:0"]},
    {"send": 2030, "fields": ["u32:20002", "u16:14", "u16:14", "u32:790300", "u16:11", "u16:3", "str:铁匠", "i32:0", "u32:0", "u32:0", "u8:0", "u32:0", "u32:0", "u16:0", "str:", "u16:10", "i32:0", "u8:0", "u32:0", "u32:0", "u8:100", "str:", "u32:0", "u8:0"]},
    {"send": 2030, "fields": ["u32:20003", "u16:22", "u16:16", "u32:790400", "u16:0", "u16:200", "str:史莱姆", "i32:0", "u32:0", "u32:0", "u8:0", "u32:0", "u32:0", "u16:0", "str:", "u16:10", "i32:0", "u8:0", "u32:0", "u32:0", "u8:100", "str:", "u32:0", "u8:0"]},
    {"send": 1014, "fields": ["u32:5002", "u32:200101", "u32:0", "u32:0", "u16:0", "u16:1600", "u16:1150", "u16:0", "u8:0", "u16:0", "str:艾莉亚", "u32:0", "u8:11", "u8:0", "u8:0", "u32:0", "str:", "u32:0", "u8:0", "u8:0", "str:骑士", "u8:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "u32:0", "i32:0", "u8:0"]},
    {"send": 1127, "fields": ["i16:13", "i32:801", "i32:790100", "i32:5002", "str:小白", "i32:0", "i16:5", "i16:0", "i16:0", "i16:100", "i16:0", "i16:50", "i16:0", "i32:0", "u8:0"]},
    {"send": 1014, "fields": ["u32:5003", "u32:100101", "u32:0", "u32:0", "u16:0", "u16:2200", "u16:1400", "u16:0", "u8:0", "u16:0", "str:布兰", "u32:0", "u8:11", "u8:0", "u8:0", "u32:0", "str:", "u32:0", "u8:0", "u8:0", "str:", "u8:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "u32:0", "i32:0", "u8:0"]},
    {"send": 1014, "fields": ["u32:5004", "u32:100201", "u32:0", "u32:0", "u16:0", "u16:1400", "u16:1300", "u16:0", "u8:0", "u16:0", "str:卡尔", "u32:0", "u8:11", "u8:0", "u8:0", "u32:0", "str:", "u32:0", "u8:0", "u8:0", "str:学徒", "u8:0", "i32:0", "i32:0", "i32:0", "i32:0", "i32:0", "u32:0", "i32:0", "u8:0"]},
    {"wait_ms": 1500},
    {"send": 1005, "fields": ["i32:5002", "i16:1800", "i16:1100"]},
    {"send": 1005, "fields": ["i32:5004", "i16:2000", "i16:1400"]},
    {"wait_ms": 1500},
    {"send": 1010, "fields": ["u32:0", "u32:5003", "u16:0", "u16:0", "u16:0", "u32:0", "u16:141"]},
    {"wait_ms": 1000},
    {"send": 1005, "fields": ["i32:5002", "i16:2000", "i16:1250"]},
    {"send": 1618, "fields": ["i16:1", "u8:3", "u16:170", "u16:320", "u32:101", "u16:440", "u16:430", "u32:102",
               "u16:300", "u16:720", "u32:103"]},
    {"wait_ms": 3000},
    {"expect": 1608, "fields": ["u16:13", "i32:211", "i32:*", "i32:*"], "ignore": [1005, 1010, 1145]},
    {"send": 1407, "fields": ["u8:45", "i32:211", "i16:0", "file:211.zip"]},
    {"send": 1608, "fields": ["i16:14", "u8:1", "str:211-2", "u8:2", "u8:101", "str:0,211-3,5,50,"]},
    {"expect": 1608, "fields": ["u16:15", "i32:211", "str:211-2", "..."], "ignore": [1005, 1010, 1145]},
    {"send": 1608, "fields": ["i16:14", "u8:1", "str:211", "u8:0", "u8:106", "str:211"]}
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
    {"on": 1055, "reply": [{"id": 1004, "fields": ["u32:0", "u16:2101", "u16:0", "u32:0", "str:", "str:",
                                                    "str:ACCOK"]}]},
    {"on": 1068, "reply": [{"id": 1068, "fields": ["str:guest1002", "str:gp1002", "str:s2", "str:", "i32:1002",
                                                    "i32:8", "i32:${game_port}", "str:127.0.0.1", "u8:1", "u8:2",
                                                    "u8:0"]}]}
  ],
  "throttle_bps": 1024
})json";
}

}  // namespace devserver
