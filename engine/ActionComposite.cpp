// Composite actions. Every walk over parts checks target_ after a part ends: a null target means
// the part's function stopped this action (or removed the node), and nothing more may run.
#include "engine/ActionComposite.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Turns the caller's list into parts, keeping its order. Refused entries are logged and skipped,
// so three actions with one null among them give two parts, and a list of only refused ones gives
// an empty composite of duration 0. The kept actions are shared with the caller, not copied.
std::vector<ActionPart> takeParts(const std::vector<ActionPtr>& actions, const char* who)
{
    std::vector<ActionPart> parts;
    parts.reserve(actions.size());
    for (const auto& a : actions) {
        if (!a)
            logError(std::string("engine: ") + who + " was given a null action; it is left out");
        else if (!ActionPart::isFinite(a.get()))
            logError(std::string("engine: ") + who + " was given an action that never ends; it is left out");
        else
            parts.emplace_back(a);
    }
    return parts;
}

// Wraps each copy in a new ActionPart, so the copies start out not running, whatever state the
// source parts are in.
std::vector<ActionPart> cloneParts(const std::vector<ActionPart>& parts)
{
    std::vector<ActionPart> out;
    out.reserve(parts.size());
    for (const auto& p : parts)
        out.emplace_back(p.action()->clone());
    return out;
}

double sumOf(const std::vector<ActionPart>& parts)
{
    double s = 0.0;
    for (const auto& p : parts)
        s += p.duration();
    return s;
}

double longestOf(const std::vector<ActionPart>& parts)
{
    double m = 0.0;
    for (const auto& p : parts)
        m = std::max(m, p.duration());
    return m;
}

double progressToSeconds(float t, double total) { return std::clamp(static_cast<double>(t), 0.0, 1.0) * total; }

} // namespace

// ActionPart ---------------------------------------------------------------------------------

bool ActionPart::isFinite(Action* action)
{
    // Later code relies on this test: reversed() takes any part that is not an interval to be an
    // instant and calls through instant_ unchecked.
    return action->asInterval() || action->asInstant();
}

// The action must not be null. Its duration is read once here, and an instant counts as 0.
ActionPart::ActionPart(ActionPtr action)
    : action_(std::move(action)),
      interval_(action_->asInterval()),
      instant_(action_->asInstant()),
      duration_(interval_ ? interval_->getDuration() : 0.0)
{
}

void ActionPart::start(Node* target)
{
    action_->startWithTarget(target);
    running_ = true;
}

// Does nothing for an instant or for a part that is not running. Negative times are held at 0.
void ActionPart::seek(double seconds)
{
    if (interval_ && running_)
        interval_->seek(std::max(seconds, 0.0));
}

// Puts an interval exactly at its end however far the frame overshot, or performs an instant. The
// part still counts as running afterwards; the caller checks its own target and then calls stop().
void ActionPart::finish()
{
    if (interval_)
        interval_->seek(duration_);
    else
        action_->update(1.f);
}

void ActionPart::stop()
{
    if (!running_)
        return;
    // Cleared before the action's stop, so a call that comes back here meanwhile returns at the
    // test above and the action is stopped once per start.
    running_ = false;
    action_->stop();
}

ActionPtr ActionPart::reversed() const
{
    if (interval_)
        return interval_->reverse();
    return instant_->reverse();
}

// Sequence -----------------------------------------------------------------------------------

std::shared_ptr<Sequence> Sequence::create(const std::vector<ActionPtr>& parts)
{
    return std::make_shared<Sequence>(takeParts(parts, "Sequence"));
}

// The base is initialised before parts is moved from, so it can still sum the argument; total_ has
// to sum parts_ instead. total_ keeps the sum as a double, while the base gets it as a float.
Sequence::Sequence(std::vector<ActionPart> parts)
    : ActionInterval(static_cast<float>(sumOf(parts))), parts_(std::move(parts)), total_(sumOf(parts_))
{
}

ActionPtr Sequence::clone() const { return std::make_shared<Sequence>(cloneParts(parts_)); }

// Parts A, B, C become reversed C, B, A. One part without a reverse makes the whole result null.
ActionIntervalPtr Sequence::reverse() const
{
    std::vector<ActionPart> back;
    back.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        ActionPtr r = it->reversed();
        if (!r)
            return nullptr;
        back.emplace_back(std::move(r));
    }
    return std::make_shared<Sequence>(std::move(back));
}

