// Tollgate progress: every reported tollgate's record, the last unlocked tollgate of the normal and
// the elite line, the total of stars, the endless best, and the current tollgate.
#pragma once
#include "data/Tables.hpp"
#include "engine/Json.hpp"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>

// Three flags, 0 achieved and 1 not: the star missions and the bonuses of a tollgate.
using StarFlags = std::array<int, 3>;

struct TollgateRecord {
    long long id = 0;
    long long max_score = 0;
    int max_star = 0;
    StarFlags star_seq = {1, 1, 1};
    StarFlags addition = {1, 1, 1};
    int remain_times = 0;
    int addition_times = 0;
    int is_open = 0;              // activity records only
    engine::Json count_down;      // activity records only, as sent
};

namespace TollgateData {

using Row = std::shared_ptr<const Global::TollgateScvRecord>;

// Kinds by id: normal below 2000, elite (hard) 2001..9999, endless 10001..19999, activity above 20000.
[[nodiscard]] bool isNormal(long long id);
[[nodiscard]] bool isHard(long long id);
[[nodiscard]] bool isEndless(long long id);
[[nodiscard]] bool isActivity(long long id);

// Replaces all progress from the login's `stage` section and goes back to normal mode.
void init(const engine::Json& stage);
// Applies updated records (update_tollgate, update_ac_tollgate); nothing for none.
void update(const engine::Json* list);

[[nodiscard]] const TollgateRecord* getRecord(long long id);
[[nodiscard]] long long getScore(std::optional<long long> id = std::nullopt);
[[nodiscard]] int getStar(long long id);
[[nodiscard]] int getTotalStar();

struct RemainTimes {
    int remain = 0;        // tries left today
    int extra = 0;         // extra tries left
    int restrictions = 0;  // the daily limit
    int extraTimes = 0;    // the extra limit
};
// Nothing for an id that is neither normal, hard nor activity, or has no table row.
[[nodiscard]] std::optional<RemainTimes> getRemainTimes(std::optional<long long> id = std::nullopt);

// True for normal and elite tollgates that are unlocked; the activity rows read true as still
// locked (their cell names the tollgate whose first star locks them).
[[nodiscard]] bool isUnlock(long long id);
[[nodiscard]] bool isBonusComplete(long long id);
[[nodiscard]] bool isJustUnlock(long long id);
[[nodiscard]] bool isToUnlock(long long id);
// True once after a normal world was finished; clears the just-cleared mark in every case.
[[nodiscard]] bool isJustFinishLevel();
[[nodiscard]] long long getLastUnlock();
[[nodiscard]] long long getLastUnlockHard();
[[nodiscard]] bool IsOpen(long long index);
[[nodiscard]] int needDownloadNewWorld();
[[nodiscard]] long long getInfinityManScore();

[[nodiscard]] bool isHardMode();
void switchMode();
void resetSimpleTollgate();
void setTollgate(long long id);
[[nodiscard]] bool isVisible(long long id);
[[nodiscard]] long long getSimpleTid(long long index);
[[nodiscard]] long long getTollgateIndex(long long id);
// 0 and nullptr while no tollgate is current.
[[nodiscard]] long long getCurrentID();
[[nodiscard]] const Global::TollgateScvRecord* getCurrentCsv();

// Reads of the current tollgate (0, "" or nothing while none is current).
[[nodiscard]] int getClass();
[[nodiscard]] std::string getMapID();
[[nodiscard]] int getRunout();
[[nodiscard]] int getTimeout();
[[nodiscard]] int getInitGold();
[[nodiscard]] int getExpectationsCombat();
[[nodiscard]] const Data::NumberTable<Global::WaveCsvRecord>* getWaveCsv();
[[nodiscard]] std::string getMapConfig();
[[nodiscard]] StarFlags getMission();
[[nodiscard]] StarFlags getBonus();
[[nodiscard]] bool canSweep();
[[nodiscard]] long long getTollgateBlockLevel();
[[nodiscard]] int getHpLevel();
[[nodiscard]] double getHurtFactor();
[[nodiscard]] long long getScoreFactor(double value);

// Energy of the next attempt (or of sweeping it); nothing when the tries left name no entry.
[[nodiscard]] std::optional<int> getCost(int triesLeft, bool sweep);
[[nodiscard]] std::optional<int> getExtraCost(int extraTriesLeft, bool sweep);
[[nodiscard]] int getSweepTotalCost(int triesLeft);
[[nodiscard]] int getSweepTotalExtraCost(int extraTriesLeft);

void reset();

}  // namespace TollgateData
