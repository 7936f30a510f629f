// Game requests of the arena and the expedition.
#include "account/ServerRequests.hpp"

namespace Server {
namespace {

// Battle results, teams and corps data are nested values, and each must become one text before it
// can be a form field. The unnamed namespace keeps this helper local, so the functions of the same
// name in the other request files do not clash at link time.
std::string json(const engine::Json& value) { return engine::toJsonText(value); }

}  // namespace

// Arena ------------------------------------------------------------------------------------------

void GetMainPvpInfo(int tutorialFlag, Callback callback)
{
    // The tutorial flag travels as "gs" in this and the other arena requests that take one.
    DoGameRequest("main_pvp_info", {{"gs", tutorialFlag}}, std::move(callback));
}

void GetPvpEnemy(Callback callback) { DoGameRequest("get_pvp_enemy", {}, std::move(callback)); }

void RefreshDailyPvpTimes(Callback callback) { DoGameRequest("refresh_daily_times", {}, std::move(callback)); }

void startBattle(int tutorialFlag, const std::string& enemyId, long long enemyRank, long long ownRank, Callback callback)
{
    // The enemy's rank goes into "erk" and the player's own into "srk". Both parameters are long
    // long, so the compiler does not notice when a caller swaps them.
    DoGameRequest("start_battle", {{"gs", tutorialFlag}, {"eid", enemyId}, {"erk", enemyRank}, {"srk", ownRank}},
                  std::move(callback));
}

void PVPResult(int tutorialFlag, const engine::Json& result, Callback callback)
{
    DoGameRequest("pvp_result", {{"gs", tutorialFlag}, {"result", json(result)}}, std::move(callback));
}

void GetPvpReward(Callback callback) { DoGameRequest("get_pvp_reward", {}, std::move(callback)); }

void ChangeCorps(const Ids& lordIds, Callback callback)
{
    // Builds the same shape as ChangeTower, under another field name: lords "3" and "11" give
    // battle_team={"team":[3,11]}.
    DoGameRequest("update_battle_team", {{"battle_team", json({{"team", idsJson(lordIds)}})}}, std::move(callback));
}

void UpgradeCorps(const std::string& lordId, long long corpsLevel, Callback callback)
{
    // The lord travels as the member name inside the value, not as a field of its own.
    engine::Json data = engine::Json::object();
    // Lord "7" at level 4 gives corps_data={"7":4}. The id needs no idJson, since a member name is
    // a text in any case.
    data[lordId] = corpsLevel;
    DoGameRequest("upgrade_corps", {{"corps_data", json(data)}}, std::move(callback));
}

void GetPvpShopItems(int tutorialFlag, int useRefreshCard, Callback callback)
{
    // Fields are sent in the order listed, and the signature covers the text as sent, so
    // reordering them changes both the body and its signature.
    DoGameRequest("get_corps_shop_item", {{"use_refresh_card", useRefreshCard}, {"gs", tutorialFlag}}, std::move(callback));
}

void BuyPvpShopItem(int tutorialFlag, const std::string& typeId, int count, Callback callback)
{
    DoGameRequest("buy_corps_shop_item", {{"gs", tutorialFlag}, {"type_id", typeId}, {"count", count}}, std::move(callback));
}

void GetCorpsRecoveryCD(Callback callback) { DoGameRequest("get_pvp_mgr_info", {}, std::move(callback)); }

void FastRecovery(const std::string& corpsId, Callback callback)
{
    DoGameRequest("refresh_soldier", {{"corps_id", corpsId}}, std::move(callback));
}

void PvpAutoExchangeEquipment(int count, Callback callback)
{
    DoGameRequest("auto_exchange_equipment", {{"max_equip", count}}, std::move(callback));
}

// Expedition: the stage travels as "Id", with a capital letter --------------------------------------

void GetExpeditionMapData(Callback callback) { DoGameRequest("get_crusade", {}, std::move(callback)); }

void startCrusade(int stage, Callback callback) { DoGameRequest("start_crusade", {{"Id", stage}}, std::move(callback)); }

void CrusadeResult(int stage, const engine::Json& result, Callback callback)
{
    // The result is encoded as in PVPResult, but no tutorial flag goes with it.
    DoGameRequest("end_crusade", {{"Id", stage}, {"result", json(result)}}, std::move(callback));
}

void GetExpeditionReward(int stage, Callback callback)
{
    DoGameRequest("get_crusade_reward", {{"Id", stage}}, std::move(callback));
}

}  // namespace Server
