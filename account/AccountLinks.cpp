// Hooks of the player model into the modules built around it.
#include "account/AccountLinks.hpp"

namespace AccountLinks {

void reset()
{
    uin = nullptr;
    setGiftClose = nullptr;
    requestMail = nullptr;
    setDisplayName = nullptr;
    setUID = nullptr;
    needGuildPvp = nullptr;
    averageTowerLevel = nullptr;
    hurtFactor = nullptr;
}

std::string currentUin() { return uin ? uin() : std::string(); }
bool guildPvpPending(int step) { return needGuildPvp ? needGuildPvp(step) : false; }
int currentAverageTowerLevel() { return averageTowerLevel ? averageTowerLevel() : 0; }
double currentHurtFactor() { return hurtFactor ? hurtFactor() : 1.0; }

}  // namespace AccountLinks
