// The computer-made players as friends.
#include "server/ComputerFriends.hpp"

#include "server/PlayerRecord.hpp"
#include "server/Social.hpp"

#include <utility>
#include <vector>

namespace localserver {

bool isComputerPlayer(Database& db, std::int64_t uin) {
    auto st = db.prepare("SELECT 1 FROM computer_player WHERE uin = ?1");
    st.bind(1, uin);
    return st.step();
}

void settleComputerFriends(Database& db, const GameRules& rules, std::int64_t uin, std::int64_t now) {
    // The due requests are collected first, so the query is finished before makeFriends runs.
    std::vector<std::int64_t> accepting;
    {
        auto st = db.prepare(
            "SELECT r.to_uin FROM friend_request r JOIN computer_player c ON c.uin = r.to_uin "
            "WHERE r.from_uin = ?1 AND r.created_at <= ?2 ORDER BY r.created_at, r.to_uin");
        // A request is due once it is 60 seconds old: one made at 1000 is accepted from 1060 on.
        st.bind(1, uin).bind(2, now - ComputerAcceptDelay);
        while (st.step()) accepting.push_back(st.getInt(0));
    }
    for (std::int64_t computer : accepting) {
        // A full list on the player's side leaves the request waiting, as a person's would.
        if (friendCount(db, uin) >= MaxFriends) break;
        makeFriends(db, uin, computer);
    }
    auto player = loadPlayer(db, uin);
    // Closed gifts stop only the energy; the requests above have been accepted by then.
    if (!player || player->giftClose != 0) return;
    std::vector<std::pair<std::int64_t, std::string>> givers;
    {
        // Read after the acceptances, so a computer player that has just become a friend gives its
        // first gift in this same call.
        auto st = db.prepare(
            "SELECT c.uin, p.dis_name FROM friend f JOIN computer_player c ON c.uin = f.friend_uin "
            "JOIN player p ON p.uin = c.uin WHERE f.uin = ?1 ORDER BY c.uin");
        st.bind(1, uin);
        while (st.step()) givers.emplace_back(st.getInt(0), st.getText(1));
    }
    // A friend that never gave is due at once. Otherwise one gift is sent however many intervals
    // have passed, so a long absence does not pile gifts up.
    for (const auto& [computer, name] : givers)
        if (auto sent = lastGift(db, computer, uin); !sent || now - *sent >= GiftInterval)
            giveEnergy(db, rules, computer, name, uin, now);
}

} // namespace localserver
