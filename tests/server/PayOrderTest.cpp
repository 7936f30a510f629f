// Packs paid with real money: the order, the store's signed payment notice that delivers the pack
// once, and the status the client polls. A replayed, forged or unknown notice delivers nothing.
#include "host/HostSecrets.hpp"
#include "server/PayOrders.hpp"
#include "tests/server/ServerFixture.hpp"

#include <string>

using servertest::ServerFixture;

namespace {

// The order, the query and the test store's notice.
class PayOrderBase : public ServerFixture {
protected:
    static testsupport::ServerReply order(testsupport::LoopbackClient& client, const std::string& goods)
    {
        return client.request("get_billno", {{"goods_id", goods}, {"goods_name", goods}, {"plat", "desktop"}, {"chargepoint", "6"}});
    }
    static testsupport::ServerReply query(testsupport::LoopbackClient& client, const std::string& bill)
    {
        return client.request("query_order", {{"bill_no", bill}, {"plat", "desktop"}});
    }
    // The notice as the desktop host's test store sends it, signed with the key both share.
    testsupport::ServerReply notice(testsupport::LoopbackClient& client, const std::string& bill,
                                      const std::string& amount, std::string sign = {})
    {
        if (sign.empty())
            sign = host::paymentNoticeSign(platformKey, bill, amount);
        return client.postGame("pay_notify", "order=" + bill + "&amount=" + amount + "&sign=" + sign);
    }
    static long long tool(const nlohmann::json& info, const std::string& id)
    {
        for (const auto& entry : info["backpack"]["property"])
            if (entry.contains(id))
                return entry[id].get<long long>();
        return 0;
    }
};

class PayOrder : public PayOrderBase {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        rules.packs["Money_Pack"] = localserver::PackGoodsRule{"Money_Pack", 3, 6, 1, {{3, "DJ202", 3}, {2, "", 20}}, {}};
        rules.packs["Gem_Pack"] = localserver::PackGoodsRule{"Gem_Pack", 1, 5, 1, {{3, "DJ202", 1}}, {}};
        startServer();
    }
};

TEST_F(PayOrder, ThePaymentNoticeDeliversThePackOnceAndTheOrderSaysSo)
{
    auto client = player("device-1", "Alice");
    auto made = order(client, "Money_Pack");
    ASSERT_TRUE(made.ok()) << made.text;
    const std::string bill = (*made.data)["bill_no"];
    EXPECT_EQ(bill.size(), 32u);
    EXPECT_EQ((*made.data)["price"], 6);
    EXPECT_EQ((*made.data)["call_back"], "http://127.0.0.1:" + std::to_string(server->gamePort()) + "/pay_notify");

    auto waiting = query(client, bill);
    ASSERT_TRUE(waiting.ok()) << waiting.text;
    EXPECT_EQ((*waiting.data)["state"], 1);

    // Forged notices: a wrong signature, one signed with the key once built into both sides,
    // another amount, an order that does not exist.
    EXPECT_EQ(notice(client, bill, "6", std::string(64, 'a')).error, "HintInvalidPurchase");
    EXPECT_EQ(notice(client, bill, "6", host::paymentNoticeSign("vegdefence-desktop-platform", bill, "6")).error,
              "HintInvalidPurchase");
    EXPECT_EQ(notice(client, bill, "1").error, "HintInvalidPurchase");
    EXPECT_EQ(notice(client, std::string(32, 'b'), "6").error, "HintInvalidPurchase");
    EXPECT_EQ((*query(client, bill).data)["state"], 1);
    EXPECT_EQ(tool(userInfo(client, {"backpack"}), "DJ202"), 0);

    ASSERT_TRUE(notice(client, bill, "6").ok());
    auto delivered = query(client, bill);
    ASSERT_TRUE(delivered.ok()) << delivered.text;
    const auto& data = *delivered.data;
    EXPECT_EQ(data["state"], 0);
    EXPECT_EQ(data["update_shop"], nlohmann::json::parse(R"([{"id": "Money_Pack", "remain_count": 0}])"));
    EXPECT_EQ(data["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ202": 3}])"));
    EXPECT_EQ(data["player"]["gem"], 20);
    EXPECT_FALSE((*query(client, bill).data).contains("update_backpack")) << "the delivery is handed over once";

    // The same notice again delivers nothing; nor can the pack be ordered again.
    EXPECT_EQ(notice(client, bill, "6").error, "HintAlreadyDelivery");
    auto info = userInfo(client, {"backpack", "daily_energy", "shop"});
    EXPECT_EQ(tool(info, "DJ202"), 3);
    EXPECT_EQ(info["player"]["gem"], 20);
    EXPECT_EQ(order(client, "Money_Pack").error, "HintNotAllowPurchase");
}

