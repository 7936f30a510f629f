// Every game request function: its path, its fields in order, JSON-encoded values, and whether it is
// signed and counted, as the game server receives it.
#include "account/ServerRequests.hpp"
#include "account/ThirdParty.hpp"
#include "core/GlobalText.hpp"
#include "engine/Clock.hpp"
#include "tests/account/ServerLinkSupport.hpp"

namespace {

using linktest::Received;
using linktest::RecordingServer;
using linktest::signedAnswer;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Tests call a Server function through send or sendSilent, which wait for the local
// RecordingServer and return the request it received. The assertions thus look at what went over
// the connection, after form decoding, and not at what the client meant to send.
class ServerRequests : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no request is made towards
        // a server that did not start.
        ASSERT_TRUE(game.started());
        // The clock is pinned so that time-based values can be compared exactly; the game end test
        // expects 1700000000 as its signed ts.
        engine::Clock::setNowForTests(1700000000.0);
        session(game.url(), "SID");
        // The order request sends this channel back as its plat field.
        host->channel = "android_os";
    }

    // Runs one request function and returns what the server received.
    Received send(const std::function<void(Server::Callback)>& request)
    {
        // The count is taken before the call, so the later comparison proves that exactly one
        // request arrived. A function that sent twice, or that called back without sending, would
        // fail.
        const size_t before = game.count();
        bool answered = false;
        request([&](int, const engine::Json&) { answered = true; });
        EXPECT_TRUE(runUntil([&] { return answered; }));
        EXPECT_EQ(game.count(), before + 1);
        return game.last();
    }
    // These requests hand no answer to the test, so there is no callback to wait for. Arrival at
    // the server is the signal instead, and the count must again be read before the request goes
    // out.
    Received sendSilent(const std::function<void()>& request)
    {
        const size_t before = game.count();
        request();
        EXPECT_TRUE(runUntil([&] { return game.count() == before + 1; }));
        return game.last();
    }
    // The pairs a signed request carries before its signature.
    static Pairs fieldsOf(const Received& r)
    {
        // For "session_id=SID&tid=12&count=10&sign=...&ts=..." this yields {tid, 12} and {count,
        // 10}. Stopping at sign leaves out the trailing counter but keeps a ts that stands before
        // the signature, as GameEnd sends one. Order and duplicates are preserved, since callers
        // compare the whole vector.
        Pairs out;
        for (const auto& p : r.pairs()) {
            if (p.first == "sign")
                break;
            if (p.first != "session_id")
                out.push_back(p);
        }
        return out;
    }
    static engine::Json jsonField(const Received& r, const std::string& key)
    {
        // Fatal assertions cannot be used in a function that returns a value. A field that does
        // not parse is therefore recorded as a failure and replaced by a null document, so the
        // caller's comparison goes on without dereferencing an empty result.
        auto decoded = engine::parseJson(r.field(key));
        EXPECT_TRUE(decoded) << key << " is no JSON: " << r.field(key);
        return decoded.value_or(engine::Json());
    }

    // GoogleTest builds a new fixture object for each test, so every test has its own server with
    // its own request count.
    RecordingServer game;
};

// One row of the request table: a label for failure messages, the call with its sample arguments,
// and the path and pairs the server has to see.
struct Case {
    const char* name;
    std::function<void(Server::Callback)> call;
    std::string path;
    Pairs fields;   // JSON values compared as decoded documents below
};

