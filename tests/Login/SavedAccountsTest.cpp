// The saved accounts: save, get and delete over real files in a temporary writable directory, with
// the password key in the real key store there; damaged and older files from tests/fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Login/PasswordProtection.h"
#include "Login/UserLoginInfo.h"
#include "WyDetectLog.h"
#include "WyInputStream.h"
#include "WyOutputStream.h"
#include "WyPath.h"
#include "WyTesting.h"
#include "host/KeyStore.h"
#include "scene2d/Log.h"
#include "scene2d/Testing.h"

namespace fs = std::filesystem;
using host::KeyStore;

namespace {

// One record of the file. The password is clear text in the cases and the stored form when
// readRaw() fills it. The -1 defaults match a login with no line or slot yet.
struct Rec {
    std::string account, password, server;
    int line = -1, slot = -1;
};

std::string fixture(const std::string& name) {
    return std::string(ZERITHOL_SOURCE_DIR) + "/tests/fixtures/accounts/" + name;
}

// Binary, so the bytes compare exactly. A file that cannot be opened gives an empty string.
std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every line the trace log and the engine log have seen.
std::vector<std::string> allLogLines() {
    std::vector<std::string> lines = scene2d::recentLogLines();
    for (const std::string& line : WyDetectLog::getInstance()->recorded()) lines.push_back(line);
    return lines;
}

class SavedAccountsTest : public ::testing::Test {
protected:
    // The directories must exist before the paths point to them. The key store is switched from
    // memory to real files in the same directory, so damaged and foreign keys can be tried.
    void SetUp() override {
        m_data = m_harness.tempRoot() + "data/";
        fs::create_directories(m_data);
        fs::create_directories(m_harness.tempRoot() + "upd/");
        WyPath::getInstance()->setRoots(m_harness.tempRoot().c_str(), (m_harness.tempRoot() + "upd/").c_str(),
                                        m_data.c_str());
        KeyStore::setInMemory(false);
        KeyStore::setWritableDirectory(m_data);
    }
    void TearDown() override {
        // The key store's settings are static and outlive this fixture, so they are put back for
        // the tests that follow in the same process.
        KeyStore::setWritableDirectory("");
        KeyStore::setInMemory(true);
    }

    std::string path() const { return m_data + kUserLoginInfoFile; }

    // A file as an older client wrote it: passwords in clear.
    void writeClear(const std::vector<Rec>& records, int count) {
        WyOutputStream out;
        out.writeInt(count);
        for (const Rec& r : records) {
            out.writeString(r.account.c_str());
            out.writeString(r.password.c_str());
            out.writeString(r.server.c_str());
            out.writeInt(r.line);
            out.writeInt(r.slot);
        }
        ASSERT_TRUE(out.saveToFile(path().c_str()));
    }
    void writeClear(const std::vector<Rec>& records) { writeClear(records, static_cast<int>(records.size())); }
    // copy_file() throws when the target exists, so a test that already has an accounts file
    // removes it first.
    void copyFixture(const std::string& name) { fs::copy_file(fixture(name), path()); }
    // The fixture key as the key store's "accounts" key.
    void installFixtureKey() {
        fs::create_directories(m_data + ".keys");
        fs::permissions(m_data + ".keys", fs::perms::owner_all);
        fs::copy_file(fixture("protected.key"), m_data + ".keys/accounts.key");
        fs::permissions(m_data + ".keys/accounts.key", fs::perms::owner_read | fs::perms::owner_write);
    }
    // A key file of the wrong size: the key store gives no key.
    void breakKey() {
        fs::create_directories(m_data + ".keys");
        fs::permissions(m_data + ".keys", fs::perms::owner_all);
        // The temporary stream closes at the end of this statement, so the five bytes are on disk
        // before chmod. A good key that is already there is cut down to them.
        std::ofstream(m_data + ".keys/accounts.key") << "short";
        chmod((m_data + ".keys/accounts.key").c_str(), 0600);
    }

