// The text sheets: the shipped text tables are what the sheets make, and broken sheets are refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/Data.hpp"
#include "tools/TableRules.hpp"
#include "tools/TextSheets.hpp"

namespace {

// Makes every table anew from the sheets in memory and compares it with the shipped file, so a
// table edited by hand or a sheet changed without running the generator fails.
TEST(TextSheets, ShippedTextTablesAreWhatTheSheetsMake) {
    std::string error;
    const auto tables = TextSheets::generate(TextSheets::defaultDirectory(), error);
    ASSERT_TRUE(tables) << error;
    bool hints = false;
    for (const auto& [name, doc] : *tables) {
        // With no tables at all the loop would pass without comparing anything; finding the hint
        // table proves that it ran.
        hints = hints || name == "LangHintCsv";
        // Opened as binary so that no platform converts line ends before the comparison.
        std::ifstream in(Data::defaultDirectory() / (name + ".json"), std::ios::binary);
        ASSERT_TRUE(in) << name;
        std::stringstream shipped;
        shipped << in.rdbuf();
        // Compared as text: a blank or a line break at the end of a cell is part of the row.
        EXPECT_EQ(shipped.str(), TableRules::fileText(doc)) << name << ".json differs from what tools/tablegen writes from its sheet";
    }
    EXPECT_TRUE(hints);
}

// The escapes are \n, \t, \s and \\. They are read from left to right: in the second row the sheet
// holds \\n, which gives a backslash and a plain n, not a line break. \s is needed for a blank at
// the end of a cell, because a bare one is refused. Notes and empty lines make no rows, which
// leaves three.
TEST(TextSheets, CellsKeepTheirTextButForTheFourEscapes) {
    std::string error;
    const auto rows = TextSheets::parse("# a note\nID\tFrom\tCN\tEN\n"
                                        "# families may be noted between rows\n"
                                        "HintA\tgiven\t用户名非法\\n\tKnocks away\\s\n"
                                        "HintB\tours\ta\\\\n\\tb\t\n"
                                        "\n"
                                        "HintC\treworded\t% d\t100%\n",
                                        error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].cn, "用户名非法\n");
    EXPECT_EQ((*rows)[0].en, "Knocks away ");
    EXPECT_EQ((*rows)[1].cn, "a\\n\tb");
    EXPECT_EQ((*rows)[1].en, "");
    EXPECT_EQ((*rows)[2].from, "reworded");
    EXPECT_EQ((*rows)[2].cn, "% d");
    EXPECT_EQ((*rows)[2].en, "100%");
    // From stays in the sheet: the table's row carries the key and the two texts alone.
    const auto doc = TextSheets::table("LangHintCsv", *rows);
    EXPECT_EQ(doc["rows"][0], (TextSheets::Json{{"ID", "HintA"}, {"CN", "用户名非法\n"}, {"EN", "Knocks away "}}));
}

TEST(TextSheets, BrokenSheetsAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"ID\tCN\tEN\n", "line 1: the header"},
        {"", "no header line"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\n", "line 2: 3 cells, not 4"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\tb\tc\n", "line 2: 5 cells, not 4"},
        {"ID\tFrom\tCN\tEN\n\tgiven\ta\tb\n", "line 2: an empty key"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\tb\nHintA\tours\tc\td\n", "line 3: the key HintA again"},
        {"ID\tFrom\tCN\tEN\nHintA\tverbatim\ta\tb\n", "unknown From \"verbatim\""},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\\x\tb\n", "HintA CN: unknown escape \\x"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\tb\\\n", "HintA EN: unknown escape"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\ta\tb \n", "HintA EN: a blank at the end"},
        {"ID\tFrom\tCN\tEN\nHintA\tgiven\t a\tb\n", "HintA CN: a blank at the end"},
        {"ID\tFrom\tCN\tEN\r\nHintA\tgiven\ta\tb\r\n", "line 1: a carriage return"},
    };
    for (const auto& c : cases) {
        // A fresh message for each case, so that one left by an earlier sheet can't satisfy the
        // search below.
        std::string error;
        EXPECT_FALSE(TextSheets::parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
