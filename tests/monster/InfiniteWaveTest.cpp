// The endless scheduler: its pools, waves, growth, tiers, path rotation and the registry limit, on a
// three-path endless map whose fortresses open every 120 seconds.
#include "tests/monster/WaveTestSupport.hpp"

#include "Monster/Fortresses.hpp"
#include "Monster/InfiniteWave.hpp"

namespace {

// Each row's last text is a kind and a tier, each closed by ';'. Two rows are there to be left out
// of the pools: Z1 names a kind that gets no pool, and Z2 lacks the ';' after its tier.
std::vector<wavetest::MonsterRow> poolRows()
{
    return {{"N2", "Normal", 3, "Normal;2;"}, {"N3", "Normal", 3, "Normal;3;"}, {"E1", "Elite", 3, "Elite;1;"},
            {"E2", "Elite", 3, "Elite;2;"},   {"B1", "Boss", 3, "Boss;1;"},     {"B2", "Boss", 3, "Boss;2;"},
            {"X1", "Boss", 3, "Eboss;1;"},    {"X2", "Boss", 3, "Eboss;2;"},    {"Z1", "Normal", 3, "Other;1;"},
            {"Z2", "Normal", 3, "Normal;1"}};
}

}  // namespace

// InfiniteWave and CastleInfinite are reached through static calls, so what one test leaves there
// would meet the next. The fixture therefore resets the scheduler and its links on both sides of a
// test, and empties the fortress list before the base class tears down.
class InfiniteWaveTest : public wavetest::WaveTest {
protected:
    void SetUp() override
    {
        WaveTest::SetUp();
        InfiniteWave::reset();
        InfiniteWave::links = {};
    }
    void TearDown() override
    {
        CastleInfinite::clear();
        InfiniteWave::reset();
        InfiniteWave::links = {};
        WaveTest::TearDown();
    }

    // Leaves the scheduler initialised but idle: a test still calls playSpwan to open the first
    // fortress and setNextWave to start wave 1. A failed ASSERT in here returns from this helper
    // only, so the calling test carries on.
    void start(int paths = 3)
    {
        load(wavetest::waveTables({}, {}, poolRows()));
        useTollgate(10001, 10);
        ASSERT_TRUE(GameScene::IsInfinite());
        std::vector<std::vector<int>> p = {{72, 12}, {74, 14}, {76, 16}, {78, 18}};
        // Cuts the list to the wanted number of paths. It holds four, so a larger count would
        // append empty paths.
        p.resize(static_cast<size_t>(paths));
        ASSERT_TRUE(createMap(battletest::MapDraft(p)).ok());
        GameScene::WaveDelegate = InfiniteWave::get();
        InfiniteWave::init();
    }

    // Frames of the director and the scheduler; every spawned monster is noted (id, path) and
    // taken off again unless `keep`.
    std::vector<std::pair<std::string, int>> run(double seconds, bool keep = false, float dt = 0.1f)
    {
        // Each pass is one frame of dt; the small margin keeps rounding in t from adding a frame,
        // so run(0.4) makes four. A monster removed here can be the one that ends a wave, so the
        // wave index may move inside this call.
        std::vector<std::pair<std::string, int>> seen;
        for (double t = 0; t < seconds - 1e-6; t += dt) {
            engine::Director::getInstance().tick(dt);
            // A copy taken after the director's tick, so what counts as new is what the
            // scheduler's own update added.
            const auto before = MonsterManager::mAllMonsters;
            InfiniteWave::update(dt);
            // Walks a copy because removeMonster changes the registry during the loop.
            for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
                if (!before.count(id)) {
                    seen.emplace_back(m->ID, m->mPath);
                    if (!keep)
                        MonsterManager::removeMonster(m);
                }
        }
        return seen;
    }
    // Plays on, every monster leaving at once, until wave n has started.
    bool untilWave(long long n)
    {
        // Stops on the frame in which wave n starts, so none of its monsters has been taken off
        // yet. The cap of 100000 frames turns a stalled scheduler into a false result instead of
        // an endless loop.
        for (int i = 0; i < 100000 && InfiniteWave::getWaveIndex() < n; ++i)
            run(0.1);
        return InfiniteWave::getWaveIndex() == n;
    }
    // Gives 0 for an id that no pool holds, which makes a comparison with an expected set of tiers
    // fail.
    int tierOf(const std::string& id)
    {
        for (const auto& [kind, tiers] : InfiniteWave::pools())
            for (const auto& [tier, ids] : tiers)
                if (std::count(ids.begin(), ids.end(), id))
                    return tier;
        return 0;
    }
};

