// Timeline playback for layout documents.
#include "engine/TimelineManager.hpp"

#include "engine/Log.hpp"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Plays one named timeline at a time on a set of nodes. runTimeline picks it by index, shows its
// values at 0 and schedules step on the root node. Each step adds the frame time, has applyAt
// write the sampled values to the nodes, then runs the keyframe callbacks that have come due, and
// finish ends the run. Callbacks may call back into the manager, so generation_ changes whenever a
// run starts, stops or ends, and step compares it after every callback. Nodes are held weakly, so
// the manager does not keep them alive.
constexpr const char* kScheduleKey = "engine.layout.timeline";
// Summed frame times fall a hair short of the keys they should reach.
constexpr float kEpsilon = 1e-4f;

int slot(TimelineProperty p) { return static_cast<int>(p); }

// The value of a track at time t: held before the first and after the last key.
void sample(const TimelineTrack& track, float t, float& a, float& b)
{
    // A track must hold at least one key: front() and back() are read without a check.
    const auto& keys = track.keys;
    if (t <= keys.front().time || keys.size() == 1) {
        a = keys.front().a;
        b = keys.front().b;
        return;
    }
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        const TimelineKey& k0 = keys[i];
        const TimelineKey& k1 = keys[i + 1];
        // The strict comparison makes a time exactly on a key belong to the stretch that starts
        // there, so an instant change shows at its key's time and not a frame later.
        if (t < k1.time) {
            // An instant key holds its value up to the next key: with a = 1 at 0 s (instant) and a
            // = 0 at 1 s, t = 0.9 gives 1 and t = 1 gives 0.
            if (k0.instant || k1.time <= k0.time) {
                a = k0.a;
                b = k0.b;
                return;
            }
            // With a = 10 at 1 s and a = 20 at 3 s, t = 1.5 gives f = 0.25 and a = 12.5.
            float f = (t - k0.time) / (k1.time - k0.time);
            a = k0.a + (k1.a - k0.a) * f;
            b = k0.b + (k1.b - k0.b) * f;
            return;
        }
    }
    a = keys.back().a;
    b = keys.back().b;
}

} // namespace

std::shared_ptr<TimelineManager> TimelineManager::create(const NodePtr& root)
{
    // The constructor is private, which std::make_shared cannot reach. The object must be owned by
    // a shared_ptr, because runTimeline and step call shared_from_this().
    return std::shared_ptr<TimelineManager>(new TimelineManager(root));
}

void TimelineManager::addTimeline(TimelineData timeline) { timelines_.push_back(std::move(timeline)); }

// Call this while the node still shows its layout values: the rest values are read here once and
// not refreshed later.
void TimelineManager::addNodeTracks(const NodePtr& node, const std::vector<NodeTimeline>& timelines)
{
    if (!node || timelines.empty())
        return;
    Animated a;
    a.node = node;
    a.rest.position = node->getPosition();
    a.rest.scale = {node->getScaleX(), node->getScaleY()};
    a.rest.rotation = node->getRotation();
    a.rest.opacity = node->getOpacity();
    a.rest.visible = node->isVisible();
    a.timelines = timelines;
    // Marks a property if any of the node's timelines keys it. applyAt resets marked properties
    // only, so one that no timeline touches stays under the control of other code.
    for (const auto& tl : timelines)
        for (const auto& track : tl.tracks)
            a.animates[slot(track.property)] = true;
    nodes_.push_back(std::move(a));
}

void TimelineManager::setKeyframeCallback(const std::string& text, std::function<void()> fn)
{
    for (auto& [t, f] : callbacks_) {
        if (t == text) {
            f = std::move(fn);
            return;
        }
    }
    callbacks_.emplace_back(text, std::move(fn));
}

