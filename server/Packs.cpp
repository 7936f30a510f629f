// The limited packs: purchase counts per account and their contents.
#include "server/Packs.hpp"

#include "server/Backpack.hpp"
#include "server/Tollgates.hpp"

#include <algorithm>

namespace localserver {

std::int64_t packRemaining(Database& db, std::int64_t uin, const PackGoodsRule& pack) {
    auto st = db.prepare("SELECT count FROM pack_bought WHERE uin = ?1 AND goods_id = ?2");
    st.bind(1, uin).bind(2, pack.id);
    const std::int64_t bought = st.step() ? st.getInt(0) : 0;
    return std::max<std::int64_t>(0, pack.restriction - bought);
}

bool packListed(Database& db, std::int64_t uin, const PackGoodsRule& pack) {
    if (pack.tollgates.empty()) return true;
    return std::any_of(pack.tollgates.begin(), pack.tollgates.end(),
                       [&](std::int64_t id) { return starsOf(db, uin, id) > 0; });
}

nlohmann::json shopSection(Database& db, std::int64_t uin, const GameRules& rules) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [id, pack] : rules.packs)
        if (packListed(db, uin, pack)) list.push_back({{"id", id}, {"remain_count", packRemaining(db, uin, pack)}});
    return list;
}

nlohmann::json deliverPack(Database& db, const GameRules& rules, PlayerRow& player, const PackGoodsRule& pack,
                           Reward& reward) {
    db.prepare("INSERT INTO pack_bought(uin, goods_id, count) VALUES(?1, ?2, 1) "
               "ON CONFLICT(uin, goods_id) DO UPDATE SET count = count + 1")
        .bind(1, player.uin)
        .bind(2, pack.id)
        .run();
    for (const PackItem& item : pack.items) {
        switch (item.type) {
        case 1: player.gold += item.count; break;
        case 2: player.gem += item.count; break;
        case 3: addCounter(db, player.uin, CounterKind::Tool, item.id, item.count, reward.backpack); break;
        case 4: player.energy.strength += item.count; break;
        case 5:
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
    return nlohmann::json::array({{{"id", pack.id}, {"remain_count", packRemaining(db, player.uin, pack)}}});
}

} // namespace localserver
