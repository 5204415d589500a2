// The saved-accounts file: any bytes read as records and as one stored password field, and any
// password protected and read back.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Login/PasswordProtection.h"
#include "Login/UserLoginInfo.h"
#include "WyInputStream.h"
#include "host/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool keyInMemory = (host::KeyStore::setInMemory(true), true);
    (void)keyInMemory;
    WyInputStream in(data, static_cast<int>(size));
    std::vector<_UserLoginInfo_> records;
    readUserLoginInfoRecords(in, INT_MAX, records);
    WyString field(kProtectedPasswordPrefix);
    field.append(WyString(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    readStoredPassword(field);
    // Any password comes back from its protected form.
    const WyString plain(reinterpret_cast<const char*>(data), static_cast<int>(size < 64 ? size : 64));
    if (readStoredPassword(protectPassword(plain)) != plain) std::abort();
    return 0;
}
