// The hero collection and the team: login and update sections, lookups, the assist hero, team
// power, sealed-tower levels and the random hero and items of kill items.
#include "account/TowerCollection.hpp"

#include "account/Backpack.hpp"
#include "engine/Log.hpp"
#include "tests/account/AccountTestSupport.hpp"

#include <algorithm>

namespace {

using AccountTest::fixture;

// Builds the hero collection and the team from JSON sections and checks what PlayerData's lookups,
// sums and random draws make of them. initTower() replaces the heroes and the team, and
// updateTower() then changes the heroes it names and, when a team section comes along, the team.
// Both work on static PlayerData state, which later steps of a test build on. Tests of random
// draws repeat the call until each outcome should have turned up. The derived class at the grade
// test adds item rows that the standard tables lack.
class TowerCollectionTest : public AccountTest::Fixture {
protected:
    void login() { PlayerData::initTower(fixture("login.json")["tower"]); }
    static void updateTower(const engine::Json& list, const engine::Json& team = nullptr)
    {
        // A JSON null becomes a null pointer, which stands for an answer without that section. An
        // empty list would be a section that is there but holds nothing.
        PlayerData::updateTower(list.is_null() ? nullptr : &list, team.is_null() ? nullptr : &team);
    }
    static std::vector<std::string> teamIds()
    {
        // Joining slot and hero id, as in "1:501", lets one comparison check who is in the team
        // and where.
        std::vector<std::string> ids;
        for (const auto& [slot, hero] : PlayerData::getMainTowerTeam())
            ids.push_back(std::to_string(slot) + ":" + hero->ID);
        return ids;
    }
};

TEST_F(TowerCollectionTest, TheLoginSectionBuildsHeroesTeamAndIndex)
{
    // Set beforehand so that the check below shows the login clearing the flag, since heroes that
    // come with a login are not new.
    PlayerData::hasNewTower = true;
    login();
    EXPECT_EQ(PlayerData::getTowersSize(), 3);
    EXPECT_FALSE(PlayerData::hasNewTower);
    EXPECT_EQ(PlayerData::getUnlockedSlots(), 3);
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"1:501", "2:502", "3:503"}));
    ASSERT_TRUE(PlayerData::getMainTowerBySlot(2));
    EXPECT_EQ(PlayerData::getMainTowerBySlot(2)->towerID, "T0201");
    EXPECT_FALSE(PlayerData::getMainTowerBySlot(4));
    ASSERT_TRUE(PlayerData::getTowerByTowerID("T0801"));
    EXPECT_EQ(PlayerData::getTowerByTowerID("T0801")->ID, "503");
    EXPECT_FALSE(PlayerData::getTowerByTowerID("T1401"));
    EXPECT_TRUE(PlayerData::hasCatecgoryOfTower("T0101"));
    EXPECT_FALSE(PlayerData::hasCatecgoryOfTower("T1401"));
}

// The drop table can grant heroes of types without hero rows; the login and later updates skip
// them with a log line and go on with the rest.
TEST_F(TowerCollectionTest, HeroesWithoutARowAreSkippedWithALogLine)
{
    std::vector<std::string> logged;
    // The sink holds a reference to `logged`, so it has to be removed before the test ends. The
    // checks up to that point are EXPECTs, which let the test run on to the reset even when one
    // fails.
    engine::setLogSink([&logged](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    const engine::Json answer = fixture("login_unknown_hero.json");
    PlayerData::initTower(answer["tower"]);
    EXPECT_EQ(PlayerData::getTowersSize(), 2);
    // The skipped hero leaves a gap at place 2, and the next one keeps place 3 instead of moving
    // up.
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"1:501", "3:502"}));
    EXPECT_FALSE(PlayerData::getTowerByTowerID("T1604_1"));
    updateTower(answer["update_tower"]);
    EXPECT_EQ(PlayerData::getTowersSize(), 3) << "the known hero of the update still comes in";
    EXPECT_TRUE(PlayerData::getTowerByTowerID("T1401"));
    engine::setLogSink(nullptr);
    const auto names = [&logged](const std::string& id) {
        return std::any_of(logged.begin(), logged.end(), [&id](const std::string& l) { return l.find(id) != std::string::npos; });
    };
    EXPECT_TRUE(names("T1604_1"));
    EXPECT_TRUE(names("T1904_1"));
}

