// The mailbox on the game server: the three lists of the last seven days, thirty mails at most; an
// attachment paid once to the mail's own player, every friend gift at once, and a friend's energy
// gift arriving as a friend mail. Every refusal pays nothing.
#include "server/Fixture.hpp"
#include "server/Sqlite.hpp"
#include "tests/server/ServerFixture.hpp"

#include <fstream>

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Accounts and mails come from JSON run through localserver::loadFixture, so each test also passes
// the loader's checks before the server sees a mail.
class MailRequests : public ServerFixture {
protected:
    // Swaps the fixture with the server stopped. A failed ASSERT leaves only this function, and
    // with the server still down, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to end the
    // test as well.
    void withFixture(const std::string& json)
    {
        stopServer();
        const auto file = dir->path() / "mail.json";
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before loadFixture opens the file.
        std::ofstream(file) << json;
        std::string message;
        auto loaded = localserver::loadFixture(file, rules, message);
        ASSERT_TRUE(loaded) << message;
        fixture = std::make_shared<const localserver::AccountFixture>(*loaded);
        startServer();
    }
    // One mail for each case: two friend gifts of different age, a system mail with gold, one with
    // a hero, one with nothing attached, a notice, and one too old to show. Ages are seconds
    // before now; 604801 is one second past seven days (7 * 86400 = 604800). Both senders have to
    // be among the rivals, or the loader refuses the mail.
    void withMailbox()
    {
        withFixture(R"({"gold": 1000, "gem": 10, "strength": 50,
            "rivals": [{"dis_name": "Bob", "friend": true, "best": []}, {"dis_name": "Dan", "friend": true, "best": []}],
            "mails": [{"kind": "friend", "from": "Bob", "age": 120},
                      {"kind": "friend", "from": "Dan", "age": 30},
                      {"kind": "system", "title": "Gold", "content": "Some gold", "age": 60, "attach_type": 1, "attach_count": 500},
                      {"kind": "system", "title": "Hero", "content": "A hero", "age": 90, "attach_type": 9, "attach_id": "T0601", "attach_count": 1},
                      {"kind": "system", "title": "Note", "content": "Nothing attached", "age": 100},
                      {"kind": "notice", "title": "News", "content": "Read me", "age": 10},
                      {"kind": "system", "title": "Old", "content": "Gone", "age": 604801, "attach_type": 2, "attach_count": 99}]})");
    }
    // An ASSERT cannot stand in a function that returns a value, so a failed request is noted by
    // EXPECT and an empty object is handed back if the reply has no data.
    static nlohmann::json mails(LoopbackClient& client)
    {
        auto reply = client.request("get_mail", {});
        EXPECT_TRUE(reply.ok()) << reply.text;
        return reply.data.value_or(nlohmann::json::object());
    }
    // The reply gives mail_id as a number while the requests send it as text, hence the
    // conversion. A title that is not listed gives an empty string, which the tests also use to
    // show that a mail has gone.
    static std::string idOf(const nlohmann::json& list, const std::string& title)
    {
        for (const auto& mail : list)
            if (mail["title"] == title)
                return std::to_string(mail["mail_id"].get<std::int64_t>());
        return {};
    }
    nlohmann::json account(LoopbackClient& client) { return userInfo(client, {"player"})["player"]; }
    std::vector<std::string> titles(const nlohmann::json& list)
    {
        std::vector<std::string> out;
        for (const auto& mail : list)
            out.push_back(mail["title"]);
        return out;
    }
};

