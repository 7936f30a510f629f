// Reads the JSON of a layout file into LayoutFileData; every mistake names the node where it is.
#include "engine/LayoutData.hpp"

#include <algorithm>
#include <stdexcept>
#include <unordered_set>

namespace engine {
namespace {

// Turns the text of a layout file into a LayoutFileData tree and creates no nodes itself.
// parseLayoutFile reads the timelines first, because parseNode, which then walks the tree from the
// root, checks the timeline names an entry uses against them. The small readers before parseNode
// check the form of one value each and throw through fail with the path of the entry; describe
// lengthens that path at each level of children. Errors the JSON library raises itself, such as a
// missing "root" or a "name" that is no string, pass through without the path.
struct KindName {
    LayoutNodeKind kind;
    const char* name;
};
// Read both ways: parseNode looks up the kind by its text and layoutNodeKindName the text by its
// kind. A kind without a row here cannot be written in a file.
constexpr KindName kKinds[] = {
    {LayoutNodeKind::Node, "node"},
    {LayoutNodeKind::Layer, "layer"},
    {LayoutNodeKind::ColourLayer, "colourLayer"},
    {LayoutNodeKind::Sprite, "sprite"},
    {LayoutNodeKind::NineSlice, "nineSlice"},
    {LayoutNodeKind::Label, "label"},
    {LayoutNodeKind::Button, "button"},
    {LayoutNodeKind::ProgressBar, "progressBar"},
    {LayoutNodeKind::ScrollView, "scrollView"},
    {LayoutNodeKind::Particle, "particle"},
    {LayoutNodeKind::SubLayout, "subLayout"},
    {LayoutNodeKind::TextField, "textField"},
};

// [[noreturn]] lets the readers below end in a call of fail where they would otherwise have to
// return a value.
[[noreturn]] void fail(const std::string& where, const std::string& what)
{
    throw std::runtime_error(where + ": " + what);
}

float number(const Json& v, const std::string& where, const char* field)
{
    if (!v.is_number())
        fail(where, std::string(field) + " must be a number");
    return v.get<float>();
}

// A number gives {50, false} and "50%" gives {50, true}. The share is only marked here; it is
// worked out when the nodes are built, as the parent's size is not known before.
LayoutLength length(const Json& v, const std::string& where, const char* field)
{
    if (v.is_number())
        return {v.get<float>(), false};
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (!s.empty() && s.back() == '%') {
            try {
                size_t used = 0;
                float f = std::stof(s.substr(0, s.size() - 1), &used);
                // The number must fill all the text before the sign: for "5x%" stof reads one
                // character of two, so the text is refused. A lone "%" makes stof throw, which is
                // caught and ends in the same message.
                if (used == s.size() - 1)
                    return {f, true};
            } catch (const std::exception&) {
            }
        }
    }
    fail(where, std::string(field) + " must be a number or a percentage such as \"50%\"");
}

// The two parts are read apart, so [10, "50%"] may mix a plain length with a percentage.
LayoutPoint point(const Json& v, const std::string& where, const char* field)
{
    if (!v.is_array() || v.size() != 2)
        fail(where, std::string(field) + " must be [x, y]");
    return {length(v[0], where, field), length(v[1], where, field)};
}

// A single number stands for both parts, so a scale of 2 reads as (2, 2). Percentages are refused
// here, unlike in point.
Vec2 pair(const Json& v, const std::string& where, const char* field)
{
    if (v.is_number())
        return {v.get<float>(), v.get<float>()};
    if (!v.is_array() || v.size() != 2)
        fail(where, std::string(field) + " must be a number or [x, y]");
    return {number(v[0], where, field), number(v[1], where, field)};
}

// A tag or z-order: a number an int holds.
int whole(const Json& v, const std::string& where, const char* field)
{
    float f = number(v, where, field);
    // Written as a negated range so that a NaN fails too. Within these bounds the cast to int is
    // defined; it drops the fraction, so 2.7 becomes 2.
    if (!(f >= -1e9f && f <= 1e9f))
        fail(where, std::string(field) + " must lie in -1e9..1e9");
    return static_cast<int>(f);
}

uint8_t byte(const Json& v, const std::string& where, const char* field)
{
    float f = number(v, where, field);
    // Checked before the cast, which would be undefined for a float that a uint8_t cannot hold.
    // Fractions are dropped: 254.9 gives 254.
    if (f < 0.f || f > 255.f)
        fail(where, std::string(field) + " must lie in 0..255");
    return static_cast<uint8_t>(f);
}

Color3B colour(const Json& v, const std::string& where)
{
    if (!v.is_array() || v.size() != 3)
        fail(where, "colour must be [r, g, b]");
    return {byte(v[0], where, "colour"), byte(v[1], where, "colour"), byte(v[2], where, "colour")};
}

TimelineProperty propertyOf(const std::string& name, const std::string& where)
{
    if (name == "position") return TimelineProperty::Position;
    if (name == "scale") return TimelineProperty::Scale;
    if (name == "rotation") return TimelineProperty::Rotation;
    if (name == "opacity") return TimelineProperty::Opacity;
    if (name == "visible") return TimelineProperty::Visible;
    fail(where, "a timeline cannot animate \"" + name + "\" (position, scale, rotation, opacity, visible)");
}

// Reads one key by the property of its track. Position and scale fill both k.a and k.b; the others
// use k.a alone and leave k.b at its default.
TimelineKey key(const Json& v, TimelineProperty prop, const std::string& where)
{
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        fail(where, "a key must be [time, value] or [time, value, \"instant\"]");
    TimelineKey k;
    k.time = number(v[0], where, "key time");
    if (k.time < 0.f)
        fail(where, "a key time cannot be negative");
    const Json& value = v[1];
    switch (prop) {
    case TimelineProperty::Position: {
        Vec2 p = pair(value, where, "position key");
        k.a = p.x;
        k.b = p.y;
        break;
    }
    case TimelineProperty::Scale: {
        Vec2 s = pair(value, where, "scale key");
        k.a = s.x;
        k.b = s.y;
        break;
    }
    case TimelineProperty::Rotation: k.a = number(value, where, "rotation key"); break;
    case TimelineProperty::Opacity: k.a = byte(value, where, "opacity key"); break;
    case TimelineProperty::Visible:
        if (!value.is_boolean())
            fail(where, "a visible key must be true or false");
        k.a = value.get<bool>() ? 1.f : 0.f;
        // There is nothing between shown and hidden, so a visible key is instant even without the
        // third entry.
        k.instant = true;
        break;
    }
    if (v.size() == 3) {
        if (v[2] != "instant")
            fail(where, "the third entry of a key can only be \"instant\"");
        k.instant = true;
    }
    return k;
}

// Gives the path used in error messages: index 2 under "root" with the outlet "title" becomes
// "root/2(title)". The outlet goes before the name. It runs before parseNode has checked the
// entry, so it must itself allow for values that are no object or labels that are no string.
std::string describe(const Json& node, const std::string& parentWhere, size_t index)
{
    std::string label;
    if (node.is_object()) {
        if (auto it = node.find("outlet"); it != node.end() && it->is_string())
            label = it->get<std::string>();
        else if (auto n = node.find("name"); n != node.end() && n->is_string())
            label = n->get<std::string>();
    }
    std::string where = parentWhere + "/" + std::to_string(index);
    if (!label.empty())
        where += "(" + label + ")";
    return where;
}

// Reads one entry and, by recursion, everything below it. The first mistake throws, so no
// half-read tree is returned.
LayoutNodeData parseNode(const Json& j, const std::string& where, const std::unordered_set<std::string>& timelines)
{
    if (!j.is_object())
        fail(where, "a node must be an object");
    LayoutNodeData n;
    // The whole entry is kept next to the typed fields, so that fields which are not read here can
    // still be looked up later.
    n.props = j;
    const std::string kind = j.value("kind", std::string("node"));
    auto found = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return kind == k.name; });
    if (found == std::end(kKinds))
        fail(where, "unknown kind \"" + kind + "\"");
    n.kind = found->kind;
    if (auto it = j.find("name"); it != j.end())
        n.name = it->get<std::string>();
    if (auto it = j.find("outlet"); it != j.end())
        n.outlet = it->get<std::string>();
    if (auto it = j.find("tag"); it != j.end())
        n.tag = whole(*it, where, "tag");
    if (auto it = j.find("z"); it != j.end())
        n.z = whole(*it, where, "z");
    // Fields the file leaves out stay unset from here on, and the builder then leaves the node's
    // own value alone.
    if (auto it = j.find("position"); it != j.end())
        n.position = point(*it, where, "position");
    if (auto it = j.find("anchor"); it != j.end())
        n.anchor = pair(*it, where, "anchor");
    if (auto it = j.find("size"); it != j.end())
        n.size = point(*it, where, "size");
    if (auto it = j.find("scale"); it != j.end())
        n.scale = pair(*it, where, "scale");
    if (auto it = j.find("rotation"); it != j.end())
        n.rotation = number(*it, where, "rotation");
    if (auto it = j.find("opacity"); it != j.end())
        n.opacity = byte(*it, where, "opacity");
    if (auto it = j.find("colour"); it != j.end())
        n.colour = colour(*it, where);
    if (auto it = j.find("visible"); it != j.end()) {
        if (!it->is_boolean())
            fail(where, "visible must be true or false");
        n.visible = it->get<bool>();
    }
    if (n.kind == LayoutNodeKind::SubLayout) {
        n.file = j.value("file", std::string());
        if (n.file.empty())
            fail(where, "a sub-layout needs a \"file\"");
    }
    if (auto it = j.find("callbacks"); it != j.end()) {
        // The builder casts the node of an entry with callbacks to a ControlButton, so other kinds
        // are stopped here.
        if (n.kind != LayoutNodeKind::Button)
            fail(where, "only a button has callbacks");
        for (const auto& c : *it) {
            ButtonCallbackData cb;
            cb.name = c.at("name").get<std::string>();
            // Event names are only copied here; an unknown one is found when the node is built, by
            // controlEventsFromNames.
            if (auto ev = c.find("events"); ev != c.end())
                cb.events = ev->get<std::vector<std::string>>();
            else
                cb.events = {"touchUpInside"};
            if (cb.name.empty())
                fail(where, "a callback needs a name");
            n.callbacks.push_back(std::move(cb));
        }
    }
    if (auto it = j.find("timelines"); it != j.end()) {
        if (!it->is_object())
            fail(where, "timelines of a node must map timeline names to tracks");
        for (const auto& [tlName, tracks] : it->items()) {
            // The set holds the timelines of this file only. An embedded layout is parsed apart,
            // with its own set.
            if (!timelines.count(tlName))
                fail(where, "no timeline named \"" + tlName + "\" in this file");
            NodeTimeline nt;
            nt.timeline = tlName;
            for (const auto& [propName, keys] : tracks.items()) {
                TimelineTrack t;
                t.property = propertyOf(propName, where);
                if (!keys.is_array() || keys.empty())
                    fail(where, "track " + propName + " needs at least one key");
                for (const auto& k : keys)
                    t.keys.push_back(key(k, t.property, where + " " + tlName + "." + propName));
                // Keys may stand in any order in the file. The stable sort keeps two keys of the
                // same time in the order they were written.
                std::stable_sort(t.keys.begin(), t.keys.end(),
                                 [](const TimelineKey& a, const TimelineKey& b) { return a.time < b.time; });
                nt.tracks.push_back(std::move(t));
            }
            n.timelines.push_back(std::move(nt));
        }
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array())
            fail(where, "children must be a list");
        for (size_t i = 0; i < it->size(); ++i)
            n.children.push_back(parseNode((*it)[i], describe((*it)[i], where, i), timelines));
    }
    return n;
}

} // namespace

