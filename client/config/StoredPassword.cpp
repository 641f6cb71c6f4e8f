/*
 * Encrypts passwords for the configuration files with AES-128 in GCM mode and turns the stored
 * text back into the password. ProtectPassword draws a fresh IV, encrypts, and writes the marker
 * followed by the hex of IV, ciphertext and tag in that order; UnprotectPassword takes the same
 * layout apart and gives out text only once the tag matches. Both get the key through userKey,
 * which may create one only on the protecting side. IsProtectedPassword looks at the form alone
 * and needs no key.
 */
#include "config/StoredPassword.h"

#include "config/ConfigFile.h"
#include "core/SafeFile.h"
#include "core/UnicodeUtils.h"
#include "core/VTReport.h"

#include <cstdint>
#include <cstring>
#include <nettle/gcm.h>
#include <nettle/memops.h>
#include <sys/random.h>
#include <vector>

namespace {

constexpr const char* MARKER = "$vt1$";
constexpr const char* KEY_FILE = "vtkey.dat";
constexpr size_t KEY_SIZE = 16;
constexpr size_t IV_SIZE = GCM_IV_SIZE;
constexpr size_t TAG_SIZE = GCM_DIGEST_SIZE;

// getrandom may deliver fewer bytes than asked for, so the loop goes on behind the `done` bytes it
// already has. On false the front of `out` may be filled.
bool randomBytes(uint8_t* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        ssize_t got = getrandom(out + done, n - done, 0);
        if (got <= 0)
            return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// The user's key, created on first use.
bool userKey(uint8_t key[KEY_SIZE], bool create)
{
    std::string path = UserPath(KEY_FILE);
    std::string bytes;
    // A key file of any size other than 16 bytes counts as no key. With `create` a new key then
    // replaces it, and values protected with the former key no longer decrypt.
    if (ReadWholeFile(path, bytes) && bytes.size() == KEY_SIZE) {
        std::memcpy(key, bytes.data(), KEY_SIZE);
        return true;
    }
    // The decrypting side stops here: a new key could not open a value protected earlier.
    if (!create)
        return false;
    if (!randomBytes(key, KEY_SIZE))
        return false;
    if (!WriteFileAtomic(path, std::string(reinterpret_cast<char*>(key), KEY_SIZE), 0600)) {
        VTReport::error("StoredPassword: cannot create the key file '%s'.\n", path.c_str());
        return false;
    }
    return true;
}

std::string toHex(const std::vector<uint8_t>& b)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

bool fromHex(std::string_view s, std::vector<uint8_t>& out)
{
    if (s.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < s.size(); i += 2) {
        int h = UnicodeDigitValue(static_cast<unsigned char>(s[i]), 16),
            l = UnicodeDigitValue(static_cast<unsigned char>(s[i + 1]), 16);
        if (h < 0 || l < 0)
            return false;
        // "4f" gives h = 4 and l = 15, so the byte is 4 * 16 + 15 = 79.
        out.push_back(static_cast<uint8_t>(h << 4 | l));
    }
    return true;
}

} // namespace

std::string ProtectPassword(std::string_view plain)
{
    uint8_t key[KEY_SIZE];
    if (!userKey(key, true))
        return {};
    // A password of 5 bytes takes 12 + 5 + 16 = 33 bytes, so the stored form is the 5-character
    // marker and 66 hex digits.
    std::vector<uint8_t> out(IV_SIZE + plain.size() + TAG_SIZE);
    // GCM must not meet the same IV twice under one key. The random IV also makes the same
    // password give a different stored text each time.
    if (!randomBytes(out.data(), IV_SIZE))
        return {};
    gcm_aes128_ctx ctx;
    gcm_aes128_set_key(&ctx, key);
    gcm_aes128_set_iv(&ctx, IV_SIZE, out.data());
    gcm_aes128_encrypt(&ctx, plain.size(), out.data() + IV_SIZE,
                       reinterpret_cast<const uint8_t*>(plain.data()));
    gcm_aes128_digest(&ctx, TAG_SIZE, out.data() + IV_SIZE + plain.size());
    std::memset(key, 0, sizeof key);
    return MARKER + toHex(out);
}

bool IsProtectedPassword(std::string_view stored)
{
    std::vector<uint8_t> bytes;
    const size_t markerLength = std::strlen(MARKER);
    // An empty password still has its IV and tag, so 28 bytes is the least a protected value can
    // hold.
    return stored.substr(0, markerLength) == MARKER && fromHex(stored.substr(markerLength), bytes) &&
           bytes.size() >= IV_SIZE + TAG_SIZE;
}

bool UnprotectPassword(std::string_view stored, std::string& plain)
{
    plain.clear();
    std::vector<uint8_t> bytes;
    size_t markerLength = std::strlen(MARKER);
    uint8_t key[KEY_SIZE];
    // The order matters: the length test comes after the hex is decoded and keeps the subtraction
    // for `n` below from wrapping around.
    if (stored.substr(0, markerLength) != MARKER || !fromHex(stored.substr(markerLength), bytes) ||
        bytes.size() < IV_SIZE + TAG_SIZE || !userKey(key, false)) {
        VTReport::warning(
            "StoredPassword: a stored password is not in this user's protected form; dropped.\n");
        return false;
    }
    size_t n = bytes.size() - IV_SIZE - TAG_SIZE;
    std::vector<uint8_t> text(n);
    uint8_t tag[TAG_SIZE];
    gcm_aes128_ctx ctx;
    gcm_aes128_set_key(&ctx, key);
    gcm_aes128_set_iv(&ctx, IV_SIZE, bytes.data());
    gcm_aes128_decrypt(&ctx, n, text.data(), bytes.data() + IV_SIZE);
    gcm_aes128_digest(&ctx, TAG_SIZE, tag);
    std::memset(key, 0, sizeof key);
    // The comparison takes the same time wherever the tags differ. `plain` is still empty here, so
    // unauthenticated text does not reach the caller.
    if (!memeql_sec(tag, bytes.data() + IV_SIZE + n, TAG_SIZE)) {
        VTReport::warning(
            "StoredPassword: a stored password does not decrypt with this user's key; dropped.\n");
        return false;
    }
    plain.assign(text.begin(), text.end());
    return true;
}