TEST_F(TowerCollectionTest, AKillItemHeroOfAnEmptyTeamIsAtPlaceOne)
{
    PlayerData::initTower(engine::Json::parse(R"({"hero": [], "select": []})"));
    ASSERT_EQ(PlayerData::getUnlockedSlots(), 0);
    for (int i = 0; i < 50; ++i) {
        const auto drop = PlayerData::getTowerIDToItemBlock();
        char id[16];
        // The type takes two digits and is followed by "01", so type 7 has to give "T0701".
        std::snprintf(id, sizeof id, "T%02d01", drop.type);
        EXPECT_EQ(drop.towerId, id);
    }
    // Used slots whose heroes are all gone count as an empty team too.
    PlayerData::initTower(engine::Json::parse(R"({"hero": [], "select": [{"pos": 1, "id": 9}, {"pos": 2, "id": 10}]})"));
    ASSERT_EQ(PlayerData::getUnlockedSlots(), 2);
    EXPECT_EQ(PlayerData::getTowerIDToItemBlock(4).towerId.size(), 5u) << "no \"_\" step";
}

TEST_F(TowerCollectionTest, AnAdvanceMovesTheIndexAndIsNoNewHero)
{
    login();
    // The answer repeats id 501 with another type, so the hero changes in place. The lookup by
    // type has to drop "T0101" as it gains "T0102_1", and the count stays at 3.
    updateTower(engine::Json::parse(R"([{"id": 501, "no": "T0102_1", "lvl": 10, "equipment": []}])"));
    EXPECT_FALSE(PlayerData::hasNewTower);
    EXPECT_FALSE(PlayerData::getTowerByTowerID("T0101"));
    ASSERT_TRUE(PlayerData::getTowerByTowerID("T0102_1"));
    EXPECT_EQ(PlayerData::getTowerByTowerID("T0102_1")->ID, "501");
    EXPECT_EQ(PlayerData::getTowersSize(), 3);
    EXPECT_TRUE(PlayerData::isLastUpdatedTower("T0102_1"));
    EXPECT_EQ(teamIds().size(), 3u) << "no team section leaves the team";

    updateTower(engine::Json::parse(R"([{"id": 777, "no": "T1401", "lvl": 1}])"));
    EXPECT_TRUE(PlayerData::hasNewTower);
    EXPECT_TRUE(PlayerData::isLastUpdatedTower("T1401"));
    EXPECT_FALSE(PlayerData::isLastUpdatedTower("T0102_1")) << "only the latest update counts";

    updateTower(nullptr);
    EXPECT_FALSE(PlayerData::isLastUpdatedTower("T1401")) << "an answer without tower sections empties the set";
    // The set of last updated heroes is emptied by each answer, but the new-hero flag outlives it.
    EXPECT_TRUE(PlayerData::hasNewTower);
}

TEST_F(TowerCollectionTest, ATeamSectionReplacesTheWholeTeam)
{
    login();
    // Hero ids may come as text or as numbers, and both have to find their hero. Place 3 is not
    // named, so it is empty afterwards.
    updateTower(nullptr, engine::Json::parse(R"([{"pos": 1, "id": "503"}, {"pos": 2, "id": 501}])"));
    EXPECT_EQ(teamIds(), (std::vector<std::string>{"1:503", "2:501"}));
    EXPECT_EQ(PlayerData::getUnlockedSlots(), 2);
}

