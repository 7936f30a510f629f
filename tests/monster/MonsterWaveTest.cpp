// The normal wave scheduler: its timetable, stars, spawning frames, boss warning, idle rule and the
// early call's reward.
#include "tests/monster/WaveTestSupport.hpp"

#include "Monster/MonsterWave.hpp"

using wavetest::entry;
using wavetest::group;
using wavetest::WaveTest;

namespace {

// Gives a wave's spawn times in seconds from its start, or an empty list when the wave has no
// record.
std::vector<double> dueTimes(int wave)
{
    std::vector<double> times;
    if (const auto* w = MonsterWave::getTollgateWave(wave))
        for (const auto& s : w->Monsters)
            times.push_back(s.CoolDown);
    return times;
}

}  // namespace

class MonsterWaveTest : public WaveTest {
protected:
    // The real scheduler is put behind GameScene after the base fixture has run. Its records and
    // links are static, so they are cleared at both ends of a test.
    void SetUp() override
    {
        WaveTest::SetUp();
        MonsterWave::reset();
        MonsterWave::links = {};
        GameScene::WaveDelegate = MonsterWave::get();
    }
    void TearDown() override
    {
        MonsterWave::reset();
        MonsterWave::links = {};
        WaveTest::TearDown();
    }

    // Runs `seconds` of scheduler frames of `dt`, the monsters standing still.
    void run(double seconds, float dt = 0.1f)
    {
        // The small margin stops an extra frame when the summed steps land just short of the goal:
        // 3.0 s in steps of 0.5 s is six updates.
        for (double t = 0; t < seconds - 1e-6; t += dt)
            MonsterWave::update(dt);
    }
    void clearField()
    {
        // Runs over a copy, because remove() takes the monster out of the registry and would upset
        // a loop over it.
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
            m->remove(false);
    }
};

TEST_F(MonsterWaveTest, TimetableSpacesKindsByTheirOwnSpeedAndCarriesTheGapIntoTheNextEntry)
{
    // M00101 walks 50 a second; MSLOW's 12.5 is spaced as 25.
    load(wavetest::waveTables(
        {{2,
          {entry(1, "G4"), entry(1, "GMIX", 2), entry(2, "G4"), entry(2, "GSLOW"), entry(3, "G1")}}},
        {group("G4", {{"M00101", 4, 100, 50}}),
         group("GMIX", {{"M00101", 2, 100, 100}, {"MSLOW", 2, 50, 100}}),
         group("GSLOW", {{"MSLOW", 2, 100, 0}}), group("G1", {{"M00101", 1, 100, 0}})},
        {{"MSLOW", "Normal", 0}}));
    MonsterWave::init();
    ASSERT_EQ(MonsterWave::waveCount(), 3);
    // Wave 1: 0 2 4 6, then the following 50 / 50 = 1 s, GMIX 7 9, its following 100 / 50 = 2 s
    // to the slow kind at 11, then 50 / 25 = 2 s.
    EXPECT_EQ(dueTimes(1), (std::vector<double>{0, 2, 4, 6, 7, 9, 11, 13}));
    // Wave 2 ignores the carried 4 s for its first slot; GSLOW comes 1 s after G4's last.
    EXPECT_EQ(dueTimes(2), (std::vector<double>{0, 2, 4, 6, 7, 11}));
    // A wave's clock begins with its first monster, so a gap left over from wave 2 does not delay
    // this one.
    EXPECT_EQ(dueTimes(3), (std::vector<double>{0}));

    const auto* w1 = MonsterWave::getTollgateWave(1);
    EXPECT_EQ(w1->NextTime, 6) << "the middle of 8 is slot 4";
    EXPECT_EQ(w1->EndTime, 13);
    // Slots count from 1 and the vector from 0, so index 3 is the middle slot, due at 6. Index 4
    // below is the first monster of GMIX, whose entry runs on path 2.
    EXPECT_TRUE(w1->Monsters[3].mShowNextWave);
    EXPECT_EQ(w1->Monsters[1].Path, 1);
    EXPECT_EQ(w1->Monsters[4].Path, 2);
    const auto* w3 = MonsterWave::getTollgateWave(3);
    EXPECT_EQ(w3->NextTime, 1) << "the last wave keeps no middle mark";
    EXPECT_EQ(w3->EndTime, 0);
    EXPECT_FALSE(w3->Monsters[0].mShowNextWave);
    EXPECT_FALSE(MonsterWave::isEnd());
}

