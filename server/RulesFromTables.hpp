// Builds the server's game rules from the game's own data tables, so client and server read one source.
#pragma once

#include "server/GameRules.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

// Loads the tables of `tablesDir` (empty: the installed tables) and reads the rules from them.
// Nothing, with a message naming the table, when the tables do not load.
[[nodiscard]] std::optional<GameRules> loadGameRules(const std::filesystem::path& tablesDir, std::string& message);

// The text of a game resource by its name under res/ ("tollgate/001road.json"), or nothing.
using ResourceSource = std::function<std::optional<std::string>(std::string_view file)>;
// The installed resources of the source tree.
[[nodiscard]] ResourceSource installedResources();
// The notice pictures this build drew (its art folder's "ui/notice/"), by file name.
[[nodiscard]] ResourceSource installedNoticePictures();

// Reads the rules from the tables already loaded under Global, and the escort tollgates' paths from
// their map files.
[[nodiscard]] GameRules rulesFromLoadedTables(const ResourceSource& resources = installedResources());

} // namespace localserver
