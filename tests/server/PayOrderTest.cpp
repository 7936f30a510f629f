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
    // Every order sends chargepoint 6, whatever the goods cost; the price the server charges is
    // the one in the pack's rule.
    static testsupport::ServerReply order(testsupport::LoopbackClient& client, const std::string& goods)
    {
        return client.request("get_billno", {{"goods_id", goods}, {"goods_name", goods}, {"plat", "desktop"}, {"chargepoint", "6"}});
    }
    // The states seen in these tests are 1 for an order waiting for its payment, 0 for one
    // delivered, and 2 for one paid but closed without goods. The first query after the delivery
    // also carries what was given.
    static testsupport::ServerReply query(testsupport::LoopbackClient& client, const std::string& bill)
    {
        return client.request("query_order", {{"bill_no", bill}, {"plat", "desktop"}});
    }
    // The notice as the desktop host's test store sends it, signed with the key both share.
    testsupport::ServerReply notice(testsupport::LoopbackClient& client, const std::string& bill,
                                      const std::string& amount, std::string sign = {})
    {
        // Without a sign the notice gets the right one for this bill and amount, so a wrong amount
        // is refused for itself. A test of a forged signature passes its own.
        if (sign.empty())
            sign = host::paymentNoticeSign(platformKey, bill, amount);
        return client.postGame("pay_notify", "order=" + bill + "&amount=" + amount + "&sign=" + sign);
    }
    // Takes the whole user info reply. The bag holds objects keyed by tool id, and a tool that is
    // not listed counts as 0.
    static long long tool(const nlohmann::json& info, const std::string& id)
    {
        for (const auto& entry : info["backpack"]["property"])
            if (entry.contains(id))
                return entry[id].get<long long>();
        return 0;
    }
};

// Adds two packs that differ in how they are paid: Money_Pack for money, through an order, and
// Gem_Pack through buy_goods.
class PayOrder : public PayOrderBase {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        // The base SetUp has already started the server, so it is stopped before the rules change
        // and started again with them.
        stopServer();
        // Sold for money at a price of 6, once for each player, it gives three DJ202 and 20 gems.
        // The checks below follow these numbers.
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
    // The address the store has to notify is on this server, so it holds the port the server
    // listens on now.
    EXPECT_EQ((*made.data)["call_back"], "http://127.0.0.1:" + std::to_string(server->gamePort()) + "/pay_notify");

    auto waiting = query(client, bill);
    ASSERT_TRUE(waiting.ok()) << waiting.text;
    EXPECT_EQ((*waiting.data)["state"], 1);

    // Forged notices: a wrong signature, one signed with the key once built into both sides,
    // another amount, an order that does not exist.
    EXPECT_EQ(notice(client, bill, "6", std::string(64, 'a')).error, "HintInvalidPurchase");
    EXPECT_EQ(notice(client, bill, "6", host::paymentNoticeSign("vegdefence-desktop-platform", bill, "6")).error,
              "HintInvalidPurchase");
    // This one is rightly signed for an amount of 1, so it is the comparison with the order's
    // price of 6 that refuses it.
    EXPECT_EQ(notice(client, bill, "1").error, "HintInvalidPurchase");
    EXPECT_EQ(notice(client, std::string(32, 'b'), "6").error, "HintInvalidPurchase");
    // None of the four notices has moved the order or put anything in the bag, and the true notice
    // still works after them.
    EXPECT_EQ((*query(client, bill).data)["state"], 1);
    EXPECT_EQ(tool(userInfo(client, {"backpack"}), "DJ202"), 0);

    ASSERT_TRUE(notice(client, bill, "6").ok());
    auto delivered = query(client, bill);
    ASSERT_TRUE(delivered.ok()) << delivered.text;
    const auto& data = *delivered.data;
    EXPECT_EQ(data["state"], 0);
    // The pack may be bought once, so the delivery reports 0 left and the shop can be updated from
    // this reply.
    EXPECT_EQ(data["update_shop"], nlohmann::json::parse(R"([{"id": "Money_Pack", "remain_count": 0}])"));
    EXPECT_EQ(data["update_backpack"]["property"], nlohmann::json::parse(R"([{"DJ202": 3}])"));
    EXPECT_EQ(data["player"]["gem"], 20);
    // The goods go with the first query after the delivery; later ones give the state alone, so a
    // client must keep what that reply held.
    EXPECT_FALSE((*query(client, bill).data).contains("update_backpack")) << "the delivery is handed over once";

