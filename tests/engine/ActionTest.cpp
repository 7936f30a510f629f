// Actions: end states, timing of sequences, spawns and repeats, long frames, pause and time scale,
// tags, and functions that stop or remove their own node mid-action.
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Node.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives each test a running scene with one childless node at its default state. The director is a
// singleton shared by the whole test program, so it is reset both before and after a test;
// otherwise actions or a time scale left by one test would leak into the next.
class ActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
    }
    void TearDown() override { Director::getInstance().reset(); }

    // Plays `times` separate frames of `dt` seconds. tick(0.2f, 3) is three frames and not one of
    // 0.6 s, a difference that matters wherever a test is about leftover time within a frame.
    static void tick(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            Director::getInstance().tick(dt);
    }

    ScenePtr scene;
    // Besides the scene, this pointer is what keeps the node alive, so the tests on destruction
    // reset it before they expect the node to be gone.
    NodePtr node;
};

// For positions reached partway or by adding up deltas, where float rounding is expected. End
// states that must be hit exactly are compared with EXPECT_EQ instead.
void expectAt(const Node& n, float x, float y, float tolerance = 1e-3f)
{
    EXPECT_NEAR(n.getPositionX(), x, tolerance);
    EXPECT_NEAR(n.getPositionY(), y, tolerance);
}

} // namespace

// Easing -------------------------------------------------------------------------------------

