// An army's lord made on its own.
#include "PVP/PVPArmy.hpp"

namespace PVPArmy {

PVPPlayerPtr create(int army, engine::Vec2 position, std::string* error)
{
    return PVPPlayer::create(army, position, PVPPlayer::PLAYER, "0", error);
}

}  // namespace PVPArmy
