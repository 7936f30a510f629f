/*
 * Answers the client's friend requests: energy gifts, asking, accepting, refusing and removing
 * friends, suggestions, name search and player details. addFriend only stores rows in
 * friend_request; a friendship comes about when the other player accepts through
 * updateUnacceptedFriend. Handlers that take id lists read them through idField or idList, which
 * drop repeats. Those that change data for a list first check every id and only then write, so a
 * refused request leaves nothing half done. Rows shown to the client are built from each player's
 * Standing, and ids without one are left out.
 */
#include "server/FriendRequests.hpp"

#include "server/ComputerFriends.hpp"
#include "server/FriendRanking.hpp"
#include "server/Heroes.hpp"
#include "server/Social.hpp"
#include "server/TaskCounts.hpp"

#include <algorithm>
#include <random>

namespace localserver {

namespace {

constexpr std::size_t MaxIds = MaxFriends;
constexpr std::size_t RecommendBatch = 6;
constexpr std::size_t MaxFound = 20;
constexpr std::size_t MaxQueryBytes = 32;

// A JSON list of 1 to 50 player ids, numbers or digit texts, each once (repeats are dropped).
std::optional<std::vector<std::int64_t>> idList(const nlohmann::json& value, bool allowEmpty = false) {
    // The size is tested before repeats are dropped, so a list longer than MaxIds is refused even
    // if few distinct ids are in it.
    if (!value.is_array() || value.size() > MaxIds || (!allowEmpty && value.empty())) return std::nullopt;
    std::vector<std::int64_t> ids;
    for (const auto& entry : value) {
        std::optional<std::int64_t> id;
        if (entry.is_string()) id = parseWhole(entry.get_ref<const std::string&>());
        else id = jsonWhole(entry, 1, INT64_MAX);
        // The lower bound matters for ids sent as text, since parseWhole is given no range here.
        if (!id || *id < 1) return std::nullopt;
        // [7, "7", 9] becomes 7 and 9. presentFriendStrength relies on this: its checks run before
        // any gift is recorded, so a repeated id would pass them twice and be paid and counted
        // twice.
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) ids.push_back(*id);
    }
    return ids;
}

// A missing field and a malformed list both give nothing, which the handlers answer with
// RequestDataError. allowEmpty lets an empty list through.
std::optional<std::vector<std::int64_t>> idField(GameCall& call, std::string_view key, bool allowEmpty = false) {
    auto field = call.jsonField(key, 4096);
    if (!field) return std::nullopt;
    return idList(*field, allowEmpty);
}

// `%`, `_` and the escape itself stand for themselves in a LIKE pattern escaped with `\`.
std::string likeLiteral(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Keeps the order of the ids given; the result is shorter than the list when an id has no
// standing.
nlohmann::json rowsOf(GameCall& call, const std::vector<std::int64_t>& uins) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::int64_t uin : uins)
        if (auto s = standingOf(call.db, call.ctx.rules, uin)) rows.push_back(friendRow(*s, call.now));
    return rows;
}

} // namespace

// One unsuitable friend refuses the whole request: the first loop checks all ids, the second gives
// the energy.
Answer presentFriendStrength(GameCall& call) {
    auto ids = idField(call, "friend_id");
    if (!ids) return Answer::fail(ErrorKey::RequestDataError);
    for (std::int64_t other : *ids) {
        if (!isFriend(call.db, call.uin, other)) return Answer::fail(ErrorKey::NotFriends);
        // A gift exactly GiftInterval old no longer blocks a new one.
        if (auto sent = lastGift(call.db, call.uin, other); sent && call.now - *sent < GiftInterval)
            return Answer::fail(ErrorKey::HaveGiftEnergy);
        auto friendRow = loadPlayer(call.db, other);
        if (!friendRow || friendRow->giftClose != 0) return Answer::fail(ErrorKey::ClosedEnergyGift);
    }
    const std::string giver = call.player().disName.value_or("");
    for (std::int64_t other : *ids) giveEnergy(call.db, call.ctx.rules, call.uin, giver, other, call.now);
    // Counts one per friend given to, so three distinct ids add 3 to the task.
    countTask(countingOf(call), TaskCode::EnergyGifts, static_cast<std::int64_t>(ids->size()));
    return Answer::ok(nlohmann::json::object());
}

