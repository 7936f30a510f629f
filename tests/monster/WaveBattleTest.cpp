// Whole battles of every scheduler through the real battle scene, at 1/60 s against a recording
// game server: a normal and an escort tollgate won, a castle won by a scripted fall of its
// fortresses, an endless run lost by a scripted game over, each to its battle-end report.
#include "GamePaths.hpp"
#include "tests/battle/BattleSceneSupport.hpp"

#include "Monster/Fortresses.hpp"
#include "account/Server.hpp"
#include "Monster/WaveSchedulers.hpp"
#include "battle/Condition.hpp"
#include "battle/GameBattleMain.hpp"
#include "engine/ControlButton.hpp"
#include "server/RulesFromTables.hpp"
#include "tests/monster/WaveTestSupport.hpp"

#include <gtest/gtest.h>

namespace {

using wavetest::entry;
using wavetest::group;

// The scene tests' tables with test wave lists for tollgates 1 (escort), 2 (normal), 4 (castle), 15 (timed)
// and the fortress rows' spawn and hit movements.
Data::TableSource battleTables()
{
    return [base = battletest::sceneTables()](std::string_view name) -> std::optional<std::string> {
        if (name == "WaveCsv") {
            nlohmann::json tollgates = nlohmann::json::array();
            tollgates.push_back({{"ID", 1}, {"entries", {entry(1, "GT3"), entry(2, "GT3")}}});
            tollgates.push_back({{"ID", 2}, {"entries", {entry(1, "GT3"), entry(2, "GT3", 2)}}});
            tollgates.push_back({{"ID", 4}, {"entries", {entry(1, "GT3"), entry(2, "GT3")}}});
            tollgates.push_back({{"ID", 15}, {"entries", {entry(1, "GT3"), entry(2, "GT3")}}});
            return nlohmann::json{{"tollgates", tollgates}}.dump();
        }
        if (name == "MonsterGroupCsv")
            return nlohmann::json{{"rows", {group("GT3", {{"M00101", 3, 50, 0}})}}}.dump();
        auto text = base(name);
        if (!text || name != "BlockCsv")
            return text;
        auto doc = nlohmann::json::parse(*text);
        for (auto& row : doc["rows"])
            if (row["IsInteractionOrNot"] == 2)
                row["TriggerIdle"] = "TriggerIdle";
        return doc.dump();
    };
}

class WaveBattle : public battletest::BattleSceneTest {
protected:
    void SetUp() override
    {
        BattleSceneTest::SetUp();
        auto status = Global::load(1.f, battleTables());
        ASSERT_TRUE(status.ok()) << status.message;
        // The castle tollgate 4 (10 minutes) plays on the three-path castle map.
        std::filesystem::create_directories(folder.path() + "/tollgate");
        std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/three_paths_road.json",
                                   folder.path() + "/tollgate/004road.json");
        // So does the timed tollgate 15.
        std::filesystem::copy_file(std::string(GAME_SOURCE_ROOT) + "/tests/fixtures/maps/three_paths_road.json",
                                   folder.path() + "/tollgate/015road.json");
        engine::FileUtils::getInstance().setSearchPaths({folder.path() + "/", "res"});
    }

public:
    bool reported() { return game.count("game_end") > 0; }
    // The report is on its way: the battle is over and a request holds the connecting overlay.
    // Its arrival at the recorder lags by the loopback's wall-clock latency, which frames must not
    // count.
    bool reportSent() { return reported() || (GameScene::isOver() && Server::connectingHolds() > 0); }
    using BattleSceneTest::enter;
    using BattleSceneTest::sentReport;
    using BattleSceneTest::waitFor;
    // Kills every live monster, as towers would.
    static int killAll()
    {
        int killed = 0;
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
            if (m->isAlive()) {
                m->beAttackByHurt(MonsterAttacker{nullptr, "ZD"}, 5, 1e9);
                ++killed;
            }
        return killed;
    }
protected:
    // Frames of 1/60 s with `each` after every one, until the report of `path` went out.
    bool playUntilReport(const std::string& path, double seconds, const std::function<void()>& each)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            engine::Director::getInstance().tick(1.f / 60.f);
            if (game.count(path) > 0)
                return true;
            if (!GameScene::isOver())
                each();
        }
        return waitFor(path);
    }
};

