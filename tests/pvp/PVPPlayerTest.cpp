// The arena unit: its stats from the hero and corps rows and items, the corps bands, carried hit
// points, the guided battle, the correction, range and the soldiers' places.
#include "tests/pvp/PVPTestSupport.hpp"

#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "account/Formula.hpp"
#include "data/Lookups.hpp"

#include <cmath>
#include <set>

using namespace pvptest;

namespace {

// A lord's stats as the rows and its items give them.
struct Expected {
    // While the items are being added, crit holds the plain sum; only the last step of lordStats
    // turns it into the value a unit carries.
    double hp, pa, ma, pd, md, crit;
};

// Works the stats out again from the tables, apart from the unit's own code, so the tests have
// something to compare with. The id must be in the hero table, as the row is used without a check.
Expected lordStats(const std::string& id, int level)
{
    const auto& r = *Global::TowerCsv.find(id);
    // Growth counts from level 1 and the sum is rounded down, not the growth alone: 100 with 7.5 a
    // level is 182.5 at level 12, so 182.
    auto grown = [level](double b, double g) { return std::floor(b + (level - 1) * g); };
    Expected e{grown(r.Hp, r.HPPer), grown(r.PAttack, r.PAttackPer), grown(r.MAttack, r.MAttackPer),
               grown(r.PDefence, r.PDefencePer), grown(r.MDefence, r.MDefencePer), grown(r.Crit, r.CritPer)};
    for (const auto& item : {r.BaseWeapon, r.BaseOffWeapon, r.BaseHat}) {
        auto eq = Equip::createLocal(item, 0);
        const auto a = eq->getAllAttack();
        e.pa += a.physical;
        e.ma += a.magic;
        // The same two getters mean different things by slot: hit points and magic defence in slot
        // 3, critical and physical defence in slot 2. Attack is added for every item above.
        if (eq->getSlot() == 3) {
            e.hp += eq->getHCAttrBySlot();
            e.md += eq->getPMAttrBySlot();
        } else if (eq->getSlot() == 2) {
            e.crit += eq->getHCAttrBySlot();
            e.pd += eq->getPMAttrBySlot();
        }
    }
    // The conversion depends on the level and must come last, after the items' critical points are
    // in the sum.
    e.crit = Formula::countCritPer(e.crit, level);
    return e;
}

}  // namespace

TEST_F(PVPTest, ALordTakesItsRowAtItsLevelPlusItsItems)
{
    ASSERT_TRUE(build(fiveOf("T0301", 12), fiveOf("T0301", 12)));
    const auto e = lordStats("T0301", 12);
    const auto lord = unit(1, 3, 0);
    ASSERT_TRUE(lord);
    EXPECT_DOUBLE_EQ(lord->getMaxHp(), e.hp);
    EXPECT_DOUBLE_EQ(lord->getHp(), e.hp);
    EXPECT_DOUBLE_EQ(lord->getPAtk(), e.pa);
    EXPECT_DOUBLE_EQ(lord->getMAtk(), e.ma);
    EXPECT_DOUBLE_EQ(lord->getPDef(), e.pd);
    EXPECT_DOUBLE_EQ(lord->getMDef(), e.md);
    EXPECT_DOUBLE_EQ(lord->getCrit(), e.crit);
    // The hero was built at level 12, so getLevel is not the hero's level.
    EXPECT_EQ(lord->getLevel(), 3);
    EXPECT_EQ(lord->getBuffType(), 3);
    EXPECT_EQ(lord->getAttackFlag(), AttackFlagArena);
    EXPECT_FLOAT_EQ(lord->getScaleFactor(), 1);
    // The counter starts full at cd rather than at zero, so no wait comes before the first blow.
    EXPECT_DOUBLE_EQ(lord->cooldown, lord->cd) << "the first attack may follow at once";
    EXPECT_GT(lord->getScaleX(), -1.01f);
    EXPECT_LT(lord->getScaleX(), 0) << "the player's side faces right";
    EXPECT_GT(unit(2, 3, 0)->getScaleX(), 0);
    // The arena corrects nothing: the opponent's lord is the same.
    EXPECT_DOUBLE_EQ(unit(2, 3, 0)->getMaxHp(), e.hp);
    EXPECT_DOUBLE_EQ(unit(2, 3, 0)->getPAtk(), e.pa);
}

