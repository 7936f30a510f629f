// The common UI kit: the mask stack, touch functions, node-bound schedules and listeners,
// pausing a tree, touch blocks and the logging hooks.
#include "core/CommonFunc.hpp"

#include "core/Behavior.hpp"
#include "core/Config.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Counts what is drawn, to tell a dimming mask from a silent one.
class CountingRenderer : public engine::Renderer {
public:
    // Without textures, the draws counted here come from plain coloured shapes such as the mask's
    // dim.
    std::shared_ptr<engine::Texture> loadTexture(const std::string&) override { return nullptr; }
    std::shared_ptr<engine::Texture> renderText(const engine::FontStyle&, std::string_view) override { return nullptr; }
    void drawTriangles(const engine::Texture*, std::span<const engine::Vertex>, std::span<const int>,
                       engine::BlendMode, bool) override
    {
        // Counts draw calls, not triangles, so a dimming mask adds 1 however many triangles it
        // needs.
        ++triangles;
    }
    void beginFrame(engine::Color4B) override {}
    void endFrame() override {}
    int triangles = 0;

protected:
    void applyClip(const std::optional<engine::Rect>&) override {}
};

int drawsOf(const engine::NodePtr& node)
{
    CountingRenderer r;
    engine::DrawState root;
    // Only the node itself: its parent's state is the identity.
    node->visit(r, root);
    return r.triangles;
}

// The director, CommonFunc, Config and Behavior hold state shared by the whole process, so each
// test resets them before and after. The scene is running from the start, because masks, schedules
// and listeners all depend on entering and leaving the stage.
class CommonFuncTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        Config::reset();
        Behavior::reset();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
    }
    void TearDown() override
    {
        // Resetting the director takes the scene's nodes off the stage, which runs their exit
        // hooks after the test body has ended. A hook that captured a local of the test by
        // reference would then use a dead variable.
        engine::Director::getInstance().reset();
        CommonFunc::reset();
        Behavior::reset();
        Config::reset();
    }
    // A full tap: the same touch id 1 begins and ends at one point. A listener that claims the
    // beginning keeps it from the listeners below.
    void touch(engine::Vec2 at = {320, 480})
    {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchTouchBegan(1, at);
        d.dispatchTouchEnded(1, at);
    }
    engine::ScenePtr scene;
};

} // namespace

TEST_F(CommonFuncTest, OnlyTheTopMaskDimsAndClosingItReDimsTheLowerOne)
{
    auto lower = CommonFunc::createMaskLayer();
    auto upper = CommonFunc::createMaskLayer({255, 0, 0, 200});
    scene->addChild(lower, 1000);
    scene->addChild(upper, 1000);
    // The newer mask takes over the dimming, so two stacked masks do not darken the screen twice.
    // The lower one stays on stage but draws nothing.
    EXPECT_FALSE(lower->isDimming());
    EXPECT_TRUE(upper->isDimming());
    EXPECT_EQ(drawsOf(lower), 0);
    EXPECT_EQ(drawsOf(upper), 1);
    // Leaving the stage takes the mask out of MaskLayers, and the one below becomes the top and
    // dims again.
    upper->removeFromParent();
    EXPECT_TRUE(lower->isDimming());
    EXPECT_EQ(drawsOf(lower), 1);
    EXPECT_EQ(CommonFunc::MaskLayers.size(), 1u);
}

TEST_F(CommonFuncTest, TheDialogOnAMaskDoesNotFadeWithTheDim)
{
    auto mask = CommonFunc::createMaskLayer();
    auto dialog = engine::Node::create();
    mask->addChild(dialog);
    scene->addChild(mask, 1000);
    EXPECT_EQ(mask->getOpacity(), 128);
    // The mask's 128 must not cascade to its children. If it did, the dialog would be shown at 128
    // as well.
    EXPECT_EQ(dialog->getDisplayedOpacity(), 255);
}

TEST_F(CommonFuncTest, ATouchFunctionRunsAtTheNextTouchOnly)
{
    auto mask = CommonFunc::createMaskLayer();
    scene->addChild(mask, 1000);
    int runs = 0;
    mask->addTouchFunc("skip", [&] { ++runs; });
    // Functions are kept by name. Had both been kept, the first touch would give 11 and not 10.
    mask->addTouchFunc("skip", [&] { runs += 10; });   // replaces the first
    touch();
    // The function was dropped when it ran, so this touch adds nothing; otherwise runs would reach
    // 20.
    touch();
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(mask->touchFuncCount(), 0u);
}

TEST_F(CommonFuncTest, AMaskSwallowsTouchesAndAnInvisibleOneLetsThemThrough)
{
    int below = 0;
    auto screen = engine::Layer::create();
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](engine::Touch&) {
        ++below;
        return true;
    };
    // The listener's priority follows its node's place in the scene graph. The mask at z-order
    // 1000 lies above the screen, so it is asked first.
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, screen.get());
    scene->addChild(screen);
    auto mask = CommonFunc::createMaskLayer();
    scene->addChild(mask, 1000);
    touch();
    EXPECT_EQ(below, 0);
    // Hiding the mask is enough to let touches through; it need not be removed.
    mask->setVisible(false);
    touch();
    EXPECT_EQ(below, 1);
}