// Returns a string literal, so the caller has nothing to free; a kind without a row gives "?".
const char* layoutNodeKindName(LayoutNodeKind kind)
{
    for (const auto& k : kKinds)
        if (k.kind == kind)
            return k.name;
    return "?";
}

// Throws on any mistake. The result holds its own copies of the strings, so the text need not
// outlive the call.
LayoutFileData parseLayoutFile(std::string_view text)
{
    const Json j = Json::parse(text);
    if (!j.is_object())
        fail("file", "a layout file must be an object");
    LayoutFileData f;
    std::unordered_set<std::string> names;
    if (auto it = j.find("timelines"); it != j.end()) {
        for (const auto& t : *it) {
            TimelineData tl;
            tl.name = t.at("name").get<std::string>();
            tl.duration = number(t.at("duration"), "timeline " + tl.name, "duration");
            if (tl.duration < 0.f)
                fail("timeline " + tl.name, "the duration cannot be negative");
            // Nodes refer to timelines by name, so a name must stand for one timeline; insert
            // reports false when it is already in the set.
            if (!names.insert(tl.name).second)
                fail("timeline " + tl.name, "a second timeline of the same name");
            if (auto cbs = t.find("callbacks"); cbs != t.end()) {
                for (const auto& c : *cbs) {
                    TimelineCallbackKey k;
                    k.time = number(c.at("time"), "timeline " + tl.name, "callback time");
                    k.text = c.at("callback").get<std::string>();
                    // Only the colon is required: "1:onHit" and "2:onHit" both pass, and the type
                    // before it is looked at when the callbacks are bound.
                    if (k.text.find(':') == std::string::npos)
                        fail("timeline " + tl.name, "a keyframe callback reads \"type:name\", not \"" + k.text + "\"");
                    tl.callbacks.push_back(std::move(k));
                }
                std::stable_sort(tl.callbacks.begin(), tl.callbacks.end(),
                                 [](const TimelineCallbackKey& a, const TimelineCallbackKey& b) { return a.time < b.time; });
            }
            f.timelines.push_back(std::move(tl));
        }
    }
    f.autoPlay = j.value("autoPlay", std::string());
    // Empty means that nothing plays by itself. The check has to wait until every timeline has
    // been read.
    if (!f.autoPlay.empty() && !names.count(f.autoPlay))
        fail("file", "autoPlay names no timeline of this file: \"" + f.autoPlay + "\"");
    // Comes last because it needs the full set of timeline names.
    f.root = parseNode(j.at("root"), "root", names);
    return f;
}

} // namespace engine
