// The mailbox as the server last sent it, one fetch at a time, and the device's read marks;
// InfinityRank holds the endless result panel's best score of the run and the friends' list.
#pragma once
#include "engine/Json.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace MailData {

// Starts a "get_mail" fetch unless one is under way.
void Sync();
// Runs `fn` once when the next fetch ends (replacing an earlier one of that name) and syncs.
void AddCallback(const std::string& name, std::function<void()> fn);
void RmCallback(const std::string& name);
// Mails of the three lists without a read mark.
[[nodiscard]] int NewMailNumber();
[[nodiscard]] bool IsMailRead(const engine::Json& mailId);
// Marks, saves the marks under "mail" and posts Global.MSG_MAIL.
void SetMailRead(const engine::Json& mailId);
// {friend_mail, notice_mail, system_mail} of the last good fetch; an empty object before any.
[[nodiscard]] const engine::Json& GetMailData();
[[nodiscard]] bool isFetching();

void reset();

}  // namespace MailData

struct FriendRankEntry {
    std::string name;
    long long score = 0;
    int scoreFlag = 0;
};

namespace InfinityRank {

inline std::vector<FriendRankEntry> friendRank;
inline long long thisWeekHightScore = 0;

void reset();

}  // namespace InfinityRank
