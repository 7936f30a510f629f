// Request paths of the game server.
#include "server/Routes.hpp"

#include "server/ArenaListRequests.hpp"
#include "server/ArenaRequests.hpp"
#include "server/BagRequests.hpp"
#include "server/BattleRequests.hpp"
#include "server/ComposeRequests.hpp"
#include "server/CrusadeRequests.hpp"
#include "server/EndlessRanking.hpp"
#include "server/FriendRanking.hpp"
#include "server/FriendRequests.hpp"
#include "server/HeroRequests.hpp"
#include "server/LegionRequests.hpp"
#include "server/LotteryRequests.hpp"
#include "server/MailRequests.hpp"
#include "server/OptionRequests.hpp"
#include "server/PayOrders.hpp"
#include "server/RewardRequests.hpp"
#include "server/ShopRequests.hpp"
#include "server/Tollgates.hpp"
#include "server/UsageLog.hpp"
#include "server/UserRequests.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

namespace localserver {

namespace {

// Maps request path names to the functions that answer them and classifies the paths for the code
// that dispatches requests. One table pairs each served name with its handler, and a second holds
// names that belong to the protocol but have no handler. The lookups scan these fixed tables and
// change nothing, so they can be called in any order. One handler lives here too: it answers a
// tollgate's ranking together with the caller's own best result.
Answer getTollgateRank(GameCall& call) {
    auto id = call.intField("tollgate_id", 0, 1'000'000);
    // Without a usable id in 0 to 1,000,000 the request ends here, before the store is queried.
    if (!id) return Answer::fail(ErrorKey::RequestDataError);
    nlohmann::json data = {{"tollgate_rank_with_atk", tollgateRank(call.db, *id)}};
    auto st = call.db.prepare("SELECT max_score, max_star FROM tollgate WHERE uin = ?1 AND id = ?2");
    st.bind(1, call.uin).bind(2, *id);
    // A player with no row for this tollgate gets no `tollgate` key at all, rather than zeros; the
    // ranking is still answered.
    if (st.step()) data["tollgate"] = {{"max_score", st.getInt(0)}, {"max_star", st.getInt(1)}};
    return Answer::ok(std::move(data));
}

// The size must follow the entries: one entry too many does not compile, while a size left too
// large adds pairs with an empty name and a null handler, which would make the empty path count as
// a game path.
constexpr std::array<std::pair<std::string_view, GameHandler>, 65> Served{{
    {"get_user_info", getUserInfo},
    {"get_batch_rand_uname", getBatchRandomNames},
    {"commit_disname_icon", commitNameAndIcon},
    {"sync_guide_step", syncGuideStep},
    {"get_daily_energy", getDailyEnergy},
    {"get_mail", getMail},
    {"get_mail_attach", getMailAttach},
    {"get_mass_attach_mail", getMassAttachMail},
    {"enter_tollgate", enterTollgate},
    {"get_endless_germ", getEndlessGerm},
    {"game_end", gameEnd},
    {"endless_game_end", endlessGameEnd},
    {"activity_game_end", activityGameEnd},
    {"tollgate_sweep", tollgateSweep},
    {"get_activity_tollgate", getActivityTollgate},
    {"get_tollgate_rank", getTollgateRank},
    {"get_endless_rank_reward_config", getEndlessRankRewardConfig},
    {"get_ranklist", getRankList},
    {"buy_goods", buyGoods},
    {"get_random_shop_item", getRandomShopItem},
    {"buy_random_shop_item", buyRandomShopItem},
    {"get_corps_shop_item", getCorpsShopItem},
    {"buy_corps_shop_item", buyCorpsShopItem},
    {"get_billno", getBillNo},
    {"query_order", queryOrder},
    {"fast_purchase", fastPurchase},
    {"upgrade_select_character", upgradeSelectCharacter},
    {"upgrade_character", upgradeCharacter},
    {"advance_character", advanceCharacter},
    {"auto_one_character", autoOneCharacter},
    {"update_tower_team", updateTowerTeam},
    {"replace_equipment", replaceEquipment},
    {"upgrade_equipment", upgradeEquipment},
    {"sell_material", sellMaterial},
    {"advance_equipment", advanceEquipment},
    {"compose_character", composeCharacter},
    {"get_mission_reward", getMissionReward},
    {"get_activity_reward", getActivityReward},
    {"get_achievement_reward", getAchievementReward},
    {"get_login_reward", getLoginReward},
    {"lottery", lottery},
    // Friends
    {"present_friend_strength", presentFriendStrength},
    {"update_unaccepted_friend", updateUnacceptedFriend},
    {"get_recommend_friend", getRecommendFriend},
    {"query_user", queryUser},
    {"add_friend", addFriend},
    {"delete_friend", deleteFriend},
    {"get_user_basic_info", getUserBasicInfo},
    // Options
    {"exchange_cdkey", exchangeCdkey},
    {"sync_user_info", syncUserInfo},
    {"send_feedback", sendFeedback},
    {"post_behavior", postBehavior},
    {"get_notice", getNotice},
    // Arena
    {"main_pvp_info", getMainPvpInfo},
    {"get_pvp_enemy", getPvpEnemy},
    {"refresh_daily_times", refreshDailyTimes},
    {"get_pvp_reward", getPvpReward},
    {"start_battle", startBattle},
    {"pvp_result", pvpResult},
    {"upgrade_corps", upgradeCorps},
    {"update_battle_team", updateBattleTeam},
    // Expedition
    {"get_crusade", getCrusade},
    {"start_crusade", startCrusade},
    {"end_crusade", endCrusade},
    {"get_crusade_reward", getCrusadeReward},
}};

// Paths of the protocol the local server does not serve; each answers a clear error.
constexpr std::string_view NotYetServed[] = {
    "check_tollgate_gift",
    "iap_buy",
    "get_friend_endless_rank", "get_server_endless_rank",
    "get_pvp_mgr_info",
    "refresh_soldier", "auto_exchange_equipment",
};

} // namespace

GameHandler findGameHandler(std::string_view path) {
    // Names must match whole and in the same case. Should a name stand twice, the earlier entry
    // wins.
    for (const auto& [name, handler] : Served)
        if (name == path) return handler;
    // A path from NotYetServed ends here as well: "iap_buy" gives null, yet isGamePath is true for
    // it, which tells it apart from an unknown path.
    return nullptr;
}

// Both names also stand in Served, so findGameHandler finds a plain handler for them too; a caller
// that wants the checked form has to ask here. The pointer refers to a shared object and must not
// be deleted.
const CheckedHandler* findCheckedHandler(std::string_view path) {
    if (path == "pvp_result") return &PvpResult;
    if (path == "end_crusade") return &EndCrusade;
    return nullptr;
}

// The list is kept by hand, apart from Served, and the prefix decides nothing: "get_mail" is in
// it, "get_mail_attach" is not. A new handler counts as reading only once its name is added here.
bool isReadingPath(std::string_view path) {
    constexpr std::string_view Reading[] = {
        "get_user_info", "get_mail",  "get_ranklist", "get_tollgate_rank", "get_endless_rank_reward_config",
        "get_user_basic_info", "query_user", "get_notice",
    };
    return std::find(std::begin(Reading), std::end(Reading), path) != std::end(Reading);
}

bool isGamePath(std::string_view path) {
    for (const auto& entry : Served)
        if (entry.first == path) return true;
    // These names count too, so a caller can tell a known but unserved request from a path outside
    // the protocol.
    for (std::string_view name : NotYetServed)
        if (name == path) return true;
    return false;
}

} // namespace localserver