    // The same notice again delivers nothing; nor can the pack be ordered again.
    EXPECT_EQ(notice(client, bill, "6").error, "HintAlreadyDelivery");
    auto info = userInfo(client, {"backpack", "daily_energy", "shop"});
    // Still three and not six, and 20 gems and not 40: the replayed notice added nothing.
    EXPECT_EQ(tool(info, "DJ202"), 3);
    EXPECT_EQ(info["player"]["gem"], 20);
    // With the one purchase used, the refusal comes at the order, before there is anything to pay.
    EXPECT_EQ(order(client, "Money_Pack").error, "HintNotAllowPurchase");
}

TEST_F(PayOrder, OrdersAreRefusedForGoodsNotSoldForMoneyAndReadOnlyByTheirOwner)
{
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    EXPECT_EQ(order(alice, "Gem_Pack").error, "HintInvalidOperation") << "bought with buy_goods";
    EXPECT_EQ(order(alice, "NoSuchPack").error, "HintInvalidOperation");
    const std::string bill = (*order(alice, "Money_Pack").data)["bill_no"];
    // Another player's order gives the same error as one that does not exist, so the reply does
    // not tell Bob that the bill is real.
    EXPECT_EQ(query(bob, bill).error, "HintInvalidPurchase");
    EXPECT_EQ(query(alice, "nosuchbill").error, "HintInvalidPurchase");

    // Two orders paid for a pack of which one is left: the second closes without goods.
    const std::string second = (*order(alice, "Money_Pack").data)["bill_no"];
    ASSERT_TRUE(notice(alice, bill, "6").ok());
    // The notice is accepted although nothing is left to give; what became of the order shows only
    // in its state.
    ASSERT_TRUE(notice(alice, second, "6").ok());
    EXPECT_EQ((*query(alice, second).data)["state"], 2);
    // One pack's worth, so the second payment brought no goods.
    EXPECT_EQ(tool(userInfo(alice, {"backpack"}), "DJ202"), 3);
}

}  // namespace

