// Records of the small battle tables: constants, tools, sounds, the about row, endless scenes,
// stage goals, buff cells, counters and the obstacles' friendly unit.
#pragma once

#include "data/Table.hpp"

namespace Global {

// Describes the rows of the small battle tables as lists of typed fields, from which DATA_RECORD
// makes one record type each. A list names its fields through F, so the same list can serve
// whatever DATA_RECORD does with them. The records stand in namespace Global because the loader in
// data/Data.cpp writes Global:: before the record name from its table list. That loader also takes
// key fields by name, both as text and as a member pointer, so renaming a key field here means
// changing the table list too. Each list is dropped right after its record.
#define GLOBAL_GLOBALCSV_FIELDS(F)                                                                     \
    F(Int, key) F(Num, GridWidth) F(Num, GridHeight) F(Num, PowerHit) F(Num, PowerKill) F(Int, MaxChain) \
    F(Num, ChainWindow) F(Num, ChainDamageBonus) F(Int, TipsNumber) F(Num, FeverMaxNumber)              \
    F(Num, FeverKillNormal) F(Num, FeverKillElite) F(Num, FeverKillBoss) F(Num, FeverNextWave)         \
    F(Num, FeverLastTime) F(Num, FeverSpeed) F(Text, TowerEffect) F(Num, ShinyPercent)                 \
    F(Int, ShinyNumbers) F(Num, ShinyDamge) F(Text, ShinyEffect) F(Text, HitEffect)                    \
    F(Num, FeverHitNormal) F(Num, FeverHitSkill) F(Num, FeverScore) F(Num, MaxAttackSpeed)
// The list is passed by its bare name: a macro with parameters is not expanded until parentheses
// follow it, so DATA_RECORD can supply its own F. The #undef must stay below this line, since the
// list is expanded here. In a list that runs over several lines, each line but the last ends with
// a backslash, and a // comment inside would swallow the fields after it. The type of a key field
// matters as well: KeyedSink copies it into the table's Key, and NestedSink accepts only int
// members, as with Type and TowerType of the counters.
DATA_RECORD(globalCsvRecord, GLOBAL_GLOBALCSV_FIELDS)
#undef GLOBAL_GLOBALCSV_FIELDS

#define GLOBAL_TOOLCSV_FIELDS(F)                                                                       \
    F(Text, toolID) F(Int, toolType) F(Int, toolStars) F(Text, photoPath) F(Text, photo) F(Num, cd)    \
    F(Num, toolEff1) F(Num, toolEff2) F(Num, DamagePercentage) F(Text, winEff) F(Text, path)           \
    F(Text, debuffEff) F(Text, boomEff) F(Text, towerEff)
DATA_RECORD(ToolCsvRecord, GLOBAL_TOOLCSV_FIELDS)
#undef GLOBAL_TOOLCSV_FIELDS

#define GLOBAL_AUDIOCSV_FIELDS(F) F(Text, id) F(Text, Path)
DATA_RECORD(AudioCsvRecord, GLOBAL_AUDIOCSV_FIELDS)
#undef GLOBAL_AUDIOCSV_FIELDS

#define GLOBAL_VERSIONCSV_FIELDS(F)                                                                    \
    F(Text, key) F(Text, Version) F(Text, Issuer) F(Text, Producers) F(Text, Contact) F(Text, MoreInfo) \
    F(Text, Weibo) F(Text, UserAgreementUrl)
DATA_RECORD(VersionCsvRecord, GLOBAL_VERSIONCSV_FIELDS)
#undef GLOBAL_VERSIONCSV_FIELDS

#define GLOBAL_INFINITYCHANGE_FIELDS(F)                                                                \
    F(Int, Wave) F(Int, addlv) F(Int, hp) F(Int, startlv) F(Text, road) F(Text, bg) F(Text, block)
DATA_RECORD(InfinityChangeRecord, GLOBAL_INFINITYCHANGE_FIELDS)
#undef GLOBAL_INFINITYCHANGE_FIELDS

// The world obstacle table is built empty; its rows would have no fields.
#define GLOBAL_WORLDBLOCKCSV_FIELDS(F)
DATA_RECORD(WorldBlockCsvRecord, GLOBAL_WORLDBLOCKCSV_FIELDS)
#undef GLOBAL_WORLDBLOCKCSV_FIELDS

#define GLOBAL_MISSIONCSV_FIELDS(F) F(Text, ID) F(Int, type) F(Int, Progress) F(Text, picture) F(Text, Describe)
DATA_RECORD(MissionCsvRecord, GLOBAL_MISSIONCSV_FIELDS)
#undef GLOBAL_MISSIONCSV_FIELDS

#define GLOBAL_BONUSCSV_FIELDS(F)                                                                      \
    F(Text, ID) F(Int, type) F(Int, Bonustype) F(Int, Bonuscount) F(Text, BonusToolID) F(Text, picture) \
    F(Text, Describe)
DATA_RECORD(BonusCsvRecord, GLOBAL_BONUSCSV_FIELDS)
#undef GLOBAL_BONUSCSV_FIELDS

// A buff cell kind and level (RoadGridConfig, keyed by GridID "rg1" ... "rg8_4").
#define GLOBAL_ROADGRIDCONFIG_FIELDS(F)                                                                \
    F(Text, GridID) F(Int, Type) F(Int, TypeLevel) F(Num, Effect) F(Text, RoadEffect) F(Text, TowerEffect) \
    F(Text, WordEffect) F(Text, RoadPng)
DATA_RECORD(RoadGridConfigRecord, GLOBAL_ROADGRIDCONFIG_FIELDS)
#undef GLOBAL_ROADGRIDCONFIG_FIELDS

// A counter between a monster trait (Type) and a hero type (TowerType), Restrain [Type][TowerType].
#define GLOBAL_RESTRAIN_FIELDS(F) F(Int, Type) F(Int, TowerType) F(Num, Damage) F(Int, Restrain) F(Text, BuffProperty)
DATA_RECORD(RestrainRecord, GLOBAL_RESTRAIN_FIELDS)
#undef GLOBAL_RESTRAIN_FIELDS

#define GLOBAL_BLOCKINTERACTION_FIELDS(F)                                                              \
    F(Text, ID) F(Text, ModelFile) F(Text, ModelID) F(Text, BornArmature) F(Text, IdleArmature)        \
    F(Text, AttArmature) F(Int, AttType) F(Int, IsRanged) F(Int, MinTAtt) F(Int, MaxTAtt)              \
    F(Text, Animation) F(Text, HitedAnimation) F(Num, AttRange) F(Num, AttInterval) F(Int, AttTimes)   \
    F(Num, SustainTime) F(Num, MinMAtt) F(Num, MaxMAtt) F(Num, MinRAtt) F(Num, MaxRAtt) F(Num, PAttLvl) \
    F(Num, MAttLvl) F(Num, CritLvl) F(Num, CritDamLvl) F(Num, ToHitLvl) F(Num, SpdLvl)                 \
    F(Text, EffectPath) F(Text, MoveArmature) F(Text, DisappearArmature)
DATA_RECORD(BlockInteractionRecord, GLOBAL_BLOCKINTERACTION_FIELDS)
#undef GLOBAL_BLOCKINTERACTION_FIELDS

}  // namespace Global
