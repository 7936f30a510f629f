// The usage-event log: what the player does in the interface, numbered and posted in batches.
#pragma once
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Behavior {

// One queued event: the clock in whole seconds, the event's code and the caller's note
// (null when none was given; a text, a switch value or false otherwise).
struct Entry {
    long long ts = 0;
    int id = 0;
    nlohmann::json backup;
};

// Entries logged and not yet posted, in logging order.
inline std::vector<Entry> data;

// The fixed code of an event name (names match exactly, misspellings included); nothing for a
// name outside the table.
[[nodiscard]] std::optional<int> codeOf(std::string_view name);

// Queues the event and posts the whole queue when asked to (`flushNow`) or when it holds more than
// 50 entries, but only once the game server's address is known; until then entries wait. A name
// outside the table is ignored, also with `flushNow`.
void logEvent(std::string_view name, nlohmann::json note = nullptr, bool flushNow = false);

// The queue as the server reads it: a JSON array of {"ts", "id"[, "backup"]}.
[[nodiscard]] std::string encodeQueue();

// Set by the server link: whether the game server's address (Server.GameUrl) is known, and its
// silent transport, given the request path and its form fields. The answer is never looked at;
// the queue is emptied as soon as the request is handed over.
using Post = std::function<void(const std::string& path, const std::vector<std::pair<std::string, std::string>>& fields)>;
void setServerLink(std::function<bool()> gameUrlKnown, Post post);

// Empty queue, no server link (tests).
void reset();

}  // namespace Behavior
