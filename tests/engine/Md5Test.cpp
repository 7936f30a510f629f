// MD5 as the request signatures need it: lower-case hex of the exact bytes.
#include "engine/Md5.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Md5, GivesTheKnownDigestsInLowerCaseHex)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
        {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(engine::md5Hex(text), digest) << text;
}

} // namespace
