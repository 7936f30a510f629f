// UTF-8 helpers: whole characters in, whole characters out, and U+FFFD for what is not UTF-8.
#include "engine/Utf8.hpp"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(Utf8, IllFormedSequencesDecodeAsOneReplacementCharacter)
{
    const struct {
        const char* what;
        std::string text;
        std::vector<char32_t> decoded;
    } cases[] = {
        {"plain and CJK", "a\xE4\xB8\xAD", {U'a', 0x4E2D}},
        {"four bytes", "a\xF0\x9F\x98\x80z", {U'a', 0x1F600, U'z'}},
        {"cut short", "\xE4\xB8", {0xFFFD}},
        {"stray continuation", "\x80" "a", {0xFFFD, U'a'}},
        {"over-long slash", "\xC0\xAF", {0xFFFD}},
        {"over-long three bytes", "\xE0\x80\xAF", {0xFFFD}},
        {"surrogate half", "\xED\xA0\x80", {0xFFFD}},
        {"past the last code point", "\xF4\x90\x80\x80", {0xFFFD}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeUtf8(c.text), c.decoded);
        EXPECT_EQ(utf8Length(c.text), c.decoded.size());
        // What is shown or typed from the text is valid UTF-8 again.
        EXPECT_EQ(decodeUtf8(encodeUtf8(c.decoded)), c.decoded);
    }
}
