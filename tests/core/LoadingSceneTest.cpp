// Scene switches through the loading scene: the direct switch, the loading screen with its world
// downloads and file loads, the touch ripple, and the pinned sheets.
#include "GamePaths.hpp"
#include "core/LoadingScene.hpp"

#include "core/CCBNode.hpp"
#include "core/CCBPool.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/Timer.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Backend.hpp"
#include "engine/ControlButton.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "tests/support/RecordingHost.hpp"
#include "tests/support/ScratchFolder.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// A host whose image loader never answers unless told to.
class SilentHost : public RecordingHost {
public:
    // Notes the path and keeps the callback without running it, so a load stays outstanding until
    // a test runs the callback itself. That lets a test look at the loading screen halfway, or
    // leave a file unanswered for good.
    void addImageAsync(std::string path, std::function<void(const std::string&)> done) override
    {
        asked.push_back(path);
        pending.push_back(std::move(done));
    }
    std::vector<std::string> asked;
    // pending[i] answers asked[i] only while both are emptied together. answerImages() clears this
    // one alone; finishFirstStart() then clears the other, so that the indexes match again.
    std::vector<std::function<void(const std::string&)>> pending;
};

// The director, the caches, the host and the static classes are shared by the whole process, so
// they are reset both before and after each test; otherwise queued files, pinned sheets or timers
// would leak from one test into the next.
class LoadingSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        engine::FileUtils::getInstance().reset();
        engine::FileUtils::getInstance().setResourceRoot(GAME_SOURCE_ROOT);
        engine::SpriteFrameCache::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        LoadingScene::reset();
        CommonFunc::reset();
        Timer::reset();
        Global::reset();
        // The fixture keeps its own pointer of the derived type, because tests read asked and
        // pending, which the Host interface is not used for here.
        host = std::make_shared<SilentHost>();
        Host::set(host);
        first = engine::Scene::create();
        // A scene has to be running before LoadingScene::start() is called, so that each test
        // switches from one scene to another.
        engine::Director::getInstance().runWithScene(first);
    }
    void TearDown() override
    {
        LoadingScene::reset();
        CommonFunc::reset();
        Timer::reset();
        CCBPool::clear();
        Host::reset();
        engine::Director::getInstance().reset();
        engine::SpriteFrameCache::getInstance().reset();
        engine::ArmatureDataManager::getInstance().reset();
        engine::FileUtils::getInstance().reset();
    }
    // At the default step ten ticks make one second, which is the time the tests allow for a scene
    // change to finish.
    void ticks(int n, float dt = 0.1f)
    {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance().tick(dt);
    }
    // Answers every image request so far, as the host would.
    void answerImages()
    {
        // The callbacks are moved out before any of them runs, because one may lead to a new image
        // request. Such a request lands in the emptied host vector and waits for the next call,
        // and the loop never walks a vector that is growing.
        auto pending = std::move(host->pending);
        host->pending.clear();
        for (auto& done : pending)
            done("");
    }
    engine::ScenePtr running() const { return engine::Director::getInstance().getRunningScene(); }
    // Recognises the ripple by its z-order of 1001 among the scene's direct children; a ripple
    // placed deeper in the tree would not be found.
    bool hasRipple(const engine::ScenePtr& scene) const
    {
        for (auto& c : scene->getChildren())
            if (c->getLocalZOrder() == 1001)
                return true;
        return false;
    }
    // Searches the scene running at the moment of the call, so during a load it finds the loading
    // screen's nodes and not those of the scene to come. A missing name or another node type gives
    // null.
    template <class T>
    std::shared_ptr<T> onScreen(const std::string& name) const
    {
        return std::dynamic_pointer_cast<T>(engine::findNodeByName(running(), name));
    }
    float barPercent() const
    {
        // The bar is found by its tag. Without one the result is -1, which no real percentage can
        // equal, so a missing bar is not mistaken for an empty one.
        auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(running(), 1));
        return bar ? bar->getPercentage() : -1.f;
    }
    // Runs the first start of the run to its end, so later starts begin with empty queues.
    void finishFirstStart()
    {
        LoadingScene::start(engine::Scene::create());
        ticks(1);
        answerImages();
        ticks(10);
        host->asked.clear();
    }

    std::shared_ptr<SilentHost> host;
    engine::ScenePtr first;
};

} // namespace

