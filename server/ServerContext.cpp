// Field readers of game requests and the version-check settings file.
#include "server/ServerContext.hpp"

#include "server/ArenaSimulator.hpp"
#include "server/Sqlite.hpp"

#include <charconv>
#include <fstream>
#include <limits>
#include <sstream>

namespace localserver {

// Turns request fields and JSON into bounded values, runs the two steps of a battle request and
// loads the version-check settings. Form fields pass through a size or range limit and come back
// as nothing when missing or malformed, while a missing player row throws. A checked request goes
// through fight, fightBattle and settle in that order, unless fight already has an answer.
std::optional<std::int64_t> parseWhole(std::string_view text) {
    // The longest signed 64-bit value, -9223372036854775808, takes exactly 20 characters. Empty
    // text must leave here because the first character is read below.
    if (text.empty() || text.size() > 20) return std::nullopt;
    std::int64_t value = 0;
    const char* begin = text.data();
    if (*begin == '+') return std::nullopt;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // Both tests are needed: "12a" converts to 12 without an error but stops at the "a", so it is
    // refused.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> jsonWhole(const nlohmann::json& value, std::int64_t min, std::int64_t max) {
    // Unsigned must be tested first, because is_number_integer is also true for unsigned values.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        // A negative max is handled before the cast, which would turn -1 into the largest unsigned
        // number and let every value pass.
        if (max < 0 || number > static_cast<std::uint64_t>(max)) return std::nullopt;
        auto whole = static_cast<std::int64_t>(number);
        if (whole < min) return std::nullopt;
        return whole;
    }
    if (!value.is_number_integer()) return std::nullopt;
    auto number = value.get<std::int64_t>();
    if (number < min || number > max) return std::nullopt;
    return number;
}

std::optional<std::int64_t> GameCall::intField(std::string_view key, std::int64_t min, std::int64_t max) const {
    const std::string* text = form.find(key);
    if (!text) return std::nullopt;
    auto value = parseWhole(*text);
    if (!value || *value < min || *value > max) return std::nullopt;
    return value;
}

const std::string* GameCall::textField(std::string_view key, std::size_t maxBytes) const {
    const std::string* text = form.find(key);
    // An overlong field looks the same to the caller as a missing one. The pointer is the form's
    // own result, not a copy.
    return text && text->size() <= maxBytes ? text : nullptr;
}

std::optional<nlohmann::json> GameCall::jsonField(std::string_view key, std::size_t maxBytes) const {
    const std::string* text = textField(key, maxBytes);
    if (!text) return std::nullopt;
    // With exceptions turned off, bad JSON gives a discarded value instead of throwing.
    auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
    return parsed;
}

Verdict fightBattle(const ServerContext& ctx, const nlohmann::json& battle) {
    Verdict verdict;
    verdict.outcome = ctx.checkers ? ctx.checkers->check(battle, verdict.error)
                                   : runArenaSimulator(ctx.rules.arenaSimulator, ctx.rules.arenaTables, battle, verdict.error);
    return verdict;
}

Answer runChecked(GameCall& call, const CheckedHandler& handler) {
    Fight fight = handler.fight(call);
    if (fight.answer) return std::move(*fight.answer);
    return handler.settle(call, fight.battle, fightBattle(call.ctx, fight.battle));
}

PlayerRow GameCall::player() const {
    auto row = loadPlayer(db, uin);
    if (!row) throw SqliteError("account " + std::to_string(uin) + " has no player row");
    // Changes only the loaded row; this method writes nothing back to the store.
    settleEnergy(*row, ctx.clock, now);
    return *row;
}

std::optional<VersionSettings> VersionSettings::load(const std::filesystem::path& file, std::string& message) {
    VersionSettings settings;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return settings;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        message = file.string() + " is not a JSON object";
        return std::nullopt;
    }
    // An absent key keeps the default and counts as success, so false means a wrong type or range.
    // The int limits make the cast lossless.
    auto readInt = [&](const char* key, int& out) {
        if (!json.contains(key)) return true;
        auto number = jsonWhole(json[key], std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!number) return false;
        out = static_cast<int>(*number);
        return true;
    };
    auto readText = [&](const char* key, std::string& out) {
        if (!json.contains(key)) return true;
        if (!json[key].is_string()) return false;
        out = json[key].get<std::string>();
        return true;
    };
    // Stops at the first bad value. Settings filled by then are dropped, since the failure path
    // returns nothing.
    bool ok = readInt("share", settings.share) && readInt("cdkey", settings.cdkey) && readInt("code", settings.code) &&
              readText("base_url", settings.baseUrl) && readText("packname", settings.packname) &&
              readText("refusal_key", settings.refusalKey);
    if (ok && json.contains("refused_versions")) {
        const auto& list = json["refused_versions"];
        ok = list.is_array();
        if (ok)
            for (const auto& entry : list) {
                if (!entry.is_string()) {
                    ok = false;
                    break;
                }
                settings.refusedVersions.push_back(entry.get<std::string>());
            }
    }
    if (!ok) {
        message = file.string() + " has a value of the wrong type";
        return std::nullopt;
    }
    return settings;
}

} // namespace localserver
