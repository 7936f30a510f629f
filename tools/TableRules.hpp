// The data tables whose rows follow rules: each is written from its rule, never by hand.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace TableRules {

using Json = nlohmann::ordered_json;

// A table file's document: {"_note": note, "rows": rows}.
[[nodiscard]] Json document(const char* note, Json rows);

// The whole file of each rule table, as {"_note": ..., "rows": [...]}.
[[nodiscard]] Json SerialKillCsv();
[[nodiscard]] Json RoadGridConfig();
[[nodiscard]] Json GoldPriceCsv();
[[nodiscard]] Json TowerUpgrade();
[[nodiscard]] Json RoleExp();
[[nodiscard]] Json EquipExp();
[[nodiscard]] Json CorpsExp();
[[nodiscard]] Json TalentCsv();
[[nodiscard]] Json CorpsEquip();
[[nodiscard]] Json fateCsv();
// One row per goods paid with money and per draw paid with money, but EnergyPackage_2, which no
// screen offers. Reads the goods and lottery tables' files.
[[nodiscard]] Json ChargePointCsv(const Json& normalShop, const Json& salesShop, const Json& giftPack, const Json& treasure);

// Every rule table for the tables folder `directory` (its shop files feed ChargePointCsv) and the
// tables made from the source sheets in tools/sheets, by table name; nothing, with `error` set, when a
// file it reads is missing or broken or a sheet breaks its rules.
[[nodiscard]] std::optional<std::vector<std::pair<std::string, Json>>> generate(const std::filesystem::path& directory,
                                                                                std::string& error);

// A table file's text: one row a line, so that a change shows as a change of its rows.
[[nodiscard]] std::string fileText(const Json& doc);

}  // namespace TableRules
