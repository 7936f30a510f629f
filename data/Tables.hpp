// The 66 data tables of the game under Global (Global::TowerCsv, ...), and the derived indexes.
#pragma once

#include "data/BattleRecords.hpp"
#include "data/EquipRecords.hpp"
#include "data/HeroRecords.hpp"
#include "data/KillRecords.hpp"
#include "data/MetaRecords.hpp"
#include "data/MonsterRecords.hpp"
#include "data/ShopRecords.hpp"
#include "data/StageRecords.hpp"
#include "data/Table.hpp"
#include "data/TableList.hpp"
#include "data/TextRecords.hpp"

// The type of each table by its key form.
#define DATA_TABLE_TYPE_TEXT(Record) Data::TextTable<Record>
#define DATA_TABLE_TYPE_NUMBER(Record) Data::NumberTable<Record>
#define DATA_TABLE_TYPE_RUNNING(Record) Data::NumberTable<Record>
#define DATA_TABLE_TYPE_EMPTY(Record) Data::NumberTable<Record>
#define DATA_TABLE_TYPE_NESTED(Record) Data::NestedTable<Record>
#define DATA_TABLE_TYPE_WAVES(Record) Data::NestedTable<Record>
#define DATA_TABLE_TYPE_ACHIEVEMENT(Record) Data::NestedTable<Record>

namespace Global {

// Every table is built by Data::load (data/Data.hpp) and replaced whole by the next build; a record
// found here is shared by all readers and never changes, but for fateCsv Flag and KillPropCsv
// DisplayTime. AchievementCsv is already regrouped: [GroupID][Level].
// Defined once in data/Tables.cpp: as inline variables every file that sees them carried their
// start-up and exit code, 2 MB of program run at each launch.
#define DATA_DECLARE_TABLE(Name, Record, Form, Key1, Key2, Entries) extern DATA_TABLE_TYPE_##Form(Record) Name;
DATA_TABLE_LIST(DATA_DECLARE_TABLE)
#undef DATA_DECLARE_TABLE

// Item id -> the tollgates whose NormalDrop1..3 name it, ascending; a tollgate appears once per cell
// that names the item. Items no drop cell names have no entry.
extern Data::ListMap DropTollgateMap;

}  // namespace Global
