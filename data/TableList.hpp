// The 66 data tables in the game's fixed load order: name, record, key form, key fields, entries.
#pragma once

// X(Name, Record, Form, Key1, Key2, Entries). Forms: TEXT and NUMBER are keyed by the field Key1
// (a text or a number); RUNNING by the row's place 1..n in its file; NESTED by the fields Key1 then
// Key2; WAVES by tollgate and then running entry; EMPTY is built empty. ACHIEVEMENT loads like
// RUNNING and is regrouped by GroupID and Level after loading. Entries is the table's full size,
// which every shipped table holds.
#define DATA_TABLE_LIST(X)                                                         \
    X(BlockInteraction, BlockInteractionRecord, TEXT, ID, _, 1)                     \
    X(NameCsv, NameCsvRecord, RUNNING, _, _, 121)                                   \
    X(ActiveRewardCsv, ActiveRewardCsvRecord, TEXT, ActivePoint, _, 5)              \
    X(SerialKillCsv, SerialKillCsvRecord, NUMBER, Stage, _, 41)                     \
    X(TowerPieces, TowerPiecesRecord, TEXT, ID, _, 20)                              \
    X(MonsterCsv, MonsterCsvRecord, TEXT, ID, _, 81)                                \
    X(TollgateEnergy, TollgateEnergyRecord, NUMBER, ID, _, 10)                      \
    X(AchievementCsv, AchievementCsvRecord, ACHIEVEMENT, GroupID, Level, 111)       \
    X(MonsterGroupCsv, MonsterGroupCsvRecord, TEXT, ID, _, 325)                     \
    X(NormalShop, NormalShopRecord, TEXT, ID, _, 18)                                \
    X(ChargePointCsv, ChargePointCsvRecord, TEXT, GoodID, _, 33)                    \
    X(MonsterEffectCsv, MonsterEffectCsvRecord, TEXT, ID, _, 296)                   \
    X(WorldBlockCsv, WorldBlockCsvRecord, EMPTY, _, _, 0)                           \
    X(VersionCsv, VersionCsvRecord, TEXT, key, _, 1)                                \
    X(fateCsv, fateCsvRecord, TEXT, ID, _, 38)                                      \
    X(TowerCsv, TowerCsvRecord, TEXT, ID, _, 150)                                   \
    X(RoadGridConfig, RoadGridConfigRecord, TEXT, GridID, _, 40)                    \
    X(EquipCsv, EquipCsvRecord, TEXT, ID, _, 770)                                   \
    X(HandbookPropCsv, HandbookPropCsvRecord, TEXT, ID, _, 21)                      \
    X(PvPDanCsv, PvPDanCsvRecord, TEXT, Template, _, 7)                             \
    X(BlockCsv, BlockCsvRecord, TEXT, ID, _, 124)                                   \
    X(TollgateScv, TollgateScvRecord, NUMBER, ID, _, 196)                           \
    X(Corps, CorpsRecord, TEXT, ID, _, 225)                                         \
    X(Treasure, TreasureRecord, TEXT, ID, _, 5)                                     \
    X(RoleExp, RoleExpRecord, NUMBER, ItemLevel, _, 60)                             \
    X(MissionCsv, MissionCsvRecord, TEXT, ID, _, 22)                                \
    X(GuildDialogCsv, GuildDialogCsvRecord, TEXT, ID, _, 27)                        \
    X(LangAchievementCsv, LangCsvRecord, TEXT, ID, _, 223)                          \
    X(ShopPackageCsv, ShopPackageCsvRecord, TEXT, PackageID, _, 22)                 \
    X(CorpsExp, CorpsExpRecord, NUMBER, CorpsLevel, _, 90)                          \
    X(PvpRank, PvpRankRecord, RUNNING, _, _, 14)                                    \
    X(AudioCsv, AudioCsvRecord, TEXT, id, _, 22)                                    \
    X(LangMaterialCsv, LangCsvRecord, TEXT, ID, _, 429)                             \
    X(ToolCsv, ToolCsvRecord, TEXT, toolID, _, 17)                                  \
    X(AfterSkill, AfterSkillRecord, TEXT, id, _, 67)                                \
    X(LangOtherCsv, LangCsvRecord, TEXT, ID, _, 958)                                \
    X(KillDropLevelCsv, KillDropLevelCsvRecord, NUMBER, Stage, _, 6)                \
    X(TowerSkillCsv, TowerSkillCsvRecord, TEXT, SkillID, _, 930)                    \
    X(LangTaskCsv, LangCsvRecord, TEXT, ID, _, 153)                                 \
    X(SalesShop, SalesShopRecord, TEXT, ID, _, 20)                                  \
    X(LangMonsterCsv, LangCsvRecord, TEXT, ID, _, 297)                              \
    X(globalCsv, globalCsvRecord, NUMBER, key, _, 1)                                \
    X(Material, MaterialRecord, TEXT, ID, _, 184)                                   \
    X(LangHintCsv, LangCsvRecord, TEXT, ID, _, 689)                                 \
    X(LangEquipCsv, LangCsvRecord, TEXT, ID, _, 2341)                               \
    X(KillPropCsv, KillPropCsvRecord, TEXT, ID, _, 20)                              \
    X(KilltypeCsv, KilltypeCsvRecord, TEXT, ID, _, 10)                              \
    X(TowerUpgrade, TowerUpgradeRecord, NUMBER, ItemLevel, _, 60)                   \
    X(LangTowerCsv, LangCsvRecord, TEXT, ID, _, 2216)                               \
    X(RadarChart, RadarChartRecord, NUMBER, Level, _, 11)                           \
    X(GiftPackCsv, GiftPackCsvRecord, TEXT, ID, _, 8)                               \
    X(DailyRewardCsv, DailyRewardCsvRecord, NUMBER, Id, _, 14)                      \
    X(InfinityChange, InfinityChangeRecord, NUMBER, Wave, _, 3)                     \
    X(EquipExp, EquipExpRecord, NUMBER, ItemLevel, _, 91)                           \
    X(TaskCsv, TaskCsvRecord, NUMBER, TaskID, _, 88)                                \
    X(EnergyPrice, EnergyPriceRecord, NUMBER, ID, _, 8)                             \
    X(EndlessConfig, EndlessConfigRecord, NUMBER, WaveID, _, 251)                   \
    X(BonusCsv, BonusCsvRecord, TEXT, ID, _, 5)                                     \
    X(MonsterSkillCsv, MonsterSkillCsvRecord, TEXT, ID, _, 71)                      \
    X(GoldPriceCsv, GoldPriceCsvRecord, NUMBER, Lv, _, 90)                          \
    X(TowerBuff, TowerBuffRecord, TEXT, ID, _, 697)                                 \
    X(TollgateDrop, TollgateDropRecord, TEXT, ID, _, 357)                           \
    X(TalentCsv, TalentCsvRecord, TEXT, ID, _, 28)                                  \
    X(Restrain, RestrainRecord, NESTED, Type, TowerType, 23)                        \
    X(CorpsEquip, CorpsEquipRecord, NESTED, Type, LevelStart, 90)                   \
    X(WaveCsv, WaveCsvRecord, WAVES, _, _, 6561)
