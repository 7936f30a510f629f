// Text helpers shared by the whole game: the list splitter, a safe formatter for texts from data, UTF-8 cutting.
#pragma once

#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Named as the game names its string helpers (`string.split`, `string.format`).
namespace string {

// Splits `text` at `separator` and returns the pieces that are followed by it, in order; whatever
// follows the last separator is dropped. "10;1" gives {"10"}, "" gives {}, "a;;b;" gives {"a", "", "b"}.
// Every list cell of the data tables ends with ";" so that each item counts.
[[nodiscard]] std::vector<std::string> split(std::string_view text, char separator);

// One argument of `format`: a whole number, a fraction or a text.
using FormatArg = std::variant<long long, double, std::string>;

// Fills a format text that may come from the data tables (message texts hold "%d", "%s", "%S").
// It never reads an argument that is not there: a placeholder without its argument is kept as it
// stands, extra arguments are ignored, and a conversion it does not know is copied literally.
// Known: %d %i (a number, or a text that reads as one; any other text is shown as it stands),
// %s %S (any argument as text), %f %g %x %X, and %% for a percent sign; flags "-+ 0#", a width and a
// precision are honoured, but never taken from an argument ("*").
[[nodiscard]] std::string format(std::string_view fmt, std::initializer_list<FormatArg> args);
[[nodiscard]] std::string format(std::string_view fmt, const std::vector<FormatArg>& args);

// One conversion that `format` fills: its text as written ("% d", "%.2f") and its letter ('d').
struct Conversion {
    std::string text;
    char letter = 0;
    bool operator==(const Conversion&) const = default;
};
// The conversions `format` fills in `fmt`, in order: "%%" and a '%' that starts none are left out.
[[nodiscard]] std::vector<Conversion> conversions(std::string_view fmt);

// A number as the game shows it when it joins a number to a text: the shortest form with up to 14
// significant digits, integers without a point ("1", "1.5", "10.5", "21").
[[nodiscard]] std::string fromNumber(double value);

// Reads a whole text as a number (leading and trailing spaces allowed); nothing when it is not one.
[[nodiscard]] std::optional<double> toNumber(std::string_view text);
// Reads a whole text as a whole number within [low, high]; nothing for a fraction or a number past them,
// so outside text never reaches an out-of-range conversion.
[[nodiscard]] std::optional<long long> toWhole(std::string_view text, long long low = std::numeric_limits<long long>::min(),
                                               long long high = std::numeric_limits<long long>::max());

// Number of UTF-8 characters in `text` (a stray byte of a broken sequence counts as one character).
[[nodiscard]] std::size_t utf8Length(std::string_view text);

// The first `count` characters of `text`, never cut inside a multi-byte character: what a text that
// reveals itself character by character shows after `count` steps.
[[nodiscard]] std::string_view utf8Prefix(std::string_view text, std::size_t count);

}  // namespace string
