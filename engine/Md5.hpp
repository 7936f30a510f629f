// Digests: MD5 as lower-case hex text (request signing, file names of downloads), SHA-256 as bytes
// (the desktop platform's signatures).
#pragma once
#include <array>
#include <string>
#include <string_view>

namespace engine {

// 32 lower-case hex digits.
std::string md5Hex(std::string_view data);

std::array<unsigned char, 32> sha256(std::string_view data);

} // namespace engine
