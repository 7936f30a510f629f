// Text lookup: message keys to the texts of the configured language, hero names, path joining.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Global {

// The text of a message key in the column named by Config::LanguageID. The key's prefix picks one
// of the eight text tables; a key without a row there (or a language the row lacks) comes back as
// it stands, so a sentence passed in place of a key is shown unchanged. An empty cell gives "".
[[nodiscard]] std::string getMessage(std::string_view key);

// "" for no id, else the text of "TowerName_" followed by the id.
[[nodiscard]] std::string getTowerName(std::optional<std::string_view> heroId);
// Nothing for nothing; the hero name for a value beginning with "T"; any other value unchanged.
[[nodiscard]] std::optional<std::string> getTowerNameByString(std::optional<std::string_view> value);

// How long ago a mail came, from its age in seconds: "just now" up to a minute (and for a clock that
// runs behind), then whole minutes, hours and days.
[[nodiscard]] std::string mailAge(long long seconds);
// A mail's title or text as the player reads it. The server writes the mails it makes from the
// text tables' mail templates in the game's own Chinese ("#" where a number goes): such a text
// comes back as the same template in the player's language, with the same number; any other
// text comes back unchanged.
[[nodiscard]] std::string mailText(std::string_view text);
// How long ago a friend last logged in: the same steps, a week or more reads as seven days.
[[nodiscard]] std::string friendAge(long long seconds);

// Joins a folder and a file name with exactly one '/': no folder gives the name alone, a folder
// ending in '/' gets none added, any other folder (the empty one too) gets one.
[[nodiscard]] std::string concatPath(std::optional<std::string_view> folder, std::string_view name);

}  // namespace Global
