// Tollgate progress of an account.
#include "server/Tollgates.hpp"

#include <charconv>
#include <string>

namespace localserver {

namespace {

// Writes the flags as JSON text such as "[0,1,1]", the form flagsFrom reads back from the star_seq
// and addition columns.
std::string flagsText(const std::array<int, 3>& flags) {
    return nlohmann::json(flags).dump();
}

// Starts from three 1s, so text that is no JSON, or no array of exactly three, reads as nothing
// achieved. An element that is no integer leaves its own flag at 1, and an integer other than 0
// becomes 1: [0,5,"x"] gives 0, 1, 1.
std::array<int, 3> flagsFrom(const std::string& text) {
    std::array<int, 3> flags{1, 1, 1};
    // With exceptions turned off, bad text gives a discarded value that fails the array test below
    // instead of throwing.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_array() && parsed.size() == 3)
        for (std::size_t i = 0; i < 3; ++i)
            if (parsed[i].is_number_integer()) flags[i] = parsed[i].get<int>() == 0 ? 0 : 1;
    return flags;
}

// The whole text must be the number: from_chars skips no leading space and stops at the first
// character that does not fit, so "12a", " 12" and "" all give nullopt, as does a number too large
// for 64 bits.
std::optional<std::int64_t> parseId(std::string_view text) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives the row as it was stored, so its tries may belong to an earlier day; tollgateToday renews
// them. The column indexes below follow the order of the SELECT list.
std::optional<TollgateRow> loadTollgate(Database& db, std::int64_t uin, std::int64_t id) {
    auto st = db.prepare(
        "SELECT max_score, max_star, star_seq, addition, remain_times, addition_times, day FROM tollgate "
        "WHERE uin = ?1 AND id = ?2");
    st.bind(1, uin).bind(2, id);
    if (!st.step()) return std::nullopt;
    TollgateRow row;
    row.id = id;
    row.maxScore = st.getInt(0);
    row.maxStar = st.getInt(1);
    row.starSeq = flagsFrom(st.getText(2));
    row.addition = flagsFrom(st.getText(3));
    row.remainTimes = st.getInt(4);
    row.additionTimes = st.getInt(5);
    row.day = st.getInt(6);
    return row;
}

} // namespace

// Writes nothing: renewed tries exist only in the returned row until saveTollgate stores it. A row
// of day 100 with 0 tries left, read on day 101, comes back with the rule's full tries, while its
// score, stars and flags stay as stored.
TollgateRow tollgateToday(Database& db, std::int64_t uin, const TollgateRule& rule, std::int64_t today) {
    TollgateRow row;
    row.id = rule.id;
    auto stored = loadTollgate(db, uin, rule.id);
    if (stored) row = *stored;
    if (!stored || row.day != today) {
        row.remainTimes = rule.restrictions;
        row.additionTimes = rule.extraTimes;
        row.day = today;
    }
    return row;
}

// Replaces every column of an existing record, so the caller passes a complete row. No best value
// is kept here: a lower maxScore or maxStar overwrites a higher one, unlike in saveEndlessBest.
void saveTollgate(Database& db, std::int64_t uin, const TollgateRow& row) {
    db.prepare(
          "INSERT INTO tollgate(uin, id, max_score, max_star, star_seq, addition, remain_times, addition_times, day) "
          "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(uin, id) DO UPDATE SET "
          "max_score = excluded.max_score, max_star = excluded.max_star, star_seq = excluded.star_seq, "
          "addition = excluded.addition, remain_times = excluded.remain_times, "
          "addition_times = excluded.addition_times, day = excluded.day")
        .bind(1, uin)
        .bind(2, row.id)
        .bind(3, row.maxScore)
        .bind(4, row.maxStar)
        .bind(5, flagsText(row.starSeq))
        .bind(6, flagsText(row.addition))
        .bind(7, row.remainTimes)
        .bind(8, row.additionTimes)
        .bind(9, row.day)
        .run();
}

// A tollgate with no record and one played but not cleared both give 0, so callers test for
// "cleared" with a count above 0.
std::int64_t starsOf(Database& db, std::int64_t uin, std::int64_t tollgateId) {
    auto st = db.prepare("SELECT max_star FROM tollgate WHERE uin = ?1 AND id = ?2");
    st.bind(1, uin).bind(2, tollgateId);
    return st.step() ? st.getInt(0) : 0;
}

bool isUnlocked(Database& db, std::int64_t uin, const TollgateRule& rule) {
    const std::string& cell = rule.unlock;
    if (cell.empty()) return true;
    // A cell without a semicolon holds a single id, whose meaning depends on the kind of tollgate
    // being unlocked; a cell that is no whole number keeps it locked.
    if (cell.find(';') == std::string::npos) {
        auto required = parseId(cell);
        if (!required) return false;
        if (tollgateKindOf(rule.id) == TollgateKind::Activity) return starsOf(db, uin, *required) > 0;
        // Only "0" takes this form outside activity rows (tollgate 1, the test row, the endless rows),
        // and it means open; the server never lets tollgate 0 be played, so it never gets a star.
        return *required == 0 || starsOf(db, uin, *required) == 0;
    }
    // In a list, each tollgate named needs at least one star: "101;102" stays locked while either
    // has none. A piece that does not parse locks it too.
    for (const std::string& piece : splitListText(cell)) {
        auto required = parseId(piece);
        if (!required || starsOf(db, uin, *required) == 0) return false;
    }
    return true;
}

// The second modulo keeps the weekday within 0 to 6 for days before the epoch: day -5 gives -1
// after the first modulo and 6, a Saturday, after the second.
bool isActivityOpen(const TollgateRule& rule, const Clock& clock, std::int64_t now) {
    // Day 0 of the epoch was a Thursday.
    const int weekday = static_cast<int>(((clock.localDay(now) + 4) % 7 + 7) % 7);
    // Bit 0 of openDays is Sunday and bit 6 Saturday. Day 3 gives (3 + 4) % 7 = 0, a Sunday, so a
    // mask of 65 (bits 0 and 6) is open on it.
    return (rule.openDays >> weekday) & 1;
}

// The tries are copied from the row as they are, so the row should come from tollgateToday for
// them to be today's.
nlohmann::json tollgateRecord(const TollgateRule& rule, const TollgateRow& row, const Clock& clock, std::int64_t now) {
    nlohmann::json record = {{"id", row.id},
                             {"max_score", row.maxScore},
                             {"max_star", row.maxStar},
                             {"star_seq", row.starSeq},
                             {"remain_times", row.remainTimes},
                             {"addition_times", row.additionTimes}};
    if (tollgateKindOf(row.id) == TollgateKind::Activity) {
        record["is_open"] = isActivityOpen(rule, clock, now) ? 1 : 0;
        // Opening days change at midnight, and so do the day's tries: the list is asked again then.
        record["count_down"] = clock.secondsToNextLocalDay(now);
    } else {
        record["addition"] = row.addition;
    }
    return record;
}

// Covers only tollgates with a stored record; activityTollgates also lists those never played.
nlohmann::json stageSection(Database& db, std::int64_t uin, const GameRules& rules, const Clock& clock,
                            std::int64_t now) {
    std::int64_t today = clock.localDay(now);
    nlohmann::json base = nlohmann::json::array();
    nlohmann::json activity = nlohmann::json::array();
    std::vector<std::int64_t> ids;
    {
        // The ids are collected first, so this statement is gone before the loop below runs a
        // query of its own for each tollgate.
        auto st = db.prepare("SELECT id FROM tollgate WHERE uin = ?1 ORDER BY id");
        st.bind(1, uin);
        while (st.step()) ids.push_back(st.getInt(0));
    }
    for (std::int64_t id : ids) {
        const TollgateRule* rule = rules.tollgate(id);
        // A record whose id the loaded tables do not have is left out of the answer.
        if (!rule) continue;
        TollgateRow row = tollgateToday(db, uin, *rule, today);
        TollgateKind kind = tollgateKindOf(id);
        std::string key = std::to_string(id);
        if (kind == TollgateKind::Normal || kind == TollgateKind::Hard) {
            // The values have no names, so their order is the format. An entry looks like {"7":
            // [1200, 3, [0,0,0], [1,1,1], 5, 0]}.
            base.push_back({{key, nlohmann::json::array({row.maxScore, row.maxStar, row.starSeq, row.addition,
                                                         row.remainTimes, row.additionTimes})}});
        } else if (kind == TollgateKind::Activity) {
            // Activity entries have no addition flags; they end with the open flag and the seconds
            // until the next local day.
            activity.push_back({{key, nlohmann::json::array({row.maxScore, row.maxStar, row.starSeq, row.remainTimes,
                                                             row.additionTimes, isActivityOpen(*rule, clock, now) ? 1 : 0,
                                                             clock.secondsToNextLocalDay(now)})}});
        }
    }
    return {{"base_tollgate", std::move(base)},
            {"activity_tollgate", std::move(activity)},
            {"endless_tollgate", {{"max_score", endlessBest(db, uin)}}}};
}

// Walks the rules and not the stored records, so a tollgate never played appears with a fresh row
// and the day's full tries.
nlohmann::json activityTollgates(Database& db, std::int64_t uin, const GameRules& rules, const Clock& clock,
                                 std::int64_t now) {
    nlohmann::json list = nlohmann::json::array();
    std::int64_t today = clock.localDay(now);
    for (const auto& [id, rule] : rules.tollgates)
        if (tollgateKindOf(id) == TollgateKind::Activity)
            list.push_back(tollgateRecord(rule, tollgateToday(db, uin, rule, today), clock, now));
    return list;
}

std::int64_t endlessBest(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT max_score FROM endless WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

// Can be given the score of any run: with 900 stored, a 700 leaves 900 in place.
void saveEndlessBest(Database& db, std::int64_t uin, std::int64_t score) {
    db.prepare("INSERT INTO endless(uin, max_score) VALUES(?1, ?2) "
               "ON CONFLICT(uin) DO UPDATE SET max_score = MAX(max_score, excluded.max_score)")
        .bind(1, uin)
        .bind(2, score)
        .run();
}

// Equal scores are ordered by the lower uin, so the list does not change between calls. Players
// without a name and records without a star are passed over, and the list may hold fewer than
// three entries or none.
nlohmann::json tollgateRank(Database& db, std::int64_t tollgateId) {
    nlohmann::json rank = nlohmann::json::array();
    auto st = db.prepare(
        "SELECT p.dis_name, t.max_score, p.icon, p.uin FROM tollgate t JOIN player p ON p.uin = t.uin "
        "WHERE t.id = ?1 AND t.max_star > 0 AND p.dis_name IS NOT NULL ORDER BY t.max_score DESC, t.uin LIMIT 3");
    st.bind(1, tollgateId);
    while (st.step())
        rank.push_back({{"dis_name", st.getText(0)}, {"score", st.getInt(1)}, {"avtar", ""},
                        {"icon", std::to_string(st.getInt(2))}, {"uin", std::to_string(st.getInt(3))}});
    return rank;
}

} // namespace localserver