TEST_F(LoadingSceneTest, TheFirstStartAlwaysShowsTheLoadingScreenAndPinsTheFirstSheets)
{
    auto scene = engine::Scene::create();
    int shown = 0;
    LoadingScene::start(scene, [&] { ++shown; });
    // Checked before any tick: mInstance names the new scene as soon as start() returns, well
    // before the director runs it.
    EXPECT_EQ(LoadingScene::mInstance, scene);
    ticks(1);
    EXPECT_NE(running(), scene) << "the loading screen runs";
    EXPECT_EQ(LoadingScene::mInstance, scene) << "already the new scene while loading";
    ASSERT_EQ(host->asked.size(), 6u);
    EXPECT_EQ(host->asked[0], "newui/character.") << "the sheet less its extension's letters";
    EXPECT_EQ(shown, 0);
    answerImages();
    ticks(1);
    // One tick after the last answer the callback has run; the scene itself is checked only after
    // the ticks that let the change finish.
    EXPECT_EQ(shown, 1);
    ticks(10);
    EXPECT_EQ(running(), scene);
    EXPECT_TRUE(hasRipple(scene)) << "no battle scene exists";
    for (const auto& sheet : LoadingScene::firstStartSheets())
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().isPinned(sheet)) << sheet;
}

TEST_F(LoadingSceneTest, ANothingQueuedSwitchRefreshesWeaponsFadesThenCallsBack)
{
    finishFirstStart();
    std::vector<std::string> order;
    LoadingScene::links.teamWeaponSheets = [&] {
        order.push_back("weapons");
        return std::vector<std::string>{};
    };
    auto next = engine::Scene::create();
    LoadingScene::start(next, [&] { order.push_back("shown"); });
    // No tick has passed, so both steps happened inside start(), the weapon refresh first. That
    // the new scene runs is checked only after the ticks below.
    EXPECT_EQ(order, (std::vector<std::string>{"weapons", "shown"}));
    ticks(10);
    EXPECT_EQ(running(), next);
    // The direct switch adds no ripple, unlike the first start, which goes through the loading
    // screen.
    EXPECT_FALSE(hasRipple(next));
    EXPECT_TRUE(host->asked.empty());
}

TEST_F(LoadingSceneTest, ASwitchIntoTheBattleGetsNoRipple)
{
    // This is a first start, which gets a ripple when no battle scene exists, so the link's answer
    // alone makes the difference here.
    LoadingScene::links.battleSceneExists = [] { return true; };
    auto battle = engine::Scene::create();
    LoadingScene::start(battle);
    ticks(1);
    answerImages();
    ticks(10);
    EXPECT_EQ(running(), battle);
    EXPECT_FALSE(hasRipple(battle));
}

TEST_F(LoadingSceneTest, AWorldWhoseResourcesArePresentIsNotQueued)
{
    LoadingScene::links.checkWorldResExist = [](int world) { return world == 3; };
    LoadingScene::downLoad(3);
    LoadingScene::downLoad(4);
    // World 3 is reported present and leaves the queue untouched; only 4 has to be downloaded.
    EXPECT_EQ(LoadingScene::queuedWorlds(), (std::vector<int>{4}));
}

