// The scroll bar beside a scroll view.
#include "core/CommonFunc.hpp"

#include "core/Global.hpp"
#include "engine/Director.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <gtest/gtest.h>

namespace {

// Checks the bar that CommonFunc::createScrollbar makes for a scroll view: whether it shows, how
// tall it is and where it stands. The fixture puts view and bar in a running scene as siblings, so
// both are placed in the same coordinates. A test sets the container size, then a content offset,
// and reads the bar, which must already be up to date without a frame being run.
class ScrollBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
        Global::reset();
        // The bar's picture: 12 x 60 points.
        engine::SpriteFrameCache::getInstance().addSpriteFrame(
            engine::SpriteFrame::create(nullptr, "slipping.png", engine::Rect(0, 0, 12, 60)), "slipping.png");
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        view = engine::ScrollView::create({200, 300});
        view->setPosition(100, 50);
        scene->addChild(view);
        // The callback counts its calls, so a test can tell that scrolling still reaches the
        // caller's own hook.
        bar = CommonFunc::createScrollbar(view, [this] { ++hooked; });
        scene->addChild(bar);
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
    }
    engine::ScenePtr scene;
    std::shared_ptr<engine::ScrollView> view;
    engine::NodePtr bar;
    int hooked = 0;
};

} // namespace

TEST_F(ScrollBarTest, ContentShorterThanTheViewShowsNoBar)
{
    view->setContainerSize({200, 200});
    view->setContentOffset(view->minContainerOffset());
    EXPECT_FALSE(bar->isVisible());
    EXPECT_GE(hooked, 1);
}

TEST_F(ScrollBarTest, TheBarShowsTheViewsShareAndFollowsTheOffset)
{
    view->setContainerSize({200, 600});
    view->setContentOffset(view->minContainerOffset());   // at the top of the list
    ASSERT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 150.f);  // 300 / 600 of the view
    // 50 + 300 - 75 = 275: half the bar's height below the view's top edge at 350. At the bottom
    // the same half height is added to the lower edge instead, giving 125.
    EXPECT_FLOAT_EQ(bar->getPositionY(), 50.f + 300.f - 75.f);
    EXPECT_FLOAT_EQ(bar->getPositionX(), 100.f + 200.f + 5.f);
    view->setContentOffset({0, 0});                        // at the bottom
    EXPECT_FLOAT_EQ(bar->getPositionY(), 50.f + 75.f);
}

TEST_F(ScrollBarTest, AVeryLongListGivesABarOfThePicturesOwnHeight)
{
    view->setContainerSize({200, 30000});
    view->setContentOffset(view->minContainerOffset());
    // The plain share would be 300 / 30000 of 300, or 3 points, so the picture's height of 60 is
    // the lower limit.
    EXPECT_FLOAT_EQ(bar->getContentSize().height, 60.f);
}

// A panel popping in starts at scale 0: a scroll then still puts the bar beside the view.
TEST_F(ScrollBarTest, AScrollWhileThePanelIsAtScaleZeroStillPlacesTheBarBesideTheView)
{
    auto panel = engine::Node::create();
    panel->setPosition(40, 30);
    scene->addChild(panel);
    view->removeFromParent();
    bar->removeFromParent();
    panel->addChild(view);
    panel->addChild(bar);
    panel->setScale(0.f);
    view->setContainerSize({200, 600});
    view->setContentOffset(view->minContainerOffset());
    panel->setScale(1.f);
    ASSERT_TRUE(bar->isVisible());
    // The numbers match those without a panel, because positions are relative to the parent and
    // the panel's own 40, 30 does not enter.
    EXPECT_FLOAT_EQ(bar->getPositionX(), 100.f + 200.f + 5.f);
    EXPECT_FLOAT_EQ(bar->getPositionY(), 50.f + 300.f - 75.f);
}
