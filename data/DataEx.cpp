// The derived indexes built right after the tables: achievements by group and level, drops by item.
#include "data/TableSet.hpp"

namespace DataEx {

void build(Data::TableSet& set) {
    set.AchievementCsv.clear();
    for (const auto& entry : set.AchievementRows) {
        const auto& row = *entry.record;
        set.AchievementCsv.group(row.GroupID).insert(row.Level, entry.record);
    }
    set.AchievementRows.clear();

    set.DropTollgateMap.clear();
    for (const auto& entry : set.TollgateScv) {
        for (const std::string* cell : {&entry.record->NormalDrop1, &entry.record->NormalDrop2, &entry.record->NormalDrop3}) {
            // A cell of one character stands for no drop, as "" does.
            if (cell->size() > 1) set.DropTollgateMap.list(*cell).push_back(entry.key);
        }
    }
    set.DropTollgateMap.sortLists();
}

}  // namespace DataEx
