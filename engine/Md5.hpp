// MD5 as lower-case hex text: request signing, file names of downloads.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// 32 lower-case hex digits.
std::string md5Hex(std::string_view data);

} // namespace engine
