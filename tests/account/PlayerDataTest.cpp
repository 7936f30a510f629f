// The player record: level from total experience, its events, the host message once per login,
// energy regeneration between answers, the local switches and the experience-gain animation.
#include "account/PlayerData.hpp"

#include "core/Global.hpp"
#include "engine/Label.hpp"
#include "engine/ProgressTimer.hpp"
#include "engine/Sprite.hpp"
#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;
using AccountTest::localSecond;

// The player model is static, so a test drives it by feeding records to initPlayer() and reads the
// result from the fields, the events and the recorded host calls.
class PlayerDataTest : public AccountTest::Fixture {
protected:
    // A record with the fields every record carries; `extra` adds or replaces some.
    static engine::Json record(engine::Json extra = engine::Json::object())
    {
        engine::Json r = {{"gold", 100}, {"gem", 5}, {"strength", 50}, {"strength_cd", 900}, {"exp", 0},
                          {"energy_status", 0}, {"energy_time", 60}, {"icon", "playerName_1"}};
        // Fields in extra win over the defaults: record({{"exp", 34}}) keeps 100 gold and changes
        // the experience alone.
        r.update(extra);
        return r;
    }
};

TEST_F(PlayerDataTest, LevelFollowsTotalExperienceThroughTheLevelTable)
{
    struct Case {
        long long total;
        int level;
        long long inLevel;
        double percent;
    };
    // Level 1 takes 35 points, so 34 stays inside it and 35 starts level 2 at 0. In the last case
    // 29999 points lie inside level 60, which therefore starts at 316455 and is full at 346485.
    const Case cases[] = {
        {0, 1, 0, 0},
        {34, 1, 34, 34 * 100.0 / 35},
        {35, 2, 0, 0},
        {120, 4, 0, 0},
        {346484, 60, 29999, 29999 * 100.0 / 30000},
    };
    for (const Case& c : cases) {
        // One model goes through all the cases, so each level has to come from the total and not
        // from what the case before left.
        PlayerData::initPlayer(record({{"exp", c.total}}));
        EXPECT_EQ(PlayerData::mLevel, c.level) << c.total;
        EXPECT_EQ(PlayerData::mExp, c.inLevel) << c.total;
        EXPECT_DOUBLE_EQ(PlayerData::mExpPercent, c.percent) << c.total;
        EXPECT_EQ(PlayerData::mTotalExp, c.total);
    }
}

TEST_F(PlayerDataTest, ATotalPastTheTableKeepsTheLevelAndHoldsTheExcess)
{
    // Inside level 60, at 29545 of 30000; this percentage is the one the next record must leave
    // standing.
    PlayerData::initPlayer(record({{"exp", 346000}}));
    const double percent = PlayerData::mExpPercent;
    // 70 points past the end of the table: the level stays, and the 70 become the experience
    // inside it.
    PlayerData::initPlayer(record({{"exp", 346485 + 70}}));
    EXPECT_EQ(PlayerData::mLevel, 60);
    EXPECT_EQ(PlayerData::mExp, 70);
    EXPECT_DOUBLE_EQ(PlayerData::mExpPercent, percent);
    // mLevelCompose holds the level of the record before this one.
    EXPECT_EQ(PlayerData::mLevelCompose, 60);
}

