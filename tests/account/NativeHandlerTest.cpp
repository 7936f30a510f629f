// The app's life-cycle messages, the memory-warning purge and the local notifications.
#include "account/NativeHandler.hpp"

#include "engine/SpriteFrameCache.hpp"
#include "tests/account/ServerLinkSupport.hpp"

namespace {

// The clock second of a local time on 14 May 2024 (plus `days`).
int64_t at(int hour, int minute, int days = 0)
{
    // Seconds are not set here, so t keeps whatever LocalDateTime starts them with; the cases
    // below count in whole minutes.
    engine::LocalDateTime t;
    t.year = 2024;
    t.month = 5;
    // The days are added without any carry into the next month: 1 gives 15 May, and values up to
    // 17 stay inside May.
    t.day = 14 + days;
    t.hour = hour;
    t.minute = minute;
    return engine::Clock::fromLocalTime(t);
}

class NativeHandlerTest : public linktest::Fixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, then load(). Clearing comes last, so host calls made
        // during set-up do not disturb the exact notification counts below.
        Fixture::SetUp();
        NativeHandler::load();
        host->clearCalls();
    }
};

TEST_F(NativeHandlerTest, EachMessageRunsTheCallbacksRegisteredForIt)
{
    std::vector<std::string> ran;
    NativeHandler::setEnterBackgroundCallback("GameScene", [&] { ran.push_back("pause"); });
    NativeHandler::setEnterForegroundCallback("daily_energy", [&] { ran.push_back("energy"); });
    NativeHandler::setDidBecomeActiveCallback("SkillControl", [&] { ran.push_back("aim"); });
    // The name is the key within a message: the second "Replaced" callback takes the place of the
    // first, so "old" must not show up in the result.
    NativeHandler::setEnterBackgroundCallback("Replaced", [&] { ran.push_back("old"); });
    NativeHandler::setEnterBackgroundCallback("Replaced", [&] { ran.push_back("new"); });
    // A null callback takes the entry under that name away. Push1 and Push2 are also the names the
    // two notifications carry in the tests below.
    NativeHandler::setEnterBackgroundCallback("Push1", nullptr);
    NativeHandler::setEnterBackgroundCallback("Push2", nullptr);

    host->sendAppMessage(AppMessage::EnterBackground);
    // Sorting keeps the check independent of the order in which differently named callbacks run.
    std::sort(ran.begin(), ran.end());
    EXPECT_EQ(ran, (std::vector<std::string>{"new", "pause"}));
    // Going to the background also appends a behaviour record. The list is checked first because
    // back() on an empty one is undefined.
    ASSERT_FALSE(Behavior::data.empty());
    EXPECT_EQ(Behavior::data.back().id, Behavior::codeOf("HomeExit").value_or(-1));

    ran.clear();
    host->sendAppMessage(AppMessage::EnterForeground);
    host->sendAppMessage(AppMessage::BecomeActive);
    // Not sorted here: the order is that of the two messages sent, and each ran its own callback.
    EXPECT_EQ(ran, (std::vector<std::string>{"energy", "aim"}));

    NativeHandler::setEnterBackgroundCallback("GameScene", nullptr);
    ran.clear();
    host->sendAppMessage(AppMessage::EnterBackground);
    EXPECT_EQ(ran, std::vector<std::string>{"new"});
}

TEST_F(NativeHandlerTest, AMemoryWarningRunsItsCallbacksBeforeFreeingUnusedFrames)
{
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The test keeps no pointer to the frame, so the cache is its sole holder and the purge may
    // count it as unused.
    frames.addSpriteFrame(engine::SpriteFrame::create(nullptr, "none.png", engine::Rect(0, 0, 4, 4)), "unused.png");
    bool seenBeforePurge = false;
    NativeHandler::setRecvWarningCallbacks("test", [&] { seenBeforePurge = frames.hasFrame("unused.png"); });
    host->sendAppMessage(AppMessage::MemoryWarning);
    EXPECT_TRUE(seenBeforePurge);
    EXPECT_FALSE(frames.hasFrame("unused.png"));
}

