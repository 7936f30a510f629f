// Demo scene (filled in as the engine's widgets arrive).
#include "core/DemoScene.hpp"

namespace core {

engine::ScenePtr createDemoScene() { return engine::Scene::create(); }

} // namespace core