void Sequence::startWithTarget(Node* target)
{
    // A restart may find a part still running from the last run; it is stopped before the new
    // target is set.
    for (auto& p : parts_)
        p.stop();
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStart_ = 0.0;
    if (!parts_.empty())
        parts_.front().start(target);
}

void Sequence::stop()
{
    // Parts run one at a time, so only the current one can need stopping. After the last part
    // current_ equals the size, hence the test.
    if (current_ < parts_.size())
        parts_[current_].stop();
    ActionInterval::stop();
}

void Sequence::update(float t) { advance(progressToSeconds(t, total_)); }

// One call may end several parts. With durations 0.5, 0 and 1.0 and seconds = 0.8, the first part
// finishes, the second finishes at local 0.3, and the third starts and is sought to 0.3. Ended
// parts are not revisited if seconds gets smaller.
void Sequence::advance(double seconds)
{
    while (current_ < parts_.size() && target_) {
        ActionPart& part = parts_[current_];
        if (!part.isRunning())
            part.start(target_);
        const double local = seconds - currentStart_;
        if (!reachedTime(local, part.duration())) {
            part.seek(local);
            return;
        }
        part.finish();
        if (!target_)
            return;
        part.stop();
        currentStart_ += part.duration();
        // Moves on only after the part has finished and stopped, so a stop() called from inside
        // finish() still finds that part as the current one.
        ++current_;
    }
}

// Spawn --------------------------------------------------------------------------------------

std::shared_ptr<Spawn> Spawn::create(const std::vector<ActionPtr>& parts)
{
    return std::make_shared<Spawn>(takeParts(parts, "Spawn"));
}

Spawn::Spawn(std::vector<ActionPart> parts)
    : ActionInterval(static_cast<float>(longestOf(parts))), parts_(std::move(parts)), total_(longestOf(parts_))
{
}

ActionPtr Spawn::clone() const { return std::make_shared<Spawn>(cloneParts(parts_)); }

// With parts of 0.5 and 2.0 seconds, the reversed short part gets a delay of 1.5 in front, so both
// end together at 2.0.
ActionIntervalPtr Spawn::reverse() const
{
    std::vector<ActionPart> back;
    back.reserve(parts_.size());
    for (const auto& p : parts_) {
        ActionPtr r = p.reversed();
        if (!r)
            return nullptr;
        // A part that ended early played at the start; backwards it plays at the end.
        if (!reachedTime(p.duration(), total_))
            r = Sequence::create({DelayTime::create(static_cast<float>(total_ - p.duration())), r});
        back.emplace_back(std::move(r));
    }
    return std::make_shared<Spawn>(std::move(back));
}

void Spawn::startWithTarget(Node* target)
{
    for (auto& p : parts_)
        p.stop();
    ActionInterval::startWithTarget(target);
    for (auto& p : parts_)
        p.start(target);
}

void Spawn::stop()
{
    for (auto& p : parts_)
        p.stop();
    ActionInterval::stop();
}

void Spawn::update(float t) { advance(progressToSeconds(t, total_)); }

// The running flag marks which parts are left, so each ends once per run. With parts of 0.5 and
// 2.0 and seconds = 0.8, the first finishes at its own 0.5 and the second is sought to 0.8.
void Spawn::advance(double seconds)
{
    for (auto& part : parts_) {
        if (!target_)
            return;
        if (!part.isRunning())
            continue; // ended already
        if (!reachedTime(seconds, part.duration())) {
            part.seek(seconds);
            continue;
        }
        part.finish();
        if (!target_)
            return;
        part.stop();
    }
}

// Repeat -------------------------------------------------------------------------------------

std::shared_ptr<Repeat> Repeat::create(const ActionPtr& action, unsigned times)
{
    // Unlike Sequence and Spawn, which leave a bad part out, this returns null, so callers must
    // check the result.
    if (!action || !ActionPart::isFinite(action.get())) {
        logError("engine: Repeat needs an action that ends");
        return nullptr;
    }
    return std::make_shared<Repeat>(ActionPart(action), times);
}

