// Heroes, worn items and the team of an account.
#include "server/Heroes.hpp"

namespace localserver {

// The first three characters, the T and the two type digits, are kept and the rest is replaced by
// "01". An id heroTypeOf gives 0 for comes back unchanged.
std::string prototypeOf(std::string_view towerId) {
    if (heroTypeOf(towerId) == 0) return std::string(towerId);
    return std::string(towerId.substr(0, 3)) + "01";
}

// Only the first five characters are looked at, so a suffix such as "_3" is accepted unread. Type
// digits "00" also give 0, the same answer as a malformed id.
int heroTypeOf(std::string_view towerId) {
    if (towerId.size() < 5 || towerId[0] != 'T') return 0;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(towerId[1]) || !digit(towerId[2]) || !digit(towerId[3]) || !digit(towerId[4])) return 0;
    return (towerId[1] - '0') * 10 + (towerId[2] - '0');
}

// Takes four ids from the player's counter, one for the hero and then one per item. The type goes
// into the equipment id without a leading zero: "T1401" wears "14B1S1T1", "T0401" wears "4B1S1T1".
std::int64_t addHero(Database& db, PlayerRow& player, std::string_view towerId, std::int64_t level) {
    std::int64_t heroId = player.takeId();
    db.prepare("INSERT INTO tower(uin, id, no, lvl) VALUES(?1, ?2, ?3, ?4)")
        .bind(1, player.uin)
        .bind(2, heroId)
        .bind(3, towerId)
        .bind(4, level)
        .run();
    // Every hero wears one item per slot: its type's star-1 branch-1 weapon, off-hand and hat.
    std::string type = std::to_string(heroTypeOf(towerId));
    auto insert = db.prepare("INSERT INTO item(uin, uuid, equip_id, exp, tower_id, slot) VALUES(?1, ?2, ?3, 0, ?4, ?5)");
    for (int slot = 1; slot <= 3; ++slot) {
        // SQLite refuses new bindings on a statement that has been stepped until it is reset.
        insert.reset();
        insert.bind(1, player.uin)
            .bind(2, player.takeId())
            .bind(3, type + "B" + std::to_string(slot) + "S1T1")
            .bind(4, heroId)
            .bind(5, slot)
            .run();
    }
    return heroId;
}

// The type is worked out here rather than in SQL, so this walks the account's heroes and the
// lowest id wins. The argument must already be a prototype: "T1403" matches no well-formed id,
// since those reduce to "T1401".
std::optional<std::int64_t> heroOfType(Database& db, std::int64_t uin, std::string_view prototype) {
    auto st = db.prepare("SELECT id, no FROM tower WHERE uin = ?1 ORDER BY id");
    st.bind(1, uin);
    while (st.step())
        if (prototypeOf(st.getText(1)) == prototype) return st.getInt(0);
    return std::nullopt;
}

// Replaces the whole team: positions count from 1 in the order given, and an empty list leaves the
// account without a team.
void setTeam(Database& db, std::int64_t uin, const std::vector<std::int64_t>& heroIds) {
    db.prepare("DELETE FROM team WHERE uin = ?1").bind(1, uin).run();
    auto insert = db.prepare("INSERT INTO team(uin, pos, tower_id) VALUES(?1, ?2, ?3)");
    int pos = 1;
    for (std::int64_t id : heroIds) {
        insert.reset();
        insert.bind(1, uin).bind(2, pos++).bind(3, id).run();
    }
}

// Gives JSON null when the account owns no hero with this id.
nlohmann::json towerRecord(Database& db, std::int64_t uin, std::int64_t heroId) {
    auto hero = db.prepare("SELECT no, lvl FROM tower WHERE uin = ?1 AND id = ?2");
    hero.bind(1, uin).bind(2, heroId);
    if (!hero.step()) return nullptr;
    nlohmann::json record = {{"id", heroId}, {"no", hero.getText(0)}, {"lvl", hero.getInt(1)}};
    nlohmann::json equipment = nlohmann::json::array();
    auto items = db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id = ?2 ORDER BY slot");
    items.bind(1, uin).bind(2, heroId);
    // Each item is its own one-key object, its uuid turned to text because JSON keys are strings,
    // as in {"1001": ["14B1S1T1", 0]}.
    while (items.step())
        equipment.push_back({{std::to_string(items.getInt(0)), nlohmann::json::array({items.getText(1), items.getInt(2)})}});
    record["equipment"] = std::move(equipment);
    return record;
}

nlohmann::json teamList(Database& db, std::int64_t uin) {
    nlohmann::json team = nlohmann::json::array();
    auto st = db.prepare("SELECT pos, tower_id FROM team WHERE uin = ?1 ORDER BY pos");
    st.bind(1, uin);
    while (st.step()) team.push_back({{"pos", st.getInt(0)}, {"id", st.getInt(1)}});
    return team;
}

nlohmann::json towerSection(Database& db, std::int64_t uin) {
    nlohmann::json heroes = nlohmann::json::array();
    // The ids are gathered first, so this query is finished before towerRecord runs its own for
    // each hero.
    std::vector<std::int64_t> ids;
    {
        auto st = db.prepare("SELECT id FROM tower WHERE uin = ?1 ORDER BY id");
        st.bind(1, uin);
        while (st.step()) ids.push_back(st.getInt(0));
    }
    for (std::int64_t id : ids) heroes.push_back(towerRecord(db, uin, id));
    return {{"hero", std::move(heroes)}, {"select", teamList(db, uin)}};
}

} // namespace localserver
