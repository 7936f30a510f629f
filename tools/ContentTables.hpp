// The authored battle tables: rows given as they stand come from the sheets in tools/sheets, the
// rest from the rules written here. Each function gives the whole file, {"_note": ..., "rows": [...]}.
#pragma once

#include <nlohmann/json.hpp>

namespace ContentTables {

using Json = nlohmann::ordered_json;

[[nodiscard]] Json MonsterCsv();
[[nodiscard]] Json MonsterSkillCsv();
[[nodiscard]] Json TollgateScv();
[[nodiscard]] Json TollgateDrop();
[[nodiscard]] Json BlockCsv();
[[nodiscard]] Json MonsterEffectCsv();
[[nodiscard]] Json MonsterGroupCsv();
[[nodiscard]] Json EndlessConfig();
// Reads the monster rows for the hit points the authored lists are weighed by.
[[nodiscard]] Json WaveCsv();

}  // namespace ContentTables
