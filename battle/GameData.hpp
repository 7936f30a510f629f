// The battle-end report (GameData::mReq): started afresh at every battle start and restart, filled
// while the battle runs, completed at its end and sent whole as `game_data` of the game-end requests.
// Also the tollgate ranking of the last game-end answer, for the result panel.
#pragma once
#include "engine/Json.hpp"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Tower;

namespace GameData {

using StarList = std::array<int, 3>;   // 0 achieved, 1 not

// One {id, num} entry: a tool used, or kills of a monster id.
struct IdNum {
    std::string id;
    long long num = 0;
};

// The statistics of one hero tower id ("ZD" for damage no tower dealt).
struct TowerStatistics {
    std::string tower_id;
    long long use_skill = 0;
    long long build_count = 0;
    long long sell_count = 0;       // always 0
    long long kill_obstacle = 0;
    long long lvl1 = 0;
    long long lvl2 = 0;
    long long lvl3 = 0;
    std::vector<IdNum> normal_monster;
    std::vector<IdNum> elite_monster;
    std::vector<IdNum> boss_monster;
};

// The report's `data`; fields that were never set are left out of its JSON.
struct ReportData {
    long long tollgate_id = 0;
    std::optional<StarList> gain_star;
    std::optional<StarList> addition;
    std::optional<long long> gain_score;
    long long gain_gold = 1;
    long long fever_use = 0;
    double remain_hp = 0;
    double remain_ts = 0;
    long long next_wave = 0;
    long long jelly_remain = 0;
    long long jelly_consume_count = 0;
    long long obstacle_clear = 0;
    long long con_kill = 0;
    long long bomb_kill = 0;                        // monsters the bomb traps killed
    long long germ = 0;
    std::vector<IdNum> use_props;
    std::vector<TowerStatistics> data_statistics;   // rows in the order their ids were first counted
    std::vector<std::string> miss_mon;
    std::optional<long long> enddless_tollgate_count;
    std::optional<std::string> bear;
    std::optional<long long> ckp;
    std::optional<engine::Json> cbu;                // the assist friend's uid, as the server gave it
    std::optional<engine::Json> cbt;                // its hero's ID
};

struct GameReport {
    long long success = 0;      // 0 won, -1 lost, 1 quit, 2 restarted
    ReportData data;
    // The report as the server reads it: exact field names, empty lists as [].
    [[nodiscard]] engine::Json toJson() const;
};

inline GameReport mReq;

// What the report reads of the modules that hold it; each is set by its module, and a part left
// unset gives nothing (the field keeps its start value).
struct Links {
    std::function<double()> terminalHp;            // GameScene.terminalMng.HP
    std::function<double()> dieCountDown;          // DieCountDown.count
    std::function<long long()> normalDropSeed;     // NormalDrop.seed
    std::function<long long()> infinityDropSeed;   // InfinityDrop.seed
    std::function<void()> missionFailClear;        // Mission.failClear
};
inline Links links;

// A fresh report for the current tollgate with the start values, an empty row index and no
// ranking; then setDropGerm.
void init();

// With a list: gain_star and success 0. Without: gain_star {1, 1, 1}, success -1 and the mission
// flags cleared.
void setGainStar(std::optional<StarList> stars = std::nullopt);
[[nodiscard]] int getGainStar();   // the achieved stars of gain_star
void setAddition(std::optional<StarList> bonuses = std::nullopt);
void setSuccess(long long success);
void setGainScore(long long score);
void setGainGold(long long gold);
void setObstacleClear(long long percent);
void setJellyRemain(long long gold);
void setEndlessTollgate(long long wave);
// remain_hp from the end points, remain_ts from the time limit's counter.
void setRemainHp();
// lvl1..lvl3 of every row from the standing towers (TowerMng::towers).
void setTowerLevelNumber();
void addUseProp(std::string_view toolId);
void addJellyConsume(long long gold);
void setJellyConsume(long long gold);
void addFeverUse();
void addNextWave();
// con_kill becomes the larger of the two.
void setSerialKillNumber(long long count);
// One monster killed by a bomb trap's blast (bomb_kill + 1).
void addBombKill();
void setMissMonster(std::string_view monsterId);
// germ: the endless drop seed in endless tollgates, the normal one otherwise.
void setDropGerm();
void setBear(std::string_view monsterId);
void setCkp(long long count);

// One kill of a monster id by the attacker's tower id ("ZD" for traps, tools, obstacle strikes and
// debuffs), listed by the monster's Type: "Elite", "Boss", anything else normal.
void addKillMonster(std::string_view attackerTowerId, std::string_view monsterId, std::string_view monsterType);
void addKillMonster(const Tower& attacker, std::string_view monsterId, std::string_view monsterType);
// +1 on the attacker's row; a new row starts with that count at 1.
void addUseSkill(std::string_view towerId);
void addUseSkill(const Tower& tower);
void addBuildCount(std::string_view towerId);
void addBuildCount(const Tower& tower);
void addKillObstacle(std::string_view towerId);
void addKillObstacle(const Tower& tower);

// The ranking of a game-end answer (its `tollgate_rank`), kept for the result panel.
void setTollgateRank(engine::Json rank);
[[nodiscard]] const std::optional<engine::Json>& getTollgateRank();

// An empty report for tollgate 0 and no ranking (tests); the links stay.
void reset();

}  // namespace GameData
