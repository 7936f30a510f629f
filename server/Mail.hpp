// What a mail is: its kind, texts and attachment, written into a player's mailbox by the energy
// gifts and the fixture, and what an attachment pays.
#pragma once

#include "server/GameRules.hpp"
#include "server/RewardRules.hpp"
#include "server/Sqlite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace localserver {

// The three lists of the mailbox.
enum class MailKind { Friend = 1, Notice = 2, System = 3 };

// A mail is listed this long after it came, and the newest this many of them.
inline constexpr std::int64_t MailKeptSeconds = 7 * 86400;
inline constexpr std::int64_t MailsListed = 30;
// The energy one friend's gift brings.
inline constexpr std::int64_t GiftEnergy = 2;

namespace MailKey {
// A mail that is not this player's, was taken already or is no longer listed.
inline constexpr std::string_view NotExist = "HintMailNotExist";
} // namespace MailKey

struct MailEntry {
    MailKind kind = MailKind::System;
    std::string sourceName;  // the friend who sent it (friend mails)
    std::string title, content;
    std::int64_t time = 0;
    int attachType = 0;      // 0 nothing, 1 gold, 2 diamonds, 3 energy, else the item `attachId`
    std::string attachId;
    std::int64_t attachCount = 0;
};

// What an attachment pays as a reward item; nothing for one the rules cannot give (an unknown item,
// a negative amount). Type 0 pays nothing.
[[nodiscard]] std::optional<RewardItem> attachmentReward(const GameRules& rules, int attachType, const std::string& attachId,
                                                         std::int64_t count);

void sendMail(Database& db, std::int64_t uin, const MailEntry& mail);
// The friend mail of an energy gift from `fromName` to `toUin`.
void sendGiftMail(Database& db, const GameRules& rules, std::int64_t toUin, const std::string& fromName, std::int64_t now);

} // namespace localserver
