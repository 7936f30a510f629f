// An account's tollgate progress: records, daily tries, the unlock test and the sections answers carry.
#pragma once

#include "server/Clock.hpp"
#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>

namespace localserver {

struct TollgateRow {
    std::int64_t id = 0;
    std::int64_t maxScore = 0;
    std::int64_t maxStar = 0;                 // 0 until cleared
    std::array<int, 3> starSeq{1, 1, 1};      // 0 achieved, 1 not
    std::array<int, 3> addition{1, 1, 1};
    std::int64_t remainTimes = 0;
    std::int64_t additionTimes = 0;
    std::int64_t day = 0;                     // local day the tries belong to
};

// The record of a tollgate for today: the stored one with its tries renewed when a new day
// began, or a fresh one with the day's full tries when the player never played it.
[[nodiscard]] TollgateRow tollgateToday(Database& db, std::int64_t uin, const TollgateRule& rule, std::int64_t today);
void saveTollgate(Database& db, std::int64_t uin, const TollgateRow& row);
[[nodiscard]] std::int64_t starsOf(Database& db, std::int64_t uin, std::int64_t tollgateId);

// The unlock test of the tollgate table's `Unlock` cell, read as the client reads it. For an
// activity tollgate the cell names the campaign tollgate that must be cleared first.
[[nodiscard]] bool isUnlocked(Database& db, std::int64_t uin, const TollgateRule& rule);

// A `TollgateRecord` with named fields, as `update_tollgate` and `update_ac_tollgate` carry them.
[[nodiscard]] nlohmann::json tollgateRecord(const TollgateRule& rule, const TollgateRow& row, const Clock& clock,
                                            std::int64_t now);
// Whether an activity tollgate is open on the local weekday of `now`.
[[nodiscard]] bool isActivityOpen(const TollgateRule& rule, const Clock& clock, std::int64_t now);
// The login's "stage" section.
[[nodiscard]] nlohmann::json stageSection(Database& db, std::int64_t uin, const GameRules& rules, const Clock& clock,
                                          std::int64_t now);
// Every activity tollgate with the player's progress, for "get_activity_tollgate".
[[nodiscard]] nlohmann::json activityTollgates(Database& db, std::int64_t uin, const GameRules& rules,
                                               const Clock& clock, std::int64_t now);
[[nodiscard]] std::int64_t endlessBest(Database& db, std::int64_t uin);
void saveEndlessBest(Database& db, std::int64_t uin, std::int64_t score);

// Up to three best scores of a tollgate: {dis_name, score, avtar, icon}.
[[nodiscard]] nlohmann::json tollgateRank(Database& db, std::int64_t tollgateId);

} // namespace localserver
