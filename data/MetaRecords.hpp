// Records of the handbook, guide-dialogue, name, arena, hero-piece and fate tables.
#pragma once

#include "data/Table.hpp"

namespace Global {

// The list only names the columns; nothing is declared until DATA_RECORD expands it. That use has
// to come before the #undef, because a macro is looked up where it is used and not where it was
// mentioned first. Each list has a name of its own and is dropped right after its record, so it
// does not leak into the sources that include this header.
#define GLOBAL_HANDBOOKPROPCSV_FIELDS(F) F(Text, ID) F(Int, Sort) F(Int, Occur) F(Text, ModelID) F(Text, Name)
// With made-up values, {"ID": "h1", "Sort": 3, "Occur": 1, "ModelID": "m1", "Name": "n1"} fits
// this layout. "Sort": 3.5 or "Sort": "3" does not, and neither does a row that lacks Name or has
// null there. One row that fails the build fails the whole load: Global then keeps its earlier
// tables, and the status message names the table, the row key and the field. A change to a layout
// therefore has to go together with the change to its table file.
DATA_RECORD(HandbookPropCsvRecord, GLOBAL_HANDBOOKPROPCSV_FIELDS)
#undef GLOBAL_HANDBOOKPROPCSV_FIELDS

// A line of the tutorial guide. CN holds UTF-8: reveal it character by character (string::utf8Prefix).
#define GLOBAL_GUILDDIALOGCSV_FIELDS(F) F(Text, ID) F(Text, CN) F(Int, Fa) F(Text, EN) F(Text, Vo)
DATA_RECORD(GuildDialogCsvRecord, GLOBAL_GUILDDIALOGCSV_FIELDS)
#undef GLOBAL_GUILDDIALOGCSV_FIELDS

#define GLOBAL_NAMECSV_FIELDS(F) F(Text, LastName) F(Text, MidName) F(Text, FirstName) F(Text, LastNameEN) F(Text, FirstNameEN)
DATA_RECORD(NameCsvRecord, GLOBAL_NAMECSV_FIELDS)
#undef GLOBAL_NAMECSV_FIELDS

#define GLOBAL_PVPRANK_FIELDS(F)                                                                       \
    F(Int, RankingTag1) F(Int, RankingTag2) F(Int, AttachmentID1) F(Int, AttachmentID2)                \
    F(Int, AttachmentID3) F(Int, AttachmentNum1) F(Int, AttachmentNum2) F(Int, AttachmentNum3)         \
    F(Text, ToolsID1) F(Text, ToolsID2) F(Text, ToolsID3) F(Text, Template)
DATA_RECORD(PvpRankRecord, GLOBAL_PVPRANK_FIELDS)
#undef GLOBAL_PVPRANK_FIELDS

// A corps equipment band, CorpsEquip [Type][LevelStart]: levels above LevelStart up to LevelEnd.
#define GLOBAL_CORPSEQUIP_FIELDS(F)                                                                    \
    F(Int, Type) F(Int, LevelStart) F(Int, LevelEnd) F(Text, BaseWeapon) F(Text, BaseOffWeapon)        \
    F(Text, BaseHat) F(Text, CorpsImage) F(Int, Id)
DATA_RECORD(CorpsEquipRecord, GLOBAL_CORPSEQUIP_FIELDS)
#undef GLOBAL_CORPSEQUIP_FIELDS

#define GLOBAL_RADARCHART_FIELDS(F)                                                                    \
    F(Int, Level) F(Int, Attack) F(Int, MAttack) F(Int, HpLevel) F(Int, CritLevel) F(Int, AntiCritLevel) \
    F(Int, PDefenceLevel) F(Int, MDefenceLevel)
DATA_RECORD(RadarChartRecord, GLOBAL_RADARCHART_FIELDS)
#undef GLOBAL_RADARCHART_FIELDS

#define GLOBAL_PVPDANCSV_FIELDS(F) F(Text, Template) F(Text, DanTag1) F(Text, DanTag2)
DATA_RECORD(PvPDanCsvRecord, GLOBAL_PVPDANCSV_FIELDS)
#undef GLOBAL_PVPDANCSV_FIELDS

#define GLOBAL_TALENTCSV_FIELDS(F)                                                                     \
    F(Text, ID) F(Int, Layer) F(Int, NeedStars) F(Int, CanLevelUpTimes) F(Int, Value) F(Int, ValueType) \
    F(Int, ValueChange)
DATA_RECORD(TalentCsvRecord, GLOBAL_TALENTCSV_FIELDS)
#undef GLOBAL_TALENTCSV_FIELDS

#define GLOBAL_TOWERPIECES_FIELDS(F) F(Text, ID) F(Text, Compose) F(Text, ModelID) F(Int, Sort) F(Int, Star)
DATA_RECORD(TowerPiecesRecord, GLOBAL_TOWERPIECES_FIELDS)
#undef GLOBAL_TOWERPIECES_FIELDS

// Flag is one of the two cells the game writes at run time; every rebuild restores the file's 0.
#define GLOBAL_FATECSV_FIELDS(F)                                                                       \
    F(Text, ID) F(Int, Type) F(Text, Tower1) F(Text, Tower2) F(Text, Tower3) F(Text, Tower4)           \
    F(Text, Tower5) F(Text, Equip1) F(Text, Equip2) F(Text, Equip3) F(Text, Prop1) F(Text, Prop2)      \
    F(Int, Number1) F(Int, Number2) F(MutInt, Flag) F(Text, Name) F(Text, EffectTowerList)
DATA_RECORD(fateCsvRecord, GLOBAL_FATECSV_FIELDS)
#undef GLOBAL_FATECSV_FIELDS

}  // namespace Global
