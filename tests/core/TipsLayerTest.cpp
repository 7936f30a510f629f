// The tips layer: shown over the current main scene, closed by a touch outside its node.
#include "core/TipsLayer.hpp"

#include "core/LoadingScene.hpp"
#include "engine/Director.hpp"

#include <gtest/gtest.h>

namespace {

// Checks the layer that TipsLayer::create puts over a scene with a given node on it, and which
// touches close it. The parent is taken from LoadingScene::mInstance, so the fixture sets that as
// well as running the scene. Touches go through the director's dispatcher, where the layer
// competes with whatever lies below.
class TipsLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        LoadingScene::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        LoadingScene::mInstance = scene;
        popup = engine::Node::create();
        popup->setContentSize({200, 100});
        popup->setPosition(300, 400);
    }
    void TearDown() override
    {
        LoadingScene::reset();
        engine::Director::getInstance().reset();
    }
    // Begins and ends at the same point. Both halves are needed, as the layer claims a touch when
    // it begins and decides about closing when it ends.
    void touchAt(engine::Vec2 p)
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, p);
        d.dispatchTouchEnded(1, p);
    }
    engine::ScenePtr scene;
    engine::NodePtr popup;
};

} // namespace

TEST_F(TipsLayerTest, ATouchEndingOutsideTheNodesBoxCloses)
{
    auto layer = TipsLayer::create(popup);
    EXPECT_EQ(layer->getParent(), scene.get());
    EXPECT_EQ(layer->getLocalZOrder(), 1000);
    EXPECT_EQ(layer->getOpacity(), 110);
    // The node is 200 x 100 around 300, 400, so its box runs from 200 to 400 across and from 350
    // to 450 up. 399, 449 is just inside the corner and 401, 400 just past the right edge.
    touchAt({399, 449});
    EXPECT_TRUE(layer->getParent()) << "inside the box";
    touchAt({401, 400});
    EXPECT_FALSE(layer->getParent());
    EXPECT_FALSE(popup->isRunning()) << "the node goes with it";
}

TEST_F(TipsLayerTest, TheLayerTakesTouchesFromTheScreenBelowUntilToldNotTo)
{
    int below = 0;
    auto screen = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch&) {
        // Returning true claims the touch, so the counter rises only when the tips layer has let
        // it through.
        ++below;
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen.get());
    scene->addChild(screen);
    auto layer = TipsLayer::create(popup);
    touchAt({300, 400});
    EXPECT_EQ(below, 0);
    // Unclaimed, the touch goes on to the screen below, and its end is not reported to the layer,
    // which therefore stays open.
    layer->setTouched(false);
    touchAt({300, 400});
    EXPECT_EQ(below, 1);
    EXPECT_TRUE(layer->getParent()) << "a touch it did not claim does not close it";
}

TEST_F(TipsLayerTest, ItGoesIntoTheSceneBeingStartedNotTheOneShown)
{
    auto next = engine::Scene::create();
    // The running scene is still the old one; only mInstance points to the new one, and it decides
    // the parent.
    LoadingScene::mInstance = next;   // a loading screen runs meanwhile
    auto layer = TipsLayer::create(popup);
    EXPECT_EQ(layer->getParent(), next.get());
}