    // The records as the file holds them, password fields as stored.
    struct Stored {
        int count = 0;
        std::vector<Rec> records;
    };
    // Reads the file without the functions under test. The loop also stops at the end of the data,
    // so a count that is too high cannot make it run on. The checks after it demand that the
    // records end exactly where the file does.
    Stored readRaw() const {
        Stored s;
        WyInputStream in(path().c_str());
        s.count = in.readInt();
        for (int i = 0; i < s.count && !in.isEnd(); ++i) {
            Rec r;
            r.account = in.readString().str();
            r.password = in.readString().str();
            r.server = in.readString().str();
            r.line = in.readInt();
            r.slot = in.readInt();
            s.records.push_back(r);
        }
        EXPECT_FALSE(in.failed());
        EXPECT_TRUE(in.isEnd()) << "bytes after the last record";
        return s;
    }
    std::vector<std::string> accounts() const {
        std::vector<std::string> out;
        for (const Rec& r : readRaw().records) out.push_back(r.account);
        return out;
    }
    // Every stored password is protected and opens to the expected plain text.
    void expectProtected(const std::vector<std::string>& plain) {
        const Stored s = readRaw();
        ASSERT_EQ(s.records.size(), plain.size());
        const std::string bytes = bytesOf(path());
        for (size_t i = 0; i < plain.size(); ++i) {
            SCOPED_TRACE(s.records[i].account);
            const WyString field(s.records[i].password.c_str());
            if (plain[i].empty()) {
                EXPECT_TRUE(field.isEmpty());
                continue;
            }
            // rfind() with position 0 asks whether the text starts with the prefix.
            EXPECT_EQ(s.records[i].password.rfind(kProtectedPasswordPrefix, 0), 0u);
            EXPECT_TRUE(isProtectedPassword(field));
            EXPECT_EQ(readStoredPassword(field).str(), plain[i]);
            // Searches the whole file, not just this field, so clear text left anywhere in it is
            // found.
            EXPECT_EQ(bytes.find(plain[i]), std::string::npos) << "a password in clear";
        }
    }
    // The password is "pw-" plus the account, so the expected password can be worked out from an
    // account name alone.
    static _UserLoginInfo_ login(const std::string& account, int slot, const std::string& server = "", int line = -1) {
        _UserLoginInfo_ info;
        info.account = account.c_str();
        info.password = ("pw-" + account).c_str();
        info.server = server.c_str();
        info.line = line;
        info.roleSlot = slot;
        return info;
    }