TEST_F(NativeHandlerTest, TheEnergyFullTimeFollowsTheRegenerationScheduleAndAvoidsTheNight)
{
    struct Case {
        const char* what;
        int energy;
        int64_t leftTime;
        int64_t now;
        // No value means there is nothing to announce, which differs from 0, a notification due at
        // once.
        std::optional<int64_t> delay;
    };
    // Energy is full at 100, and leftTime is the wait for the next point alone. With 97 at 10:00
    // that is 900 + 2 * 900 = 2700 s. With 98 at 06:50 the points fall at 06:55 and 07:00, which
    // is still too early, so the delay runs to 09:00, 7800 s.
    const std::vector<Case> cases = {
        {"one point by day", 99, 900, at(10, 0), 900},
        {"three points by day, 900 s each", 97, 900, at(10, 0), 2700},
        {"ends at 21:45, which stays", 97, 900, at(21, 0), 2700},
        {"ends at 06:05, waits for 09:00", 99, 300, at(6, 0), 3 * 3600},
        {"night points are 300 s until 07:00", 98, 300, at(6, 50), at(9, 0) - at(6, 50)},
        {"ends after 21:59, waits for 09:00 the next day", 90, 900, at(21, 30), at(9, 0, 1) - at(21, 30)},
        {"ends at 22:05, waits for 09:00 the next day", 99, 900, at(21, 50), at(9, 0, 1) - at(21, 50)},
        {"an overdue point counts from now", 99, -50, at(12, 0), 0},
        {"full", 100, 900, at(10, 0), std::nullopt},
        {"bought beyond full", 120, 900, at(10, 0), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NativeHandler::energyFullDelay(c.energy, c.leftTime, c.now), c.delay) << c.what;
}

TEST_F(NativeHandlerTest, TheEnergyNotificationIsSentAtMostTwiceADay)
{
    // A fixed clock makes the date key predictable: 14 May 2024 is written "2024514", without zero
    // padding.
    engine::Clock::setNowForTests(static_cast<double>(at(10, 0)));
    PlayerData::mStrength = 99;
    PlayerData::leftTime = 600;
    PlayerData::mSyncTime = at(10, 0);
    auto& settings = engine::UserDefault::getInstance();
    struct Case {
        std::string date;
        int count;
        bool sent;
    };
    // A count blocks only together with today's date: 2 sent today stops the third, while 5 sent
    // yesterday do not matter.
    const std::vector<Case> cases = {{"", 0, true}, {"2024514", 1, true}, {"2024514", 2, false}, {"2024513", 5, true}};
    for (const auto& c : cases) {
        host->clearCalls();
        settings.setStringForKey("PushStren", c.date);
        settings.setIntegerForKey("PushNumStren", c.count);
        NativeHandler::scheduleEnergyNotification();
        // Fatal on a mismatch, because the next check dereferences the last recorded call.
        ASSERT_EQ(host->count("IOSLocalNotification"), c.sent ? 1 : 0) << c.date << " " << c.count;
        if (c.sent) {
            EXPECT_EQ(host->last("IOSLocalNotification")->args,
                      (std::vector<std::string>{"600", "Push1", "Stren", ""}));
        }
    }
    // The last case of the loop did send, so its call has to go before counting for full energy.
    host->clearCalls();
    PlayerData::mStrength = 100;
    NativeHandler::scheduleEnergyNotification();
    EXPECT_EQ(host->count("IOSLocalNotification"), 0);
}

TEST_F(NativeHandlerTest, GoingToTheBackgroundSchedulesTheEveningReminder)
{
    // Full energy rules out the energy notification, so the one call counted is the reminder. It
    // carries a clock time and the delay "0", where the energy one carries a delay and an empty
    // time.
    PlayerData::mStrength = 100;
    host->sendAppMessage(AppMessage::EnterBackground);
    ASSERT_EQ(host->count("IOSLocalNotification"), 1);
    EXPECT_EQ(host->last("IOSLocalNotification")->args, (std::vector<std::string>{"0", "Push2", "", "18:00:00"}));
}

}  // namespace
