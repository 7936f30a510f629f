// The server's rules as read from the game's installed data tables.
#include "server/Names.hpp"
#include "server/RulesFromTables.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"

#include "GamePaths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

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

TEST(RulesFromTables, TheDrawnShopsOfferOnlyPiecesOfHeroesTheClientKnows) {
    GameRules rules = installedRules();
    std::size_t pieces = 0;
    for (const auto* shop : {&rules.randomShop, &rules.meritShop})
        for (const auto& goods : shop->pool) {
            if (goods.type != 2) continue;
            ++pieces;
            const auto* piece = Global::TowerPieces.find(goods.id);
            ASSERT_NE(piece, nullptr) << goods.id;
            EXPECT_NE(Global::TowerCsv.find(piece->Compose), nullptr) << goods.id;
        }
    EXPECT_EQ(pieces, 2 * 15u) << "the pieces of the fifteen heroes, in both shops";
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
    ASSERT_TRUE(Data::load().ok());
}

TEST(RulesFromTables, AnEscortWinTakesHerWalkAndStopsAndACastleWinItsOpenings) {
    ASSERT_TRUE(Data::load().ok());
    // Tollgate 1's map with other paths: path 1 runs 7 cells right along row 10, 5 down and 7 left,
    // 19 cells of 80 pixels; other paths start on its cells 0 (where she starts), 3, 6, 12 and 19
    // (her last).
    std::string installed;
    {
        std::ifstream in(std::string(GAME_SOURCE_ROOT) + "/res/tollgate/001road.json");
        installed.assign(std::istreambuf_iterator<char>(in), {});
    }
    auto map = nlohmann::json::parse(installed);
    auto point = [](int x, int y) { return nlohmann::json{{"X", x}, {"Y", y}}; };
    map["Groups"] = {
        {"PATH1", {point(-80, 400), point(1040, 400), point(1040, 1200), point(-80, 1200)}},
        {"PATH2", {point(-80, 400), point(-80, 240)}},
        {"PATH3", {point(400, 400), point(400, 240)}},
        {"PATH4", {point(880, 400), point(880, 240)}},  // 3 cells past the stop on cell 3: she is not looking yet
        {"PATH5", {point(1040, 1200), point(1040, 1360)}},
        {"PATH6", {point(-80, 1200), point(-80, 1360)}},
    };
    auto oneCell = map;
    oneCell["Groups"] = {{"PATH1", {point(-80, 400), point(1040, 400)}}};
    localserver::ResourceSource resources = [&](std::string_view file) -> std::optional<std::string> {
        if (file == "tollgate/009road.json") return oneCell.dump();
        return map.dump();
    };
    GameRules rules = localserver::rulesFromLoadedTables(resources);
    // Tollgate 1's escort walks 40 + 72 pixels a second: 1520 / 112 s, and stops on cells 3 and 12
    // for the 5 s wait and 1 s power-up, after the 3 s countdown; all at twice the speed.
    EXPECT_DOUBLE_EQ(rules.tollgate(1)->fastestWinSeconds, (3.0 + 1520.0 / 112.0 + 12.0) / 2.0);
    // Tollgate 19's walks 40 pixels a second.
    EXPECT_DOUBLE_EQ(rules.tollgate(19)->fastestWinSeconds, (3.0 + 1520.0 / 40.0 + 12.0) / 2.0);
    // Castles: the countdown, then every fortress but the first to fall opens (1.5 s) in turn.
    EXPECT_DOUBLE_EQ(rules.tollgate(30)->fastestWinSeconds, (3.0 + 5 * 1.5) / 2.0);
    EXPECT_DOUBLE_EQ(rules.tollgate(9)->fastestWinSeconds, 3.0 / 2.0);
    // A map that does not read leaves the countdown.
    GameRules unread = localserver::rulesFromLoadedTables([](std::string_view) { return std::optional<std::string>("{"); });
    for (int id : {1, 9, 30}) EXPECT_DOUBLE_EQ(unread.tollgate(id)->fastestWinSeconds, 1.5) << id;
    // The installed tollgate 1: 30 cells of path 1 and the fortresses of paths 2 and 3 on it.
    EXPECT_DOUBLE_EQ(installedRules().tollgate(1)->fastestWinSeconds, (3.0 + 2400.0 / 112.0 + 12.0) / 2.0);
}

// A dated task keeps the month and day of its range, to be offered in them every year.
TEST(RulesFromTables, ATasksDatesAreReadAsMonthAndDay) {
    GameRules rules = installedRules();
    struct Case {
        std::int64_t id;
        int first, last;
    };
    for (const Case& c : {Case{106, 601, 630}, Case{139, 1125, 1130}, Case{151, 1001, 1030}, Case{101, 0, 0}}) {
        ASSERT_TRUE(rules.rewards.tasks.count(c.id)) << c.id;
        EXPECT_EQ(rules.rewards.tasks.at(c.id).firstDay, c.first) << c.id;
        EXPECT_EQ(rules.rewards.tasks.at(c.id).lastDay, c.last) << c.id;
    }
}

