// The logging hooks and the small pieces of the common UI kit.
#include "core/CommonFunc.hpp"

#include "core/Behavior.hpp"
#include "core/Config.hpp"
#include "core/Global.hpp"
#include "engine/Clock.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "host/Host.hpp"

#include <vector>

namespace {

// One mode variable decides what the two logging hooks do; the rest are small helpers for
// listeners, pausing and touch blocking. The mode starts as Unset, in which cclog and fatalog
// return at once, so setup must run before either has an effect. The listener helper ties its
// registrations to a node's enter and exit. The shape layer is remembered by a weak pointer,
// cleared when the layer leaves the stage or is removed.
enum class LogMode { Unset, Debug, Release };
LogMode mLogMode = LogMode::Unset;

const char* const kScriptErrorLog = "script_error.log";

void recordScriptError(std::string_view error, std::string_view trace)
{
    auto& files = engine::FileUtils::getInstance();
    files.appendLine(kScriptErrorLog, error);
    files.appendLine(kScriptErrorLog, trace);
}

} // namespace

void cclog(std::string_view message)
{
    if (mLogMode != LogMode::Debug)
        return;
    engine::logInfo(engine::Clock::format(engine::Clock::now()) + ":" + std::string(message));
}

void fatalog(std::string_view error, std::string_view trace)
{
    if (mLogMode == LogMode::Unset)
        return;
    recordScriptError(error, trace);
    if (mLogMode == LogMode::Release)
        Host::get().ReportError(std::string(error), std::string(trace));
    Behavior::logEvent("OtherEventExit", std::string(error) + "\n" + std::string(trace), true);
    if (mLogMode == LogMode::Debug)
        engine::Director::getInstance().pause();
}

namespace CommonFunc {

// Reads FuncMode once, so a later change has no effect until this runs again. Any text other than
// exactly "debug" selects Release.
void setup() { mLogMode = Config::FuncMode == "debug" ? LogMode::Debug : LogMode::Release; }

std::shared_ptr<MaskLayer> createMaskLayer(engine::Color4B colour) { return MaskLayer::create(colour); }

std::shared_ptr<engine::LayerColor> creaeWidthLayer()
{
    return engine::LayerColor::create({0, 0, 0, 128}, Global::resSize.width * 3.f, Global::resSize.height * 3.f);
}

void UIRegisterListener(const engine::NodePtr& node, const Listeners& listeners, const Listeners& hooks)
{
    if (!node)
        return;
    // A shared pointer captured in the node's own callback would make the node keep itself alive;
    // the raw one does not.
    engine::Node* raw = node.get();
    // Shared by both callbacks and the registration at the end, so exit finds the listeners
    // whichever of them added them.
    auto made = std::make_shared<std::vector<std::shared_ptr<engine::EventListenerCustom>>>();
    auto hook = [hooks](const char* name) {
        auto it = hooks.find(name);
        if (it != hooks.end() && it->second)
            it->second();
    };
    node->setOnEnterCallback([raw, listeners, made, hook] {
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        for (auto& [name, fn] : listeners)
            made->push_back(dispatcher.addCustomEventListener(name, fn, raw, 1));
        hook("enter");
    });
    node->setOnExitCallback([made, hook] {
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        for (auto& l : *made)
            dispatcher.removeEventListener(l);
        made->clear();
        hook("exit");
    });
    // A node already on stage has had its enter, so its listeners are added now. The "enter" hook
    // does not run in this case.
    if (node->isRunning()) {
        auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
        for (auto& [name, fn] : listeners)
            made->push_back(dispatcher.addCustomEventListener(name, fn, raw, 1));
    }
}

void pauseAction(const engine::NodePtr& node)
{
    if (!node)
        return;
    node->pause();
    // Walks a copy of the child list, which keeps the loop valid and the children alive should the
    // list change meanwhile.
    for (auto& child : std::vector<engine::NodePtr>(node->getChildren()))
        pauseAction(child);
}

void resumeAction(const engine::NodePtr& node)
{
    if (!node)
        return;
    node->resume();
    for (auto& child : std::vector<engine::NodePtr>(node->getChildren()))
        resumeAction(child);
}

std::shared_ptr<ScheduleHandle> createSchedule(const engine::NodePtr& parent, std::function<void(float)> fn,
                                               float interval)
{
    return ScheduleHandle::create(parent, std::move(fn), interval);
}

namespace {

std::shared_ptr<engine::EventListenerTouchOneByOne> swallowingListener(std::function<bool()> answer)
{
    auto listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Only this answer decides whether the touch is claimed. Moves, ends and cancels call the
    // function again for its side effects and drop the result.
    listener->onTouchBegan = [answer](engine::Touch&) { return answer(); };
    listener->onTouchMoved = [answer](engine::Touch&) { answer(); };
    listener->onTouchEnded = [answer](engine::Touch&) { answer(); };
    listener->onTouchCancelled = [answer](engine::Touch&) { answer(); };
    return listener;
}

} // namespace

void showShapeLayer()
{
    if (minstanceLayer.lock())
        return;
    auto scene = engine::Director::getInstance().getRunningScene();
    if (!scene)
        return;
    auto layer = engine::LayerColor::create({0, 0, 0, 0});
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        swallowingListener([] { return true; }), layer.get());
    // Clearing on exit lets a new layer be shown even if something still holds the old one.
    layer->setOnExitCallback([] { minstanceLayer.reset(); });
    minstanceLayer = layer;
    scene->addChild(layer, 10000);
}

void removeShapeLayer()
{
    if (auto layer = minstanceLayer.lock())
        layer->removeFromParent();
    // Needed for a layer whose exit callback did not run, such as one not on stage.
    minstanceLayer.reset();
}

std::shared_ptr<engine::Layer> createTouchBlockLayer(const engine::NodePtr& parent, std::function<bool()> fn)
{
    // An empty std::function would throw when called at the first touch, so it is refused here.
    if (!parent || !fn)
        return nullptr;
    auto layer = engine::Layer::create();
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(
        swallowingListener(std::move(fn)), layer.get());
    parent->addChild(layer);
    return layer;
}

void reset()
{
    // The list holds raw pointers, so clearing it destroys no mask.
    MaskLayers.clear();
    mMusic.clear();
    mIsMusicLoop.reset();
    musicSwitch = nullptr;
    fadePanel = nullptr;
    Global::fadeMusicSchedule.reset();
    minstanceLayer.reset();
    mLogMode = LogMode::Unset;
}

}  // namespace CommonFunc
