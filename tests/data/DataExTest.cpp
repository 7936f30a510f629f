// The derived indexes: achievements by group and level, and the tollgates that drop each item.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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
    // 22002 names the tool in two of its cells.
    ASSERT_NE(Global::DropTollgateMap.find("DJ015"), nullptr);
    EXPECT_EQ(*Global::DropTollgateMap.find("DJ015"), (std::vector<long long>{21002, 22002, 22002}));
    // Every list is the tollgates of the cells naming the item, one id per cell, ascending.
    std::map<std::string, std::vector<long long>> cells;
    for (const auto& entry : Global::TollgateScv)
        for (const auto* cell : {&entry.record->NormalDrop1, &entry.record->NormalDrop2, &entry.record->NormalDrop3})
            if (cell->size() > 1) cells[*cell].push_back(entry.key);
    std::size_t lists = 0;
    for (const auto& [item, tollgates] : Global::DropTollgateMap) {
        ++lists;
        EXPECT_TRUE(std::is_sorted(tollgates.begin(), tollgates.end())) << item;
        auto want = cells[item];
        std::sort(want.begin(), want.end());
        EXPECT_EQ(tollgates, want) << item;
    }
    EXPECT_EQ(lists, cells.size());
}

TEST(DataExCells, EmptyAndOneCharacterDropCellsAddNothing) {
    // Tollgate 2 with "0" in its first drop cell and nothing in the others.
    std::ifstream in(Data::defaultDirectory() / "TollgateScv.json");
    auto doc = nlohmann::ordered_json::parse(in);
    for (auto& row : doc["rows"])
        if (row["ID"] == 2) {
            row["NormalDrop1"] = "0";
            row["NormalDrop2"] = "";
            row["NormalDrop3"] = "";
        }
    const auto status = Data::load(overlaySource({{"TollgateScv", doc.dump()}}));
    ASSERT_TRUE(status.ok()) << status.message;
    EXPECT_EQ(Global::DropTollgateMap.find("0"), nullptr);
    EXPECT_EQ(Global::DropTollgateMap.find(""), nullptr);
    for (const auto& [item, tollgates] : Global::DropTollgateMap) {
        EXPECT_GT(item.size(), 1u);
        for (long long id : tollgates) EXPECT_NE(id, 2) << item;
        for (long long id : tollgates) EXPECT_NE(id, 0) << item;
    }
    Data::reset();
}

TEST_F(DataEx, EveryDroppedItemHasADropRecord) {
    for (const auto& [item, tollgates] : Global::DropTollgateMap) {
        EXPECT_FALSE(tollgates.empty());
        EXPECT_NE(Global::TollgateDrop.find(item), nullptr) << item;
    }
}

}  // namespace
