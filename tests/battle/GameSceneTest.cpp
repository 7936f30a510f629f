// The battle status guard and the mode of each kind of tollgate.
#include "battle/GameScene.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include <gtest/gtest.h>

namespace {

using namespace GameScene;

// Runs the status functions and the tollgate mode queries against state kept in module-level
// globals, which the tests read back through free functions. Each test therefore needs the same
// starting point: the tables are loaded first, then the player's progress is set to stages
// unlocked up to 3, and a test then either writes a status or selects a tollgate before asking its
// questions.
class GameSceneStatus : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance().reset();
        battletest::resetBattleModules();
        // A failed load ends SetUp here and gtest then skips the test body, but TearDown still
        // runs, so its resets have to cope with a setup that stopped halfway.
        const auto status = Data::load(battletest::sceneTables());
        ASSERT_TRUE(status.ok()) << status.message;
        TollgateData::init(battletest::stageUnlockedTo(3));
    }
    void TearDown() override
    {
        battletest::resetBattleModules();
        TollgateData::reset();
        Data::reset();
        engine::Director::getInstance().reset();
    }
    // Writes the status without the guard, so a test can begin from a status that changeStatus
    // would refuse to enter from the current one, such as Start straight after Over.
    static void from(int status) { setStatus(status); }
};

TEST_F(GameSceneStatus, TheProgramStartsOver)
{
    EXPECT_TRUE(isOver());
    EXPECT_FALSE(isStart());
}

TEST_F(GameSceneStatus, ChangesFollowTheGuardAndTheInterfaceLayerFollowsTheNewStatus)
{
    struct Case {
        int before;
        int asked;
        bool changes;
    };
    // Asking for the current status is refused for Start, Pause and Over but accepted for Prepare.
    // Among the listed pairs, Over can be left only for Prepare, and Pause is reached from Start
    // but not from Prepare.
    const Case cases[] = {
        {GS_Prepare, GS_Pause, false}, {GS_Over, GS_Start, false},  {GS_Over, GS_Over, false},
        {GS_Start, GS_Start, false},   {GS_Pause, GS_Pause, false}, {GS_Prepare, GS_Prepare, true},
        {GS_Over, GS_Prepare, true},   {GS_Prepare, GS_Start, true}, {GS_Pause, GS_Start, true},
        {GS_Start, GS_Pause, true},    {GS_Start, GS_Over, true},   {GS_Pause, GS_Over, true},
        {GS_Prepare, GS_Over, true},
    };
    for (const auto& c : cases) {
        from(c.before);
        // A touch-forbidding state left over must not hide what the change does.
        UserInterfaceLayer::forbidTouch(c.asked == GS_Start ? true : false);
        EXPECT_EQ(changeStatus(c.asked), c.changes) << c.before << " -> " << c.asked;
        // A refused change must leave the old status in force: for Over -> Start, now stays
        // GS_Over, so isPlaying must be false and isOver true.
        const int now = c.changes ? c.asked : c.before;
        EXPECT_EQ(isPlaying(), now == GS_Start) << c.before << " -> " << c.asked;
        EXPECT_EQ(isOver(), now == GS_Over) << c.before << " -> " << c.asked;
        // The flag was preset to the opposite of the expected value, so this passes only if the
        // change itself wrote it. Asking for Start presets true and expects false; asking for
        // Pause presets false and expects true.
        if (c.changes) {
            EXPECT_EQ(UserInterfaceLayer::isForbidden(), c.asked != GS_Start) << c.before << " -> " << c.asked;
        }
    }
}

TEST_F(GameSceneStatus, SecondGameOverChangeIsRefused)
{
    from(GS_Start);
    EXPECT_TRUE(changeStatus(GS_Over));
    EXPECT_FALSE(changeStatus(GS_Over));
}

TEST_F(GameSceneStatus, SetStatusIgnoresTheGuardAndLeavesTheInterfaceLayerAlone)
{
    // Over -> Start is a pair changeStatus refuses, and a change to Start would have lifted the
    // touch ban, so the two checks below show that setStatus skips both effects.
    from(GS_Over);
    UserInterfaceLayer::forbidTouch(true);
    setStatus(GS_Start);
    EXPECT_TRUE(isPlaying());
    EXPECT_TRUE(UserInterfaceLayer::isForbidden());
}

TEST_F(GameSceneStatus, StartedMeansStartOrPause)
{
    // isStart stays true through a pause, unlike isPlaying, which holds for GS_Start alone.
    const std::pair<int, bool> cases[] = {{GS_Prepare, false}, {GS_Start, true}, {GS_Pause, true}, {GS_Over, false}};
    for (const auto& [status, started] : cases) {
        from(status);
        EXPECT_EQ(isStart(), started) << status;
        EXPECT_EQ(isPause(), status == GS_Pause) << status;
    }
}

TEST_F(GameSceneStatus, ModeComesFromTheTollgateIdAndClassWithStrictBounds)
{
    struct Case {
        long long id;
        bool infinite, special, castle, escort, runLoop, timeLimit;
    };
    // The rows at 10000, 10001, 20000 and 20001 pin the edges: 10001 is infinite while 10000 and
    // 20000 are neither infinite nor special, and special begins at 20001. Row 20002 shows that
    // the timed flags can combine with an id range.
    const Case cases[] = {
        {1, false, false, false, true, false, false},      // escort
        {2, false, false, false, false, false, false},     // normal
        {3, false, false, false, false, true, true},       // timed
        {4, false, false, true, false, false, true},       // castle
        {2002, false, false, false, false, false, false},  // elite
        {10000, false, false, false, false, false, false},
        {10001, true, false, false, false, false, false},  // endless of class 5: no castle, no time limit
        {20000, false, false, false, false, false, false},
        {20001, false, true, false, false, false, false},  // activity
        {20002, false, true, false, false, true, true},    // activity and timed
    };
    for (const auto& c : cases) {
        TollgateData::setTollgate(c.id);
        // If the id had not been taken, the checks below would read the mode of the tollgate
        // chosen in the previous pass.
        ASSERT_EQ(TollgateData::getCurrentID(), c.id);
        EXPECT_EQ(IsInfinite(), c.infinite) << c.id;
        EXPECT_EQ(IsSpecial(), c.special) << c.id;
        EXPECT_EQ(isCastle(), c.castle) << c.id;
        EXPECT_EQ(IsOnionGirl(), c.escort) << c.id;
        EXPECT_EQ(IsRunLoop(), c.runLoop) << c.id;
        EXPECT_EQ(IsDieCountDown(), c.timeLimit) << c.id;
    }
}

TEST_F(GameSceneStatus, EachModeSendsItsOwnGameEndRequest)
{
    const std::pair<long long, const char*> cases[] = {
        {2, "game_end"}, {2002, "game_end"}, {4, "game_end"}, {10001, "endless_game_end"}, {20001, "activity_game_end"}};
    for (const auto& [id, request] : cases) {
        TollgateData::setTollgate(id);
        // STREQ compares the characters; comparing the two C strings with EXPECT_EQ would compare
        // addresses.
        EXPECT_STREQ(gameEndRequest(), request) << id;
    }
}

TEST_F(GameSceneStatus, NothingEverSetsTheTollgateRowField)
{
    TollgateData::setTollgate(2);
    GameScene::load();
    EXPECT_EQ(mTollgateCsv, nullptr);
}

}  // namespace
