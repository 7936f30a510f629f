// Text helpers shared by the whole game: the list splitter, a safe formatter for texts from data, UTF-8 cutting.
#include "core/StringUtil.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace string {

// Splits lists, fills printf-style texts and converts between numbers and text, reporting bad
// input by an empty optional or by leaving text as it is. split treats the separator as an end
// mark: "a,b," gives "a" and "b", "a,,b," keeps the empty piece, and text after the last separator
// is left out. The formatter parses each conversion into a Directive, takes the next argument and
// converts it to the kind asked for. Its widths and precisions for text count UTF-8 characters,
// through the same charLength that utf8Length and utf8Prefix walk with.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) break;
        pieces.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    return pieces;
}

namespace {

// Length in bytes of the character starting at `i`; a byte that starts no valid sequence is one.
std::size_t charLength(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t n = 1;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    // A sequence cut off by the end of the text counts byte by byte, so text[i + k] below stays in
    // range.
    if (i + n > text.size()) return 1;
    for (std::size_t k = 1; k < n; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        // Continuation bytes have the top bits 10. The result is at least 1, so loops that add it
        // move forward.
        if ((c & 0xC0) != 0x80) return 1;
    }
    return n;
}

// -1 means that no width or precision was given, which differs from a given 0.
struct Directive {
    std::string flags;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

// printf of one value with a conversion built only from checked pieces, never from data.
template <class T>
std::string printOne(const Directive& directive, const char* lengthModifier, char conversion, T value) {
    // Flag "0", width 5 and conversion d with the modifier "ll" build "%05lld". The modifier and
    // conversion must fit T, since snprintf cannot check the value's type.
    std::string f = "%" + directive.flags;
    if (directive.width >= 0) f += std::to_string(directive.width);
    if (directive.precision >= 0) f += "." + std::to_string(directive.precision);
    f += lengthModifier;
    f += conversion;
    // The first call only measures; the second writes into a buffer with one byte more for the
    // terminating zero, which is then cut off.
    const int n = std::snprintf(nullptr, 0, f.c_str(), value);
    if (n <= 0) return {};
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), f.c_str(), value);
    out.resize(static_cast<std::size_t>(n));
    return out;
}

// Width counts characters, not bytes, so accented or Chinese text lines up as well: a
// two-character text in width 5 gets three spaces, on the right with the flag "-", else on the
// left.
std::string padText(const Directive& directive, std::string text) {
    if (directive.width > 0 && utf8Length(text) < static_cast<std::size_t>(directive.width)) {
        const std::string pad(static_cast<std::size_t>(directive.width) - utf8Length(text), ' ');
        text = directive.flags.find('-') != std::string::npos ? text + pad : pad + text;
    }
    return text;
}

std::string asText(const FormatArg& arg) {
    if (const auto* i = std::get_if<long long>(&arg)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&arg)) return fromNumber(*d);
    return std::get<std::string>(arg);
}

// Text counts as a number when toNumber accepts all of it, so "12" can fill a %d.
std::optional<double> asNumber(const FormatArg& arg) {
    if (const auto* i = std::get_if<long long>(&arg)) return static_cast<double>(*i);
    if (const auto* d = std::get_if<double>(&arg)) return *d;
    return toNumber(std::get<std::string>(arg));
}

std::optional<long long> asInteger(const FormatArg& arg) {
    if (const auto* i = std::get_if<long long>(&arg)) return *i;
    const auto d = asNumber(arg);
    // Fractions are cut toward zero, as the game's own formatting does; values past the range are no integers.
    if (!d || !std::isfinite(*d) || std::fabs(*d) >= 9.2e18) return std::nullopt;
    return static_cast<long long>(*d);
}

// An argument that does not fit a numeric conversion is put in as padded text rather than refused:
// "abc" for %5d gives two spaces and "abc".
std::string formatOne(const Directive& directive, const FormatArg& arg) {
    switch (directive.conversion) {
    case 'd':
    case 'i': {
        if (const auto v = asInteger(arg)) return printOne(directive, "ll", 'd', *v);
        return padText(directive, asText(arg));
    }
    case 'x':
    case 'X': {
        // Printed as unsigned, so -1 comes out as sixteen f digits.
        if (const auto v = asInteger(arg)) return printOne(directive, "ll", directive.conversion, static_cast<unsigned long long>(*v));
        return padText(directive, asText(arg));
    }
    case 'f':
    case 'g': {
        if (const auto v = asNumber(arg)) return printOne(directive, "", directive.conversion, *v);
        return padText(directive, asText(arg));
    }
    default: {
        std::string text = asText(arg);
        // utf8Prefix returns a view into text, so it is copied into a new string before text is
        // overwritten.
        if (directive.precision >= 0) text = std::string(utf8Prefix(text, static_cast<std::size_t>(directive.precision)));
        return padText(directive, std::move(text));
    }
    }
}

