// Lookups over the tables: level walks, streak stages, rank and corps bands, buff cells and goods.
#include <gtest/gtest.h>

#include <set>

#include "core/StringUtil.hpp"
#include "data/Lookups.hpp"
#include "tests/data/TablesFixture.hpp"

namespace {

using Lookups = ShippedTables;

// The totals sit on the edges of levels. Level 1 takes 35 points, so 34 is still level 1 with 34
// gained, and 35 opens level 2 with nothing gained in it. 346484 is the last total with an answer:
// one point more gives an empty result, not level 60 held at its end.
TEST_F(Lookups, PlayerLevelFromTotalExperience) {
    struct Case {
        long long total;
        int level;
        long long inLevel;
    };
    const Case cases[] = {{0, 1, 0}, {34, 1, 34}, {35, 2, 0}, {575, 11, 0}, {346484, 60, 29999}};
    for (const auto& c : cases) {
        const auto place = Global::roleLevelOf(c.total);
        // An ASSERT, since place is dereferenced next and an empty result has to end the test
        // here. The total is printed to tell the cases apart.
        ASSERT_TRUE(place) << c.total;
        EXPECT_EQ(place->level, c.level) << c.total;
        EXPECT_EQ(place->inLevel, c.inLevel) << c.total;
    }
    EXPECT_EQ(Global::roleLevelOf(0)->required, 35);
    EXPECT_FALSE(Global::roleLevelOf(346485));
    // The top level is the number of rows.
    EXPECT_EQ(Global::RoleExp.size(), 60u);
}

TEST_F(Lookups, EquipmentLevelFromTotalExperience) {
    const std::pair<long long, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {1045, 20}, {235245, 61}, {880244, 90}};
    for (auto [total, level] : cases) {
        const auto place = Global::equipLevelOf(total);
        ASSERT_TRUE(place) << total;
        EXPECT_EQ(place->level, level) << total;
    }
    // 1045 is exactly where level 20 starts, so nothing is gained inside it yet and the whole 200
    // points of the level are still to come. equipStartExp(20) below must give the same 1045 from
    // the level's side.
    EXPECT_EQ(Global::equipLevelOf(1045)->inLevel, 0);
    EXPECT_EQ(Global::equipLevelOf(1045)->required, 200);
    EXPECT_FALSE(Global::equipLevelOf(880245));
    EXPECT_EQ(Global::equipStartExp(1), 0);
    EXPECT_EQ(Global::equipStartExp(2), 10);
    EXPECT_EQ(Global::equipStartExp(20), 1045);
    // A level-1 hero lets its equipment rise to nothing; a level-20 hero up to 1045.
    EXPECT_EQ(Global::EquipExp.find(0)->TotalExp, 0);
}

TEST_F(Lookups, AStreakPastTheLastStageStaysThere) {
    // Rows are compared by address, so a stage past 41 has to yield row 41 itself and not an equal
    // copy.
    EXPECT_EQ(Global::serialKillRow(42), Global::SerialKillCsv.find(41));
    EXPECT_EQ(Global::serialKillRow(1000), Global::SerialKillCsv.find(41));
    EXPECT_EQ(Global::serialKillRow(0), nullptr);
    // Walk a streak: the stage advances when the count reaches the stage's MonsterNumber.
    int stage = 1;
    std::string banner;
    double bonus = Global::serialKillRow(stage)->Bonues;
    for (int kills = 1; kills <= 100; ++kills) {
        // Tested once per kill, so the stage moves by at most one a kill. The row needs no null
        // check: stage starts at 1, only grows, and past the end it stays on row 41.
        if (kills >= Global::serialKillRow(stage)->MonsterNumber) {
            ++stage;
            bonus = Global::serialKillRow(stage)->Bonues;
            // The banner is taken only when an advance falls on the tenth kill itself. Otherwise
            // it stays empty and the check after the loop fails.
            if (kills == 10) banner = string::fromNumber(bonus);
        }
    }
    EXPECT_EQ(banner, "1.5");
    EXPECT_EQ(stage, 11);
    EXPECT_EQ(bonus, 6);
    // Every banner value fits the banner's one to four characters.
    for (const auto& e : Global::SerialKillCsv) EXPECT_LE(string::fromNumber(e.record->Bonues).size(), 4u);
}

TEST_F(Lookups, ArenaRanksFallIntoTheirBands) {
    // Both ends belong to a band: rank 10 is still in row 4, and rank 11 opens row 5.
    EXPECT_EQ(Global::pvpRankBand(10), Global::PvpRank.find(4));
    EXPECT_EQ(Global::pvpRankBand(10)->AttachmentNum1, 80000);
    EXPECT_EQ(Global::pvpRankBand(11), Global::PvpRank.find(5));
    EXPECT_EQ(Global::pvpRankBand(11)->AttachmentNum2, 100);
    EXPECT_EQ(Global::pvpRankBand(11)->AttachmentNum3, 900);
    EXPECT_EQ(Global::pvpRankBand(0), nullptr);
    EXPECT_EQ(Global::pvpRankBand(999999), Global::PvpRank.find(14));
    EXPECT_EQ(Global::pvpRankBand(1000000), nullptr);
    // The bands follow one another without gaps.
    long long next = 1;
    // next is the rank the coming row must start with. After the band that ends at 10 it is 11, so
    // a gap, an overlap or a row out of order fails at the row where it occurs.
    for (const auto& e : Global::PvpRank) {
        EXPECT_EQ(e.record->RankingTag1, next);
        next = e.record->RankingTag2 + 1;
    }
}

