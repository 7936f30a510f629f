// A scene is the root of what the Director shows; it fills the design area.
#pragma once
#include "engine/Node.hpp"

namespace engine {

class Scene : public Node {
public:
    [[nodiscard]] static std::shared_ptr<Scene> create();
    Scene();
};
using ScenePtr = std::shared_ptr<Scene>;

} // namespace engine