TEST_F(TowerCollectionTest, TheAssistStandsInOnlyForItsOwnHero)
{
    login();
    EXPECT_EQ(PlayerData::getTowerDetail("T0201")->ID, "502");
    EXPECT_FALSE(PlayerData::getTowerDetail("T1401"));

    AssistPlayer assist;
    assist.uid = "friend-1";
    assist.dis_name = "南瓜";
    assist.tower = PlayerData::makeTower(engine::Json{{"id", 42}, {"no", "T1401"}, {"lvl", 30}});
    PlayerData::mAssistPlayer = assist;
    ASSERT_TRUE(PlayerData::getTowerDetail("T1401"));
    EXPECT_EQ(PlayerData::getTowerDetail("T1401")->ID, "42");
    EXPECT_EQ(PlayerData::getTowerDetail("T0201")->ID, "502") << "an owned hero comes first";
    // The player's own hero is now looked for under a type he does not have. The assist is a
    // T1401, so it must not be returned for it.
    EXPECT_FALSE(PlayerData::getTowerDetail("T0102_1")) << "not the assist for a hero the player lacks";
}

TEST_F(TowerCollectionTest, APreviewHeroWearsTheGivenItemsAtTheBattlesAverageLevel)
{
    // A preview hero has no level of its own and takes what this hook returns, hence the 12 below.
    AccountLinks::averageTowerLevel = [] { return 12; };
    const OwnedTower::Items items = {Equip::createLocal("1B1S2T1", 0), Equip::createLocal("1B2S1T1", 0),
                                     Equip::createLocal("1B3S1T1", 0)};
    const auto preview = PlayerData::getTowerDetail("T0101", items);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->ID, "");
    EXPECT_EQ(preview->upgradeLevel, 12);
    EXPECT_EQ(preview->mEquips[0], items[0]);
    // There is no login in this test, so any hero counted here would be the preview itself.
    EXPECT_EQ(PlayerData::getTowersSize(), 0) << "a preview is not owned";
}

TEST_F(TowerCollectionTest, TeamPowerSumsTheTeamsHeroesAndIsKept)
{
    login();
    // 183 is the hero with items. The other two wear none: a bare hero has 50 at level 1 and 4
    // more for each further level, so nine levels up give 86. The sum is 319.
    const double expected = 183 + (50 + 9 * 4) + 50;
    EXPECT_DOUBLE_EQ(PlayerData::battlePower(), expected);
    EXPECT_DOUBLE_EQ(PlayerData::mTowerPower, expected);
}

TEST_F(TowerCollectionTest, SealedTowersStandAtTheTeamsAverageLevelTimesOnePointTwoPlusTen)
{
    // 10, 12 and 8 average 10, and 10 * 1.2 + 10 = 22. Level 1 gives 11.2, cut to 11. In the last
    // case 7 * 1.2 + 10 = 18.4 gives 18, while an uncut 7.5 would give 19.
    const std::pair<const char*, int> cases[] = {
        {R"([{"id": 1, "no": "T0101", "lvl": 10}, {"id": 2, "no": "T0201", "lvl": 12}, {"id": 3, "no": "T0801", "lvl": 8}])", 22},
        {R"([{"id": 1, "no": "T0101", "lvl": 1}])", 11},
        {R"([{"id": 1, "no": "T0101", "lvl": 7}, {"id": 2, "no": "T0201", "lvl": 8}])", 18},  // average 7.5 counts as 7
    };
    for (const auto& [heroes, level] : cases) {
        engine::Json section = {{"hero", engine::Json::parse(heroes)}, {"select", engine::Json::array()}};
        // Places start at 1, so each hero gets the current size of the list plus one.
        for (const auto& hero : section["hero"])
            section["select"].push_back({{"pos", section["select"].size() + 1}, {"id", hero["id"]}});
        PlayerData::initTower(section);
        EXPECT_EQ(PlayerData::getSealTowerLevel(), level) << heroes;
    }
}

