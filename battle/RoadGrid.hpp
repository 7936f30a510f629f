// Buff cells: glowing patches on buildable cells that strengthen, speed up, pay or cheapen the
// tower built on them. The map layout makes one per cell that names a buff-cell key.
#pragma once
#include "battle/BattlePtrs.hpp"
#include "data/Tables.hpp"
#include "engine/Armature.hpp"

#include <memory>
#include <string_view>
#include <vector>

class RoadGrid {
public:
    // Makes the buff cell of a key ("rg1".."rg8", "rg<kind>_<level>", or "rg9" for a kind and level
    // drawn at random) on the cell and attaches it. Nothing in endless tollgates, below tollgate 5,
    // or for a key the table lacks (logged).
    static RoadGridPtr createOne(std::string_view key, const GridPtr& cell);
    // Applies the buff of the cell's buff cell to the tower's stats, once per stat computation;
    // nothing when the cell has none.
    static void correctTowerAttribute(const GridPtr& cell, Tower& tower);
    // The kinds a random buff cell may take for the player's last unlocked normal tollgate.
    [[nodiscard]] static std::vector<int> GuildGrid();
    // The kind given to the last random buff cell drawn for players far advanced; 1 before any
    // draw, and it outlives the battle.
    inline static int mPreviousKind = 1;
    // Back to the start (tests).
    static void reset() { mPreviousKind = 1; }

    RoadGrid(std::shared_ptr<const Global::RoadGridConfigRecord> row, const GridPtr& cell);
    ~RoadGrid();

    int getType() const { return row_->Type; }
    double getEffect() const { return row_->Effect; }
    const Global::RoadGridConfigRecord& getCsv() const { return *row_; }
    // The patch on the ground; null without one (an effect the registry lacks).
    const engine::ArmaturePtr& getPatch() const { return patch_; }

    // The cell calls these when a tower or an obstacle is placed (or removed with nil): the patch
    // hides under it and shows again when it goes; a tower also gets the word and effect of its buff.
    void setTower(const TowerPtr& tower);
    void setBlock(const BlockPtr& block);
    // Removes the patch from the screen.
    void clear();

private:
    std::shared_ptr<const Global::RoadGridConfigRecord> row_;
    std::weak_ptr<Grid> cell_;
    engine::ArmaturePtr patch_;
};
