// The frame of the scene tests: a fresh running scene over the source tree's res/ folder, and the
// shared state such a test leaves behind cleared again.
#pragma once
#include "GamePaths.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <cstdint>

namespace testscene {

// A new scene running on a reset director, the globals cleared, the shared generator seeded and
// the files read from res/ of the source tree.
inline engine::ScenePtr start(uint64_t seed)
{
    auto& d = engine::Director::getInstance();
    d.reset();
    auto scene = engine::Scene::create();
    d.runWithScene(scene);
    d.tick(0.f);
    Global::reset();
    engine::Random::seed(seed);
    auto& files = engine::FileUtils::getInstance();
    files.reset();
    files.setResourceRoot(GAME_SOURCE_ROOT);
    files.setSearchPaths({"res"});
    return scene;
}

// The tables, loaded armatures and sheets, the files' setup, the director and the globals.
inline void finish()
{
    Data::reset();
    engine::ArmatureDataManager::getInstance().reset();
    engine::SpriteFrameCache::getInstance().reset();
    engine::FileUtils::getInstance().reset();
    engine::Director::getInstance().reset();
    Global::reset();
}

}  // namespace testscene
