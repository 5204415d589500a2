// The ranking lists of message 1151: asks the server for a page of a list and hands each answer
// to the ranking window, which an unsolicited page opens. Made on first use; it outlives the
// other game systems (finalization leaves it).
#pragma once
#include <cstdint>

#include "World/GameSingleton.h"

class WyDataTransStream;
class RankUI;

class RankSystem : public GameSingleton<RankSystem> {
public:
    static constexpr uint16_t _MSG_RANK = 1151;
    enum : int16_t {
        kActionQuery = 1,  // the request
        kActionOpen = 2,   // a page that opens the window when it is not open
        kActionPage = 3,   // a page for the open window only
    };

    RankSystem();
    ~RankSystem() override;

    // {u16 1, u16 code, u8 page (from 1), u8 rows}.
    void queryRankList(uint16_t code, uint8_t page, uint8_t rows);
    // Pushes the ranking window unless it is on the stack already.
    void showRankWnd();
    // The handler of 1151, given the stream after the id.
    void processRankInfoCmd(WyDataTransStream* stream);

    // The ranking window on the running scene's stack, or null.
    static RankUI* openWindow();
};
