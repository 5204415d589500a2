/*
 * Encrypts a login password for storage and turns a stored field back into plain text.
 * protectPassword joins a random nonce and the secretbox into one base64 text behind a prefix;
 * decrypt undoes those steps in reverse and reports false at the first check that fails.
 * readStoredPassword and isProtectedPassword both rest on decrypt, so they agree on what counts as
 * protected. The key is fetched for one operation at a time and wiped with the object that holds
 * it.
 */
#include "Login/PasswordProtection.h"

#include <sodium.h>

#include <cstring>
#include <string>
#include <vector>

#include "Game/src/TraceLog.h"
#include "host/KeyStore.h"

namespace {

// Another name here would fetch another key, and the fields stored so far would no longer open.
constexpr const char* kKeyName = "accounts";

// The saved-password key, wiped when it goes.
class AccountsKey {
public:
    AccountsKey() {
        m_bReady = sodium_init() >= 0 && host::KeyStore::getOrCreateKey(kKeyName, m_key);
        if (!m_bReady) wyLog("saved passwords: no key");
    }
    ~AccountsKey() { sodium_memzero(m_key, sizeof m_key); }
    AccountsKey(const AccountsKey&) = delete;
    AccountsKey& operator=(const AccountsKey&) = delete;

    bool ready() const { return m_bReady; }
    const unsigned char* get() const { return m_key; }

private:
    unsigned char m_key[host::KeyStore::kKeySize] = {};
    bool m_bReady = false;
};

static_assert(host::KeyStore::kKeySize == crypto_secretbox_KEYBYTES, "the key store holds secretbox keys");

// The plain text of a protected field, false when it is not one under this key.
bool decrypt(const WyString& field, std::string& plain) {
    const size_t prefix = std::strlen(kProtectedPasswordPrefix);
    if (static_cast<size_t>(field.length()) <= prefix ||
        std::memcmp(field.getData(), kProtectedPasswordPrefix, prefix) != 0)
        return false;
    const char* text = field.getData() + prefix;
    const size_t textLength = static_cast<size_t>(field.length()) - prefix;
    std::vector<unsigned char> bytes(textLength);
    size_t size = 0;
    const char* end = nullptr;
    // The decoder must consume the text to its last character, and the result must hold at least
    // the nonce and the MAC, 24 + 16 = 40 bytes; the subtractions below rely on that.
    if (sodium_init() < 0 ||
        sodium_base642bin(bytes.data(), bytes.size(), text, textLength, nullptr, &size, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text + textLength || size < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return false;
    AccountsKey key;
    if (!key.ready()) return false;
    const unsigned char* nonce = bytes.data();
    const unsigned char* box = nonce + crypto_secretbox_NONCEBYTES;
    const size_t boxSize = size - crypto_secretbox_NONCEBYTES;
    // The extra byte keeps the buffer non-empty when the box holds a MAC and no text.
    std::vector<unsigned char> out(boxSize - crypto_secretbox_MACBYTES + 1);
    const bool opened = crypto_secretbox_open_easy(out.data(), box, boxSize, nonce, key.get()) == 0;
    if (opened) plain.assign(reinterpret_cast<const char*>(out.data()), boxSize - crypto_secretbox_MACBYTES);
    sodium_memzero(out.data(), out.size());
    return opened;
}

}  // namespace

WyString protectPassword(const WyString& plain) {
    if (plain.isEmpty()) return WyString();
    AccountsKey key;
    if (!key.ready()) return WyString();
    const size_t size = static_cast<size_t>(plain.length());
    std::vector<unsigned char> bytes(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + size);
    unsigned char* nonce = bytes.data();
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(plain.getData()),
                          size, nonce, key.get());
    // For an 8-character password bytes has 24 + 16 + 8 = 48 bytes, so the base64 is 64
    // characters; the macro's length includes the closing zero that append relies on.
    std::vector<char> text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    WyString field(kProtectedPasswordPrefix);
    field.append(text.data());
    return field;
}

WyString readStoredPassword(const WyString& field) {
    std::string plain;
    if (!decrypt(field, plain)) return field;
    WyString result(plain.data(), static_cast<int>(plain.size()));
    sodium_memzero(plain.data(), plain.size());
    return result;
}

bool isProtectedPassword(const WyString& field) {
    std::string plain;
    const bool opened = decrypt(field, plain);
    sodium_memzero(plain.data(), plain.size());
    return opened;
}
