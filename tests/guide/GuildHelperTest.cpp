// The guide's step flags: the login list, marking a step, and the predicates the screens ask.
#include "guide/GuildHelper.hpp"

#include "account/Backpack.hpp"
#include "account/Lord.hpp"
#include "account/TowerCollection.hpp"
#include "tests/account/AccountTestSupport.hpp"

#include <functional>

namespace {

using AccountTest::fixture;

// A stage section where tollgates 1..n carry `star` stars (so n + 1 is the last unlocked).
engine::Json clearedUpTo(int n, int star = 1)
{
    // An explicit array, so that n = 0 gives an empty list and not a JSON null. clearedUpTo(3)
    // lists 1, 2 and 3, which makes 4 the last unlocked.
    engine::Json list = engine::Json::array();
    for (int id = 1; id <= n; ++id)
        list.push_back({{std::to_string(id), {900, star, {0, 0, 0}, {0, 0, 0}, 3, 3}}});
    return {{"base_tollgate", list}};
}

// Five heroes in the team, the first one of fixture login.json (T0101 at level 10).
engine::Json fullTeam()
{
    engine::Json section = fixture("login.json")["tower"];
    // Adds heroes 504 and 505, then fills places 4 and 5 with them. A place names its hero by id
    // (500 + 4 = 504), so both loops have to cover the same heroes.
    for (int id = 504; id <= 505; ++id)
        section["hero"].push_back({{"id", id}, {"no", "T0201"}, {"equipment", engine::Json::array()}});
    for (int pos = 4; pos <= 5; ++pos)
        section["select"].push_back({{"pos", pos}, {"id", 500 + pos}});
    return section;
}

class GuildHelperTest : public AccountTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // The step table is static and would otherwise carry flags over from an earlier test.
        GuildHelper::reset();
    }
    void TearDown() override
    {
        GuildHelper::reset();
        Fixture::TearDown();
    }
    static engine::Json steps(std::initializer_list<std::pair<const char*, engine::Json>> flags)
    {
        // Starts as an array, so steps({}) is a valid empty list. Values are JSON rather than int,
        // which lets a test pass the text "1" as well as the number.
        engine::Json list = engine::Json::array();
        for (const auto& [key, val] : flags)
            list.push_back({{"key", key}, {"val", val}});
        return list;
    }
};

TEST_F(GuildHelperTest, TheLoginListReplacesTheTableAndOnlyTheValueOneCountsAsDoneById)
{
    GuildHelper::mStages["Tollgate7"] = 1;
    // Three kinds of value: 0 is not done, 1 is done, and the text "1" is read as the number 1.
    GuildHelper::init(steps({{"Tollgate1003", 0}, {"Tollgate1005", 1}, {"Endless", "1"}}));
    EXPECT_EQ(GuildHelper::mStages.count("Tollgate7"), 0u) << "the old table is replaced";
    EXPECT_FALSE(GuildHelper::getIsGuildById(1003));
    EXPECT_TRUE(GuildHelper::getIsGuildById(1005));
    EXPECT_EQ(GuildHelper::mStages.at("Endless"), 1);
    EXPECT_FALSE(GuildHelper::getIsGuildById(1004));

    // Broken records are skipped, the rest kept; anything but a list leaves nothing done.
    GuildHelper::init(engine::Json::parse(R"([{"key": 5, "val": 1}, {"val": 1}, {"key": "Tollgate9", "val": [1]},
                                              "x", {"key": "Tollgate8", "val": 1}])"));
    // Of the five records one has a number as its key, one has no key, one has a list as its value
    // and one is no object, which leaves Tollgate8.
    EXPECT_EQ(GuildHelper::mStages.size(), 1u);
    EXPECT_TRUE(GuildHelper::getIsGuildById(8));
    // Tollgate8 is still in the table here, so finding it empty shows that a wrong type clears the
    // old flags instead of keeping them.
    GuildHelper::init(engine::Json::object());
    EXPECT_TRUE(GuildHelper::mStages.empty());
}