TEST_F(MonsterWaveTest, TheEarlyCallPaysByTheTimeSavedAndAOneMonsterWaveHasNoWindow)
{
    load(wavetest::waveTables({{2, {entry(1, "G4"), entry(2, "G1"), entry(3, "G1")}}},
                              {group("G4", {{"M00101", 4, 100, 0}}), group("G1", {{"M00101", 1, 100, 0}})},
                              {}));
    std::vector<double> fever, cut;
    std::vector<long long> missionGold;
    std::vector<std::pair<std::string, bool>> disabled;
    MonsterWave::links.feverByNextWave = [&](double p) { fever.push_back(p); };
    MonsterWave::links.towerCooldownCut = [&](double p) { cut.push_back(p); };
    MonsterWave::links.missionNextWaveGold = [&](long long g) { missionGold.push_back(g); };
    MonsterWave::links.disableNextWave = [&](const std::string& id, bool last) { disabled.emplace_back(id, last); };
    MonsterWave::init();
    const auto* w1 = MonsterWave::getTollgateWave(1);
    // The due times are 0, 2, 4 and 6, and the middle of four is slot 2, due at 2. The reward
    // window runs from there to EndTime and is 4 s long.
    EXPECT_EQ(w1->NextTime, 2);
    EXPECT_EQ(w1->EndTime, 6);

    MonsterWave::setNextWave();
    EXPECT_EQ(MonsterWave::currentWave(), 1);
    EXPECT_TRUE(fever.empty()) << "the first wave starts without reward";
    // Steps of 0.25 add up exactly in binary, so the clock carries no rounding error into the
    // percentage.
    run(3.0, 0.25f);
    EXPECT_NEAR(w1->Time, 3.0, 1e-9);
    // At 3 s, the 3 s left until EndTime are saved out of the 4 s window: 3 / 4 is 75 percent.
    EXPECT_NEAR(MonsterWave::skipPercentage(), 75, 1e-9);
    MonsterWave::setNextWave();
    ASSERT_EQ(fever.size(), 1u);
    EXPECT_NEAR(fever[0], 75, 1e-9);
    ASSERT_EQ(cut.size(), 1u);
    // 25 * 75 / 100 is 18.75, and the conversion to int cuts it to 18.
    EXPECT_EQ(static_cast<int>(25 * cut[0] / 100), 18);
    EXPECT_EQ(missionGold, (std::vector<long long>{150}));
    EXPECT_EQ(gold->getString(), "150");
    EXPECT_EQ(GameData::mReq.data.next_wave, 1);
    EXPECT_EQ(MonsterWave::currentWave(), 2);

    // Wave 2 has one monster: calling wave 3 during it pays nothing.
    run(1.0, 0.25f);
    // The one monster is due at 0 and is also the last, so there is no time to save and the
    // percentage is 0.
    EXPECT_EQ(MonsterWave::skipPercentage(), 0);
    MonsterWave::setNextWave();
    EXPECT_EQ(fever.size(), 1u);
    EXPECT_EQ(GameData::mReq.data.next_wave, 1);
    EXPECT_EQ(MonsterWave::currentWave(), 3);
    // Three waves were started, with and without reward, and each start reported once.
    ASSERT_EQ(disabled.size(), 3u);
    EXPECT_EQ(disabled.back(), (std::pair<std::string, bool>{"M00101", true})) << "no wave follows the last";
    EXPECT_FALSE(disabled.front().second);
}

TEST_F(MonsterWaveTest, EarlyWavesSpawnSideBySideOneMonsterAFrameEach)
{
    load(wavetest::waveTables({{2, {entry(1, "G4"), entry(2, "G2", 2)}}},
                              {group("G4", {{"M00101", 4, 100, 0}}), group("G2", {{"M00101", 2, 50, 0}})}, {}));
    MonsterWave::init();
    MonsterWave::setNextWave();
    MonsterWave::update(0.1f);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 1u);
    // Wave 1 still has three monsters to come, due at 2, 4 and 6, when wave 2 starts beside it.
    MonsterWave::setNextWave();
    // One long frame: one monster per spawning wave, not all that are due.
    MonsterWave::update(10.f);
    // Both waves have more than one monster overdue, yet each gives one: 1 + 2 = 3. The next
    // update makes 5, and the last, from wave 1 alone, makes 6.
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 3u);
    MonsterWave::update(10.f);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 5u) << "wave 2 has finished, wave 1 goes on";
    // CurrentIndex counts the slots already spawned: 2 of 2 means wave 2 is done, while isEnd()
    // still waits for wave 1's last monster.
    EXPECT_EQ(MonsterWave::getTollgateWave(2)->CurrentIndex, 2u);
    EXPECT_FALSE(MonsterWave::isEnd());
    EXPECT_EQ(MonsterWave::firstSpawningWave(), 1);
    MonsterWave::update(10.f);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 6u);
    EXPECT_TRUE(MonsterWave::isEnd());
    int onPath2 = 0;
    for (const auto& [id, m] : MonsterManager::mAllMonsters)
        onPath2 += m->mPath == 2;
    EXPECT_EQ(onPath2, 2);
}

