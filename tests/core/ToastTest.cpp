// The toast bubble and the battle's tip bubble.
#include "core/BattleHelpers.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"

#include <gtest/gtest.h>

namespace {

// Checks how long a toast stays, where it stands and what removes it, and that the battle's tip
// bubble fits its text. showToast takes an anchor node in a running scene, and CommonFunc::Toast
// refers weakly to the bubble on show, so a test locks it to look at it. Time passes only through
// run, which ticks the director in small steps. Tips from Global::guildTipsInfo go into a plain
// node and need no frames.
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        Global::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        anchor = engine::Node::create();
        anchor->setContentSize({100, 40});
        anchor->setPosition(270, 400);
        scene->addChild(anchor);
    }
    void TearDown() override
    {
        CommonFunc::reset();
        engine::Director::getInstance().reset();
    }
    // Steps of 0.05 s. The small margin keeps rounding in the sum from adding a frame: run(0.15f)
    // is meant to be three ticks, even if t has only reached a hair under 0.15 by then.
    void run(float seconds)
    {
        for (float t = 0.f; t < seconds - 1e-4f; t += 0.05f)
            engine::Director::getInstance().tick(0.05f);
    }
    engine::ScenePtr scene;
    engine::NodePtr anchor;
};

} // namespace

TEST_F(ToastTest, ItStaysOneSecondOrItsBytesOverThirtySix)
{
    // Five bytes would give 0.14 s, so the lower limit of one second applies; 36 bytes just reach
    // it, and 72 / 36 gives 2.
    EXPECT_FLOAT_EQ(CommonFunc::toastSeconds("short"), 1.f);
    EXPECT_FLOAT_EQ(CommonFunc::toastSeconds(std::string(36, 'a')), 1.f);
    EXPECT_FLOAT_EQ(CommonFunc::toastSeconds(std::string(72, 'a')), 2.f);
    // Twenty-four Chinese characters are 72 bytes.
    std::string chinese;
    for (int i = 0; i < 24; ++i)
        chinese += "字";
    EXPECT_FLOAT_EQ(CommonFunc::toastSeconds(chinese), 2.f);
}

TEST_F(ToastTest, ALongToastFadesAfterItsTimeAndIsGoneAQuarterSecondLater)
{
    // 72 bytes stay for 2 s. At 1.95 s the bubble is still opaque, at 2.1 s it is fading but
    // attached, and at 2.35 s it is past the end at 2.25 s.
    CommonFunc::showToast(anchor, std::string(72, 'a'));
    auto bubble = CommonFunc::Toast.lock();
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->getLocalZOrder(), 7777);
    run(1.95f);
    EXPECT_EQ(bubble->getOpacity(), 255);
    run(0.15f);
    EXPECT_LT(bubble->getOpacity(), 255);
    EXPECT_TRUE(bubble->getParent());
    run(0.25f);
    EXPECT_FALSE(bubble->getParent());
    // The local pointer still keeps the bubble alive, so the weak one can be empty only because it
    // was cleared when the toast went.
    EXPECT_FALSE(CommonFunc::Toast.lock());
}

TEST_F(ToastTest, ItSitsAboveTheNodeAndASecondToastReplacesTheFirst)
{
    CommonFunc::showToast(anchor, "first");
    auto first = CommonFunc::Toast.lock();
    ASSERT_TRUE(first);
    // 270 plus half the anchor's width of 100. Upwards it is the anchor's bottom at 400, its
    // height of 40 and a gap of 40.
    EXPECT_FLOAT_EQ(first->getPositionX(), 320.f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 400.f + 40.f + 40.f);
    CommonFunc::showToast(anchor, "second");
    EXPECT_FALSE(first->getParent());
    ASSERT_TRUE(CommonFunc::Toast.lock());
    EXPECT_NE(CommonFunc::Toast.lock(), first);
    // Empty text has to be turned away before the old toast is removed, so "second" stays on show.
    CommonFunc::showToast(anchor, "");
    EXPECT_TRUE(CommonFunc::Toast.lock()) << "an empty text shows nothing and removes nothing";
}

// A skill's description runs to three lines: the last one stood on the bubble's bottom edge, with
// the spare room all above the first.
TEST_F(ToastTest, ItsTextStandsInTheMiddleOfItsBubble)
{
    CommonFunc::showToast(anchor, "The onion swordsman slashes a nearby enemy twice a swing, dealing physical damage.");
    auto bubble = CommonFunc::Toast.lock();
    ASSERT_TRUE(bubble);
    ASSERT_EQ(bubble->getChildrenCount(), 1u);
    auto label = std::dynamic_pointer_cast<engine::Label>(bubble->getChildren().front());
    ASSERT_TRUE(label);
    // The text must wrap for this test to mean anything, as uneven room shows up with several
    // lines.
    ASSERT_GT(label->getLineCount(), 1u);
    const engine::Size b = bubble->getContentSize();
    const engine::Size l = label->getContentSize();
    // The label is placed by its centre, so half its size is taken off to get the left and bottom
    // margins. With a bubble 300 wide and a label 260 wide at 150, left is 20, and 300 - 20 - 260
    // gives the same 20 on the right.
    const float left = label->getPositionX() - l.width / 2.f, bottom = label->getPositionY() - l.height / 2.f;
    EXPECT_FLOAT_EQ(left, b.width - left - l.width);
    EXPECT_FLOAT_EQ(bottom, b.height - bottom - l.height);
    EXPECT_GT(bottom, 0.f);
}

