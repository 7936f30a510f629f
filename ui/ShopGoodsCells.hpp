// The cells of the shop's tabs: the catalogue lists and their stand-ins, the server lists, each
// tab's cell filler, the goods info of the detail popup, and each tab's purchase.
#pragma once
#include "engine/Json.hpp"
#include "ui/ShopGoodsUI.hpp"

namespace engine {
class Layer;
}

#include <memory>
#include <vector>

namespace ShopGoodsUI::cells {

// Height of one list row in points.
inline constexpr float kRowHeight = 252.f;

// The sprite sheets of the panel and its rows, loaded before either is drawn.
void loadSheets();

// A layer added over a list area that keeps the x of every touch start in `x` and never claims the
// touch (the list's cells tell their column from it).
[[nodiscard]] std::shared_ptr<engine::Layer> touchRecorder(const engine::NodePtr& area, float& x);

// The random goods of a "random_shop" list, numbers read as numbers.
[[nodiscard]] std::vector<Goods> randomGoods(const engine::Json& list);
// A merit answer: the merit points, and the merit goods and rows when it carries corps_shop.
void applyMeritAnswer(const engine::Json& data);

// Icon, name and description of a random or merit goods (tabs 1 and 3); "" where it has none.
struct GoodsInfo {
    engine::NodePtr icon;
    std::string name;
    std::string description;
};
[[nodiscard]] GoodsInfo goodsInfo(int tab, const Goods& goods);

// Fills column c of a goods row with a random goods and the icon and name of `info`.
void fillRandomCell(const CCBNodePtr& ccb, int c, const Goods& goods, const GoodsInfo& info);
// The sold-out look of column c.
void soldOutLook(const CCBNodePtr& ccb, int c);

void buyRandom(const std::shared_ptr<RowView>& view, int column);
void buyMerit(const std::shared_ptr<RowView>& view, int column);
void buyCatalogue(const std::shared_ptr<RowView>& view, int column);

}  // namespace ShopGoodsUI::cells
