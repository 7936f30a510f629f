// How the towers reach the live monsters. By default the hooks ask the monster registry; a test's
// scripted monsters put their own in place. Monsters are named by their UUID; a hook left unset
// answers "no monster".
#pragma once
#include "engine/Types.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class TowerHost;

namespace TowerMng {

struct MonsterLink {
    // UUIDs of the live monsters (not deleted, with a display, hit points above 0), ascending.
    std::function<std::vector<int>()> liveMonsters;
    // Whether one monster is live, without listing them all (the towers ask it per monster per frame);
    // when unset the list is searched.
    std::function<bool(int)> isLive;
    // A live monster's path position and display position (map points), its armature position
    // (window point); nothing for a monster that is not alive.
    std::function<std::optional<engine::Vec2>(int)> position;
    std::function<std::optional<engine::Vec2>(int)> displayPosition;
    std::function<std::optional<engine::Vec2>(int)> armaturePosition;
    // A live monster's box on the screen (window points).
    std::function<std::optional<engine::Rect>(int)> rect;
    // Flying or bouncing: only skills that reach the sky may strike it.
    std::function<bool(int)> isFlying;
    std::function<bool(int)> isBurrowed;
    // Hidden or burrowed: out of reach of every hero that cannot see hiders.
    std::function<bool(int)> isHidden;
    // A live monster's hiding class (its FanYin column); 0 for none.
    std::function<int(int)> hideType;
    // What a tower's target test needs of one live monster, from one lookup: its display position
    // and the flags above. Nothing for a monster that is not alive.
    struct Target {
        engine::Vec2 displayPosition;
        bool flying = false;    // flying or bouncing
        bool burrowed = false;
        bool hidden = false;
        int hideType = 0;
    };
    std::function<std::optional<Target>(int)> target;
    // A rolled strike of the host's slot skill (hit 1 or 2, the rate a damage factor).
    struct Strike {
        bool killed = false;
        int state = 0;   // 0 a plain hit, 1 a critical, 2 a miss
    };
    std::function<Strike(int uuid, TowerHost& host, const std::string& hitEffect, int slot, double rate, int hit)>
        beAttacked;
    // Fixed damage of a damage type; true when it killed the monster.
    std::function<bool(int uuid, TowerHost& host, int damageType, double amount, const std::string& hitEffect)>
        beAttackByHurt;
};
// The hooks over MonsterManager and its monsters.
[[nodiscard]] MonsterLink registryMonsterLink();
inline MonsterLink monsterLink = registryMonsterLink();

}  // namespace TowerMng
