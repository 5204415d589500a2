// The mail box of message 1500: the client's copy of the player and task award mail lists (fetched
// nine a page), the mail last opened and the server's totals. Every change goes to the mail windows.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "World/CallRecord.h"
#include "World/GameSingleton.h"
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"

class WyDataTransStream;
class MailWindow;

// One entry of a mail list.
struct __stMailInfo__ {
    int32_t id = 0;
    uint8_t state = 0;
    std::string first;
    std::string second;

    // Reads the entry; false when it is cut short.
    bool read(WyDataTransStream* stream);
};

// The detail of one mail.
struct __stReviceMailInfo__ {
    int32_t id = 0;
    int32_t unused1 = 0;
    std::string sender;
    std::string unused2;
    std::string body;
    uint8_t unused3 = 0;
    int32_t attachmentId = 0;
    std::string attachmentText;
    uint32_t attachmentIcon = 0;
    int16_t attachmentAmount = 0;
    uint32_t unused4 = 0;
    uint32_t unused5 = 0;

    bool read(WyDataTransStream* stream);
};

class MailSystem : public GameSingleton<MailSystem> {
public:
    static constexpr uint16_t kMailMessage = 1500;
    static constexpr int kPageSize = 9;
    enum Kind : int { kPlayerMail = 0, kAwardMail = 1, kOtherMail = 2 };

    MailSystem();
    ~MailSystem() override;

    // Requests, each with the busy indicator.
    void sendQueryMailList(int page, int kind);
    void sendQueryMail(int id);
    void sendDeleteMail(int id);
    void sendAcceptMail(int id);

    int getMailCount(int kind) const;
    // The list of a kind (0 or 1); the player list for any other.
    std::vector<__stMailInfo__>& getMailList(int kind);
    const __stReviceMailInfo__& getOpenMail() const { return m_openMail; }
    bool hasNewMail() const { return m_bNewMail != 0; }
    // True when the award list holds the mail.
    bool isAwardMail(int id) const;
    // The entry with the id in the list of the kind, or null.
    const __stMailInfo__* findMail(int kind, int id) const;

    // Appends the entry unless its id is listed already; the open list window gets its row.
    void addMail(std::vector<__stMailInfo__>& list, const __stMailInfo__& entry, int kind);

    // Hand-overs to the mail windows.
    void showMailMainWindow();
    // Opens the write window addressed to the player (an empty name leaves the receiver blank).
    void showSendMailToPlayer(const char* name);
    void showReceiveMailWin();
    void showPlayerMailList();
    void showRewardMailList();
    void showOtherMailList();
    void showSendMailToWorker() {}

    MailWindow* getMailWindow() const { return m_pWindow.get(); }

    // The handler of 1500, given the stream after the id.
    void processMailMsg(WyDataTransStream* stream);

    // The hand-overs other systems made, oldest first ("showMailMainWindow", "showSendMailToPlayer <name>").
    const CallRecord& record() const { return m_record; }

private:
    void onMsgMailList(WyDataTransStream* stream);
    void onMsgMailInfo(WyDataTransStream* stream);
    void onMsgMailDelete(WyDataTransStream* stream);
    void onMsgMailAccept(WyDataTransStream* stream);

    scene2d::RefPtr<MailWindow> m_pWindow;
    int m_nPlayerTotal = kPageSize;
    int m_nAwardTotal = kPageSize;
    std::vector<__stMailInfo__> m_playerMails;
    std::vector<__stMailInfo__> m_awardMails;
    __stReviceMailInfo__ m_openMail;
    int m_bNewMail = 0;
    CallRecord m_record;
};
