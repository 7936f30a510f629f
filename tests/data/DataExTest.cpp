// The derived indexes: achievements by group and level, and the tollgates that drop each item.
#include <gtest/gtest.h>

#include <vector>

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using DataEx = ShippedTables;

TEST_F(DataEx, AchievementsAreFoundByGroupThenLevelOnly) {
    const auto* group = Global::AchievementCsv.find(1000);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->find(1), nullptr);
    EXPECT_EQ(group->find(1)->AchievementID, "1001");
    EXPECT_EQ(Global::AchievementCsv.find(1041, 3)->AchievementID, "1114");
    // The running keys of the file are gone.
    EXPECT_EQ(Global::AchievementCsv.find(1), nullptr);
    // A tier is its group's last when the next level has no record.
    EXPECT_EQ(group->find(4), nullptr);
}

TEST_F(DataEx, DropListsAscendAndCountEachCellThatNamesTheItem) {
    const auto* list = Global::DropTollgateMap.find("T0301");
    ASSERT_NE(list, nullptr);
    // 2028 names the item in two of its cells; lists mix campaign, elite and activity tollgates.
    EXPECT_EQ(*list, (std::vector<long long>{78, 2028, 2028, 2090, 20001}));
    EXPECT_EQ(*Global::DropTollgateMap.find("T0101_pi"), (std::vector<long long>{1, 2001}));
    EXPECT_EQ(*Global::DropTollgateMap.find("Gold3"), (std::vector<long long>{2028}));
}

TEST_F(DataEx, EmptyAndOneCharacterDropCellsAddNothing) {
    // Tollgate 2 holds "0" in its first drop cell; row 0 holds none at all.
    EXPECT_EQ(Global::DropTollgateMap.find("0"), nullptr);
    EXPECT_EQ(Global::DropTollgateMap.find(""), nullptr);
    for (const auto& [item, tollgates] : Global::DropTollgateMap) {
        EXPECT_GT(item.size(), 1u);
        for (long long id : tollgates) EXPECT_NE(id, 2) << item;
        for (long long id : tollgates) EXPECT_NE(id, 0) << item;
    }
}

TEST_F(DataEx, EveryDroppedItemHasADropRecord) {
    for (const auto& [item, tollgates] : Global::DropTollgateMap) {
        EXPECT_FALSE(tollgates.empty());
        EXPECT_NE(Global::TollgateDrop.find(item), nullptr) << item;
    }
}

}  // namespace
