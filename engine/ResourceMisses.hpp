// Resources the game asked for and could not find: each is logged the first time, and the list
// stays for the resource census and the tests that check a screen needs nothing missing.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// FrameEvent: an armature's movement that ends without the frame event a caller waits for.
enum class ResourceKind { Image, SpriteFrame, SpriteSheet, Armature, Sound, Music, Font, Layout, FrameEvent };

struct MissingResource {
    ResourceKind kind;
    std::string name;
};

// Logs `message` (a warning) the first time this kind and name are reported; later reports of the
// same name only count. Main thread only.
void reportMissingResource(ResourceKind kind, std::string_view name, std::string_view message);
// In the order first reported.
const std::vector<MissingResource>& missingResources();
// Forgets the list (between test cases; a downloaded pack may bring the files).
void clearMissingResources();
std::string_view resourceKindName(ResourceKind kind);

} // namespace engine