TEST_F(CommonFuncTest, ScheduleRunsWhileItsCarrierIsOnStageAndStopsForGood)
{
    auto parent = engine::Node::create();
    int runs = 0;
    // The schedule lives on a carrier node added under the parent, so it starts and stops with the
    // parent's time on stage.
    auto handle = CommonFunc::createSchedule(parent, [&](float dt) {
        EXPECT_FLOAT_EQ(dt, 0.5f);
        ++runs;
    }, 0.5f);
    handle->remove();   // not yet on stage: nothing happens, it starts when the carrier enters
    auto& d = engine::Director::getInstance();
    d.tick(1.f);
    EXPECT_EQ(runs, 0);
    scene->addChild(parent);
    EXPECT_TRUE(handle->isScheduled());
    // One tick of 1 s covers two intervals of 0.5 s. The function runs twice, each time with dt
    // equal to the interval and not to the length of the tick.
    d.tick(1.f);
    EXPECT_EQ(runs, 2);
    parent->removeFromParent();
    d.tick(1.f);
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(handle->isScheduled());
    scene->addChild(parent);
    d.tick(1.f);
    EXPECT_EQ(runs, 2) << "a carrier that left never starts again";
}

TEST_F(CommonFuncTest, RemovingAHandleTakesItsCarrierUnlessAskedToKeepIt)
{
    scene->addChild(engine::Node::create());
    auto parent = engine::Node::create();
    scene->addChild(parent);
    auto a = CommonFunc::createSchedule(parent, [](float) {}, 1.f);
    auto b = CommonFunc::createSchedule(parent, [](float) {}, 1.f);
    // Each schedule adds one carrier child, so the count shows what happens to the carriers below.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    a->remove();
    // With true the schedule stops but its carrier stays, so one of the two children is left.
    b->remove(true);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_FALSE(a->getNode());
    // A handle whose carrier is gone can still start again, as long as it was scheduled once.
    EXPECT_TRUE(a->reSchedule());
    EXPECT_TRUE(a->isScheduled());
    // This parent never enters a stage, so the schedule never started and there is nothing to
    // repeat.
    auto never = CommonFunc::createSchedule(engine::Node::create(), [](float) {}, 1.f);
    EXPECT_FALSE(never->reSchedule()) << "never scheduled";
}

TEST_F(CommonFuncTest, ListenersLiveWhileTheNodeIsOnStage)
{
    auto node = engine::Node::create();
    // Shared: the node still leaves the stage after the case, when the director is reset.
    auto heard = std::make_shared<int>(0);
    auto hooks = std::make_shared<std::vector<std::string>>();
    // The first list maps messages to functions, the second maps the node's own enter and exit to
    // hooks.
    CommonFunc::UIRegisterListener(node, {{"msg_player_data", [heard] { ++*heard; }}},
                                   {{"enter", [hooks] { hooks->push_back("enter"); }},
                                    {"exit", [hooks] { hooks->push_back("exit"); }}});
    auto& d = engine::Director::getInstance().getEventDispatcher();
    d.dispatchCustomEvent("msg_player_data");
    scene->addChild(node);
    d.dispatchCustomEvent("msg_player_data");
    node->removeFromParentAndCleanup(false);
    d.dispatchCustomEvent("msg_player_data");
    // Unlike a schedule's carrier, the listeners come back on re-entry. Of the four dispatches,
    // the second and fourth find the node on stage, hence 2.
    scene->addChild(node);
    d.dispatchCustomEvent("msg_player_data");
    EXPECT_EQ(*heard, 2);
    EXPECT_EQ(*hooks, (std::vector<std::string>{"enter", "exit", "enter"}));
}

TEST_F(CommonFuncTest, PausingATreeReachesEveryDescendant)
{
    auto root = engine::Node::create();
    auto child = engine::Node::create();
    auto grandChild = engine::Node::create();
    child->addChild(grandChild);
    root->addChild(child);
    scene->addChild(root);
    int ticks = 0;
    // The schedule sits two levels below the paused node, so the pause has to walk the whole tree
    // to reach it.
    grandChild->schedule([&](float) { ++ticks; }, "tick");
    auto& d = engine::Director::getInstance();
    d.tick(0.1f);
    CommonFunc::pauseAction(root);
    d.tick(0.1f);
    // Still 1, from the tick before the pause; the paused tick added nothing.
    EXPECT_EQ(ticks, 1);
    CommonFunc::resumeAction(root);
    d.tick(0.1f);
    EXPECT_EQ(ticks, 2);
}

TEST_F(CommonFuncTest, ATouchBlockClaimsTouchesOnlyWhileItsFunctionSaysSo)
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
    bool blocking = true;
    auto overlay = engine::Node::create();
    scene->addChild(overlay, 5);
    // The function is asked at each touch, so changing blocking takes effect without building the
    // layer again. The first touch is claimed, the second reaches the screen.
    ASSERT_TRUE(CommonFunc::createTouchBlockLayer(overlay, [&] { return blocking; }));
    touch();
    blocking = false;
    touch();
    EXPECT_EQ(below, 1);
    // Without a node to sit on, or without a function to ask, no layer is made and the result is
    // null.
    EXPECT_FALSE(CommonFunc::createTouchBlockLayer(nullptr, [] { return true; }));
    EXPECT_FALSE(CommonFunc::createTouchBlockLayer(overlay, nullptr));
}