TEST_F(LoadingSceneTest, WorldsDownloadOneAfterAnotherThenTheFilesLoadInThirds)
{
    finishFirstStart();
    std::vector<int> asked;
    std::function<void(bool)> done;
    std::function<void(float)> progress;
    // Keeps both callbacks instead of calling them, so the test decides when progress arrives and
    // when a world is finished. Each request overwrites them, so done and progress belong to the
    // world asked for last.
    LoadingScene::links.downloadWorldRes = [&](int world, std::function<void(bool)> d, std::function<void(float)> p) {
        asked.push_back(world);
        done = std::move(d);
        progress = std::move(p);
    };
    LoadingScene::downLoad(2);
    LoadingScene::downLoad(3);
    LoadingScene::loadPlist("ui/Nshop.plist");
    LoadingScene::loadPlist("ui/Depot.plist");
    // With the two sheets this makes three files, so each one is worth a third of the bar.
    LoadingScene::loadCCS("Eff/UI/eff_ui_time/eff_ui_time.ExportJson");
    auto next = engine::Scene::create();
    LoadingScene::start(next);
    ticks(1);
    ASSERT_EQ(asked, (std::vector<int>{2}));
    // The label reads the current world's place in the queue and the queue's length, not the
    // world's number: world 2 is the first of two.
    EXPECT_EQ(onScreen<engine::Label>("Updateloading3")->getString(), "1/2");
    progress(40.f);
    EXPECT_FLOAT_EQ(barPercent(), 40.f);
    EXPECT_EQ(onScreen<engine::Label>("Updateloading2")->getString(), "40/100");
    done(true);
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    EXPECT_EQ(onScreen<engine::Label>("Updateloading3")->getString(), "2/2");
    EXPECT_TRUE(host->asked.empty()) << "files wait for the worlds";
    done(true);
    // The last world's answer empties the queue and starts the file loads in the same call, with
    // no tick between. Only the two sheets reach the image loader; the armature description is not
    // among the requests.
    EXPECT_TRUE(LoadingScene::queuedWorlds().empty());
    EXPECT_FALSE(onScreen<engine::Label>("Updateloading3")->isVisible());
    ASSERT_EQ(host->asked.size(), 2u);
    // The test holds the bar itself, so it can still be read if the loading screen stops being the
    // running scene.
    auto bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(running(), 1));
    ASSERT_TRUE(bar);
    // The two callbacks are run one at a time, not through answerImages(), to read the bar after
    // each: one of three files gives 33.3, two give 66.7.
    host->pending[0]("");
    EXPECT_NEAR(bar->getPercentage(), 100.f / 3.f, 1e-3);
    host->pending[1]("");
    EXPECT_NEAR(bar->getPercentage(), 200.f / 3.f, 1e-3);
    ticks(1);   // the armature description answers at the next tick
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    ticks(10);
    EXPECT_EQ(running(), next);
}

TEST_F(LoadingSceneTest, AFailedWorldDownloadIsAskedAgainFromTheDialog)
{
    finishFirstStart();
    std::vector<int> asked;
    std::function<void(bool)> done;
    LoadingScene::links.downloadWorldRes = [&](int world, std::function<void(bool)> d, std::function<void(float)>) {
        asked.push_back(world);
        done = std::move(d);
    };
    LoadingScene::downLoad(5);
    LoadingScene::start(engine::Scene::create());
    ticks(1);
    // A failed download opens its dialog within this call, so the mask layer can be checked
    // without a tick.
    done(false);
    ASSERT_EQ(CommonFunc::MaskLayers.size(), 1u);
    auto dialog = CommonFunc::MaskLayers.first()->mValue->getDialog();
    dialog->outlet<engine::ControlButton>("MessageYes")->sendEvents(engine::ControlEvent::TouchUpInside);
    // The second 5 shows that the failed world was kept for another attempt and not dropped or
    // passed over.
    EXPECT_EQ(asked, (std::vector<int>{5, 5}));
}

TEST_F(LoadingSceneTest, AFileThatNeverAnswersOffersToLoadItAgain)
{
    finishFirstStart();
    LoadingScene::loadPlist("ui/Nshop.plist");
    LoadingScene::loadPlist("ui/Depot.plist");
    auto next = engine::Scene::create();
    LoadingScene::start(next);
    ticks(1);
    ASSERT_EQ(host->asked.size(), 2u);
    host->pending[0]("");   // one arrives, the other never does
    // 295 ticks make 29.5 s since the one file arrived, just short of the 30 s limit; the ten that
    // follow bring it to 30.5 s, and the dialog appears.
    ticks(295);
    EXPECT_EQ(CommonFunc::MaskLayers.size(), 0u);
    ticks(10);
    ASSERT_EQ(CommonFunc::MaskLayers.size(), 1u) << "after 30 s without progress";
    auto dialog = CommonFunc::MaskLayers.first()->mValue->getDialog();
    dialog->outlet<engine::ControlButton>("MessageYes")->sendEvents(engine::ControlEvent::TouchUpInside);
    ASSERT_EQ(host->asked.size(), 3u);
    EXPECT_EQ(host->asked[2], "ui/Depot.") << "only the missing file is asked for again";
    // Counted again, this answer would make two of two files although ui/Depot.plist has not
    // arrived. The callback at the back of pending is the one from the repeated request, and it
    // completes the load.
    host->pending[0]("");   // the first, late answer counts nothing twice
    EXPECT_NE(running(), next);
    host->pending.back()("");
    ticks(10);
    EXPECT_EQ(running(), next);
}

