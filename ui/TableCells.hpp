// The cells of the screens' list tables: each cell holds one layout, laid at its bottom left.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/TableView.hpp"

namespace TableCells {

// A cell of `table` for the index asked: one from its reuse queue, emptied, or a new one.
[[nodiscard]] engine::TableViewCellPtr fresh(engine::TableView& table);

// `content` put into `cell` with its bottom left at `at` (design points already scaled). A layout
// the screen keeps across reloads is first taken off the cell it may still hang in.
void hold(engine::TableViewCell& cell, const CCBNodePtr& content, engine::Vec2 at = {});

// The two together: a fresh cell holding `content` (none when null). A row built on demand is
// built after `fresh`, since emptying the cell would take a pooled layout out of it again.
[[nodiscard]] engine::TableViewCellPtr holding(engine::TableView& table, const CCBNodePtr& content, engine::Vec2 at = {});

}  // namespace TableCells