TEST_F(PlayerDataTest, TheLoginRecordFillsTheModelAndPostsItsEvents)
{
    // Listening starts before the record, because the events are posted while initPlayer() runs.
    events.listen(Global::MSG_PLAYER);
    events.listen(Global::MSG_ENERGY);
    events.listen(Global::MSG_FRIEND);
    std::string displayName, uid;
    // The account side is replaced by small functions that note what the model passes on.
    AccountLinks::setDisplayName = [&](const std::string& n) { displayName = n; };
    AccountLinks::setUID = [&](const std::string& u) { uid = u; };
    AccountLinks::uin = [] { return std::string("10086"); };

    PlayerData::initPlayer(fixture("login.json")["player"]);

    EXPECT_EQ(PlayerData::mGold, 5000);
    EXPECT_EQ(PlayerData::mGem, 120);
    EXPECT_EQ(PlayerData::mStrength, 95);
    EXPECT_EQ(PlayerData::leftTime, 100);
    EXPECT_EQ(PlayerData::mSyncTime, now);
    // Worked out from the record's total experience.
    EXPECT_EQ(PlayerData::mLevel, 4);
    // No earlier record in this test, so the level before is the starting 1.
    EXPECT_EQ(PlayerData::mLevelCompose, 1);
    EXPECT_EQ(PlayerData::mDailyEnergyFlag, 1);
    // The record gives the claim time as seconds from now, and the model keeps it as a clock
    // second.
    EXPECT_EQ(PlayerData::mSyncTimeDailyEnergy, now + 3600);
    EXPECT_EQ(PlayerData::playerName, "番茄队长");
    EXPECT_EQ(PlayerData::playerIcon, "playerName_3");
    EXPECT_EQ(PlayerData::mFriendCount, 2);
    EXPECT_EQ(displayName, "番茄队长");
    EXPECT_EQ(uid, "guest_77");
    EXPECT_EQ(events.count(Global::MSG_PLAYER), 1);
    EXPECT_EQ(events.count(Global::MSG_ENERGY), 1);
    EXPECT_EQ(events.count(Global::MSG_FRIEND), 1);

    // Fatal, because the next line reads the arguments of that call.
    ASSERT_EQ(host->count("SendMsg"), 1);
    const auto sent = engine::parseJson(host->last("SendMsg")->args.at(0));
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["sendtype"], "1");
    EXPECT_EQ((*sent)["uin"], "10086");
    EXPECT_EQ((*sent)["nickname"], "番茄队长");
    // The message carries the computed level, not the raw experience.
    EXPECT_EQ((*sent)["playerlevel"], 4);
    EXPECT_EQ((*sent)["playergem"], 120);
}

TEST_F(PlayerDataTest, ARecordIsAppliedInItsOrderAndEachListenerSeesWhatCameBefore)
{
    // Every step writes into one log, so the test sees the events, the bridge calls and the host
    // message in the order they happened, with what the model held at each.
    std::vector<std::string> steps;
    auto& dispatcher = engine::Director::getInstance().getEventDispatcher();
    // Each listener reads the model while the event is being posted, so a field filled too late
    // would show its old value in the log.
    dispatcher.addCustomEventListener(Global::MSG_ENERGY, [&] {
        steps.push_back("energy flag=" + std::to_string(PlayerData::mDailyEnergyFlag) +
                        " level=" + std::to_string(PlayerData::mLevel));
    });
    dispatcher.addCustomEventListener(Global::MSG_FRIEND, [&] {
        steps.push_back("friend count=" + std::to_string(PlayerData::mFriendCount) + " name=" + PlayerData::playerName);
    });
    dispatcher.addCustomEventListener(Global::MSG_PLAYER, [&] {
        // The sync time is written as a distance from now, which keeps the expected text
        // independent of the clock. The count of SendMsg shows whether the host had been told by
        // then.
        steps.push_back("player gold=" + std::to_string(PlayerData::mGold) + " sync=" +
                        std::to_string(PlayerData::mSyncTimeDailyEnergy - now) + " sent=" +
                        std::to_string(host->count("SendMsg")));
    });
    AccountLinks::setDisplayName = [&](const std::string& n) { steps.push_back("name " + n); };
    AccountLinks::setUID = [&](const std::string& u) { steps.push_back("uid " + u); };

    PlayerData::initPlayer(fixture("login.json")["player"]);

    const std::vector<std::string> expected = {
        "energy flag=1 level=4",       // the level is known before the claim state is announced
        "name 番茄队长",
        "uid guest_77",
        "friend count=2 name=番茄队长",
        "player gold=5000 sync=3600 sent=0",  // the host is told after the screens were
    };
    // Comparing the whole list also catches a step that is missing, doubled or out of place.
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(host->count("SendMsg"), 1);
}

TEST_F(PlayerDataTest, LaterRecordsPostOnlyWhatChangedAndTellTheHostNothing)
{
    // Applied before listening starts, so the login's own events are not counted.
    PlayerData::initPlayer(fixture("login.json")["player"]);
    events.listen(Global::MSG_PLAYER);
    events.listen(Global::MSG_ENERGY);
    events.listen(Global::MSG_FRIEND);

    // The login left the claim flag at 1, so sending 1 again is no change. The player event is
    // posted all the same.
    PlayerData::initPlayer(record({{"energy_status", 1}}));
    EXPECT_EQ(events.count(Global::MSG_PLAYER), 1);
    EXPECT_EQ(events.count(Global::MSG_ENERGY), 0) << "the claim state did not change";
    EXPECT_EQ(events.count(Global::MSG_FRIEND), 0) << "no unfd_cnt";
    // A record without the friend field keeps the earlier count.
    EXPECT_EQ(PlayerData::mFriendCount, 2);
    // This record's experience of 0 puts the player back to level 1, and 4 is the level before it.
    EXPECT_EQ(PlayerData::mLevelCompose, 4);
    EXPECT_EQ(host->count("SendMsg"), 1);

    // A friend count of 0 is still a value that was sent, so it is applied and announced.
    PlayerData::initPlayer(record({{"energy_status", 0}, {"unfd_cnt", 0}}));
    EXPECT_EQ(events.count(Global::MSG_ENERGY), 1);
    EXPECT_EQ(events.count(Global::MSG_FRIEND), 1);
    EXPECT_EQ(PlayerData::mFriendCount, 0);

    // Arms the host message again, as a new login request does.
    PlayerData::updateSendMsgState();
    PlayerData::initPlayer(record());
    EXPECT_EQ(host->count("SendMsg"), 2) << "the first record after a new login request tells the host again";
}

