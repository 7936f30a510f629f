// Checks of the text tables as the game loaded them: the hint table's rows, the format of every
// text of every text table (conversions, the callers' argument kinds, Chinese against English, the
// deny-list of names, the player's word for a tollgate), and the keys the game's code names.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace TextChecks {

// What a check found, one line each: "table key column: rule".
using Findings = std::vector<std::string>;

// The kinds of the arguments a key's callers pass, in order: 'd' a whole number, 's' a text, 'f' a fraction,
// 'v' a tollgate value that fills "%s" as text and "%d" with the number it holds.
struct ArgumentKinds {
    std::string_view key;
    std::string_view kinds;
};
[[nodiscard]] const std::vector<ArgumentKinds>& argumentKinds();

// A key whose Chinese and English take different conversions, and why that is right.
struct ConversionDifference {
    std::string_view key;
    std::string_view why;
};
[[nodiscard]] const std::vector<ConversionDifference>& conversionDifferences();

// A key whose texts reach the screen as they stand, so that a "%" in them is a plain sign.
struct PlainPercent {
    std::string_view key;
    std::string_view why;
};
[[nodiscard]] const std::vector<PlainPercent>& plainPercents();

// The conversion forms a table text may hold.
inline constexpr std::string_view kAllowedConversions[] = {"%d", "% d", "%s", "%.2f"};

// The deny-list beside the checkers: one word a line, "#" lines are notes.
[[nodiscard]] std::filesystem::path defaultDenyList();
// The words of a deny-list file; nothing, with `error` set, when it cannot be read or is empty.
[[nodiscard]] std::optional<std::vector<std::string>> readDenyList(const std::filesystem::path& path, std::string& error);

// Every text of every text table: each conversion is an allowed form; a key of argumentKinds() takes
// its arguments in both languages and leaves no conversion unfilled; any other text with a
// conversion fails, but in a table still short of its rows (reported as pending in `notes`) and in
// the texts of plainPercents(), which are never formatted; Chinese
// and English take the same conversions in the same order, but for conversionDifferences() (an empty
// cell takes none and is not compared); no text holds a word of `denied` (letter case aside); no
// English text says "tollgate", which players read as "level".
[[nodiscard]] Findings checkTextFormats(const std::vector<std::string>& denied, std::vector<std::string>* notes = nullptr);

// Every English text a player can meet: filled wherever its Chinese is, with no blank at either
// end but where one is meant, and free of full-width characters (Chinese punctuation and spaces,
// Chinese characters). The texts of heroes, tower skills
// and equipment the game's tables do not hold never reach a screen and are not checked.
[[nodiscard]] Findings checkEnglishTexts();

// A hero's name is the same in every table: each text whose Chinese is a hero's name or its piece's
// ("<name>碎片") reads the hero's English name, or it with " Shard".
[[nodiscard]] Findings checkHeroNames();

// The hint table: exactly its 420 keys by family (and the desktop build's own messages), Chinese never empty (checkEnglishTexts holds
// the English to it), the two rows whose English is the Chinese, the sizes of each share, the stored
// blanks and line break, the streak captions against the kill types, and the relogin keys.
[[nodiscard]] Findings checkHintRows();

// A message key as the code names it, and where: "file:line" below the source root.
struct NamedKey {
    std::string key;
    std::string where;
};
// The game folders whose code shows texts (the local server and the tools are not among them).
[[nodiscard]] const std::vector<std::string_view>& gameFolders();
// The message keys named as they stand in the C++ files of `folders` under `root`: every literal
// beginning with "Hint" but an outlet's name or one compared with an answer's error value, the
// first argument of each lookup (getMessage, the ...WithID dialogs) and the key of the item cells'
// tips. A literal followed by "+" or ending in "_" is the stem of keys built at run time, which
// this cannot see.
[[nodiscard]] std::vector<NamedKey> namedKeys(const std::filesystem::path& root, const std::vector<std::string_view>& folders);
// Each named key has its row, with a Chinese and an English text; keys of a table still short of
// its rows are not checked.
[[nodiscard]] Findings checkNamedKeys(const std::vector<NamedKey>& keys);

}  // namespace TextChecks
