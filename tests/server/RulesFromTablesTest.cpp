// The server's rules as read from the game's installed data tables.
#include "server/Names.hpp"
#include "server/RulesFromTables.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using localserver::GameRules;

namespace {

GameRules installedRules() {
    std::string message;
    auto rules = localserver::loadGameRules({}, message);
    EXPECT_TRUE(rules) << message;
    return rules ? *rules : GameRules{};
}

} // namespace

TEST(RulesFromTables, EveryTryOfACampaignTollgateCostsSixEnergy) {
    GameRules rules = installedRules();
    const auto* first = rules.tollgate(1);
    ASSERT_NE(first, nullptr);
    for (int triesLeft : {3, 2, 1}) {
        EXPECT_EQ(rules.attemptCost(*first, triesLeft, false), 6) << triesLeft;
        EXPECT_EQ(rules.attemptCost(*first, triesLeft, true), 6) << triesLeft;
    }
    EXPECT_FALSE(rules.attemptCost(*first, 4, false));
    EXPECT_EQ(first->money, Global::TollgateScv.find(1)->Money);
}

TEST(RulesFromTables, ThiefBossesAreMonstersTheClientKnows) {
    GameRules rules = installedRules();
    for (const std::string& thief : rules.thiefBosses) EXPECT_NE(Global::MonsterCsv.find(thief), nullptr) << thief;
}

TEST(RulesFromTables, ANewAccountStartsWithHeroesTheClientKnows) {
    GameRules rules = installedRules();
    ASSERT_FALSE(rules.newAccount.heroes.empty());
    for (const std::string& hero : rules.newAccount.heroes) EXPECT_NE(Global::TowerCsv.find(hero), nullptr) << hero;
}

TEST(RulesFromTables, EveryNameTheTablePartsCanFormKeepsTheNameRules) {
    GameRules rules = installedRules();
    ASSERT_FALSE(rules.names.empty());
    for (const auto& adjective : rules.names)
        for (const auto& noun : rules.names) {
            std::string name = adjective.firstName + adjective.midName + noun.lastName;
            ASSERT_TRUE(localserver::isAcceptableName(name)) << name;
        }
}

TEST(RulesFromTables, AWinTakesAtLeastTheWaveTimetableWithEveryWaveCalledEarly) {
    // Tollgate 2 gets three waves of two groups; monsters walk 50 design pixels a second.
    auto installed = Data::defaultSource();
    auto group = [](const char* id, const char* monster, int count, int space, int following) {
        return nlohmann::json{{"ID", id},           {"MonsterID1", monster}, {"MonsterID2", ""},     {"MonsterID3", ""},
                              {"MonsterNumber1", count}, {"MonsterNumber2", 0}, {"MonsterNumber3", 0}, {"MonsterSpace1", space},
                              {"MonsterSpace2", 0},  {"MonsterSpace3", 0},   {"MonsterSpace12", following},
                              {"MonsterSpace23", 0}, {"MonsterSpace34", 0}};
    };
    auto entry = [](int wave, const char* name) {
        return nlohmann::json{{"Wave", wave}, {"Name", name}, {"Path", 1}, {"Level", 1}, {"HPRate", 1}};
    };
    Data::TableSource source = [&](std::string_view table) -> std::optional<std::string> {
        auto text = installed(table);
        if (!text) return text;
        auto json = nlohmann::json::parse(*text);
        if (table == "MonsterCsv") {
            for (auto& row : json["rows"]) row["MoveSpeedLevel"] = 3;  // (3 x 25 + 25) / 2 = 50
        } else if (table == "MonsterGroupCsv") {
            json["rows"].push_back(group("GTRIO", "M00101", 3, 100, 50));  // at 0, 2 and 4 s, then 1 s to the next
            json["rows"].push_back(group("GBOSS", "M00103", 1, 0, 0));
        } else if (table == "WaveCsv") {
            for (auto& tollgate : json["tollgates"])
                if (tollgate["ID"] == 2 || tollgate["ID"] == 15)
                    tollgate["entries"] = {entry(1, "GTRIO"), entry(2, "GBOSS"), entry(3, "GTRIO"), entry(3, "GTRIO")};
        } else {
            return text;
        }
        return json.dump();
    };
    ASSERT_TRUE(Data::load(source).ok());
    GameRules rules = localserver::rulesFromLoadedTables();
    // Wave 1 comes over 4 s and lets wave 2 be called at its second monster (2 s); the boss wave
    // warns for 3 s (5 s) and lets wave 3 come at once; wave 3 has six monsters 0, 2, 4, 5, 7, 9 s
    // apart: 14 s of the battle's clock, 7 s at twice the speed.
    EXPECT_DOUBLE_EQ(rules.tollgate(2)->fastestWinSeconds, 7.0);
    // The same waves in the timed tollgate 15, where no wave is called: each comes once the field
    // has been empty for 3 s after the last monster of the one before (wave 2 at 7 s, its boss at
    // 10 s, wave 3 at 13 s and its last monster at 22 s).
    EXPECT_DOUBLE_EQ(rules.tollgate(15)->fastestWinSeconds, 11.0);
    // Escort and castle tollgates end by their own rules.
    for (int id : {1, 9}) EXPECT_EQ(rules.tollgate(id)->fastestWinSeconds, 0.0) << id;
    ASSERT_TRUE(Data::load().ok());
}
