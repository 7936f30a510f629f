// The two army registries of an arena battle: PVPPlayerMng the player's side, PVPEnemyMng the
// opponent's. Each builds its five armies, keeps the side's hit-point totals, forgets units as they
// die and ends the battle when its side is empty.
#pragma once
#include "PVP/PVPPlayer.hpp"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One side's registry; PVPPlayerMng and PVPEnemyMng each hold one.
struct PVPArmyRegistry {
    explicit PVPArmyRegistry(int side_) : side(side_) {}
    int side;
    // army 1..5 -> (unit id number -> unit); 0 the lord.
    std::map<int, std::map<int, PVPPlayerPtr>> armyData;
    // army and id written together ("20" army 2's lord, "23" its soldier 3).
    std::map<std::string, PVPPlayerPtr> allArmy;
    // armyData's units by army and id number, null where one fell: what the fight looks up every
    // tick, without a search or a count of references.
    std::array<std::vector<PVPPlayer*>, 6> bodies;
    // Each army's id numbers in allArmy's order of keys ("0", "1", "10", "2", ...).
    std::array<std::vector<int>, 6> keyOrder;
    // Fallen units still playing their fall: held here until they leave the field, since nothing
    // else holds them once they are off the lists above.
    std::vector<PVPPlayerPtr> falling;
    // A unit on the field outside the armies, which the area blow strikes and the opponent's
    // beginFight begins first; nothing sets it.
    PVPPlayerPtr nowOnGround;
    int maxNumber = 0;
    double hp = 0;
    double maxHp = 0;

    void create();
    // Builds army `army` around `point` on `layer`, shown for `audience`; false with the reason when
    // a unit cannot be made.
    bool createArmy(const engine::NodePtr& layer, int army, engine::Vec2 point, ArenaAudience audience,
                    std::string* error = nullptr);
    void remove(int army, int id);
    void beHurt(double amount);
    [[nodiscard]] PVPPlayerPtr getBody(int army, int id) const;
    [[nodiscard]] PVPPlayer* findBody(int army, int id) const
    {
        if (army < 1 || army > 5 || id < 0)
            return nullptr;
        const auto& units = bodies[static_cast<size_t>(army)];
        return static_cast<size_t>(id) < units.size() ? units[static_cast<size_t>(id)] : nullptr;
    }
    // Army `army`'s units by id number, null where one fell (none for an army not on the field).
    [[nodiscard]] const std::vector<PVPPlayer*>& units(int army) const
    {
        static const std::vector<PVPPlayer*> none;
        return army < 1 || army > 5 ? none : bodies[static_cast<size_t>(army)];
    }
    [[nodiscard]] int getTargetID(int army, int id) const;
    [[nodiscard]] const std::map<int, PVPPlayerPtr>& getArmyData(int army) const;
    [[nodiscard]] double getMaxHp() const { return maxHp; }
    [[nodiscard]] double getHp() const { return hp; }
    void clear();
};

namespace PVPPlayerMng {
inline PVPArmyRegistry mInstance{PVPPlayer::PLAYER};
inline void create() { mInstance.create(); }
inline bool createPlayer(const engine::NodePtr& layer, int army, engine::Vec2 point, ArenaAudience audience,
                         std::string* error = nullptr)
{
    return mInstance.createArmy(layer, army, point, audience, error);
}
inline void clear() { mInstance.clear(); }
}  // namespace PVPPlayerMng

namespace PVPEnemyMng {
inline PVPArmyRegistry mInstance{PVPPlayer::ENEMY};
inline void create() { mInstance.create(); }
inline bool createEnemy(const engine::NodePtr& layer, int army, engine::Vec2 point, ArenaAudience audience,
                        std::string* error = nullptr)
{
    return mInstance.createArmy(layer, army, point, audience, error);
}
inline void clear() { mInstance.clear(); }
// Begins the fight of the unit on the ground, then of every army's units. Nothing calls it: the
// battle control begins the fight unit by unit.
void beginFight();
}  // namespace PVPEnemyMng

// The registry of a side, and the one opposing it.
[[nodiscard]] PVPArmyRegistry& pvpRegistry(int side);
[[nodiscard]] PVPArmyRegistry& pvpOpposing(int side);