TEST_F(PVPTest, SoldiersWearTheBandOfTheirCorpsLevel)
{
    const int type = Global::TowerCsv.find("T0101")->Type;
    struct Case {
        int level;
        // The key of the row in the corps table. After the first band it is one less than the
        // band's lowest level: levels 10 to 19 use row 9, and 50 to 90 use row 49.
        int bandStart;  // -1 no band
    };
    const Case cases[] = {{1, 0}, {9, 0}, {10, 9}, {19, 9}, {20, 19}, {50, 49}, {90, 49}, {91, -1}};
    for (const auto& c : cases) {
        // The registries and the build error are static, so each case has to start from an empty
        // battle.
        PVPControl::reset();
        auto self = side({army("T0101", 10, c.level, 1), army("T0101"), army("T0101"), army("T0101"), army("T0101")});
        const bool built = build(self, fiveOf("T0101"));
        if (c.bandStart < 0) {
            EXPECT_FALSE(built) << c.level;
            // Past the last band the whole build fails, and the error names the type and the level
            // that found no row.
            EXPECT_EQ(PVPControl::buildError, "_towerType,lvl:" + std::to_string(type) + "," + std::to_string(c.level));
            continue;
        }
        ASSERT_TRUE(built) << c.level << ": " << PVPControl::buildError;
        const auto* band = Global::CorpsEquip.find(type, c.bandStart);
        ASSERT_TRUE(band) << c.bandStart;
        const auto soldier = unit(1, 1, 1);
        ASSERT_TRUE(soldier);
        EXPECT_EQ(soldier->getEquip(1)->getEquipID(), band->BaseWeapon) << c.level;
        EXPECT_EQ(soldier->getEquip(2)->getEquipID(), band->BaseOffWeapon) << c.level;
        EXPECT_EQ(soldier->getEquip(3)->getEquipID(), band->BaseHat) << c.level;
        EXPECT_FLOAT_EQ(soldier->getScaleFactor(), PVPPlayer::ARMYSCALE);
    }
}

TEST_F(PVPTest, ACarriedHitPointValueStartsEveryUnitOfTheArmyCappedAtItsMaximum)
{
    // Carried hit points may come as text or as a number. "-1" stands for a full unit, not for a
    // dead one.
    auto self = side({army("T0101", 10, 1, 2, "500"), army("T0101", 10, 1, 1, "-1"), army("T0101", 10, 1, 1, 120),
                      army("T0101"), army("T0101")});
    ASSERT_TRUE(build(self, fiveOf("T0101"), PVPData::Expedition, 1));
    const auto lord = unit(1, 1, 0);
    const auto soldier = unit(1, 1, 1);
    // 500 has to lie between the two maximums, or the test would not show both outcomes: the lord
    // takes the value as it is, the soldier is capped.
    ASSERT_GT(lord->getMaxHp(), 500);
    ASSERT_LT(soldier->getMaxHp(), 500);
    EXPECT_DOUBLE_EQ(lord->getHp(), 500);
    EXPECT_DOUBLE_EQ(soldier->getHp(), soldier->getMaxHp());
    EXPECT_DOUBLE_EQ(unit(1, 2, 0)->getHp(), unit(1, 2, 0)->getMaxHp());
    EXPECT_DOUBLE_EQ(unit(1, 3, 1)->getHp(), 120);
    // The side bar starts part-empty.
    EXPECT_LT(PVPPlayerMng::mInstance.getHp(), PVPPlayerMng::mInstance.getMaxHp());
}