TEST_F(WaveBattle, ANormalTollgateIsWonOnceEveryWaveHasComeAndBeenKilled)
{
    enter(2);
    EXPECT_EQ(GameScene::WaveDelegate, MonsterWave::get());
    play();
    int killed = 0;
    ASSERT_TRUE(playUntilReport("game_end", 60, [&] { killed += killAll(); }));
    EXPECT_EQ(killed, 6);
    EXPECT_EQ(MonsterWave::currentWave(), 2);
    EXPECT_TRUE(MonsterWave::isEnd());
    const auto report = sentReport();
    EXPECT_EQ(report["success"], 0) << report.dump();
}

// The server's rules read from the files this battle plays: the test maps first, then the game's.
static localserver::GameRules rulesOfThisBattle()
{
    return localserver::rulesFromLoadedTables(
        [](std::string_view file) { return engine::FileUtils::getInstance().getStringFromFile(file); });
}

// From the objectives dialog on at twice the speed, countdown included, with `each` after every
// frame of the running battle: the seconds until the win's report went out, at `fps` frames a second.
static double secondsToTheWinAtTwiceTheSpeed(WaveBattle& test, long long id, const std::function<void()>& each,
                                             int fps = 60)
{
    test.enter(id, 20);
    auto& director = engine::Director::getInstance();
    director.setTimeScale(2.f);
    Condition::onClickContinue();
    int frames = 0;
    while (!test.reportSent() && frames < fps * 120) {
        director.tick(1.f / static_cast<float>(fps));
        ++frames;
        if (GameScene::isPlaying())
            each();
    }
    director.setTimeScale(1.f);
    EXPECT_TRUE(test.waitFor("game_end"));
    EXPECT_EQ(test.sentReport()["success"], 0);
    return frames / static_cast<double>(fps);
}

// The quickest play there is: twice the speed, every monster killed as it comes and every wave
// called the moment the button offers it. The server's fastest win of a wave tollgate counts from
// the countdown's end (the countdown is the server's slack); it is no later than that win, so the
// server never refuses it, and not far before it.
static void quickestWinKeepsTheServersBound(WaveBattle& test, long long id)
{
    const double fastest = localserver::rulesFromLoadedTables().tollgate(static_cast<int>(id))->fastestWinSeconds;
    const double seconds = secondsToTheWinAtTwiceTheSpeed(test, id, [] {
        WaveBattle::killAll();
        auto next = GameBattleMain::mCCB ? GameBattleMain::mCCB->outlet<engine::ControlButton>("NextWave") : nullptr;
        if (next && next->isEnabled() && next->isVisible())
            GameScene::WaveDelegate->setNextWave();
    });
    EXPECT_EQ(GameScene::WaveDelegate, MonsterWave::get());
    const double battle = seconds - localserver::StartCountdownSeconds / localserver::FastestBattleSpeed;
    EXPECT_GT(fastest, 0.0);
    EXPECT_LE(fastest, battle + 2.0 / 60.0) << "the quickest battle took " << battle << " s";
    EXPECT_LT(battle - fastest, 2.0) << "the bound is near the quickest play of " << battle << " s";
}

TEST_F(WaveBattle, ANormalWinAtTwiceTheSpeedComesNoSoonerThanTheServersFastestWin)
{
    quickestWinKeepsTheServersBound(*this, 2);
}

TEST_F(WaveBattle, ATimedWinAtTwiceTheSpeedComesNoSoonerThanTheServersFastestWin)
{
    quickestWinKeepsTheServersBound(*this, 15);
}

