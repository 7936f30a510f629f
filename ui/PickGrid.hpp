// The pick grid of the team screens: the roster sorted by type in rows of five, shown in a table
// under the layout's host node, each row a layout built as it comes into view; a tap on a row is
// told with the x where the touch began, and the column under an x is the row's fifth it falls in.
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Node.hpp"
#include "engine/TableView.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace PickGrid {

inline constexpr int kColumns = 5;

// `items` sorted by type (ties keep their order) as rows of five entries; `make(item, column)`
// gives the entry of column 1-5.
template <class Entry, class Item, class Make>
[[nodiscard]] std::vector<std::vector<Entry>> rowsByType(std::vector<Item> items, Make make)
{
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a->getType() < b->getType(); });
    std::vector<std::vector<Entry>> rows;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i % kColumns == 0)
            rows.emplace_back();
        rows.back().push_back(make(items[i], static_cast<int>(i % kColumns) + 1));
    }
    return rows;
}

struct Setup {
    float rowHeight = 0.f;  // design points, times the scale factor on screen
    float rowLeft = 0.f;    // the row layout's x in its cell
    // The row layout of row `row` (from 0), built afresh each time the row comes into view.
    std::function<CCBNodePtr(size_t row)> buildRow;
    // A tap on row `row`, with the world x where the touch began.
    std::function<void(size_t row, float worldX)> tapRow;
};

class Grid {
public:
    // Forgets the rows built and holds room for `rows` rows (none built yet).
    void setRows(size_t rows);
    // The table in `host`, as large as the host, its rows as setRows left them.
    void build(const engine::NodePtr& host, Setup setup);
    // Drops the table and the rows built.
    void clear();

    [[nodiscard]] size_t rows() const;
    // The layout row `row` shows while it is in view, else null.
    [[nodiscard]] CCBNodePtr row(size_t row) const;
    // The column 1-5 under world x on row `row`, or 0 (row not in view, x off the row).
    [[nodiscard]] int columnAt(size_t row, float worldX) const;

private:
    struct State {
        Setup setup;
        std::weak_ptr<engine::Node> host;
        std::vector<CCBNodePtr> rows;
        float touchX = 0.f;
    };
    // Shared with the table's callbacks, which may outlive a screen's close.
    std::shared_ptr<State> state_ = std::make_shared<State>();
    std::shared_ptr<engine::TableView> table_;
};

}  // namespace PickGrid
