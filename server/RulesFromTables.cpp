// The server's game rules read from the data tables.
#include "server/RulesFromTables.hpp"

#include "GamePaths.hpp"
#include "Monster/SpawnList.hpp"
#include "account/Formula.hpp"
#include "battle/TerminalMng.hpp"
#include "battle/TollgateMapFile.hpp"
#include "core/Global.hpp"
#include "core/StringUtil.hpp"
#include "data/Data.hpp"
#include "data/Tables.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <set>
#include <tuple>

namespace localserver {

namespace {

// The score of one kill is at most 2 x 0.1 x the monster's base hit points x (1 + power / 2000).
// The bound takes a very strong team and four times the kills' sum for streaks, fever and summons.
constexpr double StrongTeamPower = 100000.0;
constexpr double ScoreSlack = 4.0;

std::int64_t scoreLimitOf(long long tollgateId) {
    const auto* waves = Global::WaveCsv.find(tollgateId);
    if (!waves || waves->empty()) return 0;
    double total = 0;
    for (const auto& entry : *waves) {
        const auto* group = Global::MonsterGroupCsv.find(entry.record->Name);
        if (!group) continue;
        const std::string* monsters[] = {&group->MonsterID1, &group->MonsterID2, &group->MonsterID3};
        const int counts[] = {group->MonsterNumber1, group->MonsterNumber2, group->MonsterNumber3};
        for (int i = 0; i < 3; ++i) {
            const auto* monster = Global::MonsterCsv.find(*monsters[i]);
            if (monster) total += 0.2 * monster->HP * counts[i] * (1.0 + StrongTeamPower / 2000.0);
        }
    }
    if (total <= 0) return 0;
    return static_cast<std::int64_t>(std::ceil(total * ScoreSlack)) + 10000;
}

// The most one kill of each endless pool scores before the streak: 2 x 0.1 x the monster's base hit
// points (the battle passes no killer's power to it), times the slack the wave tollgates' bound
// takes for the fever, the kill awards and summons.
GameRules::EndlessKills endlessKills() {
    GameRules::EndlessKills kills;
    for (const auto& entry : Global::SerialKillCsv)
        kills.streak.emplace_back(entry.record->MonsterNumber, static_cast<double>(entry.record->Bonues));
    std::sort(kills.streak.begin(), kills.streak.end());
    const double factor = 0.2 * ScoreSlack;
    for (const auto& entry : Global::MonsterCsv) {
        const auto& type = entry.record->InfType;
        const double score = factor * static_cast<double>(entry.record->HP);
        if (type.rfind("Normal;", 0) == 0) kills.normal = std::max(kills.normal, score);
        else if (type.rfind("Elite;", 0) == 0) kills.elite = std::max(kills.elite, score);
        else if (type.rfind("Boss;", 0) == 0 || type.rfind("Eboss;", 0) == 0) kills.boss = std::max(kills.boss, score);
    }
    // A kind the pools lack is spawned from a weaker one.
    kills.elite = std::max(kills.elite, kills.normal);
    kills.boss = std::max(kills.boss, kills.elite);
    return kills;
}

// The monsters the waves bring and whether one of them is a boss.
struct WaveMonsters {
    std::int64_t count = 0;
    bool boss = false;
};

WaveMonsters waveMonstersOf(long long tollgateId) {
    WaveMonsters out;
    const auto* waves = Global::WaveCsv.find(tollgateId);
    if (!waves) return out;
    for (const auto& entry : *waves) {
        const auto* group = Global::MonsterGroupCsv.find(entry.record->Name);
        if (!group) continue;
        for (const auto& kind : SpawnList::kindsOf(*group)) {
            const auto* monster = kind.id->empty() ? nullptr : Global::MonsterCsv.find(*kind.id);
            if (!monster || kind.count <= 0) continue;
            out.count += kind.count;
            if (SpawnList::isBossType(monster->Type)) out.boss = true;
        }
    }
    return out;
}

// The wave scheduler's timetable at the design scale: in each wave the first monster comes at 0 and
// each later one a spacing later; a boss wave shows its warning for 3 s first. A win needs every
// monster to have come, so no win comes sooner than the latest end of a wave with each wave started
// as early as it can be: in most tollgates the next wave can be called once a wave's middle monster
// came; timed tollgates have no call, and the next wave comes once the field has been empty for 3 s
// after a wave's last monster. The game's fastest speed runs the battle's clock twice as fast.
// Castle and escort tollgates end by their fortresses and the escort's walk, not by the waves.
double fastestWaveWinOf(const Global::TollgateScvRecord& tollgate) {
    const bool called = tollgate.Classification != Global::TollgateTypeTime;
    const auto* waves = Global::WaveCsv.find(tollgate.ID);
    if (!waves || waves->empty()) return 0;
    struct Wave {
        std::vector<double> times;
        bool boss = false;
    };
    std::map<long long, Wave> byNumber;
    double gap = 0;
    for (const auto& entry : *waves) {
        Wave& wave = byNumber[entry.record->Wave];
        const auto* group = Global::MonsterGroupCsv.find(entry.record->Name);
        if (!group) continue;
        for (const auto& kind : SpawnList::kindsOf(*group)) {
            const auto* monster = kind.id->empty() ? nullptr : Global::MonsterCsv.find(*kind.id);
            if (!monster) continue;
            const double speed = SpawnList::spacingSpeed(*monster);
            if (kind.count > 0 && SpawnList::isBossType(monster->Type)) wave.boss = true;
            for (long long i = 0; i < kind.count; ++i) {
                wave.times.push_back(wave.times.empty() ? 0 : wave.times.back() + gap);
                gap = static_cast<double>(kind.space) / speed;
            }
            gap = static_cast<double>(kind.following) / speed;
        }
    }
    constexpr double BossWarning = 3.0;
    constexpr double IdleBeforeNextWave = 3.0;
    double start = 0;
    double fastest = 0;
    for (auto it = byNumber.begin(); it != byNumber.end(); ++it) {
        const Wave& wave = it->second;
        if (wave.times.empty()) continue;
        const double begin = start + (wave.boss ? BossWarning : 0.0);
        fastest = std::max(fastest, begin + wave.times.back());
        start = called ? begin + wave.times[(wave.times.size() + 1) / 2 - 1] : begin + wave.times.back() + IdleBeforeNextWave;
    }
    return fastest / FastestBattleSpeed;
}

// A castle falls fortress by fortress from the last path's, which towers may strike from the end of
// the countdown; each other one opens only once the one above it has fallen. However strong the
// towers, no castle falls sooner than the countdown and those openings.
double fastestCastleWinOf(const TollgateMapFile::MapData* map) {
    const double paths = map ? static_cast<double>(map->pathPoints.size()) : 1.0;
    return (StartCountdownSeconds + std::max(0.0, paths - 1) * FortressOpeningSeconds) / FastestBattleSpeed;
}

// The escort wins when she reaches the last cell of path 1, walking from its first cell through
// every cell of it at her speed. At a fortress on her way (another path's first cell) she stops for
// its wait and her power-up, and she looks for the next one only after walking a few cells on. The
// scale factor is taken at 1, the smallest the art is made for: she walks at the same map units a
// second whatever the scale, so across the wider cells of a larger scale she is slower.
double fastestEscortWinOf(const Global::TollgateScvRecord& tollgate, const TollgateMapFile::MapData& map) {
    const auto path = map.pathPoints.find(1);
    if (path == map.pathPoints.end() || path->second.empty()) return StartCountdownSeconds / FastestBattleSpeed;
    const std::vector<int> cells = TollgateMapFile::expandRun(path->second);
    const auto* global = Global::globalCsv.find(1);
    const double width = global ? global->GridWidth : 80.0;
    const double height = global ? global->GridHeight : 80.0;
    double distance = 0;
    for (size_t i = 1; i < cells.size(); ++i) distance += std::abs(cells[i] - cells[i - 1]) >= 10 ? height : width;
    const auto escort = Formula::getOnionGirdData();
    double speed = escort.speed;
    if (tollgate.ID == 1) speed += TerminalMng::kLessonEscortSpeedUp;
    if (speed <= 0) return StartCountdownSeconds / FastestBattleSpeed;
    // Where the other paths' fortresses stand along path 1; her first cell is behind her before she
    // looks, and on the last she has won.
    std::vector<size_t> stops;
    for (const auto& [number, points] : map.pathPoints) {
        if (number == 1 || points.empty()) continue;
        const auto at = std::find(cells.begin(), cells.end(), points.front());
        const auto index = static_cast<size_t>(at - cells.begin());
        if (at != cells.end() && index >= 1 && index + 1 < cells.size()) stops.push_back(index);
    }
    std::sort(stops.begin(), stops.end());
    int stopped = 0;
    std::optional<size_t> last;
    for (size_t index : stops) {
        if (last && index <= *last + TerminalMng::kCellsAfterPowerUp) continue;
        ++stopped;
        last = index;
    }
    const double walk = distance / speed + stopped * (escort.waitSeconds + TerminalMng::kPowerUpSeconds);
    return (StartCountdownSeconds + walk) / FastestBattleSpeed;
}

std::optional<TollgateMapFile::MapData> mapOf(const Global::TollgateScvRecord& tollgate, const ResourceSource& resources) {
    if (!resources || tollgate.ID < 0 || tollgate.ID >= 10000) return std::nullopt;
    char name[32];
    std::snprintf(name, sizeof name, "tollgate/%03lldroad.json", static_cast<long long>(tollgate.ID));
    const auto text = resources(name);
    if (!text) return std::nullopt;
    auto read = TollgateMapFile::parse(*text, name);
    if (!read.ok()) return std::nullopt;
    return std::move(read.map);
}

// A castle's fortresses as the battle builds them: the big one on path 1, a small one at the start
// of every other path, each with (its row's hit points + a level's more for each block level) x the
// tollgate's obstacle factor. The block level is the tollgate's number (hard: less 2000), else the
// number its unlock names.
void readCastle(const Global::TollgateScvRecord& tollgate, const TollgateMapFile::MapData* map, TollgateRule& rule) {
    const int paths = map ? std::max<int>(1, static_cast<int>(map->pathPoints.size())) : 1;
    double level = 0;
    if (tollgate.ID > 2000 && tollgate.ID < 10000) level = static_cast<double>(tollgate.ID - 2000);
    else if (tollgate.ID >= 0 && tollgate.ID < 2000) level = static_cast<double>(tollgate.ID);
    else level = static_cast<double>(string::toWhole(tollgate.Unlock).value_or(0));
    auto hpOf = [&](const char* size) {
        const auto* row = Global::BlockCsv.find("Ex_Level" + tollgate.MapID + "_Fortress_" + size);
        return row ? (row->HP + row->HPperLevel * level) * tollgate.ObstacleHP : 0.0;
    };
    rule.fortressHp = std::max(0.0, hpOf("4ob") + (paths - 1) * hpOf("1ob"));
    rule.fortressOpeningSeconds = (paths - 1) * FortressOpeningSeconds;
    if (map)
        for (const auto& cell : map->records) rule.presetTowers += cell.Tower ? 1 : 0;
}

double fastestWinOf(const Global::TollgateScvRecord& tollgate, const ResourceSource& resources) {
    if (tollgate.Classification == Global::TollgateTypeCastle) {
        const auto map = mapOf(tollgate, resources);
        return fastestCastleWinOf(map ? &*map : nullptr);
    }
    if (tollgate.Classification == Global::TollgateTypeCastleAndOniongrid) {
        const auto map = mapOf(tollgate, resources);
        // Without its map the battle cannot be played, but the countdown still bounds a report.
        return map ? fastestEscortWinOf(tollgate, *map) : StartCountdownSeconds / FastestBattleSpeed;
    }
    return fastestWaveWinOf(tollgate);
}

// Whether the client has the rows a drawn goods needs to show and give it: a piece's row and its
// hero's (the piece table also holds the pieces of hero types that have no hero rows), the hero,
// the equipment, the tool or the material.
bool goodsHasRows(const RandomGoodsRule& goods) {
    switch (goods.type) {
    case 1: return Global::TowerCsv.find(goods.id) != nullptr;
    case 2: {
        const auto* piece = Global::TowerPieces.find(goods.id);
        return piece && Global::TowerCsv.find(piece->Compose);
    }
    case 4: return Global::EquipCsv.find(goods.id) != nullptr;
    case 5: return Global::ToolCsv.find(goods.id) != nullptr;
    case 7: return Global::Material.find(goods.id) != nullptr;
    default: return true;
    }
}

// The goods the random shop and the merit shop draw from: every hero's pieces, the battle tools
// and refresh cards, gold, diamonds, star-2 equipment and the equipment materials.
void drawnShops(GameRules& rules) {
    DrawnShopRule& random = rules.randomShop;
    DrawnShopRule& merit = rules.meritShop;
    for (const auto& entry : Global::TowerPieces) {
        const std::string& id = entry.record->ID;
        random.pool.push_back({2, id, 10, 1, 12000});
        merit.pool.push_back({2, id, 5, 0, 300});
    }
    random.pool.push_back({1, "T0601", 1, 2, 500});
    for (const RandomGoodsRule& tool : {RandomGoodsRule{5, "DJ202", 2, 2, 60}, RandomGoodsRule{5, "DJ003", 2, 2, 30},
                                        RandomGoodsRule{5, "DJ011", 1, 2, 10}, RandomGoodsRule{5, "DJ013", 10, 1, 4000}})
        random.pool.push_back(tool);
    random.pool.push_back({3, "gold", 5000, 2, 25});
    random.pool.push_back({6, "Diamonds", 20, 1, 6000});
    for (const auto& entry : Global::EquipCsv) {
        const std::string& id = entry.record->ID;
        if (id.size() > 4 && id.compare(id.size() - 4, 4, "S2T1") == 0) random.pool.push_back({4, id, 1, 1, 9000});
    }
    for (const auto& entry : Global::Material)
        if (entry.record->Type != 1) {
            random.pool.push_back({7, entry.record->ID, 1, 1, 3000});
            merit.pool.push_back({7, entry.record->ID, 1, 0, 120});
        }
    for (const RandomGoodsRule& goods : {RandomGoodsRule{5, "DJ202", 1, 0, 200}, RandomGoodsRule{5, "DJ011", 2, 0, 150},
                                         RandomGoodsRule{3, "gold", 10000, 0, 100}, RandomGoodsRule{6, "Diamonds", 20, 0, 400}})
        merit.pool.push_back(goods);
    // The tutorial's goods are free, so the step can always be done.
    random.guideGoods = {5, "DJ202", 1, 2, 0};
    merit.guideGoods = {5, "DJ003", 1, 0, 0};
    for (DrawnShopRule* shop : {&random, &merit})
        std::erase_if(shop->pool, [](const RandomGoodsRule& goods) { return !goodsHasRows(goods); });
}

// The filled slots of a package row, up to its first empty one.
std::vector<std::tuple<int, const std::string*, long long>> packSlots(const Global::ShopPackageCsvRecord& row) {
    const std::array<std::tuple<int, const std::string*, long long>, 5> slots{{
        {row.Type1, &row.Tools1ID, row.Tools1Number},
        {row.Type2, &row.Tools2ID, row.Tools2Number},
        {row.Type3, &row.Tools3ID, row.Tools3Number},
        {row.Type4, &row.Tools4ID, row.Tools4Number},
        {row.Type5, &row.Tools5ID, row.Tools5Number},
    }};
    std::vector<std::tuple<int, const std::string*, long long>> filled;
    for (const auto& slot : slots) {
        if (std::get<0>(slot) <= 0) break;
        filled.push_back(slot);
    }
    return filled;
}

// Month x 100 + day of a task's "2015/6/1" date; 0 for "" or a text that is no date.
int monthDayOf(const std::string& date) {
    int year = 0, month = 0, day = 0;
    char tail = 0;
    if (std::sscanf(date.c_str(), "%d/%d/%d%c", &year, &month, &day, &tail) != 3) return 0;
    if (month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return month * 100 + day;
}

// The rewards panel's tasks, achievement levels, chests and sign-in days, the treasure draws and
// the packages tasks give.
void readRewardRules(RewardRules& out) {
    for (const auto& entry : Global::TaskCsv) {
        const auto& row = *entry.record;
        TaskRule& task = out.tasks[row.TaskID];
        task = {row.TaskID, row.TaskSystem, row.Condition1, {row.RewardType, row.RewardItemID, row.RewardNumber}};
        task.code = static_cast<int>(row.TaskType1);
        task.type2 = row.TaskType2;
        task.type3 = row.TaskType3;
        task.condition2 = row.Condition2;
        task.firstDay = monthDayOf(row.Start);
        task.lastDay = monthDayOf(row.Over);
    }
    for (const auto& [group, levels] : Global::AchievementCsv)
        for (const auto& entry : levels) {
            const auto& row = *entry.record;
            AchievementRule& level = out.achievements[group][row.Level];
            level = {group, row.Level, row.AchievementID, row.Condition1, {row.RewardType, row.RewardItemID, row.RewardNumber}};
            level.code = static_cast<int>(row.TaskType1);
            level.type2 = row.AchievementType2;
            level.type3 = row.AchievementType3;
        }
    for (const auto& entry : Global::ActiveRewardCsv) {
        const auto& row = *entry.record;
        auto points = string::toWhole(row.ActivePoint);
        if (!points) continue;
        out.chests[*points] = {RewardItem{row.RewardType1, row.RewardPropertyID1, row.RewardNum1},
                               RewardItem{row.RewardType2, row.RewardPropertyID2, row.RewardNum2},
                               RewardItem{row.RewardType3, row.RewardPropertyID3, row.RewardNum3}};
    }
    for (const auto& entry : Global::DailyRewardCsv) {
        const auto& row = *entry.record;
        out.signIn[row.Id] = {row.RewardType, row.ToolsID, row.RewardNumber};
    }
    for (const auto& entry : Global::Treasure) {
        const auto& row = *entry.record;
        out.lotteries[row.ID] = {row.ID, row.CostType, row.CostID, row.CostCount, row.Type == 2 ? 10 : 1};
    }
    for (const auto& entry : Global::ShopPackageCsv) {
        const auto& row = *entry.record;
        std::vector<RewardItem>& items = out.packages[row.PackageID];
        // Pack slots count their own kinds; the rewards count the `RewardType` ones.
        constexpr int RewardKindOfSlot[] = {0, 1, 2, 4, 5, 3, 6, 7, 9};
        for (const auto& [kind, id, count] : packSlots(row))
            if (kind >= 1 && kind <= 8) items.push_back({RewardKindOfSlot[kind], *id, count});
    }
}

// The arena's rank reward bands. Their codes: 1 gold, 2 diamonds, 3 energy, 4 to 7 the item the
// reward names, 8 merit points; a code outside them pays nothing.
void readArenaRankRewards(GameRules& rules) {
    auto itemKind = [&rules](const std::string& id) {
        if (id.rfind("DJ", 0) == 0) return 4;
        if (id.size() > 3 && id.compare(id.size() - 3, 3, "_pi") == 0) return 6;
        if (rules.equipSellPrice.count(id)) return 7;
        return 9;
    };
    auto reward = [&](int code, const std::string& id, std::int64_t count) -> RewardItem {
        switch (code) {
        case 1: return {1, "", count};
        case 2: return {2, "", count};
        case 3: return {5, "", count};
        case 4: case 5: case 6: case 7: return id.empty() ? RewardItem{} : RewardItem{itemKind(id), id, count};
        case 8: return {8, "", count};
        default: return {};
        }
    };
    for (const auto& entry : Global::PvpRank) {
        const auto& row = *entry.record;
        rules.arenaRankRewards.push_back({row.RankingTag1, row.RankingTag2,
                                          {reward(row.AttachmentID1, row.ToolsID1, row.AttachmentNum1),
                                           reward(row.AttachmentID2, row.ToolsID2, row.AttachmentNum2),
                                           reward(row.AttachmentID3, row.ToolsID3, row.AttachmentNum3)}});
    }
}

} // namespace

ResourceSource installedResources() {
    return [root = std::filesystem::path(GAME_SOURCE_ROOT) / "res"](std::string_view file) -> std::optional<std::string> {
        std::ifstream in(root / std::filesystem::path(file), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return std::move(text).str();
    };
}

ResourceSource installedNoticePictures() {
    return [root = std::filesystem::path(GAME_ART_ROOT) / "ui" / "notice"](std::string_view file) -> std::optional<std::string> {
        std::ifstream in(root / std::filesystem::path(file), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return std::move(bytes).str();
    };
}

GameRules rulesFromLoadedTables(const ResourceSource& resources) {
    GameRules rules;
    for (const auto& entry : Global::TollgateScv) {
        const auto& row = *entry.record;
        TollgateRule rule;
        rule.id = row.ID;
        rule.classification = row.Classification;
        rule.tollgateTap = row.TollgateTap;
        rule.unlock = row.Unlock;
        rule.restrictions = row.Restrictions;
        rule.extraTimes = row.ExtraTimes;
        rule.costStrength = row.CostStrength;
        rule.money = row.Money;
        rule.roleExp = row.RoleExp;
        rule.normalDrop = {row.NormalDrop1, row.NormalDrop2, row.NormalDrop3};
        rule.bonuses = {row.Bonuses1, row.Bonuses2, row.Bonuses3};
        rule.probability = {static_cast<int>(row.Probability1), static_cast<int>(row.Probability2),
                            static_cast<int>(row.Probability3)};
        rule.sweepDrop = splitListText(row.SweepDrop);
        for (const auto& chance : splitListText(row.SweepPro)) {
            const auto value = string::toWhole(chance, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            rule.sweepPro.push_back(value ? static_cast<int>(*value) : 0);
        }
        rule.scoreLimit = scoreLimitOf(row.ID);
        const WaveMonsters monsters = waveMonstersOf(row.ID);
        rule.waveMonsters = monsters.count;
        rule.bossWave = monsters.boss;
        rule.runOut = row.runOut;
        rule.maxDrop = std::max(0, row.MaxDrop);
        rule.fastestWinSeconds = fastestWinOf(row, resources);
        if (row.Classification == Global::TollgateTypeCastle) {
            const auto map = mapOf(row, resources);
            readCastle(row, map ? &*map : nullptr, rule);
        }
        rules.tollgates[rule.id] = std::move(rule);
    }
    for (const auto& entry : Global::TollgateEnergy) {
        const auto& row = *entry.record;
        rules.energy.push_back({row.Type, row.Local, row.Times, row.Energy, row.Energysweep});
    }
    for (const auto& entry : Global::TollgateDrop) {
        const auto& row = *entry.record;
        rules.drops[row.ID] = {row.ID, row.IsPieces, row.Star};
    }
    for (const auto& entry : Global::BonusCsv) {
        const auto& row = *entry.record;
        rules.bonuses[row.ID] = {row.ID, row.Bonustype, row.Bonuscount, row.BonusToolID};
    }
    for (const auto& entry : Global::TowerUpgrade) {
        const auto& row = *entry.record;
        rules.upgrade.heroLevelCost[row.ItemLevel] = row.TowerCost;
    }
    for (const auto& entry : Global::GoldPriceCsv)
        rules.goldPerPurchase[entry.record->Lv] = static_cast<std::int64_t>(entry.record->Cost) * 100;
    for (long long times = 1;; ++times) {
        const Global::EnergyPriceRecord* row = nullptr;
        for (const auto& entry : Global::EnergyPrice)
            if (entry.record->Times == times) row = entry.record.get();
        if (!row) break;
        rules.energyPurchases.push_back({row->Price, row->EnergyAdd});
    }
    for (long long level = 1; const auto* row = Global::RoleExp.find(level); ++level)
        rules.upgrade.roleExpRequired.push_back(row->ExpRequired);
    for (const char* oil : {"DJ013", "DJ014", "DJ015"})
        if (const auto* row = Global::ToolCsv.find(oil); row && row->toolEff1 > 0)
            rules.upgrade.oils.emplace_back(oil, static_cast<std::int64_t>(row->toolEff1));
    std::sort(rules.upgrade.oils.begin(), rules.upgrade.oils.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& entry : Global::EquipExp) {
        const auto& row = *entry.record;
        rules.upgrade.equipTotalExp[row.ItemLevel] = row.TotalExp;
    }
    for (const auto& entry : Global::EquipCsv) {
        const auto& row = *entry.record;
        rules.upgrade.equipMaxLevel[row.ID] = row.MaxLevel;
        rules.equipPlace[row.ID] = {row.Class, row.Slot, row.Star, row.EquipProto};
        EquipRecipe& recipe = rules.recipes[row.ID];
        recipe.next = splitListText(row.NextEquip);
        // An input id shorter than two characters stands for none.
        if (row.Material.size() >= 2) recipe.main = row.Material;
        const std::array<EquipRecipe::Input, 2> inputs{{{row.Material2, row.MaterialType2, row.MNumbers2},
                                                        {row.Material3, row.MaterialType3, row.MNumbers3}}};
        for (std::size_t n = 0; n < 2; ++n)
            if (inputs[n].id.size() >= 2 && inputs[n].need > 0) recipe.inputs[n] = inputs[n];
        if (row.SellPrice >= 0) rules.equipSellPrice[row.ID] = row.SellPrice;
        rules.equipAttack[row.ID] = {static_cast<double>(row.PAttack + row.MAttack),
                                     static_cast<double>(row.PAttackPer + row.MAttackPer)};
    }
    for (const auto& entry : Global::fateCsv) {
        const auto& row = *entry.record;
        GameRules::FateRule fate{row.ID, row.Type, {}, {}};
        // Each list ends at its first empty column.
        for (const std::string* tower : {&row.Tower1, &row.Tower2, &row.Tower3, &row.Tower4, &row.Tower5}) {
            if (tower->empty()) break;
            fate.towers.push_back(*tower);
        }
        for (const std::string* family : {&row.Equip1, &row.Equip2, &row.Equip3}) {
            if (family->empty()) break;
            fate.families.push_back(*family);
        }
        if (!fate.towers.empty()) rules.fates.push_back(std::move(fate));
    }
    for (const auto& entry : Global::TowerCsv) {
        const auto& row = *entry.record;
        HeroRule& hero = rules.heroes[row.ID];
        hero = {row.ID,          row.Prototype,    row.Type, row.UpgradeMaterial, row.RegetTowerPieces,
                row.UpgradeTower, row.UpgradeMaterialNumbers, row.MadeUp};
        hero.attack = row.PAttack + row.MAttack;
        hero.attackPerLevel = row.PAttackPer + row.MAttackPer;
        hero.atkTime = row.AtkTime > 0 ? row.AtkTime : 1.0;
        hero.towerCd = std::max(0.0, static_cast<double>(row.TowerCD));
        for (const auto& fate : Global::fateCsv) {
            const auto& f = *fate.record;
            const bool names = f.Tower1 == row.Prototype || f.Tower2 == row.Prototype || f.Tower3 == row.Prototype ||
                               f.Tower4 == row.Prototype || f.Tower5 == row.Prototype;
            if (!names) continue;
            if (f.Prop1 == "atk") hero.fateAttack += f.Number1 / 100.0;
            if (f.Prop2 == "atk") hero.fateAttack += f.Number2 / 100.0;
        }
    }
    for (const auto& entry : Global::NameCsv) {
        const auto& row = *entry.record;
        rules.names.push_back({row.LastName, row.MidName, row.FirstName, row.LastNameEN, row.FirstNameEN});
    }
    if (const auto* text = Global::LangOtherCsv.find("MailTemplate_T001"); text && text->CN.find('#') != std::string::npos)
        rules.giftMailText = text->CN;
    auto packItems = [](const std::string& packageId) {
        std::vector<PackItem> items;
        if (const auto* row = Global::ShopPackageCsv.find(packageId))
            for (const auto& [kind, id, count] : packSlots(*row)) items.push_back({kind, *id, count});
        return items;
    };
    // The shop's catalogue: what a goods gives by its BuyType (1 diamonds with the bonus, 2 gold,
    // 3 a package, 4 a tool, 10 the month card, whose days the month card's rule gives).
    auto catalogueGoods = [&](const std::string& id, int buyType, long long buyNumber, long long giftNumber,
                              const std::string& toolsId, int useType, long long price) {
        PackGoodsRule goods{id, useType, price, 0, {}, {}, 0};
        if (buyType == 1) goods.items.push_back({2, "", buyNumber + giftNumber});
        else if (buyType == 2) goods.items.push_back({1, "", buyNumber});
        else if (buyType == 3) goods.items = packItems(toolsId);
        else if (buyType == 4 && !toolsId.empty()) goods.items.push_back({3, toolsId, buyNumber});
        goods.monthCard = buyType == 10;
        return goods;
    };
    std::set<std::string, std::less<>> standIns;
    for (const auto& entry : Global::SalesShop)
        if (!entry.record->DefaultID.empty()) standIns.insert(entry.record->DefaultID);
    auto addCatalogue = [&](const auto& table, auto limits) {
        for (const auto& entry : table) {
            const auto& row = *entry.record;
            if (row.BuyNumber <= 0 || row.UseNumber < 0) continue;
            PackGoodsRule goods = catalogueGoods(row.ID, row.BuyType, row.BuyNumber, row.GiftNumber, row.ToolsID,
                                                 row.UseType, row.UseNumber);
            goods.unlock = row.UnLock;
            goods.listed = row.view != 1 || standIns.count(row.ID) > 0;
            limits(row, goods);
            rules.packs[row.ID] = std::move(goods);
        }
    };
    addCatalogue(Global::NormalShop, [](const auto&, PackGoodsRule&) {});
    addCatalogue(Global::SalesShop, [&rules](const auto& row, PackGoodsRule& goods) {
        goods.restriction = row.Restriction;
        goods.refresh = row.Refresh;
        if (!goods.monthCard) return;
        rules.monthCard.goods = goods.id;
        if (const auto* name = Global::LangOtherCsv.find("ShopItemName_" + goods.id); name && !name->CN.empty())
            rules.monthCard.mailTitle = name->CN;
    });
    // The packs of the world map: each tollgate's gift, and the energy pack.
    for (const auto& entry : Global::TollgateScv) {
        const auto& row = *entry.record;
        if (row.TollgateGift.empty()) continue;
        const auto* goods = Global::SalesShop.find(row.TollgateGift);
        if (!goods) continue;
        PackGoodsRule& pack = rules.packs[goods->ID];
        if (pack.id.empty() || pack.tollgates.empty())
            pack = {goods->ID, goods->UseType, goods->UseNumber, goods->Restriction, packItems(goods->ToolsID), {}};
        pack.tollgates.push_back(row.ID);
    }
    // The energy pack and the three starter packs, each sold once.
    for (const char* id : {"EnergyPackage_1", "NewUserPackage_1", "HeroPackage_1", "EnjoyPackage_1"})
        if (const auto* pack = Global::GiftPackCsv.find(std::string(id)))
            rules.packs[pack->ID] = {pack->ID, pack->UseType, pack->UseNumber, pack->Restriction,
                                     packItems(pack->ToolsID), {}};
    drawnShops(rules);
    // The secret gift, paid with money (the treasure row's CostCount), any number of times.
    if (const auto* gift = Global::Treasure.find(std::string("Lottery_31"))) {
        PackGoodsRule goods{gift->ID, 3, gift->CostCount, 0, {}, {}, 0};
        goods.secretGift = true;
        rules.packs[gift->ID] = std::move(goods);
        for (const auto& entry : Global::TowerCsv)
            if (entry.record->ID == entry.record->Prototype) rules.giftHeroes.push_back(entry.record->ID);
        for (const auto& entry : Global::EquipCsv) {
            const std::string& id = entry.record->ID;
            if (id.size() > 4 && id.compare(id.size() - 4, 4, "S4T1") == 0) rules.giftEquipment.push_back(id);
        }
    }
    readRewardRules(rules.rewards);
    // What a treasure draw gives: the weapon oils and each hero type's pieces.
    const std::int64_t oilCounts[] = {5, 3, 1};
    for (std::size_t i = 0; i < rules.upgrade.oils.size() && i < 3; ++i)
        rules.rewards.treasurePool.push_back({4, rules.upgrade.oils[i].first, oilCounts[i]});
    for (const auto& [id, hero] : rules.heroes)
        if (hero.id == hero.prototype && !hero.upgradeMaterial.empty() && Global::TowerPieces.find(hero.upgradeMaterial))
            rules.rewards.treasurePool.push_back({6, hero.upgradeMaterial, 5});
    // The client stops on a thief id its monster table lacks, so only ids it has are handed out.
    std::vector<std::string> thieves;
    for (const std::string& id : rules.thiefBosses)
        if (Global::MonsterCsv.find(id)) thieves.push_back(id);
    rules.thiefBosses = std::move(thieves);
    // Likewise a new account starts only with heroes the client's hero table holds.
    std::vector<std::string> heroes;
    for (const std::string& id : rules.newAccount.heroes)
        if (Global::TowerCsv.find(id)) heroes.push_back(id);
    rules.newAccount.heroes = std::move(heroes);
    for (const auto& entry : Global::Corps) {
        rules.corpsSoldiers[entry.key] = entry.record->BroNumber;
        rules.corpsPower[entry.key] = {entry.record->BaseCP, entry.record->CP};
    }
    for (const auto& entry : Global::CorpsExp)
        rules.corpsLevelCost[entry.record->CorpsLevel] = entry.record->LevelExp;
    readArenaRankRewards(rules);
    rules.endlessKill = endlessKills();
    return rules;
}

std::optional<GameRules> loadGameRules(const std::filesystem::path& tablesDir, std::string& message) {
    Data::Status status = Data::load(tablesDir.empty() ? Data::defaultSource() : Data::directorySource(tablesDir));
    if (!status.ok()) {
        message = status.message.empty() ? status.key : status.message;
        return std::nullopt;
    }
    return rulesFromLoadedTables();
}

} // namespace localserver
