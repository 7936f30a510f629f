// Values read out of server answers: numbers come as numbers or numeric texts, ids both ways.
#include "account/AnswerValue.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(AnswerValueTest, WholeNumbersComeFromNumbersAndNumericTextsRoundedDown)
{
    constexpr long long top = std::numeric_limits<long long>::max();
    constexpr long long bottom = std::numeric_limits<long long>::min();
    const std::pair<engine::Json, long long> cases[] = {
        {12, 12},
        {"12", 12},
        {12.7, 12},
        {"-3.5", -4},
        {"abc", -1},                 // not a number: the fallback
        {engine::Json(), -1},
        {engine::Json::array({1}), -1},
        {1e30, top},                 // a broken answer's huge count stops at the range's end
        {"-1e30", bottom},
        {std::numeric_limits<unsigned long long>::max(), top},
        {"inf", -1},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(AnswerValue::whole(value, -1), expected) << value.dump();
}

TEST(AnswerValueTest, MembersAndIdsReadTheWayTheServerSendsThem)
{
    const engine::Json object = {{"id", 501}, {"no", "T0101"}, {"score", 12.5}, {"gone", nullptr}};
    EXPECT_EQ(AnswerValue::text(object, "id"), "501");
    EXPECT_EQ(AnswerValue::text(object, "no"), "T0101");
    EXPECT_EQ(AnswerValue::text(object, "score"), "12.5");
    EXPECT_EQ(AnswerValue::text(object, "gone", "none"), "none") << "null counts as absent";
    EXPECT_EQ(AnswerValue::member(object, "gone"), nullptr);
    EXPECT_EQ(AnswerValue::member(engine::Json::array(), "id"), nullptr);
    EXPECT_EQ(AnswerValue::whole(object, "missing", 7), 7);
    EXPECT_TRUE(AnswerValue::isNumber(engine::Json("3600")));
    EXPECT_FALSE(AnswerValue::isNumber(engine::Json("36a")));
}

}  // namespace
