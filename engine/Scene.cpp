// Scene: a node the size of the design area, anchored at the bottom-left corner.
#include "engine/Scene.hpp"

#include "engine/Director.hpp"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene() { setContentSize(Director::getInstance().getWinSize()); }

} // namespace engine
