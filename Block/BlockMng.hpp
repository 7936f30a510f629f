// The battle's obstacle registry: the obstacle layer, the list of obstacles, the rail carts, the
// factory the map file calls, and the only way anything strikes an obstacle.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "Block/Block.hpp"
#include "Block/BlockList.hpp"
#include "Tower/TowerHost.hpp"
#include "core/List.hpp"
#include "engine/Node.hpp"
#include "engine/Types.hpp"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TowerHost;

namespace BlockMng {

// The obstacle layer on the battle's under layer (z 100); null outside a battle.
inline engine::NodePtr mInstance;
// Registered obstacles. The factory puts every kind but the plain one at the front and plain ones
// at the back; fortresses and sealed towers append themselves; traps dropped later go to the front.
inline BlockList blockList;
// Random drops made since the factory last made an obstacle.
inline int mDropCount = 0;

// A rail cart put on a track cell: the cell, the cart's node and the track number.
struct TowerPos {
    GridPtr grid;
    engine::NodePtr cart;
    int track = 0;
};
inline std::vector<TowerPos> towerPosAll;

// The obstacle the player focused as the towers' target, or null.
inline BlockPtr nowBlock;
// Set once the clean-up objective was met: the last plain obstacle is no longer looked for.
inline bool mClearAllBlock = false;

// A new obstacle layer and empty lists.
void create();
// Clears every obstacle (each one's clear()), the carts and the layer's children; the layer stays.
// The endless obstacle level stays.
void reset();
// The same when the battle scene exits, also dropping the layer.
void clear();

// The obstacle of a BlockCsv id with its bottom-left corner at the map point (x, y) on `grid`,
// registered by its kind. Plain (0) and interactive (1) obstacles occupy every cell they cover
// (GridNumber and Width). "Level1_1x1ob7" makes nothing; an id without a row makes nothing and is
// logged ("name:" id " is nil"). The drop count starts again.
BlockPtr createOneBlock(float x, float y, const std::string& id, const GridPtr& grid, int track);
// A single-use trap dropped onto the map with its bottom-left corner at (x, y), at the list's front.
BlockPtr createDropTrap(float x, float y, const std::string& id);
// The obstacle level: the endless one in endless battles, else the wave scheduler's.
[[nodiscard]] double blockLevel();
// (HP + HPperLevel x level) x the current tollgate's ObstacleHP.
[[nodiscard]] double blockHp(const Global::BlockCsvRecord& row);
// Whether the obstacle is in the list.
[[nodiscard]] bool getBlock(const BlockPtr& block);
// A rail cart of track `track` on the cell.
void crateMoveBlockCase(int track, const GridPtr& grid, const std::string& text);
// The lever "Level1_Handle_1ob1" when the cell is in the map's lever list, for the track whose
// number is the lever's place in that list.
void createMoveTower(int column, int row);

// Whether the obstacle is registered, attackable, has hit points and a cell whose centre lies
// within `range` of the point (and at least `minimum` from it), both bounds included; the same with
// the cell's bearing inside the sector of `width` degrees around `angle`.
[[nodiscard]] bool judgeBlockDis(engine::Vec2 point, double range, const BlockPtr& block, double minimum = 0);
[[nodiscard]] bool judgeBlockDisAndAngle(engine::Vec2 point, double range, const BlockPtr& block, double angle,
                                         double width);
// judgeBlockDis for the focused obstacle.
[[nodiscard]] bool judgeClickBlockDis(engine::Vec2 point, double range, double minimum = 0);
// False for none or one not registered; otherwise whether it can be attacked.
[[nodiscard]] bool blockExist(const BlockPtr& block);
// The first registered obstacle judgeBlockDis finds within `range` of the point, or none.
[[nodiscard]] BlockPtr getCanAttackBlock(engine::Vec2 point, double range);

// A strike of `damage` (a normal attack, slot 1, takes the fever's share more): true at once for an
// obstacle not registered, not attackable or already down; true when this strike brings it to 0,
// and when that takes it away for good the payout runs (streak award, sound, fever, the striker's
// kill power unless the strike is an active skill, the report's kill, gold, clear, the clean-up
// judgement); otherwise the hit effect plays on it and the answer is false. `tower` may be null.
bool attackBlock(const BlockPtr& block, double damage, int skillType, const std::string& hitEffect,
                 TowerHost* tower);
// attackBlock on every obstacle with a cell within `range` of the point: (brought down, survived).
std::pair<int, int> attackRangeBlock(TowerHost* unit, double range, double damage, int skillType,
                                     const std::string& hitEffect, engine::Vec2 point);
// The same, `block` taking `damage` and every other one damage x `factor`.
std::pair<int, int> attackRangeBlockWithBlock(TowerHost* unit, double range, double factor, int skillType,
                                              const std::string& hitEffect, engine::Vec2 point,
                                              const BlockPtr& block, double damage);
// attackBlock on every obstacle within `range` of the unit's own position and inside the cone of
// `width` degrees around `angle`.
void attackRangeAngleBlock(double range, double angle, double width, double damage, int skillType,
                           const std::string& hitEffect, TowerHost& unit);
// The obstacle registered on that cell, or null.
[[nodiscard]] BlockPtr getBlockByGID(int gridId);

// A tap on an obstacle: false for none or one that cannot be attacked; otherwise it becomes the
// focus, or every focus is dropped when it was the focus, and the answer is true.
bool clickBlock(const BlockPtr& block);
// Clears the focus when it is this obstacle; true when it was.
bool cancelClickBlock(const BlockPtr& block);

}  // namespace BlockMng