TEST_F(ToastTest, ItIsKeptFivePointsInsideTheWindowOnEverySide)
{
    // The toast would be centred at 600 + 50 = 650, beyond the window's width of 640, so it is
    // pushed back until its right edge is at 635.
    anchor->setPosition(600, 400);
    CommonFunc::showToast(anchor, "a toast near the right edge of the screen");
    auto bubble = CommonFunc::Toast.lock();
    ASSERT_TRUE(bubble);
    const float w = bubble->getContentSize().width;
    EXPECT_FLOAT_EQ(bubble->getPositionX() + w / 2.f, 640.f - 5.f);
    anchor->setPosition(-80, 400);
    CommonFunc::showToast(anchor, "a toast near the left edge");
    bubble = CommonFunc::Toast.lock();
    EXPECT_FLOAT_EQ(bubble->getPositionX() - bubble->getContentSize().width / 2.f, 5.f);
    // Above a node at the top, and below one at the bottom, it stops five points inside too.
    anchor->setPosition(270, 940);
    CommonFunc::showToast(anchor, "a toast at the top of the screen");
    bubble = CommonFunc::Toast.lock();
    EXPECT_FLOAT_EQ(bubble->getPositionY() + bubble->getContentSize().height / 2.f, 960.f - 5.f);
    anchor->setPosition(270, 10);
    // The last argument shifts the toast down by 200 points, which takes it past the lower edge of
    // the window.
    CommonFunc::showToast(anchor, "a toast below a node at the bottom", 0.f, -200.f);
    bubble = CommonFunc::Toast.lock();
    EXPECT_FLOAT_EQ(bubble->getPositionY() - bubble->getContentSize().height / 2.f, 5.f);
}

TEST_F(ToastTest, TheNextTouchRemovesItAndStillReachesTheScreen)
{
    int below = 0;
    auto screen = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch&) {
        ++below;
        return true;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen.get());
    scene->addChild(screen);
    CommonFunc::showToast(anchor, "tap anywhere");
    auto bubble = CommonFunc::Toast.lock();
    // The beginning of a touch is enough to remove the toast. Its touch layer must not claim that
    // touch, or the listener of the screen below would not count it.
    engine::Director::getInstance().getEventDispatcher().dispatchTouchBegan(1, {10, 10});
    EXPECT_FALSE(bubble->getParent());
    EXPECT_FALSE(CommonFunc::ToastTouchLayer.lock());
    EXPECT_EQ(below, 1);
}

TEST_F(ToastTest, ItGoesWithItsScene)
{
    CommonFunc::showToast(anchor, "leaving");
    auto bubble = CommonFunc::Toast.lock();
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // replaceScene takes effect within a tick, so the old scene and its toast are still there
    // until the director runs.
    engine::Director::getInstance().tick(0.01f);
    engine::Director::getInstance().tick(0.01f);
    EXPECT_FALSE(CommonFunc::Toast.lock());
    EXPECT_FALSE(bubble->getParent());
}

TEST_F(ToastTest, ALongTipShrinksToStayOnTheScreen)
{
    // The width limit depends on the window size, which Global::reset in SetUp may have changed,
    // so it is set here. 640 leaves at most 600 for the text, and the bubble's margin of 16 makes
    // 616.
    Global::winSize = {640.f, 960.f};
    auto parent = engine::Node::create();
    auto label = std::dynamic_pointer_cast<engine::Label>(
        Global::guildTipsInfo(parent, "Tap an obstacle and your heroes focus all of their attacks on it at once"));
    ASSERT_TRUE(label);
    EXPECT_LE(label->getContentSize().width, 600.f);
    // The text is made to fit by a smaller font and not by wrapping, hence the single line checked
    // next.
    EXPECT_LT(label->getFittedFontSize(), label->getFontSize());
    EXPECT_EQ(label->getLineCount(), 1u);
    EXPECT_LE(parent->getChildren().front()->getContentSize().width, 616.f);
}

TEST_F(ToastTest, TheTipBubbleFitsItsTextWithAMargin)
{
    auto parent = engine::Node::create();
    auto label = Global::guildTipsInfo(parent, "HintGuildInfo30");
    ASSERT_TRUE(label);
    ASSERT_EQ(parent->getChildrenCount(), 2u);
    // The background has to come before the label among the children, or it would be drawn over
    // the text.
    auto back = parent->getChildren().front();
    EXPECT_EQ(back->getLocalZOrder(), 0);
    EXPECT_FLOAT_EQ(back->getContentSize().width, label->getContentSize().width + 16.f);
    EXPECT_FLOAT_EQ(back->getContentSize().height, label->getContentSize().height + 6.f);
}
