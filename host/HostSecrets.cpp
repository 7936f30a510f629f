// Masking and signing, with a SHA-256 of our own: the game links no crypto library (its pages
// would keep one resident for a few signatures).
#include "host/HostSecrets.hpp"

#include "engine/Md5.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <random>

#include <sys/random.h>

namespace host {
namespace {

// Field names whose values never reach a log, in any case: the server link's JSON members and
// every text form alike.
constexpr std::array<std::string_view, 14> kSecretFields = {
    "session", "session_id", "sessionid", "token", "access_token", "pay_token", "openkey",
    "pfkey", "receipt", "sign", "key", "secret", "password", "transaction"};

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

using Sha256Digest = std::array<unsigned char, 32>;

// SHA-256 (FIPS 180-4) of the bytes.
Sha256Digest sha256(std::string_view data)
{
    static constexpr std::uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    auto block = [&](const unsigned char* p) {
        std::uint32_t w[64];
        for (int i = 0; i < 16; ++i)
            w[i] = static_cast<std::uint32_t>(p[i * 4]) << 24 | static_cast<std::uint32_t>(p[i * 4 + 1]) << 16
                   | static_cast<std::uint32_t>(p[i * 4 + 2]) << 8 | static_cast<std::uint32_t>(p[i * 4 + 3]);
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t t1 = hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const std::uint32_t t2 = (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            hh = g;
            g = f;
            f = e;
            e = d + t1;
            d = c;
            c = b;
            b = a;
            a = t1 + t2;
        }
        h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e, h[5] += f, h[6] += g, h[7] += hh;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    const size_t whole = data.size() / 64 * 64;
    for (size_t at = 0; at < whole; at += 64)
        block(bytes + at);
    unsigned char tail[128] = {};
    const size_t rest = data.size() - whole;
    if (rest > 0)
        std::memcpy(tail, bytes + whole, rest);
    tail[rest] = 0x80;
    const size_t tailSize = rest < 56 ? 64 : 128;
    const std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    for (size_t at = 0; at < tailSize; at += 64)
        block(tail + at);
    Sha256Digest out;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[static_cast<size_t>(i * 4 + j)] = static_cast<unsigned char>(h[i] >> (24 - 8 * j));
    return out;
}

std::string toHex(const unsigned char* data, size_t n)
{
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out += hex[data[i] >> 4];
        out += hex[data[i] & 0x0f];
    }
    return out;
}

// In time that does not depend on where the texts differ.
bool sameText(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    volatile unsigned char differ = 0;
    for (size_t i = 0; i < a.size(); ++i)
        differ = differ | static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

// What a receipt signs. The product's length comes first, so no text moved from the product to
// the transaction (or back) signs the same: "a.b" + "c" and "a" + "b.c" differ.
std::string receiptMessage(std::string_view productId, std::string_view transaction)
{
    return std::to_string(productId.size()) + ":" + std::string(productId) + "." + std::string(transaction);
}

// The number of backslashes just before text[at].
size_t backslashesBefore(std::string_view text, size_t at)
{
    size_t n = 0;
    while (n < at && text[at - 1 - n] == '\\')
        ++n;
    return n;
}

} // namespace

bool isSecretField(std::string_view name)
{
    for (auto field : kSecretFields)
        if (equalsIgnoreCase(name, field))
            return true;
    return false;
}

std::string redactSecrets(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (!isWordChar(text[i]) || (i > 0 && isWordChar(text[i - 1]))) {
            out += text[i++];
            continue;
        }
        size_t end = i;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        std::string_view word = text.substr(i, end - i);
        out.append(word);
        i = end;
        if (!isSecretField(word))
            continue;
        // key=value, key: value, "key": "value", and JSON inside a JSON text: \"key\":\"value\"
        size_t j = i;
        if (j < text.size() && text[j] == '\\')
            ++j;
        if (j < text.size() && text[j] == '"')
            ++j;
        while (j < text.size() && text[j] == ' ')
            ++j;
        if (j >= text.size() || (text[j] != '=' && text[j] != ':'))
            continue;
        ++j;
        while (j < text.size() && text[j] == ' ')
            ++j;
        const bool escapedQuote = j + 1 < text.size() && text[j] == '\\' && text[j + 1] == '"';
        const bool quoted = escapedQuote || (j < text.size() && text[j] == '"');
        size_t valueStart = escapedQuote ? j + 2 : quoted ? j + 1 : j;
        size_t valueEnd = valueStart;
        if (quoted) {
            // The closing quote is escaped as the opening one was: by one backslash, or by none (an
            // even run of them is escaped backslashes).
            while (valueEnd < text.size()) {
                if (text[valueEnd] == '"') {
                    const size_t run = backslashesBefore(text, valueEnd);
                    if (escapedQuote ? run == 1 : run % 2 == 0)
                        break;
                }
                ++valueEnd;
            }
            if (escapedQuote && valueEnd < text.size())
                --valueEnd;
        } else {
            while (valueEnd < text.size() && text[valueEnd] != '&' && text[valueEnd] != ',' && text[valueEnd] != '}'
                   && !std::isspace(static_cast<unsigned char>(text[valueEnd])))
                ++valueEnd;
        }
        out.append(text.substr(i, valueStart - i));
        out += "***";
        i = valueEnd;
    }
    return out;
}

std::string fingerprint(std::string_view secret)
{
    return engine::md5Hex(secret).substr(0, 8);
}

std::string hmacSha256Hex(std::string_view key, std::string_view message)
{
    // RFC 2104: a key longer than the block is hashed first, a shorter one padded with zeros.
    constexpr size_t kBlock = 64;
    unsigned char padded[kBlock] = {};
    if (key.size() > kBlock) {
        const Sha256Digest hashed = sha256(key);
        std::memcpy(padded, hashed.data(), hashed.size());
    } else if (!key.empty()) {
        std::memcpy(padded, key.data(), key.size());
    }
    std::string inner(kBlock, '\0'), outer(kBlock, '\0');
    for (size_t i = 0; i < kBlock; ++i) {
        inner[i] = static_cast<char>(padded[i] ^ 0x36);
        outer[i] = static_cast<char>(padded[i] ^ 0x5c);
    }
    inner.append(message);
    const Sha256Digest innerDigest = sha256(inner);
    outer.append(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
    const Sha256Digest digest = sha256(outer);
    return toHex(digest.data(), digest.size());
}

std::string randomHex(int bytes)
{
    std::string raw(static_cast<size_t>(bytes), '\0');
    auto* data = reinterpret_cast<unsigned char*>(raw.data());
    if (getrandom(data, raw.size(), 0) != static_cast<ssize_t>(raw.size())) {
        std::random_device device;
        for (auto& c : raw)
            c = static_cast<char>(device());
    }
    return toHex(data, raw.size());
}

std::string makePlatformToken(std::string_view key, std::string_view userId)
{
    std::string nonce = randomHex(16);
    return nonce + "." + hmacSha256Hex(key, std::string(userId) + "." + nonce);
}

bool verifyPlatformToken(std::string_view key, std::string_view userId, std::string_view token)
{
    auto dot = token.find('.');
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string_view nonce = token.substr(0, dot);
    std::string expected = hmacSha256Hex(key, std::string(userId) + "." + std::string(nonce));
    return sameText(token.substr(dot + 1), expected);
}

std::string makeReceipt(std::string_view key, std::string_view productId, std::string_view transaction)
{
    nlohmann::json receipt = {
        {"store", "desktop-test"},
        {"product_id", productId},
        {"transaction_id", transaction},
        {"sign", hmacSha256Hex(key, receiptMessage(productId, transaction))},
    };
    return receipt.dump();
}

std::string verifyReceipt(std::string_view key, std::string_view receipt)
{
    auto value = nlohmann::json::parse(receipt, nullptr, false);
    if (!value.is_object())
        return {};
    auto text = [&](const char* name) {
        auto it = value.find(name);
        return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::string product = text("product_id");
    std::string expected = hmacSha256Hex(key, receiptMessage(product, text("transaction_id")));
    if (product.empty() || !sameText(text("sign"), expected))
        return {};
    return product;
}

std::string paymentNoticeSign(std::string_view key, std::string_view billNo, std::string_view amount)
{
    return hmacSha256Hex(key, "pay|" + std::string(billNo) + "|" + std::string(amount));
}

} // namespace host
