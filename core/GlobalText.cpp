// Text lookup over the eight text tables.
#include "core/GlobalText.hpp"

#include "core/Config.hpp"
#include "core/StringUtil.hpp"
#include "data/TextTables.hpp"

#include <algorithm>

namespace Global {

// Turns message keys, hero ids, mail texts and ages into the strings a player reads. Nearly every
// path ends in getMessage, which finds the row for a key and picks its column by the configured
// language, handing the key back when there is no row or the language is neither "CN" nor "EN".
// Mail texts take the reverse way first: mailText matches them against the Chinese column to find
// their key, then looks that key up again. The two age functions cut seconds into whole units and
// let a counted message format the number.
std::string getMessage(std::string_view key)
{
    const auto* row = findText(key);
    if (!row)
        return std::string(key);
    if (Config::LanguageID == "CN")
        return row->CN;
    if (Config::LanguageID == "EN")
        return row->EN;
    return std::string(key);
}

std::string getTowerName(std::optional<std::string_view> heroId)
{
    if (!heroId)
        return {};
    return getMessage("TowerName_" + std::string(*heroId));
}

std::optional<std::string> getTowerNameByString(std::optional<std::string_view> value)
{
    if (!value)
        return std::nullopt;
    // Only the first character is tested, so a "T" value without a text row comes back as its key,
    // "TowerName_" and the value.
    if (!value->empty() && value->front() == 'T')
        return getTowerName(*value);
    return std::string(*value);
}

std::string concatPath(std::optional<std::string_view> folder, std::string_view name)
{
    if (!folder)
        return std::string(name);
    std::string path(*folder);
    // The empty test must come first, since back() on an empty string is undefined.
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

namespace {

std::string ago(const char* key, long long count) { return string::format(getMessage(key), {count}); }

}  // namespace

std::string mailText(std::string_view text)
{
    constexpr int kMailTemplates = 8;
    // Templates are tried in number order and the first match wins; gaps in the numbering are
    // skipped.
    for (int n = 1; n <= kMailTemplates; ++n) {
        const std::string key = "MailTemplate_T00" + std::to_string(n);
        const auto* row = findText(key);
        if (!row || row->CN.empty())
            continue;
        const std::string_view chinese = row->CN;
        const size_t hash = chinese.find('#');
        if (hash == std::string_view::npos) {
            if (text == chinese)
                return getMessage(key);
            continue;
        }
        const std::string_view before = chinese.substr(0, hash), after = chinese.substr(hash + 1);
        // The text must be longer than both halves together, so at least one character is left for
        // the number. With "AB#CD", "AB12CD" (6 > 4) leaves "12", while "ABCD" (4) is refused. The
        // check also keeps the unsigned subtraction below from wrapping.
        if (text.size() <= before.size() + after.size() || !text.starts_with(before) || !text.ends_with(after))
            continue;
        const std::string_view number = text.substr(before.size(), text.size() - before.size() - after.size());
        if (!std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::string out = getMessage(key);
        // A translation without "#" is returned as it stands, and the number is dropped.
        if (const size_t at = out.find('#'); at != std::string::npos)
            out.replace(at, 1, number);
        return out;
    }
    return std::string(text);
}

std::string mailAge(long long seconds)
{
    // Exactly 60 seconds still counts as just now here, whereas friendAge already gives one
    // minute.
    if (seconds <= 60)
        return getMessage("MailTimeJust");
    if (seconds < 3600)
        return ago("MailTimeNMin", seconds / 60);
    if (seconds < 86400)
        return ago("MailTimeNHour", seconds / 3600);
    return ago("MailTimeNDay", seconds / 86400);
}

std::string friendAge(long long seconds)
{
    if (seconds < 60)
        return getMessage("MailTimeJust");
    const long long minutes = seconds / 60;
    if (minutes < 60)
        return ago("MailTimeNMin", minutes);
    const long long hours = minutes / 60;
    if (hours < 24)
        return ago("MailTimeNHour", hours);
    // Days are capped: 240 hours make 10 days, shown as 7.
    return ago("MailTimeNDay", std::min<long long>(hours / 24, 7));
}

}  // namespace Global
