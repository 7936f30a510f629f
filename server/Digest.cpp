// Digests and random ids of the local server, on OpenSSL's EVP interface.
#include "server/Digest.hpp"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace localserver {

namespace {

// Writes two lowercase digits a byte, the high half first: the byte 0x3f becomes "3f".
std::string toHex(const unsigned char* data, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(digits[data[i] >> 4]);
        out.push_back(digits[data[i] & 0x0f]);
    }
    return out;
}

// The parts are hashed as one run of bytes with nothing between them, so {"ab", "c"} gives the
// same digest as {"abc"}. A caller that needs the boundaries to count must put a separator in
// itself.
std::string digestHex(const EVP_MD* type, std::initializer_list<std::string_view> parts) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), type, nullptr) == 1;
    // After a first failure `ok` stays false and the remaining updates are skipped; the test below
    // then throws instead of returning a partial digest.
    for (std::string_view part : parts) ok = ok && EVP_DigestUpdate(ctx.get(), part.data(), part.size()) == 1;
    if (!ok || EVP_DigestFinal_ex(ctx.get(), out, &size) != 1) throw std::runtime_error("digest failed");
    // `size` is set by the final call: 16 bytes for MD5 and 32 for SHA-256, so 32 or 64 hex
    // digits.
    return toHex(out, size);
}

// Fetched once: naming a digest by its legacy getter fetches it again on every use, under a lock
// of OpenSSL's whole process that every request's signature and session check would queue at.
// Kept to the end of the program.
const EVP_MD* fetched(const char* name) {
    const EVP_MD* md = EVP_MD_fetch(nullptr, name, nullptr);
    if (!md) throw std::runtime_error(std::string("no digest ") + name);
    return md;
}

const EVP_MD* md5() {
    // A local static is set once even when threads arrive together. If the fetch throws, it stays
    // unset and the next call tries again.
    static const EVP_MD* const md = fetched("MD5");
    return md;
}

const EVP_MD* sha256() {
    static const EVP_MD* const md = fetched("SHA256");
    return md;
}

// Changes ASCII letters only, so the result does not depend on the locale.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

std::string md5Hex(std::string_view bytes) { return digestHex(md5(), {bytes}); }

std::string md5Hex(std::initializer_list<std::string_view> parts) { return digestHex(md5(), parts); }

std::string sha256Hex(std::string_view bytes) { return digestHex(sha256(), {bytes}); }

std::string hmacSha256Hex(std::string_view key, std::string_view message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // HMAC returns null on failure, which becomes an exception, so `out` is read only after it has
    // been filled.
    if (!HMAC(sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
              message.size(), out, &size))
        throw std::runtime_error("hmac failed");
    return toHex(out, size);
}

// The text is twice as long as `byteCount`: 16 bytes give 32 digits.
std::string randomHex(std::size_t byteCount) {
    std::vector<unsigned char> buffer(byteCount);
    // Any result but 1 means the buffer was not filled with random bytes, so no id is made from
    // it.
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) throw std::runtime_error("no random bytes");
    return toHex(buffer.data(), buffer.size());
}

// Letter case is ignored because toHex writes lowercase while a digest from elsewhere may be in
// capitals: "3F" matches "3f". Texts of different length never match.
bool sameDigest(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

} // namespace localserver