TEST_F(MonsterWaveTest, TheNextWaveStartsByItselfOnlyAfterMoreThanThreeIdleSeconds)
{
    load(wavetest::waveTables({{2, {entry(1, "G1"), entry(2, "G1")}}}, {group("G1", {{"M00101", 1, 100, 0}})},
                              {}));
    MonsterWave::init();
    MonsterWave::setNextWave();
    MonsterWave::update(0.1f);
    ASSERT_EQ(MonsterManager::mAllMonsters.size(), 1u);
    run(10.0);
    EXPECT_EQ(MonsterWave::currentWave(), 1) << "a monster on the field holds the next wave back";
    clearField();
    // The idle time counts from the emptied field: 2.9 s is not enough, and 0.3 s more makes 3.2,
    // past the limit of 3.
    run(2.9);
    EXPECT_EQ(MonsterWave::currentWave(), 1);
    run(0.3);
    EXPECT_EQ(MonsterWave::currentWave(), 2);
    EXPECT_EQ(GameData::mReq.data.next_wave, 0) << "no reward for the idle start";
}

TEST_F(MonsterWaveTest, ABossWaveWaitsThreeSecondsOfWarningBeforeItsClockRuns)
{
    load(wavetest::waveTables({{2, {entry(1, "GB")}}}, {group("GB", {{"M09100", 1, 100, 0}, {"M00101", 1, 0, 0}})},
                              {}));
    MonsterWave::init();
    ASSERT_TRUE(MonsterWave::getTollgateWave(1)->mHasBoss);
    MonsterWave::setNextWave();
    // This update just raises the warning. Its 0.5 s does not count, or the six frames below would
    // reach 3.5 s and release the boss early.
    MonsterWave::update(0.5f);
    EXPECT_TRUE(GameBattleMain::mBossWarning);
    run(3.0, 0.5f);
    EXPECT_TRUE(MonsterManager::hasNoMonsters()) << "3 s of warning is not more than 3 s";
    EXPECT_EQ(MonsterWave::getTollgateWave(1)->Time, 0) << "the clock stands still";
    MonsterWave::update(0.5f);
    // M00101 is due at 0 as well, since the boss leaves no gap behind it, but a wave gives one
    // monster a frame.
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 1u);
    EXPECT_FALSE(GameBattleMain::mBossWarning);
    EXPECT_EQ(MonsterManager::mAllMonsters.begin()->second->ID, "M09100");
}

TEST_F(MonsterWaveTest, StarsGoToLastMonstersFirstAndTheRestBackWhenBoxesOutnumberMonsters)
{
    struct Case {
        std::vector<int> waveSizes;
        std::vector<int> stars;
        int dropNumber;
        std::vector<std::vector<bool>> carries;  // per wave, per slot
        size_t leftInList;
    };
    const std::vector<Case> cases = {
        {{4}, {3}, 1, {{false, false, false, true}}, 0},
        {{2, 1}, {1, 2, 3}, 3, {{true, true}, {true}}, 0},
        // More stars than monsters: each wave's last carries one, the rest wait for the win.
        {{2, 2}, {1, 1, 1, 1, 1}, 5, {{false, true}, {false, true}}, 3},
    };
    for (const auto& c : cases) {
        // Sized once here: ptrs holds addresses of the elements, and growing the vector would make
        // them invalid.
        std::vector<MonsterWave::WaveRecord> records(c.waveSizes.size());
        std::vector<MonsterWave::WaveRecord*> ptrs;
        for (size_t i = 0; i < records.size(); ++i) {
            records[i].Monsters.resize(static_cast<size_t>(c.waveSizes[i]));
            ptrs.push_back(&records[i]);
        }
        NormalDrop::create(1, 0, c.stars);
        NormalDrop::dropNumber = c.dropNumber;
        MonsterWave::placeStars(ptrs);
        for (size_t i = 0; i < records.size(); ++i)
            for (size_t s = 0; s < records[i].Monsters.size(); ++s)
                EXPECT_EQ(records[i].Monsters[s].dropBoxStar.has_value(), c.carries[i][s])
                    << "wave " << i + 1 << " slot " << s + 1 << " of " << c.stars.size() << " stars";
        // In the third case two waves take one star each and 5 - 2 = 3 stay listed; the other two
        // cases place all their stars and leave 0.
        EXPECT_EQ(NormalDrop::dropList.size(), c.leftInList);
    }
    // The first star handed out (the list's last) is the last monster's.
    std::vector<MonsterWave::WaveRecord> one(1);
    one[0].Monsters.resize(3);
    std::vector<MonsterWave::WaveRecord*> ptr{&one[0]};
    NormalDrop::create(1, 0, std::vector<int>{1, 2, 3});
    MonsterWave::placeStars(ptr);
    EXPECT_EQ(one[0].Monsters[2].dropBoxStar, 3);
}

