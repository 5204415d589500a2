// The saved-accounts file: any bytes read as records, and as one stored password field.
#include <climits>
#include <cstdint>
#include <vector>

#include "Login/PasswordProtection.h"
#include "Login/UserLoginInfo.h"
#include "WyInputStream.h"
#include "host/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    host::KeyStore::setInMemory(true);
    WyInputStream in(data, static_cast<int>(size));
    std::vector<_UserLoginInfo_> records;
    readUserLoginInfoRecords(in, INT_MAX, records);
    WyString field(kProtectedPasswordPrefix);
    field.append(WyString(reinterpret_cast<const char*>(data), static_cast<int>(size)));
    readStoredPassword(field);
    return 0;
}
