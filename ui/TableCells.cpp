// The list tables' cells: reuse, emptying and the one layout each holds.
#include "ui/TableCells.hpp"

namespace TableCells {

// Supplies list tables with cells that carry one layout each: a cell comes from the table's reuse
// queue or is created, loses its old children, then takes its content at the given point.
engine::TableViewCellPtr fresh(engine::TableView& table)
{
    auto cell = table.dequeueCell();
    if (!cell)
        cell = engine::TableViewCell::create();
    cell->removeAllChildren();
    return cell;
}

void hold(engine::TableViewCell& cell, const CCBNodePtr& content, engine::Vec2 at)
{
    if (!content)
        return;
    auto node = content->node();
    // A node hangs under one parent at a time, so it leaves the old cell before addChild.
    if (node->getParent())
        node->removeFromParent();
    node->setAnchorPoint({0.f, 0.f});
    node->setPosition(at.x, at.y);
    cell.addChild(node);
}

engine::TableViewCellPtr holding(engine::TableView& table, const CCBNodePtr& content, engine::Vec2 at)
{
    auto cell = fresh(table);
    hold(*cell, content, at);
    return cell;
}

}  // namespace TableCells
