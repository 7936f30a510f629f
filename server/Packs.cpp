// The limited packs: purchase counts per account and their contents.
#include "server/Packs.hpp"

#include "server/Backpack.hpp"
#include "server/Tollgates.hpp"

#include <algorithm>

namespace localserver {

// refresh 1 counts purchases per day, 2 over the account's life; with any other value there is no
// limit and deliverPack keeps no count.
bool packLimited(const PackGoodsRule& pack) { return pack.refresh == 1 || pack.refresh == 2; }

std::int64_t packRemaining(Database& db, std::int64_t uin, const PackGoodsRule& pack, std::int64_t day) {
    if (!packLimited(pack)) return 1;
    std::int64_t bought = 0;
    if (pack.refresh == 1) {
        // A row left from another day does not match and counts as nothing bought, so the daily
        // limit renews without any cleaning up.
        auto st = db.prepare("SELECT count FROM goods_bought_today WHERE uin = ?1 AND goods_id = ?2 AND day = ?3");
        st.bind(1, uin).bind(2, pack.id).bind(3, day);
        bought = st.step() ? st.getInt(0) : 0;
    } else {
        auto st = db.prepare("SELECT count FROM pack_bought WHERE uin = ?1 AND goods_id = ?2");
        st.bind(1, uin).bind(2, pack.id);
        bought = st.step() ? st.getInt(0) : 0;
    }
    // Held at 0 when more was bought than the limit now allows: a limit of 3 with 5 bought gives
    // 0, not -2.
    return std::max<std::int64_t>(0, pack.restriction - bought);
}

bool packListed(Database& db, std::int64_t uin, const PackGoodsRule& pack) {
    if (pack.tollgates.empty()) return true;
    return std::any_of(pack.tollgates.begin(), pack.tollgates.end(),
                       [&](std::int64_t id) { return starsOf(db, uin, id) > 0; });
}

// Goods with none left stay in the list with a remain_count of 0.
nlohmann::json shopSection(Database& db, std::int64_t uin, const GameRules& rules, std::int64_t day) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, pack] : rules.packs)
        if (packLimited(pack) && packListed(db, uin, pack))
            list.push_back({{"id", id}, {"remain_count", packRemaining(db, uin, pack, day)}});
    return list;
}

// Gold, gems and energy change only `player`, so the caller must save it afterwards; the other
// kinds are handed `db` and `reward` as well. A type outside 1 to 8 does nothing.
void deliverItem(Database& db, const GameRules& rules, PlayerRow& player, const PackItem& item, Reward& reward) {
    switch (item.type) {
    case 1: player.gold += item.count; break;
    case 2: player.gem += item.count; break;
    case 3: addCounter(db, player.uin, CounterKind::Tool, item.id, item.count, reward.backpack); break;
    case 4: player.energy.strength += item.count; break;
    case 5:
        // One grant per copy, so a count of 3 makes three separate calls that share the same
        // `reward`.
        for (std::int64_t n = 0; n < item.count; ++n) grantHero(db, rules, player, item.id, reward);
        break;
    case 6: addCounter(db, player.uin, CounterKind::Piece, item.id, item.count, reward.backpack); break;
    case 7:
        for (std::int64_t n = 0; n < item.count; ++n) addItem(db, player, item.id, reward.backpack);
        break;
    case 8: addCounter(db, player.uin, CounterKind::Material, item.id, item.count, reward.backpack); break;
    default: break;
    }
}

nlohmann::json deliverPack(Database& db, const GameRules& rules, PlayerRow& player, const PackGoodsRule& pack,
                           std::int64_t day, Reward& reward) {
    if (pack.refresh == 1) {
        // The CASE reads the row as it was before the update: count 2 on day 100 becomes 3 for
        // another purchase that day, but 1 on day 101.
        db.prepare("INSERT INTO goods_bought_today(uin, goods_id, day, count) VALUES(?1, ?2, ?3, 1) "
                   "ON CONFLICT(uin, goods_id) DO UPDATE SET count = CASE WHEN day = ?3 THEN count + 1 ELSE 1 END, day = ?3")
            .bind(1, player.uin)
            .bind(2, pack.id)
            .bind(3, day)
            .run();
    } else if (pack.refresh == 2) {
        db.prepare("INSERT INTO pack_bought(uin, goods_id, count) VALUES(?1, ?2, 1) "
                   "ON CONFLICT(uin, goods_id) DO UPDATE SET count = count + 1")
            .bind(1, player.uin)
            .bind(2, pack.id)
            .run();
    }
    for (const PackItem& item : pack.items) deliverItem(db, rules, player, item, reward);
    if (!packLimited(pack)) return nlohmann::json::array();
    // Read after the count was raised, so the client gets the number left: with a limit of 3 and 2
    // bought before, this purchase makes it 0.
    return nlohmann::json::array({{{"id", pack.id}, {"remain_count", packRemaining(db, player.uin, pack, day)}}});
}

} // namespace localserver
