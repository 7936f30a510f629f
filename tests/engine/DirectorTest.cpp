// Director: scene switches and when each scene enters, leaves and is cleaned up; the pause,
// the time scale and posted tasks.
#include "engine/Action.hpp"
#include "engine/Backend.hpp"
#include "engine/CallbackGuard.hpp"
#include "engine/Director.hpp"
#include "engine/MainThread.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Logs its stage events as "name:event@tick" and adds up the time its update and action see.
class ProbeScene : public Scene {
public:
    ProbeScene(std::string name, Log& log, const int& tick) : name_(std::move(name)), log_(log), tick_(tick)
    {
        scheduleUpdate();
    }
    void onEnter() override
    {
        note("enter");
        Scene::onEnter();
    }
    void onExit() override
    {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override
    {
        note("cleanup");
        Scene::cleanup();
    }
    void update(float dt) override { updated += dt; }

    float updated = 0.f;

private:
    void note(const char* what) { log_.push_back(name_ + ":" + what + "@" + std::to_string(tick_)); }
    std::string name_;
    Log& log_;
    const int& tick_;
};

// Never ends; adds up the time it is stepped.
class Stopwatch : public Action {
public:
    [[nodiscard]] std::shared_ptr<Action> clone() const override { return std::make_shared<Stopwatch>(); }
    void step(float dt) override { elapsed += dt; }
    bool isDone() const override { return false; }
    float elapsed = 0.f;
};

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { director().reset(); }
    void TearDown() override { director().reset(); }

    static Director& director() { return Director::getInstance(); }

    std::shared_ptr<ProbeScene> probe(const std::string& name) { return std::make_shared<ProbeScene>(name, log, tick); }

    // Runs `n` ticks of `dt`; `tick` counts them from 1.
    void run(int n, float dt = 0.05f)
    {
        for (int i = 0; i < n; ++i) {
            ++tick;
            director().tick(dt);
        }
    }

    Log log;
    int tick = 0;
};

} // namespace

TEST_F(DirectorTest, ReplaceSceneSwitchesAtTheStartOfTheNextTick)
{
    auto a = probe("A"), b = probe("B");
    director().runWithScene(a);
    run(1);
    director().replaceScene(b);
    EXPECT_EQ(director().getRunningScene(), a);
    run(1);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@2", "A:cleanup@2", "B:enter@2"}));
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    // The old scene's update stopped for good; the new one ran in the switching tick.
    run(3);
    EXPECT_FLOAT_EQ(a->updated, 0.05f);
    EXPECT_FLOAT_EQ(b->updated, 0.2f);
}

TEST_F(DirectorTest, FadeSwapsScenesAtHalfTimeAndHandsOverAtTheEnd)
{
    auto a = probe("A"), b = probe("B");
    director().runWithScene(a);
    director().replaceScene(b, 0.5f);
    // Ticks of 0.05 s: the fade starts at tick 1, the screen is black at tick 5, the fade ends at tick 10.
    run(4);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@1"}));
    EXPECT_NE(director().getRunningScene(), a);
    EXPECT_NE(director().getRunningScene(), b);
    EXPECT_FALSE(director().getEventDispatcher().isInputEnabled());
    run(1);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@1", "A:cleanup@5", "B:enter@5"}));
    run(4);
    EXPECT_NE(director().getRunningScene(), b);
    run(1);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_TRUE(director().getEventDispatcher().isInputEnabled());
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    // B was on stage from the half on and stays so: no second enter, no exit.
    EXPECT_EQ(log.size(), 4u);
    EXPECT_FLOAT_EQ(a->updated, 0.f);
    EXPECT_NEAR(b->updated, 0.3f, 1e-5f);
}

TEST_F(DirectorTest, SwitchAskedDuringAFadeWinsAndTheFadingSceneIsDropped)
{
    auto a = probe("A"), b = probe("B"), c = probe("C");
    director().runWithScene(a);
    director().replaceScene(b, 0.5f);
    run(6); // B is on stage
    director().replaceScene(c);
    run(1);
    EXPECT_EQ(director().getRunningScene(), c);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@1", "A:cleanup@5", "B:enter@5", "B:exit@7", "B:cleanup@7",
                        "C:enter@7"}));
    const float bTime = b->updated;
    run(20);
    EXPECT_FLOAT_EQ(b->updated, bTime);
    EXPECT_TRUE(director().getEventDispatcher().isInputEnabled());
}

