// No layout carries words of its own: every caption is filled from the text tables where its screen
// is built, so it reads in the player's language. A layout keeps only the digits and marks that read
// alike in both.
#include "GamePaths.hpp"
#include "engine/Json.hpp"
#include "tests/support/LayoutFiles.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

// A Latin letter, or a character of the Chinese and Japanese scripts and their full-width forms.
bool hasWords(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
                return true;
            ++i;
            continue;
        }
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        char32_t point = c & (length == 4 ? 0x07 : length == 3 ? 0x0F : 0x1F);
        for (std::size_t k = 1; k < length && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((point >= 0x3000 && point <= 0x9FFF) || (point >= 0xF900 && point <= 0xFAFF) || (point >= 0xFF00 && point <= 0xFFEF))
            return true;
        i += length;
    }
    return false;
}

// The marks the game writes alike in both languages, as its code writes a level as "LV" and the
// number: a close button's cross, the pause bars, a multiplier, a level, a full level, the battle's
// miss and boss marks.
bool isMark(const std::string& text)
{
    static const std::regex marks("X|II|(x|×)[0-9]*|(Lv|LV)[0-9]*|MAX|MISS|BOSS");
    return std::regex_match(text, marks);
}

void collectWords(const engine::Json& node, const std::string& layout, std::vector<std::string>& out)
{
    if (node.is_object()) {
        for (const char* field : {"text", "title", "placeholder"})
            if (node.contains(field) && node[field].is_string()) {
                const auto text = node[field].get<std::string>();
                if (hasWords(text) && !isMark(text))
                    out.push_back(layout + " " + node.value("outlet", node.value("name", std::string("?"))) + ": " + text);
            }
        for (const auto& [key, value] : node.items())
            if (value.is_object() || value.is_array())
                collectWords(value, layout, out);
    } else if (node.is_array()) {
        for (const auto& child : node)
            collectWords(child, layout, out);
    }
}

TEST(LayoutWords, NoLayoutCarriesWordsOfItsOwn)
{
    std::vector<std::string> words;
    const std::size_t layouts = layoutfiles::forEach([&](const std::string& relative, const engine::Json& layout) {
        // The developer panel is no player's screen: its buttons name the cheats they run.
        if (relative.rfind("UI/GMControlUI/", 0) != 0)
            collectWords(layout, relative, words);
    });
    EXPECT_GT(layouts, 150u);
    EXPECT_EQ(words, std::vector<std::string>{});
}

TEST(LayoutWords, WordsAreTellingApartFromMarks)
{
    struct Case {
        const char* text;
        bool words;
    };
    for (const auto& [text, words] : {Case{"0/100", false}, Case{"+0", false}, Case{"×10", false}, Case{"✔", false}, Case{"00:00:00", false},
                                      Case{"Level", true}, Case{"卡", true}, Case{"已选数量：", true}, Case{"X", true}, Case{"LV1", true}})
        EXPECT_EQ(hasWords(text), words) << text;
    for (const char* mark : {"X", "II", "x", "x0", "×3", "Lv", "LV1", "MAX", "MISS", "BOSS"})
        EXPECT_TRUE(isMark(mark)) << mark;
    for (const char* caption : {"Attack", "Level", "Lvl up", "XP", "MAXIMUM"})
        EXPECT_FALSE(isMark(caption)) << caption;
}

}  // namespace