TEST_F(PVPTest, AnArmyCarriedAtZeroStaysOffTheField)
{
    auto self = side({army("T0101", 10, 1, 3, "0"), army("T0101"), army("T0101"), army("T0101"), army("T0101")});
    ASSERT_TRUE(build(self, fiveOf("T0101"), PVPData::Expedition, 1));
    EXPECT_EQ(PVPPlayerMng::mInstance.armyData.count(1), 0u);
    // Four lords without soldiers are left. The first army's lord and its three soldiers are not
    // counted at all, rather than counted as dead.
    EXPECT_EQ(PVPPlayerMng::mInstance.maxNumber, 4);
    // The key is the army number followed by the unit's id, so "10" is the lord of army 1.
    EXPECT_EQ(PVPPlayerMng::mInstance.allArmy.count("10"), 0u);
}

TEST_F(PVPTest, AFatesHitPointBonusKeepsACarriedUnitsShare)
{
    auto self = side({army("T0201", 10, 1, 0, "100"), army("T0201"), army("T0201"), army("T0201"), army("T0201")});
    self["fate"] = engine::Json::array({"Fate14"});
    ASSERT_TRUE(build(self, fiveOf("T0201"), PVPData::Expedition, 1));
    const auto carried = unit(1, 1, 0);
    const auto full = unit(1, 2, 0);
    const double base = lordStats("T0201", 10).hp;
    ASSERT_TRUE((*PVPData::getData(1, 1))["fate"].size() > 0) << "the lord holds the fate";
    // The fate raises the maximum by 5 percent, and current hit points grow by the same factor:
    // the carried 100 become 105, while a full unit stays full.
    EXPECT_DOUBLE_EQ(full->getMaxHp(), base * 1.05);
    EXPECT_DOUBLE_EQ(full->getHp(), full->getMaxHp());
    EXPECT_DOUBLE_EQ(carried->getMaxHp(), base * 1.05);
    EXPECT_DOUBLE_EQ(carried->getHp(), 105) << "not refilled to its maximum";
}

TEST_F(PVPTest, TheGuidedFirstBattleDoublesThePlayerAndHalvesTheOpponent)
{
    // Must be set before build, since the units' stats are worked out there.
    PVPData::firstFlag = true;
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    const auto e = lordStats("T0101", 10);
    const auto mine = unit(1, 1, 0);
    const auto theirs = unit(2, 1, 0);
    EXPECT_DOUBLE_EQ(mine->getMaxHp(), e.hp * 2);
    EXPECT_DOUBLE_EQ(mine->getPAtk(), e.pa * 2);
    EXPECT_DOUBLE_EQ(mine->getMDef(), e.md * 2);
    // Critical chance is doubled here too, after its conversion, unlike the expedition's
    // correction, which leaves it alone.
    EXPECT_DOUBLE_EQ(mine->getCrit(), e.crit * 2);
    EXPECT_DOUBLE_EQ(theirs->getMaxHp(), e.hp / 2);
    EXPECT_DOUBLE_EQ(theirs->getPDef(), e.pd / 2);
    // An ordinary hit on a player unit does nothing; a fixed hit hurts.
    const double hp = mine->getHp();
    const auto strike = mine->beAttacked(*theirs, "", 1, 1, 1);
    EXPECT_FALSE(strike.killed);
    EXPECT_DOUBLE_EQ(mine->getHp(), hp);
    // The fixed hit takes off exactly 50, with neither the defence nor the guided battle's
    // protection lessening it.
    mine->beAttackByHurt(*theirs, 3, 50, "");
    EXPECT_DOUBLE_EQ(mine->getHp(), hp - 50);
}

TEST_F(PVPTest, TheExpeditionCorrectsTheOpponentsStatsButNotItsCriticalChance)
{
    auto self = fiveOf("T0101");
    auto enemy = fiveOf("T0101");
    // The opponent's stats are scaled by the player's value over its own: 2000 / 4000 = 0.5. Hit
    // points shrink with their maximum, so its lord still starts full.
    self["pvp_atk"] = 2000;
    enemy["pvp_atk"] = 4000;
    ASSERT_TRUE(build(self, enemy, PVPData::Expedition, 1));
    const auto e = lordStats("T0101", 10);
    const auto theirs = unit(2, 1, 0);
    EXPECT_DOUBLE_EQ(theirs->getMaxHp(), e.hp * 0.5);
    EXPECT_DOUBLE_EQ(theirs->getHp(), e.hp * 0.5);
    EXPECT_DOUBLE_EQ(theirs->getPAtk(), e.pa * 0.5);
    EXPECT_DOUBLE_EQ(theirs->getMDef(), e.md * 0.5);
    EXPECT_DOUBLE_EQ(theirs->getCrit(), e.crit);
    EXPECT_DOUBLE_EQ(unit(1, 1, 0)->getMaxHp(), e.hp);
}

