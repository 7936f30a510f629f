// Errors leaving engine callbacks: with a handler, each goes to it and the rest of the frame
// happens as if the callback had returned; without one, the error reaches whoever drove the frame.
#include "engine/Actions.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "engine/MainThread.hpp"
#include "engine/Node.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Puts a scene on the director and gathers the text of each error the handler receives. The
// handler is global and captures the fixture, so TearDown has to remove it before the fixture is
// destroyed.
class CallbackGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Director::getInstance().reset();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        // This frame runs before the handler is installed, so the tests begin with an empty error
        // list.
        Director::getInstance().tick(0.f);
        setCallbackErrorHandler([this](std::exception_ptr e) {
            try {
                // Rethrowing is the way to get at the message inside an exception_ptr. Something
                // not derived from std::exception would pass through this catch and leave the
                // handler.
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                errors.emplace_back(x.what());
            }
        });
    }
    void TearDown() override
    {
        setCallbackErrorHandler(nullptr);
        Director::getInstance().reset();
    }
    Director& director() { return Director::getInstance(); }

    ScenePtr scene;
    std::vector<std::string> errors;
    std::vector<std::string> ran;
};

} // namespace

TEST_F(CallbackGuardTest, AThrowingScheduledFunctionCostsNoOtherOfTheFrame)
{
    // Only the addresses matter: they are the targets the scheduler files callbacks under, and the
    // values are never read.
    int a, b, c;
    auto& s = director().getScheduler();
    s.scheduleUpdate(&a, 0, [this](float) { ran.push_back("update"); });
    // Priority 1 runs after priority 0, and the failing timer below is likewise scheduled ahead of
    // the healthy one. An interval of 0 makes a timer fire on each frame.
    s.scheduleUpdate(&b, 1, [](float) { throw std::runtime_error("update broke"); });
    s.schedule([](float) { throw std::runtime_error("timer broke"); }, &c, 0.f);
    s.schedule([this](float) { ran.push_back("timer"); }, &a, 0.f);
    director().tick(0.1f);
    // The second frame shows that a throw does not unschedule its callback: each error turns up
    // twice, and the healthy callbacks run twice as well.
    director().tick(0.1f);
    EXPECT_EQ(ran, (std::vector<std::string>{"update", "timer", "update", "timer"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"update broke", "timer broke", "update broke", "timer broke"}));
    // Scheduling inside the frame still works after the errors: the walk ended properly.
    bool late = false;
    s.scheduleOnce([&](float) { late = true; }, &c, 0.f);
    director().tick(0.1f);
    EXPECT_TRUE(late);
}

TEST_F(CallbackGuardTest, AThrowingQueuedTaskLosesNoLaterAnswer)
{
    postToMainThread([this] { ran.push_back("first"); });
    postToMainThread([] { throw std::runtime_error("answer broke"); });
    postToMainThread([this] { ran.push_back("third"); });
    // One frame drains the whole queue. A throw that escaped from the second task would cost the
    // third its turn.
    director().tick(0.f);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"answer broke"}));
}

TEST_F(CallbackGuardTest, AThrowingCallFuncRunsOnceAndTheSequenceGoesOn)
{
    auto node = Node::create();
    scene->addChild(node);
    int calls = 0;
    node->runAction(Sequence::create({
        CallFunc::create([&] {
            // Counted before the throw, so failed attempts show too.
            ++calls;
            throw std::runtime_error("step broke");
        }),
        CallFunc::create([this] { ran.push_back("next"); }),
    }));
    // More frames than the sequence needs. If a throwing step were left unfinished it would run
    // again on each frame, giving five calls and never reaching the next step.
    for (int i = 0; i < 5; ++i)
        director().tick(0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"next"}));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CallbackGuardTest, ATouchHandlerThatThrowsClaimsNothingAndTheOneBelowHearsIt)
{
    auto below = Node::create();
    auto above = Node::create();
    scene->addChild(below);
    // The higher z-order puts this node on top, so its listener is asked first.
    scene->addChild(above, 1);
    auto broken = EventListenerTouchOneByOne::create();
    // Had the broken listener claimed the touch, swallowing would have kept it from the one below.
    // A throw therefore has to count as returning false.
    broken->setSwallowTouches(true);
    broken->onTouchBegan = [](Touch&) -> bool { throw std::runtime_error("touch broke"); };
    auto fine = EventListenerTouchOneByOne::create();
    fine->onTouchBegan = [this](Touch&) {
        ran.push_back("began");
        return true;
    };
    fine->onTouchEnded = [this](Touch&) { ran.push_back("ended"); };
    auto& events = director().getEventDispatcher();
    events.addEventListenerWithSceneGraphPriority(fine, below.get());
    // Registered last yet asked first: the place in the scene graph decides, not the order of
    // registration.
    events.addEventListenerWithSceneGraphPriority(broken, above.get());
    events.dispatchTouchBegan(0, {10, 10});
    // Only a listener that claimed the touch at its start hears the end of it, so "ended" proves
    // that the lower one's claim was kept.
    events.dispatchTouchEnded(0, {10, 10});
    EXPECT_EQ(ran, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(errors, (std::vector<std::string>{"touch broke"}));
}

TEST_F(CallbackGuardTest, AThrowingStageHandlerStillTakesTheChildrenOnAndOffTheStage)
{
    auto parent = Node::create();
    auto child = Node::create();
    // The child is attached before the parent joins the scene, so the single addChild below has to
    // bring both on stage, passing the parent's throwing callback on the way down.
    parent->addChild(child);
    parent->setOnEnterCallback([] { throw std::runtime_error("enter broke"); });
    parent->setOnExitCallback([] { throw std::runtime_error("exit broke"); });
    scene->addChild(parent);
    EXPECT_TRUE(child->isRunning());
    // The local pointers keep both nodes alive after removal, so the child can still be asked
    // whether it runs.
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(errors, (std::vector<std::string>{"enter broke", "exit broke"}));
}

TEST_F(CallbackGuardTest, WithoutAHandlerTheErrorReachesTheFrame)
{
    // Removes the handler SetUp installed. The exception then leaves through tick itself, to the
    // code that drove the frame.
    setCallbackErrorHandler(nullptr);
    int a = 0;
    director().getScheduler().scheduleOnce([](float) { throw std::runtime_error("unhandled"); }, &a, 0.f);
    EXPECT_THROW(director().tick(0.1f), std::runtime_error);
}
