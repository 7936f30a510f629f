// Records of the kill reward tables: streak stages, multi-kill awards, streak drops and kill items.
#pragma once

#include "data/Table.hpp"

namespace Global {

// `Bonues` is spelt so in the game's files.
#define GLOBAL_SERIALKILLCSV_FIELDS(F) F(Int, Stage) F(Int, MonsterNumber) F(Num, Time) F(Num, Bonues)
DATA_RECORD(SerialKillCsvRecord, GLOBAL_SERIALKILLCSV_FIELDS)
#undef GLOBAL_SERIALKILLCSV_FIELDS

#define GLOBAL_KILLTYPECSV_FIELDS(F)                                                                   \
    F(Text, ID) F(Int, unitType) F(Int, killType) F(Int, timeType) F(Int, Number) F(Int, BasicReward)  \
    F(Int, ExtraReward)
DATA_RECORD(KilltypeCsvRecord, GLOBAL_KILLTYPECSV_FIELDS)
#undef GLOBAL_KILLTYPECSV_FIELDS

// QualityArray and QualityRates are ";"-separated without a closing ";" ("1;2"): read them with
// their own loop, not with string::split.
#define GLOBAL_KILLDROPLEVELCSV_FIELDS(F)                                                              \
    F(Int, Stage) F(Int, StageKillNum) F(Int, TotalKillNum) F(Text, QualityArray) F(Text, QualityRates)
DATA_RECORD(KillDropLevelCsvRecord, GLOBAL_KILLDROPLEVELCSV_FIELDS)
#undef GLOBAL_KILLDROPLEVELCSV_FIELDS

// DisplayTime is one of the two cells the game writes at run time (10 where it is 0).
#define GLOBAL_KILLPROPCSV_FIELDS(F)                                                                   \
    F(Text, ID) F(Text, UseType) F(Text, EffectType) F(Num, EffectData) F(Text, TargetType)            \
    F(Int, Quality) F(Int, Unlock) F(MutNum, DisplayTime) F(Text, ModelID) F(Text, UseEffect)          \
    F(Text, ClickEffect) F(Text, LineEffect) F(Num, LineTime) F(Text, CreateEffect) F(Int, Sort)       \
    F(Text, Name)
DATA_RECORD(KillPropCsvRecord, GLOBAL_KILLPROPCSV_FIELDS)
#undef GLOBAL_KILLPROPCSV_FIELDS

}  // namespace Global
