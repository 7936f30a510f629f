// The heroes of types 16 to 20, which the shipped hero table lacks: built from their test rows
// ("T1601" .. "T2001", the changed form "B1601" on its own test armature) on the hero fixture.
#pragma once
#include "tests/tower/HeroTestSupport.hpp"

#include <functional>

namespace herotest {

class RowHeroTest : public HeroTest {
protected:
    void SetUp() override
    {
        HeroTest::SetUp();
        engine::ArmatureDataManager::getInstance().addArmatureData({towertest::heroArmature("testcane")},
                                                                    "Tower/testcane/testcane.ExportJson");
    }

    // The tower of hero row `id` with the items of the three skills, as hero() builds one.
    TowerPtr rowHero(const std::string& id, const std::string& normal, const std::string& trigger = "",
                     const std::string& active = "", int level = 3, int c = 2, int r = 2)
    {
        OwnedTower::Items equips;
        const std::string ids[3] = {normal, trigger, active};
        for (size_t i = 0; i < 3; ++i)
            if (!ids[i].empty())
                equips[i] = Equip::createLocalWithLevel(ids[i].rfind("IT", 0) == 0 ? ids[i] : "I" + ids[i], 1);
        auto cell = GameMap::getGrid(static_cast<float>((c - 0.5) * Global::gridWidth),
                                     static_cast<float>((r - 0.5) * Global::gridWidth));
        EXPECT_NE(cell, nullptr);
        auto t = TowerMng::createTower(id, equips, cell, level, true);
        EXPECT_NE(t, nullptr);
        return t;
    }

    // A monster `along` px down the path (the tower's cell is one cell above the path's second).
    MonsterPtr at(double along, const std::string& id = "TMPlain") { return monster(along, id); }

    // Frames of 1/60 s until `done` (true) or `limit` seconds have passed (false).
    bool tickUntil(const std::function<bool()>& done, float limit = 2)
    {
        for (float t = 0; t < limit; t += 1.f / 60.f) {
            if (done())
                return true;
            tick(1.f / 60.f);
        }
        return done();
    }

    // Casts the active skill at the map point; true once its frame event has called the behaviour.
    bool castAt(const TowerPtr& t, engine::Vec2 point, const std::function<bool()>& struck)
    {
        t->increasePower(100000);
        if (!t->useSkill(0, point))
            return false;
        return tickUntil(struck);
    }

    // Nodes of the projectile layer that show an armature of that name.
    static int onLayer(const std::string& armature)
    {
        int n = 0;
        for (const auto& node : BulletLayer::mInstance->getChildren())
            for (const auto& child : node->getChildren())
                if (auto* a = dynamic_cast<engine::Armature*>(child.get()); a && a->getArmatureName() == armature)
                    ++n;
        return n;
    }

    // A lasting status on the monster (a burn of 1 hit point, a slow by half, a fright).
    static void give(const MonsterPtr& m, const std::string& status)
    {
        const double delta = status == "Burn" ? -1 : status == "SlowByPercent" ? -0.5 : 40;
        MonsterBuff::create(*m, "test", status, delta, 30, "Pesist", "", 0, "");
        EXPECT_TRUE(MonsterBuff::isExistBuff(*m, status)) << status;
    }
};

}  // namespace herotest
