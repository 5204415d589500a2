/*
 * Keeps the saved accounts in one small file: a count, then three strings and two integers per
 * record. Reading passes the password through readStoredPassword and writing through
 * protectPassword, so plain text stays in memory and out of the file. A save or a delete reads the
 * file, changes the list and writes it anew; a save puts its login in front as record 0. The
 * shared m_loginInfo is not loaded here: callers fill it and pass it in.
 */
#include "Login/UserLoginInfo.h"

#include <climits>

#include "Game/src/TraceLog.h"
#include "Login/PasswordProtection.h"
#include "WyFile.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"

// Never destroyed: it outlives every object that may still read it at exit.
_UserLoginInfo_& m_loginInfo = *new _UserLoginInfo_();

namespace {

enum : int {
    kCarriedPositions = 4,  // a save carries over the other accounts of records 0-3 only
};

// The file as read: present when it exists and is not empty.
struct StoredAccounts {
    bool present = false;
    int count = 0;  // as the file declares it
    std::vector<_UserLoginInfo_> records;
};

StoredAccounts readStoredAccounts(int upTo) {
    StoredAccounts stored;
    const WyString path = getUserLoginInfoPath();
    if (!WyFile::isFileExists(path.getData())) return stored;
    WyInputStream in(path.getData());
    if (in.getSize() == 0) return stored;
    stored.present = true;
    stored.count = readUserLoginInfoRecords(in, upTo, stored.records);
    return stored;
}

void writeStoredAccounts(const std::vector<_UserLoginInfo_>& records) {
    WyOutputStream out;
    out.writeInt(static_cast<int32_t>(records.size()));
    for (const _UserLoginInfo_& record : records) {
        out.writeString(record.account);
        // Records are encrypted again on each write, so an older clear-text password takes the
        // protected form at the next save or delete.
        out.writeString(protectPassword(record.password));
        out.writeString(record.server);
        out.writeInt(record.line);
        out.writeInt(record.roleSlot);
    }
    if (!out.saveToFile(getUserLoginInfoPath().getData())) wyLog("%s could not be stored", kUserLoginInfoFile);
}

}  // namespace

WyString getUserLoginInfoPath() {
    WyString path(WyPath::getInstance()->getWritableDirectory());
    path.append(kUserLoginInfoFile);
    return path;
}

int readUserLoginInfoRecords(WyInputStream& in, int upTo, std::vector<_UserLoginInfo_>& out) {
    const int32_t count = in.readInt();
    if (in.failed()) return 0;
    for (int32_t i = 0; i < count && static_cast<int>(out.size()) < upTo && !in.isEnd(); ++i) {
        _UserLoginInfo_ record;
        WyString password;
        in.readString(record.account);
        in.readString(password);
        in.readString(record.server);
        record.line = in.readInt();
        record.roleSlot = in.readInt();
        if (in.failed()) {
            wyLog("%s: record %d is cut short; %d whole records read", kUserLoginInfoFile, static_cast<int>(i),
                  static_cast<int>(out.size()));
            break;
        }
        record.password = readStoredPassword(password);
        out.push_back(record);
    }
    // The count as declared, which may exceed the records read: a file that declares 5 and breaks
    // off in the fourth gives 5 with 3 in out.
    return count;
}

bool getUserLoginInfo(int index, _UserLoginInfo_& out) {
    if (index < 0) return false;
    // Reads no further than needed: index 2 takes three records. INT_MAX is kept as it is because
    // adding 1 would overflow.
    const StoredAccounts stored = readStoredAccounts(index == INT_MAX ? INT_MAX : index + 1);
    if (!stored.present || index >= static_cast<int>(stored.records.size())) return false;
    const _UserLoginInfo_& record = stored.records[static_cast<size_t>(index)];
    out.account = record.account;
    out.password = record.password;
    out.server = record.server;
    out.line = record.line;
    out.roleSlot = record.roleSlot;
    return true;
}

void saveUserLoginInfo(_UserLoginInfo_& info) {
    // The login being saved goes first. With A, B, C, D and E on file, saving C writes C, A, B, D:
    // the old C is replaced and E at position 4 is left out. A save thus leaves five records at
    // most.
    std::vector<_UserLoginInfo_> list{info};
    const StoredAccounts stored = readStoredAccounts(INT_MAX);
    if (stored.present) {
        if (stored.count < 1) {
            info.roleSlot = -1;
        } else {
            bool matched = false;
            for (size_t i = 0; i < stored.records.size(); ++i) {
                const _UserLoginInfo_& record = stored.records[i];
                if (record.account != info.account) {
                    // Records from position 4 on are never carried over, however few remain.
                    if (i < kCarriedPositions) list.push_back(record);
                } else {
                    info.roleSlot = record.roleSlot;
                    matched = true;
                }
            }
            if (!matched) info.roleSlot = -1;
        }
    }
    writeStoredAccounts(list);
}

// Returns how many records remain. 0 can mean that the last one went or that the index was out of
// range, in which case the file is not touched.
int delUserLoginInfo(int index) {
    if (index < 0) return 0;
    StoredAccounts stored = readStoredAccounts(INT_MAX);
    if (!stored.present || index >= static_cast<int>(stored.records.size())) return 0;
    stored.records.erase(stored.records.begin() + index);
    writeStoredAccounts(stored.records);
    return static_cast<int>(stored.records.size());
}
