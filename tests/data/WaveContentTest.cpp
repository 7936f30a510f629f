// The shipped monster groups, endless rows and wave lists as the schedulers read them, and the
// content checker refusing doctored copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "Monster/SpawnList.hpp"
#include "account/Formula.hpp"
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

// Hit points of a kind in a tollgate's entry n: floor(HP + HP x HPperLevel x Level) x HPRate, unrounded.
double hitPoints(const char* kind, long long tollgate, long long n) {
    const auto* monster = Global::MonsterCsv.find(kind);
    const auto* entry = Global::WaveCsv.find(tollgate, n);
    EXPECT_NE(monster, nullptr) << kind;
    EXPECT_NE(entry, nullptr) << tollgate << " n " << n;
    if (!monster || !entry) return -1;
    return static_cast<double>(Formula::MonsterHp(monster->HP, monster->HPperLevel, entry->Level)) * entry->HPRate;
}

// The first entry of a wave.
long long firstOfWave(long long tollgate, int wave) {
    const auto* list = Global::WaveCsv.find(tollgate);
    if (!list) return 0;
    for (const auto& e : *list)
        if (e.record->Wave == wave) return e.key;
    return 0;
}

TEST_F(WaveContent, EntriesGiveTheirMonstersTheTaughtHitPoints) {
    struct Case {
        const char* kind;
        long long tollgate;
        long long n;
        const char* group;  // "" where the entry's group is authored
        double hp;
    };
    const Case cases[] = {
        {"M00021", 82, 1, "G31501", 20944},
        {"M00312", 82, firstOfWave(82, 8), "G39904", 676800},
        {"M00001", 2005, 1, "G10201", 488},
        {"M00112", 2005, firstOfWave(2005, 4) + 1, "G19904", 26000},
        {"M00110", 2015, firstOfWave(2015, 2), "", 5778.75},
        {"M00020", 2031, 1, "", 5100.56},
        {"M00212", 2042, firstOfWave(2042, 5), "G29904", 470400},
        {"ExA10101", 20001, 1, "GA0101", 13200},
        {"ExA10106", 20001, 13, "GA0106", 140400},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(hitPoints(c.kind, c.tollgate, c.n), c.hp, 1e-6) << c.kind << " in " << c.tollgate << " n " << c.n;
        if (*c.group) {
            EXPECT_EQ(Global::WaveCsv.find(c.tollgate, c.n)->Name, c.group) << c.tollgate << " n " << c.n;
        }
    }
}

// A castle or escort list plays again with every monster at its last entry's level and rate.
TEST_F(WaveContent, LaterPassesTakeTheLastEntrysValues) {
    struct Case {
        long long tollgate;
        int level;
        double rate;
    };
    const Case cases[] = {{9, 1, 1.4}, {81, 92, 34}, {90, 101, 32}, {2041, 52, 42}, {2089, 96, 28}, {2060, 71, 40}, {2071, 82, 35}};
    for (const auto& c : cases) {
        const auto* list = Global::WaveCsv.find(c.tollgate);
        ASSERT_NE(list, nullptr) << c.tollgate;
        const auto& last = *(list->end() - 1)->record;
        EXPECT_EQ(last.Level, c.level) << c.tollgate;
        EXPECT_DOUBLE_EQ(last.HPRate, c.rate) << c.tollgate;
    }
}