TEST_F(TowerCollectionTest, ANewHeroCanBeComposedWhenThePiecesOfAnUnownedTypeSuffice)
{
    login();
    // One piece short of the 30 that T1401 needs.
    PlayerData::towerPiece["T1401_pi"] = 29;
    PlayerData::towerPiece["T0101_pi"] = 999;  // owned already: no new hero
    EXPECT_FALSE(PlayerData::canComposeTower());
    PlayerData::towerPiece["T1401_pi"] = 30;
    EXPECT_TRUE(PlayerData::canComposeTower());
}

TEST_F(TowerCollectionTest, AverageIndicesTurnIntoRanksAndSteps)
{
    // Rank r takes up r indices in a row: 1, then 2 to 3, 4 to 6 and 7 to 10. The step is the
    // place within the group, so 6 is the third of rank 3. Anything above 10 stays at rank 4, step
    // 4.
    const std::tuple<int, int, int> forms[] = {{1, 1, 1}, {2, 2, 1}, {3, 2, 2}, {4, 3, 1}, {6, 3, 3},
                                               {7, 4, 1}, {10, 4, 4}, {14, 4, 4}};
    for (const auto& [n, rank, step] : forms) {
        const auto got = PlayerData::formRankOf(n);
        EXPECT_EQ(got.rank, rank) << n;
        EXPECT_EQ(got.step, step) << n;
    }
    // Grades are grouped in the same way, but their steps count from 0: 5 is the second grade of
    // star 3 and gives step 1.
    const std::tuple<int, int, int> grades[] = {{1, 1, 0}, {2, 2, 0}, {3, 2, 1}, {4, 3, 0}, {5, 3, 1},
                                                {6, 3, 2}, {7, 4, 0}, {10, 4, 3}, {12, 4, 3}};
    for (const auto& [u, star, step] : grades) {
        const auto got = PlayerData::equipStarOf(u);
        EXPECT_EQ(got.rank, star) << u;
        EXPECT_EQ(got.step, step) << u;
    }
}

TEST_F(TowerCollectionTest, AKillItemHeroIsNeverOfTheExcludedType)
{
    login();  // form indices 1, 1, 1: rank 1, no step
    // Both ends of the range and a type from the middle, since leaving out 1 or 15 is where a draw
    // could slip outside 1 to 15.
    for (int excluded : {15, 1, 7}) {
        std::set<int> types;
        // With 14 types left, 300 even draws make it very unlikely that one never comes up, so the
        // exact count below can be relied on.
        for (int i = 0; i < 300; ++i) {
            const auto drop = PlayerData::getTowerIDToItemBlock(excluded);
            types.insert(drop.type);
            char id[16];
            std::snprintf(id, sizeof id, "T%02d01", drop.type);
            EXPECT_EQ(drop.towerId, id);
        }
        EXPECT_EQ(types.size(), 14u) << excluded;
        EXPECT_FALSE(types.count(excluded));
        EXPECT_GE(*types.begin(), 1);
        EXPECT_LE(*types.rbegin(), 15);
    }
    std::set<int> all;
    for (int i = 0; i < 300; ++i)
        all.insert(PlayerData::getTowerIDToItemBlock().type);
    EXPECT_EQ(all.size(), 15u);

    PlayerData::initTower(engine::Json{{"hero", {{{"id", 1}, {"no", "T0102_1"}}}}, {"select", {{{"pos", 1}, {"id", 1}}}}});
    // The team's average form index is 2, which is rank 2, step 1. Behind the "T" and the two
    // digits of the type the id therefore ends in "02_1".
    EXPECT_EQ(PlayerData::getTowerIDToItemBlock(3).towerId.substr(3), "02_1");
}

