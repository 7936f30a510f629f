// The road traps the player has placed, as the monster registry meets them: every frame each live
// monster passes every trap before its own update.
#pragma once
#include <memory>
#include <vector>

class Monster;

namespace DropBlockMng {

// One placed trap: it may hold, push back, hurt (damage type 5 from "ZD") or fling the monster.
class Trap {
public:
    virtual ~Trap() = default;
    virtual void stopMonster(Monster& monster, float dt) = 0;
};

// The traps on the road, in the order they were placed.
inline std::vector<std::shared_ptr<Trap>> traps;

// Every trap acts on the monster for this frame, until one removes it.
void stopMonster(Monster& monster, float dt);
// No trap left (a new map, the scene's exit).
void reset();

}  // namespace DropBlockMng
