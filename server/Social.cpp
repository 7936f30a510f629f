/*
 * Keeps the friend, friend request and gift rows, and turns stored progress into the standings and
 * JSON rows that lists and rankings show. friendSection and cobattleSection both walk friendsOf
 * and ask standingOf about each id, leaving out an id that has no standing. standingOf takes the
 * progress of a seeded player from its computer_player row and works out anybody else's from
 * tollgates, endless scores and sessions. Nothing here opens a transaction, so functions that
 * write several rows rely on the caller's.
 */
#include "server/Social.hpp"

#include "server/Heroes.hpp"
#include "server/Mail.hpp"
#include "server/Names.hpp"
#include "server/PlayerRecord.hpp"

#include <algorithm>
#include <array>

namespace localserver {

// One direction is enough to ask for, because makeFriends stores the pair both ways.
bool isFriend(Database& db, std::int64_t uin, std::int64_t other) {
    auto st = db.prepare("SELECT 1 FROM friend WHERE uin = ?1 AND friend_uin = ?2");
    st.bind(1, uin).bind(2, other);
    return st.step();
}

std::int64_t friendCount(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT COUNT(*) FROM friend WHERE uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

std::vector<std::int64_t> friendsOf(Database& db, std::int64_t uin) {
    std::vector<std::int64_t> out;
    auto st = db.prepare("SELECT friend_uin FROM friend WHERE uin = ?1 ORDER BY friend_uin");
    st.bind(1, uin);
    while (st.step()) out.push_back(st.getInt(0));
    return out;
}

// A player row can exist before its name is chosen; dis_name is NULL until then, and standingOf
// turns such a player away as well.
bool isNamedPlayer(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT 1 FROM player WHERE uin = ?1 AND dis_name IS NOT NULL");
    st.bind(1, uin);
    return st.step();
}

// No row gives nullopt rather than 0, so "never given" can't be mistaken for a time.
std::optional<std::int64_t> lastGift(Database& db, std::int64_t uin, std::int64_t other) {
    auto st = db.prepare("SELECT sent_at FROM friend_gift WHERE uin = ?1 AND friend_uin = ?2");
    st.bind(1, uin).bind(2, other);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// Both directions are written, since the other queries look only at the uin side. Pairs already
// stored are ignored, so a repeated call changes nothing. MaxFriends is not looked at here and has
// to be checked before the call.
void makeFriends(Database& db, std::int64_t a, std::int64_t b) {
    for (auto [one, other] : {std::pair{a, b}, std::pair{b, a}})
        db.prepare("INSERT OR IGNORE INTO friend(uin, friend_uin) VALUES(?1, ?2)").bind(1, one).bind(2, other).run();
    db.prepare("DELETE FROM friend_request WHERE (from_uin = ?1 AND to_uin = ?2) OR (from_uin = ?2 AND to_uin = ?1)")
        .bind(1, a)
        .bind(2, b)
        .run();
}

// Records the time without comparing it with GiftInterval, so the caller decides first whether a
// gift is due. The row is directed: a gift from one friend leaves the other's own turn untouched.
void giveEnergy(Database& db, const GameRules& rules, std::int64_t from, const std::string& fromName, std::int64_t to,
                std::int64_t now) {
    db.prepare("INSERT OR REPLACE INTO friend_gift(uin, friend_uin, sent_at) VALUES(?1, ?2, ?3)")
        .bind(1, from)
        .bind(2, to)
        .bind(3, now)
        .run();
    sendGiftMail(db, rules, to, fromName, now);
}

// Heroes of levels 12, 11 and 10 give 300 + 20 * 33 = 960. The join passes over a team slot whose
// tower row is gone, and COALESCE turns the NULL sum of an empty team into 0.
std::int64_t teamPower(Database& db, std::int64_t uin) {
    auto st = db.prepare(
        "SELECT COALESCE(SUM(100 + 20 * t.lvl), 0) FROM team m JOIN tower t ON t.uin = m.uin AND t.id = m.tower_id "
        "WHERE m.uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

std::optional<Standing> standingOf(Database& db, const GameRules& rules, std::int64_t uin) {
    auto player = loadPlayer(db, uin);
    if (!player || !player->disName) return std::nullopt;
    Standing s;
    s.uin = uin;
    s.disName = *player->disName;
    s.icon = player->icon;
    s.level = rules.upgrade.playerLevel(player->exp);
    s.giftClose = player->giftClose;
    s.power = teamPower(db, uin);
    // Name, icon, level and power above come from the same tables for everybody; only progress and
    // last login differ. The early return keeps the queries below from overwriting the seeded
    // figures.
    auto computer = db.prepare(
        "SELECT last_login, level1, level2, stars, endless_score, activity_score FROM computer_player WHERE uin = ?1");
    computer.bind(1, uin);
    if (computer.step()) {
        s.lastLogin = computer.getInt(0);
        s.level1 = computer.getInt(1);
        s.level2 = computer.getInt(2);
        s.stars = computer.getInt(3);
        s.endless = computer.getInt(4);
        s.activity = computer.getInt(5);
        return s;
    }
    // Ids below 2000 are normal tollgates, those between 2000 and 3000 elite. With 3 stars on 12
    // and 2 on 2003 this yields level1 12, level2 2003 and stars 5. A tollgate without a star
    // counts for nothing.
    auto st = db.prepare(
        "SELECT COALESCE(MAX(CASE WHEN id < 2000 THEN id END), 0), "
        "COALESCE(MAX(CASE WHEN id > 2000 AND id < 3000 THEN id END), 0), "
        "COALESCE(SUM(CASE WHEN id < 3000 THEN max_star END), 0) "
        "FROM tollgate WHERE uin = ?1 AND max_star > 0");
    st.bind(1, uin);
    if (st.step()) {
        s.level1 = st.getInt(0);
        s.level2 = st.getInt(1);
        s.stars = st.getInt(2);
    }
    auto activity = db.prepare("SELECT COALESCE(SUM(max_score), 0) FROM tollgate WHERE uin = ?1 AND id >= 20000");
    activity.bind(1, uin);
    if (activity.step()) s.activity = activity.getInt(0);
    auto endless = db.prepare("SELECT max_score FROM endless WHERE uin = ?1");
    endless.bind(1, uin);
    if (endless.step()) s.endless = endless.getInt(0);
    // MAX is NULL for an account with no session left, and then its creation time stands in.
    // Replaced sessions count too. checkSession writes last_seen at most once a minute, so the
    // value may lag a little.
    auto seen = db.prepare(
        "SELECT COALESCE((SELECT MAX(last_seen) FROM session WHERE uin = ?1), "
        "(SELECT created_at FROM account WHERE uin = ?1), 0)");
    seen.bind(1, uin);
    if (seen.step()) s.lastLogin = seen.getInt(0);
    return s;
}

// Readers go by position, so entries must keep their places: 8 without gift, 11 with it. The time
// since the last login is held at 0 or more in case lastLogin lies after now.
nlohmann::json friendRow(const Standing& s, std::int64_t now, std::optional<int> gift) {
    nlohmann::json row = {s.level, s.icon, std::to_string(s.uin), s.disName, "", "", std::max<std::int64_t>(0, now - s.lastLogin),
                          s.power};
    if (gift) {
        row.push_back(*gift);
        row.push_back(0);
        row.push_back("");
    }
    return row;
}

std::int64_t pendingRequests(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT COUNT(*) FROM friend_request WHERE to_uin = ?1");
    st.bind(1, uin);
    return st.step() ? st.getInt(0) : 0;
}

nlohmann::json friendSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now) {
    nlohmann::json friends = nlohmann::json::array();
    for (std::int64_t other : friendsOf(db, uin)) {
        auto s = standingOf(db, rules, other);
        if (!s) continue;
        // Given today wins over a friend's refusal: the row shows what this player did.
        const auto sent = lastGift(db, uin, other);
        // 2 means already given, 1 that the friend refuses gifts, 0 that one can be sent. The
        // interval rolls and ignores midnight: a gift 86399 seconds old still gives 2, one of
        // 86400 no longer does.
        const int gift = sent && now - *sent < GiftInterval ? 2 : s->giftClose != 0 ? 1 : 0;
        friends.push_back(friendRow(*s, now, gift));
    }
    nlohmann::json unaccepted = nlohmann::json::array();
    auto st = db.prepare("SELECT from_uin FROM friend_request WHERE to_uin = ?1 ORDER BY created_at, from_uin");
    st.bind(1, uin);
    // The ids are read to the end first, so this query is finished before standingOf runs its own.
    std::vector<std::int64_t> askers;
    while (st.step()) askers.push_back(st.getInt(0));
    for (std::int64_t other : askers)
        if (auto s = standingOf(db, rules, other)) unaccepted.push_back(friendRow(*s, now, static_cast<int>(s->giftClose != 0)));
    return {{"friend", std::move(friends)}, {"unaccepted", std::move(unaccepted)}};
}

// Strongest means highest level; on a tie the hero with the lower team position is lent.
std::optional<std::int64_t> lentHero(Database& db, std::int64_t friendUin) {
    auto st = db.prepare(
        "SELECT t.id FROM team m JOIN tower t ON t.uin = m.uin AND t.id = m.tower_id WHERE m.uin = ?1 "
        "ORDER BY t.lvl DESC, m.pos LIMIT 1");
    st.bind(1, friendUin);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

nlohmann::json cobattleSection(Database& db, const GameRules& rules, std::int64_t uin) {
    nlohmann::json rows = nlohmann::json::array();
    for (std::int64_t other : friendsOf(db, uin)) {
        auto s = standingOf(db, rules, other);
        if (!s) continue;
        if (auto hero = lentHero(db, other))
            rows.push_back({std::to_string(other), s->disName, s->icon, 0, towerRecord(db, other, *hero)});
    }
    return rows;
}

namespace {

// The hero numbers become real tower and team rows, so power is computed as for anyone; the
// progress numbers go to computer_player unchanged.
struct ComputerPlayer {
    const char* name;
    int icon;
    int heroes;     // team size
    int heroLevel;
    int level1;     // furthest normal tollgate
    int level2;     // furthest elite tollgate (0 none)
    int endless;
    int activity;
    int awayHours;  // since the last login, at the first start
};

// A fixed set, so every new server's rankings read the same.
constexpr std::array<ComputerPlayer, 12> Computers{{
    {"Sprout", 2, 5, 12, 24, 2006, 18400, 5200, 1},
    {"Pumpkin Pip", 5, 5, 10, 19, 2003, 15100, 4100, 3},
    {"Radish Rae", 7, 4, 9, 16, 0, 12800, 3300, 7},
    {"Bean Bo", 3, 4, 8, 14, 0, 9900, 2600, 20},
    {"Leek Lou", 9, 3, 7, 12, 0, 8600, 0, 30},
    {"Pepper Peg", 11, 5, 11, 21, 2004, 16700, 4800, 50},
    {"Carrot Cal", 1, 3, 5, 8, 0, 4200, 0, 80},
    {"Onion Ola", 4, 4, 6, 10, 0, 6100, 1200, 120},
    {"Melon Max", 6, 3, 4, 6, 0, 2500, 0, 170},
    {"Cabbage Cy", 8, 3, 3, 4, 0, 1200, 0, 200},
    {"Tomato Tia", 10, 5, 9, 17, 2001, 13500, 3900, 400},
    {"Garlic Gus", 12, 3, 2, 3, 0, 600, 0, 900},
}};

} // namespace

// The meta row makes later starts return at once. It is written last, in the same transaction as
// the players, so a failed start leaves neither behind.
void seedComputerPlayers(Database& db, const GameRules& rules, std::int64_t now) {
    {
        auto done = db.prepare("SELECT 1 FROM meta WHERE key = 'computer_players'");
        if (done.step()) return;
    }
    for (const ComputerPlayer& c : Computers) {
        const std::string key = std::string("computer-player:") + c.name;
        auto found = db.prepare("SELECT 1 FROM account WHERE login_key = ?1");
        found.bind(1, key);
        // A name already in use drops that computer player for good, as the meta row is written
        // regardless.
        if (found.step() || isNameTaken(db, c.name)) continue;
        db.prepare("INSERT INTO account(login_key, created_at) VALUES(?1, ?2)").bind(1, key).bind(2, now).run();
        PlayerRow player;
        // Must be read before another insert, or it would no longer be the account's id.
        player.uin = db.lastInsertId();
        player.disName = c.name;
        player.icon = c.icon;
        player.randIcon = c.icon;
        insertPlayer(db, player);
        std::vector<std::int64_t> team;
        // Levels step down in threes: heroLevel 12 with five heroes asks for 12, 11, 10, 12, 11.
        // The team is smaller when the rules list fewer starting heroes.
        for (std::size_t i = 0; i < rules.newAccount.heroes.size() && team.size() < static_cast<std::size_t>(c.heroes); ++i)
            team.push_back(addHero(db, player, rules.newAccount.heroes[i], c.heroLevel - static_cast<int>(i % 3)));
        setTeam(db, player.uin, team);
        savePlayer(db, player);
        // Stars are made to fit the progress: level1 24 and level2 2006 give 24 * 3 - 2 + 6 * 2 =
        // 82. The last login is fixed here, so these players appear away for longer as time
        // passes.
        db.prepare(
              "INSERT INTO computer_player(uin, last_login, level1, level2, stars, endless_score, activity_score) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)")
            .bind(1, player.uin)
            .bind(2, now - static_cast<std::int64_t>(c.awayHours) * 3600)
            .bind(3, c.level1)
            .bind(4, c.level2)
            .bind(5, c.level1 * 3 - 2 + (c.level2 > 0 ? (c.level2 - 2000) * 2 : 0))
            .bind(6, c.endless)
            .bind(7, c.activity)
            .run();
    }
    // Only the key's presence is tested above, not its value.
    db.prepare("INSERT INTO meta(key, value) VALUES('computer_players', '12')").run();
}

} // namespace localserver
