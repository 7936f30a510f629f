// Movement playback: the frame clock and the order of movement and frame events.
#include "engine/ArmatureAnimation.hpp"

#include "engine/Armature.hpp"
#include "engine/Log.hpp"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

namespace engine {
namespace {
constexpr float kEpsilon = ArmatureClock::kTolerance;

// Records in blocks that never move, handed out lowest first, so the armatures of one battle step
// through neighbouring records.
class ClockPool {
public:
    ArmatureClock* acquire()
    {
        while (hint_ < free_.size() && free_[hint_] == 0)
            ++hint_;
        if (hint_ == free_.size()) {
            blocks_.push_back(std::make_unique<ArmatureClock[]>(kBlock));
            free_.resize(free_.size() + kBlock / 64, ~uint64_t{0});
        }
        const size_t bit = static_cast<size_t>(std::countr_zero(free_[hint_]));
        free_[hint_] &= free_[hint_] - 1;
        const size_t index = hint_ * 64 + bit;
        ArmatureClock* clock = &blocks_[index / kBlock][index % kBlock];
        *clock = ArmatureClock{};
        return clock;
    }
    void release(ArmatureClock* clock)
    {
        for (size_t b = 0; b < blocks_.size(); ++b) {
            const ArmatureClock* first = blocks_[b].get();
            if (clock < first || clock >= first + kBlock)
                continue;
            const size_t index = b * kBlock + static_cast<size_t>(clock - first);
            free_[index / 64] |= uint64_t{1} << (index % 64);
            hint_ = std::min(hint_, index / 64);
            clock->owner = nullptr;
            return;
        }
    }

private:
    static constexpr size_t kBlock = 1024;
    std::vector<std::unique_ptr<ArmatureClock[]>> blocks_;
    std::vector<uint64_t> free_;   // a set bit per free record
    size_t hint_ = 0;              // no free record below this word
};

ClockPool& clockPool()
{
    // Never destroyed: armatures held by other statics give their records back at exit.
    static ClockPool* pool = new ClockPool;
    return *pool;
}

} // namespace

ArmatureClock* ArmatureClock::acquire(ArmatureAnimation* owner)
{
    ArmatureClock* clock = clockPool().acquire();
    clock->owner = owner;
    return clock;
}

void ArmatureClock::release(ArmatureClock* clock) { clockPool().release(clock); }

ArmatureAnimation::ArmatureAnimation(Armature& owner) : owner_(owner), clock_(ArmatureClock::acquire(this)) {}

ArmatureAnimation::~ArmatureAnimation() { ArmatureClock::release(clock_); }

bool ArmatureAnimation::play(const std::string& movement, int loop)
{
    const ArmatureData* data = owner_.getArmatureData();
    // An armature without its description said so once when it was made; its stand-in plays nothing.
    if (!data)
        return false;
    int index = data->movementIndex(movement);
    if (index < 0) {
        logError("armature " + owner_.getArmatureName() + " has no movement \"" + movement + "\"");
        return false;
    }
    return playWithIndex(index, loop);
}

bool ArmatureAnimation::playWithIndex(int index, int loop)
{
    const ArmatureData* data = owner_.getArmatureData();
    if (!data)
        return false;
    if (index < 0 || index >= static_cast<int>(data->movements.size())) {
        logError("armature " + owner_.getArmatureName() + " has no movement " + std::to_string(index));
        return false;
    }
    ++generation_;
    movement_ = index;
    const ArmatureMovementData& mv = data->movements[static_cast<size_t>(index)];
    current_ = &mv;
    loop_ = loop < 0 ? mv.loop : loop > 0;
    clock_->frame = 0.f;
    nextEvent_ = 0;
    clock_->playing = true;
    clock_->paused = false;
    wake();
    complete_ = false;
    // Sent on the next step, so a handler installed right after play still hears it.
    pendingStart_ = true;
    return true;
}

void ArmatureAnimation::gotoAndPlay(int frame)
{
    const ArmatureMovementData* mv = current();
    if (!mv)
        return;
    ++generation_;
    clock_->frame = static_cast<float>(std::clamp(frame, 0, mv->duration));
    nextEvent_ = 0;
    while (nextEvent_ < mv->events.size() && mv->events[nextEvent_].frame < frame)
        ++nextEvent_;
    clock_->playing = true;
    clock_->paused = false;
    wake();
    complete_ = false;
}

void ArmatureAnimation::stop()
{
    ++generation_;
    clock_->playing = false;
    wake();
    pendingStart_ = false;
}

void ArmatureAnimation::pause()
{
    clock_->paused = true;
    wake();
}

void ArmatureAnimation::resume()
{
    clock_->paused = false;
    wake();
}

std::string ArmatureAnimation::getCurrentMovementID() const
{
    const ArmatureMovementData* mv = current();
    return mv ? mv->name : std::string();
}

int ArmatureAnimation::getMovementCount() const
{
    const ArmatureData* data = owner_.getArmatureData();
    return data ? static_cast<int>(data->movements.size()) : 0;
}

std::vector<std::string> ArmatureAnimation::getMovementNames() const
{
    std::vector<std::string> names;
    if (const ArmatureData* data = owner_.getArmatureData())
        for (const auto& m : data->movements)
            names.push_back(m.name);
    return names;
}

bool ArmatureAnimation::emitMovement(MovementEventType type, const std::string& name, uint64_t generation,
                                     std::shared_ptr<Node>& hold)
{
    if (movementHandler_) {
        if (!hold)
            hold = owner_.shared_from_this();
        movementHandler_(owner_, type, name);
    }
    return generation == generation_;
}

void ArmatureAnimation::update(float dt)
{
    // Most steps call no handler: the armature is held only when one runs, not at every tick.
    std::shared_ptr<Node> hold;
    step(dt, hold);
    woken_ = false;
    owner_.markPose();
    settle();
}

void ArmatureAnimation::settle()
{
    ArmatureClock& c = *clock_;
    // A display changed while the keys were shown is shown over at the next step.
    c.quiet = !pendingStart_ && !woken_;
    if (!c.quiet || !c.playing || c.paused || !current_)
        return;
    // Up to the next frame event, the next display key and the end, a step only moves the playhead.
    const ArmatureMovementData& mv = *current_;
    float until = static_cast<float>(mv.duration);
    if (nextEvent_ < mv.events.size())
        until = std::min(until, static_cast<float>(mv.events[nextEvent_].frame));
    const auto key = std::upper_bound(mv.displayKeys.begin(), mv.displayKeys.end(), c.frame,
                                      [](float f, int k) { return f < static_cast<float>(k); });
    if (key != mv.displayKeys.end())
        until = std::min(until, static_cast<float>(*key));
    c.quietUntil = until;
}

void ArmatureAnimation::step(float dt, std::shared_ptr<Node>& hold)
{
    // Most idle armatures are stopped: their own flags say so before anything else is read.
    ArmatureClock& c = *clock_;
    if (!c.playing || c.paused || !current_)
        return;
    const ArmatureMovementData* mv = current_;
    const uint64_t generation = generation_;
    // The description outlives the step (the armature is held while handlers run).
    const std::string& name = mv->name;
    if (pendingStart_) {
        pendingStart_ = false;
        if (!emitMovement(MovementEventType::Start, name, generation, hold))
            return;
    }
    float target = c.frame + std::max(0.f, dt) * kArmatureFramesPerSecond * c.speedScale;
    const float end = static_cast<float>(mv->duration);
    for (;;) {
        const float reach = std::min(target, end);
        while (nextEvent_ < mv->events.size() && static_cast<float>(mv->events[nextEvent_].frame) <= reach + kEpsilon) {
            const ArmatureFrameEventData& ev = mv->events[nextEvent_++];
            c.frame = static_cast<float>(ev.frame);
            if (frameHandler_) {
                if (!hold)
                    hold = owner_.shared_from_this();
                frameHandler_(owner_, ev.name, ev.frame);
                if (generation != generation_)
                    return;
            }
        }
        c.frame = reach;
        if (target + kEpsilon < end)
            return;
        if (!loop_) {
            c.frame = end;
            c.playing = false;
            complete_ = true;
            emitMovement(MovementEventType::Complete, name, generation, hold);
            return;
        }
        if (!emitMovement(MovementEventType::LoopComplete, name, generation, hold))
            return;
        target = std::max(0.f, target - end);
        c.frame = 0.f;
        nextEvent_ = 0;
    }
}

} // namespace engine
