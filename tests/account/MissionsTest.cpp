// Missions, achievements, activity chests and sign-in, and the red-dot counts.
#include "account/Missions.hpp"

#include "tests/account/AccountTestSupport.hpp"

namespace {

using AccountTest::fixture;

// Feeds the login's sections for missions, achievements and sign-in into PlayerData, then checks
// the stored records and the red-dot counts derived from them. Updates go through the same
// functions as the login data but differ in reach: a mission update touches single records, an
// achievement update a whole group.
class MissionsTest : public AccountTest::Fixture {
protected:
    // The sections come from two answers: missions and achievements from the third user
    // information, sign-in from the login itself.
    void loginSections()
    {
        const engine::Json third = fixture("userinfo_third.json");
        PlayerData::updateMission(&third["mission"]);
        PlayerData::updateAchievement(&third["achievement"]);
        const engine::Json signIn = fixture("login.json")["login_reward"];
        PlayerData::initLoginReward(&signIn);
    }
};

// Keys past the whole numbers' range (a fuzzed answer's) name no level and no achievement.
TEST_F(MissionsTest, AchievementKeysBeyondTheWholeNumbersArePassedOver)
{
    // Each group maps levels to an achievement id with its four numbers. Level 1 has an id that is
    // too large and 1e300 is no usable level, so only level 2 with id 10002 remains.
    const engine::Json section = engine::Json::parse(R"([
        {"group_id": 1, "1": {"100888888888888888888888888888888888888888888888888888888888888888888888888888888801": [5, 5, 5, 3]},
                        "1e300": {"10002": [1, 1, 1, 1]},
                        "2": {"10002": [9, 10, 9, 1]}}])");
    PlayerData::updateAchievement(&section);
    ASSERT_EQ(PlayerData::mAchievement.at(1).size(), 1u);
    EXPECT_EQ(PlayerData::mAchievement.at(1).at(2).id, 10002);
}

TEST_F(MissionsTest, SectionsFillMissionsAchievementsActivityAndSignIn)
{
    loginSections();
    ASSERT_EQ(PlayerData::mMission.size(), 3u);
    const MissionRecord& m = PlayerData::mMission.at(1001);
    EXPECT_EQ(m.id, 1001);
    EXPECT_EQ(m.progress, 3);
    EXPECT_EQ(m.type, 1);
    EXPECT_EQ(m.status, ClaimStatus::Claimable);
    EXPECT_EQ(PlayerData::mActivity.activity_value, 45);
    EXPECT_EQ(PlayerData::mActivity.reward_list.size(), 5u);
    EXPECT_EQ(PlayerData::mActivity.reward_list.at(40)["status"], 2);
    const AchievementRecord& a = PlayerData::mAchievement.at(2).at(3);
    EXPECT_EQ(a.id, 20003);
    EXPECT_EQ(a.condition, 20);
    EXPECT_EQ(a.stat, 10);
    EXPECT_EQ(PlayerData::mLoginReward.mLoginTimes, 14) << "20 sign-in days count as 14";
    // The keys are the days whose reward is still waiting, here 3 and 5.
    EXPECT_EQ(PlayerData::mLoginReward.mRewardList, (std::map<long long, int>{{3, 1}, {5, 1}}));
}

TEST_F(MissionsTest, RewardsWaitingAreCountedOncePerGroupAndNotForTypeThreeMissions)
{
    loginSections();
    // Group 2 has two claimable levels and counts once; chests 20 and 40 count twice; mission 1002
    // is claimable but of type 3; days 3 and 5 wait.
    EXPECT_EQ(PlayerData::getRewardNumber(), 1 + 2 + 1 + 2);
    EXPECT_EQ(PlayerData::getAchievementItemNumber(), 1);
    EXPECT_EQ(PlayerData::getActivityItemNumber(), 2);
    EXPECT_EQ(PlayerData::getTrophyItemNumber(), 1);
    EXPECT_EQ(PlayerData::getSignInItemNumber(), 2);

    // The list is changed directly, without an update function, so the counts have to be refreshed
    // by hand on the next line.
    PlayerData::mLoginReward.mRewardList.erase(3);  // the rewards panel claims a day
    PlayerData::updateRewardNumbers();
    EXPECT_EQ(PlayerData::getSignInItemNumber(), 1);
}

TEST_F(MissionsTest, AMissionUpdateReplacesTheListedRecordsOnly)
{
    loginSections();
    // Only mission 1003 is listed. Its record is replaced and becomes claimable, while 1001 keeps
    // its progress of 3.
    const engine::Json update = engine::Json::parse(R"({"mission_list": [{"1003": [5, 1, 2, 1]}]})");
    PlayerData::updateMission(&update);
    EXPECT_EQ(PlayerData::mMission.at(1003).status, ClaimStatus::Claimable);
    EXPECT_EQ(PlayerData::mMission.at(1003).finish_times, 1);
    EXPECT_EQ(PlayerData::mMission.at(1001).progress, 3);
    EXPECT_EQ(PlayerData::mActivity.reward_list.size(), 5u) << "no activity: the chests stay";
}

TEST_F(MissionsTest, AnAchievementUpdateReplacesTheWholeGroup)
{
    loginSections();
    // The new group 2 has levels 1 and 2 only, and neither is claimable. Merging by level would
    // have kept the old level 3.
    const engine::Json update = engine::Json::parse(
        R"([{"group_id": 2, "1": {"20001": [3, 3, 3, 3]}, "2": {"20002": [10, 10, 10, 3]}}])");
    PlayerData::updateAchievement(&update);
    EXPECT_EQ(PlayerData::mAchievement.at(2).size(), 2u) << "level 3 is dropped";
    EXPECT_EQ(PlayerData::mAchievement.at(1).size(), 2u) << "other groups keep theirs";
    // Group 2 no longer counts, so the total falls from 6 to 5; the other three parts are
    // unchanged.
    EXPECT_EQ(PlayerData::getRewardNumber(), 0 + 2 + 1 + 2);
}

TEST_F(MissionsTest, MissingListsCountNothing)
{
    EXPECT_EQ(PlayerData::getRewardNumber(), 0);
    // Null sections are accepted, both before any data has arrived and as an answer without that
    // part.
    PlayerData::updateMission(nullptr);
    PlayerData::updateAchievement(nullptr);
    PlayerData::initLoginReward(nullptr);
    EXPECT_EQ(PlayerData::getRewardNumber(), 0);
}

}  // namespace