TEST_F(TowerCollectionTest, KillItemItemsFollowTheTeamsAverageItemsSlotBySlot)
{
    login();  // only the onion wears items: levels 2, 1, 2 and grade 1, over three used slots
    // Spread over three slots, the levels give 2/3, 1/3 and 2/3 and the grade 1/3. They still come
    // out as level 1 and star 1, so a thinly equipped team gets the lowest items and not none.
    const auto items = PlayerData::getEquipsToItemBlock("T0101");
    ASSERT_TRUE(items);
    const char* ids[] = {"1B1S1T1", "1B2S1T1", "1B3S1T1"};
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_TRUE((*items)[slot]);
        EXPECT_EQ((*items)[slot]->getEquipID(), ids[slot]);
        EXPECT_EQ((*items)[slot]->getCurrLevel(), 1);
        // These items are made for the battle and do not belong to the player, so they have no
        // UUID.
        EXPECT_FALSE((*items)[slot]->getUUID());
    }
    EXPECT_FALSE(PlayerData::getEquipsToItemBlock("T9999"));
}

// Adds, for each slot, an item of user star 5 to wear and the star 3, step 1 items of both
// branches, so that an average grade of 5 has rows to draw from.
class TowerCollectionGradeTest : public TowerCollectionTest {
protected:
    AccountTables::Tables world() override
    {
        auto tables = AccountTables::standardWorld();
        for (int slot = 1; slot <= 3; ++slot) {
            const std::string s = std::to_string(slot);
            tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "1B" + s + "S9"}, {"Class", 1}, {"Slot", slot},
                                                            {"Star", 3}, {"UserStar", 5}, {"MaxLevel", 60}});
            for (const char* branch : {"T1", "T2"})
                tables.add<Global::EquipCsvRecord>("EquipCsv", {{"ID", "1B" + s + "S3" + branch + "_1"}, {"Class", 1},
                                                                {"Slot", slot}, {"Star", 3}, {"MaxLevel", 60}});
        }
        return tables;
    }
};

TEST_F(TowerCollectionGradeTest, AGradeOfFiveGivesStarThreeStepOneOnOneDrawnBranch)
{
    PlayerData::initTower(engine::Json::parse(R"({"hero": [{"id": 1, "no": "T0101", "lvl": 5,
        "equipment": [{"a": ["1B1S9", 45]}, {"b": ["1B2S9", 45]}, {"c": ["1B3S9", 45]}]}],
        "select": [{"pos": 1, "id": 1}]})"));
    std::set<std::string> branches;
    for (int i = 0; i < 40; ++i) {
        const auto items = PlayerData::getEquipsToItemBlock("T0101");
        ASSERT_TRUE(items);
        // In "1B1S3T1_1" the two characters from position 5 are the branch, "T1". It is read from
        // the first slot, and the loop below then demands it in all three, because one branch is
        // drawn for the whole set.
        const std::string branch = (*items)[0]->getEquipID().substr(5, 2);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_EQ((*items)[slot]->getEquipID(), "1B" + std::to_string(slot + 1) + "S3" + branch + "_1");
            EXPECT_EQ((*items)[slot]->getCurrLevel(), 4) << "the worn items' level";
        }
        branches.insert(branch);
    }
    EXPECT_EQ(branches, (std::set<std::string>{"T1", "T2"}));
}

TEST_F(TowerCollectionTest, TutorialHelpersFindTheSlotOfACombinableWeaponAndOfAnAdvance)
{
    login();
    TollgateData::init(fixture("stage.json"));  // past tollgate 5
    // The result is the place in the team counted from 1, so 0 means that no hero there has a
    // weapon to combine.
    EXPECT_EQ(PlayerData::getComTowerIndex(), 0);
    PlayerData::mMaterials["M001"] = 3;
    EXPECT_EQ(PlayerData::getComTowerIndex(), 1);

    EXPECT_EQ(PlayerData::getCanAdvanceIndex(), 0);
    // Five pieces of its own type are enough for the onion at place 1 to advance.
    PlayerData::towerPiece["T0101_pi"] = 5;
    EXPECT_EQ(PlayerData::getCanAdvanceIndex(), 1);
}

}  // namespace
