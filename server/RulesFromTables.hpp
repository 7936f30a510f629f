// Builds the server's game rules from the game's own data tables, so client and server read one source.
#pragma once

#include "server/GameRules.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace localserver {

// Loads the tables of `tablesDir` (empty: the installed tables) and reads the rules from them.
// Nothing, with a message naming the table, when the tables do not load.
[[nodiscard]] std::optional<GameRules> loadGameRules(const std::filesystem::path& tablesDir, std::string& message);

// Reads the rules from the tables already loaded under Global.
[[nodiscard]] GameRules rulesFromLoadedTables();

} // namespace localserver