TEST_F(InfiniteWaveTest, PoolsComeFromInfTypeAndASecondFillDoesNotDoubleThem)
{
    start();
    const auto& pools = InfiniteWave::pools();
    EXPECT_EQ(pools.at("Normal").at(2), (std::vector<std::string>{"N2"}));
    EXPECT_EQ(pools.at("Eboss").at(1), (std::vector<std::string>{"X1"}));
    EXPECT_EQ(pools.count("Other"), 0u);
    const auto& tier1 = pools.at("Normal").at(1);
    EXPECT_EQ(std::count(tier1.begin(), tier1.end(), "Z2"), 0) << "a tier no ';' closes";
    // The size is taken after init has filled the pools once, so the two further fills must leave
    // it as it is.
    const auto size = tier1.size();
    InfiniteWave::initRandomPool();
    InfiniteWave::initRandomPool();
    EXPECT_EQ(InfiniteWave::pools().at("Normal").at(1).size(), size);
}

TEST_F(InfiniteWaveTest, WavesGrowAndEveryThirdOpensWithABossEverySixthWithAnEboss)
{
    start();
    struct Case {
        long long wave;
        double level, normalRate, bossRate;
        const char* kind;
    };
    // With k = n(n-1)/2 for wave n, the numbers follow 5 + k for both levels, 2 + 5k for the
    // normal rate and 2 + 2k for the boss rate. Wave 4 has k = 6, which gives 11, 32 and 14. Wave
    // 6 is a multiple of both 3 and 6, and the Eboss wins.
    const std::vector<Case> cases = {{1, 5, 2, 2, "Normal"}, {2, 6, 7, 4, "Normal"},  {3, 8, 17, 8, "Boss"},
                                     {4, 11, 32, 14, "Normal"}, {6, 20, 77, 32, "Eboss"}, {9, 41, 182, 74, "Boss"},
                                     {12, 71, 332, 134, "Eboss"}};
    CastleInfinite::playSpwan();
    InfiniteWave::setNextWave();
    for (const auto& c : cases) {
        ASSERT_TRUE(untilWave(c.wave));
        const auto& s = InfiniteWave::state();
        EXPECT_DOUBLE_EQ(s.normalLevel, c.level) << "wave " << c.wave;
        EXPECT_DOUBLE_EQ(s.bossLevel, c.level) << "wave " << c.wave;
        EXPECT_DOUBLE_EQ(s.normalRate, c.normalRate) << "wave " << c.wave;
        EXPECT_DOUBLE_EQ(s.bossRate, c.bossRate) << "wave " << c.wave;
        EXPECT_EQ(s.kind, c.kind) << "wave " << c.wave;
    }
    // The block level equals the level of the wave reached last, 5 + 66 for wave 12.
    EXPECT_EQ(InfiniteWave::getBlockLevel(), 71);
    EXPECT_FALSE(InfiniteWave::get()->isEnd());
}

