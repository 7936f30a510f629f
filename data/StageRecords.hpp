// Records of the stage tables: tollgates, their waves, monster groups, endless waves and drops.
#pragma once

#include "data/Table.hpp"

namespace Global {

// One tollgate (TollgateScv, keyed by the number ID). The fields after ShiftY are kept from the
// table files with their values although nothing reads them.
#define GLOBAL_TOLLGATESCV_FIELDS(F)                                                                      \
    F(Int, ID) F(Int, Classification) F(Int, TollgateTap) F(Text, MapID) F(Text, MusicID)                 \
    F(Text, BossMusicID) F(Text, Unlock) F(Int, Restrictions) F(Int, ExtraTimes) F(Int, CostStrength)     \
    F(Int, ExpectationsCombat) F(Int, InitGold) F(Int, runOut) F(Int, TimeOut) F(Num, ObstacleHP)        \
    F(Int, MaxDrop) F(Text, NewMonster) F(Text, Information)                                              \
    F(Text, Mission1) F(Text, Mission2) F(Text, Mission3)                                                 \
    F(Text, Mission1Prop1) F(Text, Mission1Prop2) F(Text, Mission2Prop1) F(Text, Mission2Prop2)           \
    F(Text, Mission3Prop1) F(Text, Mission3Prop2)                                                         \
    F(Text, Bonuses1) F(Text, Bonuses2) F(Text, Bonuses3)                                                 \
    F(Text, Bonuses1Prop1) F(Text, Bonuses1Prop2) F(Text, Bonuses2Prop1) F(Text, Bonuses2Prop2)           \
    F(Text, Bonuses3Prop1) F(Text, Bonuses3Prop2)                                                         \
    F(Int, Money) F(Int, RoleExp) F(Int, EquipExp)                                                        \
    F(Text, NormalDrop1) F(Text, NormalDrop2) F(Text, NormalDrop3) F(Text, TollgateGift)                  \
    F(Num, ShiftX) F(Num, ShiftY)                                                                         \
    F(Text, BackgroundID) F(Text, BossDrop) F(Num, CoolDown) F(Text, EndDate) F(Text, EndTime)            \
    F(Num, Extran) F(Num, ExtranPro) F(Int, IsLastLevel) F(Text, monsters) F(Text, OpeningTime)          \
    F(Num, Probability1) F(Num, Probability2) F(Num, Probability3) F(Text, road) F(Text, StartDate)       \
    F(Text, StartTime) F(Text, SweepDrop) F(Text, SweepPro) F(Text, TowerSelect) F(Text, WorldImage)       \
    F(Text, WorldName)
// Gives the rows of the stage tables their typed form through DATA_RECORD; values are checked when
// TableReader fills them. An Int field accepts 3 or 3.0 but not 3.5, so a column with fractions,
// such as ObstacleHP, has to be Num. Numbered columns can be reached by a composed name:
// numbered<std::string>(record, "NormalDrop", 2) finds NormalDrop2, while asking for it as int
// gives nullptr. A wave row holds no tollgate id, because the id belongs to the group around it in
// the file. Renaming a numbered column breaks such composed lookups without a compile error.
DATA_RECORD(TollgateScvRecord, GLOBAL_TOLLGATESCV_FIELDS)
#undef GLOBAL_TOLLGATESCV_FIELDS

// One spawn entry of a tollgate (WaveCsv [tollgate id][n]).
#define GLOBAL_WAVECSV_FIELDS(F) F(Int, Wave) F(Text, Name) F(Int, Path) F(Int, Level) F(Num, HPRate)
DATA_RECORD(WaveCsvRecord, GLOBAL_WAVECSV_FIELDS)
#undef GLOBAL_WAVECSV_FIELDS

#define GLOBAL_MONSTERGROUPCSV_FIELDS(F)                                                          \
    F(Text, ID) F(Text, MonsterID1) F(Text, MonsterID2) F(Text, MonsterID3)                       \
    F(Int, MonsterNumber1) F(Int, MonsterNumber2) F(Int, MonsterNumber3)                          \
    F(Int, MonsterSpace1) F(Int, MonsterSpace2) F(Int, MonsterSpace3)                             \
    F(Int, MonsterSpace12) F(Int, MonsterSpace23) F(Int, MonsterSpace34)
DATA_RECORD(MonsterGroupCsvRecord, GLOBAL_MONSTERGROUPCSV_FIELDS)
#undef GLOBAL_MONSTERGROUPCSV_FIELDS

#define GLOBAL_ENDLESSCONFIG_FIELDS(F) F(Int, WaveID) F(Int, Prob) F(Int, Money) F(Int, ChestID) F(Int, HPEff)
DATA_RECORD(EndlessConfigRecord, GLOBAL_ENDLESSCONFIG_FIELDS)
#undef GLOBAL_ENDLESSCONFIG_FIELDS

#define GLOBAL_TOLLGATEDROP_FIELDS(F) F(Text, ID) F(Int, IsPieces) F(Int, Star) F(Text, ModelID) F(Int, IsBox) F(Int, TID)
DATA_RECORD(TollgateDropRecord, GLOBAL_TOLLGATEDROP_FIELDS)
#undef GLOBAL_TOLLGATEDROP_FIELDS

}  // namespace Global