TEST(Easing, EveryCurveEndsExactlyAndBendsItsOwnWay)
{
    enum class Quarter { Behind, Ahead };
    struct Row {
        const char* name;
        std::function<float(float)> curve;
        Quarter atQuarter; // behind or ahead of linear progress at t = 0.25
        bool overshoots;   // passes 1 on the way
    };
    // Curves that need a further parameter are wrapped in a lambda so that each row has the
    // one-argument form. In the power curves a rate of 2 squares the time when easing in, so a
    // quarter of the time gives 0.0625 of the way.
    const std::vector<Row> rows = {
        {"in", [](float t) { return easing::easeIn(t, 2.f); }, Quarter::Behind, false},
        {"out", [](float t) { return easing::easeOut(t, 2.f); }, Quarter::Ahead, false},
        {"in-out", [](float t) { return easing::easeInOut(t, 3.f); }, Quarter::Behind, false},
        {"sine in", easing::sineIn, Quarter::Behind, false},
        {"sine out", easing::sineOut, Quarter::Ahead, false},
        {"back out", easing::backOut, Quarter::Ahead, true},
        {"elastic out", [](float t) { return easing::elasticOut(t, 0.3f); }, Quarter::Ahead, true},
        {"bounce out", easing::bounceOut, Quarter::Ahead, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Both ends are compared without tolerance, because an eased action can land exactly on
        // its target only if its curve returns exactly 1 at the end.
        EXPECT_EQ(row.curve(0.f), 0.f);
        EXPECT_EQ(row.curve(1.f), 1.f);
        if (row.atQuarter == Quarter::Behind)
            EXPECT_LT(row.curve(0.25f), 0.25f);
        else
            EXPECT_GT(row.curve(0.25f), 0.25f);
        // Samples 0.01 to 0.99. The end point is left out since it was checked above and says
        // nothing about overshoot.
        float highest = 0.f;
        for (int i = 1; i < 100; ++i)
            highest = std::max(highest, row.curve(static_cast<float>(i) / 100.f));
        // Compares two truth values, so it fails both for a curve that passes 1 when it should not
        // and for one that should but does not. The margin of 0.0001 keeps rounding near 1 from
        // counting as overshoot.
        EXPECT_EQ(highest > 1.0001f, row.overshoots) << "highest " << highest;
    }
    // In-out is half in, half out.
    EXPECT_NEAR(easing::easeInOut(0.5f, 3.f), 0.5f, 1e-6f);
    // Together with the in-out row, which is behind at 0.25, this shows the bend changing sides at
    // the middle.
    EXPECT_GT(easing::easeInOut(0.75f, 3.f), 0.75f);
}

TEST_F(ActionTest, EasedMovesEndExactlyOnTheirTarget)
{
    using Make = std::function<ActionEasePtr(ActionIntervalPtr)>;
    // Each factory wraps whatever interval it is given, so the loop can run the same move under
    // every ease.
    const std::vector<std::pair<const char*, Make>> eases = {
        {"in", [](ActionIntervalPtr a) { return EaseIn::create(a, 2.5f); }},
        {"out", [](ActionIntervalPtr a) { return EaseOut::create(a, 2.5f); }},
        {"in-out", [](ActionIntervalPtr a) { return EaseInOut::create(a, 2.5f); }},
        {"sine in", [](ActionIntervalPtr a) { return EaseSineIn::create(a); }},
        {"sine out", [](ActionIntervalPtr a) { return EaseSineOut::create(a); }},
        {"back out", [](ActionIntervalPtr a) { return EaseBackOut::create(a); }},
        {"elastic out", [](ActionIntervalPtr a) { return EaseElasticOut::create(a); }},
        {"bounce out", [](ActionIntervalPtr a) { return EaseBounceOut::create(a); }},
    };
    for (const auto& [name, make] : eases) {
        SCOPED_TRACE(name);
        auto n = Node::create();
        n->setPosition(3.3f, -7.1f);
        scene->addChild(n);
        // Neither the start nor the target is a round number in binary, so a result computed as
        // start plus difference could miss by a rounding error. The exact comparison below would
        // catch that.
        n->runAction(make(MoveTo::create(0.7f, {123.4f, 56.7f})));
        tick(0.3f);
        // 0.3 s of 0.7 s are used, so the move must still be running; the next two frames of 0.2 s
        // bring the sum to the duration.
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        tick(0.2f);
        tick(0.2f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPosition(), Vec2(123.4f, 56.7f));
    }
}

TEST_F(ActionTest, BackOutOvershootsTheTargetOnTheWay)
{
    node->runAction(EaseBackOut::create(MoveTo::create(1.f, {100.f, 0.f})));
    // At 0.7 of the time the curve is already past 1, which puts the node beyond x = 100 before it
    // settles back.
    tick(0.7f);
    EXPECT_GT(node->getPositionX(), 100.f);
    tick(0.3f);
    EXPECT_EQ(node->getPositionX(), 100.f);
}

// Completion ---------------------------------------------------------------------------------

TEST_F(ActionTest, AnIntervalCountsItsFirstStepAndEndsWhenTheStepsSumToItsDuration)
{
    node->runAction(MoveTo::create(1.f, {100.f, 0.f}));
    tick(0.25f);
    // The very first frame counts in full: 0.25 s of a 1 s move gives 25. An action that only took
    // its start position on that frame would still be at 0.
    expectAt(*node, 25.f, 0.f);

    struct Row {
        float duration;
        float dt;
        int steps;
    };
    // Float frame times can sum to a hair under the duration (3 x 0.1 < 0.3 in floats).
    const std::vector<Row> rows = {{1.f, 0.25f, 4}, {0.3f, 0.1f, 3}, {1.f, 1.f / 60.f, 60}, {0.7f, 0.7f / 7.f, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.duration << " s in steps of " << row.dt);
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(row.duration, {10.f, 0.f}));
        // One frame short of the end the action must still be running, so any tolerance that lets
        // 3 x 0.1 complete 0.3 has to stay well below one frame. For the row with a single step
        // this plays no frame at all, and the action counts as running as soon as it is added.
        tick(row.dt, row.steps - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        tick(row.dt);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPositionX(), 10.f);
    }
}

