// Scene: a node the size of the design area, anchored at the bottom-left corner.
#include "engine/Scene.hpp"

#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

namespace engine {

std::shared_ptr<Scene> Scene::create() { return std::make_shared<Scene>(); }

Scene::Scene()
{
    setContentSize(Director::getInstance().getWinSize());
    setDrawTracked(true);
}

void Scene::holdTexture(std::shared_ptr<Texture> texture)
{
    if (texture)
        held_.push_back(std::move(texture));
}

void Scene::cleanup()
{
    Node::cleanup();
    held_.clear();
}

} // namespace engine
