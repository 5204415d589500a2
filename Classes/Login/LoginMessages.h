// Message ids of the login, from the account request to the role list.
#pragma once
#include <cstdint>

enum : uint16_t {
    _MSG_REGISTER = 1001,       // role creation
    _MSG_CONNECT = 1052,        // connect answer (account server) and authorisation (game server)
    _MSG_LOGINBACK = 1052,      //
    _MSG_CONNECT_EX = 1055,     // quick registration
    _MSG_FASTLOGIN = 1067,      // log in
    _MSG_FASTGAME = 1068,       // guest play and its answer
    _MSG_SERVER_IIST = 1073,    // server list and its answer
    _MSG_ROLEINFO = 1080,       // role list (game server)
    _MSG_LOGIN_GAME = 1081,     // enter a role
    _MSG_TEST_PLAY_RES = 1082,  // no role yet: role creation (game server)
    _MSG_ACCOUNTNEW = 1090,     // line chosen: connect request
    _MSG_LOGIN_NEW = 1090,      //
    kMsgPlatformLogin = 1091,   // platform login
    kMsgChat = 1004,            // chat lines and account results
};
