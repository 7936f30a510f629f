// Line breaking of mixed Chinese and Latin text, and label boxes, measured by the headless fonts
// (wide characters one em, the rest half an em).
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/TextLayout.hpp"
#include "engine/Utf8.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = createNullBackend(BackendOptions{});
        style.size = 20.f;   // a CJK character is 20 wide, a Latin one 10
    }
    std::unique_ptr<Backend> backend;
    FontStyle style;
};

struct WrapCase {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(TextLayoutTest, BreaksBetweenWordsAndBetweenChineseCharacters)
{
    const WrapCase cases[] = {
        {"你好世界", 45.f, {"你好", "世界"}},
        {"Hello world", 60.f, {"Hello", "world"}},
        // No space is needed between Chinese and a Latin word, but the word stays whole.
        {"中文English混排", 100.f, {"中文", "English混", "排"}},
        {"攻击力+20", 50.f, {"攻击", "力+20"}},
        {"aaaa bbbb", 45.f, {"aaaa", "bbbb"}},
        // The spaces a line breaks at are dropped, not carried to the next line.
        {"aaaa    bbbb", 45.f, {"aaaa", "bbbb"}},
        // A word wider than the line is cut between characters.
        {"abcdefghij", 45.f, {"abcd", "efgh", "ij"}},
        {"甲\n\n乙", 200.f, {"甲", "", "乙"}},
        {"一句很长的话 with words", 0.f, {"一句很长的话 with words"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wrapText(backend->fonts(), style, c.text, c.width), c.lines) << c.text << " in " << c.width;
    }
}

TEST_F(TextLayoutTest, EveryLineFitsAndIsWholeCharacters)
{
    const std::string text = "第1关：Protect the 萝卜 from 怪物，build towers（箭塔、炮塔）and upgrade them！";
    for (float width : {20.f, 35.f, 60.f, 95.f, 150.f, 333.f}) {
        auto lines = wrapText(backend->fonts(), style, text, width);
        std::string joined, original;
        for (const auto& line : lines) {
            for (char32_t c : decodeUtf8(line))
                EXPECT_NE(c, U'\uFFFD') << "a line ends inside a character at width " << width;
            // A line wider than the box only when it is a single character.
            if (utf8Length(line) > 1) {
                EXPECT_LE(backend->fonts().measure(style, line).width, width) << line;
            }
            joined += line;
        }
        for (char ch : text)
            if (ch != ' ')
                original += ch;
        std::erase(joined, ' ');
        EXPECT_EQ(joined, original) << "text lost or doubled at width " << width;
    }
}

// Each line takes all that fits: the first word or Chinese character of the next line (its next
// character, when a word too long for a line was cut) would not fit on it, spaces between them
// counted. Long Chinese paragraphs, one break chance a character, are where a line cut short shows.
TEST_F(TextLayoutTest, EveryLineTakesAllThatFits)
{
    const std::string pieces[] = {"萝", "卜", "怪物", "箭塔，", "word", "longerword", " ", "  ", "+20", "！"};
    unsigned seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
    for (int round = 0; round < 40; ++round) {
        std::string text;
        while (text.size() < 400)
            text += pieces[next() % std::size(pieces)];
        const float width = 40.f + static_cast<float>(next() % 300);
        const auto lines = wrapText(backend->fonts(), style, text, width);
        size_t at = 0;
        std::vector<size_t> starts;
        for (const auto& line : lines) {
            at = text.find(line, at);
            ASSERT_NE(at, std::string::npos) << line;
            starts.push_back(at);
            at += line.size();
        }
        for (size_t k = 0; k + 1 < lines.size(); ++k) {
            const size_t start = starts[k], end = start + lines[k].size(), following = starts[k + 1];
            const auto bounds = utf8Boundaries(std::string_view(text).substr(following));
            ASSERT_GT(bounds.size(), 1u);
            auto codepoint = [&](size_t i) { return decodeUtf8(std::string_view(text).substr(following + bounds[i], bounds[i + 1] - bounds[i])).front(); };
            size_t unit = bounds[1];
            // A whole word moves down with its first character, unless the line above cut it.
            const auto above = decodeUtf8(lines[k]);
            const bool cut = following == end && !above.empty() && above.back() != U' ' && !isWideCodepoint(above.back())
                             && !isWideCodepoint(codepoint(0));
            if (!isWideCodepoint(codepoint(0)) && !cut)
                for (size_t i = 1; i + 1 < bounds.size() && codepoint(i) != U' ' && !isWideCodepoint(codepoint(i)); ++i)
                    unit = bounds[i + 1];
            const std::string longer = text.substr(start, following + unit - start);
            EXPECT_GT(backend->fonts().measure(style, longer).width, width)
                << "\"" << lines[k] << "\" could also hold \"" << text.substr(following, unit) << "\" at width " << width;
        }
    }
}

TEST_F(TextLayoutTest, AlignsLinesInsideTheBox)
{
    // Two lines, "你好" (40) and "世" (20), in a 100 x 100 box of 25-point lines.
    auto r = layoutText(backend->fonts(), style, "你好世", Size(50, 100), TextHAlign::Right, TextVAlign::Bottom);
    ASSERT_EQ(r.lines.size(), 2u);
    EXPECT_EQ(r.size, Size(50, 100));
    EXPECT_FLOAT_EQ(r.lines[0].origin.x, 10.f);
    EXPECT_FLOAT_EQ(r.lines[1].origin.x, 30.f);
    EXPECT_FLOAT_EQ(r.lines[1].origin.y, 0.f);
    EXPECT_FLOAT_EQ(r.lines[0].origin.y, 25.f);

    r = layoutText(backend->fonts(), style, "你好世", Size(50, 100), TextHAlign::Center, TextVAlign::Top);
    EXPECT_FLOAT_EQ(r.lines[0].origin.x, 5.f);
    EXPECT_FLOAT_EQ(r.lines[1].origin.x, 15.f);
    EXPECT_FLOAT_EQ(r.lines[0].origin.y, 75.f);

    r = layoutText(backend->fonts(), style, "你好世", Size(50, 100), TextHAlign::Left, TextVAlign::Center);
    EXPECT_FLOAT_EQ(r.lines[0].origin.y, 50.f);
    EXPECT_FLOAT_EQ(r.lines[1].origin.y, 25.f);
}

TEST_F(TextLayoutTest, LabelSizeFollowsItsTextAndBox)
{
    Director::getInstance().reset();
    Director::getInstance().setBackend(backend.get());
    auto free = Label::create("金币 100", {}, 20.f);
    EXPECT_EQ(free->getContentSize(), Size(80, 25));   // 2 x 20 + 4 x 10

    auto boxed = Label::create("金币 100 金币 100", {}, 20.f, Size(90, 0));
    EXPECT_EQ(boxed->getLineCount(), 2u);
    EXPECT_EQ(boxed->getContentSize(), Size(90, 50));

    boxed->setString("金");
    EXPECT_EQ(boxed->getContentSize(), Size(90, 25));
    boxed->enableOutline({0, 0, 0, 255}, 2.f);
    EXPECT_EQ(boxed->getContentSize(), Size(90, 29)) << "an outline makes each line taller";
    Director::getInstance().setBackend(nullptr);
}

// A caption given a place (the English of a Chinese layout, above all) shrinks to it; below the
// legible floor it is cut instead; a wrapped label fits its own box.
TEST_F(TextLayoutTest, ACaptionWiderThanItsPlaceShrinksToItDownToTheFloor)
{
    Director::getInstance().reset();
    Director::getInstance().setBackend(backend.get());
    struct FitCase {
        const char* text;
        float fontSize, maxWidth, minFontSize;
        float fitted;
        std::string shown;
    };
    const FitCase cases[] = {
        {"金币", 20.f, 100.f, 0.f, 20.f, "金币"},                    // fits: untouched
        {"Refresh cards:", 20.f, 100.f, 0.f, 14.f, "Refresh cards:"}, // 140 wide at 20, 98 at 14
        {"Refresh cards:", 20.f, 98.f, 0.f, 14.f, "Refresh cards:"},  // exactly its place
        {"abcdefghij", 20.f, 50.f, 8.f, 10.f, "abcdefghij"},          // a floor of its own
        // Still too wide at the floor (60% of 20): cut where "..." still fits (6 a character).
        {"Tell me when energy is full", 20.f, 150.f, 0.f, 12.f, "Tell me when energy is..."},
        // Cut at a space: the space goes too.
        {"Daily tasks", 20.f, 58.f, 0.f, 12.f, "Daily..."},
        // A small size stops at the legible floor; one already below it is kept.
        {"abcdefghij", 12.f, 30.f, 0.f, 10.f, "abc..."},
        {"abcdefghij", 8.f, 30.f, 0.f, 8.f, "abcd..."},
        {"一键升级装备", 20.f, 60.f, 0.f, 12.f, "一键升..."},          // whole characters only
    };
    for (const auto& c : cases) {
        auto label = Label::create(c.text, {}, c.fontSize);
        if (c.minFontSize > 0.f)
            label->setMinFontSize(c.minFontSize);
        label->setMaxWidth(c.maxWidth);
        EXPECT_FLOAT_EQ(label->getFittedFontSize(), c.fitted) << c.text << " in " << c.maxWidth;
        ASSERT_EQ(label->getLineCount(), 1u) << c.text;
        EXPECT_EQ(label->getLayout().lines[0].text, c.shown) << c.text << " in " << c.maxWidth;
        EXPECT_LE(label->getContentSize().width, c.maxWidth) << c.text;
        EXPECT_FLOAT_EQ(label->getContentSize().height, c.fitted * 1.25f) << "the line box follows the drawn size";
        EXPECT_FLOAT_EQ(label->getFontSize(), c.fontSize) << "the asked size is kept for the next text";
        EXPECT_EQ(label->getString(), c.text) << "the label still holds its whole text";
    }

    // The fit is made again for each text: a short one is back at the full size.
    auto label = Label::create("Thunderbolt", {}, 20.f);   // 110 wide
    label->setMaxWidth(80.f);
    EXPECT_FLOAT_EQ(label->getFittedFontSize(), 14.f);
    label->setString("雷电");
    EXPECT_FLOAT_EQ(label->getFittedFontSize(), 20.f);
    EXPECT_EQ(label->getContentSize(), Size(40, 25));
    label->enableOutline({0, 0, 0, 255}, 2.f);
    label->setString("Thunderbolt");                        // 114 wide with the outline
    EXPECT_LE(label->getContentSize().width, 80.f);
    label->setMaxWidth(0.f);
    EXPECT_FLOAT_EQ(label->getFittedFontSize(), 20.f) << "no place: the text takes what it needs";

    // A wrapped label asked to fit shrinks in its own box: to one line when a legible size allows,
    // else until no word is cut between its letters and its lines fit the box's height.
    struct WrapCase {
        const char* text;
        float fontSize;
        Size box;
        bool fit;
        float fitted;
        std::vector<std::string> lines;
    };
    const WrapCase wrapCases[] = {
        {"Cold electric blade", 20.f, Size(150, 0), false, 20.f, {"Cold electric", "blade"}},  // no fit: wraps
        {"Cold electric blade", 20.f, Size(150, 0), true, 15.f, {"Cold electric blade"}},       // one line at 15
        {"普通攻击", 12.f, Size(46, 30), true, 11.f, {"普通攻击"}},
        {"Thunder bolt", 12.f, Size(46, 30), true, 12.f, {"Thunder", "bolt"}},  // too long for one line at 10
        {"ab cd ef gh", 16.f, Size(40, 35), true, 14.f, {"ab cd", "ef gh"}},     // two lines fit 35 high at 14
        // A word still too wide at the floor is cut between its letters there.
        {"Thunderbolt", 12.f, Size(46, 30), true, 10.f, {"Thunderbo", "lt"}},
    };
    for (const auto& c : wrapCases) {
        auto wrapped = Label::create(c.text, {}, c.fontSize, c.box);
        if (c.fit)
            wrapped->setMaxWidth(c.box.width);
        EXPECT_FLOAT_EQ(wrapped->getFittedFontSize(), c.fitted) << c.text;
        std::vector<std::string> lines;
        for (const auto& line : wrapped->getLayout().lines)
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.lines) << c.text;
        EXPECT_FLOAT_EQ(wrapped->getContentSize().width, c.box.width) << "a wrapped label keeps its box";
    }
    Director::getInstance().setBackend(nullptr);
}
