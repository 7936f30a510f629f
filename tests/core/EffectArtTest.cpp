// The drawn effects against the shipped effect registry: a free effect is kept by nobody and goes
// only at its "onComplete" frame, so art whose movement lacks that event would stay on the field
// for good, one more at every hit.
#include "GamePaths.hpp"
#include "core/Effects.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

TEST(EffectArt, EveryDrawnFreeEffectReachesItsEndAndSaysSo)
{
    auto scene = testscene::start(1);
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    std::vector<std::string> staying;
    int drawn = 0;
    for (const auto& e : Global::MonsterEffectCsv) {
        if (e.record->Follow != 0)
            continue;
        bool ended = false;
        auto fx = Global::createCCSEffect(e.key, {{"onComplete", [&](const auto&) { ended = true; }}});
        ASSERT_NE(fx, nullptr) << e.key;
        auto armature = fx->armature();
        // Not drawn yet: the stand-in box has no movement and is never put on the field.
        if (armature->getAnimation().getMovementCount() == 0)
            continue;
        ++drawn;
        scene->addChild(armature);
        const auto* movement = armature->getAnimation().current();
        ASSERT_NE(movement, nullptr) << e.key;
        for (int frame = 0; frame <= movement->duration + 1 && !ended; ++frame)
            engine::Director::getInstance().tick(1.f / 60.f);
        if (!ended)
            staying.push_back(e.key + " (" + movement->name + ")");
        armature->removeFromParent();
    }
    EXPECT_EQ(staying, std::vector<std::string>{}) << "their art needs an \"onComplete\" event at the end";
    RecordProperty("drawnFreeEffects", drawn);
    testscene::finish();
}

// Effects the battle waits on at their "onEffect" frame: the broccoli's hit ends a dying monster
// there, the ghost-hold blast strikes there. Art without the event would leave the monster standing
// or the blast harmless.
TEST(EffectArt, EffectsWaitedOnSendTheirOnEffectFrame)
{
    auto scene = testscene::start(1);
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    for (const char* id : {"eff_broccoli_behit_effects", "eff_eggplant_ASummonGhost_Inscription"}) {
        int sent = 0;
        auto fx = Global::createCCSEffect(id, {{"onEffect", [&](const auto&) { ++sent; }}});
        ASSERT_NE(fx, nullptr) << id;
        auto armature = fx->armature();
        const auto* movement = armature->getAnimation().current();
        ASSERT_NE(movement, nullptr) << id << " is drawn";
        scene->addChild(armature);
        for (int frame = 0; frame <= movement->duration; ++frame)
            engine::Director::getInstance().tick(1.f / 60.f);
        EXPECT_EQ(sent, 1) << id << " in one round of " << movement->name;
        armature->removeFromParent();
    }
    testscene::finish();
}

// An item's effects are played by name: the bullet as "bullet_<level>" in flight, the weapon's with
// the attack, by direction and level. A drawn effect without one of them shows nothing for that
// attack, silently.
TEST(EffectArt, EveryDrawnItemEffectHasTheMovementsTheAttacksPlay)
{
    auto scene = testscene::start(1);
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    std::set<std::string> bullets, weapons;
    for (const auto& e : Global::EquipCsv) {
        if (Global::MonsterEffectCsv.find(e.record->BulletEffectName))
            bullets.insert(e.record->BulletEffectName);
        if (Global::MonsterEffectCsv.find(e.record->WeaponEffectName))
            weapons.insert(e.record->WeaponEffectName);
    }
    std::vector<std::string> lacking;
    int drawn = 0;
    auto check = [&](const std::string& id, const std::vector<std::string>& wanted) {
        auto fx = Global::createCCSEffect(id, {});
        ASSERT_NE(fx, nullptr) << id;
        const auto names = fx->armature()->getAnimation().getMovementNames();
        if (names.empty())
            return;  // not drawn yet
        ++drawn;
        const std::set<std::string> has(names.begin(), names.end());
        for (const auto& w : wanted)
            if (!has.count(w))
                lacking.push_back(id + " " + w);
    };
    for (const auto& id : bullets) {
        std::vector<std::string> wanted;
        for (int level = 1; level <= 3; ++level)
            wanted.push_back("bullet_" + std::to_string(level));
        check(id, wanted);
    }
    for (const auto& id : weapons) {
        std::vector<std::string> wanted;
        for (const char* kind : {"BasicAttack", "DoubleAttack"})
            for (const char* side : {"", "_LT", "_LB", "_T", "_B"})
                for (int level = 1; level <= 3; ++level)
                    wanted.push_back(std::string(kind) + side + "_" + std::to_string(level));
        check(id, wanted);
    }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(lacking, std::vector<std::string>{});
    RecordProperty("drawnItemEffects", drawn);
    testscene::finish();
}

} // namespace
