// The login in progress (m_loginInfo) and the accounts saved on this device: at most five records,
// newest first, in "Account_login_info_1" in the writable directory, passwords stored protected.
#pragma once
#include <vector>

#include "WyString.h"

class WyInputStream;

// One login: what the login steps fill in and what a saved record holds (all but platform).
struct _UserLoginInfo_ {
    WyString account;
    WyString password;  // plain in memory only; protected in the file
    WyString server;    // key of the chosen game server; empty for none
    int line = -1;      // index of the chosen line of that server, from 0
    int roleSlot = -1;  // slot (0-2) of the role last entered or created; -1 for none
    int platform = -1;  // platform code of a platform login; never stored
};

// The login in progress, for the life of the process (a return to the login scene keeps it).
extern _UserLoginInfo_& m_loginInfo;

enum : int {
    kMaxSavedAccounts = 5,  // records a save keeps
};
constexpr const char* kUserLoginInfoFile = "Account_login_info_1";

// The file's full path: the writable directory followed by its name.
WyString getUserLoginInfoPath();

// Record index (0 = newest) into out; out's platform is left as it was. False when the file is
// missing or empty or holds no whole record at index.
bool getUserLoginInfo(int index, _UserLoginInfo_& out);

// Stores info as the newest record, followed by the other accounts of the first four old records.
// info leaves with the roleSlot the file held for its account (-1 for an account it did not hold;
// unchanged when the file was missing or empty); the file gets the roleSlot info came with.
void saveUserLoginInfo(_UserLoginInfo_& info);

// Deletes record index; the number of records left, 0 when nothing was deleted.
int delUserLoginInfo(int index);

// The records of an accounts file: the count it declares (0 when even that is cut) and, in out,
// its whole records in file order, passwords in plain, at most upTo of them. Reading stops at the
// end of the data or at the first record cut short, whatever the count says.
int readUserLoginInfoRecords(WyInputStream& in, int upTo, std::vector<_UserLoginInfo_>& out);
