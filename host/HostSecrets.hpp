// Keeping secrets out of logs, and the signatures of the desktop platform's tokens and receipts.
#pragma once
#include <string>
#include <string_view>

namespace host {

// Whether a field or member of that name (in any case) holds a secret: session ids, tokens,
// receipts, keys, signatures and passwords. The one list every log redaction uses.
[[nodiscard]] bool isSecretField(std::string_view name);

// The text with the values of secret fields masked: tokens, session ids, receipts, keys and
// signatures, written as form fields (token=...), JSON members ("token": "...") or JSON members
// inside a JSON text (\"token\":\"...\").
std::string redactSecrets(std::string_view text);

// A short digest that names a secret in a log without showing it.
std::string fingerprint(std::string_view secret);

// Lower-case hex HMAC-SHA256 of the message.
std::string hmacSha256Hex(std::string_view key, std::string_view message);

// A fresh random hex text of 2 * bytes characters.
std::string randomHex(int bytes);

// The desktop platform's login token: "<nonce>.<hmac of user id and nonce>", so a server that
// knows the key can tell a token this host gave from a made-up one.
std::string makePlatformToken(std::string_view key, std::string_view userId);
bool verifyPlatformToken(std::string_view key, std::string_view userId, std::string_view token);

// The desktop test store's receipt: a JSON text naming the product and the transaction, signed.
std::string makeReceipt(std::string_view key, std::string_view productId, std::string_view transaction);
// The product id of a receipt whose signature holds; "" otherwise.
std::string verifyReceipt(std::string_view key, std::string_view receipt);

// The signature of the test store's payment notice for an order and its amount, which the game
// server checks with the same key.
std::string paymentNoticeSign(std::string_view key, std::string_view billNo, std::string_view amount);

} // namespace host