TEST_F(Lookups, CorpsLevelsPickTheirEquipmentBand) {
    EXPECT_EQ(Global::corpsEquipBand(1, 9)->BaseWeapon, "1B1S1T1");
    EXPECT_EQ(Global::corpsEquipBand(1, 10)->BaseWeapon, "1B1S2T1");
    EXPECT_NE(Global::corpsEquipBand(1, 9), Global::corpsEquipBand(1, 10));
    EXPECT_EQ(Global::corpsEquipBand(1, 90)->BaseHat, "1B3S4T2");
    EXPECT_EQ(Global::corpsEquipBand(1, 0), nullptr);
    EXPECT_EQ(Global::corpsEquipBand(1, 91), nullptr);
    EXPECT_EQ(Global::corpsEquipBand(16, 10), nullptr);
}

TEST_F(Lookups, BuffCellBonusesAsTheCellsGiveThem) {
    // "rg3" is "rg3_1": the attack interval divided by 1.1.
    EXPECT_DOUBLE_EQ(Global::RoadGridConfig.find("rg3")->Effect, 0.1);
    const double fertile = Global::RoadGridConfig.find("rg7_4")->Effect;
    EXPECT_DOUBLE_EQ(fertile, 0.55);
    EXPECT_EQ(Global::roadGridPrice(100, fertile), 55);
    EXPECT_EQ(Global::roadGridPrice(200, fertile), 110);
    // 150 * 0.55 is 82.5 and gives 83, and 81 * 0.9 is 72.9 and gives 73. Whole products must not
    // move up: in doubles 100 * 0.55 lies a hair above 55, so a bare ceil would charge 56.
    EXPECT_EQ(Global::roadGridPrice(150, fertile), 83);
    EXPECT_EQ(Global::roadGridPrice(80, 0.9), 72);
    EXPECT_EQ(Global::roadGridPrice(81, 0.9), 73);
}

TEST_F(Lookups, CountersBetweenHeroTypesAndMonsterTraits) {
    EXPECT_DOUBLE_EQ(Global::Restrain.find(4, 5)->Damage, 1.5);
    EXPECT_DOUBLE_EQ(Global::Restrain.find(5, 3)->Damage, 1.4);
    EXPECT_NE(Global::Restrain.find(201, 7), nullptr);
    EXPECT_EQ(Global::Restrain.find(201, 10), nullptr);
    EXPECT_DOUBLE_EQ(Global::Restrain.find(301, 11)->Damage, 0.1);
    EXPECT_EQ(Global::Restrain.find(401, 5)->BuffProperty, "Hp");
    EXPECT_DOUBLE_EQ(Global::Restrain.find(101, 2)->Damage, 2);
    // The damage-class popup lists the distinct hero types of each class.
    auto typesOfClass = [](int damageClass) {
        // A set, because one hero type can stand under several traits and must be listed once.
        std::set<int> types;
        for (const auto& [trait, entries] : Global::Restrain)
            for (const auto& e : entries)
                if (e.record->Restrain == damageClass) types.insert(e.record->TowerType);
        return types;
    };
    EXPECT_EQ(typesOfClass(2), (std::set<int>{2, 7}));
    EXPECT_EQ(typesOfClass(5), (std::set<int>{3, 9, 11}));
    EXPECT_EQ(typesOfClass(4), (std::set<int>{5}));
    for (const auto& [trait, entries] : Global::Restrain)
        for (const auto& e : entries) {
            // Both keys of the table are repeated inside the record: the outer one as Type, the
            // inner one as TowerType. A lookup and a scan over the records agree only while they
            // match.
            EXPECT_EQ(e.record->Type, trait);
            EXPECT_EQ(e.record->TowerType, e.key);
        }
}

TEST_F(Lookups, GoodsAreFoundAcrossTheThreeGoodsTables) {
    // The alternative held by the variant tells which table the id came from.
    EXPECT_TRUE(std::holds_alternative<const Global::SalesShopRecord*>(Global::findGoods("Dmd_101")));
    EXPECT_TRUE(std::holds_alternative<const Global::NormalShopRecord*>(Global::findGoods("Dmd_201")));
    EXPECT_TRUE(std::holds_alternative<const Global::GiftPackCsvRecord*>(Global::findGoods("HeroPackage_1")));
    EXPECT_EQ(Global::goodsPromotions(Global::findGoods("Dmd_107")), 5);
    EXPECT_EQ(Global::goodsPromotions(Global::findGoods("Time_1")), 0);
    // An id the server names that no table holds is simply not found.
    const auto unknown = Global::findGoods("Dmd_999");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(unknown));
    EXPECT_FALSE(Global::goodsPromotions(unknown));
}

}  // namespace
