// The player sections of every verified game answer, applied to the player model in their fixed order.
#include "account/Backpack.hpp"
#include "account/Fates.hpp"
#include "account/Missions.hpp"
#include "account/PlayerData.hpp"
#include "account/Server.hpp"
#include "account/TowerCollection.hpp"

namespace Server {
namespace {

const engine::Json* section(const engine::Json& data, const char* name)
{
    if (!data.is_object())
        return nullptr;
    auto it = data.find(name);
    return it == data.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

void applyPlayerUpdate(const engine::Json& data)
{
    // The order matters: the record first (level, currencies), then what the record's screens
    // count from (missions, bag, achievements), then heroes and team, then fates over the heroes.
    PlayerData::initPlayer(section(data, "player"));
    PlayerData::updateMission(section(data, "update_mission"));
    PlayerData::updateBackpack(section(data, "update_backpack"));
    PlayerData::updateAchievement(section(data, "update_achievement"));
    PlayerData::updateTower(section(data, "update_tower"), section(data, "update_tower_team"));
    PlayerData::updateFate(section(data, "update_fate"));
}

}  // namespace Server