// The fixture names the friend mails and the gold and hero mails out of age order, so the order
// seen here is the server's sorting and not that of the JSON.
TEST_F(MailRequests, TheListsHoldTheLastSevenDaysNewestFirst)
{
    ASSERT_NO_FATAL_FAILURE(withMailbox());
    auto alice = player("device-1", "Alice");
    const auto box = mails(alice);
    ASSERT_EQ(box["friend_mail"].size(), 2u) << box.dump();
    const auto& dan = box["friend_mail"][0];
    EXPECT_EQ(dan["source_name"], "Dan") << "the newer gift first";
    EXPECT_EQ(dan["attach_type"], 3);
    // The fixture gives friend mails no attachment of their own; type 3 and this amount are filled
    // in for them.
    EXPECT_EQ(dan["attach_count"], localserver::GiftEnergy);
    // An age in the fixture becomes a time by the test's clock: Dan's 30 seconds give now - 30.
    EXPECT_EQ(dan["mail_time"], now - 30);
    // The title is a literal with the amount 2 in it, while the count above follows GiftEnergy, so
    // a change of that constant has to be checked against both.
    EXPECT_EQ(dan["title"], "你的好友赠送了你2点体力");
    EXPECT_EQ(titles(box["system_mail"]), (std::vector<std::string>{"Gold", "Hero", "Note"})) << "the week-old mail is gone";
    EXPECT_EQ(titles(box["notice_mail"]), (std::vector<std::string>{"News"}));
    const auto& gold = box["system_mail"][0];
    for (const char* field : {"mail_id", "title", "content", "source_name", "mail_time", "attach_type", "attach_id", "attach_count"})
        EXPECT_TRUE(gold.contains(field)) << field;
    EXPECT_EQ(gold["content"], "Some gold");
    EXPECT_EQ(gold["attach_count"], 500);

    // A week after the account came, only what is younger than a week is left.
    now += 604800 - 30;
    // The clock moved by 604770 seconds. Dan's gift is now 30 + 604770 = 604800 old and still
    // listed, so the last second of the week counts; Bob's, at 604890, is gone. Gold, the youngest
    // system mail, is at 604830 and gone, while the notice, at 604780, stays.
    alice = player("device-1");
    const auto later = mails(alice);
    EXPECT_EQ(later["friend_mail"].size(), 1u);
    EXPECT_TRUE(later["system_mail"].empty());
    EXPECT_EQ(later["notice_mail"].size(), 1u);
}

TEST_F(MailRequests, AtMostThirtyOfTheNewestAreListed)
{
    std::string list;
    // Ages run from 0 to 3400 seconds, far inside the seven days, so only the limit of thirty can
    // shorten the list. The comma goes before each mail but the first, which keeps the array valid
    // JSON.
    for (int i = 0; i < 35; ++i)
        list += std::string(i ? "," : "") + R"({"kind": "system", "title": "M)" + std::to_string(i) + R"(", "content": "x", "age": )" +
                std::to_string(100 * i) + "}";
    ASSERT_NO_FATAL_FAILURE(withFixture(R"({"mails": [)" + list + "]}"));
    auto alice = player("device-1", "Alice");
    const auto box = mails(alice);
    ASSERT_EQ(box["system_mail"].size(), 30u);
    EXPECT_EQ(box["system_mail"][0]["title"], "M0");
    // Of M0 to M34 the five oldest, M30 to M34, are the ones left out.
    EXPECT_EQ(box["system_mail"][29]["title"], "M29");
}

