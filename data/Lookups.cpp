// Lookups over the data tables that several screens and the battle share.
#include "data/Lookups.hpp"

#include <cmath>

namespace Global {

// Relies on RoleExp being keyed 1 to size() without gaps; a missing level ends the walk with
// nothing. If level 1 needs 100 and level 2 needs 150, a total of 120 leaves 20 after level 1 and
// gives level 2 with 20 of 150. A total of exactly 100 is already level 2 with 0 gathered.
std::optional<LevelPlace> roleLevelOf(long long totalExp) {
    long long rest = totalExp;
    for (long long level = 1; level <= static_cast<long long>(RoleExp.size()); ++level) {
        const RoleExpRecord* row = RoleExp.find(level);
        if (!row) return std::nullopt;
        if (rest < row->ExpRequired) return LevelPlace{static_cast<int>(level), rest, row->ExpRequired};
        rest -= row->ExpRequired;
    }
    return std::nullopt;
}

// Unlike the player curve, this compares the untouched total with the running TotalExp column, and
// previousTotal turns it into progress inside the level. With TotalExp 50 and 120 for levels 1 and
// 2, a total of 70 gives level 2 with 70 - 50 = 20.
std::optional<LevelPlace> equipLevelOf(long long totalExp) {
    long long previousTotal = 0;
    for (int level = 1; level <= 90; ++level) {
        const EquipExpRecord* row = EquipExp.find(level);
        if (!row) return std::nullopt;
        if (totalExp < row->TotalExp) return LevelPlace{level, totalExp - previousTotal, row->ExpRequired};
        previousTotal = row->TotalExp;
    }
    return std::nullopt;
}

// This is the inverse of equipLevelOf at a level's lower edge: if level 1 has TotalExp 50, level 2
// starts at 50, which equipLevelOf reads back as level 2 with 0 gathered. A missing row also gives
// 0, so callers cannot tell it from a level 1 start.
long long equipStartExp(int level) {
    if (level < 2) return 0;
    const EquipExpRecord* row = EquipExp.find(level - 1);
    return row ? row->TotalExp : 0;
}

const SerialKillCsvRecord* serialKillRow(int stage) {
    if (stage < 1 || SerialKillCsv.empty()) return nullptr;
    const long long last = static_cast<long long>(SerialKillCsv.size());
    // The row count doubles as the last stage's key, which holds only while stages are numbered
    // from 1 without gaps. With 41 rows, stage 50 looks up key 41.
    return SerialKillCsv.find(stage > last ? last : static_cast<long long>(stage));
}

// Both ends of a band belong to it, so bands must not share a rank; if two did, the first in table
// order would win. The returned pointer is borrowed and does not keep the record alive across a
// reload or reset.
const PvpRankRecord* pvpRankBand(long long rank) {
    for (const auto& entry : PvpRank)
        if (entry.record->RankingTag1 <= rank && rank <= entry.record->RankingTag2) return entry.record.get();
    return nullptr;
}

const CorpsEquipRecord* corpsEquipBand(int heroType, int corpsLevel) {
    const auto* bands = CorpsEquip.find(heroType);
    if (!bands) return nullptr;
    // The lower end is left out, so neighbouring bands may share a bound: with bands 0 to 10 and
    // 10 to 20, level 10 falls in the first and level 11 in the second.
    for (const auto& entry : *bands)
        if (entry.record->LevelStart < corpsLevel && corpsLevel <= entry.record->LevelEnd) return entry.record.get();
    return nullptr;
}

int roadGridPrice(int price, double effect) {
    // Settle the product to millionths first, so that float noise never rounds a whole price up.
    const double product = static_cast<double>(price) * effect;
    // 100 x 1.1 comes out as 110.00000000000001, which a bare ceil would turn into 111; rounding
    // to millionths gives 110 first. A real fraction survives, so 110.5 still becomes 111.
    const double tidy = std::round(product * 1e6) / 1e6;
    return static_cast<int>(std::ceil(tidy));
}

// The search order matters if an id is in more than one table: the first hit hides the rest. The
// pointer's type picks the variant's alternative, so the result also tells which table the goods
// came from.
GoodsRow findGoods(std::string_view goodsId) {
    if (const auto* row = SalesShop.find(goodsId)) return row;
    if (const auto* row = NormalShop.find(goodsId)) return row;
    if (const auto* row = GiftPackCsv.find(goodsId)) return row;
    return {};
}

// Keeps "no promotions" (0) apart from "no such goods" (nothing). The pointers are followed
// without a null check, so a GoodsRow must hold a real row or be empty, as findGoods builds it.
std::optional<int> goodsPromotions(const GoodsRow& row) {
    if (const auto* sales = std::get_if<const SalesShopRecord*>(&row)) return (*sales)->Promotions;
    if (std::holds_alternative<const NormalShopRecord*>(row)) return 0;
    if (const auto* gift = std::get_if<const GiftPackCsvRecord*>(&row)) return (*gift)->Promotions;
    return std::nullopt;
}

}  // namespace Global
