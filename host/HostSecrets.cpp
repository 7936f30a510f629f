// Masking, and signing with OpenSSL's libcrypto.
#include "host/HostSecrets.hpp"

#include "engine/Md5.hpp"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <cctype>
#include <random>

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
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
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
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
              reinterpret_cast<const unsigned char*>(message.data()), message.size(), digest, &length))
        return {};
    return toHex(digest, length);
}

std::string randomHex(int bytes)
{
    std::string raw(static_cast<size_t>(bytes), '\0');
    auto* data = reinterpret_cast<unsigned char*>(raw.data());
    if (RAND_bytes(data, bytes) != 1) {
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
