// Movement playback: the frame clock and the order of movement and frame events.
#include "engine/ArmatureAnimation.hpp"

#include "engine/Armature.hpp"
#include "engine/Log.hpp"

#include <algorithm>

namespace engine {
namespace {
// Summed frame times fall a hair short of the frames they should reach.
constexpr float kEpsilon = 1e-3f;
} // namespace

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
    frame_ = 0.f;
    nextEvent_ = 0;
    playing_ = true;
    paused_ = false;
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
    frame_ = static_cast<float>(std::clamp(frame, 0, mv->duration));
    nextEvent_ = 0;
    while (nextEvent_ < mv->events.size() && mv->events[nextEvent_].frame < frame)
        ++nextEvent_;
    playing_ = true;
    paused_ = false;
    complete_ = false;
}

void ArmatureAnimation::stop()
{
    ++generation_;
    playing_ = false;
    pendingStart_ = false;
}

void ArmatureAnimation::pause() { paused_ = true; }

void ArmatureAnimation::resume() { paused_ = false; }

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
        auto fn = movementHandler_;
        fn(owner_, type, name);
    }
    return generation == generation_;
}

void ArmatureAnimation::update(float dt)
{
    // Most steps call no handler: the armature is held only when one runs, not at every tick.
    std::shared_ptr<Node> hold;
    step(dt, hold);
    owner_.markPose();
}

void ArmatureAnimation::step(float dt, std::shared_ptr<Node>& hold)
{
    // Most idle armatures are stopped: their own flags say so before anything else is read.
    if (!playing_ || paused_ || !current_)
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
    float target = frame_ + std::max(0.f, dt) * kArmatureFramesPerSecond * speedScale_;
    const float end = static_cast<float>(mv->duration);
    for (;;) {
        const float reach = std::min(target, end);
        while (nextEvent_ < mv->events.size() && static_cast<float>(mv->events[nextEvent_].frame) <= reach + kEpsilon) {
            const ArmatureFrameEventData& ev = mv->events[nextEvent_++];
            frame_ = static_cast<float>(ev.frame);
            if (frameHandler_) {
                if (!hold)
                    hold = owner_.shared_from_this();
                auto fn = frameHandler_;
                fn(owner_, ev.name, ev.frame);
                if (generation != generation_)
                    return;
            }
        }
        frame_ = reach;
        if (target + kEpsilon < end)
            return;
        if (!loop_) {
            frame_ = end;
            playing_ = false;
            complete_ = true;
            emitMovement(MovementEventType::Complete, name, generation, hold);
            return;
        }
        if (!emitMovement(MovementEventType::LoopComplete, name, generation, hold))
            return;
        target = std::max(0.f, target - end);
        frame_ = 0.f;
        nextEvent_ = 0;
    }
}

} // namespace engine
