// Ground-effect tests: the monster tests' map and registry with real monsters, the projectile and
// interface layers, the tower test rows (after-skills, skills, effects), the effects' armatures,
// and a scripted caster that answers with a set damage and the registry as its enemies.
#pragma once
#include "Monster/MonsterBuff.hpp"
#include "Tower/RoadSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Log.hpp"
#include "tests/monster/MonsterTestSupport.hpp"
#include "tests/support/RecordingTower.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace roadskilltest {

// Answers what a skill asks of its tower from plain public fields, so a test can change the damage
// or put in a normal skill between two calls. The skill getters hand out raw pointers into the
// shared pointers held here, so a Caster has to outlive their use.
class Caster : public testsupport::RecordingTower {
public:
    [[nodiscard]] static std::shared_ptr<Caster> create(const std::string& activeSkill = "")
    {
        auto c = std::make_shared<Caster>();
        // With no skill name the active skill stays null and getSkill() returns null.
        if (!activeSkill.empty())
            c->active = TowerSkill::createSkill(activeSkill);
        return c;
    }
    std::shared_ptr<TowerSkill> active;
    std::shared_ptr<TowerSkill> normal;
    double damage = 100;

    TowerSkill* getSkill() override { return active.get(); }
    TowerSkill* getNormalSkill() override { return normal.get(); }
    double getDamage(int, int) const override { return damage; }
    const std::map<int, std::shared_ptr<Monster>>& getOtherPlayerData() const override
    {
        // This is the live registry by reference, not a copy, so monsters spawned or removed later
        // show up without refreshing the caster.
        return MonsterManager::mAllMonsters;
    }
};

class RoadSkillTest : public battletest::BattleMapTest {
protected:
    // The order matters: tables load before anything reads a row, the registry is initialised
    // before its layer is hung into the scene, and the map exists before the manager starts. A
    // failed ASSERT skips the test body, but TearDown still runs.
    void SetUp() override
    {
        BattleMapTest::SetUp();
        const auto status = Data::load(towertest::towerTables(monstertest::monsterTables()));
        ASSERT_TRUE(status.ok()) << status.message;
        MonsterManager::resetModule();
        MonsterDisplayInit(under);
        MonsterManager::init();
        under->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
        scene->addChild(BulletLayer::create(), 500);
        scene->addChild(UserInterfaceLayer::create(), 600);
        waves = std::make_shared<monstertest::RecordingWaves>();
        GameScene::WaveDelegate = waves;
        terminal = std::make_shared<Terminal>();
        terminal->HP = terminal->maxHp = 10;
        GameScene::terminalMng = terminal;
        GameData::reset();
        GameScene::setStatus(GameScene::GS_Start);
        // Row 1 from column 1 to 4, then up to row 4: 11 12 13 14 24 34 44.
        ASSERT_TRUE(createMap({{{11, 14, 44}}}).ok());
        MonsterManager::start();
        addEffect("TestIceWallEff", {{"a1", 60, true, {}}, {"a_4", 30, false, {}}});
        addEffect("TestGroundEff", {{"Loop", 60, true, {}}, {"Play", 12, false, {}}});
        // The one movement here with a frame event: onEffect at 15 of 30, so a test can tell the
        // strike from the end of the animation.
        addEffect("TestBlastEff", {{"Boom", 30, false, {{15, "onEffect"}}}});
        addEffect("TestBoltEff", {{"Fly", 6, true, {}}});
        // The sink captures this fixture, and the line is copied into a string because a view need
        // not outlive the call.
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
    }

    void TearDown() override
    {
        // The sink goes first, since it points into the fixture that is about to be destroyed. The
        // rest is static state that would otherwise carry over into the next test.
        engine::setLogSink({});
        RoadSkill::clear();
        MonsterManager::reset();
        MonsterManager::resetModule();
        MonsterDisplay::mLayers = {};
        UserInterfaceLayer::mInstance.reset();
        GameScene::WaveDelegate.reset();
        GameScene::terminalMng.reset();
        GameScene::setStatus(GameScene::GS_Over);
        BattleMapTest::TearDown();
    }

    static void addEffect(const std::string& name, std::vector<engine::ArmatureMovementData> movements)
    {
        engine::ArmatureData a;
        a.name = name;
        a.bones = {{"body", "", {0, 0}}};
        a.movements = std::move(movements);
        // The path repeats the name as folder and file: TestBoltEff becomes
        // Eff/Test/TestBoltEff/TestBoltEff.ExportJson.
        engine::ArmatureDataManager::getInstance().addArmatureData({a}, "Eff/Test/" + name + "/" + name + ".ExportJson");
    }

    // The path cell is dereferenced unchecked, so the index must lie on path 1.
    static engine::Vec2 centre(int index) { return GameMap::getPathGrid(1, index)->getPosition(); }

    // A plain monster (100 HP) `along` px down the path from its first cell, standing still unless
    // `walking`.
    MonsterPtr monsterAt(double along, bool walking = false, const std::string& id = "M00101")
    {
        auto m = MonsterManager::spawnMonster(id, 1, 1, 0, 1);
        // ASSERT cannot be used in a function that returns a value, so a failed spawn is recorded
        // here and null goes back to the caller.
        EXPECT_NE(m, nullptr);
        if (!m)
            return m;
        if (along > 0)
            m->moveForward(along);
        if (!walking)
            m->stopMoving();
        return m;
    }

    // Runs the frame loop for `seconds` in steps of 25 ms (a quarter of a ground effect's tick).
    void run(double seconds) { tick(static_cast<float>(seconds), 0.025f); }

    [[nodiscard]] bool loggedLine(const std::string& text) const
    {
        // Matches any part of a line, so a fragment is enough.
        for (const auto& l : logged)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::shared_ptr<monstertest::RecordingWaves> waves;
    std::shared_ptr<Terminal> terminal;
    std::vector<std::string> logged;
};

}  // namespace roadskilltest
