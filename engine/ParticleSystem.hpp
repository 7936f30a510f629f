// A small particle emitter: points born at a rate, flying, falling, changing colour and size.
#pragma once
#include "engine/Node.hpp"
#include "engine/Renderer.hpp"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace engine {

struct ParticleConfig {
    float emissionRate = 20.f;      // particles per second
    int maxParticles = 100;
    float duration = -1.f;          // seconds of emitting; below 0 for endless
    float life = 1.f, lifeVar = 0.f;           // seconds
    float speed = 100.f, speedVar = 0.f;       // points per second
    float angle = 90.f, angleVar = 0.f;        // degrees counter-clockwise from +x: 90 flies up
    Vec2 positionVar;               // born within +-this of the emitter's anchor
    Vec2 gravity;                   // points per second squared
    Color4B startColour{255, 255, 255, 255};
    Color4B endColour{255, 255, 255, 0};
    float startSize = 16.f, endSize = 4.f;     // points across
    std::string texture;            // image drawn per particle; empty for a flat disc
    BlendMode blend = BlendMode::Additive;
    uint32_t seed = 1;              // the same seed and dts give the same particles
};

// Particles live in the emitter's space, so they move with it wherever it is in the tree. It
// steps on the scheduler's dt while on stage and stops with it.
class ParticleSystem : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ParticleSystem> create(const ParticleConfig& config);
    explicit ParticleSystem(const ParticleConfig& config);

    const ParticleConfig& getConfig() const { return config_; }
    // Starts again from nothing, with the seed's first particle.
    void resetSystem();
    // Stops emitting; the particles in flight live out their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // Not emitting and nothing left in flight.
    bool isFinished() const { return !active_ && particles_.empty(); }
    size_t getParticleCount() const { return particles_.size(); }

    struct Particle {
        Vec2 pos;
        Vec2 velocity;
        float age = 0.f;
        float life = 1.f;
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

    void update(float dt) override;
    void onEnter() override;

protected:
    void draw(Renderer& renderer, const DrawState& state) override;

private:
    float random01();
    float spread(float base, float var) { return base + var * (random01() * 2.f - 1.f); }
    void emit();

    ParticleConfig config_;
    std::mt19937 rng_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0.f;
    float owed_ = 0.f;   // fractional particles carried to the next step
    std::shared_ptr<Texture> texture_;
    bool textureLooked_ = false;
};

} // namespace engine
