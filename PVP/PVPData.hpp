// The one arena battle there can be: both sides as the start answer gave them, the stat correction,
// the guided first battle's flag, and the result report sent at the end.
#pragma once
#include "engine/Json.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace PVPData {

enum Mode : int { Arena = 1, Expedition = 2 };

// One fighter as the hub shows it.
struct SideSummary {
    std::string name;
    engine::Json avtar;
    engine::Json icon;
    engine::Json dan;
    double power = 0;
    long long rank = 0;
};

inline SideSummary player;
inline SideSummary enemy;
// Five formation entries a side; army index = position + 1.
inline engine::Json playerData = engine::Json::array();
inline engine::Json enemyData = engine::Json::array();
inline bool firstFlag = false;
// The seed of the battle's generator, as the start answer gave it.
inline uint64_t seed = 0;
// True on a run nobody plays (the server's own simulation, the bench): sendMsg keeps the report and
// sends nothing.
inline bool offline = false;
// Set by sendMsg: the report went (or, offline, is final).
inline bool reported = false;

// The expedition's opponent multiplier: coe / (enemy power / player power), cut to four decimals,
// at least 0.0001. A power of 0 (or a value that is no number) gives 1.
[[nodiscard]] double countCorrection(double coe, double enemyPower, double playerPower);

// Fills the module from a start answer's `self` and `enemy` records; `coe` for the expedition only,
// `seed` seeds the game's generator. False with the reason when a side is not five armies or a
// record is not what the battle needs; nothing is changed then.
bool create(const engine::Json& self, const engine::Json& enemy, int mode, const engine::Json& coe = {},
            std::optional<uint64_t> seed = std::nullopt, std::string* error = nullptr);

[[nodiscard]] int getMode();
// Army 1..5 of side 1 (player) or any other side (opponent); null outside 1..5.
[[nodiscard]] const engine::Json* getData(int side, int army);
[[nodiscard]] int getArmyNumber(int side, int army);
[[nodiscard]] double getAttrCorrect();
void setWinFlag(bool win);
[[nodiscard]] const engine::Json& getReport();
// The expedition's lord hit points into the report.
void logHp();
// Sends the report ("pvp_result" or "end_crusade"); offline it only marks the report final.
void sendMsg();
// The last answer to the report, empty until one came.
[[nodiscard]] const engine::Json& getAnswer();
[[nodiscard]] engine::Json getEnemyHp(int army);

// A whole number or numeric text; nothing for anything else.
[[nodiscard]] std::optional<double> number(const engine::Json& value);

void reset();

}  // namespace PVPData
