// One complete set of tables as the loader builds it before handing it to Global.
#pragma once

#include "data/Tables.hpp"

namespace Data {

struct TableSet {
#define DATA_SET_MEMBER(Name, Record, Form, Key1, Key2, Entries) DATA_TABLE_TYPE_##Form(Global::Record) Name;
    DATA_TABLE_LIST(DATA_SET_MEMBER)
#undef DATA_SET_MEMBER
    // AchievementCsv as its file gives it, under running keys 1..n, before it is regrouped.
    NumberTable<Global::AchievementCsvRecord> AchievementRows;
    ListMap DropTollgateMap;
};

}  // namespace Data

namespace DataEx {

// The derived indexes, right after the tables: regroups AchievementCsv by GroupID and Level (the
// running keys are gone afterwards) and builds DropTollgateMap from TollgateScv's drop cells.
void build(Data::TableSet& set);

}  // namespace DataEx
