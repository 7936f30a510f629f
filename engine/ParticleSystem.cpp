// ParticleSystem: emission, motion and the quads (or discs) of the particles.
#include "engine/ParticleSystem.hpp"

#include "engine/SpriteFrameCache.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Simulates particles on the CPU and draws them as one batch of triangles. The constructor
// schedules update, which ages and moves the living particles, drops the expired ones and then
// emits new ones while the system is active. Positions are kept in node space and go through the
// world transform only in draw, so living particles follow the node when it moves. Colour and size
// are not stored per particle; draw works them out from age over life.
uint8_t mix(uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); }

} // namespace

std::shared_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config)
{
    return std::make_shared<ParticleSystem>(config);
}

ParticleSystem::ParticleSystem(const ParticleConfig& config) : config_(config), rng_(config.seed)
{
    // Waits (paused, as every node off stage) until it enters the stage.
    scheduleUpdate();
}

void ParticleSystem::onEnter()
{
    Node::onEnter();
    // The lookup is made once, even if it finds nothing, so a node that leaves and re-enters the
    // stage does not search again.
    if (!textureLooked_ && !config_.texture.empty()) {
        textureLooked_ = true;
        texture_ = SpriteFrameCache::getInstance().getTexture(config_.texture);
    }
}

// Keeps the top 24 bits, which a float holds exactly, and divides by 2^24. The largest draw gives
// 16777215/16777216, so the result is in [0, 1) and never rounds up to 1.
float ParticleSystem::random01()
{
    // From the raw 32-bit draws, so the sequence is the same with every standard library.
    return static_cast<float>(rng_() >> 8) / 16777216.f;
}

void ParticleSystem::resetSystem()
{
    // Seeding again makes a restarted system replay the same random sequence.
    rng_.seed(config_.seed);
    particles_.clear();
    active_ = true;
    elapsed_ = 0.f;
    owed_ = 0.f;
}

// Stops emission only: update goes on moving the living particles until their life runs out.
void ParticleSystem::stopSystem() { active_ = false; }

void ParticleSystem::emit()
{
    Particle p;
    const Vec2 anchor{getAnchorPoint().x * getContentSize().width, getAnchorPoint().y * getContentSize().height};
    p.pos = anchor + Vec2{spread(0.f, config_.positionVar.x), spread(0.f, config_.positionVar.y)};
    const float a = spread(config_.angle, config_.angleVar) * std::numbers::pi_v<float> / 180.f;
    const float v = std::max(0.f, spread(config_.speed, config_.speedVar));
    p.velocity = Vec2{std::cos(a), std::sin(a)} * v;
    // The floor keeps life above zero, as draw divides by it.
    p.life = std::max(0.001f, spread(config_.life, config_.lifeVar));
    particles_.push_back(p);
}

void ParticleSystem::update(float dt)
{
    if (dt <= 0.f)
        return;
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so gravity acts within the same step: from rest, with
        // gravity -100 and dt 0.1, velocity becomes -10 and the particle moves by -1.
        p.velocity += config_.gravity * dt;
        p.pos += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });

    if (!active_)
        return;
    float emitTime = dt;
    // A negative duration emits without end. Otherwise the last step counts only what is left:
    // with duration 1, elapsed 0.95 and dt 0.1, emitTime is 0.05.
    if (config_.duration >= 0.f) {
        emitTime = std::min(dt, config_.duration - elapsed_);
        if (emitTime <= 0.f) {
            active_ = false;
            return;
        }
    }
    elapsed_ += dt;
    // Fractions carry over between frames: at 30 a second and dt 1/60 each frame owes 0.5, so one
    // particle comes every second frame.
    owed_ += config_.emissionRate * emitTime;
    while (owed_ >= 1.f) {
        // Paid off even when the system is full, so no backlog builds up to burst out once there
        // is room.
        owed_ -= 1.f;
        if (static_cast<int>(particles_.size()) < config_.maxParticles)
            emit();
    }
    if (config_.duration >= 0.f && elapsed_ >= config_.duration)
        active_ = false;
}

void ParticleSystem::draw(Renderer& renderer, const DrawState& state)
{
    if (particles_.empty() || state.opacity == 0)
        return;
    std::vector<Vertex> verts;
    std::vector<int> indices;
    constexpr int kDiscSides = 8;
    verts.reserve(particles_.size() * (texture_ ? 4 : kDiscSides + 1));
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.life, 0.f, 1.f);
        const Color4B& s = config_.startColour;
        const Color4B& e = config_.endColour;
        // Fades between the two colours, then applies the node's tint and opacity: 200 to 100 at t
        // 0.5 gives 150, and a tint of 128 makes it 150 * 128 / 255 = 75.
        const Color4B c{static_cast<uint8_t>(mix(s.r, e.r, t) * state.colour.r / 255),
                        static_cast<uint8_t>(mix(s.g, e.g, t) * state.colour.g / 255),
                        static_cast<uint8_t>(mix(s.b, e.b, t) * state.colour.b / 255),
                        static_cast<uint8_t>(mix(s.a, e.a, t) * state.opacity / 255)};
        const float half = (config_.startSize + (config_.endSize - config_.startSize) * t) * 0.5f;
        if (half <= 0.f)
            continue;
        // Indices count from the start of the shared vertex list, so base must be read before this
        // particle's corners are added.
        const int base = static_cast<int>(verts.size());
        if (texture_) {
            verts.push_back({state.world.apply(p.pos + Vec2{-half, -half}), c, {0, 1}});
            verts.push_back({state.world.apply(p.pos + Vec2{half, -half}), c, {1, 1}});
            verts.push_back({state.world.apply(p.pos + Vec2{half, half}), c, {1, 0}});
            verts.push_back({state.world.apply(p.pos + Vec2{-half, half}), c, {0, 0}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            continue;
        }
        verts.push_back({state.world.apply(p.pos), c, {}});
        for (int i = 0; i < kDiscSides; ++i) {
            const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kDiscSides;
            verts.push_back({state.world.apply(p.pos + Vec2{std::cos(a), std::sin(a)} * half), c, {}});
            // One triangle per side around the centre at base. The modulo closes the ring: side 7
            // uses base + 8 and base + 1.
            indices.insert(indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % kDiscSides});
        }
    }
    // Every particle may have been skipped for having no size, which leaves nothing to draw.
    if (!indices.empty())
        renderer.drawTriangles(texture_.get(), verts, indices, config_.blend);
}

} // namespace engine