TEST(RulesFromTables, ACastleSumsItsFortressesHitPointsAndCountsTheTowersItsMapStands) {
    GameRules rules = installedRules();
    // Map 1's big fortress 200 + 5000 a level and small one 200 + 2000, times the obstacle factor;
    // tollgate 9 has one path, 30 three, 51 a tower on its map.
    EXPECT_DOUBLE_EQ(rules.tollgate(9)->fortressHp, (200.0 + 5000 * 9) * 0.4);
    EXPECT_DOUBLE_EQ(rules.tollgate(9)->fortressOpeningSeconds, 0.0);
    EXPECT_DOUBLE_EQ(rules.tollgate(30)->fortressHp, ((200.0 + 5000 * 30) + 2 * (200.0 + 2000 * 30)) * 0.8);
    EXPECT_DOUBLE_EQ(rules.tollgate(30)->fortressOpeningSeconds, 3.0);
    EXPECT_EQ(rules.tollgate(51)->presetTowers, 1);
    EXPECT_EQ(rules.tollgate(1)->fortressHp, 0.0) << "an escort tollgate has no castle";
    EXPECT_EQ(rules.tollgate(2)->fortressHp, 0.0);
    // The swordsman's attack and rests, and an item's attack growth.
    const auto* swordsman = rules.hero("T0101");
    ASSERT_NE(swordsman, nullptr);
    EXPECT_DOUBLE_EQ(swordsman->attack, 63);
    EXPECT_DOUBLE_EQ(swordsman->attackPerLevel, 10);
    EXPECT_DOUBLE_EQ(swordsman->atkTime, 0.7);
    EXPECT_DOUBLE_EQ(swordsman->towerCd, 30);
    EXPECT_GT(swordsman->fateAttack, 1.0) << "its team fate raises its attack";
    EXPECT_GT(rules.equipAttack.at("1B1S1T1").base, 0);
    // Endless kills score more the stronger the pool, and the streak grows with the kills.
    EXPECT_GT(rules.endlessKill.normal, 0);
    EXPECT_GE(rules.endlessKill.elite, rules.endlessKill.normal);
    EXPECT_GE(rules.endlessKill.boss, rules.endlessKill.elite);
    ASSERT_FALSE(rules.endlessKill.streak.empty());
    EXPECT_TRUE(std::is_sorted(rules.endlessKill.streak.begin(), rules.endlessKill.streak.end()));
}

TEST(RulesFromTables, TheArenaReadsItsCorpsPricesAndRankRewardsFromTheTables) {
    GameRules rules = installedRules();
    // Raising a corps from 19 to 20 costs that level's gold.
    ASSERT_TRUE(rules.corpsLevelCost.count(19));
    EXPECT_EQ(rules.corpsLevelCost.at(19), Global::CorpsExp.find(19)->LevelExp);
    const auto* corps = Global::Corps.find("T0101");
    ASSERT_NE(corps, nullptr);
    ASSERT_TRUE(rules.corpsPower.count("T0101"));
    EXPECT_EQ(rules.corpsPower.at("T0101").base, corps->BaseCP);
    EXPECT_EQ(rules.corpsPower.at("T0101").perLevel, corps->CP);
    // A settlement rank of 7 is paid by the band of ranks 4 to 10: gold, diamonds and merit points.
    const auto* band = rules.arenaRankReward(7);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->from, 4);
    EXPECT_EQ(band->to, 10);
    const std::pair<int, std::int64_t> paid[] = {{1, 80000}, {2, 120}, {8, 1000}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(band->rewards[i].kind, paid[i].first) << i;
        EXPECT_EQ(band->rewards[i].count, paid[i].second) << i;
    }
    EXPECT_EQ(rules.arenaRankReward(0), nullptr);
    EXPECT_NE(rules.arenaRankReward(999999), nullptr);
}

TEST(RulesFromTables, TasksAndAchievementsCarryWhatTheyCount) {
    GameRules rules = installedRules();
    const auto& tasks = rules.rewards.tasks;
    ASSERT_TRUE(tasks.count(143) && tasks.count(124) && tasks.count(301));
    EXPECT_EQ(tasks.at(143).code, 30001);
    EXPECT_EQ(tasks.at(124).code, 10005);
    EXPECT_EQ(tasks.at(124).type3, 1000);
    const auto& levels = rules.rewards.achievements.at(1028);
    EXPECT_EQ(levels.at(1).code, 20002);
    EXPECT_EQ(levels.at(2).code, 20005);
    EXPECT_EQ(levels.at(3).code, 20003);
    EXPECT_EQ(rules.rewards.achievements.at(1039).at(1).type2, 5);
    const auto* first = rules.tollgate(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->runOut, Global::TollgateScv.find(1)->runOut);
    EXPECT_GT(first->waveMonsters, 0);
}

// The piece table holds the pieces of hero types with no hero rows; the client shows such a goods
// by its raw key, so neither shop draws one, nor any goods whose item the tables lack.
TEST(RulesFromTables, TheDrawnShopsOfferOnlyGoodsWhoseItemsHaveRows) {
    GameRules rules = installedRules();
    for (const auto* shop : {&rules.randomShop, &rules.meritShop}) {
        std::size_t pieces = 0;
        for (const auto& goods : shop->pool) {
            switch (goods.type) {
            case 1: EXPECT_NE(Global::TowerCsv.find(goods.id), nullptr) << goods.id; break;
            case 2: {
                ++pieces;
                const auto* piece = Global::TowerPieces.find(goods.id);
                ASSERT_NE(piece, nullptr) << goods.id;
                EXPECT_NE(Global::TowerCsv.find(piece->Compose), nullptr) << goods.id;
                EXPECT_NE(Global::LangTowerCsv.find("TowerName_" + piece->Compose + "_pi"), nullptr) << goods.id;
                break;
            }
            case 4: EXPECT_NE(Global::EquipCsv.find(goods.id), nullptr) << goods.id; break;
            case 5: EXPECT_NE(Global::ToolCsv.find(goods.id), nullptr) << goods.id; break;
            case 7: EXPECT_NE(Global::Material.find(goods.id), nullptr) << goods.id; break;
            default: break;
            }
        }
        // Every hero type the hero table holds still has its pieces on offer.
        std::size_t types = 0;
        for (const auto& [id, hero] : rules.heroes) types += hero.id == hero.prototype ? 1 : 0;
        EXPECT_EQ(pieces, types);
    }
}