TEST_F(WaveBattle, AnEscortWinAtTwiceTheSpeedComesNoSoonerThanTheServersFastestWin)
{
    // Tollgate 1 on its own map: path 1 with the fortresses of paths 2 and 3 on it. Every monster
    // dies as it comes, so nothing slows the princess. Her strides halt a frame between them, which
    // the bound leaves out (frames may come faster than 60 a second): at 240 they cost about 2 s.
    const double fastest = rulesOfThisBattle().tollgate(1)->fastestWinSeconds;
    const double seconds = secondsToTheWinAtTwiceTheSpeed(*this, 1, [] { killAll(); }, 240);
    EXPECT_GT(fastest, 10.0);
    EXPECT_LE(fastest, seconds + 1.0 / 240.0);
    EXPECT_LT(seconds - fastest, 3.0) << "the bound is near the quickest walk";
}

TEST_F(WaveBattle, ACastleWinAtTwiceTheSpeedComesNoSoonerThanTheServersFastestWin)
{
    // Tollgate 4 on the three-path map: each fortress falls the moment towers may strike it.
    const double fastest = rulesOfThisBattle().tollgate(4)->fastestWinSeconds;
    const double seconds = secondsToTheWinAtTwiceTheSpeed(*this, 4, [] {
        killAll();
        for (const auto& f : std::vector(CastleBlock::list))
            if (f->getCanBeAttacked()) {
                f->setHp(0);
                if (f->die())
                    f->clear();
                break;
            }
    });
    EXPECT_GT(fastest, 1.0);
    EXPECT_LE(fastest, seconds + 1.0 / 60.0);
    EXPECT_LT(seconds - fastest, 0.5) << "the bound is the countdown and the two openings";
}

TEST_F(WaveBattle, ACastleIsWonWhenPathOnesFortressHasFallenAndTheFieldIsEmpty)
{
    enter(4, 10);
    ASSERT_EQ(GameScene::WaveDelegate, PointWave::get());
    ASSERT_EQ(CastleBlock::list.size(), 3u);
    play();
    std::vector<std::string> fallen;
    ASSERT_TRUE(playUntilReport("game_end", 120, [&] {
        killAll();
        // The obstacle registry's part of an attack that brings an attackable fortress to 0.
        for (const auto& f : std::vector(CastleBlock::list))
            if (f->getCanBeAttacked()) {
                f->setHp(0);
                fallen.push_back(f->ID);
                if (f->die())
                    f->clear();
                break;
            }
    }));
    EXPECT_EQ(fallen, (std::vector<std::string>{"Ex_Level1_Fortress_1ob", "Ex_Level1_Fortress_1ob",
                                                 "Ex_Level1_Fortress_4ob"}));
    EXPECT_TRUE(PointWave::isEnd());
    EXPECT_EQ(sentReport()["success"], 0);
}

TEST_F(WaveBattle, AnEscortIsWonWhenThePrincessReachesTheEndOfPathOne)
{
    enter(1);
    ASSERT_EQ(GameScene::WaveDelegate, OnionGirlWave::get());
    play();
    int spawned = 0;
    ASSERT_TRUE(playUntilReport("game_end", 600, [&] { spawned += killAll(); }));
    EXPECT_GT(spawned, 0);
    EXPECT_GE(OnionGridBlock::FromIndex, 1);
    EXPECT_FALSE(OnionGirlWave::isEnd()) << "won by the princess, not by the waves";
    EXPECT_EQ(sentReport()["success"], 0);
}

TEST_F(WaveBattle, AnEndlessRunReportsTheWaveItReached)
{
    enter(10001);
    ASSERT_EQ(GameScene::WaveDelegate, InfiniteWave::get());
    ASSERT_FALSE(CastleInfinite::list.empty());
    play();
    EXPECT_EQ(CastleInfinite::openCount(), 1);
    tick(10.f);
    EXPECT_FALSE(MonsterManager::hasNoMonsters());
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 1);
    GameScene::gameover(false);
    ASSERT_TRUE(waitFor("endless_game_end"));
    EXPECT_EQ(sentReport("endless_game_end")["data"]["enddless_tollgate_count"], 1);
}

}  // namespace
