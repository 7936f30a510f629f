/*
 * Works out what a mail's attachment pays and writes mails as rows of the mail table. The payout
 * is a lookup in the rules that changes nothing, while a gift mail is filled in as an ordinary
 * entry and goes through the same single insert as the others. No transaction is opened here, so a
 * caller that needs the mail to stand or fall with other writes must hold one.
 */
#include "server/Mail.hpp"

#include <algorithm>

namespace localserver {

namespace {

bool isPiece(const GameRules& rules, const std::string& id) {
    return std::any_of(rules.heroes.begin(), rules.heroes.end(), [&id](const auto& hero) { return hero.second.upgradeMaterial == id; });
}

bool isMaterial(const GameRules& rules, const std::string& id) {
    if (const DropRule* drop = rules.drop(id); drop && drop->isPieces == 4) return true;
    return std::any_of(rules.recipes.begin(), rules.recipes.end(), [&id](const auto& recipe) {
        return std::any_of(recipe.second.inputs.begin(), recipe.second.inputs.end(),
                           [&id](const auto& input) { return input.kind != 1 && input.id == id; });
    });
}

} // namespace

std::optional<RewardItem> attachmentReward(const GameRules& rules, int attachType, const std::string& attachId, std::int64_t count) {
    // Checked before the count, so a mail without an attachment and with count 0 still yields an
    // item instead of nothing.
    if (attachType == 0) return RewardItem{0, "", 0};
    if (count < 1) return std::nullopt;
    switch (attachType) {
    case 1: return RewardItem{1, "", count};
    case 2: return RewardItem{2, "", count};
    case 3: return RewardItem{5, "", count};
    default: break;
    }
    // From here the id alone decides, whatever the type number, and the first match wins: an id
    // that is both a hero's upgrade material and a recipe input pays as kind 6, not 9.
    if (rules.hero(attachId)) return RewardItem{3, attachId, count};
    if (rules.equipSellPrice.count(attachId)) return RewardItem{7, attachId, count};
    if (attachId.rfind("DJ", 0) == 0 && attachId.size() > 2) return RewardItem{4, attachId, count};
    if (isPiece(rules, attachId)) return RewardItem{6, attachId, count};
    if (isMaterial(rules, attachId)) return RewardItem{9, attachId, count};
    return std::nullopt;
}

void sendMail(Database& db, std::int64_t uin, const MailEntry& mail) {
    db.prepare("INSERT INTO mail(uin, kind, source_name, title, content, mail_time, attach_type, attach_id, attach_count) "
               "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .bind(1, uin)
        .bind(2, static_cast<int>(mail.kind))
        .bind(3, mail.sourceName)
        .bind(4, mail.title)
        .bind(5, mail.content)
        .bind(6, mail.time)
        .bind(7, mail.attachType)
        .bind(8, mail.attachId)
        .bind(9, mail.attachCount)
        .run();
}

void sendGiftMail(Database& db, const GameRules& rules, std::int64_t toUin, const std::string& fromName, std::int64_t now) {
    std::string text = rules.giftMailText;
    // Only the first '#' is replaced: with a gift of 2, "a#b" becomes "a2b". A text without one is
    // sent unchanged.
    if (auto at = text.find('#'); at != std::string::npos)
        text = text.substr(0, at) + std::to_string(GiftEnergy) + text.substr(at + 1);
    MailEntry mail;
    mail.kind = MailKind::Friend;
    mail.sourceName = fromName;
    mail.title = text;
    mail.content = text;
    mail.time = now;
    mail.attachType = 3;
    mail.attachCount = GiftEnergy;
    sendMail(db, toUin, mail);
}

} // namespace localserver