    scene2d::test::Harness m_harness;
    // Ends with a slash, as file names are appended directly.
    std::string m_data;
};

// Five stored accounts a0..a4 with slots 0, 1, 2, 0, 2.
std::vector<Rec> fiveAccounts() {
    std::vector<Rec> r;
    const int slots[] = {0, 1, 2, 0, 2};
    for (int i = 0; i < 5; ++i) r.push_back({"a" + std::to_string(i), "pw-a" + std::to_string(i), "S", 0, slots[i]});
    return r;
}

// kRecords with no records still writes a count of 0, which is not the same as kEmpty with its
// zero bytes: the first save hands back -1 after the one and leaves the caller's slot after the
// other.
enum class Start { kMissing, kEmpty, kRecords };

struct SaveStep {
    std::string account;
    int slotIn;   // the roleSlot the caller saves with
    int slotOut;  // the roleSlot the caller is left with
};

// Runs the steps over the starting file, then compares accounts and stored slots in file order,
// newest first.
struct SaveCase {
    const char* name;
    Start start;
    std::vector<Rec> before;
    std::vector<SaveStep> steps;
    std::vector<std::string> after;  // accounts in file order
    std::vector<int> slots;          // their stored slots
};

TEST_F(SavedAccountsTest, SavedAccounts_SaveSequences) {
    // A save stores the caller's slot and hands back the slot the account had before, or -1 if it
    // is new to a file with records. In the last case "a" is stored with 2, then saved with -1 and
    // gets 2 back. The next save with 0 gets that -1 back, and the one after gets 0. The new
    // record goes in front and only positions 0 to 3 of the old file are carried, without the same
    // account, so five is the most.
    const std::vector<SaveCase> cases = {
        {"first save, no file", Start::kMissing, {}, {{"a", 1, 1}}, {"a"}, {1}},
        {"first save, empty file", Start::kEmpty, {}, {{"a", 1, 1}}, {"a"}, {1}},
        {"file with count 0", Start::kRecords, {}, {{"a", 1, -1}}, {"a"}, {1}},
        {"sixth account drops the old fifth",
         Start::kRecords,
         fiveAccounts(),
         {{"n", -1, -1}},
         {"n", "a0", "a1", "a2", "a3"},
         {-1, 0, 1, 2, 0}},
        {"the old fifth again",
         Start::kRecords,
         fiveAccounts(),
         {{"a4", -1, 2}},
         {"a4", "a0", "a1", "a2", "a3"},
         {-1, 0, 1, 2, 0}},
        {"position 2 of five: position 4 is never carried",
         Start::kRecords,
         fiveAccounts(),
         {{"a2", 2, 2}},
         {"a2", "a0", "a1", "a3"},
         {2, 0, 1, 0}},
        {"newest again", Start::kRecords, fiveAccounts(), {{"a0", 0, 0}}, {"a0", "a1", "a2", "a3"}, {0, 1, 2, 0}},
        {"a new slot is stored, the old one handed back",
         Start::kRecords,
         {{"x", "pw-x", "S", 1, 0}},
         {{"x", 2, 0}},
         {"x"},
         {2}},
        {"accounts compare byte-wise",
         Start::kRecords,
         {{"Hero", "pw-Hero", "", -1, 1}},
         {{"hero", 0, -1}},
         {"hero", "Hero"},
         {0, 1}},
        {"six new accounts in a row",
         Start::kMissing,
         {},
         {{"a", 0, 0}, {"b", 1, -1}, {"c", 2, -1}, {"d", 0, -1}, {"e", 1, -1}, {"f", 2, -1}},
         {"f", "e", "d", "c", "b"},
         {2, 1, 0, 2, 1}},
        {"a login step learns the last slot",
         Start::kMissing,
         {},
         {{"a", 2, 2}, {"b", 1, -1}, {"a", -1, 2}, {"a", 0, -1}, {"a", 0, 0}},
         {"a", "b"},
         {0, 1}},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path());
        if (c.start == Start::kEmpty) std::ofstream(path()).close();
        if (c.start == Start::kRecords) writeClear(c.before);
        for (const SaveStep& step : c.steps) {
            // Built anew for each step, because saving overwrites roleSlot in the caller's struct.
            _UserLoginInfo_ info = login(step.account, step.slotIn);
            saveUserLoginInfo(info);
            EXPECT_EQ(info.roleSlot, step.slotOut) << step.account;
        }
        EXPECT_EQ(accounts(), c.after);
        std::vector<int> slots;
        std::vector<std::string> passwords;
        for (const Rec& r : readRaw().records) {
            slots.push_back(r.slot);
            // Works for old and new records alike, since the starting files follow the same "pw-"
            // pattern as login().
            passwords.push_back("pw-" + r.account);
        }
        EXPECT_EQ(slots, c.slots);
        expectProtected(passwords);
    }
}

// Index 0 is the account saved last, so "hero" moves to index 1 once "other" is saved.
TEST_F(SavedAccountsTest, SavedAccounts_GetReadsWholeRecordsByIndex) {
    _UserLoginInfo_ out;
    EXPECT_FALSE(getUserLoginInfo(0, out)) << "no file";
    std::ofstream(path()).close();
    EXPECT_FALSE(getUserLoginInfo(0, out)) << "empty file";

    _UserLoginInfo_ first = login("hero", 1, "S7", 3);
    first.platform = 9;
    saveUserLoginInfo(first);
    _UserLoginInfo_ second = login("other", 2);
    saveUserLoginInfo(second);

    // A value that neither save used, so it would show if a get wrote the platform code.
    out.platform = 42;
    ASSERT_TRUE(getUserLoginInfo(1, out));
    EXPECT_EQ(out.account, "hero");
    EXPECT_EQ(out.password, "pw-hero");
    EXPECT_EQ(out.server, "S7");
    EXPECT_EQ(out.line, 3);
    EXPECT_EQ(out.roleSlot, 1);
    EXPECT_EQ(out.platform, 42) << "the platform code is never stored";
    ASSERT_TRUE(getUserLoginInfo(0, out));
    EXPECT_EQ(out.account, "other");
    // 2 is one past the last record. The extremes check that the index is compared without
    // overflow.
    for (int index : {-1, 2, INT_MIN, INT_MAX}) EXPECT_FALSE(getUserLoginInfo(index, out)) << index;
    EXPECT_EQ(out.account, "other") << "a failed get leaves out as it was";
}