TEST_F(InfiniteWaveTest, OpeningsEveryHundredAndTwentySecondsWidenPathsAndTiers)
{
    start();
    ASSERT_EQ(CastleInfinite::list.size(), 3u);
    EXPECT_FALSE(CastleInfinite::list[0]->getCanBeAttacked());
    CastleInfinite::playSpwan();
    // Paths open from the highest number down: 3 at first, then 2, then 1. The highest tier drawn
    // equals the number of open paths.
    EXPECT_EQ(InfiniteWave::state().lowestPath, 3);
    InfiniteWave::setNextWave();
    std::set<int> paths, tiers;
    int waves = 0;
    auto note = [&](const std::vector<std::pair<std::string, int>>& seen) {
        for (const auto& [id, path] : seen) {
            paths.insert(path);
            tiers.insert(tierOf(id));
        }
    };
    // Each wave's 30th leaves, so the next wave starts: removeMonster tells the scheduler.
    note(run(119.0));
    // Up to 119 s one fortress is open, so one path and one tier are expected even though several
    // waves have passed: the widening follows time, not the wave index.
    EXPECT_EQ(paths, (std::set<int>{3}));
    EXPECT_EQ(tiers, (std::set<int>{1}));
    waves = static_cast<int>(InfiniteWave::getWaveIndex());
    EXPECT_GT(waves, 2);
    paths.clear();
    tiers.clear();
    // These two seconds cross the opening at 120 s. Their spawns are not noted, since they may
    // belong to either side of it.
    run(2.0);
    EXPECT_EQ(CastleInfinite::openCount(), 2);
    EXPECT_EQ(InfiniteWave::state().lowestPath, 2);
    note(run(117.0));
    EXPECT_EQ(paths, (std::set<int>{2, 3}));
    EXPECT_EQ(tiers, (std::set<int>{1, 2}));
    paths.clear();
    tiers.clear();
    // 119 + 2 + 117 + 2 brings the clock to 240 s, the second opening; again the spawns around it
    // are left out.
    run(2.0);
    note(run(117.0));
    EXPECT_EQ(CastleInfinite::openCount(), 3);
    EXPECT_EQ(paths, (std::set<int>{1, 2, 3}));
    EXPECT_EQ(tiers, (std::set<int>{1, 2, 3}));
    // Runs from 357 s to 487 s, past two more multiples of 120, with all three fortresses already
    // open.
    run(130.0);
    EXPECT_EQ(CastleInfinite::openCount(), 3) << "nothing more to open";
}

TEST_F(InfiniteWaveTest, ThirtyRegisteredHoldTheSpawnsAndTheThirtiethAloneStartsNoWave)
{
    start();
    CastleInfinite::playSpwan();
    InfiniteWave::setNextWave();
    // Kept monsters fill the registry. Two conditions start a wave, the 30th spawn and a monster
    // leaving after it, and here the second is missing.
    auto seen = run(40.0, true);
    EXPECT_EQ(seen.size(), 30u);
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 1) << "the 30th spawned, nobody left";
    // Wave 2 needs room: fill the registry first.
    MonsterManager::removeMonster(MonsterManager::mAllMonsters.begin()->second);
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 2);
    // The removal above left 29, so this one, put in by hand, brings the registry back to 30
    // before wave 2 can send its first.
    MonsterManager::spawnMonster("M00101", 3, 1, 1, 1);
    seen = run(10.0, true);
    EXPECT_TRUE(seen.empty()) << "30 registered";
    MonsterManager::removeMonster(MonsterManager::mAllMonsters.begin()->second);
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 2) << "a death before the 30th starts no wave";
    // A single frame is enough: the spawn interval went on running while the full registry held
    // the spawn back.
    seen = run(0.1, true);
    EXPECT_EQ(seen.size(), 1u) << "the timer ran on: the next comes at once";
}

TEST_F(InfiniteWaveTest, ABossWaveOpensWithItsBossOneAndAHalfSecondsAfterTheWarning)
{
    start();
    CastleInfinite::playSpwan();
    InfiniteWave::setNextWave();
    ASSERT_TRUE(untilWave(3));
    ASSERT_EQ(InfiniteWave::state().kind, "Boss");
    std::vector<std::pair<std::string, int>> seen;
    // The frame that raises the warning ends the loop, so the times below count from it. Nothing
    // of the wave may appear before its boss.
    for (int i = 0; i < 40 && !GameBattleMain::mBossWarning; ++i) {
        auto frame = run(0.1);
        seen.insert(seen.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(GameBattleMain::mBossWarning);
    EXPECT_TRUE(seen.empty());
    // 1.3 s is still short of the 1.5 s delay and the next 0.4 s reach 1.7 s, so the boss falls
    // inside that window and nothing else does.
    seen = run(1.3);
    EXPECT_TRUE(seen.empty());
    seen = run(0.4);
    ASSERT_EQ(seen.size(), 1u);
    // One path is open, so the draw stays in tier 1: B1 and not B2.
    EXPECT_EQ(seen[0].first, "B1");
    EXPECT_FALSE(GameBattleMain::mBossWarning);
    // Then 2 elites and the normal rest; kept, so the 30th leaves nobody to start wave 4.
    seen = run(40.0, true);
    ASSERT_EQ(seen.size(), 29u);
    EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == "E1"; }), 2);
}

