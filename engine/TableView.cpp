// Table view: cell placement along the scrolling axis, the cells in view, and their reuse.
#include "engine/TableView.hpp"

#include <algorithm>

namespace engine {

// Keeps nodes only for the cells that overlap the scroll window and recycles the rest. reloadData
// asks the data source for the count and sizes and turns them into start positions; layoutCells
// then compares those positions with the scroll offset, moves cells that left the window to the
// reuse queue and has placeCell request the ones that came in. Scrolling reruns only the layout
// step, so the stored count, starts and sizes must come from the same reload. The live list stays
// sorted by index, and a flag blocks nested layout passes.
std::shared_ptr<TableViewCell> TableViewCell::create() { return std::make_shared<TableViewCell>(); }

std::shared_ptr<TableView> TableView::create(TableViewDataSource source, Size viewSize)
{
    // The container, its size and the direction must be in place before reloadData, which reads
    // the view size and direction and resizes the container.
    auto t = std::make_shared<TableView>();
    t->setContentSize(viewSize);
    t->setContainer(Node::create());
    t->getContainer()->setContentSize(viewSize);
    t->setDirection(ScrollDirection::Vertical);
    t->fillOrder_ = TableFillOrder::TopDown;
    t->source_ = std::move(source);
    t->reloadData();
    return t;
}

void TableView::setVerticalFillOrder(TableFillOrder order)
{
    if (order == fillOrder_)
        return;
    fillOrder_ = order;
    // Clearing the flag makes the reload jump to the new order's head instead of keeping the old
    // offset.
    loaded_ = false;
    reloadData();
}

Size TableView::cellSizeAt(size_t index) const { return index < sizes_.size() ? sizes_[index] : Size(); }

Vec2 TableView::offsetFromIndex(size_t index) const
{
    if (index >= count_)
        return {};
    if (getDirection() == ScrollDirection::Horizontal)
        return {starts_[index], 0.f};
    // The container's y axis points up, so a top-down list counts back from its full height: with
    // three cells 100 high, index 0 sits at 300 - 0 - 100 = 200 and index 2 at 0.
    if (fillOrder_ == TableFillOrder::TopDown)
        return {0.f, total_ - starts_[index] - cellSizeAt(index).height};
    return {0.f, starts_[index]};
}

void TableView::reloadData()
{
    // Holds off layoutCells while the live list is empty and the sizes are half built; the single
    // pass at the end does the work.
    laying_ = true;
    for (auto& cell : used_) {
        cell->removeFromParentAndCleanup(false);
        cell->setIdx(TableViewCell::kInvalidIndex);
        freed_.push_back(cell);
    }
    used_.clear();
    count_ = source_.numberOfCells ? source_.numberOfCells(*this) : 0;
    const bool horizontal = getDirection() == ScrollDirection::Horizontal;
    starts_.assign(count_, 0.f);
    sizes_.assign(count_, Size());
    total_ = 0.f;
    for (size_t i = 0; i < count_; ++i) {
        // Each start is the sum of the sizes before it: 50, 80 and 30 give starts 0, 50 and 130
        // and a total of 160.
        starts_[i] = total_;
        sizes_[i] = source_.cellSize ? source_.cellSize(*this, i) : Size();
        total_ += horizontal ? sizes_[i].width : sizes_[i].height;
    }
    const Size view = getViewSize();
    setContainerSize(horizontal ? Size(total_, view.height) : Size(view.width, total_));
    if (!loaded_) {
        loaded_ = true;
        // The list's head in view: its top for a top-down list, else its start.
        const bool topDown = !horizontal && fillOrder_ == TableFillOrder::TopDown;
        setContentOffset(topDown ? Vec2(0.f, minContainerOffset().y) : maxContainerOffset());
    }
    laying_ = false;
    layoutCells();
}

void TableView::onScrolled() { layoutCells(); }

void TableView::layoutCells()
{
    if (laying_ || !getContainer())
        return;
    laying_ = true;
    const bool horizontal = getDirection() == ScrollDirection::Horizontal;
    const Vec2 offset = getContentOffset();
    const Size view = getViewSize();
    // The window in the container's space.
    const float lo = horizontal ? -offset.x : -offset.y;
    // An offset of -200 with a view 100 high gives the window 200 to 300.
    const float hi = lo + (horizontal ? view.width : view.height);
    auto inView = [&](size_t i) {
        const Vec2 at = offsetFromIndex(i);
        const Size s = cellSizeAt(i);
        const float a = horizontal ? at.x : at.y;
        const float b = a + (horizontal ? s.width : s.height);
        // Both comparisons are strict, so a cell that merely shares an edge with the window counts
        // as outside.
        return b > lo && a < hi;
    };
    // Leaving cells are queued before new ones are requested, so the data source can refill them
    // in this same pass.
    for (auto it = used_.begin(); it != used_.end();) {
        if ((*it)->getIdx() < count_ && inView((*it)->getIdx())) {
            ++it;
            continue;
        }
        auto cell = *it;
        it = used_.erase(it);
        cell->removeFromParentAndCleanup(false);
        cell->setIdx(TableViewCell::kInvalidIndex);
        freed_.push_back(std::move(cell));
    }
    // An index whose data source call returned null has no live cell, so the next pass asks for it
    // again.
    for (size_t i = 0; i < count_; ++i)
        if (inView(i) && !cellAtIndex(i))
            placeCell(i);
    laying_ = false;
}

void TableView::placeCell(size_t index)
{
    if (!source_.cellAtIndex)
        return;
    TableViewCellPtr cell = source_.cellAtIndex(*this, index);
    if (!cell)
        return;
    // A handed-out cell leaves the reuse queue even when the data source did not dequeue it.
    std::erase(freed_, cell);
    cell->setIdx(index);
    cell->setAnchorPoint({0.f, 0.f});
    cell->setPosition(offsetFromIndex(index));
    if (cell->getParent() != getContainer().get()) {
        if (cell->getParent())
            cell->removeFromParentAndCleanup(false);
        getContainer()->addChild(cell);
    }
    // The binary search relies on the live list being sorted, and the insertion keeps it so.
    auto at = std::lower_bound(used_.begin(), used_.end(), index,
                               [](const TableViewCellPtr& c, size_t i) { return c->getIdx() < i; });
    used_.insert(at, std::move(cell));
}

TableViewCellPtr TableView::dequeueCell()
{
    if (freed_.empty())
        return nullptr;
    TableViewCellPtr cell = std::move(freed_.front());
    freed_.pop_front();
    return cell;
}

TableViewCellPtr TableView::cellAtIndex(size_t index) const
{
    for (const auto& c : used_)
        if (c->getIdx() == index)
            return c;
    return nullptr;
}

void TableView::updateCellAtIndex(size_t index)
{
    if (index >= count_)
        return;
    for (auto it = used_.begin(); it != used_.end(); ++it) {
        if ((*it)->getIdx() == index) {
            auto cell = *it;
            used_.erase(it);
            // The old cell is queued before placeCell runs, so the data source may get this very
            // cell back when no other was waiting.
            cell->removeFromParentAndCleanup(false);
            cell->setIdx(TableViewCell::kInvalidIndex);
            freed_.push_back(std::move(cell));
            break;
        }
    }
    placeCell(index);
}

std::vector<TableViewCellPtr> TableView::getCellsInView() const { return used_; }

void TableView::onTap(Vec2 worldPoint)
{
    if (!touched_ || !getContainer())
        return;
    const Vec2 p = getContainer()->convertToNodeSpace(worldPoint);
    for (const auto& c : used_) {
        const Size s = cellSizeAt(c->getIdx());
        if (Rect(c->getPosition(), s).containsPoint(p)) {
            auto cell = c; // the handler may reload the table
            // Calling a copy keeps the running handler alive even if it installs another one.
            auto fn = touched_;
            fn(*this, *cell);
            return;
        }
    }
}

} // namespace engine