// State 0 accepts a waiting request and -1 refuses it. The request must run from the other player
// to the caller, so nobody can accept one they sent themselves.
Answer updateUnacceptedFriend(GameCall& call) {
    auto other = call.intField("id", 1, INT64_MAX);
    auto state = call.intField("state", -1, 0);
    if (!other || !state) return Answer::fail(ErrorKey::RequestDataError);
    auto st = call.db.prepare("SELECT 1 FROM friend_request WHERE from_uin = ?1 AND to_uin = ?2");
    st.bind(1, *other).bind(2, call.uin);
    if (!st.step()) return Answer::fail(ErrorKey::NoFriendRequest);
    if (*state == 0) {
        // Both lists need room, as the friendship counts for both sides. On failure the request
        // stays and can be accepted later; refusing needs no room.
        if (friendCount(call.db, call.uin) >= MaxFriends || friendCount(call.db, *other) >= MaxFriends)
            return Answer::fail(ErrorKey::FriendListFull);
        makeFriends(call.db, call.uin, *other);
    } else {
        call.db.prepare("DELETE FROM friend_request WHERE from_uin = ?1 AND to_uin = ?2").bind(1, *other).bind(2, call.uin).run();
    }
    // Read after the change, so the answered request is no longer counted among those the client
    // shows.
    return Answer::ok({{"unfd_cnt", pendingRequests(call.db, call.uin)}});
}

Answer getRecommendFriend(GameCall& call) {
    std::vector<std::int64_t> pool;
    // Leaves out the caller, their friends and players they have already asked. Someone who has
    // asked the caller can still be suggested.
    auto st = call.db.prepare(
        "SELECT p.uin FROM player p WHERE p.dis_name IS NOT NULL AND p.uin != ?1 "
        "AND p.uin NOT IN (SELECT friend_uin FROM friend WHERE uin = ?1) "
        "AND p.uin NOT IN (SELECT to_uin FROM friend_request WHERE from_uin = ?1) ORDER BY p.uin");
    st.bind(1, call.uin);
    while (st.step()) pool.push_back(st.getInt(0));
    // The whole pool is shuffled before it is cut, so every candidate has a chance; cutting first
    // would always suggest the lowest ids. A pool of six or fewer is shown whole.
    std::shuffle(pool.begin(), pool.end(), call.ctx.random);
    if (pool.size() > RecommendBatch) pool.resize(RecommendBatch);
    return Answer::ok({{"recommend", rowsOf(call, pool)}});
}

Answer queryUser(GameCall& call) {
    const std::string* name = call.textField("name", MaxQueryBytes);
    if (!name || name->empty()) return Answer::fail(ErrorKey::RequestDataError);
    std::vector<std::int64_t> found;
    auto st = call.db.prepare(
        "SELECT uin FROM player WHERE dis_name LIKE ?1 ESCAPE '\\' AND uin != ?2 ORDER BY uin LIMIT ?3");
    // The blank-free "%" on both sides finds the text anywhere in a name.
    st.bind(1, "%" + likeLiteral(*name) + "%").bind(2, call.uin).bind(3, static_cast<std::int64_t>(MaxFound));
    while (st.step()) found.push_back(st.getInt(0));
    // LIKE folds ASCII case; the search is case-exact.
    std::vector<std::int64_t> exact;
    // Searching "An" makes LIKE return both "Ana" and "Dana"; only "Ana" contains the exact text
    // and is kept.
    for (std::int64_t uin : found)
        if (auto s = standingOf(call.db, call.ctx.rules, uin); s && s->disName.find(*name) != std::string::npos)
            exact.push_back(uin);
    return Answer::ok({{"user", rowsOf(call, exact)}});
}

