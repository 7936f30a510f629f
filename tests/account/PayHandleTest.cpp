// The payment paths on the test store: orders, store calls, order polling and receipts, and the order
// query's own hold on the connecting overlay.
#include "account/PayHandle.hpp"

#include "account/ServerRequests.hpp"
#include "core/GlobalText.hpp"
#include "data/Tables.hpp"
#include "engine/HttpClient.hpp"
#include "tests/account/ServerLinkSupport.hpp"

#include <deque>

namespace {

using linktest::failedAnswer;
using linktest::Received;
using linktest::RecordingServer;
using linktest::signedAnswer;

// A local server answers the game requests, while the host records the store calls and keeps their
// callbacks, so a test decides when and how the store replies. The usual path is a bill number
// from the server, the store call, the store's answer, then order queries or a receipt check.
class PayHandleTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its server.
        ASSERT_TRUE(game.started());
        loadGlobal();
        session(game.url());
        game.setAnswer([this](const Received& r) {
            // play() moves gameSeconds under the same lock, so the time noted for a query is never
            // read halfway through a change.
            std::lock_guard lock(answers);
            // The bill number is built from the goods asked for, so "B-Dmd_101" in a later order
            // shows that the right answer was used.
            if (r.path == "get_billno")
                return signedAnswer({{"bill_no", "B-" + r.field("goods_id")}, {"price", 6}, {"call_back", "http://cb"},
                                     {"urlparam", "p=1"}});
            if (r.path == "query_order") {
                queryTimes.push_back(gameSeconds);
                // Each query uses up one scripted state; when none are left the order stays at 1,
                // pending. In these tests 0 means delivered and 3 failed.
                const int state = states.empty() ? 1 : states.front();
                if (!states.empty())
                    states.pop_front();
                // update_shop comes with every state, so a test can tell whether the client
                // applies it only once the order is delivered.
                return signedAnswer({{"state", state}, {"update_shop", {{{"id", "Dmd_101"}, {"remain_count", 0}}}}});
            }
            if (r.path == "iap_buy")
                return receiptAnswer;
            return signedAnswer(engine::Json::object());
        });
    }

    // Game time in fixed frames; a request sent in a frame is answered before the next frame, so the
    // server sees the game time at which it was sent.
    void play(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            {
                std::lock_guard lock(answers);
                // Time moves before the tick, so a request sent in this frame is stamped with this
                // frame's time.
                gameSeconds += 1.f / 60.f;
            }
            engine::Director::getInstance().tick(1.f / 60.f);
            // Real time, not game time: a limit that keeps a lost answer from hanging the test.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (engine::HttpClient::getInstance().pendingCount() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Runs what the finished requests queued for the main thread, so their results are in
            // place before the next frame.
            engine::drainMainThreadQueue();
        }
    }

    std::mutex answers;
    // The scripted states of query_order, taken from the front.
    std::deque<int> states;
    // The game second of each query_order, the base for every interval check.
    std::vector<float> queryTimes;
    float gameSeconds = 0.f;
    std::string receiptAnswer = signedAnswer({{"update_shop", {{{"id", "Dmd_101"}, {"remain_count", 0}}}}});
    // Last, so it stops before the members its answers read are gone.
    RecordingServer game;
};

TEST_F(PayHandleTest, AndroidPollsAfterTenThenEveryFiveSecondsUntilDelivered)
{
    host->channel = "mi";
    // Two pending answers and then a delivery, hence three queries: at 10, 15 and 20 seconds.
    states = {1, 1, 0};
    auto pay = createPayAndroid();
    std::optional<int> result;
    pay->Purchase({"Dmd_101", 60}, [&](int status, const engine::Json&) { result = status; });
    // The store is called once the bill number has arrived, so the test has to wait before it can
    // answer for the store.
    ASSERT_TRUE(runUntil([&] { return host->lastAndroidPurchase != nullptr; }));
    auto order = engine::parseJson(host->last("IAPPurchase")->args[0]).value_or(engine::Json());
    EXPECT_EQ(order, (engine::Json{{"count", 1}, {"order", "B-Dmd_101"}, {"payment", "2"}, {"chargepoint", "2"}}));
    EXPECT_EQ(game.last().field("chargepoint"), "2");
    // The store accepts; the polling counts from here, and game time is still 0.
    host->lastAndroidPurchase(true);
    play(25.f);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, 0);
    ASSERT_EQ(queryTimes.size(), 3u);
    EXPECT_NEAR(queryTimes[0], 10.f, 0.2f);
    EXPECT_NEAR(queryTimes[1], 15.f, 0.2f);
    EXPECT_NEAR(queryTimes[2], 20.f, 0.2f);
    // The count comes from the update_shop part of the query's answer.
    EXPECT_EQ(ShopData::mCounts.at("Dmd_101"), 0);
}