TEST_F(ActionTest, EveryActionEndsInItsFinalState)
{
    // One action with the check of its end state. The factory is called inside the loop, so each
    // action is created just before it runs on its own node.
    struct Row {
        const char* name;
        std::function<ActionPtr()> make;
        std::function<void(const Node&)> check;
        // Set for the rows where a visible start would prove nothing: Show must change the node,
        // and Blink must hand back the hidden state it found.
        bool startsHidden = false;
    };
    // The expected values follow from the start state set in the loop: MoveBy gives 10 + 5 and 20
    // + 5, ScaleBy 1.5 x 2 and 1.5 x 0.5, and RotateBy 350 + 720 = 1070, which is not wrapped to a
    // full turn. TintBy starts from 255 in each channel, so -55 gives 200, -300 stops at 0 and
    // +100 stays at 255.
    const std::vector<Row> rows = {
        {"MoveTo", [] { return MoveTo::create(0.5f, {100.f, -40.f}); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(100.f, -40.f)); }},
        {"MoveBy", [] { return MoveBy::create(0.5f, {5.f, 5.f}); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(15.f, 25.f)); }},
        {"ScaleTo", [] { return ScaleTo::create(0.5f, 2.f, 3.f); },
         [](const Node& n) { EXPECT_EQ(n.getScaleX(), 2.f); EXPECT_EQ(n.getScaleY(), 3.f); }},
        {"ScaleBy", [] { return ScaleBy::create(0.5f, 2.f, 0.5f); },
         [](const Node& n) { EXPECT_EQ(n.getScaleX(), 3.f); EXPECT_EQ(n.getScaleY(), 0.75f); }},
        {"FadeIn", [] { return FadeIn::create(0.5f); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 255); }},
        {"FadeOut", [] { return FadeOut::create(0.5f); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 0); }},
        {"FadeTo", [] { return FadeTo::create(0.5f, 40); }, [](const Node& n) { EXPECT_EQ(n.getOpacity(), 40); }},
        {"TintTo", [] { return TintTo::create(0.5f, 10, 20, 30); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Color3B{10, 20, 30})); }},
        {"TintBy clamps", [] { return TintBy::create(0.5f, -55, -300, 100); },
         [](const Node& n) { EXPECT_EQ(n.getColor(), (Color3B{200, 0, 255})); }},
        {"RotateTo", [] { return RotateTo::create(0.5f, 10.f); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), 10.f); }},
        {"RotateBy", [] { return RotateBy::create(0.5f, 720.f); },
         [](const Node& n) { EXPECT_EQ(n.getRotation(), 1070.f); }},
        {"BezierTo", [] { return BezierTo::create(0.5f, {{50.f, 200.f}, {-80.f, 90.f}, {0.f, 0.f}}); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(0.f, 0.f)); }},
        {"BezierBy", [] { return BezierBy::create(0.5f, {{0.f, 150.f}, {300.f, 300.f}, {450.f, 350.f}}); },
         [](const Node& n) { expectAt(n, 460.f, 370.f); }},
        {"SpiralTo", [] { return SpiralTo::create(0.5f, {200.f, 300.f}, 720.f); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(200.f, 300.f)); }},
        {"JumpTo", [] { return JumpTo::create(0.5f, {50.f, 20.f}, 80.f, 3); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(50.f, 20.f)); }},
        {"JumpBy", [] { return JumpBy::create(0.5f, {-10.f, 0.f}, 80.f, 2); },
         [](const Node& n) { expectAt(n, 0.f, 20.f); }},
        {"Blink gives back the visibility", [] { return Blink::create(0.5f, 3); },
         [](const Node& n) { EXPECT_FALSE(n.isVisible()); }, true},
        {"DelayTime", [] { return DelayTime::create(0.5f); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(10.f, 20.f)); }},
        {"Place", [] { return Place::create({7.f, 8.f}); },
         [](const Node& n) { EXPECT_EQ(n.getPosition(), Vec2(7.f, 8.f)); }},
        {"Hide", [] { return Hide::create(); }, [](const Node& n) { EXPECT_FALSE(n.isVisible()); }},
        {"Show", [] { return Show::create(); }, [](const Node& n) { EXPECT_TRUE(n.isVisible()); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto n = Node::create();
        // The start values differ from the targets and from plain defaults, so an action that did
        // nothing or ignored its start would show in the checks.
        n->setPosition(10.f, 20.f);
        n->setScale(1.5f);
        n->setOpacity(128);
        n->setRotation(350.f);
        n->setVisible(!row.startsHidden);
        scene->addChild(n);
        n->runAction(row.make());
        // Three frames make 0.6 s against durations of 0.5 s, so the last frame runs 0.1 s over.
        // The end state must be held there and not carried past the target.
        tick(0.2f, 3);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        row.check(*n);
    }
}

