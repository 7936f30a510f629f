// Another player's profile in a popup: avatar, name, level and power, up to five heroes of their team
// with their equipment, the chosen hero's three equipment cards and four records. It only reads.
#pragma once
#include "account/Equip.hpp"
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"

#include <optional>
#include <string>

namespace FriendInfoUI {

// The caller's record of the player: the id, and fallbacks for the avatar and level; `level2` (the
// world map's friend rows) is the player's last elite tollgate id.
struct Row {
    std::string uin;
    std::optional<std::string> avtar;
    std::optional<int> icon;
    std::optional<long long> level;
    std::optional<long long> level2;
};

// Asks for the player's profile and, when the answer holds a team, opens the popup in `parent`
// centred on `position` (in the parent's space). A failure shows its message and opens nothing.
void show(const engine::NodePtr& parent, engine::Vec2 position, const Row& row);

// The open popup's panel, null when none is open.
[[nodiscard]] CCBNodePtr panel();
// Shows hero `slot` (1 to the team's size): its name, its marker and its equipment cards.
void selectHero(int slot, bool sound = true);
// The value of record 1: elite on the world map in elite mode, else normal.
[[nodiscard]] std::string firstRecord(const engine::Json& info, const Row& row, bool eliteOnMap);
// The equipment card of an item worn in `slot`, its tips bound to `owner` (kept by the caller).
[[nodiscard]] CCBNodePtr equipCard(const EquipPtr& item, int slot, engine::LayoutCallbackTable& owner);
void close();

void reset();

}  // namespace FriendInfoUI
