// What every monster of the late-battle benchmarks carries: a slow, a defence change, a repeating
// heal and a skill slot waiting on its cool-down.
#pragma once
#include "Monster/Monster.hpp"

#include <memory>

namespace monsterbench {

inline void loadLateBattleStatuses(Monster& m)
{
    static const auto waiting = [] {
        auto row = std::make_shared<Global::MonsterSkillCsvRecord>();
        row->ID = "bench_wait";
        row->Trigger = "Schedule";
        return row;
    }();
    // Slow enough that nobody reaches the end while the benchmark runs.
    m.propertyChange("SlowByPercentNoColor", -0.99, 1e9, "slow");
    m.propertyChange("PDefence", 0.2, 1e9, "guard");
    m.propertyChange("Hp", 0.0001, 1e9, "regen", "", 1);
    m.mSkills.push_back({waiting, 1e9});
}

}  // namespace monsterbench
