// The battle-end report: its counters, its rows per hero tower id and its JSON form.
#include "battle/GameData.hpp"

#include "Tower/TowerMng.hpp"
#include "account/TollgateData.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace GameData {
namespace {

// Hero tower id -> its row of data_statistics.
std::map<std::string, size_t, std::less<>> rowIndex;
// Kept beside the report rather than in it: toJson does not write it, yet init and reset empty it
// together with the report.
std::optional<engine::Json> tollgateRank;

// Finds the row for a tower id, or appends one on first use. The reference points into a vector,
// so a later call that adds a row may move the storage; use it at once and don't hold it across
// another rowOf.
TowerStatistics& rowOf(std::string_view towerId)
{
    auto& rows = mReq.data.data_statistics;
    if (const auto it = rowIndex.find(towerId); it != rowIndex.end())
        return rows[it->second];
    // The size before the push is the position the new row will take. Positions stay right when
    // the vector grows, where pointers would not.
    rowIndex.emplace(std::string(towerId), rows.size());
    TowerStatistics row;
    row.tower_id = std::string(towerId);
    rows.push_back(std::move(row));
    return rows.back();
}

// Adds one to the entry with this id, or appends it with a count of 1. Entries keep the order of
// first appearance: a, b, a gives a 2 and b 1.
void countIn(std::vector<IdNum>& list, std::string_view id)
{
    for (auto& e : list)
        if (e.id == id) {
            ++e.num;
            return;
        }
    list.push_back({std::string(id), 1});
}

engine::Json idNums(const std::vector<IdNum>& list)
{
    // Made an array up front, so an empty list still goes out as an empty array.
    engine::Json out = engine::Json::array();
    for (const auto& e : list)
        out.push_back({{"id", e.id}, {"num", e.num}});
    return out;
}

// Whole values go out as whole numbers, as the server counts them.
engine::Json number(double v)
{
    // The finite test comes first because casting NaN or infinity to an integer is undefined.
    // Below 9e15 a double still holds whole numbers exactly, so 12.0 becomes 12 while 12.5 stays a
    // double.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 9e15)
        return static_cast<long long>(v);
    return v;
}

engine::Json stars(const StarList& s) { return engine::Json::array({s[0], s[1], s[2]}); }

}  // namespace

// Optional fields are written only once set, so their keys are absent otherwise; the rest always
// appear. The result nests all of this under "data", with "success" beside it.
engine::Json GameReport::toJson() const
{
    const ReportData& d = data;
    engine::Json out = engine::Json::object();
    out["tollgate_id"] = d.tollgate_id;
    if (d.gain_star)
        out["gain_star"] = stars(*d.gain_star);
    if (d.addition)
        out["addition"] = stars(*d.addition);
    if (d.gain_score)
        out["gain_score"] = *d.gain_score;
    out["gain_gold"] = d.gain_gold;
    out["fever_use"] = d.fever_use;
    out["remain_hp"] = number(d.remain_hp);
    out["remain_ts"] = number(d.remain_ts);
    out["next_wave"] = d.next_wave;
    out["jelly_remain"] = d.jelly_remain;
    out["jelly_consume_count"] = d.jelly_consume_count;
    out["obstacle_clear"] = d.obstacle_clear;
    out["con_kill"] = d.con_kill;
    out["bomb_kill"] = d.bomb_kill;
    out["germ"] = d.germ;
    out["use_props"] = idNums(d.use_props);
    engine::Json rows = engine::Json::array();
    for (const auto& r : d.data_statistics)
        rows.push_back({{"tower_id", r.tower_id},
                        {"use_skill", r.use_skill},
                        {"build_count", r.build_count},
                        {"sell_count", r.sell_count},
                        {"kill_obstacle", r.kill_obstacle},
                        {"lvl1", r.lvl1},
                        {"lvl2", r.lvl2},
                        {"lvl3", r.lvl3},
                        {"normal_monster", idNums(r.normal_monster)},
                        {"elite_monster", idNums(r.elite_monster)},
                        {"boss_monster", idNums(r.boss_monster)}});
    out["data_statistics"] = std::move(rows);
    out["miss_mon"] = engine::Json::array();
    for (const auto& m : d.miss_mon)
        out["miss_mon"].push_back(m);
    if (d.enddless_tollgate_count)
        out["enddless_tollgate_count"] = *d.enddless_tollgate_count;
    if (d.bear)
        out["bear"] = *d.bear;
    if (d.ckp)
        out["ckp"] = *d.ckp;
    if (d.cbu)
        out["cbu"] = *d.cbu;
    if (d.cbt)
        out["cbt"] = *d.cbt;
    return {{"success", success}, {"data", std::move(out)}};
}

void init()
{
    mReq = GameReport{};
    mReq.data.tollgate_id = TollgateData::getCurrentID();
    // The index must be emptied along with the report, or its old positions would point past the
    // end of the new, empty row list.
    rowIndex.clear();
    tollgateRank.reset();
    // Comes after the report is replaced, since the seed is stored in it and would otherwise be
    // wiped.
    setDropGerm();
}

// A list means a win and sets success to 0. No list means a loss: all three flags become 1,
// success becomes -1 and the fail hook runs if it is linked.
void setGainStar(std::optional<StarList> list)
{
    if (list) {
        mReq.data.gain_star = *list;
        mReq.success = 0;
        return;
    }
    mReq.data.gain_star = StarList{1, 1, 1};
    mReq.success = -1;
    if (links.missionFailClear)
        links.missionFailClear();
}