// Reads the conversion that starts at fmt[i] == '%' ("%%" excluded). Moves i past what it read: the
// whole conversion when it is one the formatter fills, else only the part that is copied as text.
bool readDirective(std::string_view fmt, std::size_t& i, Directive& directive) {
    ++i;
    while (i < fmt.size() && std::string_view("-+ 0#").find(fmt[i]) != std::string_view::npos) directive.flags += fmt[i++];
    // Takes three digits at most, so a width from data cannot pass 999. In "%1234d" it stops
    // before the 4, which is no conversion letter; "%123" is copied, "4d" follows as plain text,
    // and the output reads as the input did.
    auto readNumber = [&](int& into) {
        const std::size_t from = i;
        while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9' && i - from < 3) into = (into < 0 ? 0 : into * 10) + (fmt[i++] - '0');
    };
    readNumber(directive.width);
    if (i < fmt.size() && fmt[i] == '.') {
        ++i;
        // A point without digits means precision 0, as in printf: "%.f" rounds to a whole number.
        directive.precision = 0;
        readNumber(directive.precision);
    }
    if (i >= fmt.size() || std::string_view("disSfgxX").find(fmt[i]) == std::string_view::npos) return false;
    directive.conversion = fmt[i++];
    return true;
}

// One body serves both the initializer list and the vector. "%s x%d" with "Gold" and 5 gives "Gold
// x5"; surplus arguments are ignored.
template <class Args>
std::string formatWith(std::string_view fmt, const Args& args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    auto next = args.begin();
    std::size_t i = 0;
    while (i < fmt.size()) {
        const char c = fmt[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // readDirective has moved i on even when it fails or no argument is left, so the copied
        // part is not read again.
        const std::size_t begin = i;
        Directive directive;
        // Not a conversion we fill, or no argument left for it: copied as it stands.
        if (!readDirective(fmt, i, directive) || next == args.end()) {
            out.append(fmt.substr(begin, i - begin));
            continue;
        }
        // An argument is used up only here, so a conversion copied as text does not shift those
        // after it.
        out += formatOne(directive, *next++);
    }
    return out;
}

}  // namespace

std::string format(std::string_view fmt, std::initializer_list<FormatArg> args) { return formatWith(fmt, args); }

std::string format(std::string_view fmt, const std::vector<FormatArg>& args) { return formatWith(fmt, args); }

// Scans by the same rules as formatWith, so the list holds the conversions that would take an
// argument, in order: "%s %% %05d" gives "%s" and "%05d".
std::vector<Conversion> conversions(std::string_view fmt) {
    std::vector<Conversion> found;
    std::size_t i = 0;
    while (i < fmt.size()) {
        if (fmt[i] != '%') {
            ++i;
        } else if (i + 1 < fmt.size() && fmt[i + 1] == '%') {
            i += 2;
        } else {
            const std::size_t begin = i;
            Directive directive;
            if (readDirective(fmt, i, directive)) found.push_back({std::string(fmt.substr(begin, i - begin)), directive.conversion});
        }
    }
    return found;
}

// Fourteen significant digits hide binary rounding: 0.1 + 0.2 gives "0.3" and 3.0 gives "3".
// Not-a-number and infinity are spelled out here because printf's spelling varies between
// platforms.
std::string fromNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.14g", value);
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

std::optional<double> toNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12abc" is refused; from_chars also reads "inf" and
    // "nan", which the last test turns away.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Accepts "5.0" as 5 and refuses "5.5". Both bounds are included, and they are compared after the
// cast, as integers, so a bound near the end of the range is not rounded to a double.
std::optional<long long> toWhole(std::string_view text, long long low, long long high) {
    const auto value = toNumber(text);
    // 2^63 is exact as a double; anything from it up is past the range.
    constexpr double kTop = 9223372036854775808.0;
    if (!value || *value != std::floor(*value) || *value >= kTop || *value < -kTop) return std::nullopt;
    const auto whole = static_cast<long long>(*value);
    if (whole < low || whole > high) return std::nullopt;
    return whole;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); i += charLength(text, i)) ++count;
    return count;
}

// Cuts between characters, not inside a valid one. The result points into the caller's text and
// must not outlive it; a count past the end gives the whole text.
std::string_view utf8Prefix(std::string_view text, std::size_t count) {
    std::size_t i = 0;
    while (count > 0 && i < text.size()) {
        i += charLength(text, i);
        --count;
    }
    return text.substr(0, i);
}

}  // namespace string
