// One tile of the match-3 board: its cell, kind, clear flag and special type, and its node.
#pragma once
#include "engine/Node.hpp"

#include <functional>
#include <memory>

namespace engine {
class Sprite;
}

// A board cell: x the column 1 to 8 from the left, y the row 1 to 8 from the bottom.
struct ClearCell {
    int x = 0;
    int y = 0;
    bool operator==(const ClearCell&) const = default;
};

class ClearTile;
using ClearTilePtr = std::shared_ptr<ClearTile>;

class ClearTile : public std::enable_shared_from_this<ClearTile> {
public:
    // Tags of the tile node's children.
    static constexpr int kTagNotice = 1;   // the hint glow
    static constexpr int kTagMark = 2;     // the special type's mark
    static constexpr int kTagDeath = 3;    // the removal puff

    // What a finished move reports: nobody, moveEnd or dropEnd of ClearUpMng.
    enum Report { kReportNone = 0, kReportMove = 1, kReportDrop = 2 };

    // A plain live tile of `kind` (1 to 5, 6 for a colour bomb) whose node stands at the centre of
    // `cell`; the node is not on any parent yet.
    [[nodiscard]] static ClearTilePtr create(ClearCell cell, int kind);

    ClearCell getGridIndexData() const { return cell_; }
    int getGridType() const { return kind_; }
    engine::Vec2 getPosition() const { return node_->getPosition(); }
    int getClearFlag() const { return clearFlag_; }
    void setClearFlag(int flag) { clearFlag_ = flag; }
    int getSpecialType() const { return specialType_; }
    // Stores the type and shows its mark: a lightning for a column (1) or, turned, a row (2)
    // clearer, the area marker for an area bomb (3); a colour bomb (4) takes kind 6. A clear flag
    // of 1 becomes 2: a tile made special in this step is not removed by its own lines.
    void setSpecialType(int type);

    // Moves the node in a straight line to `position` (0.3 s a row, 0.3 s within a row) and takes
    // `cell` at once; the move counts in canMoveFlag until it arrives and then reports the cell.
    void runTo(engine::Vec2 position, ClearCell cell, int report);
    void addChild(const engine::NodePtr& child, int zOrder = 0, int tag = engine::Node::kInvalidTag);
    void removeChildByTag(int tag);
    // Takes `cell` and stands at its centre at once, any move dropped (the shuffle).
    void setNextID(ClearCell cell);
    // Stops the node's actions and takes it off the board with everything on it.
    void clear();

    const engine::NodePtr& node() const { return node_; }
    ClearTile(ClearCell cell, int kind);

private:
    ClearCell cell_;
    int kind_;
    int clearFlag_ = 0;
    int specialType_ = 0;
    engine::NodePtr node_;
};
