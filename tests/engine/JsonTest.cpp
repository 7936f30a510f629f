// JSON helpers: failures come back as values, never as exceptions.
#include "engine/Json.hpp"

#include "engine/FileUtils.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Json, BadTextGivesNoValueAndAReason)
{
    std::string why;
    // The text stops where the value of "a" should begin, so the parser must report an unfinished
    // object through its return value and the reason pointer.
    EXPECT_FALSE(engine::parseJson("{\"a\": ", &why).has_value());
    EXPECT_FALSE(why.empty());
    auto good = engine::parseJson(R"({"germ": 12, "list": [1, 2]})");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ((*good)["germ"], 12);
}

TEST(Json, TextThatIsNotUtf8IsWrittenWithReplacementCharacters)
{
    // The byte 0xff cannot occur in UTF-8, so writing this string has to cope with it instead of
    // throwing.
    engine::Json v = {{"name", std::string("bad \xff byte")}};
    std::string text;
    EXPECT_NO_THROW(text = engine::toJsonText(v));
    EXPECT_NE(text.find("bad "), std::string::npos);
}

TEST(Json, FilesRoundTripThroughTheWritableFolder)
{
    ScratchFolder folder;
    auto& files = engine::FileUtils::getInstance();
    // The instance is shared by the whole program, so it is reset before and after the test.
    files.reset();
    std::string path = folder / "t.json";
    ASSERT_TRUE(engine::writeJsonFile({{"k", "值"}}, path));
    auto back = engine::readJsonFile(path);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ((*back)["k"], "值");
    std::string why;
    EXPECT_FALSE(engine::readJsonFile(folder / "missing.json", &why).has_value());
    // The reason must name the file that failed.
    EXPECT_NE(why.find("missing.json"), std::string::npos);
    files.reset();
}

} // namespace