TEST_F(GuildHelperTest, PredicatesFollowTheirTable)
{
    struct Case {
        const char* name;
        int cleared;  // tollgates 1..cleared have a star: the last unlocked is cleared + 1
        engine::Json flags;
        // Sets up what the flags and cleared tollgates do not cover: the team, materials or hero
        // pieces.
        std::function<void()> more;
        std::function<bool()> predicate;
        bool expected;
    };
    auto team = [] { PlayerData::initTower(fullTeam()); };
    auto noop = [] {};
    // Rows for one predicate mostly differ in a single condition, so a wrong result points at that
    // condition. An entry of 0 is not the same as no entry: treasure needs 1003 to be absent,
    // while the team change needs it present and accepts 0.
    const Case cases[] = {
        {"treasure at the frontier 4", 3, steps({}), noop, GuildHelper::needGuildTreasure, true},
        {"treasure with 1003 present as 0", 3, steps({{"Tollgate1003", 0}}), noop, GuildHelper::needGuildTreasure, false},
        {"treasure once 5 is unlocked", 4, steps({}), noop, GuildHelper::needGuildTreasure, false},
        {"change team after a 1003 of 0", 3, steps({{"Tollgate1003", 0}}), team, GuildHelper::needGuildChangeCharacter, true},
        {"change team without 1003", 3, steps({}), team, GuildHelper::needGuildChangeCharacter, false},
        {"change team with four heroes", 3, steps({{"Tollgate1003", 1}}),
         [] { PlayerData::initTower(fixture("login.json")["tower"]); }, GuildHelper::needGuildChangeCharacter, false},
        {"change team when done", 3, steps({{"Tollgate1003", 1}, {"Tollgate1004", 1}}), team,
         GuildHelper::needGuildChangeCharacter, false},
        {"endless hint at 26", 25, steps({}), noop, GuildHelper::needGuildInenify, true},
        {"endless hint at 27", 26, steps({}), noop, GuildHelper::needGuildInenify, false},
        {"activity hint at 21", 20, steps({}), noop, GuildHelper::needGuildActivity, true},
        {"activity hint when done", 20, steps({{"Tollgate1009", 1}}), noop, GuildHelper::needGuildActivity, false},
        {"legion upgrade without an affordable upgrade", 15, steps({}), team, [] { return GuildHelper::needGuildPvp(1010); },
         false},
        {"first arena battle", 15, steps({}), team, [] { return GuildHelper::needGuildPvp(1011); }, true},
        {"first arena battle before 16", 14, steps({}), team, [] { return GuildHelper::needGuildPvp(1011); }, false},
        {"first arena battle with three heroes", 15, steps({}),
         [] { PlayerData::initTower(fixture("login.json")["tower"]); }, [] { return GuildHelper::needGuildPvp(1011); },
         false},
        {"merit shop after the first arena battle", 1, steps({{"Tollgate1011", 1}}), noop, GuildHelper::needGuildBuyPvpGoods,
         true},
        {"merit shop when bought", 1, steps({{"Tollgate1011", 1}, {"Tollgate1012", 1}}), noop,
         GuildHelper::needGuildBuyPvpGoods, false},
        {"limited shop from 3", 2, steps({}), noop, GuildHelper::needGuildBuyLimitGoods, true},
        {"limited shop at 2", 1, steps({}), noop, GuildHelper::needGuildBuyLimitGoods, false},
        {"game scene never", 30, steps({}), noop, GuildHelper::needGuildGameScene, false},
        {"endless battle without mMainStage", 4, steps({}), noop, GuildHelper::needGuildEndless, false},
        {"endless battle with mMainStage", 4, steps({{"mMainStage", 1}}), noop, GuildHelper::needGuildEndless, true},
        {"endless battle with 4 unstarred", 3, steps({{"mMainStage", 1}}), noop, GuildHelper::needGuildEndless, false},
        {"endless battle when done", 4, steps({{"mMainStage", 1}, {"Endless", 1}}), noop, GuildHelper::needGuildEndless,
         false},
        {"compose needs 5 unlocked", 3, steps({}),
         [] {
             PlayerData::initTower(fixture("login.json")["tower"]);
             // Enough material, but with 3 cleared only 4 is unlocked, so the tollgate limit alone
             // gives false. The next row has the same material with 5 unlocked.
             PlayerData::mMaterials["M001"] = 3;
         },
         GuildHelper::needGuildEquipCompose, false},
        {"compose from 5", 4, steps({}),
         [] {
             PlayerData::initTower(fixture("login.json")["tower"]);
             PlayerData::mMaterials["M001"] = 3;
         },
         GuildHelper::needGuildEquipCompose, true},
        {"compose without materials", 4, steps({}), [] { PlayerData::initTower(fixture("login.json")["tower"]); },
         GuildHelper::needGuildEquipCompose, false},
        {"advance before the limited shop", 4, steps({}),
         [] {
             PlayerData::initTower(fixture("login.json")["tower"]);
             PlayerData::towerPiece["T0101_pi"] = 5;
         },
         GuildHelper::needGuildCanAdvance, false},
        {"advance after the limited shop", 4, steps({{"Tollgate1014", 1}}),
         [] {
             PlayerData::initTower(fixture("login.json")["tower"]);
             // Same team, pieces and tollgates as the row before; only the flag 1014 turns the
             // answer to true.
             PlayerData::towerPiece["T0101_pi"] = 5;
         },
         GuildHelper::needGuildCanAdvance, true},
    };
    for (const Case& c : cases) {
        // The reset comes first because rows leave materials, pieces and teams behind, and more()
        // comes last because the reset would undo what it sets.
        resetModel();
        TollgateData::init(clearedUpTo(c.cleared));
        GuildHelper::init(c.flags);
        c.more();
        EXPECT_EQ(c.predicate(), c.expected) << c.name << " (last unlocked " << TollgateData::getLastUnlock() << ")";
    }
}

