// The shop panel: four tabs (1 random goods, 2 resources, 3 merit shop, 4 diamonds) listing goods
// in rows of three, a detail popup per goods, the buy buttons, the countdown to the 20:00
// settlement and the two shop steps of the tutorial. A panel of the main scene, or a popup in a
// node its caller gives (the battle, the sweep dialog).
#pragma once
#include "core/CCBNode.hpp"
#include "engine/Json.hpp"
#include "engine/Node.hpp"
#include "ui/MainPanel.hpp"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class TableView;
}

namespace ShopGoodsUI {

// One goods of a list. Tabs 2 and 4 fill the catalogue fields from a NormalShop or SalesShop row;
// tabs 1 and 3 the server's fields (merit goods carry no price_type, flag or desc).
struct Goods {
    std::string ID;
    int BuyType = 0;          // 1 diamonds, 2 gold, 3 a package, 4 a tool, 10 the month card
    long long BuyNumber = 0;
    int UseType = 0;          // 1 diamonds, 2 gold, 3 real money
    long long UseNumber = 0;
    long long GiftNumber = 0;
    std::string ToolsID;
    long long UnLock = 0;
    long long queue = 0;
    std::string Image;
    int Refresh = 0;          // 1 a daily limit, 2 a purchase limit
    long long Restriction = 0;
    std::string DefaultID;

    std::string id;
    int type = 0;             // RandomShopItemType: 1 hero, 2 hero piece, 3 gold, 4 equipment, 5 tool, 6 diamonds, 7 material
    long long type_id = 0;
    int price_type = 0;       // 1 gold, 2 diamonds, 3 real money
    long long price = 0;
    long long count = 0;      // 0 or below: sold out
    int flag = 0;             // 1: new
    std::string desc;

    // The locked message of a goods behind a tollgate (tab 2), else empty.
    std::function<void()> lockInfoFunc;
};

// The view of one list row: draws its goods into a new row layout and dispatches its three cells.
class RowView : public std::enable_shared_from_this<RowView> {
public:
    RowView(int tab, std::vector<Goods> data) : tab(tab), data(std::move(data)) {}
    // Draws the row as list row `index` (0-based) and returns the new layout.
    CCBNodePtr createCCB(int index);
    // The detail popup of column 1..3.
    void ClickItemDes(int column);
    // The sold-out look of a column.
    void hide(int column);
    // The buy action of a column (after the scrolled-under check).
    void buy(int column);

    int tab = 0;
    std::vector<Goods> data;
    // The price kind per column once drawn: 1 gold, 2 diamonds, 3 real money, 4 merit points.
    std::array<int, 3> userType{};
    int buy_row_index = 0;
    CCBNodePtr ccb;  // the layout last drawn
};

// One list row: its view and the width of a row layout (for the column of a tap).
struct Row {
    std::shared_ptr<RowView> view;
    float width = 0.f;
    [[nodiscard]] engine::NodePtr create(int index) const;
    void click(int index) const;
};

// Run once by Cancel, which then clears it and hides the shop instead of going home.
inline std::function<void()> mCancelCallback;
// The current tab: 1 at load and after hide.
inline int mTabIndex = 1;
// Goods and rows per tab (index 1..4); they outlive the panel until reSetData.
inline std::array<std::vector<Goods>, 5> mGoods;
inline std::array<std::vector<Row>, 5> mRows;
// The whole clock second of the last accepted tab switch, and the x of the last touch start.
inline long long mLastSwitch = 0;
inline float mTouchX = 0.f;

// Builds the panel: in the parent at the screen centre, or (none) as the main scene's panel.
void show(const engine::NodePtr& parent = nullptr);
// Sets the current tab; with `now` the shop asks its lists as needed and shows the tab.
void setTabIndex(int tab, bool now = false);
// Builds what is missing (catalogue, server lists while empty or while a shop step is due), then
// runs `then`; a failed list request shows its key and never runs it.
void beforeShowUI(std::function<void()> then);
void afterShowUI();
// Shows a tab in the open panel: nothing for the current tab unless forced, and at most one
// switch per clock second (forced ones too).
void showItemTab(int tab, bool force = false);
void hide();
[[nodiscard]] engine::NodePtr getPanel();
// Empties the four goods and row lists (each login).
void reSetData();
// Rebuilds a tab's rows of three from its goods.
void initView(int tab);
[[nodiscard]] std::shared_ptr<RowView> createItemView(int tab, std::vector<Goods> data);
void onClickCancel();
[[nodiscard]] const MainPanel& panel();

// The tab's two lists from the catalogue: tab 2 resources, tab 4 diamonds, sorted by queue.
void buildCatalogue();
// The first goods of a sold-out chain that is not sold out, or the goods itself when none is.
[[nodiscard]] Goods fallbackOf(const Goods& goods);
// Time left to the next 20:00 of a local time of day in seconds, as "HH:MM:SS".
[[nodiscard]] std::string countdownText(int secondsOfDay);
// The guide target of a tab while its step is due: (0-based row, column 1..3), or none.
[[nodiscard]] std::optional<std::pair<int, int>> guideTarget(int tab);
// The shown tab's table view, or null.
[[nodiscard]] std::shared_ptr<engine::TableView> tableView();
[[nodiscard]] CCBNodePtr layout();

// The feedback of a successful purchase at the cell that sold it (pop label, icon to the bag,
// new-hero reveal or the success message), by the tab's kind of goods.
void showPurchaseFeedback(int tab, const Goods& goods, const engine::NodePtr& cell);
// Only the pop label of diamonds, gold, a package or a tool, moved `dx` points sideways.
void showPopLabel(int tab, const Goods& goods, const engine::NodePtr& cell, float dx = 0.f);

void reset();

}  // namespace ShopGoodsUI