// The first match wins when two timelines share a name.
int TimelineManager::indexOf(const std::string& name) const
{
    for (size_t i = 0; i < timelines_.size(); ++i)
        if (timelines_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::string> TimelineManager::getTimelineNames() const
{
    std::vector<std::string> names;
    for (const auto& t : timelines_)
        names.push_back(t.name);
    return names;
}

float TimelineManager::getDuration(const std::string& name) const
{
    int i = indexOf(name);
    return i < 0 ? -1.f : timelines_[static_cast<size_t>(i)].duration;
}

bool TimelineManager::runTimeline(const std::string& name, std::function<void()> onDone)
{
    int index = indexOf(name);
    // Checked before stop(), so an unknown name leaves the current timeline running.
    if (index < 0) {
        logError("layout: no timeline \"" + name + "\" to run");
        return false;
    }
    // Also drops the replaced run's onDone_, which therefore is not called.
    stop();
    ++generation_;
    running_ = index;
    elapsed_ = 0.f;
    nextCallback_ = 0;
    onDone_ = std::move(onDone);
    lastName_ = name;
    // Only values are shown here; a callback keyed at 0 waits for the first step.
    applyAt(0.f);
    if (auto root = root_.lock()) {
        auto self = shared_from_this();
        // The captured pointer keeps the manager alive until stop() or finish() unschedules it.
        // root_ is weak, so this makes no ownership cycle with the root.
        root->schedule([self](float dt) { self->step(dt); }, kScheduleKey, 0.f);
    }
    return true;
}

// Nodes keep the values they had at this moment, and neither onDone_ nor completed_ is called.
void TimelineManager::stop()
{
    if (running_ < 0)
        return;
    running_ = -1;
    ++generation_;
    onDone_ = nullptr;
    if (auto root = root_.lock())
        root->unschedule(kScheduleKey);
}

void TimelineManager::applyAt(float t)
{
    if (running_ < 0)
        return;
    const std::string& name = timelines_[static_cast<size_t>(running_)].name;
    for (const auto& a : nodes_) {
        auto node = a.node.lock();
        if (!node)
            continue;
        // Records what this pass has set. A property keyed only by another timeline goes back to
        // rest on every call, so a value set on it from outside lasts no longer than the next
        // step.
        bool keyed[5] = {};
        for (const auto& tl : a.timelines) {
            if (tl.timeline != name)
                continue;
            for (const auto& track : tl.tracks) {
                float va = 0.f, vb = 0.f;
                sample(track, t, va, vb);
                keyed[slot(track.property)] = true;
                switch (track.property) {
                case TimelineProperty::Position: node->setPosition(va, vb); break;
                case TimelineProperty::Scale: node->setScale(va, vb); break;
                case TimelineProperty::Rotation: node->setRotation(va); break;
                case TimelineProperty::Opacity:
                    // Rounded and limited before the cast, which would otherwise wrap: 300 becomes
                    // 255, not 44.
                    node->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(va), 0l, 255l)));
                    break;
                case TimelineProperty::Visible: node->setVisible(va != 0.f); break;
                }
            }
        }
        // What this timeline does not key goes back to how the file left it.
        if (a.animates[slot(TimelineProperty::Position)] && !keyed[slot(TimelineProperty::Position)])
            node->setPosition(a.rest.position);
        if (a.animates[slot(TimelineProperty::Scale)] && !keyed[slot(TimelineProperty::Scale)])
            node->setScale(a.rest.scale.x, a.rest.scale.y);
        if (a.animates[slot(TimelineProperty::Rotation)] && !keyed[slot(TimelineProperty::Rotation)])
            node->setRotation(a.rest.rotation);
        if (a.animates[slot(TimelineProperty::Opacity)] && !keyed[slot(TimelineProperty::Opacity)])
            node->setOpacity(a.rest.opacity);
        if (a.animates[slot(TimelineProperty::Visible)] && !keyed[slot(TimelineProperty::Visible)])
            node->setVisible(a.rest.visible);
    }
}

void TimelineManager::step(float dt)
{
    if (running_ < 0)
        return;
    // A callback may drop the last holder of this manager (removing the layout).
    auto self = shared_from_this();
    const uint64_t generation = generation_;
    const TimelineData& tl = timelines_[static_cast<size_t>(running_)];
    elapsed_ += dt;
    // elapsed_ may run past the end in a long frame; the cap makes the last values shown those at
    // the duration itself.
    applyAt(std::min(elapsed_, tl.duration));
    // Callbacks must be sorted by time, as the loop stops at the first one not yet due. A long
    // frame runs several in order. A callback at 1 s runs at a summed time of 0.99995, since
    // 0.0001 is added.
    while (nextCallback_ < tl.callbacks.size() && tl.callbacks[nextCallback_].time <= elapsed_ + kEpsilon) {
        const std::string text = tl.callbacks[nextCallback_++].text;
        // A copy, because the callback may bind its own text anew or add bindings, which changes
        // callbacks_ while it runs.
        std::function<void()> fn;
        for (const auto& [t, f] : callbacks_)
            if (t == text)
                fn = f;
        if (!fn)
            continue;
        fn();
        // The callback ran another timeline or stopped this one.
        if (generation != generation_)
            return;
    }
    // Comes after the loop, so a callback keyed at the very end runs before onDone.
    if (elapsed_ + kEpsilon >= tl.duration)
        finish();
}

void TimelineManager::finish()
{
    // Copied because done() may start another timeline, which overwrites lastName_.
    const std::string name = lastName_;
    auto done = std::move(onDone_);
    onDone_ = nullptr;
    // The run is fully closed before any callback, so done() can start a new timeline.
    // Unscheduling after done() would remove the schedule that new run had just set up.
    running_ = -1;
    ++generation_;
    if (auto root = root_.lock())
        root->unschedule(kScheduleKey);
    if (done)
        done();
    if (completed_) {
        // Called through a copy, so the function may replace completed_ while it runs.
        auto completed = completed_;
        completed(name);
    }
}

} // namespace engine