namespace {

// The secret gift and a first-purchase diamond pack of the catalogue, both paid with money.
class MoneyGoods : public PayOrderBase {
protected:
    // Changes the rules between two starts of the server, adding three money goods, the offer that
    // opens the gift, and the link from the month card's rule to its goods.
    void SetUp() override
    {
        ServerFixture::SetUp();
        stopServer();
        // Price 8. The 0 after it is the purchase limit and means none here, since the gift can be
        // ordered again after a delivery.
        localserver::PackGoodsRule gift{"Lottery_31", 3, 8, 0, {}, {}, 0};
        gift.secretGift = true;
        rules.packs["Lottery_31"] = gift;
        // One hero and one item to draw from make the result certain, so the test can name exactly
        // what comes out.
        rules.giftHeroes = {"T0601"};
        rules.giftEquipment = {"1B1S2T1"};
        // Price 2, once for each player, for 40 diamonds.
        rules.packs["Dmd_101"] = localserver::PackGoodsRule{"Dmd_101", 3, 2, 1, {{2, "", 40}}, {}, 2};
        // Clearing tollgate 2 opens Lottery_31 for 3600 seconds, shown under the LimitPackage
        // icon.
        rules.limitOffers = {{"LimitPackage", "Lottery_31", 2, 3600}};
        localserver::PackGoodsRule card{"MonthCard", 3, 25, 0, {}, {}, 0};
        card.monthCard = true;
        rules.packs["MonthCard"] = card;
        rules.monthCard.goods = "MonthCard";
        startServer();
    }
    // The player's first clear of the offer's tollgate, as a won battle stores it.
    void clearTollgateTwo(const testsupport::LoopbackClient& client)
    {
        // Written straight into the database of the running server, which has to notice the clear
        // by itself at the next request. The connection that store() returns lives to the end of
        // this whole statement, long enough for the insert to run.
        store()
            ->prepare("INSERT INTO tollgate(uin, id, max_score, max_star, star_seq, addition, remain_times, addition_times, day) "
                      "VALUES(?1, 2, 1000, 1, '[0,1,1]', '[1,1,1]', 3, 0, 0)")
            .bind(1, static_cast<std::int64_t>(std::stoll(client.uin)))
            .run();
    }
    nlohmann::json offers(testsupport::LoopbackClient& client) { return userInfo(client, {"pro_state"})["pro_state"]; }
};

TEST_F(MoneyGoods, TheSecretGiftsOfferRunsItsTimeFromTheFirstClearOfItsTollgateOnce)
{
    auto client = player("device-1", "Alice");
    // An empty list means the offer has not begun, which differs from one that has run out and
    // stays listed with state 0.
    EXPECT_EQ(offers(client), nlohmann::json::array());
    EXPECT_EQ(order(client, "Lottery_31").error, "HintNotAllowPurchase") << "no offer runs yet";

    clearTollgateTwo(client);
    // This first look after the clear starts the offer, so the full 3600 seconds are left.
    EXPECT_EQ(offers(client), nlohmann::json::parse(R"([{"icon": "LimitPackage", "state": 1, "time_state": 1, "time_offset": 3600}])"));
    now += 600;
    // 3600 - 600 = 3000 seconds left.
    EXPECT_EQ(offers(client)[0]["time_offset"], 3000) << "the time counts from the first sight of the clear";
    EXPECT_TRUE(order(client, "Lottery_31").ok());

    now += 3000;
    // 600 + 3000 seconds is exactly the offer's length, and at that moment it is already over.
    EXPECT_EQ(offers(client), nlohmann::json::parse(R"([{"icon": "LimitPackage", "state": 0, "time_state": 1, "time_offset": 0}])"));
    EXPECT_EQ(order(client, "Lottery_31").error, "HintNotAllowPurchase");
    now += 3 * 86400;
    client = player("device-1");  // days idle end the session
    // Tollgate 2 is still cleared, yet the time does not start anew.
    EXPECT_EQ(offers(client)[0]["state"], 0) << "an offer runs once";

    auto other = player("device-2", "Bob");
    EXPECT_EQ(offers(other), nlohmann::json::array()) << "each player meets the offer by their own progress";
}

TEST_F(MoneyGoods, TheSecretGiftIsDrawnOnlyThroughItsPaidOrderAndOncePerOrder)
{
    auto client = player("device-1", "Alice");
    // Without this the order would be refused, since no offer would be running. The offer list is
    // not read in this test, so an order does not depend on the client having looked at it first.
    clearTollgateTwo(client);
    EXPECT_NE(client.request("lottery", {{"id", "Lottery_31"}}).error, "") << "a plain draw of the gift is refused";
    const std::string bill = (*order(client, "Lottery_31").data)["bill_no"];
    ASSERT_TRUE(notice(client, bill, "8").ok());
    auto delivered = query(client, bill);
    ASSERT_TRUE(delivered.ok()) << delivered.text;
    // A drawn hero comes in drop_list, while the item is named apart in equip.
    EXPECT_EQ((*delivered.data)["drop_list"], nlohmann::json::parse(R"([{"drop_id": "T0601", "count": 1}])"));
    EXPECT_EQ((*delivered.data)["equip"], "1B1S2T1");
    EXPECT_TRUE((*delivered.data).contains("lottery"));
    EXPECT_EQ(notice(client, bill, "8").error, "HintAlreadyDelivery") << "a replayed notice";
    const auto bag = userInfo(client, {"backpack"}).dump();
    // The first and the last place found are the same, so the item's id stands in the bag no more
    // than once.
    EXPECT_EQ(bag.find("1B1S2T1"), bag.rfind("1B1S2T1")) << "the item was given once: " << bag;
    // The gift may be bought again, each order drawing anew.
    EXPECT_TRUE(order(client, "Lottery_31").ok());
}

TEST_F(MoneyGoods, AFirstPurchasePackPaysItsDiamondsOnceAndIsSoldOutAfter)
{
    auto client = player("device-1", "Alice");
    // The counterpart of Gem_Pack, which can be had only through buy_goods: goods priced in money
    // are not given out by that request.
    EXPECT_EQ(client.request("buy_goods", {{"commodity_id", "Dmd_101"}}).error, "HintInvalidOperation") << "money goods go through an order";
    const std::string bill = (*order(client, "Dmd_101").data)["bill_no"];
    ASSERT_TRUE(notice(client, bill, "2").ok());
    auto delivered = query(client, bill);
    EXPECT_EQ((*delivered.data)["update_shop"], nlohmann::json::parse(R"([{"id": "Dmd_101", "remain_count": 0}])"));
    // The account starts without gems, so this is the pack's 40 alone.
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 40);
    EXPECT_EQ(notice(client, bill, "2").error, "HintAlreadyDelivery");
    // The limit of one was used up by the delivery, and the refusal comes before a second bill
    // exists.
    EXPECT_EQ(order(client, "Dmd_101").error, "HintNotAllowPurchase");
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], 40) << "nothing doubled";
}

