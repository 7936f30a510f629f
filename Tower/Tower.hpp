// The least a battle tower is for the map, the buff cells and the report until the tower code
// lands: its hero row, cell, in-battle level, node and effect node, and the stats buff cells change.
#pragma once
#include "account/OwnedTower.hpp"
#include "data/Tables.hpp"
#include "engine/Node.hpp"

#include <memory>
#include <string>

class Grid;
using GridPtr = std::shared_ptr<Grid>;
class Tower;
using TowerPtr = std::shared_ptr<Tower>;

class Tower {
public:
    // A tower of hero id `ID` on `grid` at in-battle level 1..3. `equips` are the items by slot for
    // a tower made from equipment (map, sealed and item towers, `sealFlag` true). Its node stands on
    // the cell, on the tower layer when there is one. Nothing (logged) for an id without a hero row.
    [[nodiscard]] static TowerPtr create(const std::string& ID, const OwnedTower::Items& equips, const GridPtr& grid,
                                         int level, bool sealFlag);
    Tower(std::shared_ptr<const Global::TowerCsvRecord> csv, const GridPtr& grid, int level);

    std::string towerID;                                // the hero id the report counts by
    std::shared_ptr<const Global::TowerCsvRecord> csv;  // its hero row
    OwnedTower::Items mEquips;
    bool sealFlag = false;
    bool mDeleted = false;
    engine::NodePtr towerSprite;    // the tower's node
    engine::NodePtr effectSprite;   // the effect holder on the node: buff-cell and skill effects

    int getLevel() const { return level_; }
    void setLevel(int level) { level_ = level; }
    GridPtr getGrid() const { return grid_.lock(); }
    int getAtkType() const { return csv->AtkType; }

    // Stats as the stat computation leaves them; buff cells and buffs change them by share.
    double pAttack = 0;
    double mAttack = 0;
    double critical = 0;
    double cd = 0;                  // seconds between normal attacks
    double powerPerSec = 0;         // power gained by a power buff cell's timer

    // Multiply the value by (1 + p), or divide it by (1 + p).
    void increasePAttByPer(double p) { pAttack *= 1 + p; }
    void increaseMAttByPer(double p) { mAttack *= 1 + p; }
    void increaseCritByPer(double p) { critical *= 1 + p; }
    void decreasePAttByPer(double p) { pAttack /= 1 + p; }
    void decreaseMAttByPer(double p) { mAttack /= 1 + p; }
    void decreaseCritByPer(double p) { critical /= 1 + p; }
    // Faster: the cooldown is divided by (1 + p); slower: multiplied.
    void increaseSpeedByPer(double p) { cd /= 1 + p; }
    void decreaseSpeedByPer(double p) { cd *= 1 + p; }
    void setIncreasePowerPerSec(double amount) { powerPerSec = amount; }

private:
    std::weak_ptr<Grid> grid_;
    int level_ = 1;
};
