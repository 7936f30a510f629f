// What the player model needs from modules built around it (server link, platform bridge, guide,
// tower registry, battle), as hooks those modules set when they load. An unset hook makes
// the model behave as if that module answered nothing: tests set only the hooks they look at.
#pragma once
#include "engine/Json.hpp"

#include <functional>
#include <string>

namespace AccountLinks {

// Server.Uin: the logged-in player's id ("" when unset).
inline std::function<std::string()> uin;
// Server.SetGiftClose: the silent "sync_user_info" of the gift switch; `done` hears whether the
// server took it.
inline std::function<void(int value, std::function<void(bool taken)> done)> setGiftClose;
// The mail fetch "get_mail" through the connecting transport. `done` gets the status (0 success)
// and the decoded data object (null on failure or when the answer had none).
using MailDone = std::function<void(int status, const engine::Json& data)>;
inline std::function<void(MailDone done)> requestMail;

// ThirdParty.SetDisplayName and ThirdParty.SetUID (platform bridge).
inline std::function<void(const std::string&)> setDisplayName;
inline std::function<void(const std::string&)> setUID;

// GuildHelper.needGuildPvp(step): whether a tutorial step is still due.
inline std::function<bool(int step)> needGuildPvp;
// TowerMng.averageTowerLevel: the team's average level as the battle last loaded it (0 before).
inline std::function<int()> averageTowerLevel;
// GameScene.hurtFactor: the battle's damage factor (1 when unset).
inline std::function<double()> hurtFactor;

// Forgets every hook (tests).
void reset();

// The hooks read with their defaults.
[[nodiscard]] std::string currentUin();
[[nodiscard]] bool guildPvpPending(int step);
[[nodiscard]] int currentAverageTowerLevel();
[[nodiscard]] double currentHurtFactor();

}  // namespace AccountLinks
