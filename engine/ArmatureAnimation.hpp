// Playback of an armature's movements: frames, loops, speed, and the events the game waits for.
#pragma once
#include "engine/ArmatureData.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Armature;
class Node;

// Numbered as the game's handlers expect them.
enum class MovementEventType { Start = 0, Complete = 1, LoopComplete = 2 };

class ArmatureAnimation;

// What an armature's clock reads and writes at a step that reaches no frame event, no display key
// and no end: the playhead alone moves. Every playing armature is stepped every 1/60 s, so these
// records sit side by side in one pool (not in the armatures, spread over the heap), and such a
// step reads one of them. Any other step goes through the armature (ArmatureAnimation::update).
struct ArmatureClock {
    // Summed frame times fall a hair short of the frames they should reach.
    static constexpr float kTolerance = 1e-3f;

    float frame = 0.f;
    float speedScale = 1.f;
    // While `quiet`, a playing step to below this frame (less the events' tolerance) only moves
    // the playhead; a halted one changes nothing. Set after each full step.
    float quietUntil = 0.f;
    // The frame the last step reached, which the bones' pose shows when next read.
    float poseFrame = 0.f;
    bool playing = false;
    bool paused = false;
    bool quiet = false;
    bool poseDue = false;
    ArmatureAnimation* owner = nullptr;

    // Made with the animation and given back with it; never moves meanwhile.
    static ArmatureClock* acquire(ArmatureAnimation* owner);
    static void release(ArmatureClock* clock);
};

// The quiet case of a step of dt seconds; false when the step is another (ArmatureAnimation::update).
// The scheduler runs it in its own walk, so most steps call nothing.
inline bool stepQuietly(ArmatureClock& clock, float dt)
{
    if (!clock.quiet)
        return false;
    if (!clock.playing || clock.paused) {
        clock.poseFrame = clock.frame;
        clock.poseDue = true;
        return true;
    }
    // The same sum the full step makes, so the playhead lands on the same frame.
    const float target = clock.frame + std::max(0.f, dt) * kArmatureFramesPerSecond * clock.speedScale;
    if (!(target + ArmatureClock::kTolerance < clock.quietUntil))
        return false;
    clock.frame = target;
    clock.poseFrame = target;
    clock.poseDue = true;
    return true;
}

// A handler the game may replace from inside a call of it: the call runs on in the closure it
// started in, which the new handler replaces once the call is over, so calling copies nothing.
template <typename Fn>
class ReplaceableHandler {
public:
    explicit operator bool() const { return replaced_ ? static_cast<bool>(next_) : static_cast<bool>(now_); }
    void set(Fn fn)
    {
        if (running_) {
            next_ = std::move(fn);
            replaced_ = true;
        } else {
            now_ = std::move(fn);
        }
    }
    template <typename... Args>
    void operator()(Args&... args)
    {
        if (running_) {
            // Called again from inside itself: the handler of the moment, on a copy as it may be replaced.
            Fn fn = replaced_ ? next_ : now_;
            fn(args...);
            return;
        }
        struct Over {
            ReplaceableHandler& h;
            ~Over()
            {
                h.running_ = false;
                if (h.replaced_) {
                    h.replaced_ = false;
                    h.now_ = std::move(h.next_);
                    h.next_ = nullptr;
                }
            }
        } over{*this};
        running_ = true;
        now_(args...);
    }

private:
    Fn now_;
    Fn next_;
    bool running_ = false;
    bool replaced_ = false;
};

// Owned by its Armature and advanced by the scheduler on the armature, so it follows the Director's
// pause and time scale and waits while the armature is off stage.
//
// Order of events within one step: the movement's start (on the first step after play), then its
// frame events in frame order, then complete or loop complete; a long step that covers several loops
// sends each loop's frame events and loop complete in turn. A handler may play, stop or remove the
// armature; the rest of that step is then dropped.
class ArmatureAnimation {
public:
    using MovementHandler = std::function<void(Armature&, MovementEventType, const std::string& movement)>;
    using FrameHandler = std::function<void(Armature&, const std::string& event, int frame)>;

    explicit ArmatureAnimation(Armature& owner);
    ~ArmatureAnimation();
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // Starts a movement from frame 0. `loop` -1 takes the description's loop flag, 0 plays once,
    // 1 loops. False, with a log line, when the armature has no such movement.
    bool play(const std::string& movement, int loop = -1);
    bool playWithIndex(int index, int loop = -1);
    // Jumps the current movement to `frame` and plays on from there (no start event); frame
    // events at that frame and after it are still to come.
    void gotoAndPlay(int frame);
    // Halts playback where it is; only play or gotoAndPlay start it again.
    void stop();
    void pause();
    void resume();
    // 1 is the description's speed; 2 plays twice as fast. Negative counts as 0.
    void setSpeedScale(float scale) { clock_->speedScale = scale < 0.f ? 0.f : scale; }
    float getSpeedScale() const { return clock_->speedScale; }

    // The movement playing or last played; empty before any.
    std::string getCurrentMovementID() const;
    int getCurrentMovementIndex() const { return movement_; }
    // The playhead in frames within the current movement.
    float getCurrentFrame() const { return clock_->frame; }
    int getMovementCount() const;
    std::vector<std::string> getMovementNames() const;
    bool isPlaying() const { return clock_->playing && !clock_->paused; }
    bool isPaused() const { return clock_->paused; }
    // The last movement played once ran to its end.
    bool isComplete() const { return complete_; }

    void setMovementEventCallFunc(MovementHandler fn) { movementHandler_.set(std::move(fn)); }
    void setFrameEventCallFunc(FrameHandler fn) { frameHandler_.set(std::move(fn)); }

    // Advances by dt seconds (the armature's schedule calls it), then hands the frame reached to
    // the armature to pose (Armature::markPose).
    void update(float dt);
    // The movement playing or last played; null before any.
    const ArmatureMovementData* current() const { return current_; }
    ArmatureClock& clock() const { return *clock_; }
    // The next step goes through update(), not the quiet case: the state it would skip changed.
    void wake()
    {
        clock_->quiet = false;
        woken_ = true;
    }

private:
    // `hold` takes the armature before the first handler runs, which may drop its last owner.
    void step(float dt, std::shared_ptr<Node>& hold);
    bool emitMovement(MovementEventType type, const std::string& name, uint64_t generation,
                      std::shared_ptr<Node>& hold);
    // After a full step: whether, and up to where, the next ones may be quiet.
    void settle();

    Armature& owner_;
    // Kept at play: the armature's description never changes, and every step of every armature
    // needs it (no trip through the armature and its description to find it).
    const ArmatureMovementData* current_ = nullptr;
    // The playhead, speed and play flags.
    ArmatureClock* clock_;
    int movement_ = -1;
    bool loop_ = false;
    bool complete_ = false;
    bool pendingStart_ = false;
    size_t nextEvent_ = 0;
    bool woken_ = false;
    uint64_t generation_ = 0;
    ReplaceableHandler<MovementHandler> movementHandler_;
    ReplaceableHandler<FrameHandler> frameHandler_;
};

} // namespace engine
