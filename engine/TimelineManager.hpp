// Runs the named timelines of one layout document: property keys on its nodes and keyframe callbacks.
#pragma once
#include "engine/LayoutData.hpp"
#include "engine/Node.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// One timeline runs at a time; running another (or the same again) starts it from 0. Time comes from
// the scheduler on the document's root node, so a timeline waits while that node is paused or off
// stage, stops with the Director's pause and follows its time scale. The manager lives while someone
// holds it (the Layout) and, on its own, while a timeline runs.
class TimelineManager : public std::enable_shared_from_this<TimelineManager> {
public:
    [[nodiscard]] static std::shared_ptr<TimelineManager> create(const NodePtr& root);

    // Set up by the layout reader -----------------------------------------------------------------
    void addTimeline(TimelineData timeline);
    // Keys of `node` in the timelines; the node's present values are its rest values, shown for the
    // properties a running timeline does not key.
    void addNodeTracks(const NodePtr& node, const std::vector<NodeTimeline>& timelines);
    // Binds the keyframe callback text ("1:onComplete") to a function.
    void setKeyframeCallback(const std::string& text, std::function<void()> fn);
    void setAutoPlayTimeline(std::string name) { autoPlay_ = std::move(name); }

    // Use ----------------------------------------------------------------------------------------
    // Starts the timeline at 0 and shows its first values at once. `onDone` runs when it reaches
    // its end (not when it is stopped or replaced). False, with a log line, for an unknown name.
    bool runTimeline(const std::string& name, std::function<void()> onDone = {});
    void stop();
    // Called with the name of every timeline that reaches its end, after its own onDone.
    void setCompletedCallback(std::function<void(const std::string&)> fn) { completed_ = std::move(fn); }

    bool isRunning() const { return running_ >= 0; }
    // The running timeline's name, or the last one run; empty before any.
    const std::string& getRunningTimelineName() const { return lastName_; }
    float getElapsed() const { return elapsed_; }
    const std::string& getAutoPlayTimeline() const { return autoPlay_; }
    std::vector<std::string> getTimelineNames() const;
    // The duration of a timeline, or a negative number when there is none of that name.
    float getDuration(const std::string& name) const;
    NodePtr getRootNode() const { return root_.lock(); }

    // Advances the running timeline by dt seconds (the scheduler calls it; tests may too).
    void step(float dt);

private:
    explicit TimelineManager(const NodePtr& root) : root_(root) {}

    struct Rest {
        Vec2 position, scale;
        float rotation = 0.f;
        uint8_t opacity = 255;
        bool visible = true;
    };
    struct Animated {
        std::weak_ptr<Node> node;
        Rest rest;
        std::vector<NodeTimeline> timelines;
        bool animates[5] = {};
    };

    int indexOf(const std::string& name) const;
    void applyAt(float t);
    void finish();

    std::weak_ptr<Node> root_;
    std::vector<TimelineData> timelines_;
    std::vector<Animated> nodes_;
    std::vector<std::pair<std::string, std::function<void()>>> callbacks_;
    std::string autoPlay_;
    std::function<void(const std::string&)> completed_;
    std::function<void()> onDone_;
    std::string lastName_;
    int running_ = -1;
    float elapsed_ = 0.f;
    size_t nextCallback_ = 0;
    uint64_t generation_ = 0;
};

} // namespace engine