TEST_F(ActionTest, CurvesPassWhereTheirShapeSays)
{
    // A spiral half done has turned half its angle around the point at half the distance:
    // a clockwise half turn from the right of the point comes round below it.
    node->setPosition(200.f, 100.f);
    node->runAction(SpiralTo::create(1.f, {100.f, 100.f}, 180.f));
    tick(0.25f);
    const Vec2 quarter = node->getPosition() - Vec2(100.f, 100.f);
    // The distance shrinks evenly with time: it starts at 100, and a quarter of the time leaves
    // 75.
    EXPECT_NEAR(quarter.length(), 75.f, 1e-3f);
    EXPECT_LT(quarter.y, 0.f); // clockwise: the node goes down first
    tick(0.25f);
    // Half of 180 degrees is a quarter turn, and half of the distance is 50, which puts the node
    // straight below the point at (100, 100 - 50).
    expectAt(*node, 100.f, 50.f);

    // Two hops over a move: the first hop peaks a quarter of the way.
    auto jumper = Node::create();
    scene->addChild(jumper);
    jumper->runAction(JumpBy::create(1.f, {100.f, 0.f}, 40.f, 2));
    tick(0.25f);
    // A quarter of the time is the middle of the first hop: x has moved 25 and the height is the
    // full 40.
    expectAt(*jumper, 25.f, 40.f);
    tick(0.25f);
    // Halfway is the landing between the two hops, so the height is back to 0.
    expectAt(*jumper, 50.f, 0.f);

    // A cubic curve halfway is weighted 1:3:3:1 on its four points.
    auto flier = Node::create();
    scene->addChild(flier);
    // The points are offsets from the start, which is itself the first of the four. At half time x
    // = (0 + 3 x 0 + 3 x 100 + 100) / 8 = 50 and y = (0 + 3 x 100 + 3 x 100 + 0) / 8 = 75.
    flier->runAction(BezierBy::create(1.f, {{0.f, 100.f}, {100.f, 100.f}, {100.f, 0.f}}));
    tick(0.5f);
    expectAt(*flier, 50.f, 75.f);

    // RotateTo turns the short way: from 350 to 10 it passes through 0, not back through 180.
    auto turner = Node::create();
    turner->setRotation(350.f);
    scene->addChild(turner);
    turner->runAction(RotateTo::create(1.f, 10.f));
    tick(0.5f);
    // The remainder folds full turns away, so a rotation of 360 and one of 0 both pass. The long
    // way round would be at 180 here and fail.
    EXPECT_NEAR(std::remainder(turner->getRotation(), 360.f), 0.f, 1e-3f);
}

TEST_F(ActionTest, RelativeMovesAtTheSameTimeAddUp)
{
    node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    // A jump of height 0 is a straight move, so the two actions pull along separate axes. Each
    // must add its own step to the current position; one that wrote a position worked out from its
    // own start would wipe out the other's share.
    node->runAction(JumpBy::create(1.f, {0.f, 50.f}, 0.f, 1));
    tick(0.5f);
    expectAt(*node, 50.f, 25.f);
    tick(0.5f);
    expectAt(*node, 100.f, 50.f);
}

// Sequence, Spawn, Repeat, Speed -------------------------------------------------------------