// A flag of 0 is a star gained, so {0, 1, 0} gives 2. The loss list {1, 1, 1} and an unset list
// both give 0.
int getGainStar()
{
    int n = 0;
    if (mReq.data.gain_star)
        for (int f : *mReq.data.gain_star)
            n += f == 0 ? 1 : 0;
    return n;
}

void setAddition(std::optional<StarList> list) { mReq.data.addition = list.value_or(StarList{1, 1, 1}); }
void setSuccess(long long success) { mReq.success = success; }
void setGainScore(long long score) { mReq.data.gain_score = score; }
void setGainGold(long long gold) { mReq.data.gain_gold = gold; }
void setObstacleClear(long long percent) { mReq.data.obstacle_clear = percent; }
void setJellyRemain(long long gold) { mReq.data.jelly_remain = gold; }
void setEndlessTollgate(long long wave) { mReq.data.enddless_tollgate_count = wave; }

// Each value is read only if its link is set; otherwise the field keeps what it had.
void setRemainHp()
{
    if (links.terminalHp)
        mReq.data.remain_hp = links.terminalHp();
    if (links.dieCountDown)
        mReq.data.remain_ts = links.dieCountDown();
}

// Tallies the registry first, then overwrites the level counts in the rows, so a second call does
// not count a tower twice.
void setTowerLevelNumber()
{
    // Counted ids in the order the registry first shows them.
    std::vector<std::pair<std::string, std::array<long long, 3>>> counts;
    for (auto n = TowerMng::towers.first(); n; n = n->mNext) {
        const auto& t = n->mValue;
        if (!t)
            continue;
        const int level = t->getLevel();
        auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == t->towerID; });
        if (it == counts.end()) {
            counts.push_back({t->towerID, {0, 0, 0}});
            // The push may have moved the storage, so the iterator is taken afresh.
            it = counts.end() - 1;
        }
        // Levels 1 to 3 map to slots 0 to 2. A tower at another level still gets its id a row but
        // adds to no count.
        if (level >= 1 && level <= 3)
            ++it->second[static_cast<size_t>(level - 1)];
    }
    for (const auto& [id, c] : counts) {
        auto& row = rowOf(id);
        row.lvl1 = c[0];
        row.lvl2 = c[1];
        row.lvl3 = c[2];
    }
}

void addUseProp(std::string_view toolId) { countIn(mReq.data.use_props, toolId); }
void addJellyConsume(long long gold) { mReq.data.jelly_consume_count += gold; }
void setJellyConsume(long long gold) { mReq.data.jelly_consume_count = gold; }
void addFeverUse() { ++mReq.data.fever_use; }
void addNextWave() { ++mReq.data.next_wave; }
// Keeps the longest streak: reports of 5, 12 and 3 leave 12.
void setSerialKillNumber(long long count) { mReq.data.con_kill = std::max(mReq.data.con_kill, count); }
void addBombKill() { ++mReq.data.bomb_kill; }
// Appends every time, so repeated ids stay as separate entries, unlike the counted lists.
void setMissMonster(std::string_view monsterId) { mReq.data.miss_mon.emplace_back(monsterId); }

void setDropGerm()
{
    const bool endless = TollgateData::isEndless(TollgateData::getCurrentID());
    const auto& seed = endless ? links.infinityDropSeed : links.normalDropSeed;
    if (seed)
        mReq.data.germ = seed();
}

void setBear(std::string_view monsterId) { mReq.data.bear = std::string(monsterId); }
void setCkp(long long count) { mReq.data.ckp = count; }

void addKillMonster(std::string_view attackerTowerId, std::string_view monsterId, std::string_view monsterType)
{
    // A tool's blast ("ZD") has a row of its own, made when it is first needed, so its kills never
    // land on whichever hero happened to be counted first.
    auto& row = rowOf(attackerTowerId);
    // Any type other than "Elite" or "Boss" counts as normal.
    auto& list = monsterType == "Elite" ? row.elite_monster : monsterType == "Boss" ? row.boss_monster : row.normal_monster;
    countIn(list, monsterId);
}

void addKillMonster(const Tower& attacker, std::string_view monsterId, std::string_view monsterType)
{
    addKillMonster(attacker.towerID, monsterId, monsterType);
}

void addUseSkill(std::string_view towerId) { ++rowOf(towerId).use_skill; }
void addUseSkill(const Tower& tower) { addUseSkill(tower.towerID); }
void addBuildCount(std::string_view towerId) { ++rowOf(towerId).build_count; }
void addBuildCount(const Tower& tower) { addBuildCount(tower.towerID); }
void addKillObstacle(std::string_view towerId) { ++rowOf(towerId).kill_obstacle; }
void addKillObstacle(const Tower& tower) { addKillObstacle(tower.towerID); }

void setTollgateRank(engine::Json rank) { tollgateRank = std::move(rank); }
const std::optional<engine::Json>& getTollgateRank() { return tollgateRank; }

// Unlike init, this sets no tollgate id and draws no seed.
void reset()
{
    mReq = GameReport{};
    rowIndex.clear();
    tollgateRank.reset();
}

}  // namespace GameData
