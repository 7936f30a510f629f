// The limited-time offers of each player.
#include "server/LimitOffers.hpp"

#include "server/Tollgates.hpp"

#include <algorithm>
#include <optional>

namespace localserver {

namespace {

// Nothing means the offer never started for this player. One that is over still gives its past end
// time, and callers rely on that difference.
std::optional<std::int64_t> offerEnd(Database& db, std::int64_t uin, const LimitOfferRule& offer) {
    auto st = db.prepare("SELECT ends_at FROM limit_offer WHERE uin = ?1 AND icon = ?2");
    st.bind(1, uin).bind(2, offer.icon);
    if (!st.step()) return std::nullopt;
    return st.getInt(0);
}

// Starts the offers the player meets now; each runs once.
void startMetOffers(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now) {
    for (const LimitOfferRule& offer : rules.limitOffers) {
        // The row outlives the offer, and its presence is what stops a second run. With no row
        // yet, the offer waits until its tollgate has stars.
        if (offerEnd(db, uin, offer) || starsOf(db, uin, offer.tollgate) <= 0) continue;
        db.prepare("INSERT INTO limit_offer(uin, icon, started_at, ends_at) VALUES(?1, ?2, ?3, ?4)")
            .bind(1, uin)
            .bind(2, offer.icon)
            .bind(3, now)
            .bind(4, now + offer.seconds)
            .run();
    }
}

} // namespace

nlohmann::json limitOfferSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now) {
    // Starting comes first so an offer met just now is already in this answer; the call may
    // therefore insert rows.
    startMetOffers(db, rules, uin, now);
    nlohmann::json entries = nlohmann::json::array();
    for (const LimitOfferRule& offer : rules.limitOffers) {
        auto end = offerEnd(db, uin, offer);
        if (!end) continue;
        // With an end of 4600, a call at 4000 gives 600 seconds left and state 1; from 4600 on it
        // gives 0 and state 0, and the entry stays listed.
        const std::int64_t left = std::max<std::int64_t>(0, *end - now);
        entries.push_back({{"icon", offer.icon}, {"state", left > 0 ? 1 : 0}, {"time_state", 1}, {"time_offset", left}});
    }
    return entries;
}

// The first match in rule order wins. The pointer leads into the rules' own list, so it holds only
// as long as that list is unchanged.
const LimitOfferRule* offerSelling(const GameRules& rules, std::string_view goods) {
    for (const LimitOfferRule& offer : rules.limitOffers)
        if (offer.goods == goods) return &offer;
    return nullptr;
}

bool offerRunning(Database& db, const GameRules& rules, std::int64_t uin, const LimitOfferRule& offer, std::int64_t now) {
    startMetOffers(db, rules, uin, now);
    auto end = offerEnd(db, uin, offer);
    // The end itself is already outside the offer, matching the section's state 0 when no seconds
    // are left.
    return end && *end > now;
}

} // namespace localserver