TEST_F(PayOrder, OrdersAreRefusedForGoodsNotSoldForMoneyAndReadOnlyByTheirOwner)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    EXPECT_EQ(order(alice, "Gem_Pack").error, "HintInvalidOperation") << "bought with buy_goods";
    EXPECT_EQ(order(alice, "NoSuchPack").error, "HintInvalidOperation");
    const std::string bill = (*order(alice, "Money_Pack").data)["bill_no"];
    EXPECT_EQ(query(bob, bill).error, "HintInvalidPurchase");
    EXPECT_EQ(query(alice, "nosuchbill").error, "HintInvalidPurchase");

    // Two orders paid for a pack of which one is left: the second closes without goods.
    const std::string second = (*order(alice, "Money_Pack").data)["bill_no"];
    ASSERT_TRUE(notice(alice, bill, "6").ok());
    ASSERT_TRUE(notice(alice, second, "6").ok());
    EXPECT_EQ((*query(alice, second).data)["state"], 2);
    EXPECT_EQ(tool(userInfo(alice, {"backpack"}), "DJ202"), 3);
}

}  // namespace

namespace {

// The secret gift and a first-purchase diamond pack of the catalogue, both paid with money.
class MoneyGoods : public PayOrderBase {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        localserver::PackGoodsRule gift{"Lottery_31", 3, 8, 0, {}, {}, 0};
        gift.secretGift = true;
        rules.packs["Lottery_31"] = gift;
        rules.giftHeroes = {"T0601"};
        rules.giftEquipment = {"1B1S2T1"};
        rules.packs["Dmd_101"] = localserver::PackGoodsRule{"Dmd_101", 3, 2, 1, {{2, "", 40}}, {}, 2};
        startServer();
    }
};

TEST_F(MoneyGoods, TheSecretGiftIsDrawnOnlyThroughItsPaidOrderAndOncePerOrder)
{
    auto client = player("device-1", "Alice");
    EXPECT_NE(client.request("lottery", {{"id", "Lottery_31"}}).error, "") << "a plain draw of the gift is refused";
    const std::string bill = (*order(client, "Lottery_31").data)["bill_no"];
    ASSERT_TRUE(notice(client, bill, "8").ok());
    auto delivered = query(client, bill);
    ASSERT_TRUE(delivered.ok()) << delivered.text;
    EXPECT_EQ((*delivered.data)["drop_list"], nlohmann::json::parse(R"([{"drop_id": "T0601", "count": 1}])"));
    EXPECT_EQ((*delivered.data)["equip"], "1B1S2T1");
    EXPECT_TRUE((*delivered.data).contains("lottery"));
    EXPECT_EQ(notice(client, bill, "8").error, "HintAlreadyDelivery") << "a replayed notice";
    const auto bag = userInfo(client, {"backpack"}).dump();
    EXPECT_EQ(bag.find("1B1S2T1"), bag.rfind("1B1S2T1")) << "the item was given once: " << bag;
    // The gift may be bought again, each order drawing anew.
    EXPECT_TRUE(order(client, "Lottery_31").ok());
}

TEST_F(MoneyGoods, AFirstPurchasePackPaysItsDiamondsOnceAndIsSoldOutAfter)
{
    auto client = player("device-1", "Alice");
    EXPECT_EQ(client.request("buy_goods", {{"commodity_id", "Dmd_101"}}).error, "HintInvalidOperation") << "money goods go through an order";
    const std::string bill = (*order(client, "Dmd_101").data)["bill_no"];
    ASSERT_TRUE(notice(client, bill, "2").ok());
    auto delivered = query(client, bill);
    EXPECT_EQ((*delivered.data)["update_shop"], nlohmann::json::parse(R"([{"id": "Dmd_101", "remain_count": 0}])"));
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 40);
    EXPECT_EQ(notice(client, bill, "2").error, "HintAlreadyDelivery");
    EXPECT_EQ(order(client, "Dmd_101").error, "HintNotAllowPurchase");
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 40) << "nothing doubled";
}

}  // namespace