// A new request with plain fields is covered by adding a row. Pairs is a vector, so its comparison
// checks names, values, order and number of fields together.
TEST_F(ServerRequests, EachRequestSendsItsPathAndFieldsInOrder)
{
    using namespace Server;
    // Field order follows the request, not the arguments: BuyLimitShopItem takes the group of 0
    // first but sends id before gs, and GetPvpShopItems puts use_refresh_card ahead of gs where
    // GetLimitShop does the reverse. An absent id in composeTower and replaceEquipment goes out as
    // an empty text, not as a dropped field. BuyTollgateChallengeChance shares fast_purchase with
    // FastPurchase and fixes type at 3. Names are case-sensitive, as in Id and UIN. Values such as
    // "AB&C=D" are compared after decoding, so they must survive escaping whole.
    const std::vector<Case> cases = {
        {"CreateUserClickRandom", [](Callback c) { CreateUserClickRandom(c); }, "get_batch_rand_uname", {{"1", "1"}, {"lang", "CN"}}},
        {"commitDisnameIcon", [](Callback c) { commitDisnameIcon("小明&=x", 3, c); }, "commit_disname_icon",
         {{"dis_name", "小明&=x"}, {"icon", "3"}}},
        {"enterTollgate", [](Callback c) { enterTollgate(7, c); }, "enter_tollgate", {{"tollgate_id", "7"}}},
        {"Raid", [](Callback c) { Raid(12, 10, c); }, "tollgate_sweep", {{"tid", "12"}, {"count", "10"}}},
        {"BuyTollgateChallengeChance", [](Callback c) { BuyTollgateChallengeChance(2003, c); }, "fast_purchase",
         {{"type", "3"}, {"value", "2003"}}},
        {"GetTollgateRank", [](Callback c) { GetTollgateRank(5, c); }, "get_tollgate_rank", {{"tollgate_id", "5"}}},
        {"CheckTollgateGift", [](Callback c) { CheckTollgateGift("g1", c); }, "check_tollgate_gift", {{"id", "g1"}}},
        {"CharacterUpgrade", [](Callback c) { CharacterUpgrade("31", 5, c); }, "upgrade_character",
         {{"id", "31"}, {"count", "5"}}},
        {"CharacterAdvance", [](Callback c) { CharacterAdvance("31", c); }, "advance_character", {{"id", "31"}}},
        {"CharacterAutoUpgrade", [](Callback c) { CharacterAutoUpgrade("fee", c); }, "upgrade_select_character",
         {{"type", "fee"}}},
        {"CharacterAutoUpgrade1", [](Callback c) { CharacterAutoUpgrade1("31", c); }, "auto_one_character", {{"id", "31"}}},
        {"composeTower", [](Callback c) { composeTower(std::nullopt, c); }, "compose_character", {{"object_id", ""}}},
        {"replaceEquipment", [](Callback c) { replaceEquipment(std::nullopt, "u1", "u2", c); }, "replace_equipment",
         {{"id", ""}, {"src", "u1"}, {"dest", "u2"}}},
        {"BuyGoods", [](Callback c) { BuyGoods("Dmd_101", c); }, "buy_goods", {{"commodity_id", "Dmd_101"}}},
        {"FastPurchase", [](Callback c) { FastPurchase(2, 3, c); }, "fast_purchase", {{"type", "2"}, {"value", "3"}}},
        {"GetLimitShop", [](Callback c) { GetLimitShop(1, 0, c); }, "get_random_shop_item",
         {{"gs", "1"}, {"use_refresh_card", "0"}}},
        {"BuyLimitShopItem", [](Callback c) { BuyLimitShopItem(0, "9", c); }, "buy_random_shop_item",
         {{"id", "9"}, {"gs", "0"}}},
        {"LotteryReward", [](Callback c) { LotteryReward("Lottery_31", c); }, "lottery", {{"id", "Lottery_31"}}},
        {"ExchangeCDKey", [](Callback c) { ExchangeCDKey("AB&C=D", c); }, "exchange_cdkey", {{"cdkey", "AB&C=D"}}},
        {"BuyEnd", [](Callback c) { BuyEnd("receipt-text", c); }, "iap_buy", {{"receipt", "receipt-text"}}},
        {"GetTaskReward", [](Callback c) { GetTaskReward("101", c); }, "get_mission_reward", {{"mission_id", "101"}}},
        {"GetLoginReward", [](Callback c) { GetLoginReward(3, c); }, "get_login_reward", {{"login_times", "3"}}},
        {"GetAchievementReward", [](Callback c) { GetAchievementReward("2", "2_3", c); }, "get_achievement_reward",
         {{"group_id", "2"}, {"achievement_id", "2_3"}}},
        {"GetActivityReward", [](Callback c) { GetActivityReward(60, c); }, "get_activity_reward", {{"activity_id", "60"}}},
        {"GetEndlessReward", [](Callback c) { GetEndlessReward(c); }, "get_endless_rank_reward_config", {{"UIN", "1001"}}},
        {"GetMailAttach", [](Callback c) { GetMailAttach("m5", c); }, "get_mail_attach", {{"mail_id", "m5"}}},
        {"GetMassAttachMail", [](Callback c) { GetMassAttachMail(2, c); }, "get_mass_attach_mail", {{"type", "2"}}},
        {"SendFeedback", [](Callback c) { SendFeedback("a&b=c", c); }, "send_feedback", {{"feedback", "a&b=c"}}},
        {"QueryUser", [](Callback c) { QueryUser("番茄", c); }, "query_user", {{"name", "番茄"}}},
        {"ReplyAddFriend", [](Callback c) { ReplyAddFriend("77", -1, c); }, "update_unaccepted_friend",
         {{"id", "77"}, {"state", "-1"}}},
        {"GetRankList", [](Callback c) { GetRankList("pvp", "world", 51, 100, c); }, "get_ranklist",
         {{"type", "pvp"}, {"mode", "world"}, {"start", "51"}, {"ending", "100"}}},
        {"GetMainPvpInfo", [](Callback c) { GetMainPvpInfo(1, c); }, "main_pvp_info", {{"gs", "1"}}},
        {"startBattle", [](Callback c) { startBattle(0, "88", 12, 40, c); }, "start_battle",
         {{"gs", "0"}, {"eid", "88"}, {"erk", "12"}, {"srk", "40"}}},
        {"GetPvpShopItems", [](Callback c) { GetPvpShopItems(0, 1, c); }, "get_corps_shop_item",
         {{"use_refresh_card", "1"}, {"gs", "0"}}},
        {"BuyPvpShopItem", [](Callback c) { BuyPvpShopItem(1, "T0101_pi", 1, c); }, "buy_corps_shop_item",
         {{"gs", "1"}, {"type_id", "T0101_pi"}, {"count", "1"}}},
        {"FastRecovery", [](Callback c) { FastRecovery("c2", c); }, "refresh_soldier", {{"corps_id", "c2"}}},
        {"PvpAutoExchangeEquipment", [](Callback c) { PvpAutoExchangeEquipment(4, c); }, "auto_exchange_equipment",
         {{"max_equip", "4"}}},
        {"startCrusade", [](Callback c) { startCrusade(3, c); }, "start_crusade", {{"Id", "3"}}},
        {"GetExpeditionReward", [](Callback c) { GetExpeditionReward(3, c); }, "get_crusade_reward", {{"Id", "3"}}},
    };
    for (const auto& c : cases) {
        // The label is attached to each failure in this round, including those raised inside send,
        // which could not otherwise be traced to a row.
        SCOPED_TRACE(c.name);
        const Received r = send(c.call);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(fieldsOf(r), c.fields);
        // Only the presence of sign and ts is checked here; fieldsOf has already cut both away, so
        // the comparison above says nothing about them.
        EXPECT_TRUE(r.has("sign"));
        EXPECT_TRUE(r.has("ts"));
    }
}