TEST_F(PVPTest, EachUnitDrawsItsRangeShiftOnceAndSoldiersReachFiveEighths)
{
    ASSERT_TRUE(build(fiveOf("T0401", 10, 5, 5), fiveOf("T0401", 10, 5, 5)));
    const auto lord = unit(1, 1, 0);
    const auto soldier = unit(1, 1, 1);
    // A skill made anew from the weapon's id has the plain range, without the shift its unit has
    // drawn.
    const double lordBase = TowerSkill::createSkill(lord->getEquip(1)->getSkillID())->getRange();
    const double soldierBase = TowerSkill::createSkill(soldier->getEquip(1)->getSkillID())->getRange();
    const double half = Global::gridWidth / 2;
    EXPECT_GE(lord->getAttackRange(), lordBase - half);
    EXPECT_LE(lord->getAttackRange(), lordBase + half);
    // The shift is drawn before the soldier's factor and shrinks with it. With a range of 200 and
    // a gridWidth of 80, a lord reaches 160 to 240 and a soldier 100 to 150.
    EXPECT_GE(soldier->getAttackRange(), (soldierBase - half) * 0.625);
    EXPECT_LE(soldier->getAttackRange(), (soldierBase + half) * 0.625);
    // The shifts are drawn, not one for all.
    std::set<double> ranges;
    for (int a = 1; a <= 5; ++a)
        ranges.insert(unit(1, a, 0)->getAttackRange());
    // The five lords are alike but for their draw, so more than one range among them means that
    // each drew its own.
    EXPECT_GT(ranges.size(), 1u);
}

TEST_F(PVPTest, SoldiersStandInColumnsOfFiveBehindTheirLord)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 7), fiveOf("T0101", 10, 5, 7)));
    const auto& mine = PVPPlayerMng::mInstance;
    // Five armies of one lord and seven soldiers each: 5 * 8 = 40.
    EXPECT_EQ(mine.maxNumber, 40);
    EXPECT_EQ(mine.armyData.at(2).size(), 8u);
    EXPECT_TRUE(mine.allArmy.count("20") && mine.allArmy.count("23") && mine.allArmy.count("57"));
    const auto p = unit(1, 1, 0)->getPosition();
    const float w = Global::gridWidth * 0.75f, h = Global::gridHeight / 3;
    struct Case {
        int id;
        float dx, dy;
    };
    // The column is (id - 1) / 5 + 1 and the row 2 - (id - 1) % 5, counted in steps of h from the
    // lord. Soldier 7 is thus in column 2, one step above the lord's line.
    const Case cases[] = {{1, -w, 2 * h}, {3, -w, 0}, {5, -w, -2 * h}, {6, -2 * w, 2 * h}, {7, -2 * w, h}};
    for (const auto& c : cases) {
        const auto at = unit(1, 1, c.id)->getPosition();
        EXPECT_FLOAT_EQ(at.x, p.x + c.dx) << c.id;
        EXPECT_FLOAT_EQ(at.y, p.y + c.dy) << c.id;
    }
    // The opponent's stand to the right of theirs.
    EXPECT_FLOAT_EQ(unit(2, 1, 6)->getPosition().x, unit(2, 1, 0)->getPosition().x + 2 * w);
    // The side's maximum is the sum over its lords and soldiers alike, added up here unit by unit.
    double total = 0;
    for (const auto& [key, u] : mine.allArmy)
        total += u->getMaxHp();
    EXPECT_DOUBLE_EQ(mine.getMaxHp(), total);
}