TEST_F(WaveContent, ListsKeepTheirShapeAndSharedEntries) {
    struct Size {
        long long tollgate;
        std::size_t entries;
        int waves;
    };
    const Size sizes[] = {{1, 54, 6}, {2, 6, 3}, {21, 138, 8}, {60, 137, 12}, {90, 158, 12}, {2019, 69, 8}, {2071, 152, 12}, {22002, 20, 1}};
    for (const auto& s : sizes) {
        const auto* list = Global::WaveCsv.find(s.tollgate);
        ASSERT_NE(list, nullptr) << s.tollgate;
        EXPECT_EQ(list->size(), s.entries) << s.tollgate;
        EXPECT_EQ((list->end() - 1)->record->Wave, s.waves) << s.tollgate;
    }
    auto names = [](long long id, int fromWave, int toWave) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& e : *Global::WaveCsv.find(id))
            if (e.record->Wave >= fromWave && e.record->Wave <= toWave) out.emplace_back(e.record->Name, e.record->Path);
        return out;
    };
    // Shared lists: the same groups on the same roads.
    for (const long long id : {41, 49, 50}) EXPECT_EQ(names(id, 1, 8), names(39, 1, 8)) << id;
    EXPECT_EQ(names(71, 1, 12), names(81, 1, 12));
    EXPECT_EQ(names(2071, 3, 12), names(81, 3, 12));
    EXPECT_EQ(names(85, 1, 1), names(65, 1, 1));
    EXPECT_EQ(names(89, 1, 8), names(79, 1, 8));
    auto eleven = names(10, 2, 8), ten = names(11, 1, 7);
    EXPECT_EQ(eleven, ten);
    // Tollgate 21 sends each of 19's waves on road 1, then again on road 2.
    for (int w = 1; w <= 8; ++w) {
        auto once = names(19, w, w);
        std::vector<std::pair<std::string, int>> twice;
        for (int road = 1; road <= 2; ++road)
            for (auto e : once) twice.emplace_back(e.first, road);
        EXPECT_EQ(names(21, w, w), twice) << "wave " << w;
    }
    // Departures of single entries and roads.
    EXPECT_EQ(Global::WaveCsv.find(17, 27)->Level, 22);
    EXPECT_DOUBLE_EQ(Global::WaveCsv.find(17, 27)->HPRate, 20);
    EXPECT_EQ(Global::WaveCsv.find(60, firstOfWave(60, 9) + 1)->Name, "G30102");
    for (const auto& e : *Global::WaveCsv.find(56))
        if (e.record->Wave == 8) {
            EXPECT_EQ(e.record->Level, e.record->Path == 1 ? 62 : 63);
        }
    for (const auto& e : *Global::WaveCsv.find(23))
        if (e.record->Wave == 1) {
            EXPECT_EQ(e.record->Path, 2);
        }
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

// A broken list is refused, naming the tollgate and the entry.
TEST(WaveContentCheck, RefusesBrokenListsNamingTollgateAndEntry) {
    struct Case {
        const char* what;
        long long tollgate;
        int index;  // 0-based entry in the file
        const char* column;
        Json value;
        const char* named;
    };
    const Case cases[] = {
        {"a skipped wave", 22, 5, "Wave", 4, "Wave"},
        {"a falling road", 22, 8, "Path", 1, "Path"},
        {"an unknown group", 2, 0, "Name", "G19999", "Name"},
        {"a level off its recipe", 2031, 2, "Level", 30, "Level"},
    };
    for (const auto& c : cases) {
        Json doc = shipped("WaveCsv");
        for (auto& t : doc["tollgates"])
            if (t["ID"] == c.tollgate) t["entries"][c.index][c.column] = c.value;
        const auto outcome = ContentCheck::check(overlaySource({{"WaveCsv", doc.dump()}}));
        ASSERT_TRUE(outcome.loaded) << outcome.loadError;
        const std::string key = std::to_string(c.tollgate) + " n " + std::to_string(c.index + 1);
        EXPECT_TRUE(holds(outcome, "WaveCsv", key, c.named)) << c.what << " passed:\n" << faultList(outcome);
    }
    // An entry dropped from a list leaves it short of its recipe.
    Json doc = shipped("WaveCsv");
    for (auto& t : doc["tollgates"])
        if (t["ID"] == 40) t["entries"].erase(t["entries"].end() - 1);
    const auto outcome = ContentCheck::check(overlaySource({{"WaveCsv", doc.dump()}}));
    EXPECT_TRUE(holds(outcome, "WaveCsv", "40", "")) << faultList(outcome);
    Data::reset();
}

// A list lighter than the normal list before it, at levels and rates no lower, is refused: here 29,
// the normal list before 31, is made far heavier.
TEST(WaveContentCheck, RefusesAnAuthoredListLighterThanTheOneBefore) {
    Json doc = shipped("WaveCsv");
    for (auto& t : doc["tollgates"])
        if (t["ID"] == 29)
            for (auto& e : t["entries"]) e["HPRate"] = 1000;
    const auto outcome = ContentCheck::check(overlaySource({{"WaveCsv", doc.dump()}}));
    EXPECT_TRUE(holds(outcome, "WaveCsv", "31", "")) << faultList(outcome);
    Data::reset();
}

}  // namespace
