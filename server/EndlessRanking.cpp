/*
 * Ranks a player by counting the `endless` rows that stand ahead of theirs, and turns a fixed
 * table of tiers into the rows sent to the client. The request handler first checks that the
 * caller asks about itself, then answers with the rank and the whole table. The rank is counted
 * afresh on each request. The caller's own tier is not picked out here: the rank and the tier
 * ranges go out side by side.
 */
#include "server/EndlessRanking.hpp"

#include "server/Sqlite.hpp"

#include <array>
#include <string_view>

namespace localserver {
namespace {

struct Tier {
    int id;
    int first, last;
    std::array<int, 3> kind;
    std::array<std::string_view, 3> item;
    std::array<int, 3> amount;
};

// The weekly tiers; kind 3 is an item (a kill item, by its tool id).
constexpr std::array<Tier, 6> kTiers{{
    {1, 1, 1, {1, 2, 3}, {"", "", "DJ002"}, {100000, 200, 5}},
    {2, 2, 2, {1, 2, 3}, {"", "", "DJ002"}, {80000, 150, 4}},
    {3, 3, 3, {1, 2, 3}, {"", "", "DJ002"}, {60000, 120, 3}},
    {4, 4, 10, {1, 2, 3}, {"", "", "DJ002"}, {40000, 80, 2}},
    {5, 11, 50, {1, 2, 0}, {"", "", ""}, {20000, 40, 0}},
    {6, 51, 1000000, {1, 0, 0}, {"", "", ""}, {10000, 0, 0}},
}};

constexpr int kEndlessRanking = 3;

} // namespace

// With scores 500 (uin 7), 500 (uin 9) and 300 (uin 2), uin 9 has one row ahead and ranks 2, while
// uin 2 ranks 3.
std::int64_t endlessRank(Database& db, std::int64_t uin) {
    auto own = db.prepare("SELECT max_score FROM endless WHERE uin = ?1 AND max_score > 0");
    own.bind(1, uin);
    if (!own.step()) return 0;
    const std::int64_t score = own.getInt(0);
    auto ahead = db.prepare("SELECT COUNT(*) FROM endless WHERE max_score > ?1 OR (max_score = ?1 AND uin < ?2)");
    ahead.bind(1, score).bind(2, uin);
    ahead.step();
    return ahead.getInt(0) + 1;
}

nlohmann::json endlessRewardConfig() {
    nlohmann::json rows = nlohmann::json::array();
    for (const Tier& t : kTiers) {
        nlohmann::json row = {t.id, kEndlessRanking, t.first, t.last, "endless_week_" + std::to_string(t.id)};
        // Unused reward slots are written out too, so a row keeps its 5 + 3 * 3 = 14 values.
        for (size_t r = 0; r < 3; ++r) {
            row.push_back(t.kind[r]);
            row.push_back(std::string(t.item[r]));
            row.push_back(t.amount[r]);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Answer getEndlessRankRewardConfig(GameCall& call) {
    auto uin = call.intField("UIN", 1, INT64_MAX);
    if (!uin) return Answer::fail(ErrorKey::RequestDataError);
    // Another player's rank is theirs to ask for.
    if (*uin != call.uin) return Answer::fail(ErrorKey::InvalidRequest);
    return Answer::ok({{"rank", endlessRank(call.db, call.uin)}, {"config", endlessRewardConfig()}});
}

} // namespace localserver
