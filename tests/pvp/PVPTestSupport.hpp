// Test support for the arena battle: the shipped tables on a fresh scene, and start answers built
// from hero rows, levels and soldier counts.
#pragma once
#include "PVP/PVPControl.hpp"
#include "PVP/PVPData.hpp"
#include "PVP/PVPPlayer.hpp"
#include "PVP/PVPPlayerMng.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Control.hpp"
#include "battle/GameScene.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/Director.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace pvptest {

// One army of a start answer: a lord of hero row `lord` at `level` wearing the row's base items,
// and `soldiers` soldiers at `corps`.
inline engine::Json army(const std::string& lord, int level = 10, int corps = 5, int soldiers = 0,
                         engine::Json hp = nullptr, const std::string& id = "")
{
    const auto* row = Global::TowerCsv.find(lord);
    engine::Json e = {{"lord_id", id.empty() ? "L" + lord : id},
                      {"lord_no", lord},
                      {"lord_lvl", level},
                      {"corps_level", corps},
                      {"corps_soldier_count_max", soldiers},
                      {"lord_equip",
                       engine::Json::array({{{"no", row ? row->BaseWeapon : ""}, {"exp", 0}},
                                            {{"no", row ? row->BaseOffWeapon : ""}, {"exp", 0}},
                                            {{"no", row ? row->BaseHat : ""}, {"exp", 0}}})}};
    if (!hp.is_null())
        e["hp"] = hp;
    return e;
}

// A side record of a start answer.
inline engine::Json side(std::vector<engine::Json> armies, double power = 1000, const std::string& name = "side")
{
    engine::Json formation = engine::Json::array();
    for (auto& a : armies)
        formation.push_back(std::move(a));
    return {{"dis_name", name}, {"avtar", 1}, {"icon", 1}, {"dan", 1}, {"pvp_atk", power}, {"rank", 100},
            {"formation", formation}};
}

// Five armies of the same hero.
inline engine::Json fiveOf(const std::string& lord, int level = 10, int corps = 5, int soldiers = 0)
{
    return side({army(lord, level, corps, soldiers), army(lord, level, corps, soldiers), army(lord, level, corps, soldiers),
                 army(lord, level, corps, soldiers), army(lord, level, corps, soldiers)});
}

// Five different heroes, each with its soldiers.
inline engine::Json mixed(int level = 10, int corps = 5, int soldiers = 10)
{
    return side({army("T0101", level, corps, soldiers), army("T0201", level, corps, soldiers),
                 army("T0301", level, corps, soldiers), army("T0401", level, corps, soldiers),
                 army("T0501", level, corps, soldiers)});
}

// The battle PVPData holds on its arena scene, built step by step as the loading builds it for
// `audience`, running, its countdown started.
inline engine::ScenePtr startArena(ArenaAudience audience = ArenaAudience::Player)
{
    std::vector<std::function<void()>> steps;
    auto arena = PVPControl::createScene(&steps, audience);
    for (auto& s : steps)
        s();
    auto& director = engine::Director::getInstance();
    director.replaceScene(arena);
    director.tick(0);
    PVPControl::countDown(arena);
    return arena;
}

// Takes every unit of a side's army off the registry, as deaths would.
inline void wipe(int side, int army)
{
    auto& registry = pvpRegistry(side);
    std::vector<int> ids;
    for (const auto& [id, u] : registry.getArmyData(army))
        ids.push_back(id);
    for (int id : ids)
        registry.remove(army, id);
}

class PVPTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = testscene::start(7);
        const auto status = Global::load(1.f, Data::defaultSource());
        ASSERT_TRUE(status.ok()) << status.message;
    }
    void TearDown() override
    {
        PVPControl::reset();
        PVPData::reset();
        Control::pvpFac = 1;
        GameScene::setStatus(GameScene::GS_Over);
        BulletLayer::resetModule();
        testscene::finish();
    }
    // Fills the battle record and builds every army on the scene, as the loading does.
    bool build(const engine::Json& self, const engine::Json& enemy, int mode = 1, engine::Json coe = {},
               ArenaAudience audience = ArenaAudience::Player)
    {
        if (!PVPData::create(self, enemy, mode, coe, 11))
            return false;
        std::vector<std::function<void()>> steps;
        auto arena = PVPControl::createScene(&steps, audience);
        for (auto& s : steps)
            s();
        engine::Director::getInstance().replaceScene(arena);
        engine::Director::getInstance().tick(0);
        return PVPControl::buildError.empty();
    }
    static void run(float seconds)
    {
        for (float t = 0; t < seconds - 1e-4f; t += PVPControl::kStep)
            engine::Director::getInstance().tick(PVPControl::kStep);
    }
    static PVPPlayerPtr unit(int side, int army, int id) { return pvpRegistry(side).getBody(army, id); }

    engine::ScenePtr scene;
};

}  // namespace pvptest

// What the tests reach inside a unit: its aim and its search.
class PVPPlayerTestAccess {
public:
    static void aim(PVPPlayer& u, int army, int id)
    {
        u.targetArmy_ = army;
        u.targetId_ = id;
    }
    static bool search(PVPPlayer& u) { return u.searchTarget(); }
};
