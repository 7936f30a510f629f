// What the arena requests share: ranks and the daily settlement, the legion of five lords each
// player fights with, the lord records and player summaries the arena screens read, and the
// opponents offered.
#pragma once

#include "server/Clock.hpp"
#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

namespace localserver {

// Reports a battle takes: the last refused one closes it, so a client repeating a forged report
// spends its battle instead of the server's time.
inline constexpr std::int64_t MostBattleReports = 3;
// Counts a refused report of the account's open battle of a kind ("arena", "crusade") and tells
// whether it was the last one the battle takes; a new battle of the kind starts the count again.
[[nodiscard]] bool lastRefusedReport(Database& db, std::int64_t uin, std::string_view kind);
void forgetRefusedReports(Database& db, std::int64_t uin, std::string_view kind);

// The opponents offered: the players just above one's rank.
inline constexpr std::int64_t ArenaOpponents = 5;
// A drawn set of opponents comes from this many players nearest above.
inline constexpr std::int64_t ArenaOpponentPool = 10;
// Challenges a day.
inline constexpr std::int64_t ArenaDailyChallenges = 5;

// The account's arena rank, every named player (the computer-made first) ranked on first need.
[[nodiscard]] std::int64_t arenaRank(Database& db, std::int64_t uin);
// The rank of a ranked account, nothing for one not ranked yet.
[[nodiscard]] std::optional<std::int64_t> storedArenaRank(Database& db, std::int64_t uin);
// The uins one may challenge, best rank first: the set last drawn for the account, else the
// nearest full legions above (short of five, the nearest below make up the rest).
[[nodiscard]] std::vector<std::int64_t> arenaOpponents(Database& db, std::int64_t uin);
// Draws a new set from the nearest full legions above (short of five above, the nearest below make
// up the rest) and keeps it as the account's offer.
std::vector<std::int64_t> drawArenaOpponents(Database& db, std::int64_t uin, std::mt19937_64& random);
// The nearest players above (short of `count`, below) with five heroes to field, best rank first.
[[nodiscard]] std::vector<std::int64_t> nearestArenaLegions(Database& db, std::int64_t uin, std::int64_t count);
// Forgets the drawn set (the ranks moved), so the nearest are offered again.
void dropArenaOffer(Database& db, std::int64_t uin);

// The number of the last 20:00 settlement at `now`.
[[nodiscard]] std::int64_t arenaSettlement(const Clock& clock, std::int64_t now);
// Records every rank as it stood at the last settlement, once per settlement; every change of ranks
// runs it first, so what it records is what stood at 20:00.
void settleArena(Database& db, const Clock& clock, std::int64_t now);
// The challenges the account has left today, the count renewed on a new day; 0 when unranked.
[[nodiscard]] std::int64_t arenaChallengesLeft(Database& db, const Clock& clock, std::int64_t now, std::int64_t uin);
// The paid resets of the day's challenges the account used today.
[[nodiscard]] std::int64_t arenaRefreshesToday(Database& db, const Clock& clock, std::int64_t now, std::int64_t uin);
// The account's rank at the last settlement, 0 when it was not ranked then.
[[nodiscard]] std::int64_t settledArenaRank(Database& db, std::int64_t uin);
// Whether the last settlement's reward waits for the account (ranked in a band, not yet taken).
[[nodiscard]] bool arenaRewardReady(Database& db, const GameRules& rules, std::int64_t uin);

// The five hero ids the account fights with, in slot order: its saved legion, else its team.
[[nodiscard]] std::vector<std::int64_t> legionOf(Database& db, std::int64_t uin);
// A corps level, 1 until raised.
[[nodiscard]] std::int64_t corpsLevel(Database& db, std::int64_t uin, std::int64_t heroId);
// A corps' arena power at a level.
[[nodiscard]] double corpsPower(const GameRules& rules, std::string_view heroNo, std::int64_t level);
// The legion's arena power: the sum of its corps' powers.
[[nodiscard]] double legionPower(Database& db, const GameRules& rules, std::int64_t uin);
// A lord record of an owned hero at a position: {lord_id, lord_no, lord_lvl, corps_level,
// corps_pvp_atk, pos, corps_soldier_count, lord_equip}; null when the hero is not the account's.
[[nodiscard]] nlohmann::json lordRecord(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t heroId,
                                        std::int64_t pos);
// Every lord of the account: the legion at positions 1 to 5, the other heroes after them.
[[nodiscard]] nlohmann::json allLords(Database& db, const GameRules& rules, std::int64_t uin);
// The legion's lord records in slot order.
[[nodiscard]] nlohmann::json legionLords(Database& db, const GameRules& rules, std::int64_t uin);
// A player's arena summary {uin, rank, dis_name, avtar, icon, pvp_atk, formation}; null for an
// account with no name or no rank.
[[nodiscard]] nlohmann::json arenaSummary(Database& db, const GameRules& rules, std::int64_t uin);

// A side of a battle's start answer: the player's summary and the five armies of its legion, or
// nothing when the legion is not five heroes each wearing three items.
[[nodiscard]] std::optional<nlohmann::json> arenaSide(Database& db, const GameRules& rules, std::int64_t uin);

// A tutorial step the client has recorded, under the key it syncs steps with.
[[nodiscard]] bool guideStepDone(Database& db, std::int64_t uin, int step);

} // namespace localserver