TEST_F(DirectorTest, PushedOverScenePausesAndResumesOnPop)
{
    auto a = probe("A"), b = probe("B");
    director().runWithScene(a);
    auto watch = std::make_shared<Stopwatch>();
    a->runAction(watch);
    run(2);
    director().pushScene(b);
    run(4);
    EXPECT_EQ(director().sceneStackDepth(), 2u);
    EXPECT_EQ(director().getRunningScene(), b);
    EXPECT_FLOAT_EQ(a->updated, 0.1f);
    EXPECT_FLOAT_EQ(watch->elapsed, 0.1f);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u); // paused, not stopped

    director().popScene();
    run(2);
    EXPECT_EQ(director().getRunningScene(), a);
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    EXPECT_FLOAT_EQ(a->updated, 0.2f);
    EXPECT_FLOAT_EQ(watch->elapsed, 0.2f);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@3", "B:enter@3", "B:exit@7", "B:cleanup@7", "A:enter@7"}));
}

TEST_F(DirectorTest, LastSwitchAskedInATickWins)
{
    auto a = probe("A"), b = probe("B"), c = probe("C");
    director().runWithScene(a);
    director().pushScene(b);
    run(1);
    // A pop then a push in the same frame: the push wins and B stays, paused, under C.
    director().popScene();
    director().pushScene(c);
    run(1);
    EXPECT_EQ(director().getRunningScene(), c);
    EXPECT_EQ(director().sceneStackDepth(), 3u);
    EXPECT_EQ(log, (Log{"A:enter@0", "A:exit@1", "B:enter@1", "B:exit@2", "C:enter@2"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector)
{
    director().runWithScene(probe("A"));
    EXPECT_FALSE(director().isEnding());
    director().popScene();
    EXPECT_TRUE(director().isEnding());
}

TEST_F(DirectorTest, PauseStopsEveryScheduleAndActionWhilePostedTasksStillRun)
{
    auto a = probe("A");
    director().runWithScene(a);
    auto watch = std::make_shared<Stopwatch>();
    a->runAction(watch);
    int global = 0;
    director().getScheduler().schedule([&](float) { ++global; }, Scheduler::kGlobalTarget, 0.f);
    run(1);

    director().pause();
    int tasks = 0;
    postToMainThread([&] { ++tasks; });
    run(3);
    EXPECT_EQ(tasks, 1);
    EXPECT_FLOAT_EQ(a->updated, 0.05f);
    EXPECT_FLOAT_EQ(watch->elapsed, 0.05f);
    EXPECT_EQ(global, 1);

    director().resume();
    run(1);
    EXPECT_FLOAT_EQ(a->updated, 0.1f);
    EXPECT_FLOAT_EQ(watch->elapsed, 0.1f);
    EXPECT_EQ(global, 2);
}

TEST_F(DirectorTest, TimeScaleScalesUpdatesActionsAndIntervals)
{
    auto a = probe("A");
    director().runWithScene(a);
    auto watch = std::make_shared<Stopwatch>();
    a->runAction(watch);
    int everyTenth = 0;
    a->schedule([&](float) { ++everyTenth; }, "tenth", 0.1f);

    struct Case {
        float scale;
        float expectedSeconds; // game time after 10 ticks of 0.05 s
    };
    float before = 0.f;
    int runsBefore = 0;
    for (const Case& c : {Case{2.f, 1.f}, Case{0.5f, 0.25f}, Case{1.f, 0.5f}}) {
        director().setTimeScale(c.scale);
        run(10);
        EXPECT_NEAR(a->updated - before, c.expectedSeconds, 1e-4f) << "scale " << c.scale;
        EXPECT_NEAR(watch->elapsed - before, c.expectedSeconds, 1e-4f) << "scale " << c.scale;
        EXPECT_NEAR(everyTenth - runsBefore, c.expectedSeconds / 0.1f, 1.01f) << "scale " << c.scale;
        before = a->updated;
        runsBefore = everyTenth;
    }
    EXPECT_FLOAT_EQ(director().getDeltaTime(), 0.05f); // the frame's own dt is not scaled
}

TEST_F(DirectorTest, AFixedStepAdvancesTimeInWholeStepsWhateverTheFramesLength)
{
    auto a = probe("A");
    director().runWithScene(a);
    std::vector<float> steps;
    a->schedule([&](float dt) { steps.push_back(dt); }, "every", 0.f);
    director().setFixedStep(1.f / 60.f);
    struct Case {
        float frame, scale;
        size_t stepsAfterTenFrames;
    };
    for (const Case& c : {Case{1.f / 60.f, 1.f, 10}, Case{1.f / 60.f, 2.f, 20}, Case{1.f / 120.f, 1.f, 5},
                          Case{1.f / 30.f, 1.f, 20}, Case{1.f / 144.f, 2.f, 8}}) {
        steps.clear();
        director().setFixedStep(1.f / 60.f);  // a new step carries nothing over
        director().setTimeScale(c.scale);
        for (int i = 0; i < 10; ++i)
            director().tick(c.frame);
        EXPECT_EQ(steps.size(), c.stepsAfterTenFrames) << "frame " << c.frame << " scale " << c.scale;
        for (float dt : steps)
            EXPECT_FLOAT_EQ(dt, 1.f / 60.f);
    }
    // Off again: one update a frame of the scaled frame's length.
    director().setFixedStep(0.f);
    director().setTimeScale(2.f);
    steps.clear();
    director().tick(0.05f);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0], 0.1f);
}

namespace {

// Hands the Director one batch of scripted events on its next poll.
class ScriptedBackend : public Backend {
public:
    explicit ScriptedBackend(std::vector<InputEvent> batch) : inner_(createNullBackend({})), batch_(std::move(batch)) {}
    Renderer& renderer() override { return inner_->renderer(); }
    FontMetrics& fonts() override { return inner_->fonts(); }
    void pollEvents(std::vector<InputEvent>& out) override
    {
        out.insert(out.end(), batch_.begin(), batch_.end());
        batch_.clear();
    }
    void present() override {}
    bool saveScreenshot(const std::string&) override { return false; }

private:
    std::unique_ptr<Backend> inner_;
    std::vector<InputEvent> batch_;
};

InputEvent eventOf(InputEvent::Kind kind)
{
    InputEvent e;
    e.kind = kind;
    return e;
}

} // namespace

// The window closed in the same poll as it lost focus (a focus-follows-mouse desktop, the pointer on
// its close button), and the focus handler failed: the close still ends the game.
TEST(DirectorInput, ACloseRequestEndsTheGameWhateverAnEarlierEventsHandlerDoes)
{
    auto& d = Director::getInstance();
    d.reset();
    int errors = 0;
    setCallbackErrorHandler([&](std::exception_ptr) { ++errors; });
    std::string typed;
    for (const auto& batch : {std::vector<InputEvent>{eventOf(InputEvent::Kind::FocusLost), eventOf(InputEvent::Kind::Quit)},
                              std::vector<InputEvent>{eventOf(InputEvent::Kind::TextInput), eventOf(InputEvent::Kind::Quit)}}) {
        d.reset();
        ScriptedBackend backend(batch);
        d.setBackend(&backend);
        d.runWithScene(Scene::create());
        d.setLifecycleHandler([](InputEvent::Kind) { throw std::runtime_error("the focus handler failed"); });
        d.setTextInputHandler([](const std::string&) { throw std::runtime_error("the edit box failed"); });
        EXPECT_FALSE(d.frame(1.f / 60.f)) << "the frame of the close request is the last";
        EXPECT_TRUE(d.isEnding());
        d.setBackend(nullptr);
    }
    EXPECT_EQ(errors, 2) << "each error went to the error banner";
    setCallbackErrorHandler({});
    d.reset();
}

namespace {

class DrawCounter : public Node {
public:
    int draws = 0;

protected:
    void draw(Renderer&, const DrawState&) override { ++draws; }
};

} // namespace

// With drawing off (a headless run that takes no screenshot) a frame walks no node; back on, the
// same frame draws; a reset turns it on again.
TEST_F(DirectorTest, AFrameWithDrawingOffWalksNoNode)
{
    auto backend = createNullBackend(BackendOptions{});
    director().setBackend(backend.get());
    auto scene = Scene::create();
    auto counter = std::make_shared<DrawCounter>();
    scene->addChild(counter);
    director().runWithScene(scene);
    director().setDrawing(false);
    EXPECT_TRUE(director().frame(1.f / 60.f));
    director().drawScene();
    EXPECT_EQ(counter->draws, 0);
    director().setDrawing(true);
    director().frame(1.f / 60.f);
    EXPECT_EQ(counter->draws, 1);
    director().setDrawing(false);
    director().reset();
    EXPECT_TRUE(director().isDrawing());
    director().setBackend(nullptr);
}