TEST_F(GuildHelperTest, LevelUpAndOilFollowTheFirstSlotsHero)
{
    PlayerData::initTower(fixture("login.json")["tower"]);
    auto hero = PlayerData::getMainTowerBySlot(1);
    ASSERT_TRUE(hero);
    // Five levels above the hero, so the level is no obstacle and the missing gold alone explains
    // the first false.
    PlayerData::mLevel = hero->getCurrLevel() + 5;
    PlayerData::mGold = 0;
    EXPECT_FALSE(GuildHelper::needLevelUp()) << "no gold for it";
    PlayerData::mGold = 1000000;
    // Here 0 is the answer that allows the upgrade, not a false, as the needLevelUp check beside
    // it shows.
    EXPECT_EQ(hero->canUpgrade(PlayerData::mGold), 0);
    EXPECT_TRUE(GuildHelper::needLevelUp());
    PlayerData::mLevel = hero->getCurrLevel();
    EXPECT_FALSE(GuildHelper::needLevelUp()) << "not below the player's level";
    // The level gap is restored, so that the next false can come only from the 1002 flag.
    PlayerData::mLevel = hero->getCurrLevel() + 5;
    GuildHelper::init(steps({{"Tollgate1002", 1}}));
    EXPECT_FALSE(GuildHelper::needLevelUp());

    const Equip* weapon = hero->getEquip(1);
    ASSERT_TRUE(weapon);
    // A precondition of the checks below: the weapon has to be behind its hero's level for the
    // hint to be due.
    ASSERT_LT(weapon->getCurrLevel(), hero->getCurrLevel());
    EXPECT_TRUE(GuildHelper::needGuildEquipAddExp());
    // The empty list also removes 1002, which this hint needs. The last list has 1002 again but
    // adds 1007, the hint's own flag, and that turns it off.
    GuildHelper::init(steps({}));
    EXPECT_FALSE(GuildHelper::needGuildEquipAddExp()) << "only after the level-up step";
    GuildHelper::init(steps({{"Tollgate1002", 1}, {"Tollgate1007", 1}}));
    EXPECT_FALSE(GuildHelper::needGuildEquipAddExp());
}

}  // namespace
