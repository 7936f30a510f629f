/*
 * Checks a posted batch of usage events and stores it for the account. postBehavior passes each
 * entry through readEvent before the first insert, so one bad entry refuses the batch with nothing
 * written. After the inserts it trims the account's older rows.
 */
#include "server/UsageLog.hpp"

#include <optional>
#include <string>
#include <vector>

namespace localserver {

namespace {

struct UsageEvent {
    std::int64_t ts = 0;
    std::int64_t code = 0;
    std::optional<std::string> note;
};

std::optional<UsageEvent> readEvent(const nlohmann::json& item) {
    if (!item.is_object()) return std::nullopt;
    const auto ts = item.find("ts");
    const auto id = item.find("id");
    if (ts == item.end() || id == item.end() || !ts->is_number_integer() || !id->is_number_integer()) return std::nullopt;
    UsageEvent event{ts->get<std::int64_t>(), id->get<std::int64_t>(), std::nullopt};
    // The game's codes are four-digit numbers; a time before 2000 or past 2100 is no clock's.
    if (event.code < 1 || event.code > 99'999 || event.ts < 946'684'800 || event.ts > 4'102'444'800) return std::nullopt;
    if (const auto note = item.find("backup"); note != item.end()) {
        // A note that is no string is kept as its JSON text, so the size limit applies to what is
        // stored.
        std::string text = note->is_string() ? note->get<std::string>() : note->dump();
        if (text.size() > MaxUsageNoteBytes) return std::nullopt;
        event.note = std::move(text);
    }
    return event;
}

} // namespace

Answer postBehavior(GameCall& call) {
    const auto batch = call.jsonField("behavior", MaxUsageBatchBytes);
    if (!batch || !batch->is_array() || batch->size() > MaxUsageBatchEntries) return Answer::fail(ErrorKey::RequestDataError);
    std::vector<UsageEvent> events;
    events.reserve(batch->size());
    for (const auto& item : *batch) {
        auto event = readEvent(item);
        if (!event) return Answer::fail(ErrorKey::RequestDataError);
        events.push_back(std::move(*event));
    }
    for (const UsageEvent& event : events) {
        auto insert = call.db.prepare(
            "INSERT INTO usage_event(uin, ts, code, note, received_at) VALUES(?1, ?2, ?3, ?4, ?5)");
        insert.bind(1, call.uin).bind(2, event.ts).bind(3, event.code).bind(5, call.now);
        if (event.note) insert.bind(4, *event.note);
        else insert.bindNull(4);
        insert.run();
    }
    // The offset finds the newest row beyond those kept. With 2003 rows it is the third oldest,
    // which goes with the two before it; with 2000 or fewer the subquery is NULL and nothing is
    // deleted.
    call.db
        .prepare("DELETE FROM usage_event WHERE uin = ?1 AND id <= "
                 "(SELECT id FROM usage_event WHERE uin = ?1 ORDER BY id DESC LIMIT 1 OFFSET ?2)")
        .bind(1, call.uin)
        .bind(2, UsageEventsKept)
        .run();
    return Answer::ok(nlohmann::json::object());
}

} // namespace localserver
