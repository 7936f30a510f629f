// Records of the monster, monster-skill, effect-registry and obstacle tables.
#pragma once

#include "data/Table.hpp"

namespace Global {

// The last line holds fields nothing depends on, kept from the table files.
#define GLOBAL_MONSTERCSV_FIELDS(F)                                                                  \
    F(Text, ID) F(Text, Type) F(Num, HP) F(Num, HPperLevel) F(Num, DdgLevel) F(Num, DdgLevelPerLevel) \
    F(Num, PDefLevel) F(Num, MDefLevel) F(Int, ArmorType) F(Int, MoveSpeedLevel) F(Int, IsFlight)    \
    F(Num, FlightHeight) F(Int, Cost) F(Int, GetMoney) F(Text, Skill) F(Int, BeiKe) F(Int, FanYin)   \
    F(Int, JianSu) F(Int, XuanYun) F(Int, KeBuff) F(Text, InfType) F(Text, ModelFile) F(Text, ModelID) \
    F(Num, Scale) F(Text, AnimationT) F(Text, AnimationB) F(Text, AnimationL) F(Text, AnimationR)    \
    F(Int, AnimationTX) F(Int, AnimationTY) F(Int, AnimationBX) F(Int, AnimationBY)                  \
    F(Int, AnimationLX) F(Int, AnimationLY) F(Int, AnimationRX) F(Int, AnimationRY)                  \
    F(Text, Sound) F(Text, IsAtlas) F(Int, Occur) F(Int, Queue) F(Int, Class)                        \
    F(Num, AntiCrit) F(Num, AntiCritPerLevel) F(Text, Drop) F(Num, KeImage) F(Num, MultipleLife)    \
    F(Num, TimeUp) F(Num, World)
// Column names and types here differ from the hero and equipment records, so code cannot be
// carried over unchanged: health is HP, not Hp, and its growth column is HPperLevel with a small
// p, while the others are DdgLevelPerLevel and AntiCritPerLevel. PDefLevel and MDefLevel have no
// growth column. Type is a text here but a whole number in TowerCsvRecord, and IsAtlas is a text
// although IsFlight beside it in style is a whole number. Drop is a text here and a number in
// BlockCsvRecord. The four Animation texts T, B, L and R each have whole-number X and Y columns,
// such as AnimationTX and AnimationTY.
DATA_RECORD(MonsterCsvRecord, GLOBAL_MONSTERCSV_FIELDS)
#undef GLOBAL_MONSTERCSV_FIELDS

#define GLOBAL_MONSTERSKILLCSV_FIELDS(F)                                                                 \
    F(Text, ID) F(Text, Type) F(Text, Trigger) F(Num, TriggerData) F(Num, FirstCoolDown) F(Num, CoolDown) \
    F(Text, TargetType) F(Text, TargetArea) F(Num, Range) F(Num, ExtraRange) F(Int, TargetNumber)        \
    F(Text, TargetStatus) F(Num, TargetStatusData) F(Text, BuffProperty) F(Num, Delta) F(Num, Duration)  \
    F(Num, DurationRand) F(Text, DurationType) F(Num, Interval) F(Text, CasterType)                      \
    F(Text, CasterAnimation) F(Text, CasterFrontEffect) F(Text, CasterBackEffect) F(Text, IdleAnimation) \
    F(Text, IdleEffect) F(Num, IdleTime) F(Int, Stop) F(Int, IsExclamation) F(Text, TargetEffect)        \
    F(Text, TargetEffect02) F(Text, TargetEffect03) F(Text, BuffStartAnimation) F(Text, BuffAnimation)   \
    F(Text, BuffEndAnimation) F(Text, SummonID) F(Int, SummonNum) F(Text, SummonPos) F(Num, Distance)    \
    F(Text, ProjectileEffect) F(Text, Icon) F(Text, DataRelation)
DATA_RECORD(MonsterSkillCsvRecord, GLOBAL_MONSTERSKILLCSV_FIELDS)
#undef GLOBAL_MONSTERSKILLCSV_FIELDS

// The effect registry: every armature effect of the game, created by id.
#define GLOBAL_MONSTEREFFECTCSV_FIELDS(F)                                                               \
    F(Text, ID) F(Text, Path) F(Text, Name) F(Num, DefaultScaleSize) F(Int, Scale) F(Text, SoundEvent)  \
    F(Text, Sound) F(Int, Isloop) F(Text, AttachType) F(Text, AttachBone) F(Text, Zorder) F(Int, Follow) \
    F(Text, Type) F(Num, Duration) F(Int, DebuffSort) F(Num, RotateT) F(Num, RotateB) F(Num, RotateL)   \
    F(Num, RotateR) F(Num, Beizhu) F(Text, PlayType)
DATA_RECORD(MonsterEffectCsvRecord, GLOBAL_MONSTEREFFECTCSV_FIELDS)
#undef GLOBAL_MONSTEREFFECTCSV_FIELDS

#define GLOBAL_BLOCKCSV_FIELDS(F)                                                                        \
    F(Text, ID) F(Int, IsInteractionOrNot) F(Num, Width) F(Num, Height) F(Int, GridNumber) F(Num, HP)    \
    F(Num, HPperLevel) F(Int, GetGold) F(Num, Drop) F(Text, ModelID) F(Text, EffectPath) F(Text, IdleAct) \
    F(Text, CoolingAct) F(Text, TriggerIdle) F(Text, MoveAct) F(Text, PlayerHitAct) F(Text, PlayerSkillAct) \
    F(Num, CoolingTime) F(Num, ActivationTime) F(Num, AttackRange) F(Num, Damage) F(Int, DamageGrid)     \
    F(Text, Animation1) F(Text, HitEffect) F(Text, Animation2) F(Text, FriendlyArmy) F(Text, AfterSkill) \
    F(Num, HpReply) F(Int, BossAttackTimes) F(Text, BossHitAct)                                          \
    F(Text, Animation) F(Text, BossId) F(Text, EffectPath1) F(Text, EffectPath2)
DATA_RECORD(BlockCsvRecord, GLOBAL_BLOCKCSV_FIELDS)
#undef GLOBAL_BLOCKCSV_FIELDS

}  // namespace Global