Repeat::Repeat(ActionPart inner, unsigned times)
    : ActionInterval(static_cast<float>(inner.duration() * times)), inner_(std::move(inner)), times_(times)
{
}

ActionPtr Repeat::clone() const { return std::make_shared<Repeat>(ActionPart(inner_.action()->clone()), times_); }

ActionIntervalPtr Repeat::reverse() const
{
    ActionPtr r = inner_.reversed();
    if (!r)
        return nullptr;
    return std::make_shared<Repeat>(ActionPart(std::move(r)), times_);
}

void Repeat::startWithTarget(Node* target)
{
    inner_.stop();
    ActionInterval::startWithTarget(target);
    done_ = 0;
    // With times 0 the inner action is never started, and advance() has nothing to do.
    if (times_ > 0)
        inner_.start(target);
}

void Repeat::stop()
{
    inner_.stop();
    ActionInterval::stop();
}

void Repeat::update(float t) { advance(progressToSeconds(t, inner_.duration() * times_)); }

// Each run's start is worked out as each * done_ rather than summed up, so rounding does not build
// up over many runs. With each = 0.5, three times and seconds = 1.2, two runs finish and the third
// is sought to 0.2.
void Repeat::advance(double seconds)
{
    const double each = inner_.duration();
    while (done_ < times_ && target_) {
        const double local = seconds - each * done_;
        if (!reachedTime(local, each)) {
            inner_.seek(local);
            return;
        }
        inner_.finish();
        if (!target_)
            return;
        inner_.stop();
        ++done_;
        // The inner action stays stopped after its last run.
        if (done_ < times_)
            inner_.start(target_);
    }
}

// RepeatForever ------------------------------------------------------------------------------

std::shared_ptr<RepeatForever> RepeatForever::create(const ActionPtr& action)
{
    if (!action || !ActionPart::isFinite(action.get())) {
        logError("engine: RepeatForever needs an action that ends");
        return nullptr;
    }
    return std::make_shared<RepeatForever>(ActionPart(action));
}

ActionPtr RepeatForever::clone() const { return std::make_shared<RepeatForever>(ActionPart(inner_.action()->clone())); }

void RepeatForever::startWithTarget(Node* target)
{
    inner_.stop();
    Action::startWithTarget(target);
    local_ = 0.0;
    inner_.start(target);
}

void RepeatForever::stop()
{
    inner_.stop();
    Action::stop();
}

float RepeatForever::getDuration() const { return std::numeric_limits<float>::infinity(); }

void RepeatForever::step(float dt)
{
    const double each = inner_.duration();
    if (each <= 0.0) {
        // Nothing to spread over the time: one run per step, or a long dt would never end.
        inner_.finish();
        if (!target_)
            return;
        inner_.stop();
        inner_.start(target_);
        return;
    }
    // The time past the end of a run carries into the next. With each = 0.5, local_ at 0.4 and dt
    // = 0.8, the sum of 1.2 ends two runs and leaves the third at 0.2.
    local_ += dt;
    while (reachedTime(local_, each)) {
        inner_.finish();
        if (!target_)
            return;
        inner_.stop();
        local_ -= each;
        inner_.start(target_);
    }
    inner_.seek(local_);
}

// Speed --------------------------------------------------------------------------------------

std::shared_ptr<Speed> Speed::create(const ActionPtr& action, float speed)
{
    if (!action) {
        logError("engine: Speed was given a null action");
        return nullptr;
    }
    return std::make_shared<Speed>(action, speed);
}

ActionPtr Speed::clone() const { return std::make_shared<Speed>(inner_->clone(), speed_); }

void Speed::startWithTarget(Node* target)
{
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

// The inner action is stopped first, while this one still has its target.
void Speed::stop()
{
    inner_->stop();
    Action::stop();
}

void Speed::step(float dt)
{
    // Time does not run backwards: a negative speed holds the action.
    inner_->step(dt * std::max(speed_, 0.f));
}

float Speed::getDuration() const
{
    // An inner duration of 2 seconds at speed 4 gives 0.5. Speed 0 or below gives infinity, which
    // avoids dividing by zero and agrees with step(), where such a speed passes on no time.
    return speed_ > 0.f ? inner_->getDuration() / speed_ : std::numeric_limits<float>::infinity();
}

} // namespace engine
