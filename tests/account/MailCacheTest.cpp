// The mailbox cache: one fetch at a time, callbacks once per registration, read marks kept on the
// device and pruned to the mails present, and a failed fetch that keeps what was shown.
#include "account/MailCache.hpp"

#include "core/Global.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Drives the mail cache with a server link that only queues requests, so a test decides when and
// how each fetch ends. Registering a callback or calling Sync() starts a fetch, and answer()
// completes it, after which the cache updates its lists, runs the callbacks and posts the mail
// event. Read marks are checked both through MailData and in the stored device setting.
class MailCacheTest : public AccountTest::Fixture {
protected:
    void SetUp() override
    {
        AccountTest::Fixture::SetUp();
        // Requests are held back and not answered at once; otherwise the state in the middle of a
        // fetch could not be observed.
        AccountLinks::requestMail = [this](AccountLinks::MailDone done) { pending.push_back(std::move(done)); };
        events.listen(Global::MSG_MAIL);
    }
    // The server answers the oldest request still open.
    void answer(int status, const engine::Json& data)
    {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_FALSE(pending.empty());
        // The callback is moved out and its entry removed before it runs, because it may start
        // another fetch, and that would add to the same vector.
        auto done = std::move(pending.front());
        pending.erase(pending.begin());
        done(status, data);
    }
    // Reads the setting directly, past the cache. The default "{}" keeps the text parseable when
    // no mark was ever saved.
    static std::string storedMarks() { return engine::UserDefault::getInstance().getStringForKey("mail", "{}"); }

    std::vector<AccountLinks::MailDone> pending;
};

TEST_F(MailCacheTest, OneFetchRunsAtATimeAndEveryWaitingCallbackRunsOnce)
{
    int main = 0, mailbox = 0, replaced = 0;
    // The first registration starts the fetch and the next two join it. The second one uses the
    // same name and so replaces this function before the answer arrives.
    MailData::AddCallback("MainUI", [&] { ++replaced; });
    MailData::AddCallback("MainUI", [&] { ++main; });
    MailData::AddCallback("MailUI", [&] { ++mailbox; });
    EXPECT_EQ(pending.size(), 1u) << "no second request while one is under way";
    EXPECT_TRUE(MailData::isFetching());
    answer(0, fixture("mail.json"));
    EXPECT_FALSE(MailData::isFetching());
    EXPECT_EQ(main, 1);
    EXPECT_EQ(mailbox, 1);
    EXPECT_EQ(replaced, 0) << "a name registered again runs only its later function";
    EXPECT_EQ(events.count(Global::MSG_MAIL), 1);

    MailData::Sync();
    answer(0, fixture("mail.json"));
    EXPECT_EQ(main, 1) << "callbacks are forgotten once they ran";

    MailData::AddCallback("MainUI", [&] { ++main; });
    // Removing the callback does not withdraw the request it started, so the answer is still due
    // and must find nothing to run.
    MailData::RmCallback("MainUI");
    answer(0, fixture("mail.json"));
    EXPECT_EQ(main, 1);
}

TEST_F(MailCacheTest, UnreadMailsAreThoseWithoutAMark)
{
    EXPECT_EQ(MailData::NewMailNumber(), 0) << "before the first fetch";
    MailData::Sync();
    answer(0, fixture("mail.json"));
    EXPECT_EQ(MailData::NewMailNumber(), 3);
    // Ids may be numbers or text. Two of the three mails are marked, which leaves one unread.
    MailData::SetMailRead(11);
    MailData::SetMailRead("n12");
    EXPECT_TRUE(MailData::IsMailRead("11")) << "marks use the id's text form";
    EXPECT_EQ(MailData::NewMailNumber(), 1);
    EXPECT_EQ(engine::parseJson(storedMarks()), engine::Json::parse(R"({"11": 1, "n12": 1})"));
    // The fetch and the earlier marks have already posted events, so the count is compared with
    // this starting point.
    const int posted = events.count(Global::MSG_MAIL);
    MailData::SetMailRead(11);
    EXPECT_EQ(events.count(Global::MSG_MAIL), posted + 1) << "marking again still saves and posts";
}

TEST_F(MailCacheTest, MarksOfMailsThatAreGoneArePrunedAtTheNextFetch)
{
    MailData::Sync();
    answer(0, fixture("mail.json"));
    MailData::SetMailRead(11);
    MailData::SetMailRead(13);

    engine::Json without11 = fixture("mail.json");
    // Emptying this list takes mail 11 away while 13 stays, so just one of the two marks may be
    // pruned.
    without11["friend_mail"] = engine::Json::array();
    MailData::Sync();
    answer(0, without11);
    EXPECT_EQ(engine::parseJson(storedMarks()), engine::Json::parse(R"({"13": 1})"));

    MailData::Sync();
    answer(0, fixture("mail.json"));
    EXPECT_FALSE(MailData::IsMailRead(11)) << "back again, it counts as unread";
    // Three mails are present again and only the mark of 13 survived, so two are unread.
    EXPECT_EQ(MailData::NewMailNumber(), 2);
}

TEST_F(MailCacheTest, AFailedFetchKeepsTheListsShownAndTheMarks)
{
    MailData::Sync();
    answer(0, fixture("mail.json"));
    MailData::SetMailRead(13);
    int ran = 0;
    MailData::AddCallback("MailUI", [&] { ++ran; });
    const int posted = events.count(Global::MSG_MAIL);
    // The failed answer carries no data. Taking it for an empty mailbox would clear the lists and
    // prune the mark of 13. Waiting callbacks run all the same, but no event is posted.
    answer(-1, engine::Json());
    EXPECT_EQ(ran, 1) << "the callbacks still run";
    EXPECT_EQ(MailData::GetMailData(), fixture("mail.json"));
    EXPECT_EQ(MailData::NewMailNumber(), 2);
    EXPECT_EQ(engine::parseJson(storedMarks()), engine::Json::parse(R"({"13": 1})"));
    EXPECT_EQ(events.count(Global::MSG_MAIL), posted);
    EXPECT_FALSE(MailData::isFetching());
}

TEST_F(MailCacheTest, MarksStoredByAnEarlierRunCountAtOnce)
{
    // The setting is written before the cache is first used in this test. The new mark must be
    // added to the stored ones; saving without loading them first would lose 11.
    engine::UserDefault::getInstance().setStringForKey("mail", R"({"11": 1})");
    MailData::SetMailRead(13);
    EXPECT_EQ(engine::parseJson(storedMarks()), engine::Json::parse(R"({"11": 1, "13": 1})"));
    engine::UserDefault::getInstance().setStringForKey("mail", "not json");
    // The reset makes the cache read the setting again; without it the marks already in memory
    // would answer and the damaged text would go unnoticed.
    MailData::reset();
    EXPECT_FALSE(MailData::IsMailRead(11)) << "a damaged setting counts as no marks";
}

TEST_F(MailCacheTest, WithoutTheServerLinkAFetchEndsAtOnce)
{
    AccountLinks::requestMail = nullptr;
    int ran = 0;
    // The callback has run by the time this call returns. The fetch must also count as ended, or
    // the rule of one fetch at a time would block later ones.
    MailData::AddCallback("MainUI", [&] { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_FALSE(MailData::isFetching());
}

}  // namespace
