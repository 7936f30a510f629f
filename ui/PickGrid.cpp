// The team screens' pick grid: the table of rows, the rows it builds and recycles, the tapped column.
#include "ui/PickGrid.hpp"

#include "core/Global.hpp"
#include "engine/Director.hpp"
#include "engine/Events.hpp"
#include "ui/TableCells.hpp"

namespace PickGrid {

// Puts null in every place, so row() gives null until the table builds that row. Call it before
// build(), whose reloadData() reads the count.
void Grid::setRows(size_t rows) { state_->rows.assign(rows, nullptr); }

void Grid::build(const engine::NodePtr& host, Setup setup)
{
    if (!host)
        return;
    state_->setup = std::move(setup);
    state_->host = host;
    // The callbacks hold the state weakly. Once clear() has replaced it, they find nothing and
    // fall back to zero rows, zero size or a fresh cell.
    std::weak_ptr<State> weak = state_;
    engine::TableViewDataSource source;
    source.numberOfCells = [weak](engine::TableView&) {
        auto state = weak.lock();
        return state ? state->rows.size() : size_t{0};
    };
    source.cellSize = [weak](engine::TableView&, size_t) {
        auto state = weak.lock();
        auto hostNode = state ? state->host.lock() : nullptr;
        const float width = hostNode ? hostNode->getContentSize().width : 0.f;
        // Only the height is scaled, as the host's width is used as it stands: a rowHeight of 100
        // at scale factor 2 gives 200.
        return engine::Size{width, (state ? state->setup.rowHeight : 0.f) * Global::scaleFactor};
    };
    source.cellAtIndex = [weak](engine::TableView& table, size_t i) {
        auto state = weak.lock();
        if (!state)
            return TableCells::fresh(table);
        // A recycled cell's old row is gone from view: forget it, so a mark never lands on it.
        auto reused = table.dequeueCell();
        // This has to come before removeAllChildren(), since the old row is recognised by its
        // parent being the reused cell.
        if (reused)
            for (auto& layout : state->rows)
                if (layout && layout->node()->getParent() == reused.get())
                    layout.reset();
        auto cell = reused ? reused : engine::TableViewCell::create();
        cell->removeAllChildren();
        if (i < state->rows.size() && state->setup.buildRow) {
            auto layout = state->setup.buildRow(i);
            state->rows[i] = layout;
            TableCells::hold(*cell, layout, {state->setup.rowLeft, 0.f});
        }
        return cell;
    };
    table_ = engine::TableView::create(std::move(source), host->getContentSize());
    table_->setVerticalFillOrder(engine::TableFillOrder::TopDown);
    table_->setCellTouchedHandler([weak](engine::TableView&, engine::TableViewCell& cell) {
        if (auto state = weak.lock(); state && state->setup.tapRow)
            state->setup.tapRow(cell.getIdx(), state->touchX);
    });
    host->addChild(table_);
    table_->reloadData();
    // Every touch that begins on the grid leaves its x for the tap, without claiming the touch.
    auto listener = engine::EventListenerTouchOneByOne::create();
    // Returning false leaves the touch to the table; the x kept here is what tapRow receives
    // later.
    listener->onTouchBegan = [weak](engine::Touch& touch) {
        if (auto state = weak.lock())
            state->touchX = touch.getLocation().x;
        return false;
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, host.get());
}

// A new state, not an emptied one, so callbacks of the old table cannot reach the rows of the
// next.
void Grid::clear()
{
    table_.reset();
    state_ = std::make_shared<State>();
}

size_t Grid::rows() const { return state_->rows.size(); }

CCBNodePtr Grid::row(size_t row) const { return row < state_->rows.size() ? state_->rows[row] : nullptr; }

// Both edges are converted to world points, so the row's own scale counts. With left 0 and width
// 500, x 250 lies between 200 and 300 and gives column 3. The comparisons are strict, so an x
// exactly on a border, such as 200, gives 0.
int Grid::columnAt(size_t row, float worldX) const
{
    auto layout = this->row(row);
    if (!layout)
        return 0;
    const auto& node = layout->node();
    const float left = node->convertToWorldSpace({0.f, 0.f}).x;
    const float width = node->convertToWorldSpace({node->getContentSize().width, 0.f}).x - left;
    int column = 0;
    for (int c = 1; c <= kColumns; ++c)
        if (worldX > left + (c - 1) * width / kColumns && worldX < left + c * width / kColumns)
            column = c;
    return column;
}

}  // namespace PickGrid