// The return value is the number of records left, but also 0 when nothing was deleted. The caller
// cannot tell the two apart, so the file itself is checked.
TEST_F(SavedAccountsTest, SavedAccounts_DeleteKeepsTheOthersInOrder) {
    struct Case {
        int index;
        int left;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases = {
        {-1, 0, {"a0", "a1", "a2"}}, {3, 0, {"a0", "a1", "a2"}}, {0, 2, {"a1", "a2"}},
        {1, 2, {"a0", "a2"}},        {2, 2, {"a0", "a1"}},
    };
    const std::vector<Rec> five = fiveAccounts();
    const std::vector<Rec> three(five.begin(), five.begin() + 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        fs::remove(path());
        writeClear(three);
        // The starting file holds clear passwords. A failed delete must leave even those bytes
        // alone, while a successful one rewrites the others in protected form.
        const std::string before = bytesOf(path());
        EXPECT_EQ(delUserLoginInfo(c.index), c.left);
        EXPECT_EQ(accounts(), c.after);
        if (c.left == 0) {
            EXPECT_EQ(bytesOf(path()), before) << "nothing deleted, file untouched";
        } else {
            std::vector<std::string> passwords;
            for (const std::string& a : c.after) passwords.push_back("pw-" + a);
            expectProtected(passwords);
        }
    }
    fs::remove(path());
    EXPECT_EQ(delUserLoginInfo(0), 0) << "no file";
    writeClear({{"only", "pw-only", "", -1, -1}});
    // Again 0, this time because the last record went. The file stays, with a count of 0.
    EXPECT_EQ(delUserLoginInfo(0), 0);
    ASSERT_TRUE(fs::exists(path())) << "deleting the last record keeps the file";
    EXPECT_EQ(readRaw().count, 0);
    _UserLoginInfo_ out;
    EXPECT_FALSE(getUserLoginInfo(0, out));
}

// Each fixture as found on a device, then one save over it.
TEST_F(SavedAccountsTest, SavedAccounts_FixtureFiles) {
    struct Case {
        const char* file;
        bool fixtureKey;
        std::vector<Rec> read;  // whole records get finds, passwords in plain
        int slotAfterSave;      // of a new account saved over it
        std::vector<std::string> afterSave;
    };
    // hero02 and hero02s are the same account with another server, line and slot, because the
    // fixture files differ in them.
    const Rec hero01{"hero01", "secret-one", "S1", 0, 2};
    const Rec hero02{"hero02", "pass two", "", -1, -1};
    const Rec hero03{"英雄三", "密码三", "S3", 2, 1};
    const Rec hero02s{"hero02", "pass two", "S2", 1, 0};
    // Slots after the save follow the rule of the save sequences: the empty file leaves the
    // caller's 5, and each of the others gives -1 for the unknown account, even where the count is
    // damaged or no whole record is found.
    const std::vector<Case> cases = {
        {"legacy.dat", false, {hero01, hero02, hero03}, -1, {"new", "hero01", "hero02", "英雄三"}},
        {"protected.dat", true, {hero01, hero02s}, -1, {"new", "hero01", "hero02"}},
        {"empty.dat", false, {}, 5, {"new"}},
        {"cut.dat", false, {hero01}, -1, {"new", "hero01"}},
        {"huge_count.dat", false, {hero01, hero02s}, -1, {"new", "hero01", "hero02"}},
        {"negative_count.dat", false, {}, -1, {"new"}},
        {"cut_count.dat", false, {}, -1, {"new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::remove(path());
        // Without this the key of the case before would stay, and the fixture key could not be
        // copied into place.
        fs::remove_all(m_data + ".keys");
        if (c.fixtureKey) installFixtureKey();
        copyFixture(c.file);
        for (size_t i = 0; i < c.read.size(); ++i) {
            _UserLoginInfo_ out;
            ASSERT_TRUE(getUserLoginInfo(static_cast<int>(i), out)) << i;
            EXPECT_EQ(out.account.str(), c.read[i].account);
            EXPECT_EQ(out.password.str(), c.read[i].password);
            EXPECT_EQ(out.server.str(), c.read[i].server);
            EXPECT_EQ(out.line, c.read[i].line);
            EXPECT_EQ(out.roleSlot, c.read[i].slot);
        }
        _UserLoginInfo_ out;
        // One past the last whole record. For the huge count this index is still below the count,
        // so the data must decide and not the header.
        EXPECT_FALSE(getUserLoginInfo(static_cast<int>(c.read.size()), out)) << "only whole records count";

        _UserLoginInfo_ fresh = login("new", 5);
        saveUserLoginInfo(fresh);
        EXPECT_EQ(fresh.roleSlot, c.slotAfterSave);
        EXPECT_EQ(accounts(), c.afterSave);
        std::vector<std::string> passwords{"pw-new"};
        // "new" is in front, so entry i after the save is record i - 1 of the file before it.
        for (size_t i = 1; i < c.afterSave.size(); ++i) passwords.push_back(c.read[i - 1].password);
        expectProtected(passwords);
        for (const Rec& r : c.read) EXPECT_EQ(bytesOf(path()).find(r.password), std::string::npos) << r.password;
    }
}

// huge_count.dat holds two whole records. Index 2 is within its count but has no record, so
// nothing is deleted and the bytes stay. Deleting index 0 leaves one, and the new count says 1.
TEST_F(SavedAccountsTest, SavedAccounts_DamagedFileDeletesOnlyWholeRecords) {
    copyFixture("huge_count.dat");
    EXPECT_EQ(delUserLoginInfo(2), 0) << "the count promises records the file does not hold";
    EXPECT_EQ(bytesOf(path()), bytesOf(fixture("huge_count.dat")));
    EXPECT_EQ(delUserLoginInfo(0), 1);
    EXPECT_EQ(readRaw().count, 1) << "the rewritten file counts what it holds";
    EXPECT_EQ(accounts(), std::vector<std::string>{"hero02"});

    fs::remove(path());
    copyFixture("cut.dat");
    EXPECT_EQ(delUserLoginInfo(1), 0);
    EXPECT_EQ(delUserLoginInfo(0), 0) << "one whole record: none left";
    EXPECT_EQ(readRaw().count, 0);
}

TEST_F(SavedAccountsTest, SavedAccounts_ProtectedUnderAnotherKeyReadsAsStoredText) {
    copyFixture("protected.dat");  // a fresh key of this store, not the fixture's
    _UserLoginInfo_ out;
    // The record is still returned although its password cannot be opened. Account, server and
    // slots stay usable, and the password field comes back in its stored form.
    ASSERT_TRUE(getUserLoginInfo(0, out));
    EXPECT_EQ(out.account, "hero01");
    EXPECT_EQ(out.password.str().rfind(kProtectedPasswordPrefix, 0), 0u);
    EXPECT_NE(out.password, "secret-one");
}

TEST_F(SavedAccountsTest, SavedAccounts_NoKeyStoresAnEmptyPassword) {
    // Before the first save, so that no usable key is ever at hand.
    breakKey();
    _UserLoginInfo_ info = login("hero", 1);
    saveUserLoginInfo(info);
    const Stored s = readRaw();
    ASSERT_EQ(s.records.size(), 1u);
    EXPECT_EQ(s.records[0].account, "hero");
    EXPECT_EQ(s.records[0].password, "") << "never in clear";
    EXPECT_EQ(bytesOf(path()).find("pw-hero"), std::string::npos);
    EXPECT_EQ(info.password, "pw-hero") << "the login in progress keeps it in memory";

    // An older clear record is rewritten without its password too.
    fs::remove(path());
    copyFixture("legacy.dat");
    _UserLoginInfo_ other = login("other", -1);
    // Saving any account rewrites the carried records as well, so the clear passwords of the old
    // file go through the same rule.
    saveUserLoginInfo(other);
    const std::string bytes = bytesOf(path());
    for (const char* password : {"pw-other", "secret-one", "pass two", "密码三"})
        EXPECT_EQ(bytes.find(password), std::string::npos) << password;
    for (const Rec& r : readRaw().records) EXPECT_EQ(r.password, "") << r.account;
}

TEST_F(SavedAccountsTest, SavedAccounts_PasswordsNeverLogged) {
    // Recording starts before the first file access. The calls below then go through a cut file, a
    // save, a delete out of range and a save without a key, so each of these paths has its chance
    // to log.
    WyDetectLog::getInstance()->setRecording(true);
    WyDetectLog::getInstance()->start();
    copyFixture("cut.dat");
    _UserLoginInfo_ out;
    getUserLoginInfo(0, out);
    _UserLoginInfo_ info = login("hero", 1);
    saveUserLoginInfo(info);
    delUserLoginInfo(5);
    breakKey();
    saveUserLoginInfo(info);
    bool cutLogged = false;
    // Taken before reset(), while the trace file is read after it.
    std::vector<std::string> lines = allLogLines();
    WyDetectLog::getInstance()->reset();
    lines.push_back(bytesOf(m_data + "trace.log"));
    // An empty trace file would pass the search below without proving anything.
    EXPECT_FALSE(lines.back().empty()) << "the trace file was written";
    for (const std::string& line : lines) {
        for (const char* password : {"secret-one", "pass two", "pw-hero"})
            EXPECT_EQ(line.find(password), std::string::npos) << line;
        // The stored form must not reach a log either.
        EXPECT_EQ(line.find(kProtectedPasswordPrefix), std::string::npos) << line;
        if (line.find("cut short") != std::string::npos) cutLogged = true;
    }
    EXPECT_TRUE(cutLogged) << "a damaged file gets one log line";
}

TEST_F(SavedAccountsTest, SavedAccounts_ProtectedFormIsFreshEachSave) {
    const WyString a = protectPassword("same");
    const WyString b = protectPassword("same");
    EXPECT_NE(a, b) << "a new nonce each time";
    EXPECT_EQ(readStoredPassword(a), "same");
    EXPECT_EQ(readStoredPassword(b), "same");
    // An empty password stays empty, so an empty field needs no key to be read.
    EXPECT_EQ(protectPassword(""), "");
    // Fields that are not protected forms are older clear text.
    for (const char* field : {"plain", "ZP1:", "ZP1:not base64!", "ZP1:AAAA", "zp1:abc"})
        EXPECT_EQ(readStoredPassword(field), field) << field;
    WyString tampered = a;
    // Swaps A and B so that the character is sure to change. The third from the end is data, as
    // base64 padding takes two characters at most.
    tampered.setchar(tampered.length() - 3, tampered[tampered.length() - 3] == 'A' ? 'B' : 'A');
    EXPECT_FALSE(isProtectedPassword(tampered));
}

// Looks at the global itself, so a test that runs earlier in the same process and leaves
// m_loginInfo changed makes this one fail.
TEST(SavedAccountsStart, SavedAccounts_LoginInProgressStartsEmpty) {
    EXPECT_TRUE(m_loginInfo.account.isEmpty());
    EXPECT_TRUE(m_loginInfo.password.isEmpty());
    EXPECT_TRUE(m_loginInfo.server.isEmpty());
    EXPECT_EQ(m_loginInfo.line, -1);
    EXPECT_EQ(m_loginInfo.roleSlot, -1);
    EXPECT_EQ(m_loginInfo.platform, -1);
}

}  // namespace
