// The battle tools' purchase on the game server: diamonds checked and spent, the stock raised, and
// goods it does not sell refused.
#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;

namespace {

class ShopRequests : public ServerFixture {};

TEST_F(ShopRequests, AToolGoodsCostsItsDiamondsAndAddsToTheStock)
{
    stopServer();
    rules.toolGoods["Time_1"] = {"Time_1", "DJ003", 1, 20};
    rules.newAccount.gem = 30;
    startServer();
    auto client = player("device-1", "Alice");
    auto buy = [&](const std::string& id) { return client.request("buy_goods", {{"commodity_id", id}}); };
    auto reply = buy("Time_1");
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    EXPECT_EQ(data["player"]["gem"], 10);
    EXPECT_EQ(data["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ003":1}])"));
    EXPECT_TRUE(data["update_shop"].is_array());
    EXPECT_EQ(buy("Time_1").error, "HintInsufficientDiamond");
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["gem"], 10) << "a refused purchase spends nothing";
    EXPECT_EQ(buy("NoSuchGoods").error, "HintInvalidOperation");
    EXPECT_EQ(client.request("buy_goods", {}).error, "HintRequestDataError");
}

}  // namespace
