// Monster skills: the runner that picks a skill's targets, decides whether it can start, plays its
// idle phase and cast and lands its kind on the targets; and the towers as the skills see them.
#pragma once
#include "Monster/Monster.hpp"
#include "Tower/TowerHost.hpp"

#include <functional>
#include <memory>
#include <vector>

// Starts the skill `row` on `caster`. False (and both skill lists of the caster emptied) when it
// cannot start: no target to act on. `done` runs when the skill completes, never when it is broken.
bool MonsterSkill(const MonsterPtr& caster, const std::shared_ptr<const Global::MonsterSkillCsvRecord>& row,
                  std::function<void()> done = {});

// The towers as monster skills reach them: through TowerHost, plus the few marks a tower carries for
// the skills (its lock, its surprise mark, its cell). The battle fills it from the tower registry
// (installGameTowers); tests fill it with recording towers.
namespace MonsterSkillTowers {

struct Link {
    // Standing towers in the order they were built.
    std::function<std::vector<TowerHostPtr>()> towers;
    std::function<bool(TowerHost&)> isLocked;
    std::function<void(TowerHost&, bool)> setLocked;
    std::function<bool(TowerHost&)> isDeleted;
    // Holds a buff or a debuff.
    std::function<bool(TowerHost&)> isDebuffed;
    std::function<void(TowerHost&)> showSurprise;
    std::function<void(TowerHost&)> removeSurprise;
    // False for a tower that cannot be thrown off or swallowed.
    std::function<bool(TowerHost&)> beginThrow;
    std::function<void(TowerHost&)> stop;
    // The tower standing on a cell; null for none.
    std::function<TowerHostPtr(int gridId)> towerAt;
    // The tower's cell forgets it (it is being thrown off).
    std::function<void(TowerHost&)> leaveCell;
    // A monster has cast: a silencing tower in range may answer.
    std::function<void(Monster&)> judgeWhetherSilent;
};
inline Link link;

// Fills the link from the battle's tower registry.
void installGameTowers();

}  // namespace MonsterSkillTowers