TEST_F(PayHandleTest, AndroidTellsThePlayerWhenTheOrderIsStillPendingAfterTheLastQuery)
{
    host->channel = "mi";
    states = std::deque<int>(11, 1);
    auto pay = createPayAndroid();
    bool called = false;
    pay->Purchase({"Dmd_101", 60}, [&](int, const engine::Json&) { called = true; });
    ASSERT_TRUE(runUntil([&] { return host->lastAndroidPurchase != nullptr; }));
    host->lastAndroidPurchase(true);
    // The eleventh query is due at 10 + 10 * 5 = 60 seconds. Playing on to 70 would let a twelfth,
    // due at 65, show itself.
    play(70.f);
    EXPECT_EQ(queryTimes.size(), 11u);
    EXPECT_FALSE(called);
    // Checked first because the next comparison would also hold if getMessage() gave back the bare
    // key on both sides.
    EXPECT_NE(Global::getMessage("HintOrderPending"), "HintOrderPending") << "the pending text has its row";
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintOrderPending")});
}

TEST_F(PayHandleTest, AnAndroidPaymentTheStoreRefusesFailsWithAKey)
{
    host->channel = "android_cm";
    auto pay = createPayAndroid();
    std::optional<std::pair<int, engine::Json>> result;
    pay->Purchase({"Dmd_101", 60}, [&](int s, const engine::Json& p) { result = {{s, p}}; });
    ASSERT_TRUE(runUntil([&] { return host->lastAndroidPurchase != nullptr; }));
    host->lastAndroidPurchase(false);
    // No waiting here: the refusal reaches the caller within the store's own callback.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->first, -1);
    EXPECT_EQ(result->second, "HintOrderFailed");
    // Past the 10 seconds after which an accepted payment would be asked about.
    tick(15.f);
    EXPECT_EQ(game.count("query_order"), 0u);
}

TEST_F(PayHandleTest, ChannelsGetTheirOwnOrderTexts)
{
    // The account id that two of the channels put into their order.
    Server::Uin = "1001";
    const engine::Json answer = {{"bill_no", "B1"}, {"price", 6}, {"call_back", "http://cb"}, {"urlparam", "p=1"}};
    auto text = [&](const std::string& channel) {
        return engine::parseJson(androidOrderText({channel, "Dmd_101", 60, "6", "2", answer})).value_or(engine::Json());
    };
    // This channel takes the price in hundredths, 6 becoming "600", while the next one takes it as
    // it is.
    EXPECT_EQ(text("android_91")["amount"], "600");
    EXPECT_EQ(text("android_ct")["amount"], "6");
    EXPECT_EQ(text("android_dj")["playerName"], "1001");
    EXPECT_EQ(text("android_qq"), (engine::Json{{"url", "p=1"}, {"number", 60}}));
    EXPECT_EQ(text("android_cu"), (engine::Json{{"chargepoint", "6"}, {"order", "B1"}}));
    EXPECT_EQ(text("vexlane")["currency"], "6");
    EXPECT_EQ(text("360")["uid"], "1001");
}

TEST_F(PayHandleTest, GoodsOfOnePriceShareOneAppStoreProduct)
{
    auto pay = createPayAppStore();
    pay->init();
    pay->init();
    // The second init() must not ask the store again.
    ASSERT_EQ(host->count("IAPValidateProducts"), 1) << "once per run";
    const auto products = host->last("IAPValidateProducts")->args;
    // A set drops duplicates, so equal sizes mean that no product was asked for twice.
    std::set<std::string> unique(products.begin(), products.end());
    EXPECT_EQ(unique.size(), products.size());
    EXPECT_TRUE(unique.count("com.vegdefence.test.2"));
    // Two different goods with the same charge point must end at the same product id.
    EXPECT_EQ(appStoreProductId(Global::ChargePointCsv.find("Dmd_101")->Point),
              appStoreProductId(Global::ChargePointCsv.find("Dmd_201")->Point));
}

