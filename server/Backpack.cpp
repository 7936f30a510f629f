// Backpack counts and unworn equipment of an account.
#include "server/Backpack.hpp"

#include <algorithm>

namespace localserver {

namespace {

// Builds a list of objects with one key each, such as [{"a": 3}, {"b": 1}], not one object with
// all ids. The map puts the ids in order.
nlohmann::json countList(const std::map<std::string, std::int64_t>& counts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, count] : counts) list.push_back({{id, count}});
    return list;
}

} // namespace

// A missing row means 0, and reading does not create one.
std::int64_t counterOf(Database& db, std::int64_t uin, CounterKind kind, std::string_view id) {
    auto st = db.prepare("SELECT count FROM counter WHERE uin = ?1 AND kind = ?2 AND id = ?3");
    st.bind(1, uin).bind(2, static_cast<int>(kind)).bind(3, id);
    return st.step() ? st.getInt(0) : 0;
}

// Stores the new total, not the change, so a second call for the same id replaces the first: 5 and
// then 4 sends 4. A total of 0 is kept and sent as well.
void BackpackUpdate::counter(CounterKind kind, std::string_view id, std::int64_t count) {
    auto& map = kind == CounterKind::Tool ? tools_ : kind == CounterKind::Piece ? pieces_ : materials_;
    map[std::string(id)] = count;
}

// The pair is the equip id followed by the experience, the same order backpackSection uses.
void BackpackUpdate::itemAdded(std::int64_t uuid, std::string_view equipId, std::int64_t exp) {
    added_.push_back({{std::to_string(uuid), nlohmann::json::array({std::string(equipId), exp})}});
}

void BackpackUpdate::itemRemoved(std::int64_t uuid) { removed_.push_back(std::to_string(uuid)); }

bool BackpackUpdate::empty() const {
    return tools_.empty() && pieces_.empty() && materials_.empty() && added_.empty() && removed_.empty();
}

nlohmann::json BackpackUpdate::toJson() const {
    nlohmann::json section = nlohmann::json::object();
    if (!tools_.empty()) section["property"] = countList(tools_);
    if (!pieces_.empty()) section["tower_piece"] = countList(pieces_);
    if (!materials_.empty()) section["material"] = countList(materials_);
    // Both lists are written as soon as one has an entry, so the reader finds add and del
    // together, one of them possibly empty.
    if (!added_.empty() || !removed_.empty()) section["equipment"] = {{"add", added_}, {"del", removed_}};
    return section;
}

std::int64_t addCounter(Database& db, std::int64_t uin, CounterKind kind, std::string_view id, std::int64_t delta,
                        BackpackUpdate& update) {
    // A count of 3 with a delta of -5 becomes 0 and the shortfall is not reported. A caller that
    // takes payment has to compare with counterOf first, as tollgateSweep does.
    std::int64_t count = std::max<std::int64_t>(0, counterOf(db, uin, kind, id) + delta);
    db.prepare("INSERT INTO counter(uin, kind, id, count) VALUES(?1, ?2, ?3, ?4) "
               "ON CONFLICT(uin, kind, id) DO UPDATE SET count = excluded.count")
        .bind(1, uin)
        .bind(2, static_cast<int>(kind))
        .bind(3, id)
        .bind(4, count)
        .run();
    // Records the total after the limit at 0, so the answer and the stored row agree.
    update.counter(kind, id, count);
    return count;
}

// The uuid comes from the caller's player row, which is not saved here; saving it is left to the
// caller.
std::int64_t addItem(Database& db, PlayerRow& player, std::string_view equipId, BackpackUpdate& update) {
    std::int64_t uuid = player.takeId();
    // tower_id is not set and stays NULL, which is how backpackSection recognises an unworn item.
    db.prepare("INSERT INTO item(uin, uuid, equip_id, exp) VALUES(?1, ?2, ?3, 0)")
        .bind(1, player.uin)
        .bind(2, uuid)
        .bind(3, equipId)
        .run();
    update.itemAdded(uuid, equipId, 0);
    return uuid;
}

nlohmann::json backpackSection(Database& db, std::int64_t uin) {
    std::map<std::string, std::int64_t> kinds[3];
    {
        auto st = db.prepare("SELECT kind, id, count FROM counter WHERE uin = ?1 ORDER BY kind, id");
        st.bind(1, uin);
        while (st.step()) {
            std::int64_t kind = st.getInt(0);
            // Kinds are numbered from 1 and the array from 0, so Piece, 2, lands in kinds[1]. The
            // range check keeps a row of another kind from indexing outside the array.
            if (kind >= 1 && kind <= 3) kinds[kind - 1][st.getText(1)] = st.getInt(2);
        }
    }
    nlohmann::json equipment = nlohmann::json::array();
    auto items = db.prepare("SELECT uuid, equip_id, exp FROM item WHERE uin = ?1 AND tower_id IS NULL ORDER BY uuid");
    items.bind(1, uin);
    while (items.step())
        equipment.push_back({{std::to_string(items.getInt(0)), nlohmann::json::array({items.getText(1), items.getInt(2)})}});
    // Unlike BackpackUpdate::toJson, all four sections are present even when empty, because this
    // is the full state and not a change.
    return {{"property", countList(kinds[0])},
            {"tower_piece", countList(kinds[1])},
            {"material", countList(kinds[2])},
            {"equipment", std::move(equipment)}};
}

} // namespace localserver
