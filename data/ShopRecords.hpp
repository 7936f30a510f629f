// Records of the shop, price, level-curve and reward tables.
#pragma once

#include "data/Table.hpp"

namespace Global {

// The three goods tables share their first columns; the lines after Image (Normal, Sales) or
// Refresh (GiftPack) are labels and fields nothing reads.
#define GLOBAL_NORMALSHOP_FIELDS(F)                                                                    \
    F(Text, ID) F(Int, BuyType) F(Int, BuyNumber) F(Int, UseType) F(Int, UseNumber) F(Text, ToolsID)   \
    F(Int, GiftNumber) F(Int, view) F(Int, queue) F(Int, UnLock) F(Text, Image)                        \
    F(Text, Name) F(Int, GiftType) F(Text, CurrencyType) F(Text, GiftToolsID)
// Declares one plain struct for each row type of the goods, price, level-curve and reward tables
// by passing a field list to DATA_RECORD. That single list yields the members, the equality,
// fieldCount and visit, so a member's name is also the name a JSON row must carry. TableReader
// fills the records through visit and fails a row that lacks a field, names an unknown one or
// holds a cell of another kind. Adding, renaming or retyping a field therefore has to go together
// with its table file. A Text column takes only quoted values, even for dates and prices.
DATA_RECORD(NormalShopRecord, GLOBAL_NORMALSHOP_FIELDS)
#undef GLOBAL_NORMALSHOP_FIELDS

#define GLOBAL_SALESSHOP_FIELDS(F)                                                                     \
    F(Text, ID) F(Int, BuyType) F(Int, BuyNumber) F(Int, UseType) F(Int, UseNumber) F(Text, ToolsID)   \
    F(Int, GiftNumber) F(Int, view) F(Int, queue) F(Int, UnLock) F(Text, Image) F(Int, Promotions)     \
    F(Int, Restriction) F(Int, Refresh) F(Text, DefaultID)                                             \
    F(Text, Name) F(Int, GiftType) F(Text, CurrencyType) F(Text, GiftToolsID) F(Text, Price)           \
    F(Text, Discount) F(Text, StartTime) F(Text, OverTime) F(Text, Activities) F(Num, ScaleSize)
DATA_RECORD(SalesShopRecord, GLOBAL_SALESSHOP_FIELDS)
#undef GLOBAL_SALESSHOP_FIELDS

#define GLOBAL_GIFTPACKCSV_FIELDS(F)                                                                   \
    F(Text, ID) F(Int, BuyType) F(Int, BuyNumber) F(Int, UseType) F(Int, UseNumber) F(Text, ToolsID)   \
    F(Int, GiftNumber) F(Int, Promotions) F(Int, Restriction) F(Int, Refresh)                          \
    F(Text, Name) F(Int, GiftType) F(Text, GiftToolsID) F(Text, Price) F(Text, Discount)               \
    F(Text, StartTime) F(Text, OverTime) F(Int, Dif)
DATA_RECORD(GiftPackCsvRecord, GLOBAL_GIFTPACKCSV_FIELDS)
#undef GLOBAL_GIFTPACKCSV_FIELDS

// A package: five numbered slots (`Type` i, `Tools` i `ID`, `Tools` i `Number`), filled from slot 1.
#define GLOBAL_SHOPPACKAGECSV_FIELDS(F)                                                                \
    F(Text, PackageID) F(Text, Name)                                                                   \
    F(Int, Type1) F(Text, Tools1ID) F(Int, Tools1Number) F(Int, Type2) F(Text, Tools2ID) F(Int, Tools2Number) \
    F(Int, Type3) F(Text, Tools3ID) F(Int, Tools3Number) F(Int, Type4) F(Text, Tools4ID) F(Int, Tools4Number) \
    F(Int, Type5) F(Text, Tools5ID) F(Int, Tools5Number)
DATA_RECORD(ShopPackageCsvRecord, GLOBAL_SHOPPACKAGECSV_FIELDS)
#undef GLOBAL_SHOPPACKAGECSV_FIELDS

#define GLOBAL_TREASURE_FIELDS(F)                                                                      \
    F(Text, ID) F(Int, CostType) F(Text, CostID) F(Int, CostCount) F(Int, Type) F(Int, LotteryType)    \
    F(Text, ToolPackID)
DATA_RECORD(TreasureRecord, GLOBAL_TREASURE_FIELDS)
#undef GLOBAL_TREASURE_FIELDS

#define GLOBAL_CHARGEPOINTCSV_FIELDS(F) F(Text, GoodID) F(Text, Point) F(Int, Payment) F(Int, GoodType)
DATA_RECORD(ChargePointCsvRecord, GLOBAL_CHARGEPOINTCSV_FIELDS)
#undef GLOBAL_CHARGEPOINTCSV_FIELDS

#define GLOBAL_ENERGYPRICE_FIELDS(F)                                                                   \
    F(Int, ID) F(Int, Times) F(Int, Price) F(Int, EnergyAdd) F(Int, Off) F(Text, StartTime) F(Text, EndTime)
DATA_RECORD(EnergyPriceRecord, GLOBAL_ENERGYPRICE_FIELDS)
#undef GLOBAL_ENERGYPRICE_FIELDS

#define GLOBAL_GOLDPRICECSV_FIELDS(F) F(Int, Lv) F(Int, Cost)
DATA_RECORD(GoldPriceCsvRecord, GLOBAL_GOLDPRICECSV_FIELDS)
#undef GLOBAL_GOLDPRICECSV_FIELDS

#define GLOBAL_TOLLGATEENERGY_FIELDS(F)                                                                \
    F(Int, ID) F(Int, Type) F(Int, Local) F(Int, Times) F(Int, Energy) F(Int, Energysweep)
DATA_RECORD(TollgateEnergyRecord, GLOBAL_TOLLGATEENERGY_FIELDS)
#undef GLOBAL_TOLLGATEENERGY_FIELDS

#define GLOBAL_TOWERUPGRADE_FIELDS(F) F(Int, ItemLevel) F(Int, TowerCost) F(Int, CostTotal)
DATA_RECORD(TowerUpgradeRecord, GLOBAL_TOWERUPGRADE_FIELDS)
#undef GLOBAL_TOWERUPGRADE_FIELDS

// The player and equipment level curves share one layout.
#define GLOBAL_LEVELEXP_FIELDS(F) F(Int, ItemLevel) F(Int, ExpRequired) F(Int, TotalExp)
DATA_RECORD(RoleExpRecord, GLOBAL_LEVELEXP_FIELDS)
DATA_RECORD(EquipExpRecord, GLOBAL_LEVELEXP_FIELDS)
#undef GLOBAL_LEVELEXP_FIELDS

#define GLOBAL_CORPSEXP_FIELDS(F) F(Int, CorpsLevel) F(Int, LevelExp) F(Int, TotalExp)
DATA_RECORD(CorpsExpRecord, GLOBAL_CORPSEXP_FIELDS)
#undef GLOBAL_CORPSEXP_FIELDS

#define GLOBAL_DAILYREWARDCSV_FIELDS(F) F(Int, Id) F(Int, RewardType) F(Int, RewardNumber) F(Text, ToolsID)
DATA_RECORD(DailyRewardCsvRecord, GLOBAL_DAILYREWARDCSV_FIELDS)
#undef GLOBAL_DAILYREWARDCSV_FIELDS

#define GLOBAL_ACTIVEREWARDCSV_FIELDS(F)                                                               \
    F(Text, ActivePoint) F(Int, RewardType1) F(Int, RewardType2) F(Int, RewardType3) F(Int, RewardNum1) \
    F(Int, RewardNum2) F(Int, RewardNum3) F(Text, RewardPropertyID1) F(Text, RewardPropertyID2)         \
    F(Text, RewardPropertyID3)
DATA_RECORD(ActiveRewardCsvRecord, GLOBAL_ACTIVEREWARDCSV_FIELDS)
#undef GLOBAL_ACTIVEREWARDCSV_FIELDS

}  // namespace Global
