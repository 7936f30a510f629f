// The drawn effects against the shipped effect registry: a free effect is kept by nobody and goes
// only at its "onComplete" frame, so art whose movement lacks that event would stay on the field
// for good, one more at every hit.
#include "GamePaths.hpp"
#include "core/Effects.hpp"

#include "data/Data.hpp"
#include "data/Tables.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>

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

} // namespace
