// The game's usage events on the local server: a batch is kept whole or refused whole, and each
// account keeps only its latest events.
#include "server/Sqlite.hpp"
#include "server/UsageLog.hpp"
#include "tests/server/ServerFixture.hpp"

#include <gtest/gtest.h>

using servertest::ServerFixture;
using testsupport::LoopbackClient;

namespace {

// Both helpers work from opposite ends: post() goes through the client's request as the game
// would, while events() reads the stored rows straight from the database, so the tests check what
// was kept and not only what was answered.
class UsageLog : public ServerFixture {
protected:
    static testsupport::ServerReply post(LoopbackClient& client, const std::string& batch)
    {
        return client.request("post_behavior", {{"behavior", batch}});
    }
    // Rows come back in id order, so a comparison also checks the order of the batch. A null note
    // reads as "-", which keeps it apart from an empty one.
    std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> events()
    {
        auto db = store();
        auto st = db->prepare("SELECT ts, code, COALESCE(note, '-') FROM usage_event ORDER BY id");
        std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> out;
        while (st.step())
            out.emplace_back(st.getInt(0), st.getInt(1), st.getText(2));
        return out;
    }
};

TEST_F(UsageLog, ABatchIsKeptWholeWithItsNotes)
{
    auto client = player("device-1");
    auto answer = post(client, R"([{"ts":1799064000,"id":601},{"id":2002,"ts":1799064005,"backup":"boom\nat line 3"},
                                   {"ts":1799064009,"id":1621,"backup":{"TowerID":"T0101"}}])");
    ASSERT_TRUE(answer.ok()) << answer.text;
    // The raw literal sends backslash and n, a JSON escape, so the stored note must hold a real
    // line break. A note sent as an object is kept as its JSON text.
    const std::vector<std::tuple<std::int64_t, std::int64_t, std::string>> want = {
        {1799064000, 601, "-"}, {1799064005, 2002, "boom\nat line 3"}, {1799064009, 1621, R"({"TowerID":"T0101"})"}};
    EXPECT_EQ(events(), want);
    EXPECT_TRUE(post(client, "[]").ok()) << "an empty queue is no fault";
}

TEST_F(UsageLog, ABadBatchIsRefusedAndKeepsNothingOfIt)
{
    auto client = player("device-1");
    // One byte over the limit, in an otherwise valid entry, so only the note's size can cause the
    // refusal.
    const std::string note(localserver::MaxUsageNoteBytes + 1, 'x');
    const std::string tooMany = [] {
        std::string s = "[";
        // The <= writes one entry more than a batch may hold; each entry is valid by itself.
        for (std::size_t i = 0; i <= localserver::MaxUsageBatchEntries; ++i)
            s += std::string(i ? "," : "") + R"({"ts":1799064000,"id":601})";
        return s + "]";
    }();
    const std::string cases[] = {
        "not json",
        R"({"ts":1799064000,"id":601})",                                    // not a list
        R"([{"ts":1799064000,"id":601},{"ts":1799064001}])",                // an entry without its code
        R"([{"ts":"1799064000","id":601}])",                                // a time as text
        R"([{"ts":1799064000,"id":-3}])",                                   // no such code
        R"([{"ts":1799064000.5,"id":601}])",                                // not a whole time
        R"([{"ts":42,"id":601}])",                                          // no clock's time
        R"([7])",
        R"([{"ts":1799064000,"id":601,"backup":")" + note + R"("}])",      // a note past its size
        tooMany,
    };
    for (const std::string& batch : cases)
        EXPECT_EQ(post(client, batch).error, "HintRequestDataError") << batch.substr(0, 80);
    EXPECT_EQ(client.request("post_behavior", {}).error, "HintRequestDataError") << "no field";
    // Some refused batches begin with a good entry, so an empty table also shows that no part of
    // them was stored.
    EXPECT_TRUE(events().empty());
}

TEST_F(UsageLog, AnAccountKeepsOnlyItsLatestEvents)
{
    auto alice = player("device-1");
    auto bob = player("device-2");
    // Code 101 is sent by this account alone; the queries below use it to tell the two accounts
    // apart.
    ASSERT_TRUE(post(bob, R"([{"ts":1799064000,"id":101}])").ok());
    std::string batch = "[";
    for (std::size_t i = 0; i < localserver::MaxUsageBatchEntries; ++i)
        batch += std::string(i ? "," : "") + R"({"ts":1799064000,"id":601})";
    batch += "]";
    // The division rounds down, so the 2 extra posts carry the total past the limit. With limits
    // of 1000 kept and 300 a batch, 3 + 2 = 5 posts send 1500 events.
    const std::int64_t posts = localserver::UsageEventsKept / static_cast<std::int64_t>(localserver::MaxUsageBatchEntries) + 2;
    for (std::int64_t i = 0; i < posts; ++i)
        ASSERT_TRUE(post(alice, batch).ok());
    ASSERT_TRUE(post(alice, R"([{"ts":1799064100,"id":2001}])").ok());
    auto db = store();
    auto count = db->prepare("SELECT COUNT(*), MAX(code = 2001) FROM usage_event WHERE uin = (SELECT uin FROM usage_event WHERE code = 101)");
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.getInt(0), 1) << "another player's events stay";
    // Leaving out code 101 leaves just alice's rows.
    auto own = db->prepare("SELECT COUNT(*) FROM usage_event WHERE code <> 101");
    ASSERT_TRUE(own.step());
    EXPECT_EQ(own.getInt(0), localserver::UsageEventsKept);
    auto last = db->prepare("SELECT code FROM usage_event ORDER BY id DESC LIMIT 1");
    ASSERT_TRUE(last.step());
    EXPECT_EQ(last.getInt(0), 2001) << "the newest is kept";
}

} // namespace