TEST_F(ServerRequests, RequestsWithoutFieldsSendTheSessionAlone)
{
    using namespace Server;
    // Each of these calls takes nothing but the callback. As no field is given, buildGameBody
    // reduces the body to the session pair.
    const std::vector<std::pair<std::function<void(Callback)>, std::string>> cases = {
        {[](Callback c) { startEndless(c); }, "get_endless_germ"},
        {[](Callback c) { GetDailyEnergy(c); }, "get_daily_energy"},
        {[](Callback c) { GetMail(c); }, "get_mail"},
        {[](Callback c) { GetNotice(c); }, "get_notice"},
        {[](Callback c) { GetRecommendFriend(c); }, "get_recommend_friend"},
        {[](Callback c) { getInfinityFriendRank(c); }, "get_friend_endless_rank"},
        {[](Callback c) { getInfinityWorldRank(c); }, "get_server_endless_rank"},
        {[](Callback c) { GetPvpEnemy(c); }, "get_pvp_enemy"},
        {[](Callback c) { RefreshDailyPvpTimes(c); }, "refresh_daily_times"},
        {[](Callback c) { GetPvpReward(c); }, "get_pvp_reward"},
        {[](Callback c) { GetCorpsRecoveryCD(c); }, "get_pvp_mgr_info"},
        {[](Callback c) { GetExpeditionMapData(c); }, "get_crusade"},
    };
    for (const auto& [call, path] : cases) {
        SCOPED_TRACE(path);
        const Received r = send(call);
        EXPECT_EQ(r.path, path);
        // Comparing the whole body also proves that neither sign nor ts was added; a check on
        // single fields would miss an extra pair.
        EXPECT_EQ(r.body, "session_id=SID");
    }
    // No callback of the test is passed here, so send would have nothing to set its answered flag;
    // the request is awaited by its arrival instead.
    const Received stages = sendSilent([] { GetActivityStage({}); });
    EXPECT_EQ(stages.path, "get_activity_tollgate");
    EXPECT_EQ(stages.body, "session_id=SID");
}

