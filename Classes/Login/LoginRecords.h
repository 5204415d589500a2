// The account server's answers that lead to the game server: the connect answer (1052), the
// guest-play answer (1068) and the server list (1073). Each is read field by field in wire order;
// `failed` says the message ended early, and then nothing of it is used.
#pragma once
#include <cstdint>
#include <vector>

#include "WyString.h"

class WyDataTransStream;

struct __SRV_CONNECT__ {
    uint32_t idAccount = 0;    // kept in usID, sent back in the authorisation
    uint32_t key = 0;          // handed out for this login, sent back in the authorisation
    int32_t port = 0;          // game-server port, used as 16 bits
    WyString host;             // game-server host
    uint8_t connectByte1 = 0;  // written raw to the socket before the authorisation
    uint8_t connectByte2 = 0;
    bool failed = false;

    __SRV_CONNECT__() = default;
    explicit __SRV_CONNECT__(WyDataTransStream* stream);
};

struct _SRV_PLAYERTRYGAME_ {
    WyString account;  // made for the guest
    WyString password;
    WyString server;  // key of the game server
    WyString unused;
    int32_t idAccount = 0;
    int32_t key = 0;
    int32_t port = 0;
    WyString host;
    uint8_t connectByte1 = 0;
    uint8_t connectByte2 = 0;
    uint8_t line = 0;
    bool failed = false;

    _SRV_PLAYERTRYGAME_() = default;
    explicit _SRV_PLAYERTRYGAME_(WyDataTransStream* stream);
};

struct __SERVER_INFO__ {
    WyString name;      // shown in the list
    WyString key;       // sent in 1090 and 1067, saved as the login's server
    int8_t status = 0;  // 0 maintenance, 1 good, 2 busy, 3 full
    uint8_t lineCount = 0;

    __SERVER_INFO__() = default;
    explicit __SERVER_INFO__(WyDataTransStream* stream);
};

struct __SERVER_LIST_INFO__ {
    uint8_t count = 0;
    std::vector<__SERVER_INFO__> servers;
    bool failed = false;

    __SERVER_LIST_INFO__() = default;
    explicit __SERVER_LIST_INFO__(WyDataTransStream* stream);
};

// One role of the account (in the role list 1080).
struct __SRV_ROLE_INFO__ {
    enum : int { kEquipLooks = 6 };
    int32_t id = 0;  // sent in 1081
    int32_t level = 0;
    int32_t lookface = 0;
    uint8_t sex = 0;
    uint16_t profession = 0;  // tens digit the class 1-4, units digit the race 1-3
    WyString name;
    uint8_t slot = 0;  // carousel slot 0-2
    int32_t reserved1 = 0;
    int32_t equipLooks[kEquipLooks] = {};  // at the equipment positions 11, 4, 10, 6, 2 and 7
    int32_t weaponLook = 0;
    int32_t weaponEffect = 0;
    int32_t reserved2 = 0;
    uint8_t reserved3 = 0;
    int32_t fifthLook = 0;  // equipment position 5

    __SRV_ROLE_INFO__() = default;
    explicit __SRV_ROLE_INFO__(WyDataTransStream* stream);
};

struct __SRV_ROLE_INFOS__ {
    uint8_t count = 0;
    std::vector<__SRV_ROLE_INFO__> roles;
    bool failed = false;

    __SRV_ROLE_INFOS__() = default;
    explicit __SRV_ROLE_INFOS__(WyDataTransStream* stream);
};
