// The player's eight settings, read by battle, titles, team and chat.
#pragma once

enum : int {
    kSystemSetCount = 8,
    kSystemSetFlowMode = 0,      // 0 normal, 1 and 2 the other modes
    kSystemSetOtherPlayers = 1,  // 0 show all, 1 hide all, 2 the third mode
    kSystemSetSystemHelp = 2,    // 0 off, 1 on
    kSystemSetShowTitles = 3,    // 0 off, 1 on
    kSystemSetPKDisplay = 4,     // 0 off, 1 on
    kSystemSetTeamSwitch = 5,    // 0 off, 1 on
    kSystemSetTradeSwitch = 6,   // 0 off, 1 on
    kSystemSetChatLines = 7,     // 2, 3 or 4
};

// Starts as 0, 0, 1, 1, 1, 1, 1, 2 when the library loads.
extern int systemSet[kSystemSetCount];
