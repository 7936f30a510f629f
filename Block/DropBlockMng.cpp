#include "Block/DropBlockMng.hpp"

#include "Monster/Monster.hpp"

namespace DropBlockMng {

void stopMonster(Monster& monster, float dt)
{
    // A trap placed or used up meanwhile changes the list: walk a copy.
    const auto placed = traps;
    for (const auto& trap : placed) {
        if (monster.mDeleted)
            return;
        trap->stopMonster(monster, dt);
    }
}

void reset() { traps.clear(); }

}  // namespace DropBlockMng
