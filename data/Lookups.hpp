// Lookups over the data tables that several screens and the battle share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "data/Tables.hpp"

namespace Global {

// A place on a level curve: the level, the experience gathered inside it and what the level needs.
struct LevelPlace {
    int level = 0;
    long long inLevel = 0;
    long long required = 0;
};

// The player level of a total experience: walk RoleExp from level 1, taking away each ExpRequired
// while the rest is not below it. Nothing for a total at or past the last level's TotalExp.
[[nodiscard]] std::optional<LevelPlace> roleLevelOf(long long totalExp);

// The equipment level of a total experience: the first level 1..90 whose TotalExp is above it.
// Nothing past level 90; the item then reports its MaxLevel. Readers cap the level at MaxLevel.
[[nodiscard]] std::optional<LevelPlace> equipLevelOf(long long totalExp);

// The total experience an item made at `level` starts with: TotalExp of level - 1, 0 below level 2.
[[nodiscard]] long long equipStartExp(int level);

// The kill-streak row of a stage; a stage past the last row gives the last row, so a long streak
// stays at stage 41. nullptr below stage 1 or when the table is empty.
[[nodiscard]] const SerialKillCsvRecord* serialKillRow(int stage);

// The daily arena reward band holding a rank (RankingTag1 <= rank <= RankingTag2); nullptr for a
// rank in no band (0, not ranked).
[[nodiscard]] const PvpRankRecord* pvpRankBand(long long rank);

// The corps equipment band of a hero type for a corps level (LevelStart < level <= LevelEnd);
// nullptr for level 0 and for levels above 90.
[[nodiscard]] const CorpsEquipRecord* corpsEquipBand(int heroType, int corpsLevel);

// A price on a fertile buff cell: price x Effect, rounded up. The product is rounded up as the
// decimals read (0.55 x 100 is 55), not as binary fractions would make it (55.000000000000007 -> 56).
[[nodiscard]] int roadGridPrice(int price, double effect);

// A goods row by goods id, looked for in SalesShop, then NormalShop, then GiftPackCsv; empty when
// none of them has it (the shop state then posts nothing for the id).
using GoodsRow = std::variant<std::monostate, const SalesShopRecord*, const NormalShopRecord*, const GiftPackCsvRecord*>;
[[nodiscard]] GoodsRow findGoods(std::string_view goodsId);
// The goods' Promotions (0 for NormalShop rows, which have none); nothing for an empty row.
[[nodiscard]] std::optional<int> goodsPromotions(const GoodsRow& row);

}  // namespace Global