TEST_F(MailRequests, AnAttachmentIsPaidOnceAndOnlyToItsOwnPlayer)
{
    ASSERT_NO_FATAL_FAILURE(withMailbox());
    auto alice = player("device-1", "Alice");
    // Both accounts are made from the same fixture, so Carol has a Gold mail as well, under an id
    // of her own.
    auto carol = player("device-2", "Carol");
    const auto box = mails(alice);
    const std::string gold = idOf(box["system_mail"], "Gold"), hero = idOf(box["system_mail"], "Hero");
    const std::string note = idOf(box["system_mail"], "Note"), news = idOf(box["notice_mail"], "News");
    auto take = [](LoopbackClient& client, const std::string& id) { return client.request("get_mail_attach", {{"mail_id", id}}); };

    // Carol's mailbox holds mails of its own: Alice's are not hers to take.
    EXPECT_EQ(take(carol, gold).error, "HintMailNotExist");
    // 1000 is the gold both accounts start with.
    EXPECT_EQ(account(carol)["gold"], 1000) << "nothing paid";
    EXPECT_EQ(idOf(mails(alice)["system_mail"], "Gold"), gold) << "still Alice's";

    auto paid = take(alice, gold);
    ASSERT_TRUE(paid.ok()) << paid.text;
    // 1000 from the fixture and the 500 attached.
    EXPECT_EQ((*paid.data)["player"]["gold"], 1500);
    // A taken mail, another player's mail and an id that does not exist all give the same error,
    // so the reply does not tell them apart.
    EXPECT_EQ(take(alice, gold).error, "HintMailNotExist") << "taken once";
    EXPECT_EQ(account(alice)["gold"], 1500);
    EXPECT_TRUE(idOf(mails(alice)["system_mail"], "Gold").empty()) << "a taken mail leaves the list";

    auto heroPaid = take(alice, hero);
    ASSERT_TRUE(heroPaid.ok()) << heroPaid.text;
    // A hero does not show in the balances, so the reply carries the changed hero under
    // update_tower instead.
    ASSERT_EQ((*heroPaid.data)["update_tower"].size(), 1u);
    EXPECT_EQ((*heroPaid.data)["update_tower"][0]["no"], "T0601");

    // A mail without an attachment is taken for nothing; a notice is read, never taken.
    ASSERT_TRUE(take(alice, note).ok());
    EXPECT_EQ(account(alice)["gold"], 1500);
    EXPECT_EQ(take(alice, news).error, "HintMailNotExist");
    EXPECT_EQ(mails(alice)["notice_mail"].size(), 1u);
    // An id has to be a whole number above zero that fits in 64 bits. The last one, twenty digits
    // long, is too large for that and must be refused, not cut down to some other mail's id.
    for (const char* bad : {"", "x", "0", "-3", "99999999999999999999"})
        EXPECT_EQ(take(alice, bad).error, "HintRequestDataError") << bad;
    // A well formed id without a mail gets the other error, which separates a bad request from a
    // missing mail.
    EXPECT_EQ(take(alice, "999999").error, "HintMailNotExist");
}

TEST_F(MailRequests, TakingAllPaysEveryFriendGiftOnceAndLeavesTheSystemMails)
{
    ASSERT_NO_FATAL_FAILURE(withMailbox());
    auto alice = player("device-1", "Alice");
    const std::int64_t before = account(alice)["strength"].get<std::int64_t>();
    // Type 1 stands for the friend mails and is the one accepted below; 2 is refused, and the sum
    // checked after it shows that nothing was paid for it.
    EXPECT_EQ(alice.request("get_mass_attach_mail", {{"type", "2"}}).error, "HintRequestDataError");
    auto all = alice.request("get_mass_attach_mail", {{"type", "1"}});
    ASSERT_TRUE(all.ok()) << all.text;
    // Bob's and Dan's gifts are paid in one step, so the energy rises by twice GiftEnergy over the
    // balance read first.
    EXPECT_EQ((*all.data)["player"]["strength"], before + 2 * localserver::GiftEnergy);
    const auto box = mails(alice);
    EXPECT_TRUE(box["friend_mail"].empty());
    EXPECT_EQ(box["system_mail"].size(), 3u) << "only friend mails are taken at once";
    ASSERT_TRUE(alice.request("get_mass_attach_mail", {{"type", "1"}}).ok()) << "nothing left is no fault";
    EXPECT_EQ(account(alice)["strength"], before + 2 * localserver::GiftEnergy) << "paid once";
    // The gold mail was not swept up: its 500 would have made this 1500.
    EXPECT_EQ(account(alice)["gold"], 1000);
}

