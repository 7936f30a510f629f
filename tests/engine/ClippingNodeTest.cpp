// Clipping to a stencil's box, inverted clipping around it, and plain rectangle clips.
#include "engine/ClippingNode.hpp"
#include "engine/Director.hpp"
#include "engine/Layer.hpp"
#include "tests/engine/RecordingRenderer.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class ClippingNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        // The hole: a 100 x 50 box at (200, 300) in the clipping node's space.
        stencil = LayerColor::create({255, 255, 255, 255}, 100, 50);
        stencil->setPosition(200, 300);
        clip = ClippingNode::create(stencil);
        // The child fills the screen, so the clip alone decides what part of it shows.
        clip->addChild(LayerColor::create({0, 0, 255, 255}));   // the whole screen
    }
    void TearDown() override { Director::getInstance().reset(); }

    // Visits the tree from a default DrawState, with no outer transform or clip, so the recorded
    // clips come from the nodes under root alone.
    std::vector<testsupport::RecordingRenderer::Call> draw(const NodePtr& root)
    {
        testsupport::RecordingRenderer rec;
        root->visit(rec, DrawState{});
        return rec.calls;
    }

    NodePtr stencil;
    std::shared_ptr<ClippingNode> clip;
};

float areaOf(const Rect& r) { return r.size.width * r.size.height; }

} // namespace

TEST_F(ClippingNodeTest, ChildrenShowOnlyInsideTheStencilsBox)
{
    clip->setPosition(10, 20);
    clip->setScale(2.f);
    const auto calls = draw(clip);
    ASSERT_EQ(calls.size(), 1u) << "the stencil itself is not drawn";
    // The box follows the node's scale and then its position: x is 200 * 2 + 10 = 410, y is 300 *
    // 2 + 20 = 620, and the size doubles to 200 x 100.
    EXPECT_EQ(calls[0].clip, std::optional<Rect>(Rect(410, 620, 200, 100)));
}

TEST_F(ClippingNodeTest, InvertedShowsChildrenEverywhereButTheHole)
{
    clip->setInverted(true);
    const Rect hole(200, 300, 100, 50);
    const Rect screen(0, 0, 640, 960);
    const auto calls = draw(clip);
    // The child is drawn once per strip around the hole. Four strips are enough to surround a box,
    // and the way they are cut is left open.
    ASSERT_GE(calls.size(), 2u);
    ASSERT_LE(calls.size(), 4u);
    float covered = 0.f;
    for (size_t i = 0; i < calls.size(); ++i) {
        ASSERT_TRUE(calls[i].clip.has_value());
        const Rect c = *calls[i].clip;
        EXPECT_EQ(areaOf(c.intersection(hole)), 0.f) << "no strip reaches into the hole";
        // A strip equal to its own intersection with the screen lies wholly inside it.
        EXPECT_EQ(c.intersection(screen), c);
        for (size_t j = 0; j < i; ++j)
            EXPECT_EQ(areaOf(c.intersection(*calls[j].clip)), 0.f) << "strips do not overlap";
        covered += areaOf(c);
    }
    // Strips that stay on screen, miss the hole and do not overlap must fill the rest exactly if
    // their areas add up: 614400 - 5000 = 609400.
    EXPECT_FLOAT_EQ(covered, areaOf(screen) - areaOf(hole));
}

TEST_F(ClippingNodeTest, InvertedStaysInsideAnOuterClip)
{
    clip->setInverted(true);
    // The window holds the whole hole with room on each side, so the expected area is simply 60000
    // - 5000 = 55000.
    const Rect window(150, 250, 300, 200);
    auto outer = ClippingRectangleNode::create(window);
    outer->addChild(clip);
    float covered = 0.f;
    for (const auto& call : draw(outer)) {
        ASSERT_TRUE(call.clip.has_value());
        EXPECT_EQ(call.clip->intersection(window), *call.clip);
        covered += areaOf(*call.clip);
    }
    EXPECT_FLOAT_EQ(covered, areaOf(window) - 100.f * 50.f);

    // With the outer clip off, the stencil's box is the only one left, unmoved because this node
    // was never positioned or scaled.
    outer->setClippingEnabled(false);
    clip->setInverted(false);
    const auto calls = draw(outer);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].clip, std::optional<Rect>(Rect(200, 300, 100, 50)));
}

TEST_F(ClippingNodeTest, StencilRunsOnStageWithItsClippingNode)
{
    auto scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    scene->addChild(clip);
    // The stencil was passed to create and never added as a child, so the clipping node itself has
    // to take it on and off the stage.
    EXPECT_TRUE(stencil->isRunning());
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
}