TEST_F(MonsterWaveTest, StarsFollowTheSeedAndRideTheSpawnedMonster)
{
    auto placeWithSeed = [](uint64_t seed) {
        std::vector<MonsterWave::WaveRecord> records(5);
        std::vector<MonsterWave::WaveRecord*> ptrs;
        for (auto& r : records) {
            r.Monsters.resize(4);
            ptrs.push_back(&r);
        }
        // Seeded before create() and placeStars(), so that a draw in either follows the seed.
        engine::Random::seed(seed);
        NormalDrop::create(1, 0, std::vector<int>{1, 2, 3, 1, 2, 3, 1});
        MonsterWave::placeStars(ptrs);
        // A 0 stands for a slot without a star, which works because the star values used here
        // start at 1.
        std::vector<int> marks;
        for (const auto& r : records)
            for (const auto& s : r.Monsters)
                marks.push_back(s.dropBoxStar.value_or(0));
        return marks;
    };
    EXPECT_EQ(placeWithSeed(5), placeWithSeed(5));
    const auto marks = placeWithSeed(5);
    // There are 5 * 4 = 20 slots for seven stars, so each star has to find a slot of its own.
    EXPECT_EQ(std::count_if(marks.begin(), marks.end(), [](int m) { return m > 0; }), 7);

    load(wavetest::waveTables({{2, {entry(1, "G1")}}}, {group("G1", {{"M00101", 1, 100, 0}})}, {}));
    // The star is listed before init() builds the timetable. With a single monster in the battle
    // it has one place to go, so the spawned monster must carry the 2.
    NormalDrop::create(1, 0, std::vector<int>{2});
    MonsterWave::init();
    MonsterWave::setNextWave();
    MonsterWave::update(0.1f);
    ASSERT_EQ(MonsterManager::mAllMonsters.size(), 1u);
    EXPECT_EQ(MonsterManager::mAllMonsters.begin()->second->mStarBox, 2);
}

TEST_F(MonsterWaveTest, EntriesWithoutRowsAreSkippedAndTheBattleGoesOn)
{
    load(wavetest::waveTables({{2, {entry(1, "NOGROUP"), entry(1, "GBAD"), entry(2, "G1")}}},
                              {group("GBAD", {{"M77777", 2, 100, 0}, {"M00101", 1, 100, 0}}),
                               group("G1", {{"M00101", 1, 100, 0}})},
                              {}));
    MonsterWave::init();
    ASSERT_EQ(MonsterWave::waveCount(), 2);
    // The two M77777 take no time: M00101 behind them stands at 0, as if they were not listed.
    EXPECT_EQ(dueTimes(1), (std::vector<double>{0}));
    MonsterWave::setNextWave();
    MonsterWave::update(0.1f);
    EXPECT_EQ(MonsterManager::mAllMonsters.size(), 1u);
}

TEST_F(MonsterWaveTest, WavesInfoMarksMonstersAndBossesNotMetInEarlierTollgates)
{
    load(wavetest::waveTables({{1, {entry(1, "GOLD")}}, {2, {entry(1, "GNEW"), entry(2, "GNEW"), entry(2, "GB")}}},
                              {group("GOLD", {{"M00101", 1, 100, 0}}),
                               group("GNEW", {{"MNEW", 1, 100, 0}, {"M00101", 1, 100, 0}}),
                               group("GB", {{"M09100", 1, 100, 0}})},
                              {{"MNEW", "Normal", 3}}));
    MonsterWave::init();
    auto info = MonsterWave::getMonsterWavesInfo();
    // Three tables come back although this tollgate has two waves, so index 2 is valid here too.
    ASSERT_EQ(info.perWave.size(), 3u);
    // M00101 was met in tollgate 1 and gets 0; MNEW gets 1 in the first wave that brings it.
    EXPECT_EQ(info.perWave[0], (std::map<std::string, int>{{"M00101", 0}, {"MNEW", 1}}));
    // The boss of this wave is missing from its table, as it is reported in `bosses` instead.
    EXPECT_EQ(info.perWave[1], (std::map<std::string, int>{{"M00101", 0}, {"MNEW", 0}})) << "first met in entry 1";
    EXPECT_EQ(info.newMonsters, (std::set<std::string>{"MNEW"}));
    EXPECT_EQ(info.bosses, (std::map<std::string, int>{{"M09100", 1}}));

    // Nothing unlocked before: everything is new, still three tables.
    useTollgate(2, 1);
    info = MonsterWave::getMonsterWavesInfo();
    // M00101 turns from 0 to 1, because tollgate 1 no longer counts as met.
    EXPECT_EQ(info.perWave[0], (std::map<std::string, int>{{"M00101", 1}, {"MNEW", 1}}));
}