TEST_F(MailRequests, AFriendsGiftArrivesAsAFriendMail)
{
    ASSERT_NO_FATAL_FAILURE(withFixture(R"({"strength": 10})"));
    auto alice = player("device-1", "Alice");
    auto bob = player("device-2", "Bob");
    // Friendship takes both sides: Alice asks, and Bob's answer with state 0 accepts. The ids
    // travel as a JSON array written into a string field.
    ASSERT_TRUE(alice.request("add_friend", {{"friends", nlohmann::json::array({bob.uin}).dump()}}).ok());
    ASSERT_TRUE(bob.request("update_unaccepted_friend", {{"id", alice.uin}, {"state", "0"}}).ok());
    ASSERT_TRUE(alice.request("present_friend_strength", {{"friend_id", nlohmann::json::array({bob.uin}).dump()}}).ok());
    // A second gift to the same friend is refused, which is why Bob finds a single mail below.
    EXPECT_EQ(alice.request("present_friend_strength", {{"friend_id", nlohmann::json::array({bob.uin}).dump()}}).error,
              "HintHaveGiftEnergy");
    EXPECT_TRUE(mails(alice)["friend_mail"].empty()) << "the giver gets nothing";
    const auto box = mails(bob);
    ASSERT_EQ(box["friend_mail"].size(), 1u) << "one gift, one mail";
    EXPECT_EQ(box["friend_mail"][0]["source_name"], "Alice");
    EXPECT_EQ(box["friend_mail"][0]["mail_time"], now);
    // Read after the gift was sent, so the rise checked below comes from taking the mail and not
    // from sending it.
    const std::int64_t before = account(bob)["strength"].get<std::int64_t>();
    auto taken = bob.request("get_mail_attach", {{"mail_id", std::to_string(box["friend_mail"][0]["mail_id"].get<std::int64_t>())}});
    ASSERT_TRUE(taken.ok()) << taken.text;
    EXPECT_EQ((*taken.data)["player"]["strength"], before + localserver::GiftEnergy);
}

TEST_F(MailRequests, AFixtureMailMustBePayable)
{
    // Each case has one faulty mail and the piece of the message that must point at it. Covered
    // are an unknown kind, a hero id that cannot be paid, an attachment without a count, a notice
    // with an attachment, a missing title, a sender who is no rival, and a friend mail that brings
    // its own attachment.
    const struct {
        const char* mails;
        const char* fault;
    } cases[] = {
        {R"([{"kind": "letter", "title": "a", "content": "b"}])", "mails[0].kind"},
        {R"([{"kind": "system", "title": "a", "content": "b", "attach_type": 9, "attach_id": "nothing", "attach_count": 1}])", "mails[0]"},
        {R"([{"kind": "system", "title": "a", "content": "b", "attach_type": 1}])", "mails[0]"},
        {R"([{"kind": "notice", "title": "a", "content": "b", "attach_type": 1, "attach_count": 5}])", "mails[0].attach_type"},
        {R"([{"kind": "system", "content": "b"}])", "mails[0].title"},
        {R"([{"kind": "friend", "from": "Nobody"}])", "mails[0].from"},
        {R"([{"kind": "friend", "from": "Bob", "attach_type": 1, "attach_count": 5}])", "mails[0]"},
    };
    for (const auto& c : cases) {
        const auto file = dir->path() / "bad.json";
        // Bob is a valid friend in every case, so the friend mail from him can only fail on its
        // attachment. The file is written over on each pass.
        std::ofstream(file) << std::string(R"({"rivals": [{"dis_name": "Bob", "friend": true, "best": []}], "mails": )") + c.mails + "}";
        std::string message;
        EXPECT_FALSE(localserver::loadFixture(file, rules, message)) << c.mails;
        // The place is searched for inside the message, so its wording may change as long as it
        // still names the entry or field.
        EXPECT_NE(message.find(c.fault), std::string::npos) << message;
    }
}

}  // namespace
