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
        // Lengths around the block and its padding: the length field in the same block or the next.
        {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {std::string(63, 'a'), "b06521f39153d618550606be297466d5"},
        {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63"},
    };
    for (const auto& [text, digest] : cases)
        EXPECT_EQ(engine::md5Hex(text), digest) << text;
}

} // namespace
