// The arena's loading screen.
#include "PVP/PVPLoading.hpp"

#include "PVP/PVPControl.hpp"
#include "core/CCBNode.hpp"
#include "core/CCBPool.hpp"
#include "core/CCBResource.hpp"
#include "core/CommonFunc.hpp"
#include "core/Global.hpp"
#include "core/GlobalText.hpp"
#include "core/Timer.hpp"
#include "core/UITouchLayer.hpp"
#include "engine/Armature.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/LayoutReader.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Random.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace PVPLoading {
namespace {

const char* const kTickKey = "pvpLoadingTick";
const char* const kBattleMusic = "music/BattleBGM.mp3";

// The queue lives outside the run because the steps are added before start, which therefore must
// not clear it.
std::vector<std::function<void()>> mSteps;

struct Run;
// The run under way, held from start to its finish.
std::shared_ptr<Run> mRun;

// One showing of the loading screen. It owns both scenes until the finish, and counts separately
// the queue position (step) and the bar's moves (ticks).
struct Run {
    engine::ScenePtr arena;
    engine::ScenePtr screen;
    CCBNodePtr ccb;
    std::shared_ptr<engine::ProgressTimer> bar;
    int ticks = 0;
    size_t step = 0;
    bool finished = false;

    void setPercent(float p)
    {
        if (bar)
            bar->setPercentage(p);
    }

    // The first tick runs nothing and moves the bar to 1/13, about 7.7 percent; tick 2 runs the
    // first step and tick 13 the twelfth, then finishes. The bar moves only while steps remain, so
    // at least twelve must be queued: with five it would rest at 6/13 and the arena would not
    // open. Steps past the twelfth are dropped by finish.
    void tick()
    {
        if (finished)
            return;
        if (step > 0 && step <= mSteps.size()) {
            // A step may queue or clear nothing; it is copied so the queue can change under it.
            auto run = mSteps[step - 1];
            if (run)
                run();
        }
        // Measured after the step has run, so steps it queued count.
        const bool moves = step <= mSteps.size();
        ++step;
        if (!moves)
            return;
        ++ticks;
        setPercent(100.f * static_cast<float>(ticks) / static_cast<float>(kTicks));
        if (ticks >= kTicks)
            finish();
    }

    void finish()
    {
        // Set before anything else, so neither a late tick nor the screen entering again can start
        // the work a second time.
        finished = true;
        if (screen)
            screen->unschedule(kTickKey);
        setPercent(100.f);
        // The arena moves into a local hold, which keeps the scene alive when the run is released
        // below.
        auto target = std::move(arena);
        arena.reset();
        // A battleSceneExists that was never set counts as no battle scene.
        if (!battleSceneExists || !battleSceneExists())
            target->addChild(UITouchLayer::create(), 1001);
        engine::Director::getInstance().replaceScene(target, kFadeSeconds);
        CommonFunc::playMusic(kBattleMusic, true);
        PVPControl::countDown(target);
        mSteps.clear();
        // The last hold on this run (a tick that runs it holds its own).
        mRun.reset();
    }
};


// A missing layout or label is passed over silently.
void text(const CCBNodePtr& ccb, const std::string& outlet, const std::string& value)
{
    if (auto label = ccb ? ccb->outlet<engine::Label>(outlet) : nullptr)
        label->setString(value);
}

}  // namespace

void addFunc(std::function<void()> step) { mSteps.push_back(std::move(step)); }

size_t queued() { return mSteps.size(); }

float percent()
{
    // Also -1 while a run is on whose layout offered no bar.
    return mRun && mRun->bar ? mRun->bar->getPercentage() : -1.f;
}

// The build steps must be queued before the screen's ticks begin. A null arena leaves the queue
// and any current run untouched.
void start(const engine::ScenePtr& arena)
{
    if (!arena)
        return;
    CCBPool::clear();
    Timer::schedule(arena);
    auto run = std::make_shared<Run>();
    run->arena = arena;
    run->screen = engine::Scene::create();
    run->ccb = CCBNode::create(CCBResource::UI::LOADING);
    run->ccb->node()->setPosition(Global::centerPoint);
    run->screen->addChild(run->ccb->node());
    // The bar is optional: without the holder, the widget or its child tagged 1, setPercent does
    // nothing and the ticks still count.
    if (auto holder = run->ccb->outlet("LoadingBar")) {
        if (auto widget = engine::LayoutReader::loadWidget("UI/LoadingBar/LoadingBar_1.ExportJson")) {
            holder->addChild(widget);
            run->bar = std::dynamic_pointer_cast<engine::ProgressTimer>(engine::findNodeByTag(widget, 1));
        }
    }
    run->setPercent(0.f);

    // One of two bears is picked, and its file must be registered before the armature can be
    // created by name.
    const std::string name = "Loading_Bear_0" + std::to_string(engine::Random::nextInt(1, 2));
    engine::ArmatureDataManager::getInstance().addArmatureFileInfo("Eff/UI/" + name + "/" + name + "_Act.ExportJson");
    auto armature = engine::Armature::create(name + "_Act");
    armature->getAnimation().playWithIndex(0);
    if (auto holder = run->ccb->outlet("CCSNode"))
        holder->addChild(armature);

    // Nothing is downloaded here: one status line where the counter stands.
    text(run->ccb, "Updateloading1", Global::getMessage("HintLoading"));
    if (auto status = run->ccb->outlet("Updateloading1"))
        if (auto counter = run->ccb->outlet("Updateloading3"))
            status->setPosition(counter->getPosition());
    setOutletShown(run->ccb, "Updateloading2", false);
    setOutletShown(run->ccb, "Updateloading3", false);

    // The screen's callbacks hold the run weakly: the run holds the screen.
    std::weak_ptr<Run> weak = run;
    engine::Node* screen = run->screen.get();
    run->screen->setOnEnterCallback([weak, screen] {
        auto self = weak.lock();
        // Entering the scene again must not schedule a second tick, which would restart the pace
        // of the steps.
        if (!self || self->finished || screen->isScheduled(kTickKey))
            return;
        screen->schedule([weak](float) {
            if (auto s = weak.lock())
                s->tick();
        }, kTickKey, kTickSeconds);
    });
    // The callbacks hold the run only weakly, so without this hold it would end when start
    // returns.
    mRun = run;
    engine::Director::getInstance().replaceScene(run->screen);
    // The upper bound is at least 1, which keeps the random range valid when no tips are counted.
    text(run->ccb, "Label",
         Global::getMessage("tips" + std::to_string(engine::Random::nextInt(1, std::max(1, Global::tipsNumber)))));
}

// Dropping the run is enough to stop it: a tick still scheduled finds its weak hold expired and
// does nothing.
void reset()
{
    mSteps.clear();
    mRun.reset();
}

}  // namespace PVPLoading
