// An account's backpack: tool, hero-piece and material counts and the unworn equipment, with the
// `BackpackRecord` of the login and the `update_backpack` section of later answers.
#pragma once

#include "server/PlayerRecord.hpp"
#include "server/Sqlite.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace localserver {

enum class CounterKind : int { Tool = 1, Piece = 2, Material = 3 };

[[nodiscard]] std::int64_t counterOf(Database& db, std::int64_t uin, CounterKind kind, std::string_view id);

// What one request changed, sent as `update_backpack`: new absolute counts and equipment added or removed.
class BackpackUpdate {
public:
    void counter(CounterKind kind, std::string_view id, std::int64_t count);
    void itemAdded(std::int64_t uuid, std::string_view equipId, std::int64_t exp);
    void itemRemoved(std::int64_t uuid);
    [[nodiscard]] bool empty() const;
    [[nodiscard]] nlohmann::json toJson() const;

private:
    std::map<std::string, std::int64_t> tools_, pieces_, materials_;
    nlohmann::json added_ = nlohmann::json::array();
    nlohmann::json removed_ = nlohmann::json::array();
};

// Changes a count by `delta` (never below 0) and records the new count; returns it.
std::int64_t addCounter(Database& db, std::int64_t uin, CounterKind kind, std::string_view id, std::int64_t delta,
                        BackpackUpdate& update);
// Puts a new unworn item into the bag; returns its uuid.
std::int64_t addItem(Database& db, PlayerRow& player, std::string_view equipId, BackpackUpdate& update);

// The login's backpack section.
[[nodiscard]] nlohmann::json backpackSection(Database& db, std::int64_t uin);

} // namespace localserver
