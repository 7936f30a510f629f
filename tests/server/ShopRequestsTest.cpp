// The shop on the game server: battle tools, catalogue goods and limited packs, their prices
// checked and spent, the packs counted, goods it does not sell refused; the random and merit shops'
// daily lists, their purchases, refreshes and the tutorial's goods.
#include <map>
#include <utility>

#include "tests/server/ServerFixture.hpp"

using servertest::ServerFixture;

namespace {

// Drives the running game server through client requests and checks the shops' answers against
// known prices and balances. The server is stopped while the rules or the starting account are
// replaced, then started again before a player logs in. Packs are bought through buy_goods, and
// the random and merit shops each have their own list and purchase requests. A later userInfo or
// list request confirms what a refusal left untouched. Balances carry over within a test, so the
// order of its purchases decides the later numbers.
class ShopRequests : public ServerFixture {};

// Turns a shop list into a map from id to remaining count, so tests can compare it whatever the
// order of its entries. If an id came twice, the later entry would win.
std::map<std::string, long long> counts(const nlohmann::json& list)
{
    std::map<std::string, long long> out;
    for (const auto& entry : list)
        out[entry["id"].get<std::string>()] = entry["remain_count"].get<long long>();
    return out;
}

TEST_F(ShopRequests, AToolGoodsCostsItsDiamondsAndAddsToTheStock)
{
    stopServer();
    // The goods costs 20 diamonds and its purchase limit is 0, which means no limit. With 30
    // diamonds the first purchase leaves 10, so the second is refused for the price and not for a
    // count.
    rules.packs["Time_1"] = localserver::PackGoodsRule{"Time_1", 1, 20, 0, {{3, "DJ003", 1}}, {}, 0};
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
    // The balance is asked for again, because the refused reply was checked only for its error.
    EXPECT_EQ(userInfo(client, {"daily_energy"})["player"]["gem"], 10) << "a refused purchase spends nothing";
    EXPECT_EQ(buy("NoSuchGoods").error, "HintInvalidOperation");
    // A request without commodity_id gets a data error, unlike an unknown id, which is an invalid
    // operation.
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
        // The second field picks the currency (1 diamonds, 2 gold, 3 money), then come the price
        // and the limit. The grants cover several kinds at once: kind 4 adds 50 strength and kind
        // 2 gives 5 diamonds back, and neither needs an item id. The last list names the tollgate
        // that must be cleared.
        rules.packs["Gift_1"] = PackGoodsRule{"Gift_1", 1, 30, 1,
                                              {{6, "T0101_pi", 20}, {7, "1B1S1T1", 1}, {3, "DJ003", 2}, {4, "", 50},
                                               {2, "", 5}},
                                              {1}};
        rules.packs["Gift_3"] = PackGoodsRule{"Gift_3", 1, 30, 1, {{3, "DJ003", 1}}, {3}};
        rules.packs["Gold_Pack"] = PackGoodsRule{"Gold_Pack", 2, 500, 1, {{3, "DJ202", 3}, {1, "", 100}}, {}};
        rules.packs["Money_Pack"] = PackGoodsRule{"Money_Pack", 3, 6, 1, {{3, "DJ202", 3}}, {}};
        // 40 diamonds and 600 gold cover one Gift_1 at 30 or one Gold_Pack at 500, and the single
        // tollgate entry opens Gift_1 but not Gift_3.
        localserver::AccountFixture account;
        account.gem = 40;
        account.gold = 600;
        account.strength = 80;
        account.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
};

TEST_F(PackPurchase, ThePlayersShopListNamesTheOfferedPacksWithWhatIsLeft)
{
    auto client = player("device-1", "Alice");
    // The whole map is compared, so a pack too many fails as well as one missing. Money_Pack is
    // listed although buy_goods refuses it.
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
    // A pack that has just sold out is reported with 0 left, not dropped from the update.
    EXPECT_EQ(data["update_shop"], nlohmann::json::parse(R"([{"id": "Gift_1", "remain_count": 0}])"));
    // The price and the pack's own diamonds are both booked in the same answer: 40 - 30 + 5 = 15.
    EXPECT_EQ(data["player"]["gem"], 40 - 30 + 5);
    EXPECT_EQ(data["player"]["strength"], 130);
    const auto backpack = data["update_backpack"].dump();
    EXPECT_NE(backpack.find(R"("T0101_pi":20)"), std::string::npos) << backpack;
    EXPECT_NE(backpack.find(R"("DJ003":2)"), std::string::npos) << backpack;
    EXPECT_NE(backpack.find("1B1S1T1"), std::string::npos) << backpack;

    // Sold out: refused, nothing spent or given, and the login list says 0.
    EXPECT_EQ(buy("Gift_1").error, "HintNotAllowPurchase");
    // The state is read again after the refusal: a second sale would have shown here as strength
    // 180.
    auto after = userInfo(client, {"daily_energy", "shop", "backpack"});
    EXPECT_EQ(after["player"]["gem"], 15);
    EXPECT_EQ(after["player"]["strength"], 130);
    EXPECT_EQ(counts(after["shop"])["Gift_1"], 0);
}

TEST_F(PackPurchase, RefusedPacksChangeNothing)
{
    stopServer();
    // The fixture points to a const account, so it is copied, changed and put back as a new object
    // while the server is down.
    localserver::AccountFixture poor = *fixture;
    poor.gem = 10;
    poor.gold = 100;
    fixture = std::make_shared<const localserver::AccountFixture>(poor);
    startServer();
    auto client = player("device-2", "Bob");
    // The refusals differ by cause: 10 diamonds against a price of 30, 100 gold against 500, a
    // tollgate not cleared, and ids that buy_goods does not sell at all.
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
    // The remaining counts must still be 1, since a refused purchase must not use up the limit.
    EXPECT_EQ(counts(after["shop"])["Gift_1"], 1);
    EXPECT_EQ(counts(after["shop"])["Gold_Pack"], 1);
}

}  // namespace

