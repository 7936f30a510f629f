// The world-map scene with no level buttons yet.
#include "ui/WorldMap.hpp"

#include "engine/Label.hpp"

namespace WorldMap {

engine::ScenePtr create()
{
    mInstance = engine::Scene::create();
    mInstance->setName("WorldMap");
    auto title = engine::Label::create("WorldMap");
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(320.f, 480.f);
    mInstance->addChild(title);
    std::weak_ptr<engine::Scene> weak = mInstance;
    mInstance->setOnExitCallback([weak] {
        if (mInstance == weak.lock())
            mInstance.reset();
    });
    return mInstance;
}

void show() {}

void reset()
{
    mInstance.reset();
    Bonuses = {1, 1, 1};
}

}  // namespace WorldMap
