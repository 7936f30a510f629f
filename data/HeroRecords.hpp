// Records of the hero, tower-skill, tower-buff, ground-effect and corps tables.
#pragma once

#include "data/Table.hpp"

namespace Global {

// One hero form (TowerCsv). The last line holds fields nothing reads, kept from the table files.
#define GLOBAL_TOWERCSV_FIELDS(F)                                                                        \
    F(Text, ID) F(Int, Type) F(Text, Prototype) F(Int, Level) F(Int, HostLevel) F(Int, TypeLevel)       \
    F(Text, UpgradeTower) F(Text, UpgradeMaterial) F(Int, UpgradeMaterialNumbers) F(Int, MadeUp)        \
    F(Int, RegetTowerPieces) F(Int, Sort)                                                                \
    F(Int, AtkType) F(Num, PAttack) F(Num, PAttackPer) F(Num, MAttack) F(Num, MAttackPer) F(Num, Hit)   \
    F(Num, HitPer) F(Num, Crit) F(Num, CritPer) F(Num, Hp) F(Num, HPPer) F(Num, PDefence)               \
    F(Num, PDefencePer) F(Num, MDefence) F(Num, MDefencePer) F(Num, CP) F(Num, CPPer) F(Int, BulletType) \
    F(Num, AtkTime) F(Num, MoveSpeed)                                                                    \
    F(Int, NormalPrice) F(Int, Upgrade1) F(Int, Upgrade2) F(Num, TowerCD)                                \
    F(Text, BaseWeapon) F(Text, BaseOffWeapon) F(Text, BaseHat)                                          \
    F(Text, Fate1) F(Text, Fate2) F(Text, Fate3) F(Text, Fate4) F(Text, Fate5)                           \
    F(Text, ModelFile) F(Text, ModelID) F(Text, IconTower) F(Text, BackColor) F(Text, Color)            \
    F(Text, XiangKe) F(Int, BroNumber)                                                                   \
    F(Int, Show) F(Num, SellPrice) F(Num, UpgradeTowerCost) F(Text, WeaponFile)
// A row must hold every field of this layout and no other cells, so even a field nothing reads can
// only be dropped here together with its column in the table file. SellPrice is Num here but Int
// in the equipment and material records, so code that handles all three must not assume a whole
// number. Fate1 to Fate5 are separate members, not an array: a loop over them has to name each
// one. The combat columns from PAttack to MDefencePer recur in CorpsRecord in the same order, but
// that record has BaseCP and no CPPer.
DATA_RECORD(TowerCsvRecord, GLOBAL_TOWERCSV_FIELDS)
#undef GLOBAL_TOWERCSV_FIELDS

#define GLOBAL_TOWERSKILLCSV_FIELDS(F)                                                                   \
    F(Text, SkillID) F(Int, SkillType) F(Int, SkillFamily) F(Num, Range) F(Num, DamageRange)             \
    F(Num, BlindRage) F(Num, PDamage) F(Num, MDamage) F(Num, CD) F(Int, TriggerTimes) F(Num, CostNumber) \
    F(Num, VimbleEnergy) F(Int, SpecialEffect) F(Num, SputteringRange) F(Num, SputteringDamage)          \
    F(Num, ChainNumber) F(Num, DamageContinue) F(Num, MonsterHitDamage) F(Text, TowerBuff)               \
    F(Text, AfterSkill) F(Int, IsSkyOrGround) F(Int, ChangeTarget) F(Num, Attribute) F(Int, SkillRange)  \
    F(Int, TargateRange) F(Int, TowerIsIn) F(Int, MonsterIsIn) F(Int, ObjectIsIn) F(Int, SkillAdsorption) \
    F(Text, AttackAnimation) F(Int, AttackAnimationUpAndDown) F(Int, AttackAnimationLoops) F(Int, Casting) \
    F(Int, PlayTime) F(Text, FrameEvent1) F(Text, FrameEvent2) F(Text, WayOut1) F(Text, WayOut2)         \
    F(Text, WeaponEffName) F(Text, AttackEffect) F(Text, BulletEffect) F(Text, MonsterHitedEffect)       \
    F(Text, SpecialHitedEffect) F(Text, MonsterStatusChangeEffect) F(Text, SkillEffectChange)            \
    F(Num, BulletSpeed) F(Text, SkillFile)                                                               \
    F(Int, SkillTarget) F(Num, SepecialCon) F(Text, AttributeSupport) F(Text, WeaponEffBound)            \
    F(Num, MonsterDamageClass) F(Num, DamageInterval)
DATA_RECORD(TowerSkillCsvRecord, GLOBAL_TOWERSKILLCSV_FIELDS)
#undef GLOBAL_TOWERSKILLCSV_FIELDS

#define GLOBAL_TOWERBUFF_FIELDS(F)                                                                     \
    F(Text, ID) F(Int, Type) F(Int, Flag) F(Int, Target) F(Num, Percent) F(Num, Number) F(Num, Time)   \
    F(Int, Superposition) F(Text, SustainEffect) F(Text, TriggerEffect) F(Text, SkillName)
DATA_RECORD(TowerBuffRecord, GLOBAL_TOWERBUFF_FIELDS)
#undef GLOBAL_TOWERBUFF_FIELDS

// A ground effect (AfterSkill, keyed by `id`).
#define GLOBAL_AFTERSKILL_FIELDS(F)                                                                    \
    F(Text, id) F(Num, Range) F(Num, Angle) F(Num, sustain) F(Num, hurtCD) F(Num, hurtPerSec)          \
    F(Int, hurtType) F(Int, XiGuai) F(Num, SpecialHp) F(Num, HeartHp) F(Num, MinTime)                  \
    F(Int, AttributeType) F(Int, SpecialEffect) F(Num, SpecialNumber) F(Num, SpecialTime)              \
    F(Text, EffectPosition) F(Text, effectName) F(Text, MonsterHitedEffect) F(Text, BulletEffect)      \
    F(Num, BulletSpeed) F(Text, TowerBuff) F(Int, SkillType)
DATA_RECORD(AfterSkillRecord, GLOBAL_AFTERSKILL_FIELDS)
#undef GLOBAL_AFTERSKILL_FIELDS

#define GLOBAL_CORPS_FIELDS(F)                                                                         \
    F(Text, ID) F(Int, Type) F(Int, AtkType) F(Num, PAttack) F(Num, PAttackPer) F(Num, MAttack)        \
    F(Num, MAttackPer) F(Num, Hit) F(Num, HitPer) F(Num, Crit) F(Num, CritPer) F(Num, Hp) F(Num, HPPer) \
    F(Num, PDefence) F(Num, PDefencePer) F(Num, MDefence) F(Num, MDefencePer) F(Num, BaseCP) F(Num, CP) \
    F(Int, BroNumber)
DATA_RECORD(CorpsRecord, GLOBAL_CORPS_FIELDS)
#undef GLOBAL_CORPS_FIELDS

}  // namespace Global