TEST_F(PlayerDataTest, AMissingRecordChangesNothing)
{
    events.listen(Global::MSG_PLAYER);
    PlayerData::initPlayer(record({{"gold", 777}}));
    // A null literal and an empty Json value both count as no record.
    PlayerData::initPlayer(nullptr);
    PlayerData::initPlayer(engine::Json());
    EXPECT_EQ(PlayerData::mGold, 777);
    // The one event belongs to the first record.
    EXPECT_EQ(events.count(Global::MSG_PLAYER), 1);
}

// Adds the three nodes the energy schedule writes to, and a way to let time pass without any tick.
class PlayerDataEnergyTest : public PlayerDataTest {
protected:
    // Energy and the count to the next point as a record left them `elapsed` seconds ago.
    void recordThenWait(int strength, int left, int64_t at, int64_t elapsed)
    {
        // The record arrives in the past and the clock then jumps to `at`, so the schedule finds
        // `elapsed` seconds to make up for.
        setNow(at - elapsed);
        PlayerData::initPlayer(record({{"strength", strength}, {"strength_cd", left}}));
        setNow(at);
    }
    std::shared_ptr<engine::Label> label = engine::Label::create();
    std::shared_ptr<engine::ProgressTimer> bar = engine::ProgressTimer::create(engine::Sprite::create());
    engine::NodePtr countdown = engine::Node::create();
};

TEST_F(PlayerDataEnergyTest, CatchUpCountsEveryIntervalThatPassedWhileNoScheduleRan)
{
    struct Case {
        int hour;
        int strength;
        int left;
        int64_t elapsed;
        int energy;
        long long leftAfter;
    };
    // First case: 100 of the 1000 seconds bring the first point and the other 900 a second one, so
    // 97 with a fresh 900 to go. One second less gives 96 with 1 left. At night the same 900
    // seconds hold three intervals of 300, so 99. At the cap the record's own count of 100 stays.
    const Case cases[] = {
        {10, 95, 100, 1000, 97, 900},    // 900 past the first point: one more, a full interval left
        {10, 95, 100, 999, 96, 1},
        {10, 95, 100, 50, 95, 50},        // no point yet
        {10, 95, 100, 86400, 100, 100},   // a long absence stops at the cap
        {3, 95, 100, 1000, 99, 300},      // at night a point takes 300 seconds
    };
    for (const Case& c : cases) {
        recordThenWait(c.strength, c.left, localSecond(c.hour), c.elapsed);
        (void)PlayerData::createStrengthSchedule(label, bar, countdown);
        EXPECT_EQ(PlayerData::mStrength, c.energy) << c.hour << "h, " << c.elapsed << " s";
        EXPECT_EQ(PlayerData::leftTime, c.leftAfter) << c.hour << "h, " << c.elapsed << " s";
        // The sync time moves up to now, so the same seconds cannot be counted again by the next
        // schedule.
        EXPECT_EQ(PlayerData::mSyncTime, now);
    }
}

TEST_F(PlayerDataEnergyTest, TheDisplayShowsEnergyAgainstTheCapAndTheCountDown)
{
    recordThenWait(95, 100, localSecond(10), 86400);
    (void)PlayerData::createStrengthSchedule(label, bar, countdown);
    EXPECT_EQ(label->getString(), "100/100");
    EXPECT_FLOAT_EQ(bar->getPercentage(), 100.f);
    // Nothing is left to count down at the cap.
    EXPECT_FALSE(countdown->isVisible());

    recordThenWait(40, 125, localSecond(10), 0);
    (void)PlayerData::createStrengthSchedule(label, bar, countdown);
    // 125 seconds as minutes and two-digit seconds.
    EXPECT_EQ(PlayerData::mLifeCountDownStr, "2:05");
    EXPECT_EQ(label->getString(), "40/100");
}

