// The player's friend, black and temporary lists as message 1019 sends them, the friend and
// black-list requests, the friend request dialog, and the friend window lent as a picker.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "World/GameSingleton.h"
#include "WyString.h"

class WyDataTransStream;

namespace scene2d {
class Node;
}  // namespace scene2d

// One list entry.
struct __Friend_info__ {
    int32_t id = 0;
    std::string name;
    uint8_t online = 0;
    uint32_t level = 0;
    uint32_t value = 0;

    // Reads the entry; false when it is cut short.
    bool read(WyDataTransStream* stream);
};
// The scripts' name of an entry.
using stFriend_info = __Friend_info__;

// A window waiting for a picked entry. Implementers call FriendSystem::forgetDelegate(this) from
// their destructors.
class FriendSystemDelegate {
public:
    virtual ~FriendSystemDelegate() = default;
    virtual void onSelectFirend(__Friend_info__* info, int context) = 0;
};

class FriendSystem : public GameSingleton<FriendSystem> {
public:
    static constexpr uint16_t kFriendMessage = 1019;
    static constexpr int kFriendWindowTag = 2004;
    static constexpr size_t kRequestTextBytes = 512;  // with the terminator

    FriendSystem() = default;
    ~FriendSystem() override;

    // Registers 1019; runs on every initialization, also on an instance that already existed.
    bool init();

    // The friend window pushed on the running scene's stack.
    void show();
    // The friend window as a picker: the choice goes to the delegate with the context.
    void showWithDelegate(FriendSystemDelegate* delegate, int context = 0);
    bool isOtherAction() const { return m_pDelegate != nullptr; }
    // Hands the entry of the list (0 friends, 1 black, 2 temporary) to the waiting delegate; the
    // delegate is forgotten in every case.
    void onSelectFirend(int kind, int id);
    // Clears the stored delegate when it is this one.
    static void forgetDelegate(FriendSystemDelegate* delegate);

    // Lookups: the first entry with the id, the entry at a position; null when none.
    __Friend_info__* getFriendInfo(int id);
    __Friend_info__* getBlackInfo(int id);
    __Friend_info__* getTempInfo(int id);
    unsigned getSizeVecFriend() const { return static_cast<unsigned>(m_friends.size()); }
    unsigned getSizeVecBlackPlayer() const { return static_cast<unsigned>(m_blacks.size()); }
    unsigned getSizeVecTempPlayer() const { return static_cast<unsigned>(m_temps.size()); }
    __Friend_info__* getFriendInfoByPos(unsigned pos);
    __Friend_info__* getBlackPlayerInfoByPos(unsigned pos);
    __Friend_info__* getTempPlayerInfoByPos(unsigned pos);
    std::vector<__Friend_info__>& getFriendInfoList() { return m_friends; }
    std::vector<__Friend_info__>& getBlackPlayerList() { return m_blacks; }
    std::vector<__Friend_info__>& getTempPlayerList() { return m_temps; }

    // True when a black-list entry has exactly this name.
    bool isBlackPlayer(const WyString& name) const;

    // Rebuild the friend window's lists while it is open.
    void refreshFriendInfo();
    void refreshBlackInfo();
    void refreshTempInfo();

    // Requests (1019), none busy.
    void sendAddFriend(int id, const char* name);
    void sendDeleteFriend(int id);
    void sendAddBlack(int id);
    void sendAddBlack(const WyString& name);
    void sendDeleteBlack(int id);
    void sendDeleteTemp(int id);
    // Friend request dialog buttons, given the dialog (its content holds the requester id).
    void onClickedAcceptInvite(scene2d::Node* dialog);
    void onClickedRefuseInvite(scene2d::Node* dialog);

    // The handler of 1019, given the stream after the id.
    void processFriendMsg(WyDataTransStream* stream);

private:
    void onMsgApplyFriend(WyDataTransStream* stream);
    void onMsgFriendBreak(WyDataTransStream* stream);
    void onMsgDelBalck(WyDataTransStream* stream);
    void onMsgFriendList(WyDataTransStream* stream);
    void onMsgUpdateFriendInfo(WyDataTransStream* stream);
    void onMsgBlackPalyerList(WyDataTransStream* stream);
    void onMsgTempList(WyDataTransStream* stream);
    void onMsgDelTemp(WyDataTransStream* stream);
    void showApplyFriendWin(int id, const char* name);
    void sendDialogAnswer(int16_t action, scene2d::Node* dialog);

    FriendSystemDelegate* m_pDelegate = nullptr;
    int m_nContext = 0;
    std::vector<__Friend_info__> m_friends;
    std::vector<__Friend_info__> m_blacks;
    std::vector<__Friend_info__> m_temps;
};
