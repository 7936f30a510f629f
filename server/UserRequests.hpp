// Game requests about the account: user information, account creation and tutorial steps.
#pragma once

#include "server/ServerContext.hpp"

namespace localserver {

Answer getUserInfo(GameCall& call);           // "get_user_info"
Answer getBatchRandomNames(GameCall& call);   // "get_batch_rand_uname"
Answer commitNameAndIcon(GameCall& call);     // "commit_disname_icon"
Answer syncGuideStep(GameCall& call);         // "sync_guide_step"
Answer getDailyEnergy(GameCall& call);        // "get_daily_energy"
// A guide step the client may mark: "Endless", or "Tollgate" and 1 to 4 decimal digits.
[[nodiscard]] bool isGuideStepKey(std::string_view key);

} // namespace localserver
