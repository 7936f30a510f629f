// The wave lists as the generator makes them and the content checker checks them: every tollgate's
// list from its recipe row (tools/sheets/wave_recipes.md) and the lists written out beside it.
#pragma once

#include "tools/WaveContent.hpp"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace WaveContent {

// One tollgate's recipe row (tools/sheets/wave_recipes.md), its levels and rates spelled out per entry.
struct Recipe {
    int id = 0;
    int classification = 0;
    std::vector<int> entries;         // per wave
    std::vector<int> levels;          // per entry
    std::vector<double> rates;        // per entry
    std::vector<std::set<int>> roads;  // per wave, the roads its entries may stand on
    std::string boss;                 // the boss group, "" for none
    int bossWave = 0, bossPlace = 0;  // its wave and place in that wave
    std::set<int> sets;               // the sets its groups come from; empty: any of the world's
    int pass = 0;                     // monsters in one pass, 0 where not told
    std::string list;                 // "told", "authored" or what the list is made from
    int topRoad = 1;                  // the highest road any wave may use
    struct RoadFix {
        int wave, road;
        bool level;
        double value;
    };
    std::vector<RoadFix> roadFixes;   // values of a wave's entries on one road

    // The level and rate of entry n standing on `road`.
    [[nodiscard]] int level(int n, int road) const;
    [[nodiscard]] double rate(int n, int road) const;

    [[nodiscard]] int total() const;  // entries in all
    [[nodiscard]] int bossEntry() const;  // its n, 0 without a boss
    [[nodiscard]] int waveOf(int n) const;
    [[nodiscard]] int world() const;  // 1 to 3 for the campaign and elite rows, 0 for activity rows
    [[nodiscard]] bool elite() const { return id > 2000 && id < 3000; }
};

// Every recipe row in ascending id order; throws std::runtime_error naming the row when one is broken.
[[nodiscard]] const std::vector<Recipe>& recipes();
[[nodiscard]] const Recipe* recipe(int id);

// The kinds each campaign tollgate meets first (by a lower id no list names them).
[[nodiscard]] const std::map<int, std::set<std::string>>& firstMet();
// The groups the wave lists of an elite range may name (2001, 2031 or 2061 for its range); empty when
// the range names no fixed list.
[[nodiscard]] const std::set<std::string>& eliteGroups(int firstId);

struct Entry {
    int wave = 1;
    std::string name;
    int path = 1;
    int level = 1;
    double rate = 1;
};

// Hit points of one monster of the kind at a level and rate, as the battle gives them.
struct Kind {
    double hp = 0, hpPerLevel = 0;
    int moveSpeedLevel = 0;
    std::string type;
};
using Kinds = std::map<std::string, Kind>;
[[nodiscard]] double hitPoints(const Kind& kind, int level, double rate);
// The monsters and hit points of one pass of a list.
[[nodiscard]] long long monsters(const std::vector<Entry>& list);
[[nodiscard]] double passHitPoints(const std::vector<Entry>& list, const Kinds& kinds);

// Every tollgate's list, made from the recipes, the written-out lists and the authoring rules with
// fixed seeds; throws std::runtime_error when a list cannot keep its rules.
[[nodiscard]] std::map<int, std::vector<Entry>> waveLists(const Kinds& kinds);

}  // namespace WaveContent
