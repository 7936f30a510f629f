// The strikes interactive obstacles release for the player: the sphinx's three lasers on predicted
// monster cells, the bog's swallow of monsters beside it, and the beam of the bee. All of them hurt
// monsters with fixed damage and no attacking tower.
#pragma once
#include "data/Tables.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <string>

class InteractionBlock;

namespace BlockAttack {

// The laser strike; the obstacle cools down when its lasers are gone.
void sphinxAttackEx(const std::shared_ptr<InteractionBlock>& block, const Global::BlockCsvRecord& row);
// The swallow; the obstacle cools down when its active time is over.
void bogAttack(const std::shared_ptr<InteractionBlock>& block, const Global::BlockCsvRecord& row);
// A beam from the screen point (x, y) to the monster: 0.3 s of flight, then the damage if it still
// lives.
void bulletBeam(float x, float y, int monsterId, const std::string& hitEffect, const std::string& beamEffect,
                double damage);

}  // namespace BlockAttack
