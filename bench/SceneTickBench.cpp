// One frame of a busy scene: 2,000 nodes, 500 running actions, 200 scheduled callbacks; one
// Director tick plus one draw into the null renderer.
#include "engine/Actions.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/Renderer.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace engine;

// A flat quad the size of its content, so the draw walk does the work a sprite's would.
class QuadNode : public Node {
public:
    static std::shared_ptr<QuadNode> create() { return std::make_shared<QuadNode>(); }

protected:
    void draw(Renderer& renderer, const DrawState& state) override
    {
        const Size s = getContentSize();
        // The corners go round the edge, not in a Z, each moved to world space by the transform
        // the draw walk passes in.
        const Vec2 corners[4] = {state.world.apply({0.f, 0.f}), state.world.apply({s.width, 0.f}),
                                 state.world.apply({s.width, s.height}), state.world.apply({0.f, s.height})};
        drawQuad(renderer, nullptr, corners, Color4B(state.colour, state.opacity));
    }
};

constexpr int kGroups = 40;
constexpr int kPerGroup = 49; // 40 groups + 40 x 49 leaves = 2,000 nodes
// Action i goes to leaf 3i. The last is 3 x 499 = 1497, below the 1,960 leaves, so no leaf gets
// two.
constexpr int kActions = 500;
constexpr int kCallbacks = 200;

ActionPtr makeAction(int i)
{
    switch (i % 4) {
    case 0:
        return RepeatForever::create(
            Sequence::create({MoveBy::create(1.f, {20.f, 0.f}), MoveBy::create(1.f, {-20.f, 0.f})}));
    case 1:
        return RepeatForever::create(RotateBy::create(2.f, 360.f));
    case 2:
        return RepeatForever::create(Sequence::create({FadeTo::create(0.5f, 60), FadeTo::create(0.5f, 255)}));
    default:
        return RepeatForever::create(Spawn::create({
            EaseSineOut::create(ScaleTo::create(0.75f, 1.2f)),
            Sequence::create({TintTo::create(0.5f, 255, 128, 128), TintTo::create(0.25f, 255, 255, 255)}),
        }));
    }
}

void BM_SceneTick(benchmark::State& state)
{
    auto& director = Director::getInstance();
    director.reset();
    auto backend = createNullBackend(BackendOptions{});
    director.setBackend(backend.get());
    auto scene = Scene::create();
    director.runWithScene(scene);

    std::vector<NodePtr> leaves;
    leaves.reserve(kGroups * kPerGroup);
    for (int g = 0; g < kGroups; ++g) {
        auto group = Node::create();
        // Groups stand in 8 columns and 5 rows. Their leaves form a 7 x 7 block whose last
        // position is 66, 162, within the 80 x 190 spacing.
        group->setPosition(static_cast<float>(g % 8) * 80.f, static_cast<float>(g / 8) * 190.f);
        scene->addChild(group, g % 3);
        for (int k = 0; k < kPerGroup; ++k) {
            auto leaf = QuadNode::create();
            leaf->setContentSize({16.f, 16.f});
            leaf->setAnchorPoint({0.5f, 0.5f});
            leaf->setPosition(static_cast<float>(k % 7) * 11.f, static_cast<float>(k / 7) * 27.f);
            // The z-orders cycle through 0 to 4, so drawing order differs from the order of
            // adding.
            group->addChild(leaf, k % 5);
            leaves.push_back(leaf);
        }
    }
    // Spread the actions and callbacks over different leaves.
    for (int i = 0; i < kActions; ++i)
        leaves[static_cast<size_t>(i * 3) % leaves.size()]->runAction(makeAction(i));
    // The callbacks hold this by reference, so it has to outlive the last tick.
    long callbackRuns = 0;
    for (int i = 0; i < kCallbacks; ++i) {
        auto& leaf = leaves[static_cast<size_t>(i * 7 + 1) % leaves.size()];
        // Captured raw, since a shared pointer would let the leaf's own callback keep it alive.
        // The leaves vector owns the node throughout the run.
        Node* n = leaf.get();
        // Half run every frame, half on an interval, as game timers do.
        const float interval = (i % 2 == 0) ? 0.f : 0.1f;
        leaf->schedule([n, &callbackRuns](float dt) { ++callbackRuns; n->setRotation(n->getRotation() + dt); },
                       "bench" + std::to_string(i), interval);
    }

    // At this step a 0.1 s timer comes due about every sixth tick, so an average tick runs the 100
    // every-frame callbacks and about 17 of the others.
    const float dt = 1.f / 60.f;
    for (auto _ : state) {
        director.tick(dt);
        director.drawScene();
    }
    benchmark::DoNotOptimize(callbackRuns);
    // Taken before the reset, and covers the last drawn frame only, not the sum over iterations.
    state.counters["draw_calls"] = backend->renderer().drawCallsThisFrame();
    state.counters["actions"] = static_cast<double>(director.getActionManager().size());

    director.reset();
    // The director was given a plain pointer to a backend this function owns, so it must let go
    // before the return destroys it.
    director.setBackend(nullptr);
}
BENCHMARK(BM_SceneTick)->Unit(benchmark::kMicrosecond);

} // namespace
