// Month cards as expiry times with their expiry tick, and limited offers counting down.
#include "account/MonthCard.hpp"

#include "core/Global.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Checks card expiries and limited offers against a clock that the test moves itself. Cards are
// stored as points in time and compared with the clock, while an offer holds its remaining seconds
// and loses them through updateTimer(). Listening for the card event shows when views are told to
// refresh.
class MonthCardTest : public AccountTest::Fixture {
protected:
    void SetUp() override
    {
        AccountTest::Fixture::SetUp();
        events.listen(Global::MSG_MOUTHCARD);
    }
};

TEST_F(MonthCardTest, ACardIsStoredAsItsExpiryAndCountsDownWithTheClock)
{
    // The time is kept before the clock moves, because the expiry is fixed when the section
    // arrives: now + 90000.
    const int64_t stored = now;
    const engine::Json section = fixture("userinfo_third.json")["month_card"];
    PlayerData::initMonthCard(&section);
    EXPECT_EQ(events.count(Global::MSG_MOUTHCARD), 1);
    EXPECT_EQ(PlayerData::MonthCardData.at("MonthCard"), stored + 90000);
    advance(1000);
    EXPECT_EQ(PlayerData::getMonthCardRemainTime(), (std::pair<bool, int64_t>{true, 89000}));
    // The clock is now 91000 seconds past the start, so the rest is -1000. It is not cut off at
    // zero, and the first value says only that the card is known, not that it still runs.
    advance(90000);
    EXPECT_EQ(PlayerData::getMonthCardRemainTime("MonthCard"), (std::pair<bool, int64_t>{true, -1000}));
    EXPECT_EQ(PlayerData::getMonthCardRemainTime("YearCard"), (std::pair<bool, int64_t>{false, 0}));
}

TEST_F(MonthCardTest, ASectionWithoutCardsKeepsTheExpiriesAndStillPosts)
{
    const engine::Json section = engine::Json::parse(R"([{"MonthCard": 500}])");
    PlayerData::initMonthCard(&section);
    // An empty list and a null section both keep the expiry, yet each posts the event, which makes
    // three with the first call.
    const engine::Json empty = engine::Json::array();
    PlayerData::initMonthCard(&empty);
    PlayerData::initMonthCard(nullptr);
    EXPECT_EQ(PlayerData::MonthCardData.at("MonthCard"), now + 500);
    EXPECT_EQ(events.count(Global::MSG_MOUTHCARD), 3);
}

TEST_F(MonthCardTest, TheTickAnnouncesEachExpiryOnceInTheSecondItPasses)
{
    const engine::Json section = engine::Json::parse(R"([{"MonthCard": 3, "WeekCard": 3, "GoldCard": 5}])");
    PlayerData::initMonthCard(&section);
    // Storing the section has posted an event of its own, which would shift the counts below by
    // one.
    events.clear();
    const auto tick = PlayerData::createMonthCardSchedule();
    std::vector<int> posted;
    // The running total is noted after each second. It rises to 1 at second 3, where two cards
    // end, and to 2 at second 5; later ticks do not announce an expired card again.
    for (int second = 1; second <= 7; ++second) {
        advance(1);
        tick();
        posted.push_back(events.count(Global::MSG_MOUTHCARD));
    }
    // Two cards ending in the same second post one event; the third posts its own.
    EXPECT_EQ(posted, (std::vector<int>{0, 0, 1, 1, 2, 2, 2}));
}

TEST_F(MonthCardTest, RemainingTimeReadsHoursMinutesSecondsWithoutWrappingTheHours)
{
    // 100000 seconds are 27 hours (97200), 46 minutes (2760) and 40 seconds, and the hours go on
    // past 24. Zero and negative times give an empty text.
    const std::pair<double, const char*> cases[] = {{100000, "27:46:40"}, {3599, "00:59:59"}, {59, "00:00:59"},
                                                    {0, ""}, {-5, ""}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(limitTimeText(seconds), text) << seconds;
}

TEST_F(MonthCardTest, OffersAreStoredWithNumbersAndShareOneCountdown)
{
    // Numbers may arrive as text or as numbers, so both forms are mixed here. The second offer has
    // the same states as the first but no time left, which alone makes it count as stopped.
    const engine::Json section = engine::Json::parse(R"([
        {"icon": "LimitPackage", "state": "1", "time_state": 1, "time_offset": "3600", "goods": "HeroPackage"},
        {"icon": "EndedPackage", "state": 1, "time_state": 1, "time_offset": 0}])");
    PlayerData::initLimitTimerGoods(&section);
    auto offer = PlayerData::getLimitTimerGoods("LimitPackage");
    ASSERT_TRUE(offer);
    EXPECT_TRUE(offer->IsStar());
    EXPECT_TRUE(offer->getVisiable());
    EXPECT_TRUE(offer->isActive());
    EXPECT_DOUBLE_EQ(offer->getIstart(), 3600);
    EXPECT_EQ(offer->entry()["goods"], "HeroPackage");

    auto label = engine::Label::create();
    // One second is taken off before the text is written, so 3600 shows as 00:59:59.
    offer->updateTimer(label);
    EXPECT_EQ(label->getString(), "00:59:59");
    EXPECT_DOUBLE_EQ(PlayerData::getLimitTimerGoods("LimitPackage")->getIstart(), 3599) << "every view sees the countdown";
    EXPECT_EQ(PlayerData::getLimitTimerGoods("LimitPackage")->entry()["time_offset"], 3599) << "and so does the entry";

    const auto ended = PlayerData::getLimitTimerGoods("EndedPackage");
    ASSERT_TRUE(ended);
    EXPECT_FALSE(ended->IsStar());
    EXPECT_TRUE(ended->IsStop());
    EXPECT_FALSE(PlayerData::getLimitTimerGoods("Nothing"));

    PlayerData::initLimitTimerGoods(nullptr);
    EXPECT_TRUE(PlayerData::getLimitTimerGoods("LimitPackage")) << "no section keeps the offers";
    // A new section replaces the whole set of offers: the ended one is gone and the other is a new
    // object. Views obtained earlier stay valid but keep the old countdown, so they have to be
    // fetched again after a refresh.
    const engine::Json fresh = engine::Json::parse(R"([{"icon": "LimitPackage", "state": 1, "time_state": 1, "time_offset": 3600}])");
    PlayerData::initLimitTimerGoods(&fresh);
    EXPECT_DOUBLE_EQ(offer->getIstart(), 3599) << "an old view keeps the old offer";
    EXPECT_DOUBLE_EQ(PlayerData::getLimitTimerGoods("LimitPackage")->getIstart(), 3600);
    EXPECT_FALSE(PlayerData::getLimitTimerGoods("EndedPackage"));
}

}  // namespace
