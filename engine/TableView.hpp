// A list of cells in a scroll view, made on demand by a data source and reused as they scroll away.
#pragma once
#include "engine/ScrollView.hpp"

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TableView;

// A cell is an ordinary node the data source fills; the table sets its index and position.
class TableViewCell : public Node {
public:
    static constexpr size_t kInvalidIndex = static_cast<size_t>(-1);
    [[nodiscard]] static std::shared_ptr<TableViewCell> create();
    size_t getIdx() const { return idx_; }
    void setIdx(size_t idx) { idx_ = idx; }

private:
    size_t idx_ = kInvalidIndex;
};
using TableViewCellPtr = std::shared_ptr<TableViewCell>;

struct TableViewDataSource {
    std::function<size_t(TableView&)> numberOfCells;
    std::function<Size(TableView&, size_t index)> cellSize;
    // Returns the cell for `index`: one from dequeueCell when there is one, refilled, or a new one.
    std::function<TableViewCellPtr(TableView&, size_t index)> cellAtIndex;
};

enum class TableFillOrder { TopDown, BottomUp };

// Only the cells in (or touching) the window exist as children of the container; a cell that
// scrolls out goes to the reuse queue, paused, and dequeueCell hands it out again.
class TableView : public ScrollView {
public:
    [[nodiscard]] static std::shared_ptr<TableView> create(TableViewDataSource source, Size viewSize);
    TableView() = default;

    void setDataSource(TableViewDataSource source) { source_ = std::move(source); }
    void setVerticalFillOrder(TableFillOrder order);
    TableFillOrder getVerticalFillOrder() const { return fillOrder_; }
    // Called when a cell is tapped (touched and released without scrolling).
    void setCellTouchedHandler(std::function<void(TableView&, TableViewCell&)> fn) { touched_ = std::move(fn); }

    // Asks the data source again for the count and the sizes, and rebuilds the cells in view. The
    // offset stays where it was, clamped to the new bounds; the first load starts at the list's
    // head (the top of a top-down list, the left of a horizontal one).
    void reloadData();
    // A cell scrolled out and waiting for reuse, or null.
    TableViewCellPtr dequeueCell();
    // The live cell of `index`, or null when it is out of view.
    TableViewCellPtr cellAtIndex(size_t index) const;
    // Rebuilds one cell in view through the data source.
    void updateCellAtIndex(size_t index);
    size_t getNumberOfCells() const { return count_; }
    // The live cells, in index order.
    std::vector<TableViewCellPtr> getCellsInView() const;
    size_t reuseQueueSize() const { return freed_.size(); }
    // Where a cell's bottom-left corner sits in the container.
    Vec2 offsetFromIndex(size_t index) const;

protected:
    void onTap(Vec2 worldPoint) override;
    void onScrolled() override;

private:
    void layoutCells();
    void placeCell(size_t index);
    Size cellSizeAt(size_t index) const;

    TableViewDataSource source_;
    TableFillOrder fillOrder_ = TableFillOrder::TopDown;
    std::function<void(TableView&, TableViewCell&)> touched_;
    size_t count_ = 0;
    std::vector<float> starts_;   // per cell, its start along the scrolling axis from the list's head
    std::vector<Size> sizes_;     // as the data source gave them at the last reload
    float total_ = 0.f;
    std::vector<TableViewCellPtr> used_;   // sorted by index
    std::deque<TableViewCellPtr> freed_;
    bool loaded_ = false;
    bool laying_ = false;
};

} // namespace engine