TEST_F(LoadingSceneTest, AWeaponSheetIsReleasedWhenNoTeamHeroNeedsItAnyMore)
{
    std::vector<std::string> team = {"tower/T01/equip.plist", "tower/T02/equip.plist"};
    // team is captured by reference, so the assignment further down changes what the next start
    // sees. The link is set before the first start, so that both sheets are already pinned by
    // then.
    LoadingScene::links.teamWeaponSheets = [&] { return team; };
    finishFirstStart();
    auto& cache = engine::SpriteFrameCache::getInstance();
    EXPECT_TRUE(cache.isPinned("tower/T01/equip.plist"));
    EXPECT_TRUE(cache.isPinned("tower/T02/equip.plist"));
    team = {"tower/T01/equip.plist"};
    LoadingScene::start(engine::Scene::create());
    EXPECT_TRUE(cache.isPinned("tower/T01/equip.plist"));
    EXPECT_FALSE(cache.isPinned("tower/T02/equip.plist"));
    // T01 was needed at both starts and stands at 2. T02 has no entry left, rather than one with a
    // zero.
    EXPECT_EQ(LoadingScene::weaponSheets(), (std::map<std::string, int>{{"tower/T01/equip.plist", 2}}));
}

TEST_F(LoadingSceneTest, EverySwitchClearsThePoolAndMovesTheTimers)
{
    finishFirstStart();
    CCBNode::setData("test/cell.ccbi", R"({"root": {"kind": "node"}})");
    (void)CCBPool::alloc("test/cell.ccbi", nullptr);
    auto next = engine::Scene::create();
    LoadingScene::start(next);
    EXPECT_EQ(CCBPool::inUseCount("test/cell.ccbi"), 0u);
    // The timer driver is a node and has to hang in the new scene, or its timers would stay behind
    // with the old one.
    EXPECT_EQ(Timer::driver()->getParent(), next.get());
    // TearDown() clears the pool but not the layout data set above, so the test removes that
    // itself.
    CCBNode::clearData();
}

TEST_F(LoadingSceneTest, WhatTheScreenLoadsStaysLoadedForTheNewSceneUntilItIsReplaced)
{
    auto backend = engine::createNullBackend(engine::BackendOptions{});
    engine::Director::getInstance().setBackend(backend.get());
    // Declared after backend, so it is destroyed before it: the director drops its scenes and the
    // pointer while the backend still exists. As a destructor it also runs when an ASSERT leaves
    // the test early; TearDown() would come too late, after backend is gone.
    struct Detach {
        ~Detach()
        {
            engine::Director::getInstance().reset();
            engine::Director::getInstance().setBackend(nullptr);
        }
    } detach;
    finishFirstStart();
    // A sheet no node shows yet, as the waves' monsters are when the battle comes up (the headless
    // renderer reads only the PNG header).
    ScratchFolder folder;
    // The length is given because the data contains zero bytes, at the first of which a plain
    // string literal would end. The unnamed stream closes at the end of the statement, so the file
    // is complete before it is loaded.
    std::ofstream(folder / "wave.png", std::ios::binary)
        << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\0\0\0\0\x80", 24);
    std::ofstream(folder / "wave.plist") << R"({"image": "wave.png", "frames": {"wave_a.png": {"x": 0, "y": 0, "w": 8, "h": 8}}})";
    auto& cache = engine::SpriteFrameCache::getInstance();
    auto battle = engine::Scene::create();
    LoadingScene::loadPlist(folder / "wave.plist");
    LoadingScene::start(battle);
    ticks(1);
    answerImages();
    ticks(10);
    ASSERT_EQ(running(), battle);
    EXPECT_TRUE(cache.hasTexture(folder / "wave.png")) << "the scene changes on the way let go of unused pictures";
    // The scene itself holds the texture, which keeps it loaded although no node shows it.
    EXPECT_EQ(battle->heldTextureCount(), 1u);

    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // The test's own pointer must go as well as the director's, or the old scene would live on and
    // keep its texture. The tick then lets the picture go, while the frame's description stays.
    battle.reset();
    ticks(1);
    EXPECT_FALSE(cache.hasTexture(folder / "wave.png"));
    EXPECT_TRUE(cache.hasFrame("wave_a.png")) << "loaded again when asked for";
}
