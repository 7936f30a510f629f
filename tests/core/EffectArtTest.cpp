// The drawn effects against the shipped effect registry: a free effect is kept by nobody and goes
// only at its "onComplete" frame, so art whose movement lacks that event would stay on the field
// for good, one more at every hit.
#include "GamePaths.hpp"
#include "core/Effects.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "engine/ResourceMisses.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

#include <algorithm>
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

// Every buff cell's three effects are drawn where the registry points: the ground patch with the
// movement of each level it is played at, the aura on a tower and the word that floats up.
TEST(EffectArt, EveryBuffCellsEffectsAreDrawnWithTheMovementsTheCellPlays)
{
    auto scene = testscene::start(1);
    engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    ASSERT_TRUE(Data::load(Data::defaultSource()).ok());
    engine::clearMissingResources();
    std::vector<std::string> lacking;
    int cells = 0;
    for (const auto& c : Global::RoadGridConfig) {
        ++cells;
        for (const std::string* id : {&c.record->RoadEffect, &c.record->TowerEffect, &c.record->WordEffect}) {
            auto fx = Global::createCCSEffect(*id);
            ASSERT_NE(fx, nullptr) << c.key << " " << *id;
            const auto names = fx->armature()->getAnimation().getMovementNames();
            const std::string wanted = id == &c.record->RoadEffect ? "lv" + std::to_string(c.record->TypeLevel) : "";
            if (names.empty() || (!wanted.empty() && std::find(names.begin(), names.end(), wanted) == names.end()))
                lacking.push_back(c.key + ": " + *id + (wanted.empty() ? "" : " " + wanted));
        }
    }
    EXPECT_GT(cells, 0);
    EXPECT_EQ(lacking, std::vector<std::string>{});
    std::vector<std::string> missing;
    for (const auto& m : engine::missingResources())
        missing.push_back(m.name);
    EXPECT_EQ(missing, std::vector<std::string>{});
    testscene::finish();
}

} // namespace
