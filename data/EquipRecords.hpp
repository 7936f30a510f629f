// Records of the equipment, material, task and achievement tables.
#pragma once

#include "data/Table.hpp"

namespace Global {

// One equipment item (EquipCsv). The ingredient columns are Material, Material2, Material3: there is
// no Material1. The last line holds fields nothing reads.
#define GLOBAL_EQUIPCSV_FIELDS(F)                                                                      \
    F(Text, ID) F(Int, Class) F(Int, Slot) F(Int, Star) F(Int, UserStar) F(Text, EquipProto)           \
    F(Text, NextEquip) F(Text, Material) F(Text, Material2) F(Text, Material3) F(Int, MaterialType1)   \
    F(Int, MaterialType2) F(Int, MaterialType3) F(Int, MNumbers1) F(Int, MNumbers2) F(Int, MNumbers3)  \
    F(Int, AttackType) F(Num, PAttack) F(Num, PAttackPer) F(Num, MAttack) F(Num, MAttackPer)           \
    F(Num, Hit) F(Num, HitPer) F(Num, Speed) F(Num, Crit) F(Num, CritPer) F(Num, PDefence)             \
    F(Num, PDefencePer) F(Num, Hp) F(Num, HPPer) F(Num, MDefence) F(Num, MDefencePer) F(Num, CP)       \
    F(Num, CPPer) F(Int, MaxLevel) F(Text, Skill) F(Int, CanAttack) F(Num, BulletSpeed)                \
    F(Text, BulletEffectName) F(Text, WeaponEffectName) F(Text, ModelID) F(Text, ItemShow)             \
    F(Int, SellPrice) F(Int, Sort) F(Text, EquipEff) F(Text, EquipEffBone)                             \
    F(Int, Show) F(Text, Color)
// The field list is a macro that takes a macro: DATA_RECORD hands it something to apply to each
// F(type, name), so a column is written once and its type word says which cells fit: Text a text,
// Int a whole number, Num any number. A column added here must also be in every row of the table
// file, spelt the same, and case counts: Hp but HPPer. Suffixes do not line up across the
// ingredient columns: Material goes with MaterialType1 and MNumbers1, Material2 with MaterialType2
// and MNumbers2. From PAttack to CPPer, Speed alone has no Per partner.
DATA_RECORD(EquipCsvRecord, GLOBAL_EQUIPCSV_FIELDS)
#undef GLOBAL_EQUIPCSV_FIELDS

#define GLOBAL_MATERIAL_FIELDS(F) F(Text, ID) F(Int, Type) F(Int, Star) F(Text, ModelID) F(Int, SellPrice)
DATA_RECORD(MaterialRecord, GLOBAL_MATERIAL_FIELDS)
#undef GLOBAL_MATERIAL_FIELDS

#define GLOBAL_TASKCSV_FIELDS(F)                                                                       \
    F(Int, TaskID) F(Int, TaskSystem) F(Int, Condition1) F(Int, RewardType) F(Int, RewardNumber)       \
    F(Text, RewardItemID) F(Int, JumpMap) F(Text, Start) F(Text, Over)                                 \
    F(Text, TaskName) F(Text, TaskDescription) F(Int, TaskSubSystem) F(Int, TaskType1) F(Int, TaskType2) \
    F(Int, TaskType3) F(Int, Condition2) F(Int, DailyRefresh) F(Int, DailyLimit) F(Int, RewardType1)   \
    F(Int, RewardNumber1) F(Text, RewardItemID1)
DATA_RECORD(TaskCsvRecord, GLOBAL_TASKCSV_FIELDS)
#undef GLOBAL_TASKCSV_FIELDS

// One achievement tier; loaded under running keys and regrouped into [GroupID][Level] after loading.
#define GLOBAL_ACHIEVEMENTCSV_FIELDS(F)                                                                \
    F(Int, GroupID) F(Int, Level) F(Text, AchievementID) F(Int, RewardType) F(Int, RewardNumber)       \
    F(Int, Condition1) F(Int, Condition2) F(Int, TaskType1) F(Int, AchievementType2)                   \
    F(Int, AchievementType3) F(Int, AchievementSharing) F(Text, Backup) F(Text, RewardItemID)
DATA_RECORD(AchievementCsvRecord, GLOBAL_ACHIEVEMENTCSV_FIELDS)
#undef GLOBAL_ACHIEVEMENTCSV_FIELDS

}  // namespace Global
