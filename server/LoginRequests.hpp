// The login server ("check_version", "login") and the game server's own "login", whose bodies
// differ from the game requests. Each takes the raw body and returns the answer text.
#pragma once

#include "server/Names.hpp"
#include "server/ServerContext.hpp"

#include <string>
#include <string_view>

namespace localserver {

// Caller holds the store's lock.
[[nodiscard]] std::string handleCheckVersion(ServerContext& ctx, std::string_view body);
[[nodiscard]] std::string handleAccountLogin(ServerContext& ctx, std::string_view body);
[[nodiscard]] std::string handleGameLogin(ServerContext& ctx, std::string_view body);

// Creates the account behind a login key with a new player: the starting currencies, energy and
// heroes, a proposed name (in the client's language) and avatar, and no name yet. Returns its uin.
std::int64_t createAccount(ServerContext& ctx, std::string_view loginKey, std::string_view platformName,
                           std::int64_t now, NameLanguage language = NameLanguage::Chinese);

} // namespace localserver