Answer addFriend(GameCall& call) {
    // An empty list is allowed here: it passes every check, writes nothing and gets the plain
    // success answer, even when the caller's own list is full.
    auto ids = idField(call, "friends", true);
    if (!ids) return Answer::fail(ErrorKey::RequestDataError);
    const std::int64_t mine = friendCount(call.db, call.uin);
    if (!ids->empty() && mine >= MaxFriends) return Answer::fail(ErrorKey::FriendListFull);
    for (std::int64_t other : *ids) {
        if (other == call.uin) return Answer::fail(ErrorKey::AddSelf);
        if (!isNamedPlayer(call.db, other)) return Answer::fail(ErrorKey::RequestDataError);
        if (isFriend(call.db, call.uin, other)) return Answer::fail(ErrorKey::AlreadyFriends);
        // The computer players befriend every player who asks; nobody reads their own lists.
        if (!isComputerPlayer(call.db, other) && friendCount(call.db, other) >= MaxFriends)
            return Answer::fail(ErrorKey::FriendListFull);
    }
    // Where a request row already conflicts with the new one, the insert is skipped and the older
    // row keeps its created_at.
    for (std::int64_t other : *ids)
        call.db.prepare("INSERT OR IGNORE INTO friend_request(from_uin, to_uin, created_at) VALUES(?1, ?2, ?3)")
            .bind(1, call.uin)
            .bind(2, other)
            .bind(3, call.now)
            .run();
    return Answer::ok(nlohmann::json::object());
}

Answer deleteFriend(GameCall& call) {
    auto ids = idField(call, "ids");
    if (!ids) return Answer::fail(ErrorKey::RequestDataError);
    for (std::int64_t other : *ids)
        if (!isFriend(call.db, call.uin, other)) return Answer::fail(ErrorKey::NotFriends);
    for (std::int64_t other : *ids) {
        // A friendship may be stored from either side, so both directions go at once; leaving one
        // would keep the caller in the other player's list.
        call.db.prepare("DELETE FROM friend WHERE (uin = ?1 AND friend_uin = ?2) OR (uin = ?2 AND friend_uin = ?1)")
            .bind(1, call.uin)
            .bind(2, other)
            .run();
        // The day's gifts stay with the pair: deleting and adding a friend again gives no new one.
    }
    return Answer::ok(nlohmann::json::object());
}

Answer getUserBasicInfo(GameCall& call) {
    auto users = call.jsonField("users", 4096);
    if (!users || !users->is_object() || !users->contains("id")) return Answer::fail(ErrorKey::RequestDataError);
    // The default allowEmpty applies, so an empty id list is refused.
    auto ids = idList((*users)["id"]);
    if (!ids) return Answer::fail(ErrorKey::RequestDataError);
    nlohmann::json list = nlohmann::json::array();
    for (std::int64_t uin : *ids) {
        auto s = standingOf(call.db, call.ctx.rules, uin);
        // Unknown ids are skipped without an error. The client must match entries by "id", not by
        // their position in the request.
        if (!s) continue;
        nlohmann::json team = nlohmann::json::array();
        auto st = call.db.prepare("SELECT tower_id FROM team WHERE uin = ?1 ORDER BY pos");
        st.bind(1, uin);
        std::vector<std::int64_t> heroes;
        while (st.step()) heroes.push_back(st.getInt(0));
        for (std::int64_t hero : heroes)
            if (auto record = towerRecord(call.db, uin, hero); !record.is_null()) team.push_back(std::move(record));
        nlohmann::json info = {{"dis_name", s->disName}, {"atk", s->power}, {"level", s->level}, {"avtar", ""},
                               {"icon", s->icon}, {"tower", std::move(team)}, {"pvp_rank", 0}};
        // The three optional parts are sent only when above 0, so a missing key means no progress
        // there.
        if (s->level1 > 0) info["max_tollgate"] = s->level1;
        // The elite number is sent without its offset of 2000: a level2 of 2015 goes out as 15.
        if (s->level2 > 0) info["elite_max_tollgate"] = s->level2 - 2000;
        if (s->endless > 0) {
            info["endless_max_score"] = s->endless;
            // The rank comes from the kept world ranking, not from the Standing loaded above, so
            // it depends on refreshStanding having run since the last change.
            info["endless_rank"] = worldRank(call.db, "endless", uin);
        }
        list.push_back({{"id", std::to_string(uin)}, {"info", std::move(info)}});
    }
    return Answer::ok({{"user_info", std::move(list)}});
}

} // namespace localserver
