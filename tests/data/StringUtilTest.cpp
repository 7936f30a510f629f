// The shared text helpers: list splitting, the safe formatter and UTF-8 cutting.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/StringUtil.hpp"

namespace {

using Pieces = std::vector<std::string>;

// The separator ends a piece and does not stand between two. "10;1" therefore yields only "10",
// and "1" yields nothing, while an empty piece that is closed, as in "a;;b;", is kept.
TEST(StringUtil, SplitKeepsOnlyPiecesFollowedByTheSeparator) {
    struct Case {
        const char* text;
        char separator;
        Pieces pieces;
    };
    const Case cases[] = {
        {"10;1", ';', {"10"}},
        {"", ';', {}},
        {"a;;b;", ';', {"a", "", "b"}},
        {"T0101;T0201;", ';', {"T0101", "T0201"}},
        {"1;2;3", ';', {"1", "2"}},
        {"1", ';', {}},
        {";", ';', {""}},
        {"F_5_T_5_", '_', {"F", "5", "T", "5"}},
    };
    for (const auto& c : cases) EXPECT_EQ(string::split(c.text, c.separator), c.pieces) << '"' << c.text << '"';
}

TEST(StringUtil, FormatFillsPlaceholdersInOrder) {
    EXPECT_EQ(string::format("%d kills in %d seconds!", {5LL, 3LL}), "5 kills in 3 seconds!");
    EXPECT_EQ(string::format("通关第%d关后开启", {21LL}), "通关第21关后开启");
    EXPECT_EQ(string::format("%s x%d", {std::string("DJ202"), 5LL}), "DJ202 x5");
    // "%S" is filled like "%s", and a fractional number under "%s" appears as 1.5, without
    // trailing zeros.
    EXPECT_EQ(string::format("%S and %s", {std::string("a"), 1.5}), "a and 1.5");
    // The width is a minimum: 7 is padded to 07, while a two-digit 27 in the next case stays as it
    // is.
    EXPECT_EQ(string::format("%d:%02d", {4LL, 7LL}), "4:07");
    EXPECT_EQ(string::format("%02d:%02d:%02d", {27LL, 46LL, 40LL}), "27:46:40");
    // A doubled percent sign prints one and takes no argument, so the empty argument list is
    // enough.
    EXPECT_EQ(string::format("100%%", {}), "100%");
}

TEST(StringUtil, FormatReadsANumberWrittenAsTextForD) {
    // Text that reads as a number is printed as that number. Text that does not is put in
    // unchanged, and a fraction is cut off, not rounded, so 2.9 gives 2.
    EXPECT_EQ(string::format("score %d", {std::string("70")}), "score 70");
    EXPECT_EQ(string::format("hero %d", {std::string("洋葱")}), "hero 洋葱");
    EXPECT_EQ(string::format("%d", {2.9}), "2");
}

TEST(StringUtil, FormatNeverReadsAnArgumentThatIsNotThere) {
    // When the arguments run out, the remaining placeholder stays in the text as written.
    EXPECT_EQ(string::format("%d of %d", {3LL}), "3 of %d");
    EXPECT_EQ(string::format("%s%s%s%n%p", {}), "%s%s%s%n%p");
    // A star would take its width from the argument list. Such a placeholder is left alone even
    // though two arguments are there.
    EXPECT_EQ(string::format("%*d", {5LL, 6LL}), "%*d");
    EXPECT_EQ(string::format("50%", {1LL}), "50%");
    // An argument is present here, so it is the huge width that keeps the placeholder from being
    // filled.
    EXPECT_EQ(string::format("%9999d", {1LL}), "%9999d");
    // Surplus arguments are ignored.
    EXPECT_EQ(string::format("no placeholders", {1LL, 2LL}), "no placeholders");
}

TEST(StringUtil, ConversionsListWhatFormatFillsAndNothingElse) {
    using C = std::vector<string::Conversion>;
    struct Case {
        const char* fmt;
        C found;
    };
    const Case cases[] = {
        {"%d秒内击破%d个障碍物", {{"%d", 'd'}, {"%d", 'd'}}},
        {"Combat power:% d (+% d props bonus)", {{"% d", 'd'}, {"% d", 'd'}}},
        {"每日%s结算，%.2f倍", {{"%s", 's'}, {"%.2f", 'f'}}},
        {"伪装能力高达400%", {}},
        {"100%% sure, %%d", {}},
        {"50%伪装 %q %", {}},
        // A blank after a percent sign makes it a conversion: the checkers must see it.
        {"raise damage by 20% during", {{"% d", 'd'}}},
        {"%-5s|%05d", {{"%-5s", 's'}, {"%05d", 'd'}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(string::conversions(c.fmt), c.found) << c.fmt;
        // format fills exactly the conversions listed: one "X" lands in the text for each.
        const std::vector<string::FormatArg> args(c.found.size() + 1, std::string("X"));
        // There is one argument more than there are listed conversions, so a placeholder that
        // format fills but conversions misses would add another X and fail the count. "X" is no
        // number, so the numeric conversions print it as it is, and no format text contains a
        // capital X itself.
        const std::string out = string::format(c.fmt, args);
        EXPECT_EQ(static_cast<std::size_t>(std::count(out.begin(), out.end(), 'X')), c.found.size()) << c.fmt;
    }
}

TEST(StringUtil, NumbersReadAsTheGameWritesThem) {
    EXPECT_EQ(string::fromNumber(1), "1");
    EXPECT_EQ(string::fromNumber(1.5), "1.5");
    EXPECT_EQ(string::fromNumber(10.5), "10.5");
    EXPECT_EQ(string::fromNumber(21), "21");
    // In binary the sum is slightly more than 0.3, so the printed form has to drop the last digits
    // instead of showing them all.
    EXPECT_EQ(string::fromNumber(0.1 + 0.2), "0.3");
    EXPECT_EQ(string::toNumber(" 70 "), 70.0);
    EXPECT_EQ(string::toNumber("-0.5"), -0.5);
    // The whole text must be a number, apart from blanks around it. A letter in front, a letter
    // behind or an empty text gives no value rather than a partial one.
    EXPECT_FALSE(string::toNumber("T0101").has_value());
    EXPECT_FALSE(string::toNumber("").has_value());
    EXPECT_FALSE(string::toNumber("7x").has_value());
}

TEST(StringUtil, WholeNumbersStayInsideTheirRange) {
    // Both bounds are inclusive: 2147483647 passes as the upper bound and the next number does
    // not. "4.0" counts as whole, "4.5" does not.
    struct Case { const char* text; long long low, high; std::optional<long long> expected; };
    constexpr long long kMin = std::numeric_limits<long long>::min();
    // This limit has no exact double; it rounds up to 9223372036854775808. That text is among the
    // cases because a plain comparison of doubles would let it through.
    constexpr long long kMax = std::numeric_limits<long long>::max();
    const Case cases[] = {
        {" 12 ", kMin, kMax, 12},
        {"-3", kMin, kMax, -3},
        {"4.0", kMin, kMax, 4},
        {"4.5", kMin, kMax, std::nullopt},
        {"1e30", kMin, kMax, std::nullopt},
        {"9223372036854775808", kMin, kMax, std::nullopt},
        {"-9223372036854775808", kMin, kMax, kMin},
        {"2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), std::nullopt},
        {"2147483647", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), 2147483647},
        {"0", 1, 3, std::nullopt},
        {"abc", kMin, kMax, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(string::toWhole(c.text, c.low, c.high), c.expected) << c.text;
}

TEST(StringUtil, Utf8PrefixNeverCutsACharacter) {
    // Six three-byte characters and one letter make 19 bytes, but the length and the cuts below
    // count 7 characters.
    const std::string line = "怪物A要来了！";
    EXPECT_EQ(string::utf8Length(line), 7u);
    EXPECT_EQ(string::utf8Prefix(line, 0), "");
    EXPECT_EQ(string::utf8Prefix(line, 1), "怪");
    EXPECT_EQ(string::utf8Prefix(line, 3), "怪物A");
    EXPECT_EQ(string::utf8Prefix(line, 100), line);
    // A broken sequence counts byte by byte and is never read past the end.
    const std::string broken = "a\xE6\x80";
    // The byte E6 announces a character of three bytes, but only one more follows. Each of the
    // three bytes then counts as one, and a prefix of 2 ends after E6.
    EXPECT_EQ(string::utf8Length(broken), 3u);
    EXPECT_EQ(string::utf8Prefix(broken, 2), "a\xE6");
}

}  // namespace