TEST_F(PayHandleTest, AnAlreadyDeliveredReceiptFinishesTheTransactionWithoutACallback)
{
    // The server refuses because it has already handed the goods over. The client takes that as
    // settled and closes the transaction, without reporting a new delivery.
    receiptAnswer = failedAnswer("HintAlreadyDelivery");
    auto pay = createPayAppStore();
    pay->init();
    bool called = false;
    pay->Purchase({"Dmd_101", 60}, [&](int, const engine::Json&) { called = true; });
    EXPECT_EQ(host->last("IAPPurchase")->args, std::vector<std::string>{"com.vegdefence.test.2"});
    // The purchase itself holds the overlay while the store is busy.
    EXPECT_EQ(Server::connectingHolds(), 1);
    // Status 0 is the store's success; the transaction id and the receipt come with it.
    host->iapHandler(0, "T-1", "", "receipt-1");
    ASSERT_TRUE(runUntil([&] { return host->count("IAPFinishTransaction") == 1; }));
    EXPECT_EQ(host->last("IAPFinishTransaction")->args, std::vector<std::string>{"T-1"});
    EXPECT_EQ(game.last().field("receipt"), "receipt-1");
    EXPECT_FALSE(called);
    EXPECT_FALSE(ShopData::mCounts.count("Dmd_101"));

    // Another refusal leaves the transaction open and shows nothing.
    receiptAnswer = failedAnswer("HintReceiptError");
    pay->Purchase({"Dmd_101", 60}, {});
    host->iapHandler(0, "T-2", "", "receipt-2");
    ASSERT_TRUE(runUntil([&] { return game.count("iap_buy") == 2; }));
    // Lets the refusal be handled before checking that nothing came of it.
    tick(0.2f);
    // Still the one from T-1: T-2 was not finished.
    EXPECT_EQ(host->count("IAPFinishTransaction"), 1);
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(PayHandleTest, ANewerAppStorePurchaseDoesNotTakeAnOlderOnesCallback)
{
    auto pay = createPayAppStore();
    pay->init();
    std::vector<std::string> delivered;
    pay->Purchase({"Dmd_101", 60}, [&](int status, const engine::Json&) { delivered.push_back("first:" + std::to_string(status)); });
    // Started while the first is still open, which is what could overwrite a single stored
    // callback.
    pay->Purchase({"Dmd_206", 980}, [&](int status, const engine::Json&) { delivered.push_back("second:" + std::to_string(status)); });
    // The store answers the first purchase first.
    host->iapHandler(0, "T-1", "", R"({"product_id":"com.vegdefence.test.2"})");
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 1; }));
    EXPECT_EQ(delivered, std::vector<std::string>{"first:0"});
    host->iapHandler(0, "T-2", "", R"({"product_id":"com.vegdefence.test.98"})");
    ASSERT_TRUE(runUntil([&] { return delivered.size() == 2; }));
    EXPECT_EQ(delivered.back(), "second:0");
    EXPECT_EQ(host->count("IAPFinishTransaction"), 2);
    // Both purchases have let go of the overlay.
    EXPECT_FALSE(Server::connectingLayer());
}

TEST_F(PayHandleTest, TheiOSChannelTitleNamesTheCurrencyOfTheGoods)
{
    auto record = std::make_shared<Global::LangCsvRecord>();
    record->ID = "ShopItemName_Gold_201";
    // %s takes the currency's name and %d the amount, which gives "金币×15000" for Gold_201.
    record->CN = "%s×%d";
    Global::LangOtherCsv.insert(record->ID, record);
    EXPECT_EQ(iosProductTitle("Gold_201"), "金币×15000");
    // Goods without an amount use their own text row unchanged.
    EXPECT_EQ(iosProductTitle("MonthCard"), Global::getMessage("ShopItemName_MonthCard"));
}

TEST_F(PayHandleTest, AFailediOSOrderIsToldAndNotCountedAsDelivered)
{
    host->channel = "tb";
    host->platform = "ios";
    // Pending once, then failed.
    states = {1, 3};
    auto pay = createPayiOSSync();
    pay->Purchase({"Dmd_101", 60});
    ASSERT_TRUE(runUntil([&] { return host->lastChannelPurchase != nullptr; }));
    // The bill request of this path carries no charge point, unlike the Android one.
    EXPECT_EQ(game.last().field("chargepoint"), "");
    // This path goes on to the queries after a 1 from the channel; the asynchronous one below does
    // so after a 0.
    host->lastChannelPurchase(1);
    play(25.f);
    ASSERT_EQ(queryTimes.size(), 2u);
    EXPECT_NEAR(queryTimes[1] - queryTimes[0], 10.f, 0.2f);
    EXPECT_EQ(dialogTexts(), std::vector<std::string>{Global::getMessage("HintOrderFailed")});
    // The failed answer carried update_shop too, and it must not be applied.
    EXPECT_FALSE(ShopData::mCounts.count("Dmd_101"));
}

