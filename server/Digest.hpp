// Digests and random ids of the local server: MD5 for the protocol's signatures, SHA-256 for stored secrets.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace localserver {

// Lower-case hex MD5 of the bytes, as the client's `MD5Hash` writes it.
[[nodiscard]] std::string md5Hex(std::string_view bytes);
// The same of the parts one after another, without joining them first.
[[nodiscard]] std::string md5Hex(std::initializer_list<std::string_view> parts);

// Lower-case hex SHA-256; tokens and session ids are stored only in this form.
[[nodiscard]] std::string sha256Hex(std::string_view bytes);

// Lower-case hex HMAC-SHA256 of the message, as the desktop host signs its store's notices.
[[nodiscard]] std::string hmacSha256Hex(std::string_view key, std::string_view message);

// Lower-case hex of `byteCount` bytes from the system's secure random source.
[[nodiscard]] std::string randomHex(std::size_t byteCount);

// True when the two hex digests are equal, ignoring letter case.
[[nodiscard]] bool sameDigest(std::string_view a, std::string_view b);

} // namespace localserver
