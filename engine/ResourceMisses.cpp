// The list of missing resources, each logged once.
#include "engine/ResourceMisses.hpp"

#include "engine/Log.hpp"

#include <unordered_set>

namespace engine {
namespace {

// Records failed lookups in one process-wide store that pairs an ordered list for readers with a
// set that spots repeats. A report goes through the set first, and a new entry alone reaches the
// list and the log.
struct Misses {
    std::vector<MissingResource> list;
    std::unordered_set<std::string> seen;   // kind and name
};

Misses& misses()
{
    static Misses m;
    return m;
}

} // namespace

void reportMissingResource(ResourceKind kind, std::string_view name, std::string_view message)
{
    Misses& m = misses();
    // One digit for the kind goes before the name, so an Image "hero" ("0hero") and a SpriteFrame
    // "hero" ("1hero") are separate entries.
    std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
    key.append(name);
    if (!m.seen.insert(std::move(key)).second)
        return;
    m.list.push_back({kind, std::string(name)});
    logWarning(message);
}

// This is the live list, not a copy: later reports grow it and clearing empties it.
const std::vector<MissingResource>& missingResources() { return misses().list; }

void clearMissingResources()
{
    misses().list.clear();
    // Must go along with the list, or names seen before would never be listed or logged again.
    misses().seen.clear();
}

std::string_view resourceKindName(ResourceKind kind)
{
    switch (kind) {
    case ResourceKind::Image: return "image";
    case ResourceKind::SpriteFrame: return "sprite frame";
    case ResourceKind::SpriteSheet: return "sprite sheet";
    case ResourceKind::Armature: return "armature";
    case ResourceKind::Sound: return "sound";
    case ResourceKind::Music: return "music";
    case ResourceKind::Font: return "font";
    case ResourceKind::Layout: return "layout";
    case ResourceKind::FrameEvent: return "frame event";
    }
    // Reached by a value outside the enumerators.
    return "resource";
}

} // namespace engine
