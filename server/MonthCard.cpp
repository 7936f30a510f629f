// The month card of each player.
#include "server/MonthCard.hpp"

#include "server/Mail.hpp"

#include <algorithm>
#include <optional>

namespace localserver {

namespace {

struct CardRow {
    std::int64_t endsAt = 0;
    std::int64_t paidDay = 0;  // the last local day whose goods were mailed
};

std::optional<CardRow> cardOf(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT ends_at, paid_day FROM month_card WHERE uin = ?1");
    st.bind(1, uin);
    if (!st.step()) return std::nullopt;
    return CardRow{st.getInt(0), st.getInt(1)};
}

} // namespace

// The upsert writes paid_day 0 only for a first card; a renewal keeps the stored day, so the
// settle call at the end mails nothing a second time on a day already paid. The new end must be
// stored before that call, because settleMonthCard reads the row again.
void extendMonthCard(Database& db, const GameRules& rules, const Clock& clock, std::int64_t uin, std::int64_t now) {
    const auto card = cardOf(db, uin);
    // With days at 30, a card with 5 days left ends 35 days from now; one that ended last week
    // ends 30 days from now, as max picks `now`.
    const std::int64_t from = card ? std::max(card->endsAt, now) : now;
    db.prepare("INSERT INTO month_card(uin, ends_at, paid_day) VALUES(?1, ?2, 0) "
               "ON CONFLICT(uin) DO UPDATE SET ends_at = excluded.ends_at")
        .bind(1, uin)
        .bind(2, from + rules.monthCard.days * 86400)
        .run();
    settleMonthCard(db, rules, clock, uin, now);
}

void settleMonthCard(Database& db, const GameRules& rules, const Clock& clock, std::int64_t uin, std::int64_t now) {
    const auto card = cardOf(db, uin);
    const std::int64_t today = clock.localDay(now);
    // A card whose end equals `now` counts as over. One call pays today only: days that passed
    // without a call are not made up, since paid_day then jumps straight to today.
    if (!card || card->endsAt <= now || card->paidDay >= today) return;
    const std::string& title = rules.monthCard.mailTitle;
    for (const MonthCardRule::Daily& goods : rules.monthCard.daily) {
        MailEntry mail;
        mail.kind = MailKind::System;
        mail.title = title;
        mail.content = title;
        mail.time = now;
        mail.attachType = goods.attachType;
        mail.attachId = goods.attachId;
        mail.attachCount = goods.count;
        sendMail(db, uin, mail);
    }
    db.prepare("UPDATE month_card SET paid_day = ?2 WHERE uin = ?1").bind(1, uin).bind(2, today).run();
}

nlohmann::json monthCardSection(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now) {
    const auto card = cardOf(db, uin);
    if (!card || rules.monthCard.goods.empty()) return nlohmann::json::array();
    return nlohmann::json::array({{{rules.monthCard.goods, std::max<std::int64_t>(0, card->endsAt - now)}}});
}

} // namespace localserver