TEST_F(ActionTest, SequenceRunsPartsInTurnCarryingTheLeftoverTime)
{
    // The parts end at 0.5, 0.75 and 1 s, while the frames below end at 0.3, 0.6, 0.9 and 1.2 s,
    // so each part's end falls inside a frame and the rest of that frame must pass to the next
    // part.
    auto seq = Sequence::create(
        {MoveBy::create(0.5f, {100.f, 0.f}), DelayTime::create(0.25f), MoveBy::create(0.25f, {0.f, 100.f})});
    EXPECT_FLOAT_EQ(seq->getDuration(), 1.f);
    node->runAction(seq);
    tick(0.3f);
    // 0.3 s of the first 0.5 s is 60 of 100.
    expectAt(*node, 60.f, 0.f);
    tick(0.3f); // the first move ended at 0.5, the delay runs to 0.75
    expectAt(*node, 100.f, 0.f);
    tick(0.3f); // 0.15 into the last move
    expectAt(*node, 100.f, 60.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    tick(0.3f);
    expectAt(*node, 100.f, 100.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, SpawnRunsPartsTogetherAndLastsAsLongAsTheLongest)
{
    int calls = 0;
    // The parts last 1, 0.5 and 0.25 s. The last one is a Sequence, because a bare callback would
    // run at once and not show that the parts keep their own times.
    auto spawn = Spawn::create({MoveBy::create(1.f, {100.f, 0.f}), FadeOut::create(0.5f),
                                Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
    node->runAction(spawn);
    tick(0.3f);
    expectAt(*node, 30.f, 0.f);
    EXPECT_EQ(node->getOpacity(), 102); // 255 x (1 - 0.6)
    // The callback is due at 0.25 s, inside the first frame of 0.3 s.
    EXPECT_EQ(calls, 1);
    tick(0.3f);
    EXPECT_EQ(node->getOpacity(), 0);
    // The fade ended at 0.5 s, but the spawn counts as one action on the node and stays until its
    // longest part is done.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    tick(0.3f, 2);
    expectAt(*node, 100.f, 0.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, ALongFrameRunsEveryCallbackOnceInOrderAtItsPlace)
{
    std::vector<std::pair<std::string, float>> seen;
    // Each callback records where the node stands as it runs. Reading 10 and then 20 proves that
    // every move is completed before the callback behind it; a Sequence that jumped straight to
    // its end would record 20 twice.
    node->runAction(Sequence::create({
        MoveBy::create(0.1f, {10.f, 0.f}),
        CallFunc::create([&] { seen.emplace_back("first", node->getPositionX()); }),
        MoveBy::create(0.1f, {10.f, 0.f}),
        CallFunc::create([&] { seen.emplace_back("second", node->getPositionX()); }),
    }));
    tick(1.f);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, "first");
    EXPECT_FLOAT_EQ(seen[0].second, 10.f);
    EXPECT_EQ(seen[1].first, "second");
    EXPECT_FLOAT_EQ(seen[1].second, 20.f);
    expectAt(*node, 20.f, 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    // A further frame after the end must not run the callbacks again.
    tick(1.f);
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(ActionTest, RepeatRestartsItsActionEachTimeWithTheLeftoverTime)
{
    // Under one long frame every run's callback comes once, in order, after its own move.
    std::vector<float> seen;
    auto record = CallFunc::create([&] { seen.push_back(node->getPositionX()); });
    // The same Sequence and callback objects are run three times, and each restart of the move
    // measures from where the node is now, which gives 10, 20 and 30.
    node->runAction(Repeat::create(Sequence::create({MoveBy::create(0.1f, {10.f, 0.f}), record}), 3));
    tick(1.f);
    EXPECT_EQ(seen, (std::vector<float>{10.f, 20.f, 30.f}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // Frames that end mid-run start the next run with what is left.
    auto n = Node::create();
    scene->addChild(n);
    n->runAction(Repeat::create(MoveBy::create(0.3f, {30.f, 0.f}), 3));
    // One run takes 0.3 s, so this frame finishes the first run at 30 and spends 0.1 s on the
    // second, reaching 40. At 0.8 s two runs and 0.2 s give 80, and at 1.2 s the three runs have
    // stopped at 90.
    tick(0.4f);
    expectAt(*n, 40.f, 0.f);
    tick(0.4f);
    expectAt(*n, 80.f, 0.f);
    tick(0.4f);
    expectAt(*n, 90.f, 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverKeepsGoingUntilStopped)
{
    int runs = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(0.5f, {10.f, 0.f}), CallFunc::create([&] { ++runs; })})));
    // Two full runs take 1 s and give 20; the remaining 0.2 s is two fifths of the third run and
    // adds 4.
    tick(1.2f);
    EXPECT_EQ(runs, 2);
    expectAt(*node, 24.f, 0.f);
    tick(0.3f);
    EXPECT_EQ(runs, 3);
    expectAt(*node, 30.f, 0.f);
    // The action stays on the node after any number of runs, so only stopping it ends it.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    tick(1.f);
    EXPECT_EQ(runs, 3);
    expectAt(*node, 30.f, 0.f);
}

TEST_F(ActionTest, SpeedScalesTheTimeOfItsActionAndMayChangeMidway)
{
    // The pointer is kept so that the factor can be changed while the action runs.
    auto fast = Speed::create(MoveBy::create(1.f, {100.f, 0.f}), 2.f);
    node->runAction(fast);
    tick(0.25f);
    expectAt(*node, 50.f, 0.f);
    // The new factor applies only to time still to come: 0.5 s already played plus 0.5 x 0.5 makes
    // 0.75. Applying it to the whole elapsed time would throw the node back to 37.5.
    fast->setSpeed(0.5f);
    tick(0.5f);
    expectAt(*node, 75.f, 0.f);
    tick(0.5f);
    expectAt(*node, 100.f, 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Pause, time scale, tags --------------------------------------------------------------------

TEST_F(ActionTest, PausedNodeOrDirectorHoldsActionsAndTimeScaleSpeedsThem)
{
    auto& director = Director::getInstance();
    node->runAction(MoveBy::create(1.f, {100.f, 0.f}));
    node->pause();
    tick(0.5f);
    expectAt(*node, 0.f, 0.f);
    node->resume();
    // Time that passed while paused is not made up: after resuming, 0.25 s gives 25 and not 75.
    tick(0.25f);
    expectAt(*node, 25.f, 0.f);

    director.pause();
    tick(0.5f);
    expectAt(*node, 25.f, 0.f);
    director.resume();

    director.setTimeScale(2.f);
    // The scale multiplies the frame time before the actions see it. 0.25 s counts as 0.5 s and
    // takes the node from 25 to 75; at scale 0.5 the same frame counts as 0.125 s and adds 12.5.
    tick(0.25f);
    expectAt(*node, 75.f, 0.f);
    director.setTimeScale(0.5f);
    tick(0.25f);
    expectAt(*node, 87.5f, 0.f);
    tick(0.25f);
    expectAt(*node, 100.f, 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, TaggedActionsAreFoundAndStoppedAlone)
{
    bool called = false;
    auto move = MoveBy::create(1.f, {100.f, 0.f});
    move->setTag(1);
    auto fade = FadeOut::create(1.f);
    fade->setTag(2);
    auto later = Sequence::create({DelayTime::create(0.75f), CallFunc::create([&] { called = true; })});
    later->setTag(3);
    node->runAction(move);
    node->runAction(fade);
    node->runAction(later);
    // The lookup returns the very object that was run and not a copy, so raw pointers can be
    // compared.
    EXPECT_EQ(node->getActionByTag(1), move.get());
    EXPECT_EQ(node->getActionByTag(3), later.get());

    tick(0.5f);
    // Stopping leaves the node where it is, halfway at x = 50, and does not jump to the end state.
    // The callback due at 0.75 s is dropped with its Sequence.
    node->stopActionByTag(1);
    node->stopActionByTag(3);
    EXPECT_EQ(node->getActionByTag(1), nullptr);
    EXPECT_EQ(node->getActionByTag(2), fade.get());
    tick(0.5f);
    expectAt(*node, 50.f, 0.f);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_FALSE(called);
    // A finished action is no longer found.
    EXPECT_EQ(node->getActionByTag(2), nullptr);
}

// Functions that stop or remove their own node -----------------------------------------------

TEST_F(ActionTest, ACallbackThatStopsItsNodesActionsEndsThemAll)
{
    bool ranOn = false;
    node->runAction(Sequence::create({
        MoveBy::create(0.1f, {10.f, 0.f}),
        CallFunc::create([&] {
            // This stops the Sequence that is running this very callback, along with the RotateBy
            // queued behind it.
            node->stopAllActions();
            // Added after the stop, so the stop does not reach it.
            node->runAction(MoveBy::create(0.5f, {0.f, 10.f}));
        }),
        MoveBy::create(0.1f, {10.f, 0.f}),
        CallFunc::create([&] { ranOn = true; }),
    }));
    node->runAction(RotateBy::create(1.f, 90.f));
    // One frame long enough for the whole Sequence, so the later parts are held back by the stop
    // and not by lack of time.
    tick(1.f);
    EXPECT_FALSE(ranOn);
    expectAt(*node, 10.f, 0.f);
    EXPECT_EQ(node->getRotation(), 0.f); // stopped before its turn this frame
    // Only the move started by the callback is left, and it starts on the next frame.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    tick(0.5f);
    expectAt(*node, 10.f, 10.f);

    // Stopping its own Repeat by tag from inside ends the repeat after that run.
    auto n = Node::create();
    scene->addChild(n);
    int runs = 0;
    auto rep = Repeat::create(Sequence::create({MoveBy::create(0.1f, {10.f, 0.f}), CallFunc::create([&] {
                                                    if (++runs == 2)
                                                        n->stopActionByTag(7);
                                                })}),
                              5);
    // The callback finds the Repeat through this tag, so it has to be set before the action runs.
    rep->setTag(7);
    n->runAction(rep);
    // All five runs would fit in this frame with time to spare, so the stop must take effect
    // between two runs inside a single step.
    tick(1.f);
    EXPECT_EQ(runs, 2);
    expectAt(*n, 20.f, 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RemoveSelfTakesTheNodeAwayAndNothingAfterItRuns)
{
    bool after = false;
    // Watches the node without owning it.
    std::weak_ptr<Node> watch = node;
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    node.reset(); // the scene is its only owner, so removal destroys it mid-step
    // The frame has 0.9 s left when RemoveSelf runs, enough to reach the last callback if the
    // Sequence went on.
    tick(1.f);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(after);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActionTest, ANodeRemovedMidActionRunsNoMoreOfIt)
{
    // Removed for good: its Sequence, RemoveSelf and callback included, never runs again.
    bool called = false;
    std::weak_ptr<Node> watch = node;
    node->runAction(Sequence::create(
        {MoveBy::create(1.f, {100.f, 0.f}), CallFunc::create([&] { called = true; }), RemoveSelf::create()}));
    tick(0.5f);
    node->removeFromParent();
    node.reset();
    // The node is gone before the next frame, so its unfinished actions do not keep it alive.
    EXPECT_TRUE(watch.expired());
    tick(1.f);
    EXPECT_FALSE(called);

    // Taken off without cleanup and put elsewhere: the Sequence carries on and removes it there.
    auto wanderer = Node::create();
    auto first = Node::create(), second = Node::create();
    scene->addChild(first);
    scene->addChild(second);
    first->addChild(wanderer);
    int calls = 0;
    wanderer->runAction(Sequence::create(
        {MoveBy::create(1.f, {100.f, 0.f}), CallFunc::create([&] { ++calls; }), RemoveSelf::create()}));
    tick(0.5f);
    // Passing false keeps the actions with the node, while the plain removal above drops them.
    wanderer->removeFromParentAndCleanup(false);
    tick(1.f); // off stage: held
    expectAt(*wanderer, 50.f, 0.f);
    second->addChild(wanderer);
    // Half of the move was left, so this frame completes it, runs the callback once and removes
    // the node from its new parent. The local pointer keeps the node alive for the checks that
    // follow.
    tick(1.f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(wanderer->getParent(), nullptr);
    EXPECT_EQ(second->getChildrenCount(), 0u);
}

TEST_F(ActionTest, NodesFreedByTheirLastActionsGoingLeaveTheOtherActionsRunning)
{
    // Bystanders before and after the nodes that go: each must move every frame.
    std::vector<NodePtr> bystanders;
    // Moves 25 per frame over the four frames of 0.25 s below. A bystander skipped in any one of
    // them would end at 75.
    auto bystander = [&] {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(MoveBy::create(1.f, {100.f, 0.f}));
        bystanders.push_back(n);
    };
    // A node with actions of its own, held only by `holder`'s callback.
    auto heldBy = [](const NodePtr& holder, std::weak_ptr<Node>& watch) {
        // This node is not added to the scene. Once the function returns, the callback's capture
        // is its only owner, so freeing the action destroys the node, and the node's two actions
        // must go while the running actions are being worked on.
        auto held = Node::create();
        held->runAction(MoveBy::create(5.f, {10.f, 0.f}));
        held->runAction(RotateBy::create(5.f, 90.f));
        watch = held;
        auto action = CallFunc::create([keep = held] {});
        holder->runAction(action);
        return action;
    };
    bystander();
    // Goes in the sweep after the walk: the callback that held it has run.
    std::weak_ptr<Node> sweptOut;
    auto first = Node::create();
    scene->addChild(first);
    // The returned action is ignored here, so only the holder keeps it, until it has run.
    heldBy(first, sweptOut);
    bystander();
    // Goes with an action that was run and stopped during the walk, before it ever ran.
    std::weak_ptr<Node> droppedPending;
    auto second = Node::create();
    scene->addChild(second);
    node->runAction(Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] {
                                          // The local pointer outlives the stop and is released
                                          // when this callback returns, which destroys the held
                                          // node in the middle of the frame's walk.
                                          auto action = heldBy(second, droppedPending);
                                          second->stopAction(action.get());
                                      })}));
    bystander();
    bystander();

    tick(0.25f);
    EXPECT_TRUE(sweptOut.expired());
    tick(0.25f);
    EXPECT_TRUE(droppedPending.expired());
    tick(0.25f, 2);
    // Checked at the end of the full second, for bystanders added before, between and after the
    // nodes that went.
    for (const auto& n : bystanders)
        expectAt(*n, 100.f, 0.f);
}

// Clone and reverse --------------------------------------------------------------------------

TEST_F(ActionTest, ReversedSequenceAndSpawnRetraceTheirSteps)
{
    std::vector<std::string> log;
    auto seq = Sequence::create({MoveBy::create(0.5f, {100.f, 0.f}), CallFunc::create([&] { log.push_back("mid"); }),
                                 MoveBy::create(0.5f, {0.f, 50.f})});
    node->runAction(seq);
    tick(1.f);
    expectAt(*node, 100.f, 50.f);
    // The result is a separate action holding the opposite steps in opposite order, with the
    // callback still between the two moves.
    auto back = seq->reverse();
    ASSERT_NE(back, nullptr);
    node->runAction(back);
    tick(0.5f); // the last move is undone first
    expectAt(*node, 100.f, 0.f);
    // One entry from the run forwards and one from the run backwards.
    EXPECT_EQ(log.size(), 2u);
    tick(0.5f);
    expectAt(*node, 0.f, 0.f);

    // A part that ran early in the spawn runs late in its reverse.
    auto spawn = Spawn::create({MoveBy::create(1.f, {100.f, 0.f}), ScaleBy::create(0.5f, 2.f)});
    node->runAction(spawn);
    tick(1.f);
    node->runAction(spawn->reverse());
    tick(0.5f);
    expectAt(*node, 50.f, 0.f);
    // Forwards the scaling took the first half second, so backwards its part waits through the
    // first half and the scale is still 2.
    EXPECT_FLOAT_EQ(node->getScale(), 2.f);
    tick(0.5f);
    expectAt(*node, 0.f, 0.f);
    EXPECT_FLOAT_EQ(node->getScale(), 1.f);

    // Backwards, an ease-in retraces its path: a quarter of the way back at half time.
    node->runAction(EaseIn::create(MoveBy::create(1.f, {100.f, 0.f}), 2.f));
    tick(1.f);
    // The node goes from 100 back to 25 in half the time, which is where the forward ease stood at
    // its own half, 100 x 0.5 squared. An opposite move under the same ease-in would still be at
    // 75.
    auto eased = EaseIn::create(MoveBy::create(1.f, {100.f, 0.f}), 2.f)->reverse();
    node->runAction(eased);
    tick(0.5f);
    expectAt(*node, 25.f, 0.f);

    // A move to a point has no way back, so neither has a Sequence holding one.
    EXPECT_EQ(Sequence::create({MoveBy::create(1.f, {1.f, 0.f}), MoveTo::create(1.f, {0.f, 0.f})})->reverse(), nullptr);
}

TEST_F(ActionTest, AClonedActionRunsOnItsOwn)
{
    int calls = 0;
    auto original =
        Repeat::create(Sequence::create({MoveBy::create(0.25f, {10.f, 0.f}), CallFunc::create([&] { ++calls; })}), 2);
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(original);
    tick(0.25f);
    // The copy is taken when the original has finished one of its two runs, yet it starts afresh
    // with both runs to do and needs the full 0.5 s of the next frame.
    other->runAction(original->clone());
    tick(0.5f);
    expectAt(*node, 20.f, 0.f);
    expectAt(*other, 20.f, 0.f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    // Two runs from each action: the copied callback still counts in the same variable.
    EXPECT_EQ(calls, 4);
}
