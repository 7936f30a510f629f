// The particle emitter: the same seed and steps give the same particles; a duration ends emission.
#include "engine/Director.hpp"
#include "engine/ParticleSystem.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        config.emissionRate = 30.f;
        config.life = 0.5f;
        config.lifeVar = 0.2f;
        config.speedVar = 50.f;
        config.angleVar = 40.f;
        config.gravity = {0, -100};
    }
    void TearDown() override { Director::getInstance().reset(); }

    void run(float seconds)
    {
        // Takes whole steps, so the time can overshoot: run(0.55f) makes six ticks, 0.6 seconds.
        for (float t = 0.f; t < seconds; t += 0.1f)
            Director::getInstance().tick(0.1f);
    }

    ScenePtr scene;
    ParticleConfig config;
};

} // namespace

TEST_F(ParticleSystemTest, SameSeedAndStepsGiveTheSameParticles)
{
    auto a = ParticleSystem::create(config);
    auto b = ParticleSystem::create(config);
    // Set after a and b were created, so only `other` starts from this seed.
    config.seed = 99;
    auto other = ParticleSystem::create(config);
    for (auto& p : {a, b, other})
        scene->addChild(p);
    run(1.f);

    // Makes sure that the loop below has particles to compare.
    ASSERT_GT(a->getParticleCount(), 5u);
    ASSERT_EQ(a->getParticleCount(), b->getParticleCount());
    bool differs = false;
    for (size_t i = 0; i < a->getParticleCount(); ++i) {
        EXPECT_EQ(a->getParticles()[i].pos, b->getParticles()[i].pos);
        EXPECT_EQ(a->getParticles()[i].life, b->getParticles()[i].life);
        // Lifetimes vary with the seed, so `other` may hold fewer particles than a.
        if (i < other->getParticleCount() && !(other->getParticles()[i].pos == a->getParticles()[i].pos))
            differs = true;
    }
    EXPECT_TRUE(differs) << "another seed gives other particles";
}

TEST_F(ParticleSystemTest, EmitsForItsDurationThenDiesOut)
{
    config.duration = 0.5f;
    config.life = 0.8f;   // none dies while the burst is counted
    config.lifeVar = 0.f;
    auto burst = ParticleSystem::create(config);
    scene->addChild(burst);
    run(0.55f);
    EXPECT_FALSE(burst->isActive());
    EXPECT_NEAR(static_cast<float>(burst->getParticleCount()), 15.f, 1.f) << "30 a second for half a second";
    // Brings the total to 1.6 seconds, past the last possible death at about 0.5 + 0.8 = 1.3.
    run(1.f);
    EXPECT_TRUE(burst->isFinished()) << "every particle has lived out its life";
}

TEST_F(ParticleSystemTest, StandsStillOffStage)
{
    auto idle = ParticleSystem::create(config);
    run(1.f);
    EXPECT_EQ(idle->getParticleCount(), 0u);
}
