// The server's rules as read from the game's installed data tables.
#include "server/Names.hpp"
#include "server/RulesFromTables.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"

#include <gtest/gtest.h>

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
