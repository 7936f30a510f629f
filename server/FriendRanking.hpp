// Rankings among a player's friends.
#pragma once
#include "server/ServerContext.hpp"

namespace localserver {

// "get_ranklist": the "tollgate" ranking among the caller and their friends, by stars; each row
// positional (uin, rank, name, icon, furthest normal and elite tollgate, stars, gift, last send
// time, avatar address, level). The other kinds and the world rankings are not served yet.
[[nodiscard]] Answer getRankList(GameCall& call);

} // namespace localserver
