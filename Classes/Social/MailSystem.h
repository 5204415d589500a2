// Seam of the mail system: the singleton's life (made on first use, kept by the game singletons,
// purged by finalization where it is one of the purged set) and the calls other systems make,
// each recorded ("showMailMainWindow", "showSendMailToPlayer <name>").
#pragma once
#include <string>

#include "World/CallRecord.h"
#include "World/GameSingleton.h"

class MailSystem : public GameSingleton<MailSystem> {
public:
    // Fills the mail page of the friend window.
    void showMailMainWindow() { m_record.note("showMailMainWindow"); }
    // Opens the write window addressed to the player (an empty name leaves the receiver blank).
    void showSendMailToPlayer(const char* name) {
        m_record.note(std::string("showSendMailToPlayer ") + (name ? name : ""));
    }

    const CallRecord& record() const { return m_record; }

private:
    CallRecord m_record;
};
