/*
 * Answers the mailbox requests: listing the mails, taking one, and taking the friend mails
 * together. All three read the same list, and both ways of taking pass their picks to one routine
 * that pays, marks and saves, then build the answer from the updated player and the collected
 * reward.
 */
#include "server/MailRequests.hpp"

#include "server/ComputerFriends.hpp"
#include "server/MonthCard.hpp"

#include "server/Energy.hpp"
#include "server/PlayerRecord.hpp"
#include "server/RewardRequests.hpp"

#include <algorithm>
#include <vector>

namespace localserver {

namespace {

struct StoredMail {
    std::int64_t id = 0;
    MailEntry entry;
};

// The mails the mailbox lists now: this player's untaken ones of the last seven days, newest first,
// thirty at most. Taking goes by the same list, so nothing unlisted can be taken.
std::vector<StoredMail> listedMails(GameCall& call) {
    // The limit counts all kinds together, before they are split into lists, so 30 newer notices
    // would hide an older friend mail. The id settles the order of mails that came in the same
    // second.
    auto st = call.db.prepare(
        "SELECT id, kind, source_name, title, content, mail_time, attach_type, attach_id, attach_count FROM mail "
        "WHERE uin = ?1 AND taken = 0 AND mail_time >= ?2 ORDER BY mail_time DESC, id DESC LIMIT ?3");
    st.bind(1, call.uin).bind(2, call.now - MailKeptSeconds).bind(3, MailsListed);
    std::vector<StoredMail> mails;
    while (st.step()) {
        StoredMail mail;
        mail.id = st.getInt(0);
        mail.entry.kind = static_cast<MailKind>(st.getInt(1));
        mail.entry.sourceName = st.getText(2);
        mail.entry.title = st.getText(3);
        mail.entry.content = st.getText(4);
        mail.entry.time = st.getInt(5);
        mail.entry.attachType = static_cast<int>(st.getInt(6));
        mail.entry.attachId = st.getText(7);
        mail.entry.attachCount = st.getInt(8);
        mails.push_back(std::move(mail));
    }
    return mails;
}

nlohmann::json mailRecord(const StoredMail& mail) {
    const MailEntry& e = mail.entry;
    return {{"mail_id", mail.id},          {"title", e.title},
            {"content", e.content},        {"source_name", e.sourceName},
            {"mail_time", e.time},         {"attach_type", e.attachType},
            {"attach_id", e.attachId},     {"attach_count", e.attachCount}};
}

// Pays the mails' attachments and marks them taken; false (the request rolls back) when one of
// them names nothing the rules can give.
bool take(GameCall& call, PlayerRow& player, const std::vector<const StoredMail*>& mails, Reward& reward) {
    // The player and the reward build up across the loop. A failure at the third mail leaves the
    // first two already granted and marked, so the caller must answer with a failure and use
    // neither object.
    for (const StoredMail* mail : mails) {
        const MailEntry& e = mail->entry;
        auto item = attachmentReward(call.ctx.rules, e.attachType, e.attachId, e.attachCount);
        if (!item || !grantRewardItem(call.db, call.ctx.rules, player, *item, reward)) return false;
        call.db.prepare("UPDATE mail SET taken = 1 WHERE id = ?1 AND uin = ?2").bind(1, mail->id).bind(2, call.uin).run();
    }
    // Runs after the grants and also for an empty list, so the energy saved and then shown in the
    // answer is settled up to this request's time.
    player.energy = Energy::settle(call.ctx.clock, player.energy, call.now);
    savePlayer(call.db, player);
    return true;
}

nlohmann::json takenAnswer(GameCall& call, const PlayerRow& player, const Reward& reward) {
    nlohmann::json answer = {{"player", playerRecord(player, call.ctx.clock, call.now)}};
    addRewardSections(answer, call.db, call.uin, reward);
    return answer;
}

} // namespace

Answer getMail(GameCall& call) {
    // Both settlements come before the mailbox is read, so whatever they change there already
    // shows in this answer.
    settleComputerFriends(call.db, call.ctx.rules, call.uin, call.now);
    settleMonthCard(call.db, call.ctx.rules, call.ctx.clock, call.uin, call.now);
    nlohmann::json friends = nlohmann::json::array(), notices = nlohmann::json::array(), system = nlohmann::json::array();
    for (const StoredMail& mail : listedMails(call)) {
        switch (mail.entry.kind) {
        case MailKind::Friend: friends.push_back(mailRecord(mail)); break;
        case MailKind::Notice: notices.push_back(mailRecord(mail)); break;
        case MailKind::System: system.push_back(mailRecord(mail)); break;
        }
    }
    return Answer::ok({{"friend_mail", std::move(friends)}, {"notice_mail", std::move(notices)}, {"system_mail", std::move(system)}});
}

Answer getMailAttach(GameCall& call) {
    auto id = call.intField("mail_id", 1, INT64_MAX);
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    // The list must outlive the call to take, which receives a pointer into it.
    const auto mails = listedMails(call);
    auto found = std::find_if(mails.begin(), mails.end(), [&](const StoredMail& m) { return m.id == *id; });
    // A notice is read, not taken.
    if (found == mails.end() || found->entry.kind == MailKind::Notice) return Answer::fail(MailKey::NotExist);
    PlayerRow player = call.player();
    Reward reward;
    if (!take(call, player, {&*found}, reward)) return Answer::fail(ErrorKey::SystemError);
    return Answer::ok(takenAnswer(call, player, reward));
}

Answer getMassAttachMail(GameCall& call) {
    // Type 1 takes the friend mails; no screen takes the system mails at once.
    auto type = call.intField("type", 1, 1);
    if (!type) return Answer::fail(ErrorKey::RequestDataError);
    // Kept const and in scope until the end because the picked pointers refer to its elements.
    // Only listed mails are reached: of 40 recent friend mails and no others, one call takes the
    // newest 30 and a second call the remaining 10.
    const auto mails = listedMails(call);
    std::vector<const StoredMail*> friends;
    for (const StoredMail& mail : mails)
        if (mail.entry.kind == MailKind::Friend) friends.push_back(&mail);
    PlayerRow player = call.player();
    Reward reward;
    // All or nothing: one attachment that cannot be paid fails the whole request. With no friend
    // mails it succeeds, with nothing added to the reward.
    if (!take(call, player, friends, reward)) return Answer::fail(ErrorKey::SystemError);
    return Answer::ok(takenAnswer(call, player, reward));
}

} // namespace localserver
