// A repeating function bound to a carrier node's time on stage.
#include "core/CommonFunc.hpp"

#include "engine/Director.hpp"
#include "engine/Log.hpp"

namespace {

// Holds its handle, so a handle lives as long as its carrier unless someone keeps it longer.
class Carrier : public engine::Node {
public:
    explicit Carrier(std::shared_ptr<ScheduleHandle> handle) : handle_(std::move(handle)) {}
    std::shared_ptr<ScheduleHandle> handle_;
};

} // namespace

ScheduleHandle::ScheduleHandle(std::weak_ptr<engine::Node> parent, std::function<void(float)> fn, float interval)
    : parent_(std::move(parent)), fn_(std::move(fn)), interval_(interval)
{
}

// The carrier is attached here and not in the constructor, because attachCarrier calls
// shared_from_this, which needs a shared_ptr to own the handle already. Without a parent the
// handle is returned idle.
std::shared_ptr<ScheduleHandle> ScheduleHandle::create(const engine::NodePtr& parent, std::function<void(float)> fn,
                                                       float interval)
{
    auto handle = std::make_shared<ScheduleHandle>(parent, std::move(fn), interval);
    if (parent)
        handle->attachCarrier();
    return handle;
}

void ScheduleHandle::attachCarrier()
{
    auto parent = parent_.lock();
    if (!parent)
        return;
    auto carrier = std::make_shared<Carrier>(shared_from_this());
    // The callbacks hold the handle weakly and compare carriers, so a carrier that the handle has
    // already let go of can neither start nor stop it.
    std::weak_ptr<ScheduleHandle> weak = shared_from_this();
    engine::Node* self = carrier.get();
    carrier->setOnEnterCallback([weak, self] {
        auto h = weak.lock();
        if (h && h->carrier_.lock().get() == self)
            h->start();
    });
    carrier->setOnExitCallback([weak, self] {
        auto h = weak.lock();
        if (h && h->carrier_.lock().get() == self)
            h->remove(true);
    });
    // Set before addChild: a parent already on stage may fire the enter callback at once, and that
    // callback starts only the current carrier.
    carrier_ = carrier;
    parent->addChild(carrier);
}

void ScheduleHandle::start()
{
    if (scheduled_)
        return;
    everRan_ = true;
    std::weak_ptr<ScheduleHandle> weak = shared_from_this();
    scheduled_ = engine::Director::getInstance().getScheduler().schedule(
        [weak](float dt) {
            // The lock also keeps the handle alive while fn_ runs, even if fn_ drops the carrier.
            if (auto h = weak.lock(); h && h->fn_)
                h->fn_(dt);
        },
        engine::Scheduler::kGlobalTarget, interval_);
}

void ScheduleHandle::remove(bool keepNode)
{
    if (!scheduled_)
        return;
    engine::Director::getInstance().getScheduler().unschedule(scheduled_);
    scheduled_ = 0;
    auto carrier = carrier_.lock();
    // Forgotten before the node is removed, so the exit callback this sets off finds another
    // carrier and does nothing.
    carrier_.reset();
    if (carrier && !keepNode && carrier->getParent())
        carrier->removeFromParent();
}

bool ScheduleHandle::reSchedule()
{
    if (!everRan_) {
        engine::logError("ScheduleHandle: not allowed because you never scheduled");
        return false;
    }
    // An unscheduled handle with a carrier is still waiting for its parent to enter the stage; a
    // second carrier would be one too many.
    if (scheduled_ || carrier_.lock())
        return false;
    if (!parent_.lock()) {
        engine::logError("ScheduleHandle: the parent is gone");
        return false;
    }
    attachCarrier();
    return true;
}
