// What a layout file says, parsed but not yet built into nodes: the node tree, its timelines and callbacks.
#pragma once
#include "engine/Json.hpp"
#include "engine/Types.hpp"

#include <optional>
#include <string>
#include <vector>

namespace engine {

enum class LayoutNodeKind {
    Node,
    Layer,
    ColourLayer,
    Sprite,
    NineSlice,
    Label,
    Button,
    ProgressBar,
    ScrollView,
    Particle,
    SubLayout,
    TextField,
};

// A length in design points, or a share of the parent's size ("50%").
struct LayoutLength {
    float value = 0.f;
    bool percent = false;
    float resolve(float parentLength) const { return percent ? parentLength * value / 100.f : value; }
};

struct LayoutPoint {
    LayoutLength x, y;
};

enum class TimelineProperty { Position, Scale, Rotation, Opacity, Visible };

// One key of a property: `a` (and `b` for position and scale) is the value at `time`.
// Between two keys the value moves linearly, unless the earlier key is instant.
struct TimelineKey {
    float time = 0.f;
    float a = 0.f;
    float b = 0.f;
    bool instant = false;
};

struct TimelineTrack {
    TimelineProperty property = TimelineProperty::Position;
    std::vector<TimelineKey> keys; // sorted by time
};

// The tracks one node has in one timeline.
struct NodeTimeline {
    std::string timeline;
    std::vector<TimelineTrack> tracks;
};

// A keyframe callback: the text "type:name" fired when the timeline reaches `time`.
struct TimelineCallbackKey {
    float time = 0.f;
    std::string text;
};

struct TimelineData {
    std::string name;
    float duration = 0.f;
    std::vector<TimelineCallbackKey> callbacks; // sorted by time
};

// A button callback: the owner's function `name`, fired by the listed control events
// (names as in res/layouts/README.md).
struct ButtonCallbackData {
    std::string name;
    std::vector<std::string> events;
};

struct LayoutNodeData {
    LayoutNodeKind kind = LayoutNodeKind::Node;
    std::string name;     // the node's own name (child by name)
    std::string outlet;   // handed to the owner under this name; empty for none
    int tag = -1;
    int z = 0;
    std::optional<LayoutPoint> position;
    std::optional<Vec2> anchor;
    std::optional<LayoutPoint> size;
    std::optional<Vec2> scale;
    std::optional<float> rotation;
    std::optional<int> opacity;
    std::optional<Color3B> colour;
    std::optional<bool> visible;
    std::string file;     // sub-layout: the embedded layout's name
    std::vector<ButtonCallbackData> callbacks;
    std::vector<NodeTimeline> timelines;
    std::vector<LayoutNodeData> children;
    Json props;           // the whole entry, for the fields of its kind
};

struct LayoutFileData {
    LayoutNodeData root;
    std::vector<TimelineData> timelines;
    std::string autoPlay; // the timeline started on load; empty for none
};

// Parses the text of a layout file. Throws std::runtime_error (or a JSON error) naming what is wrong.
LayoutFileData parseLayoutFile(std::string_view text);

const char* layoutNodeKindName(LayoutNodeKind kind);

} // namespace engine