// The month card runs thirty days from its purchase, a second purchase adding thirty to its end;
// each day it runs the first look at the mailbox (or the login) brings the day's goods as mails.
TEST_F(MoneyGoods, TheMonthCardMailsItsGoodsOnceEachDayItRunsAndTheSectionSaysHowLong)
{
    auto client = player("device-1", "Alice");
    const auto uin = static_cast<std::int64_t>(std::stoll(client.uin));
    // Reading this section is not neutral: it is one of the requests that bring the day's mails,
    // so where it is called decides when they appear.
    auto section = [&] { return userInfo(client, {"month_card"})["month_card"]; };
    // The card's mails on the server: diamonds, sweep cards and coupons, by attachment.
    auto cardMails = [&] {
        // Read from the mail table, since asking for the mailbox would itself bring the day's
        // goods and hide who brought them. The title tells the card's mails from others.
        auto db = store();
        auto st = db->prepare("SELECT attach_type, attach_id, attach_count FROM mail WHERE uin = ?1 AND title = ?2 ORDER BY id");
        st.bind(1, uin).bind(2, rules.monthCard.mailTitle);
        std::vector<std::string> out;
        while (st.step()) out.push_back(std::to_string(st.getInt(0)) + " " + st.getText(1) + " " + std::to_string(st.getInt(2)));
        return out;
    };
    // Each text is type, id and count. Diamonds have no id, which leaves two blanks in a row in
    // the first.
    const std::vector<std::string> day = {"2  50", "4 DJ012 2", "4 DJ016 3"};
    // The list expected after n days of goods, oldest first like the query's order by id.
    auto days = [&](int n) {
        std::vector<std::string> out;
        for (int i = 0; i < n; ++i) out.insert(out.end(), day.begin(), day.end());
        return out;
    };
    // Orders, pays and collects one card. The ASSERTs leave only this lambda, so the calls are
    // wrapped in ASSERT_NO_FATAL_FAILURE to end the test too.
    auto buy = [&] {
        const std::string bill = (*order(client, "MonthCard").data)["bill_no"];
        ASSERT_TRUE(notice(client, bill, "25").ok());
        ASSERT_TRUE(query(client, bill).ok());
    };

    EXPECT_EQ(section(), nlohmann::json::array()) << "never bought";
    ASSERT_NO_FATAL_FAILURE(buy());
    // Thirty days in seconds: 30 * 86400 = 2592000.
    EXPECT_EQ(section(), nlohmann::json::parse(R"([{"MonthCard": 2592000}])"));
    EXPECT_EQ(cardMails(), days(1)) << "the first day's goods with the purchase";
    ASSERT_TRUE(client.request("get_mail", {}).ok());
    EXPECT_EQ(cardMails(), days(1)) << "once a day";

    now += 86400;
    // A day without requests needs a new login before the next one.
    client = player("device-1");
    EXPECT_EQ(section()[0]["MonthCard"], 29 * 86400);
    EXPECT_EQ(cardMails(), days(2)) << "the login's section brings the second day's";
    // The mailbox lists them, and a mail's diamonds are taken as any system mail's.
    auto box = client.request("get_mail", {});
    ASSERT_TRUE(box.ok());
    std::string diamonds;
    // Two days' diamonds are in the box by now and the loop keeps the last it meets; either would
    // do. The dump of a number is its plain digits, the text get_mail_attach expects.
    for (const auto& mail : (*box.data)["system_mail"])
        if (mail["attach_type"] == 2 && mail["title"] == rules.monthCard.mailTitle) diamonds = mail["mail_id"].dump();
    ASSERT_FALSE(diamonds.empty()) << box.text;
    const long long gem = userInfo(client, {"player"})["player"]["gem"];
    ASSERT_TRUE(client.request("get_mail_attach", {{"mail_id", diamonds}}).ok());
    EXPECT_EQ(userInfo(client, {"player"})["player"]["gem"], gem + 50);
    ASSERT_NO_FATAL_FAILURE(buy());
    // 29 days were left and 30 are added, which makes 59.
    EXPECT_EQ(section()[0]["MonthCard"], 59 * 86400) << "a second card adds its days to the end";
    // Today's goods had come before the second purchase, so buying again on the same day brings no
    // second set.
    EXPECT_EQ(cardMails(), days(2));

    // Jumps to the exact end of the card, with no login on the days between.
    now += 59 * 86400;
    client = player("device-1");
    ASSERT_TRUE(client.request("get_mail", {}).ok());
    // A card that has run out stays listed with 0 seconds, unlike the empty list before the first
    // purchase.
    EXPECT_EQ(section()[0]["MonthCard"], 0) << "run out, still known";
    // The days passed over without a login are not made up for either: two sets are still all
    // there is.
    EXPECT_EQ(cardMails(), days(2)) << "no goods once over";
}

}  // namespace
