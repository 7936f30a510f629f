// Named one-shot timers and the node that drives them.
#include "core/Timer.hpp"

#include <cstdint>
#include <map>
#include <vector>

namespace Timer {
namespace {

struct Entry {
    float delay = 0.f;
    std::function<void()> func;
    uint64_t serial = 0;
};

class Driver : public engine::Node {
public:
    // It only ticks: nothing to draw.
    Driver() { setDrawTracked(true); }
    void update(float dt) override { Timer::tick(dt); }
};

std::map<std::string, Entry> mTimers;
std::shared_ptr<Driver> mDriver;
uint64_t mNextSerial = 1;

} // namespace

void addTimer(const std::string& name, float seconds, std::function<void()> fn)
{
    mTimers[name] = Entry{seconds, std::move(fn), mNextSerial++};
}

void remTimer(const std::string& name) { mTimers.erase(name); }

void clear() { mTimers.clear(); }

bool hasTimer(const std::string& name) { return mTimers.count(name) != 0; }

float timeLeft(const std::string& name)
{
    auto it = mTimers.find(name);
    return it == mTimers.end() ? -1.f : it->second.delay;
}

void setup()
{
    if (!mDriver)
        mDriver = std::make_shared<Driver>();
}

engine::NodePtr driver()
{
    setup();
    return mDriver;
}

void schedule(const engine::ScenePtr& scene)
{
    setup();
    if (mDriver->getParent())
        mDriver->removeFromParentAndCleanup(false);
    if (!scene)
        return;
    scene->addChild(mDriver);
    mDriver->unscheduleUpdate();
    mDriver->scheduleUpdate(1);
}

void tick(float dt)
{
    // Only the timers that existed when the frame began count down in it; one added by a due
    // timer's function (also under its own name) starts counting on the next frame.
    const uint64_t frameSerial = mNextSerial;
    std::vector<std::string> names;
    names.reserve(mTimers.size());
    for (auto& [name, entry] : mTimers)
        names.push_back(name);
    for (const auto& name : names) {
        auto it = mTimers.find(name);
        if (it == mTimers.end() || it->second.serial >= frameSerial)
            continue;
        it->second.delay -= dt;
        if (it->second.delay > 0.f)
            continue;
        auto fn = std::move(it->second.func);
        mTimers.erase(it);
        if (fn)
            fn();
    }
}

void reset()
{
    mTimers.clear();
    if (mDriver && mDriver->getParent())
        mDriver->removeFromParentAndCleanup(true);
    mDriver.reset();
    mNextSerial = 1;
}

}  // namespace Timer
