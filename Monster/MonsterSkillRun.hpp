// What one monster skill under way keeps from the moment it was called: the caster's place, path,
// heading, level and rate, its targets and its marked towers. Shared by the runner and the kinds.
#pragma once
#include "Block/Block.hpp"
#include "Monster/MonsterSkill.hpp"

#include <string>
#include <vector>

namespace MonsterSkillRun {

using Row = Global::MonsterSkillCsvRecord;

struct Target {
    MonsterPtr monster;
    TowerHostPtr tower;
    BlockPtr block;

    [[nodiscard]] engine::Vec2 position() const;
    // Dead or removed: a monster that is deleted, a tower that is gone, an obstacle at 0.
    [[nodiscard]] bool ended() const;
};

struct Run {
    std::weak_ptr<Monster> caster;
    std::shared_ptr<const Row> row;
    engine::Vec2 P;
    int path = 1;
    std::string direction;
    int curPoint = 1;
    double hpLevel = 1;
    double hpRate = 1;
    std::vector<Target> targets;
    std::vector<TowerHostPtr> marked;
    std::vector<std::string> idleEffects;
    double idleLeft = 0;
};
using RunPtr = std::shared_ptr<Run>;

// A place for a summoned or split monster.
struct Placement {
    engine::Vec2 position;
    int path = 1;
    int point = 1;
    std::string direction;
};
// The places of the row's SummonPos ("twoSplit" for the Spliter) for `count` monsters.
[[nodiscard]] std::vector<Placement> placements(const Run& run, const std::string& rule, double range, int count);

// The kinds that act once: "Summon", "SummonThrow", "Spliter", "Rebirth".
void landOnce(const RunPtr& run);
// The kinds that act on each live target.
void landOn(const RunPtr& run, const Target& target);

}  // namespace MonsterSkillRun
