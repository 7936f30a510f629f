// The shop on the game server: battle tools and limited packs, their prices checked and spent, the
// packs counted, and goods it does not sell refused.
#include <map>
#include <utility>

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

namespace {

// Packs with a purchase limit of one: a tollgate gift for diamonds behind tollgate 1 (cleared by
// the fixture), one behind tollgate 3 (not reached), a gold pack every player is offered, and a
// pack paid with money.
class PackPurchase : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        using localserver::PackGoodsRule;
        rules.packs["Gift_1"] = PackGoodsRule{"Gift_1", 1, 30, 1,
                                              {{6, "T0101_pi", 20}, {7, "1B1S1T1", 1}, {3, "DJ003", 2}, {4, "", 50},
                                               {2, "", 5}},
                                              {1}};
        rules.packs["Gift_3"] = PackGoodsRule{"Gift_3", 1, 30, 1, {{3, "DJ003", 1}}, {3}};
        rules.packs["Gold_Pack"] = PackGoodsRule{"Gold_Pack", 2, 500, 1, {{3, "DJ202", 3}, {1, "", 100}}, {}};
        rules.packs["Money_Pack"] = PackGoodsRule{"Money_Pack", 3, 6, 1, {{3, "DJ202", 3}}, {}};
        localserver::AccountFixture account;
        account.gem = 40;
        account.gold = 600;
        account.strength = 80;
        account.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    static std::map<std::string, long long> counts(const nlohmann::json& list)
    {
        std::map<std::string, long long> out;
        for (const auto& entry : list)
            out[entry["id"].get<std::string>()] = entry["remain_count"].get<long long>();
        return out;
    }
};

TEST_F(PackPurchase, ThePlayersShopListNamesTheOfferedPacksWithWhatIsLeft)
{
    auto client = player("device-1", "Alice");
    const std::map<std::string, long long> expected{{"Gift_1", 1}, {"Gold_Pack", 1}, {"Money_Pack", 1}};
    EXPECT_EQ(counts(userInfo(client, {"shop"})["shop"]), expected) << "Gift_3's tollgate is not reached";
}

TEST_F(PackPurchase, APackIsPaidGrantedAndCountedInOneAnswerAndNotSoldTwice)
{
    auto client = player("device-1", "Alice");
    auto buy = [&](const std::string& id) { return client.request("buy_goods", {{"commodity_id", id}}); };
    auto reply = buy("Gift_1");
    ASSERT_TRUE(reply.ok()) << reply.text;
    const auto& data = *reply.data;
    EXPECT_EQ(data["update_shop"], nlohmann::json::parse(R"([{"id": "Gift_1", "remain_count": 0}])"));
    EXPECT_EQ(data["player"]["gem"], 40 - 30 + 5);
    EXPECT_EQ(data["player"]["strength"], 130);
    const auto backpack = data["update_backpack"].dump();
    EXPECT_NE(backpack.find(R"("T0101_pi":20)"), std::string::npos) << backpack;
    EXPECT_NE(backpack.find(R"("DJ003":2)"), std::string::npos) << backpack;
    EXPECT_NE(backpack.find("1B1S1T1"), std::string::npos) << backpack;

    // Sold out: refused, nothing spent or given, and the login list says 0.
    EXPECT_EQ(buy("Gift_1").error, "HintNotAllowPurchase");
    auto after = userInfo(client, {"daily_energy", "shop", "backpack"});
    EXPECT_EQ(after["player"]["gem"], 15);
    EXPECT_EQ(after["player"]["strength"], 130);
    EXPECT_EQ(counts(after["shop"])["Gift_1"], 0);
}

TEST_F(PackPurchase, RefusedPacksChangeNothing)
{
    stopServer();
    localserver::AccountFixture poor = *fixture;
    poor.gem = 10;
    poor.gold = 100;
    fixture = std::make_shared<const localserver::AccountFixture>(poor);
    startServer();
    auto client = player("device-2", "Bob");
    const std::pair<const char*, const char*> cases[] = {
        {"Gift_1", "HintInsufficientDiamond"},
        {"Gold_Pack", "HintInsufficientGold"},
        {"Gift_3", "HintNotAllowPurchase"},      // its tollgate has no star
        {"Money_Pack", "HintInvalidOperation"},  // money is paid through an order, never here
        {"NoSuchPack", "HintInvalidOperation"},
    };
    for (const auto& [id, key] : cases)
        EXPECT_EQ(client.request("buy_goods", {{"commodity_id", id}}).error, key) << id;
    auto after = userInfo(client, {"daily_energy", "shop"});
    EXPECT_EQ(after["player"]["gem"], 10);
    EXPECT_EQ(after["player"]["gold"], 100);
    EXPECT_EQ(after["player"]["strength"], 80);
    EXPECT_EQ(counts(after["shop"])["Gift_1"], 1);
    EXPECT_EQ(counts(after["shop"])["Gold_Pack"], 1);
}

}  // namespace