TEST_F(CommonFuncTest, TheShapeLayerIsOneAtATimeAndSwallowsEverything)
{
    CommonFunc::showShapeLayer();
    // The second call must not stack another layer, since a single removeShapeLayer has to clear
    // the screen.
    CommonFunc::showShapeLayer();
    auto layer = CommonFunc::minstanceLayer.lock();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->getLocalZOrder(), 10000);
    EXPECT_EQ(layer->getParent(), scene.get());
    CommonFunc::removeShapeLayer();
    // The local pointer still keeps the layer alive here, so a null result means that
    // removeShapeLayer clears minstanceLayer itself and does not wait for the node to die.
    EXPECT_FALSE(CommonFunc::minstanceLayer.lock());
    size_t layers = 0;
    // Looks for the layer by its z-order, so a second one left behind by the double call would be
    // counted.
    for (auto& c : scene->getChildren())
        layers += c->getLocalZOrder() == 10000;
    EXPECT_EQ(layers, 0u);
}

namespace {

// Adds a place to catch each way an error can go out: the log file in a scratch folder, the calls
// to the host, the posts to the server and the lines of the log sink.
class LoggingHooksTest : public CommonFuncTest {
protected:
    void SetUp() override
    {
        // The base runs first because it resets Behavior, which would otherwise drop the server
        // link set below.
        CommonFuncTest::SetUp();
        engine::FileUtils::getInstance().setWritablePath(folder.path());
        host = RecordingHost::create();
        Host::set(host);
        Behavior::setServerLink([] { return true; },
                                [this](const std::string&, const std::vector<std::pair<std::string, std::string>>& f) {
                                    // Keeps the value of the first field, which is the JSON text
                                    // parsed by the release test.
                                    posted.push_back(f.at(0).second);
                                });
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override
    {
        // The sink writes into this fixture's lines, so it is removed before anything else is torn
        // down.
        engine::setLogSink(nullptr);
        Host::reset();
        engine::FileUtils::getInstance().reset();
        CommonFuncTest::TearDown();
    }
    std::string errorLog() const
    {
        // A file that was never written yields no characters, which is how a test sees that
        // nothing was logged.
        std::ifstream in(folder / "script_error.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    ScratchFolder folder;
    std::shared_ptr<RecordingHost> host;
    std::vector<std::string> posted;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(LoggingHooksTest, AReleaseBuildRecordsReportsAndGoesOn)
{
    // FuncMode is still at its reset value, which counts as a release build.
    CommonFunc::setup();
    cclog("not shown");
    fatalog("bad value", "stack traceback:\n\tframe");
    EXPECT_EQ(errorLog(), "bad value\nstack traceback:\n\tframe\n");
    // Asserted rather than expected, because the next line uses the last recorded call and needs
    // one to exist.
    ASSERT_EQ(host->count("ReportError"), 1);
    EXPECT_EQ(host->last("ReportError")->args, (std::vector<std::string>{"bad value", "stack traceback:\n\tframe"}));
    ASSERT_EQ(posted.size(), 1u);
    auto sent = nlohmann::json::parse(posted[0]);
    EXPECT_EQ(sent[0]["id"], 2002);
    // The server gets message and trace joined by a line break, without the final one that the log
    // file has.
    EXPECT_EQ(sent[0]["backup"], "bad value\nstack traceback:\n\tframe");
    EXPECT_FALSE(engine::Director::getInstance().isPaused());
    for (auto& l : lines)
        EXPECT_EQ(l.find("not shown"), std::string::npos);
}

TEST_F(LoggingHooksTest, ADebugBuildPrintsTheDebugLogAndStopsTheGame)
{
    // Set before setup, so that the hooks are installed with the debug mode already in place.
    Config::FuncMode = "debug";
    CommonFunc::setup();
    cclog("hello");
    fatalog("bad value", "trace");
    EXPECT_TRUE(engine::Director::getInstance().isPaused());
    // A debug build pauses the game and leaves the host alone, but still posts to the server.
    EXPECT_EQ(host->count("ReportError"), 0);
    EXPECT_EQ(posted.size(), 1u);
    bool printed = false;
    // The colon is part of the search because cclog puts a prefix before the text.
    for (auto& l : lines)
        printed = printed || l.find(":hello") != std::string::npos;
    EXPECT_TRUE(printed);
}

TEST_F(LoggingHooksTest, BeforeSetUpFatalogDoesNothing)
{
    // No setup call comes first. This relies on the fixture's CommonFunc::reset to undo a setup
    // made by an earlier test in the same process.
    fatalog("early", "trace");
    EXPECT_EQ(errorLog(), "");
    EXPECT_TRUE(posted.empty());
}