TEST_F(ServerRequests, StructuredValuesTravelAsJsonText)
{
    using namespace Server;
    // Unlike Case, a row names one key, and just that field is compared. Further arguments, such
    // as the first three of combine or the leading 1 of PVPResult, are sent but not checked by
    // this table.
    struct JsonCase {
        const char* name;
        std::function<void(Callback)> call;
        std::string path;
        std::string key;
        engine::Json value;
    };
    // Ids made of digits become JSON numbers while others stay text: ChangeTower turns "31", "32",
    // "x9" into 31, 32, "x9". The wrapping differs per request: GetFriendInfo nests its list under
    // id, whereas AddFriend and DeleteFriends send a bare array. The cost field has two shapes as
    // well, equip and material for combine but a plain map of item counts for UpgradeQuipment.
    // With no materials given, combine still sends an empty material object.
    const std::vector<JsonCase> cases = {
        {"GetUserInfo", [](Callback c) { GetUserInfo({"stage"}, c); }, "get_user_info", "info_type",
         {{"type", engine::Json::array({"stage"})}}},
        {"RequestAssistPlayerInfo", [](Callback c) { RequestAssistPlayerInfo(c); }, "get_user_info", "info_type",
         {{"type", engine::Json::array({"cobattle"})}}},
        {"ChangeTower", [](Callback c) { ChangeTower({"31", "32", "x9"}, c); }, "update_tower_team", "tower_team",
         {{"team", {31, 32, "x9"}}}},
        {"combine", [](Callback c) { combine("31", "u1", "1B2S1T1", {"u2", "u3"}, c); }, "advance_equipment", "cost",
         {{"equip", {"u2", "u3"}}, {"material", engine::Json::object()}}},
        {"UpgradeQuipment", [](Callback c) { UpgradeQuipment("31", "u1", {{"DJ013", 2}}, c); }, "upgrade_equipment",
         "cost", {{"DJ013", 2}}},
        {"SellMaterial", [](Callback c) { SellMaterial({"u1"}, {"M01"}, c); }, "sell_material", "sell_material",
         {{"equipment", {"u1"}}, {"material", {"M01"}}}},
        {"sellItem", [](Callback c) { sellItem({{"1", {{{"DJ001", 1}}}}}, c); }, "sell_material", "data",
         {{"1", {{{"DJ001", 1}}}}}},
        {"GetFriendInfo", [](Callback c) { GetFriendInfo({"5", "6"}, c); }, "get_user_basic_info", "users",
         {{"id", {5, 6}}}},
        {"SendFriendStrength", [](Callback c) { SendFriendStrength({"5"}, c); }, "present_friend_strength", "friend_id",
         engine::Json::array({5})},
        {"AddFriend", [](Callback c) { AddFriend({"5"}, c); }, "add_friend", "friends", engine::Json::array({5})},
        {"DeleteFriends", [](Callback c) { DeleteFriends({"5", "6"}, c); }, "delete_friend", "ids", {5, 6}},
        {"RankRewardShow", [](Callback c) { RankRewardShow(1, c); }, "sync_user_info", "info_data",
         {{"data", {{{"key", "rank_reward_show"}, {"val", 1}}}}}},
        {"PVPResult", [](Callback c) { PVPResult(1, {{"win", 1}}, c); }, "pvp_result", "result", {{"win", 1}}},
        {"ChangeCorps", [](Callback c) { ChangeCorps({"3", "1"}, c); }, "update_battle_team", "battle_team",
         {{"team", {3, 1}}}},
        {"UpgradeCorps", [](Callback c) { UpgradeCorps("T0101", 4, c); }, "upgrade_corps", "corps_data", {{"T0101", 4}}},
        {"CrusadeResult", [](Callback c) { CrusadeResult(2, {{"win", 0}, {"self_hp", {{"1", 0}}}}, c); }, "end_crusade",
         "result", {{"win", 0}, {"self_hp", {{"1", 0}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Received r = send(c.call);
        EXPECT_EQ(r.path, c.path);
        // Both sides are compared as documents, so key order and spacing in the sent text are
        // free, but types are not: the number 5 does not equal the text "5".
        EXPECT_EQ(jsonField(r, c.key), c.value);
    }
}

// This body holds two pairs named ts, one inside the signature and one after it. Looking up ts by
// name could not tell them apart, so the test picks them by position: the first signed field and
// the very last pair.
TEST_F(ServerRequests, TheGameEndCarriesTwoTimesAndTheReport)
{
    const engine::Json report = {{"score", 1200}, {"stars", {0, 0, 1}}};
    const Received r = send([&](Server::Callback c) { Server::GameEnd("game_end", report, c); });
    EXPECT_EQ(r.path, "game_end");
    // The signed time equals the pinned clock and must come before the report.
    EXPECT_EQ(fieldsOf(r).front(), (std::pair<std::string, std::string>{"ts", "1700000000"}));
    EXPECT_EQ(jsonField(r, "game_data"), report);
    // The counter after the signature is a value of its own.
    const auto pairs = r.pairs();
    ASSERT_GE(pairs.size(), 2u);
    EXPECT_EQ(pairs.back().first, "ts");
    // The counter is expected one above the pinned time, so sending the signed time a second time
    // would fail here.
    EXPECT_EQ(pairs.back().second, "1700000001");
}

TEST_F(ServerRequests, TheOrderRequestNamesTheGoodsAndTheChannelsAccountFields)
{
    // The expected goods name is read from the loaded texts under "ShopItemName_" plus the goods
    // id, so the texts have to be in place before the request is built.
    loadGlobal();
    // This order is sent before mExData is filled, which gives the plain case: four pairs and no
    // account fields.
    Received plain = send([](Server::Callback c) { Server::GetOrder("Dmd_101", "2", c); });
    EXPECT_EQ(plain.path, "get_billno");
    EXPECT_EQ(fieldsOf(plain), (Pairs{{"goods_id", "Dmd_101"},
                                      {"goods_name", Global::getMessage("ShopItemName_Dmd_101")},
                                      {"plat", "android_os"},
                                      {"chargepoint", "2"}}));
    // Of the three entries, openid and pf are expected in the request; avtar is there to check
    // that extra channel data is not passed on wholesale.
    ThirdParty::mExData = {{"openid", "o1"}, {"pf", "p"}, {"avtar", "http://a/b.png"}};
    Received extra = send([](Server::Callback c) { Server::GetOrder("Dmd_101", "", c); });
    const Pairs fields = fieldsOf(extra);
    // Six stands for the four pairs of a plain order, with chargepoint now empty, plus openid and
    // pf. The size is asserted fatally because the next lines index up to 5.
    ASSERT_EQ(fields.size(), 6u);
    EXPECT_EQ(fields[4], (std::pair<std::string, std::string>{"openid", "o1"}));
    EXPECT_EQ(fields[5], (std::pair<std::string, std::string>{"pf", "p"}));
}

// Silent requests still carry a signature when they have fields, but nothing follows it. That
// matches buildGameBody being given no counter.
TEST_F(ServerRequests, TheSilentRequestsAreSignedWithoutACounter)
{
    const Received step = sendSilent([] { Server::SyncGuildStep("Tollgate3", 1); });
    EXPECT_EQ(step.path, "sync_guide_step");
    EXPECT_EQ(fieldsOf(step), (Pairs{{"step_id", "Tollgate3"}, {"step_val", "1"}}));
    EXPECT_TRUE(step.has("sign"));
    EXPECT_FALSE(step.has("ts"));
    const Received gift = sendSilent([] { Server::SetGiftClose(1); });
    // RankRewardShow uses the same path and the same info_data layout, but goes out with a
    // counter. Whether ts is sent thus depends on the way of sending, not on the path.
    EXPECT_EQ(gift.path, "sync_user_info");
    // The expected document is {"data":[{"key":"gift_close","val":1}]}: a list of key and value
    // entries, even for a single setting.
    EXPECT_EQ(jsonField(gift, "info_data"), (engine::Json{{"data", {{{"key", "gift_close"}, {"val", 1}}}}}));
    EXPECT_FALSE(gift.has("ts"));
    // Checked after both requests, so neither of them may have opened a dialog by then.
    EXPECT_TRUE(dialogs().empty());
}

}  // namespace
