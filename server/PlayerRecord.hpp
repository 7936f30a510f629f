// One account's player row: currencies, energy, experience, name and avatar, and the player
// record (`PlayerRecord`) that answers carry.
#pragma once

#include "server/Clock.hpp"
#include "server/Energy.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace localserver {

struct PlayerRow {
    std::int64_t uin = 0;
    std::optional<std::string> disName;  // none until account creation commits a name
    std::int64_t icon = 0;               // built-in avatar number
    std::string uname;                   // platform user name, "" for guests
    std::int64_t gold = 0;
    std::int64_t gem = 0;
    std::int64_t exp = 0;                // total experience
    Energy::State energy;
    std::string randName;                // proposed at account creation
    std::int64_t randIcon = 1;
    std::int64_t giftClose = 0;
    std::int64_t rankRewardShow = 0;
    std::int64_t loginTimes = 0;
    std::int64_t loginDay = 0;
    std::int64_t strengthBuyTimes = 0;
    std::int64_t strengthBuyDay = 0;
    std::int64_t nextId = 1;             // next server id for a hero or an item of this account
    std::int64_t dailyEnergyWindow = -1;  // the daily-energy window last claimed (daily_energy table)

    [[nodiscard]] bool newUser() const { return !disName.has_value(); }
    // Hands out the next hero or item id of this account.
    [[nodiscard]] std::int64_t takeId() { return nextId++; }
};

[[nodiscard]] std::optional<PlayerRow> loadPlayer(Database& db, std::int64_t uin);
void insertPlayer(Database& db, const PlayerRow& row);
void savePlayer(Database& db, const PlayerRow& row);

// Whether a daily-energy window is open now and this account has not claimed it.
[[nodiscard]] bool dailyEnergyClaimable(const PlayerRow& row, const Clock& clock, std::int64_t now);

// Settles energy regeneration up to `now`; callers save the row when they change it anyway.
void settleEnergy(PlayerRow& row, const Clock& clock, std::int64_t now);

// The `PlayerRecord` object of an answer.
[[nodiscard]] nlohmann::json playerRecord(const PlayerRow& row, const Clock& clock, std::int64_t now);

} // namespace localserver
