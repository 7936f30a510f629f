// The hero behaviour tests: the ground-effect tests' map and real monsters, the hero test rows of
// tests/fixtures/tables over the tower test rows and the shipped tables, a real Tower of a test hero
// on the cell at column 2, row 2 (one cell above the path's second cell), fixed frames of 1/60 s and
// a seeded generator.
#pragma once
#include "Monster/MonsterBuff.hpp"
#include "Tower/TowerCharacter.hpp"
#include "tests/tower/RoadSkillTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace herotest {

inline const std::string kTables = std::string(GAME_TEST_FIXTURES) + "/tables";

// The hero rows of tests/fixtures/tables over `base`.
inline Data::TableSource heroTables(Data::TableSource base)
{
    return towertest::overlayTables(kTables, std::move(base));
}

// The beam hero's test armature: "up" (0.5 s, "onAttackCB" at frame 10), "sustain" looping, the
// cast's "Skill" and the sale's "Sell".
inline engine::ArmatureData berryArmature()
{
    auto a = towertest::heroArmature("testberry");
    a.movements.push_back({"up", 30, false, {{10, "onAttackCB"}}});
    a.movements.push_back({"sustain", 30, true, {}});
    return a;
}

class HeroTest : public roadskilltest::RoadSkillTest {
protected:
    void SetUp() override
    {
        RoadSkillTest::SetUp();
        const auto status = Data::load(heroTables(towertest::towerTables(monstertest::monsterTables())));
        ASSERT_TRUE(status.ok()) << status.message;
        engine::ArmatureDataManager::getInstance().addArmatureData({towertest::heroArmature()},
                                                                    "Tower/testhero/testhero.ExportJson");
        engine::ArmatureDataManager::getInstance().addArmatureData({berryArmature()},
                                                                    "Tower/testberry/testberry.ExportJson");
        engine::Random::seed(2027);
        Global::realSize = {640, 960};
        gold = engine::Label::create("100000", "", 20);
        scene->addChild(gold);
        Global::battleLink.goldLabel = [this] { return gold; };
    }

    void TearDown() override
    {
        TowerMng::reset();
        BulletLayer::reset();
        Global::realSize = {};
        RoadSkillTest::TearDown();
    }

    // A tower of hero type `type` at `level` with the items of the three skills (empty: none; an id
    // starting "IT" names an item of its own), on the
    // cell at column `c`, row `r`.
    TowerPtr hero(int type, const std::string& normal, const std::string& trigger = "",
                  const std::string& active = "", int level = 3, int c = 2, int r = 2)
    {
        OwnedTower::Items equips;
        const std::string ids[3] = {normal, trigger, active};
        for (size_t i = 0; i < 3; ++i)
            if (!ids[i].empty())
                equips[i] = Equip::createLocalWithLevel(ids[i].rfind("IT", 0) == 0 ? ids[i] : "I" + ids[i], 1);
        char id[16];
        std::snprintf(id, sizeof id, "THero%02d", type);
        auto cell = GameMap::getGrid(static_cast<float>((c - 0.5) * Global::gridWidth),
                                     static_cast<float>((r - 0.5) * Global::gridWidth));
        EXPECT_NE(cell, nullptr);
        auto t = TowerMng::createTower(id, equips, cell, level, true);
        EXPECT_NE(t, nullptr);
        return t;
    }

    // The normal skill of a hero whose own attack reaches no monster of the path, for the tests of
    // its casts.
    static constexpr const char* kQuiet = "ITQuietN0001";

    // A still test monster `along` px down the path from its first cell (cell 11 at x 40).
    MonsterPtr monster(double along, const std::string& id = "TMPlain") { return monsterAt(along, false, id); }

    // The tower picks its target as its attack timer does; then the timer stops, so that only the
    // test's own calls strike.
    static void aim(const TowerPtr& t)
    {
        (void)t->findTargetForAttack();
        t->stopUpdate();
    }

    static double lost(const MonsterPtr& m) { return m->getMaxHp() - m->getHp(); }

    // Rolled damage of an attack on a test monster (defence 1 %): within the 5 % spread, floored.
    static void expectRolled(double dealt, double attack)
    {
        EXPECT_GE(dealt, std::floor(attack * 0.99 * 0.95) - 1e-6);
        EXPECT_LE(dealt, attack * 0.99 * 1.05 + 1e-6);
    }

    static bool slowed(const MonsterPtr& m) { return MonsterBuff::isExistBuff(*m, "SlowByPercent"); }
    static bool buffed(const TowerPtr& t) { return t->buff && t->buff->buffExist("pAtt"); }

    std::shared_ptr<engine::Label> gold;
};

}  // namespace herotest