TEST_F(PlayerDataEnergyTest, BoughtEnergyAboveTheCapIsShownUnchangedAndDoesNotRegenerate)
{
    // 5000 seconds would be worth several points below the cap; here they must add none.
    recordThenWait(120, 30, localSecond(10), 5000);
    const auto tick = PlayerData::createStrengthSchedule(label, bar, countdown);
    EXPECT_EQ(label->getString(), "120/100");
    // Twice the 30 seconds on the count, so a running countdown would have brought a point.
    for (int i = 0; i < 60; ++i)
        tick();
    EXPECT_EQ(PlayerData::mStrength, 120);
    EXPECT_EQ(PlayerData::leftTime, 30);
    EXPECT_EQ(label->getString(), "120/100");
}

TEST_F(PlayerDataEnergyTest, ThePointOfATickTakesTheIntervalOfTheHourItFallsIn)
{
    struct Case {
        int64_t at;
        long long interval;
    };
    // One second is left in each case, so a single tick brings the point. The clock stays at `at`
    // during the tick: 06:59:59 still gives the night interval of 300, and 07:00:00 the day's 900.
    const Case cases[] = {{localSecond(6, 59, 59), 300}, {localSecond(7, 0, 0), 900}, {localSecond(23, 59, 59), 900}};
    for (const Case& c : cases) {
        recordThenWait(50, 1, c.at, 0);
        const auto tick = PlayerData::createStrengthSchedule(label, bar, countdown);
        tick();
        EXPECT_EQ(PlayerData::mStrength, 51);
        EXPECT_EQ(PlayerData::leftTime, c.interval);
        // The tick moves the sync time on by its own second.
        EXPECT_EQ(PlayerData::mSyncTime, c.at + 1);
        EXPECT_EQ(label->getString(), "51/100");
    }
}

TEST_F(PlayerDataEnergyTest, ARecordBetweenTicksResetsTheCountToTheServers)
{
    recordThenWait(50, 500, localSecond(10), 0);
    const auto tick = PlayerData::createStrengthSchedule(label, bar, countdown);
    tick();
    tick();
    EXPECT_EQ(PlayerData::leftTime, 498);
    // The schedule is not made anew: the tick works on the model's fields, so it goes on from the
    // record's 40 and not from its earlier 498.
    PlayerData::initPlayer(record({{"strength", 60}, {"strength_cd", 40}}));
    tick();
    EXPECT_EQ(PlayerData::leftTime, 39);
    EXPECT_EQ(PlayerData::mStrength, 60);
    EXPECT_EQ(PlayerData::mLifeCountDownStr, "0:39");
}

TEST_F(PlayerDataTest, SwitchesComeFromStorageAndToggleTheirVolumes)
{
    auto& store = engine::UserDefault::getInstance();
    // Stored before initLocal(), which is where the switches are read.
    store.setIntegerForKey("SoundSwitch", 0);
    store.setIntegerForKey("MusicSwitch", 1);
    // Comic flags are stored under the account id, so the id has to be known before loading.
    AccountLinks::uin = [] { return std::string("777"); };
    store.setIntegerForKey("777_ComicPlay2", 1);
    InfinityRank::friendRank.push_back({"土豆", 100, 1});

    PlayerData::initLocal();
    EXPECT_EQ(PlayerData::mSoundSwitch, 0);
    EXPECT_EQ(PlayerData::mMusicSwitch, 1);
    // Not stored, so it starts switched on.
    EXPECT_EQ(PlayerData::mSNotiSwitch, 1);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 0.f);
    // Comic numbers count from 1, so ComicPlay2 is index 1.
    EXPECT_EQ(PlayerData::mComicPlay, (std::array<int, 3>{0, 1, 0}));
    // Loading the local data also empties the friend ranking left from before.
    EXPECT_TRUE(InfinityRank::friendRank.empty());

    PlayerData::switchSound();
    PlayerData::switchMusic();
    PlayerData::switchSNoti();
    EXPECT_EQ(PlayerData::mSoundSwitch, 1);
    EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
    EXPECT_EQ(PlayerData::mMusicSwitch, 0);
    EXPECT_FLOAT_EQ(audio->getMusicVolume(), 0.f);
    // With -1 as the default, a switch that was not written cannot be mistaken for one stored as
    // 0.
    EXPECT_EQ(store.getIntegerForKey("SoundSwitch", -1), 1);
    EXPECT_EQ(store.getIntegerForKey("MusicSwitch", -1), 0);
    EXPECT_EQ(store.getIntegerForKey("SNotiSwitch", -1), 0);

    PlayerData::setComicPlay(3);
    EXPECT_EQ(PlayerData::mComicPlay[2], 1);
    EXPECT_EQ(store.getIntegerForKey("777_ComicPlay3", 0), 1);
    // A different account has none of these flags stored, so all three go back to 0.
    AccountLinks::uin = [] { return std::string("888"); };
    PlayerData::initLocal();
    EXPECT_EQ(PlayerData::mComicPlay, (std::array<int, 3>{0, 0, 0})) << "comic flags belong to one account";
}

