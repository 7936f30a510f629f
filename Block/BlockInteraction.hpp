// The friendly unit an interactive obstacle releases (the beehive's bee): it stays where it was
// born, attacks the monsters around it a fixed number of times, bosses first, and leaves when its
// attacks or its lifetime are used up. It is no obstacle and no target.
#pragma once
#include "data/Tables.hpp"
#include "engine/Armature.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace BlockInteraction {

class Unit : public std::enable_shared_from_this<Unit> {
public:
    // Removes its armature; its timer stops with it.
    void clear();
    [[nodiscard]] bool isLeaving() const { return leaving; }

    std::shared_ptr<const Global::BlockInteractionRecord> row;
    engine::ArmaturePtr armature;
    engine::Vec2 point;  // where it was born, in map coordinates
    double level = 0;
    double lifeLeft = 0;
    int attacksLeft = 0;
    double pauseLeft = 0;
    bool busy = false;
    bool leaving = false;
    std::optional<int> target;

    void start();
    void tick(float dt);
    void attack(int uuid);
    void strike();
    void face(int uuid);
    void leave();
};

// The unit of a BlockInteraction row (unit id) at the obstacle's centre, with the obstacle's level;
// it joins BlockMng::interactionList. Nothing for an id without a row.
void create(double level, const std::string& unitId, engine::Vec2 position);

}  // namespace BlockInteraction

namespace BlockMng {
// The live friendly units released by interactive obstacles.
inline std::vector<std::shared_ptr<BlockInteraction::Unit>> interactionList;
}  // namespace BlockMng
