// A scene is the root of what the Director shows; it fills the design area.
#pragma once
#include "engine/Node.hpp"

#include <memory>
#include <vector>

namespace engine {

class Texture;

class Scene : public Node {
public:
    [[nodiscard]] static std::shared_ptr<Scene> create();
    Scene();

    // Keeps a picture loaded for this scene before any of its nodes shows it (what a loading
    // screen loads for the waves to come): a scene change lets go of the pictures nothing shows,
    // and these count as shown until the scene is cleaned up.
    void holdTexture(std::shared_ptr<Texture> texture);
    size_t heldTextureCount() const { return held_.size(); }
    void cleanup() override;

private:
    std::vector<std::shared_ptr<Texture>> held_;
};
using ScenePtr = std::shared_ptr<Scene>;

} // namespace engine