TEST_F(PlayerDataTest, TheGiftSwitchGoesToTheServerAndIsNotStored)
{
    std::vector<int> sent;
    // Answers at once with success, so neither press has anything to take back.
    AccountLinks::setGiftClose = [&](int v, std::function<void(bool)> done) {
        sent.push_back(v);
        done(true);
    };
    PlayerData::initLocal();
    PlayerData::switchStren();
    PlayerData::switchStren();
    // The value sent is the new state: on, then off.
    EXPECT_EQ(sent, (std::vector<int>{1, 0}));
    EXPECT_EQ(PlayerData::mStrenSwitch, 0);
    // The default comes back, so nothing was stored under this key.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("gift_close", -1), -1);
}

TEST_F(PlayerDataTest, AGiftSwitchTheServerDidNotTakeGoesBackUnlessPressedAgain)
{
    std::vector<std::function<void(bool)>> answers;
    // The answers are kept instead of given, so the test chooses when each press is answered.
    AccountLinks::setGiftClose = [&](int, std::function<void(bool)> done) { answers.push_back(std::move(done)); };
    PlayerData::initLocal();
    int reverted = 0;
    PlayerData::switchStren([&] { ++reverted; });
    EXPECT_EQ(PlayerData::mStrenSwitch, 1) << "shown at once";
    // The refusal undoes the press and runs the callback, so the screen can follow.
    answers[0](false);
    EXPECT_EQ(PlayerData::mStrenSwitch, 0) << "refused or lost: back";
    EXPECT_EQ(reverted, 1);

    // A second press before the first answer: the late refusal of the first leaves the second be.
    PlayerData::switchStren([&] { ++reverted; });
    PlayerData::switchStren([&] { ++reverted; });
    // Refuses the older press while the newer one is open. Undoing it now would overwrite the
    // state the player chose last.
    answers[1](false);
    EXPECT_EQ(PlayerData::mStrenSwitch, 0);
    answers[2](true);
    EXPECT_EQ(PlayerData::mStrenSwitch, 0);
    // Still the one from the first part: the overtaken refusal ran no callback.
    EXPECT_EQ(reverted, 1);
}

TEST_F(PlayerDataTest, AnExperienceGainReportsTheLevelsItCrossed)
{
    PlayerData::initPlayer(record({{"exp", 30}}));     // level 1
    // A total of 90 with 15 points inside level 3 means that level starts at 75, after 35 for
    // level 1 and 40 for level 2.
    PlayerData::initPlayer(record({{"exp", 30 + 60}}));  // level 3, 15 inside it
    const auto gain = PlayerData::calcPlayerExpByLevelUp(60);
    EXPECT_EQ(gain.levels, 2);
    // Percentage and experience describe the state before the gain, 30 of the 35 points of level
    // 1, where the animation begins.
    EXPECT_DOUBLE_EQ(gain.percent, 30 * 100.0 / 35);
    EXPECT_EQ(gain.exp, 30);

    // Both totals lie above 316455, the start of level 60, so no level is crossed.
    PlayerData::initPlayer(record({{"exp", 320000}}));
    PlayerData::initPlayer(record({{"exp", 320500}}));
    EXPECT_EQ(PlayerData::calcPlayerExpByLevelUp(500).levels, 0) << "at the top level nothing is gained";

    // Both totals lie past the end of the table, where looking up the earlier level must still
    // give the top one.
    PlayerData::initPlayer(record({{"exp", 346485 + 10}}));
    PlayerData::initPlayer(record({{"exp", 346485 + 20}}));
    EXPECT_EQ(PlayerData::calcPlayerExpByLevelUp(10).levels, 0) << "never counted from level 1";
}

}  // namespace