TEST_F(InfiniteWaveTest, AMapWithMoreThanThreePathsStillDrawsATier)
{
    start(4);
    CastleInfinite::playSpwan();
    // Path numbers start from the map's path count, so the one open path is 4 here, yet the tier
    // must still be 1 as on a three-path map.
    EXPECT_EQ(InfiniteWave::state().lowestPath, 4);
    InfiniteWave::setNextWave();
    EXPECT_EQ(InfiniteWave::state().tier, 1);
    const auto seen = run(3.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].second, 4);
}

// Pools with gaps: normal monsters of tiers 1 and 3 only, no elites, one boss of tier 1, no "Eboss".
class InfiniteWaveGaps : public InfiniteWaveTest {
protected:
    void startWithGaps()
    {
        load(wavetest::waveTables({}, {}, {{"N3", "Normal", 3, "Normal;3;"}, {"B1", "Boss", 3, "Boss;1;"}}));
        useTollgate(10001, 10);
        ASSERT_TRUE(createMap(battletest::MapDraft({{72, 12}, {74, 14}, {76, 16}})).ok());
        GameScene::WaveDelegate = InfiniteWave::get();
        InfiniteWave::init();
        CastleInfinite::playSpwan();
        // Every path open: tiers 1 to 3 are drawn, tier 2 among them.
        InfiniteWave::setPathEnd(2);
        // Comes after setPathEnd so that wave 1 already draws from all three tiers.
        InfiniteWave::setNextWave();
    }
};

TEST_F(InfiniteWaveGaps, ATierThePoolsLackSendsTheNearestTierSoEveryWaveHasItsThirtyAndEnds)
{
    startWithGaps();
    // The monsters stay on the field, so the wave cannot end and exactly its own 30 are counted. A
    // draw that found no monster but was still counted would show here as a smaller number.
    const auto seen = run(60.0, true);
    ASSERT_EQ(seen.size(), 30u) << "every counted spawn is a monster on the field";
    std::set<int> tiers;
    for (const auto& [id, path] : seen)
        tiers.insert(tierOf(id));
    EXPECT_EQ(tiers, (std::set<int>{1, 3})) << "tier 2 draws send tier 1";
    EXPECT_EQ(InfiniteWave::state().spawned, 30);
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 1);
    MonsterManager::removeMonster(MonsterManager::mAllMonsters.begin()->second);
    EXPECT_EQ(InfiniteWave::getWaveIndex(), 2) << "the 30th spawned, one left: the wave is over";
}

TEST_F(InfiniteWaveGaps, BossWavesWithoutTheirPoolOpenWithTheNextWeakerKind)
{
    startWithGaps();
    // Wave 3 finds its own pool. Wave 6 asks for an Eboss, has no such pool and falls back to the
    // Boss pool, so B1 opens both.
    for (long long wave : {3, 6}) {
        ASSERT_TRUE(untilWave(wave));
        ASSERT_EQ(InfiniteWave::state().kind, wave == 6 ? "Eboss" : "Boss");
        const auto seen = run(40.0, true);
        ASSERT_EQ(seen.size(), 30u) << "wave " << wave;
        EXPECT_EQ(seen.front().first, "B1") << "wave " << wave << ": the boss pool's only boss";
        // With no elites in the pools either, the other 29 are normal monsters; the boss must not
        // stand in for them.
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const auto& s) { return s.first == "B1"; }), 1);
        EXPECT_FALSE(GameBattleMain::mBossWarning);
        // Clears the field so that untilWave can go on. The first removal follows the 30th spawn
        // and starts the next wave; the others come before that wave's own 30th and start none.
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
            MonsterManager::removeMonster(m);
    }
}
