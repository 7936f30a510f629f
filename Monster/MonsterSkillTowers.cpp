// The battle's towers as the monster skills see them.
#include "Monster/MonsterSkill.hpp"

#include "Monster/Monster.hpp"
#include "Tower/TowerMng.hpp"
#include "battle/Grid.hpp"

namespace MonsterSkillTowers {
namespace {

// Connects the hooks that monster skills call to the battle's real towers. Each hook receives a
// TowerHost and casts it to Tower; a host of another type is ignored or gets a plain answer, so
// callers need no type check.
Tower* asTower(TowerHost& host) { return dynamic_cast<Tower*>(&host); }

}  // namespace

void installGameTowers()
{
    Link l;
    l.towers = [] {
        std::vector<TowerHostPtr> list;
        // Empty nodes are skipped, so callers get no null towers.
        for (auto n = TowerMng::towers.first(); n; n = n->mNext)
            if (n->mValue)
                list.push_back(n->mValue);
        return list;
    };
    l.isLocked = [](TowerHost& h) {
        auto* t = asTower(h);
        return t && t->mIsLocked;
    };
    l.setLocked = [](TowerHost& h, bool locked) {
        if (auto* t = asTower(h))
            t->mIsLocked = locked;
    };
    l.isDeleted = [](TowerHost& h) {
        auto* t = asTower(h);
        // Another kind of host counts as deleted, so skills do not call disappear on it.
        return !t || t->mDeleted;
    };
    l.isDebuffed = [](TowerHost& h) {
        auto* t = asTower(h);
        return t && t->getIfIsDebuffed();
    };
    l.showSurprise = [](TowerHost& h) {
        if (auto* t = asTower(h))
            t->showSurprise();
    };
    l.removeSurprise = [](TowerHost& h) {
        if (auto* t = asTower(h))
            t->removeSurprise();
    };
    l.beginThrow = [](TowerHost& h) {
        auto* t = asTower(h);
        return t && t->beginThrow();
    };
    l.stop = [](TowerHost& h) {
        if (auto* t = asTower(h))
            t->stop();
    };
    l.towerAt = [](int gridId) -> TowerHostPtr {
        const auto cell = GridTable.find(gridId);
        return cell ? TowerHostPtr(cell->getTower()) : nullptr;
    };
    l.leaveCell = [](TowerHost& h) {
        // Just the cell's reference is dropped; the tower lives on to finish its flight.
        if (auto grid = h.getGrid())
            grid->tower.reset();
    };
    l.judgeWhetherSilent = [](Monster& monster) { TowerMng::judgeWhetherSilent(monster.UUID); };
    // Replaces the whole link at once, including hooks set earlier.
    link = l;
}

}  // namespace MonsterSkillTowers