namespace {

// The catalogue as the shop sells it: a daily-limited pack for diamonds behind tollgate 3, a tool
// for gold, a goods the shop does not list, and a once-only first-purchase goods.
class CatalogueGoods : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        using localserver::PackGoodsRule;
        // The 1 after the empty tollgate list makes the limit a daily one, and the final 3 is the
        // tollgate that must be unlocked. Unlocked is less than cleared: having cleared tollgate 2
        // is enough.
        rules.packs["Time_5"] = PackGoodsRule{"Time_5", 1, 20, 1, {{3, "DJ003", 5}}, {}, 1, 3};
        rules.packs["Oil_10"] = PackGoodsRule{"Oil_10", 2, 300, 0, {{3, "DJ013", 10}}, {}, 0};
        // The closing false keeps this goods out of the shop, so buying it by id is refused even
        // with enough diamonds.
        rules.packs["Gold_201"] = PackGoodsRule{"Gold_201", 1, 10, 0, {{1, "", 15000}}, {}, 0, 0, false};
        // The final 2 makes the limit hold for good, where a 1 there would renew it each day.
        rules.packs["First_1"] = PackGoodsRule{"First_1", 1, 5, 1, {{2, "", 40}}, {}, 2};
        localserver::AccountFixture account;
        account.gem = 60;
        account.gold = 400;
        account.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        account.tollgates.push_back({2, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    testsupport::ServerReply buy(testsupport::LoopbackClient& client, const std::string& id)
    {
        return client.request("buy_goods", {{"commodity_id", id}});
    }
};

TEST_F(CatalogueGoods, ADailyGoodsSellsItsLimitADayAndAgainTheNextDay)
{
    auto client = player("device-1", "Alice");
    auto reply = buy(client, "Time_5");
    ASSERT_TRUE(reply.ok()) << reply.text;
    EXPECT_EQ((*reply.data)["update_shop"], nlohmann::json::parse(R"([{"id": "Time_5", "remain_count": 0}])"));
    EXPECT_EQ((*reply.data)["player"]["gem"], 40);
    EXPECT_EQ(buy(client, "Time_5").error, "HintNotAllowPurchase");
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 40) << "the refused second one spent nothing";

    // The test clock moves on a full 24 hours, which reaches the next day whatever hour the test
    // began at. The 40 diamonds left still cover the second purchase at 20.
    now += 24 * 3600;
    auto nextDay = player("device-1");
    EXPECT_EQ(counts(userInfo(nextDay, {"shop"})["shop"])["Time_5"], 1) << "a new day sells it again";
    EXPECT_TRUE(buy(nextDay, "Time_5").ok());
}

TEST_F(CatalogueGoods, RefusedGoodsChargeNothingAndSayWhy)
{
    stopServer();
    localserver::AccountFixture early = *fixture;
    // The last entry is tollgate 2, so removing it leaves only tollgate 1 cleared and closes
    // Time_5.
    early.tollgates.pop_back();  // tollgate 2 unlocked, 3 not yet
    early.gold = 100;
    fixture = std::make_shared<const localserver::AccountFixture>(early);
    startServer();
    auto client = player("device-2", "Bob");
    // This purchase has to succeed before the table runs, because the First_1 row expects a limit
    // already used up.
    ASSERT_TRUE(buy(client, "First_1").ok());
    const std::pair<const char*, const char*> cases[] = {
        {"Time_5", "HintTollgateUnlock"},        // behind tollgate 3
        {"Oil_10", "HintInsufficientGold"},      // 300 gold, 100 held
        {"Gold_201", "HintInvalidOperation"},    // not listed by the shop
        {"First_1", "HintNotAllowPurchase"},     // once only, bought
        {"NoSuchGoods", "HintInvalidOperation"},
    };
    for (const auto& [id, key] : cases)
        EXPECT_EQ(buy(client, id).error, key) << id;
    auto after = userInfo(client, {"player", "backpack"});
    // Only First_1 was paid and granted, giving 95 diamonds. That is more than Time_5 or Gold_201
    // costs, so a lack of diamonds could not explain their refusals.
    EXPECT_EQ(after["player"]["gem"], 60 - 5 + 40);
    EXPECT_EQ(after["player"]["gold"], 100);
    // The prefix DJ0 covers the tools of both Time_5 (DJ003) and Oil_10 (DJ013).
    EXPECT_EQ(after["backpack"].dump().find("DJ0"), std::string::npos) << after["backpack"].dump();
}

// The random and the merit shop with small pools: a hero piece for gold, gold for diamonds, and the
// tutorial's free tool.
class DrawnShops : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        // Each entry ends in its count, currency and price. The currency numbers here are the
        // reverse of those in PackGoodsRule: 1 is gold and 2 is diamonds, so the piece costs 300
        // gold and the 5000 gold cost 25 diamonds.
        rules.randomShop.pool = {{2, "T0101_pi", 10, 1, 300}, {3, "gold", 5000, 2, 25}};
        rules.randomShop.guideGoods = {5, "DJ202", 1, 2, 0};
        // Currency 0 stands for merit points. The account's 500 cover either goods alone, but not
        // both, at 150 and 400.
        rules.meritShop.pool = {{5, "DJ011", 2, 0, 150}, {6, "Diamonds", 20, 0, 400}};
        rules.meritShop.guideGoods = {5, "DJ003", 1, 0, 0};
        localserver::AccountFixture account;
        account.gem = 30;
        account.gold = 500;
        account.meritPoint = 500;
        // DJ011 is the refresh card, and a stock of one allows exactly one refresh.
        account.tools["DJ011"] = 1;
        account.tollgates.push_back({1, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        account.tollgates.push_back({2, 900, {0, 0, 0}, {1, 1, 1}, std::nullopt});
        fixture = std::make_shared<const localserver::AccountFixture>(account);
        startServer();
    }
    // Returns the list, or the error name as a JSON string when the request is refused, so a test
    // can compare either with one expression. The numbers are sent as strings.
    nlohmann::json randomList(testsupport::LoopbackClient& client, int gs = 0, int refresh = 0)
    {
        auto reply = client.request("get_random_shop_item", {{"gs", std::to_string(gs)}, {"use_refresh_card", std::to_string(refresh)}});
        return reply.ok() ? (*reply.data)["random_shop"] : nlohmann::json(reply.error);
    }
    static std::map<std::string, long long> byId(const nlohmann::json& list, const char* field)
    {
        std::map<std::string, long long> out;
        for (const auto& e : list)
            out[e["id"].get<std::string>()] = e[field].get<long long>();
        return out;
    }
    // Purchases name a goods by its type_id, which is looked up here from the drawn list. A
    // missing goods gives -1, because 0 is a real type_id, that of the tutorial's goods.
    static long long typeIdOf(const nlohmann::json& list, const std::string& id)
    {
        for (const auto& e : list)
            if (e["id"] == id)
                return e["type_id"].get<long long>();
        return -1;
    }
};

TEST_F(DrawnShops, ARandomGoodsIsBoughtOnceAndStaysSoldOutForTheDay)
{
    auto client = player("device-1", "Alice");
    const auto list = randomList(client);
    ASSERT_EQ(list.size(), 2u) << list.dump();
    // Asking again without a refresh must not draw anew, or a type_id taken from the first list
    // could point to another goods.
    EXPECT_EQ(randomList(client), list) << "the day's list is kept";
    const long long gold = typeIdOf(list, "gold");
    auto reply = client.request("buy_random_shop_item", {{"id", std::to_string(gold)}, {"gs", "0"}});
    ASSERT_TRUE(reply.ok()) << reply.text;
    // 500 + 5000 gold, paid with 25 of the 30 diamonds.
    EXPECT_EQ((*reply.data)["player"]["gold"], 5500);
    EXPECT_EQ((*reply.data)["player"]["gem"], 5);
    // The sold goods stays in the list, and the negative sign marks it as sold while its amount
    // remains readable.
    EXPECT_EQ(byId(randomList(client), "count")["gold"], -5000) << "bought: its count negated";
    EXPECT_EQ(client.request("buy_random_shop_item", {{"id", std::to_string(gold)}, {"gs", "0"}}).error, "HintNotAllowPurchase");

    const long long piece = typeIdOf(list, "T0101_pi");
    ASSERT_TRUE(client.request("buy_random_shop_item", {{"id", std::to_string(piece)}, {"gs", "0"}}).ok());
    auto after = userInfo(client, {"player", "backpack"});
    // The piece is paid from the gold just bought: 5500 - 300 = 5200.
    EXPECT_EQ(after["player"]["gold"], 5200);
    EXPECT_NE(after["backpack"].dump().find(R"("T0101_pi":10)"), std::string::npos) << after["backpack"].dump();
}

TEST_F(DrawnShops, TheTutorialGoodsIsOfferedOnlyWhileItsStepIsDue)
{
    auto client = player("device-1", "Alice");
    EXPECT_EQ(typeIdOf(randomList(client, 0), "DJ202"), -1) << "without the tutorial's flag";
    // The server checks the flag on the purchase too, so the tutorial's id 0 cannot be bought
    // without it.
    EXPECT_EQ(client.request("buy_random_shop_item", {{"id", "0"}, {"gs", "0"}}).error, "HintNotAllowPurchase");
    const auto guided = randomList(client, 1);
    ASSERT_EQ(typeIdOf(guided, "DJ202"), 0) << guided.dump();
    ASSERT_TRUE(client.request("buy_random_shop_item", {{"id", "0"}, {"gs", "1"}}).ok());
    // The finished step is reported by its own request; buying the goods does not stand in for it
    // here.
    ASSERT_TRUE(client.request("sync_guide_step", {{"step_id", "Tollgate1014"}, {"step_val", "1"}}).ok());
    EXPECT_EQ(typeIdOf(randomList(client, 1), "DJ202"), -1) << "the step done, the flag is not honoured";

    // The merit shop's step waits for the first arena battle.
    auto merit = client.request("get_corps_shop_item", {{"use_refresh_card", "0"}, {"gs", "1"}});
    ASSERT_TRUE(merit.ok()) << merit.text;
    // The flag is sent as 1, yet the goods stays away, because this player has fought no arena
    // battle.
    EXPECT_EQ(typeIdOf((*merit.data)["corps_shop"], "DJ003"), -1);
}

TEST_F(DrawnShops, ARefreshSpendsOneCardOrIsRefused)
{
    auto client = player("device-1", "Alice");
    // The day's list is drawn first without a card, so the next request is a true refresh.
    randomList(client);
    auto refreshed = client.request("get_random_shop_item", {{"gs", "0"}, {"use_refresh_card", "1"}});
    ASSERT_TRUE(refreshed.ok()) << refreshed.text;
    // The used-up card is sent with a count of 0 rather than left out, so the client can correct
    // its stock.
    EXPECT_NE((*refreshed.data)["update_backpack"].dump().find(R"("DJ011":0)"), std::string::npos)
        << (*refreshed.data)["update_backpack"].dump();
    // The card is gone now, and the merit shop below refuses for the same reason because both
    // shops spend the same tool.
    EXPECT_EQ(randomList(client, 0, 1), nlohmann::json("HintInsufficientTool"));
    EXPECT_EQ(client.request("get_corps_shop_item", {{"use_refresh_card", "1"}, {"gs", "0"}}).error, "HintInsufficientTool");
}

TEST_F(DrawnShops, AMeritGoodsSpendsMeritPointsAndAnswersTheNewList)
{
    auto client = player("device-1", "Alice");
    auto first = client.request("get_corps_shop_item", {{"use_refresh_card", "0"}, {"gs", "0"}});
    ASSERT_TRUE(first.ok()) << first.text;
    EXPECT_EQ((*first.data)["merit_point"], 500);
    const auto list = (*first.data)["corps_shop"];
    // The type ids come from the first list, which still holds after a purchase because a sold
    // goods keeps its place. The count travels as a string and is 1 unless a test asks for more.
    auto buy = [&](const std::string& id, const char* count = "1") {
        return client.request("buy_corps_shop_item", {{"gs", "0"}, {"type_id", std::to_string(typeIdOf(list, id))}, {"count", count}});
    };
    EXPECT_EQ(buy("DJ011", "2").error, "HintRequestDataError") << "one at a time";
    auto reply = buy("DJ011");
    ASSERT_TRUE(reply.ok()) << reply.text;
    // 500 - 150 = 350 merit points.
    EXPECT_EQ((*reply.data)["merit_point"], 350);
    // One purchase takes the entry's whole amount of 2, shown negated once sold.
    EXPECT_EQ(byId((*reply.data)["corps_shop"], "count")["DJ011"], -2);
    // The price of 400 was within reach at the start and is refused only because 350 points are
    // left, so this must follow the first purchase.
    EXPECT_EQ(buy("Diamonds").error, "HintMeritPointNotEnough");
    auto again = client.request("get_corps_shop_item", {{"use_refresh_card", "0"}, {"gs", "0"}});
    EXPECT_EQ((*again.data)["merit_point"], 350) << "the refused one spent nothing";
    // Still 30 diamonds: the refused goods would have added 20, and merit purchases do not touch
    // this balance.
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 30);
}

}  // namespace
