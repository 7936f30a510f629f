// Treasure draws: coupons are spent (the first single draw and the tutorial's one free), the draw
// hands out and lists what it gave, a draw short of coupons or paid with money is refused with
// nothing spent, and a money draw comes once with its test-store order.
#include "host/HostSecrets.hpp"
#include "server/Fixture.hpp"
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Rules and account are fixed before the server starts, so a test that needs another account stops
// the server, swaps the fixture and starts it again.
class LotteryRequests : public ServerFixture {
protected:
    void SetUp() override
    {
        // The base SetUp is not called here, so the temporary directory has to be made before
        // startServer can use it.
        dir = std::make_unique<servertest::TempDir>();
        auto& r = rules.rewards;
        // Lottery_11 costs 3 coupons of DJ016 and Lottery_12 costs 25. The two entries with an
        // empty tool id are priced in money: Lottery_21 is ordered below at 2.
        r.lotteries["Lottery_11"] = {"Lottery_11", 4, "DJ016", 3, 1};
        r.lotteries["Lottery_12"] = {"Lottery_12", 4, "DJ016", 25, 10};
        r.lotteries["Lottery_21"] = {"Lottery_21", 3, "", 2, 1};
        r.lotteries["Lottery_31"] = {"Lottery_31", 3, "", 8, 1};
        // Which of the two entries comes out is left open; the tests only count what was drawn.
        r.treasurePool = {{4, "DJ013", 5}, {6, "T0101_pi", 5}};
        localserver::AccountFixture account;
        // 27 coupons cover one paid single draw and leave 27 - 3 = 24, one short of the 25 that
        // Lottery_12 asks.
        account.tools["DJ016"] = 27;
        // The tutorial's step counts as done already, so the only free draw left to this account
        // is the first single one.
        account.guideSteps = {"Tollgate1003"};
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    // The bag lists its tools as objects keyed by tool id, as in [{"DJ016": 27}], so the list is
    // searched for the entry holding the key. A tool that is not listed counts as 0.
    static long long tool(const nlohmann::json& backpack, const std::string& id)
    {
        for (const auto& entry : backpack["property"])
            if (entry.contains(id))
                return entry[id].get<long long>();
        return 0;
    }
    // Asks the server anew on each call, so a check compares the balance it reports now and not
    // what a draw's reply claimed.
    long long coupons(LoopbackClient& client) { return tool(userInfo(client, {"backpack"})["backpack"], "DJ016"); }
    // Counts the entries that gave something, not the amounts: an entry with count 5 adds one, an
    // entry with count 0 adds nothing.
    static long long drawn(const nlohmann::json& drops)
    {
        long long n = 0;
        for (const auto& drop : drops) n += drop["count"].get<long long>() > 0 ? 1 : 0;
        return n;
    }
};

TEST_F(LotteryRequests, TheFirstSingleIsFreeThenEachDrawSpendsItsCoupons)
{
    auto client = player("device-1");
    auto first = client.request("lottery", {{"id", "Lottery_11"}});
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ((*first.data)["lottery"]["single"], 1);
    EXPECT_EQ(drawn((*first.data)["drop_list"]), 1);
    EXPECT_EQ(coupons(client), 27);
    auto second = client.request("lottery", {{"id", "Lottery_11"}});
    ASSERT_TRUE(second.ok()) << second.text;
    EXPECT_EQ(coupons(client), 24);
    auto ten = client.request("lottery", {{"id", "Lottery_12"}});
    EXPECT_EQ(ten.error, "HintInsufficientTool") << "24 coupons are short of 25";
    EXPECT_EQ(coupons(client), 24);
    // The free draw and the paid one both count as single draws; the refused Lottery_12 adds
    // nothing.
    EXPECT_EQ(userInfo(client, {"lottery"})["lottery"]["single"], 2);
}

TEST_F(LotteryRequests, TheTutorialsDrawIsFreeOnceAndEndsItsStep)
{
    stopServer();
    localserver::AccountFixture account;
    // With no coupons at all, a draw that succeeds can only have been a free one. The tutorial's
    // step is left out of this account, so it is still open.
    account.tools["DJ016"] = 0;
    fixture = std::make_shared<const localserver::AccountFixture>(account);
    startServer();
    auto client = player("device-2");
    // The first draw is free by both rules and ends the tutorial's step: the next one is paid.
    ASSERT_TRUE(client.request("lottery", {{"id", "Lottery_11"}}).ok());
    // Had each rule kept a free draw of its own, this second request would still pass.
    EXPECT_EQ(client.request("lottery", {{"id", "Lottery_11"}}).error, "HintInsufficientTool");
    bool stepDone = false;
    const auto steps = userInfo(client, {"step_guide"});
    for (const auto& step : steps["step_guide"])
        stepDone = stepDone || step["key"] == "Tollgate1003";
    EXPECT_TRUE(stepDone);
}

// A known id that is priced in money and an id the rules lack give different errors, and neither
// touches the 27 coupons.
TEST_F(LotteryRequests, MoneyDrawsAndTheSecretGiftAreRefusedAsPlainDrawsAndUnknownIdsToo)
{
    auto client = player("device-3");
    for (const char* id : {"Lottery_21", "Lottery_31"})
        EXPECT_EQ(client.request("lottery", {{"id", id}}).error, "HintNotAllowPurchase") << id;
    for (const char* id : {"Lottery_99", ""})
        EXPECT_EQ(client.request("lottery", {{"id", id}}).error, "HintRequestDataError") << id;
    EXPECT_EQ(coupons(client), 27);
}

TEST_F(LotteryRequests, AMoneyDrawComesOnceWithItsConfirmedOrder)
{
    auto client = player("device-4");
    auto order = client.request("get_billno", {{"goods_id", "Lottery_21"}, {"goods_name", "x"}, {"plat", "desktop"}, {"chargepoint", "6"}});
    ASSERT_TRUE(order.ok()) << order.text;
    // The chargepoint sent is 6, yet the price is 2: it comes from the Lottery_21 rule and not
    // from the request.
    EXPECT_EQ((*order.data)["price"], 2);
    const std::string bill = (*order.data)["bill_no"];
    // Signs whatever amount it is given with the right key, so the notice for 3 fails on its
    // amount and not on its signature.
    auto notice = [&](const std::string& amount) {
        return client.postGame("pay_notify", "order=" + bill + "&amount=" + amount + "&sign=" + host::paymentNoticeSign(platformKey, bill, amount));
    };
    EXPECT_FALSE(notice("3").ok()) << "a price other than the order's";
    // The refused notice has left the order open, so the right one still goes through.
    ASSERT_TRUE(notice("2").ok());
    EXPECT_EQ(notice("2").error, "HintAlreadyDelivery") << "a replayed receipt";
    // The notice's own reply is not where the client finds its draw: the goods are read from the
    // order, whose state 0 means delivered.
    auto delivered = client.request("query_order", {{"bill_no", bill}, {"plat", "desktop"}});
    ASSERT_TRUE(delivered.ok()) << delivered.text;
    EXPECT_EQ((*delivered.data)["state"], 0);
    EXPECT_EQ(drawn((*delivered.data)["drop_list"]), 1);
    EXPECT_EQ((*delivered.data)["lottery"]["single"], 0) << "a money draw is not the free coupon draw";
    auto again = client.request("query_order", {{"bill_no", bill}, {"plat", "desktop"}});
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE((*again.data).contains("drop_list")) << "the draw is handed over once";
}

} // namespace
