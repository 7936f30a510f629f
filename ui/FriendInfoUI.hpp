// Another player's profile, as far as this game has it: head, name, level and furthest tollgate.
#pragma once
#include "engine/Node.hpp"
#include "ui/WorldMapFriends.hpp"

namespace FriendInfoUI {

// The profile of `record` over `parent` at `at`; in the map's elite mode it tells the elite standing.
void show(const engine::NodePtr& parent, engine::Vec2 at, const WorldMapFriends::Friend& record);

} // namespace FriendInfoUI
