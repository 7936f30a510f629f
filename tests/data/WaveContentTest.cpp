// The shipped monster groups, endless rows and wave lists as the schedulers read them, and the
// content checker refusing doctored copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "Monster/SpawnList.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using Json = nlohmann::ordered_json;
using WaveContent = ShippedTables;

// The spacing after a monster of `group`'s slot, as a delay at display scale 1.
double gapAfter(const char* group, std::size_t slot, bool lastOfKind) {
    const auto* row = Global::MonsterGroupCsv.find(group);
    EXPECT_NE(row, nullptr) << group;
    if (!row) return -1;
    const auto kinds = SpawnList::kindsOf(*row);
    EXPECT_LT(slot, kinds.size()) << group;
    if (slot >= kinds.size()) return -1;
    const auto* monster = Global::MonsterCsv.find(*kinds[slot].id);
    EXPECT_NE(monster, nullptr) << *kinds[slot].id;
    if (!monster) return -1;
    const double d = static_cast<double>(lastOfKind ? kinds[slot].following : kinds[slot].space);
    return d / SpawnList::spacingSpeed(*monster);
}

TEST_F(WaveContent, GroupSpacingsBecomeTheTaughtDelays) {
    struct Case {
        const char* group;
        std::size_t slot;
        bool last;
        double seconds;
    };
    const Case cases[] = {
        {"G10204", 0, false, 1.6},  // M00001, speed level 4: 62.5 px/s
        {"G10204", 0, true, 1.6},   // and the same before the next entry
        {"G19904", 0, true, 4.0},   // a boss of speed level 1 holds the next monster back 4 s
        {"G20504", 0, false, 1.0},  // M00210 crawls at speed 0, 25 px apart in this group
        {"G20506", 0, false, 1.0},
        {"G20606", 0, false, 4.0},  // the same kind keeps 100 in the one elite group without the departure
        {"G10101", 0, true, 100.0 / 50.0},  // two-kind group: after kind A at A's speed (M00019, level 3)
        {"G10101", 1, true, 1.6},           // after kind B (M00110, level 4) before the next entry
    };
    for (const auto& c : cases) EXPECT_NEAR(gapAfter(c.group, c.slot, c.last), c.seconds, 1e-9) << c.group << " slot " << c.slot;
}

TEST_F(WaveContent, EndlessRowsCarryTheirMoneyAndChest) {
    struct Case {
        long long wave;
        int money, chest;
    };
    const Case cases[] = {{1, 400, 3001}, {3, 500, 3005}, {6, 500, 3005}, {7, 200, 3002}, {8, 300, 3002}, {9, 400, 3005},
                          {13, 200, 3003}, {17, 300, 3003}, {19, 200, 3004}, {20, 300, 3004}, {249, 400, 3005}, {250, 200, 3004}};
    for (const auto& c : cases) {
        const auto* row = Global::EndlessConfig.find(c.wave);
        ASSERT_NE(row, nullptr) << c.wave;
        EXPECT_EQ(row->Prob, 10000) << c.wave;
        EXPECT_EQ(row->Money, c.money) << c.wave;
        EXPECT_EQ(row->ChestID, c.chest) << c.wave;
    }
    // The start-of-battle lookup finds a row that asks for no drop; nothing stands above 250.
    ASSERT_NE(Global::EndlessConfig.find(0), nullptr);
    EXPECT_EQ(Global::EndlessConfig.find(0)->Prob, 0);
    EXPECT_EQ(Global::EndlessConfig.find(251), nullptr);
    EXPECT_EQ((Global::EndlessConfig.end() - 1)->key, 0);
}

Json shipped(const std::string& table) { return Json::parse(*Data::defaultSource()(table)); }

std::string faultList(const ContentCheck::Outcome& outcome) {
    std::string text;
    for (const auto& f : outcome.faults) text += f.table + " " + f.key + " " + f.column + ": " + f.rule + "\n";
    return text;
}

bool holds(const ContentCheck::Outcome& outcome, const std::string& table, const std::string& key, const std::string& column) {
    return std::any_of(outcome.faults.begin(), outcome.faults.end(),
                       [&](const ContentCheck::Fault& f) { return f.table == table && f.key == key && f.column == column; });
}

// Each doctored row is refused, naming the group and the column.
TEST(WaveContentCheck, RefusesGroupsThatBreakTheirRules) {
    struct Case {
        const char* group;
        const char* column;
        Json value;
        const char* named;  // the column the fault names
    };
    const Case cases[] = {
        {"G10104", "MonsterID1", "M00022", "MonsterID1"},    // an elite in a four-of-a-kind variant
        {"G10106", "MonsterID1", "M00019", "MonsterID1"},    // a normal kind in an elite pair
        {"G19901", "MonsterNumber1", 2, "MonsterNumber1"},   // a boss group is one boss
        {"G20504", "MonsterSpace1", 100, "MonsterSpace1"},   // loses its close spacing
        {"G10101", "MonsterSpace23", 0, "MonsterSpace12"},   // a two-kind group's spacing after kind B
        {"G10104", "MonsterNumber2", 2, "MonsterNumber2"},   // a count in an empty slot
        {"G90003", "MonsterID1", "M00999", "MonsterID"},     // a kind without a row that is no known placeholder
    };
    for (const auto& c : cases) {
        Json doc = shipped("MonsterGroupCsv");
        for (auto& row : doc["rows"])
            if (row["ID"] == c.group) row[c.column] = c.value;
        const auto outcome = ContentCheck::check(overlaySource({{"MonsterGroupCsv", doc.dump()}}));
        ASSERT_TRUE(outcome.loaded) << outcome.loadError;
        const std::string key = std::string(c.column) == "MonsterID1" && Json(c.value) == "M00999" ? "M00999" : c.group;
        EXPECT_TRUE(holds(outcome, "MonsterGroupCsv", key, c.named)) << c.group << " " << c.column << " passed:\n" << faultList(outcome);
    }
    Data::reset();
}

TEST(WaveContentCheck, RefusesEndlessRowsOutOfTheirRule) {
    Json doc = shipped("EndlessConfig");
    // Wave 5 asks for no drop, and index 0 moves to the front.
    for (auto& row : doc["rows"])
        if (row["WaveID"] == 5) row["Prob"] = 0;
    auto& rows = doc["rows"];
    Json zero = rows.back();
    rows.erase(rows.end() - 1);
    rows.insert(rows.begin(), zero);
    const auto outcome = ContentCheck::check(overlaySource({{"EndlessConfig", doc.dump()}}));
    ASSERT_TRUE(outcome.loaded) << outcome.loadError;
    EXPECT_TRUE(holds(outcome, "EndlessConfig", "5", "Prob")) << faultList(outcome);
    EXPECT_TRUE(holds(outcome, "EndlessConfig", "0", "WaveID")) << faultList(outcome);
    Data::reset();
}

}  // namespace
