// What the friend and ranking requests share: who is whose friend, a player's standing in the four
// rankings, the positional player rows of the friend lists, and the computer-made players that fill
// the lists of a new server.
#pragma once

#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace localserver {

// The most friends a player may have; requests past it are refused.
inline constexpr std::int64_t MaxFriends = 50;
// A friend may be given energy once in this many seconds.
inline constexpr std::int64_t GiftInterval = 86400;

[[nodiscard]] bool isFriend(Database& db, std::int64_t uin, std::int64_t other);
[[nodiscard]] std::int64_t friendCount(Database& db, std::int64_t uin);
[[nodiscard]] std::vector<std::int64_t> friendsOf(Database& db, std::int64_t uin);
// Whether `uin` names an account with a player who chose a name.
[[nodiscard]] bool isNamedPlayer(Database& db, std::int64_t uin);
// When this player last gave `other` energy, if ever.
[[nodiscard]] std::optional<std::int64_t> lastGift(Database& db, std::int64_t uin, std::int64_t other);

// The two players become friends; the requests either sent the other are answered by it.
void makeFriends(Database& db, std::int64_t a, std::int64_t b);
// `from` gives `to` energy now: remembered for the once-a-day rule, and sent as a friend mail.
void giveEnergy(Database& db, const GameRules& rules, std::int64_t from, const std::string& fromName, std::int64_t to,
                std::int64_t now);

// One player as the rankings and lists see them.
struct Standing {
    std::int64_t uin = 0;
    std::string disName;
    std::int64_t icon = 0;
    std::int64_t level = 1;
    std::int64_t level1 = 0, level2 = 0, stars = 0;  // furthest normal and elite tollgate, stars in all
    std::int64_t endless = 0, activity = 0;          // best endless score, activity scores summed
    std::int64_t power = 0;                          // the team's power
    std::int64_t giftClose = 0;
    std::int64_t lastLogin = 0;
};
[[nodiscard]] std::optional<Standing> standingOf(Database& db, const GameRules& rules, std::int64_t uin);
// The team's power as this server measures it: 100 for every team hero and 20 for each of its levels.
[[nodiscard]] std::int64_t teamPower(Database& db, std::int64_t uin);

// A `FriendRow`: [level, icon, uin, disname, platid, platdisname, logindiff, attack]; with `gift`,
// also [gift, dif, avtar] (the friend and request lists).
[[nodiscard]] nlohmann::json friendRow(const Standing& s, std::int64_t now, std::optional<int> gift = std::nullopt);

// The answer's "friend" section: {"friend": [...], "unaccepted": [...]}, in the order they came.
[[nodiscard]] nlohmann::json friendSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now);
// Requests waiting for this player's answer.
[[nodiscard]] std::int64_t pendingRequests(Database& db, std::int64_t uin);
// The hero a friend lends as an assistant: the strongest of their team; nothing without a team.
[[nodiscard]] std::optional<std::int64_t> lentHero(Database& db, std::int64_t friendUin);
// The friends' heroes offered as assistants: [uid, name, icon, 0, TowerRecord] per friend.
[[nodiscard]] nlohmann::json cobattleSection(Database& db, const GameRules& rules, std::int64_t uin);

// Adds the computer-made players once, at the first start of a store (inside the caller's transaction).
void seedComputerPlayers(Database& db, const GameRules& rules, std::int64_t now);

} // namespace localserver
