// UTF-8 helpers: everything that cuts, counts or reveals text works on whole characters.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Code points of a UTF-8 text; a broken byte, and a whole over-long, surrogate or out-of-range
// sequence, becomes U+FFFD.
std::vector<char32_t> decodeUtf8(std::string_view text);
// `codepoint` must be a code point (at most U+10FFFF, no surrogate half), as decodeUtf8 gives.
std::string encodeUtf8(char32_t codepoint);
std::string encodeUtf8(const std::vector<char32_t>& codepoints);
// Number of characters.
size_t utf8Length(std::string_view text);
// The first `count` characters.
std::string utf8Prefix(std::string_view text, size_t count);
// Byte offsets where each character starts, plus the end.
std::vector<size_t> utf8Boundaries(std::string_view text);
// East Asian wide characters (CJK, kana, hangul, full-width forms): a line may break between two.
bool isWideCodepoint(char32_t c);

} // namespace engine
