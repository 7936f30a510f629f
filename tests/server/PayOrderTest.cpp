// Packs paid with real money: the order, the store's signed payment notice that delivers the pack
// once, and the status the client polls. A replayed, forged or unknown notice delivers nothing.
#include "host/HostSecrets.hpp"
#include "server/PayOrders.hpp"
#include "tests/server/ServerFixture.hpp"

#include <string>

using servertest::ServerFixture;

namespace {

class PayOrder : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        rules.packs["Money_Pack"] = localserver::PackGoodsRule{"Money_Pack", 3, 6, 1, {{3, "DJ202", 3}, {2, "", 20}}, {}};
        rules.packs["Gem_Pack"] = localserver::PackGoodsRule{"Gem_Pack", 1, 5, 1, {{3, "DJ202", 1}}, {}};
        startServer();
    }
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
