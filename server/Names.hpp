// Display names: the rules a new player's name must keep, and random names to propose.
#pragma once

#include "server/GameRules.hpp"
#include "server/Sqlite.hpp"

#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

inline constexpr std::size_t MaxNameCharacters = 8;
inline constexpr std::size_t MaxNameBytes = 24;
inline constexpr std::size_t MaxPlatformNameCharacters = 32;

// True when the name may be stored: valid UTF-8 of 1 to 8 characters (each at most three bytes,
// as the client counts them), no control or invisible characters, no blank at either end, and none of the
// characters & ' " < > \ ; % = ` that other players' screens and tools would trip over.
// A platform user name keeps the same rules with room for up to `maxCharacters`.
[[nodiscard]] bool isAcceptableName(std::string_view name, std::size_t maxCharacters = MaxNameCharacters);
// True when every byte belongs to a whole, shortest-form UTF-8 character (no surrogates).
[[nodiscard]] bool isValidUtf8(std::string_view text);

[[nodiscard]] bool isNameTaken(Database& db, std::string_view name);

// The language of the names proposed to a player: the text language of the client that asks.
enum class NameLanguage { Chinese, English };

// A request's language field: absent is Chinese, "CN" or "EN" name theirs, anything else is refused.
[[nodiscard]] std::optional<NameLanguage> nameLanguageOf(const std::string* field);
// The language a proposed name was drawn in: an English one is plain letters.
[[nodiscard]] NameLanguage languageOfName(std::string_view name);

// A random name of the name table's parts not taken yet: in Chinese adjective, particle and noun,
// in English an adjective and a noun of the English columns run together within the length rule.
// Falls back to a numbered name when the table has no parts or every try is taken.
[[nodiscard]] std::string randomFreeName(Database& db, const GameRules& rules, std::mt19937_64& random,
                                         NameLanguage language = NameLanguage::Chinese);
[[nodiscard]] std::vector<std::string> randomNameBatch(Database& db, const GameRules& rules, std::mt19937_64& random,
                                                       std::size_t count, NameLanguage language = NameLanguage::Chinese);

} // namespace localserver
