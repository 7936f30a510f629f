// The player's friends on the world map: a small avatar beside the tollgate each friend is about to
// play, in both modes, and the list of a button's friends that leads to their profiles.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace WorldMapFriends {

// One row of the friends' tollgate ranking, read by position. A row shorter than seven values, or
// whose rank, icon, tollgates or stars are not numbers, is no friend.
struct Friend {
    std::string uin;
    long long rank = 0;
    std::string disName;
    int icon = 0;
    long long level1 = 0; // the furthest normal tollgate as the server reports it, 0 for none
    long long level2 = 0; // the same in elite mode
    long long star = 0;
    std::string avtar;
    int level = 0;
    [[nodiscard]] static std::optional<Friend> read(const engine::Json& row);
};

// Forgets every pending friend and every button's list (a new map scene).
void reset();
// Asks the server, silently, for the friends' ranking (the end of every map build).
void request();
// Places the friends of a ranking answer: on their buttons when those exist, else pending.
void place(const engine::Json& data);
// A level button was made for `tollgateId`: it takes the friends pending for it.
void onButtonMade(long long tollgateId, const CCBNodePtr& button);
// The button's friends in the order they were added.
[[nodiscard]] std::vector<Friend> friendsOf(const CCBNodePtr& button);
// The list of the button's friends (nothing without any); a head opens that friend's profile.
void showList(const CCBNodePtr& button);

} // namespace WorldMapFriends
