// UTF-8 decoding and encoding.
#include "engine/Utf8.hpp"

namespace engine {
namespace {

// Decodes one character at `i`, moving `i` past it.
char32_t next(std::string_view s, size_t& i)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would turn negative and fail
    // the comparisons.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra;
    char32_t cp;
    if (c < 0x80) { ++i; return c; }
    // The high bits of the first byte tell how many continuation bytes follow, and its low bits
    // start the code point. A stray continuation byte matches no pattern and is consumed alone.
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else { ++i; return 0xFFFD; }
    for (int k = 1; k <= extra; ++k) {
        if (i + static_cast<size_t>(k) >= s.size() || (byte(i + static_cast<size_t>(k)) & 0xC0) != 0x80) {
            // Stops at the byte that did not fit, without consuming it, so it is decoded in its
            // own right: E2 82 41 gives U+FFFD and then 'A'.
            i += static_cast<size_t>(k);
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: E2 82 AC grows from 0x2 to 0x82 to 0x20AC.
        cp = (cp << 6) | (byte(i + static_cast<size_t>(k)) & 0x3F);
    }
    // Moved before the range check, so a refused sequence is consumed whole and yields a single
    // U+FFFD.
    i += static_cast<size_t>(extra) + 1;
    // Over-long forms, surrogate halves and numbers past U+10FFFF are not UTF-8 either; passed on,
    // they would come out of encodeUtf8 as broken text again.
    static constexpr char32_t shortest[] = {0, 0x80, 0x800, 0x10000};
    // The table is indexed by the number of continuation bytes: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach.
    if (cp < shortest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0xFFFD;
    return cp;
}

} // namespace

std::vector<char32_t> decodeUtf8(std::string_view text)
{
    std::vector<char32_t> out;
    // A character takes at least one byte, so this is enough room for any text.
    out.reserve(text.size());
    // next() moves i by at least one byte even on broken input, so the loop ends.
    for (size_t i = 0; i < text.size();)
        out.push_back(next(text, i));
    return out;
}

std::string encodeUtf8(char32_t c)
{
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 becomes C3 A9: the upper bits, 3, go into the lead byte and the low six, 0x29,
        // into the second.
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string encodeUtf8(const std::vector<char32_t>& codepoints)
{
    std::string s;
    for (char32_t c : codepoints)
        s += encodeUtf8(c);
    return s;
}

std::vector<size_t> utf8Boundaries(std::string_view text)
{
    std::vector<size_t> b;
    size_t i = 0;
    while (i < text.size()) {
        b.push_back(i);
        // Only the movement of i matters here. Using the same decoder keeps these offsets in step
        // with what decodeUtf8 returns.
        next(text, i);
    }
    // The closing entry makes the list one longer than the character count, so an empty text gives
    // {0} and a length of 0.
    b.push_back(text.size());
    return b;
}

size_t utf8Length(std::string_view text) { return utf8Boundaries(text).size() - 1; }

std::string utf8Prefix(std::string_view text, size_t count)
{
    auto b = utf8Boundaries(text);
    if (count + 1 >= b.size())
        return std::string(text);
    // b[count] is where the first dropped character starts. A one-byte, a two-byte and a one-byte
    // character give 0, 1, 3, 4, so a count of 2 keeps 3 bytes.
    return std::string(text.substr(0, b[count]));
}

bool isWideCodepoint(char32_t c)
{
    // Both ends of each range are included. The null backend's font measure uses the result to
    // choose a full em or half an em, so changing a range changes headless text widths.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF)
           || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF)
           || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F)
           || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x2FFFD);
}

} // namespace engine
