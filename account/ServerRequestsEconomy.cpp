// Game requests of buying, rewards, mail, friends and rankings.
#include "account/ServerRequests.hpp"

#include "account/ThirdParty.hpp"
#include "core/GlobalText.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "host/Host.hpp"

namespace Server {
namespace {

std::string json(const engine::Json& value) { return engine::toJsonText(value); }

// Wraps one setting in the form that both sync_user_info requests send: key "gift_close" with
// value 1 gives {"data":[{"key":"gift_close","val":1}]}. The list holds a single entry.
engine::Json syncInfo(const char* key, const engine::Json& value)
{
    return {{"data", engine::Json::array({{{"key", key}, {"val", value}}})}};
}

// FieldValue keeps numbers as decimal text, so their type has to be found again before they go
// inside a JSON value. "5" gives the number 5, whether it began as a number or a text; "abc" stays
// a text.
engine::Json fieldJson(const FieldValue& value)
{
    // A missing value becomes null, so the "val" member is still there in the finished object.
    if (!value.present())
        return nullptr;
    const std::string& text = *value.text();
    // Parsing alone is not enough: "true" is valid JSON too, but it is no number and so stays the
    // text "true".
    if (auto number = engine::parseJson(text); number && number->is_number())
        return *number;
    return text;
}

// Twice the request time-out: an order query unanswered by then gives up its overlay hold.
constexpr float kQueryGiveUpSeconds = 2.f * kTimeoutSeconds;

}  // namespace

// Economy and shop -------------------------------------------------------------------------------

void BuyGoods(const std::string& goodsId, Callback callback)
{
    DoGameRequest("buy_goods", {{"commodity_id", goodsId}}, std::move(callback));
}

void FastPurchase(int kind, long long value, Callback callback)
{
    DoGameRequest("fast_purchase", {{"type", kind}, {"value", value}}, std::move(callback));
}

void GetLimitShop(int tutorialFlag, int useRefreshCard, Callback callback)
{
    DoGameRequest("get_random_shop_item", {{"gs", tutorialFlag}, {"use_refresh_card", useRefreshCard}}, std::move(callback));
}

void BuyLimitShopItem(int tutorialFlag, const std::string& itemId, Callback callback)
{
    DoGameRequest("buy_random_shop_item", {{"id", itemId}, {"gs", tutorialFlag}}, std::move(callback));
}

void LotteryReward(const std::string& drawId, Callback callback)
{
    DoGameRequest("lottery", {{"id", drawId}}, std::move(callback));
}

void GetDailyEnergy(Callback callback) { DoGameRequest("get_daily_energy", {}, std::move(callback)); }

void ExchangeCDKey(const std::string& code, Callback callback)
{
    DoGameRequest("exchange_cdkey", {{"cdkey", code}}, std::move(callback));
}

void GetOrder(const std::string& goodsId, const std::string& chargePoint, Callback callback)
{
    // For goods "12" the name is looked up under "ShopItemName_12". An empty charge point is a
    // present text, so chargepoint is still sent, with nothing after the "=".
    Fields fields = {{"goods_id", goodsId},
                     {"goods_name", Global::getMessage("ShopItemName_" + goodsId)},
                     {"plat", Host::get().AppChannel()},
                     {"chargepoint", chargePoint}};
    // The fixed list decides which extra data goes out and in which order; other entries of
    // mExData are not sent. A key that is not there adds no field, and one holding null adds a
    // field that counts as missing and is left out when the body is built.
    for (const char* key : {"openid", "openkey", "pay_token", "pf", "pfkey"}) {
        auto it = ThirdParty::mExData.find(key);
        if (it != ThirdParty::mExData.end())
            fields.emplace_back(key, FieldValue::fromJson(*it));
    }
    DoGameRequest("get_billno", fields, std::move(callback));
}

// Runs in two stages on one timer node: the delay followed by the request, then the give-up wait.
// With a delay of 3 s the request goes out at 3 s and the hold is dropped at 23 s at the latest.
// The answer, the give-up step and the scene exit can come in different orders; they share State,
// so the hold is given back at most once.
void QueryOrder(float delaySeconds, const std::string& billNo, Callback callback)
{
    // The overlay shows through the wait as well; this query keeps one hold of its own and gives
    // back only that one, whatever other requests hold meanwhile.
    struct State {
        bool holding = true;
        void release()
        {
            // Makes later calls harmless: an answer arriving after the give-up step or after the
            // scene exit finds `holding` false and leaves the holds of other requests alone.
            if (!holding)
                return;
            holding = false;
            removeConnecting();
        }
    };
    // Shared ownership lets the state outlive this function, and also the timer, for as long as
    // the request's callback is kept.
    auto state = std::make_shared<State>();
    showConnecting();
    auto scene = engine::Director::getInstance().getRunningScene();
    auto timer = engine::Node::create();
    // The closures below are stored in the timer's own actions. A strong pointer in them would
    // make the node keep itself alive, so they hold a weak one and lock it when needed.
    std::weak_ptr<engine::Node> weakTimer = timer;
    // Leaving the scene takes the overlay and its holds along; nothing may be given back later.
    timer->setOnExitCallback([state] { state->holding = false; });
    // Read once now, so the query after the delay uses the channel as it was at the time of the
    // call.
    const std::string plat = Host::get().AppChannel();
    timer->runAction(engine::Sequence::create({
        engine::DelayTime::create(delaySeconds),
        engine::CallFunc::create([state, weakTimer, billNo, plat, callback] {
            DoGameRequest("query_order", {{"bill_no", billNo}, {"plat", plat}},
                          [state, weakTimer, callback](int status, const engine::Json& payload) {
                              // The hold is given back before the callback runs, so a hold that
                              // the callback takes for a new request is not mixed up with this
                              // one.
                              state->release();
                              // The lock fails when the timer is already gone, after a give-up or
                              // a scene change; the callback below still runs then.
                              if (auto t = weakTimer.lock()) {
                                  t->setOnExitCallback(nullptr);
                                  // Cancels the give-up step that is still waiting on this node.
                                  t->stopAllActions();
                                  t->removeFromParent();
                              }
                              if (callback)
                                  callback(status, payload);
                          });
            // Started only after asking, so the give-up time counts from the request and not from
            // the call of QueryOrder.
            if (auto t = weakTimer.lock())
                t->runAction(engine::Sequence::create({
                    engine::DelayTime::create(kQueryGiveUpSeconds),
                    engine::CallFunc::create([state, weakTimer] {
                        // Giving up neither cancels the request nor calls `callback`; it ends only
                        // the hold and the timer.
                        state->release();
                        if (auto node = weakTimer.lock()) {
                            node->setOnExitCallback(nullptr);
                            node->removeFromParent();
                        }
                    }),
                }));
        }),
    }));
    // Being a child of the scene ties the timer to it, so leaving the scene fires the exit
    // callback set above.
    if (scene)
        scene->addChild(timer);
}

void BuyEnd(const std::string& receipt, Callback callback)
{
    DoGameRequest("iap_buy", {{"receipt", receipt}}, std::move(callback));
}

// Rewards ----------------------------------------------------------------------------------------

void GetTaskReward(const std::string& missionId, Callback callback)
{
    DoGameRequest("get_mission_reward", {{"mission_id", missionId}}, std::move(callback));
}

void GetLoginReward(int day, Callback callback)
{
    DoGameRequest("get_login_reward", {{"login_times", day}}, std::move(callback));
}

void GetAchievementReward(const std::string& groupId, const std::string& achievementId, Callback callback)
{
    DoGameRequest("get_achievement_reward", {{"group_id", groupId}, {"achievement_id", achievementId}}, std::move(callback));
}

void GetActivityReward(int points, Callback callback)
{
    // `points` is sent under the name "activity_id".
    DoGameRequest("get_activity_reward", {{"activity_id", points}}, std::move(callback));
}

void GetEndlessReward(Callback callback)
{
    // Unlike the other requests in this file, this one also sends Uin as a field.
    DoGameRequest("get_endless_rank_reward_config", {{"UIN", Uin}}, std::move(callback));
}

// Mail, notices and feedback ---------------------------------------------------------------------

void GetMail(Callback callback) { DoGameRequest("get_mail", {}, std::move(callback)); }

void GetMailAttach(const std::string& mailId, Callback callback)
{
    DoGameRequest("get_mail_attach", {{"mail_id", mailId}}, std::move(callback));
}

void GetMassAttachMail(int kind, Callback callback)
{
    DoGameRequest("get_mass_attach_mail", {{"type", kind}}, std::move(callback));
}

void GetNotice(Callback callback) { DoGameRequest("get_notice", {}, std::move(callback)); }

void SendFeedback(const std::string& text, Callback callback)
{
    DoGameRequest("send_feedback", {{"feedback", text}}, std::move(callback));
}

// Friends, assist players and rankings -----------------------------------------------------------

void GetFriendInfo(const Ids& userIds, Callback callback)
{
    // The ids sit inside an object here: "5" and "x9" give users={"id":[5,"x9"]}.
    // SendFriendStrength, AddFriend and DeleteFriends send the bare list [5,"x9"] instead.
    DoGameRequest("get_user_basic_info", {{"users", json({{"id", idsJson(userIds)}})}}, std::move(callback));
}

void SendFriendStrength(const Ids& userIds, Callback callback)
{
    DoGameRequest("present_friend_strength", {{"friend_id", json(idsJson(userIds))}}, std::move(callback));
}

void GetRecommendFriend(Callback callback) { DoGameRequest("get_recommend_friend", {}, std::move(callback)); }

void QueryUser(const std::string& name, Callback callback) { DoGameRequest("query_user", {{"name", name}}, std::move(callback)); }

void AddFriend(const Ids& userIds, Callback callback)
{
    DoGameRequest("add_friend", {{"friends", json(idsJson(userIds))}}, std::move(callback));
}

void ReplyAddFriend(const std::string& userId, int state, Callback callback)
{
    DoGameRequest("update_unaccepted_friend", {{"id", userId}, {"state", state}}, std::move(callback));
}

void DeleteFriends(const Ids& userIds, Callback callback)
{
    DoGameRequest("delete_friend", {{"ids", json(idsJson(userIds))}}, std::move(callback));
}

void SetGiftClose(int flag, std::function<void(bool taken)> done)
{
    // The checked variant reports a plain bool to `done` instead of handing over a status and
    // payload.
    DoRequestSilenceChecked("sync_user_info", {{"info_data", json(syncInfo("gift_close", flag))}}, std::move(done));
}

void RankRewardShow(const FieldValue& value, Callback callback)
{
    // Without fieldJson a numeric value would be sent quoted; with it, "3" arrives as "val":3.
    DoGameRequest("sync_user_info", {{"info_data", json(syncInfo("rank_reward_show", fieldJson(value)))}},
                  std::move(callback));
}

void RequestAssistPlayerInfo(Callback callback)
{
    // Equals GetUserInfo with the single section "cobattle".
    DoGameRequest("get_user_info", {{"info_type", json({{"type", engine::Json::array({"cobattle"})}})}}, std::move(callback));
}

void GetRankList(const std::string& kind, const std::string& mode, long long first, long long last, Callback callback)
{
    // The range goes out as "start" and "ending" just as given; nothing here checks that `first`
    // is not above `last`.
    DoGameRequest("get_ranklist", {{"type", kind}, {"mode", mode}, {"start", first}, {"ending", last}}, std::move(callback));
}

void getInfinityFriendRank(Callback callback) { DoGameRequest("get_friend_endless_rank", {}, std::move(callback)); }

void getInfinityWorldRank(Callback callback) { DoGameRequest("get_server_endless_rank", {}, std::move(callback)); }

}  // namespace Server