TEST_F(PayHandleTest, TheAsynchronousiOSPathPollsSilentlyFiveTimes)
{
    host->channel = "pp";
    // Timer is set up and tied to the scene before the purchase, so that it runs with the frames
    // of play().
    Timer::setup();
    Timer::schedule(scene);
    auto pay = createPayiOSAsync();
    pay->Purchase({"Dmd_101", 60});
    ASSERT_TRUE(runUntil([&] { return host->lastChannelPurchase != nullptr; }));
    host->lastChannelPurchase(0);
    play(60.f);
    ASSERT_EQ(queryTimes.size(), 5u);
    // Each wait is 3 seconds longer than the one before, so the queries fall at 3, 9, 18, 30 and
    // 45 seconds.
    const std::vector<float> waits = {3.f, 6.f, 9.f, 12.f, 15.f};
    float previous = 0.f;
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_NEAR(queryTimes[i] - previous, waits[i], 0.3f) << i;
        previous = queryTimes[i];
    }
    EXPECT_FALSE(game.received().back().has("ts"));
    // All five answers said pending, and the player is still told nothing.
    EXPECT_TRUE(dialogs().empty());
}

TEST_F(PayHandleTest, AnOrderQueryThatTimesOutLetsGoOfItsOwnHoldOnly)
{
    std::mutex gate;
    // The test holds the gate, so each request reaches the server but its answer waits until the
    // unlock below.
    gate.lock();
    game.setAnswer([&](const Received&) {
        std::lock_guard wait(gate);
        return signedAnswer({{"state", 0}});
    });
    // Another request holds the overlay the whole time.
    bool otherDone = false;
    Server::DoGameRequest("get_mail", {}, [&](int, const engine::Json&) { otherDone = true; });
    std::optional<int> late;
    Server::QueryOrder(2.f, "B-7", [&](int status, const engine::Json&) { late = status; });
    // One hold for the mail request and one that the order query takes for itself during its
    // delay.
    EXPECT_EQ(Server::connectingHolds(), 2);
    tick(1.f);
    EXPECT_EQ(game.count("query_order"), 0u) << "the query waits for its delay";
    // Together with the first second this passes the delay of 2.
    tick(1.1f);
    ASSERT_TRUE(runUntil([&] { return game.count("query_order") == 1; }));
    // The query has now been sent, and its request adds a hold of its own.
    EXPECT_EQ(Server::connectingHolds(), 3);
    // Long enough for the query's time limit to run out while the server is still silent.
    tick(20.f);
    EXPECT_EQ(Server::connectingHolds(), 2) << "its own hold goes; the query's request and the other keep theirs";
    EXPECT_TRUE(Server::connectingLayer());
    // Both held answers can go out now, and the remaining two holds end with them.
    gate.unlock();
    ASSERT_TRUE(runUntil([&] { return late.has_value() && otherDone; }));
    EXPECT_EQ(*late, 0) << "a late answer still reaches the caller";
    EXPECT_EQ(Server::connectingHolds(), 0);
    EXPECT_FALSE(Server::connectingLayer());
}

TEST_F(PayHandleTest, LeavingTheSceneDuringTheQueryDelaySendsNothing)
{
    bool called = false;
    Server::QueryOrder(5.f, "B-8", [&](int, const engine::Json&) { called = true; });
    tick(1.f);
    // Replaced after 1 of the 5 seconds, with the query still waiting to be sent.
    engine::Director::getInstance().replaceScene(engine::Scene::create());
    // Well past the delay, so a query that outlived its scene would have shown up by now.
    tick(10.f);
    EXPECT_EQ(game.count("query_order"), 0u);
    EXPECT_FALSE(called);
    // The hold taken for the delay must go as well, or the overlay would stay up in the next
    // scene.
    EXPECT_EQ(Server::connectingHolds(), 0);
}

}  // namespace
