// What the wave schedulers reach of a real battle: an early next-wave call through the head-up
// display's button pays the fever gauge, the missions and the gold by the share skipped, the
// button and its gauge follow the waves; an endless run rolls its boxes as its waves end.
#include "Monster/WaveSchedulers.hpp"
#include "battle/Fever.hpp"
#include "battle/InfinityDrop.hpp"
#include "tests/battle/BattleHudSupport.hpp"
#include "tests/monster/WaveTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using wavetest::entry;
using wavetest::group;

// Tollgate 2: two waves of three monsters 4 s apart (space 200 at 50 points a second), so wave 1's
// middle monster comes at 4 s and its last at 8 s; its third mission counts early next-wave gold.
// The endless table gives every wave from 1 on a full chance; every endless tier has its monsters.
Data::TableSource hookTables()
{
    return [base = battletest::sceneTables()](std::string_view name) -> std::optional<std::string> {
        if (name == "WaveCsv") {
            nlohmann::json tollgates = nlohmann::json::array();
            tollgates.push_back({{"ID", 2}, {"entries", {entry(1, "GH3"), entry(2, "GH3")}}});
            return nlohmann::json{{"tollgates", tollgates}}.dump();
        }
        if (name == "MonsterGroupCsv")
            return nlohmann::json{{"rows", {group("GH3", {{"M00101", 3, 200, 0}})}}}.dump();
        auto text = base(name);
        if (!text)
            return text;
        if (name == "MonsterCsv") {
            auto doc = nlohmann::json::parse(*text);
            const auto plain = doc["rows"][0];
            int n = 0;
            const std::pair<const char*, const char*> kinds[] = {
                {"Normal", "Normal"}, {"Elite", "Elite"}, {"Boss", "Boss"}, {"Eboss", "Boss"}};
            for (const auto& [kind, type] : kinds)
                for (int tier = 1; tier <= 3; ++tier) {
                    auto row = plain;
                    row["ID"] = "MH" + std::to_string(++n);
                    row["Type"] = type;
                    row["InfType"] = std::string(kind) + ";" + std::to_string(tier) + ";";
                    doc["rows"].push_back(row);
                }
            return doc.dump();
        }
        if (name == "TollgateScv") {
            auto doc = nlohmann::json::parse(*text);
            for (auto& row : doc["rows"])
                if (row["ID"] == 2) {
                    row["Mission3"] = "TG007";
                    row["Mission3Prop1"] = "150";
                }
            return doc.dump();
        }
        if (name == "EndlessConfig") {
            nlohmann::json rows =
                nlohmann::json::array({{{"WaveID", 0}, {"Prob", 0}, {"Money", 0}, {"ChestID", 0}, {"HPEff", 0}}});
            for (int w = 1; w <= 20; ++w)
                rows.push_back({{"WaveID", w}, {"Prob", 10000}, {"Money", 0}, {"ChestID", 0}, {"HPEff", 0}});
            return nlohmann::json{{"rows", rows}}.dump();
        }
        return text;
    };
}

class WaveHooks : public battletest::BattleHudTest {
protected:
    void SetUp() override
    {
        BattleHudTest::SetUp();
        auto status = Global::load(1.f, hookTables());
        ASSERT_TRUE(status.ok()) << status.message;
    }
    // Frames of 1/60 s until `done` holds, for at most `seconds`; `each` runs after every frame.
    static bool runFramesUntil(const std::function<bool()>& done, double seconds,
                               const std::function<void()>& each = {})
    {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done())
                return true;
            engine::Director::getInstance().tick(1.f / 60.f);
            if (each)
                each();
        }
        return done();
    }
    static void runFrames(double seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            engine::Director::getInstance().tick(1.f / 60.f);
    }
    static void killAll()
    {
        for (auto& [id, m] : std::map(MonsterManager::mAllMonsters))
            if (m->isAlive())
                m->beAttackByHurt(MonsterAttacker{nullptr, "ZD"}, 5, 1e9);
    }
    static bool nextWaveEnabled()
    {
        auto button = hudButton("NextWave");
        return button && button->isEnabled();
    }
};

TEST_F(WaveHooks, AnEarlyCallPaysFeverMissionAndGoldByTheShareSkipped)
{
    enter(2, 20);
    ASSERT_EQ(GameScene::WaveDelegate, MonsterWave::get());
    play();
    EXPECT_FALSE(nextWaveEnabled()) << "wave 1 just started";

    // Wave 1's middle monster offers the next wave; the ring follows the share still skippable.
    ASSERT_TRUE(runFramesUntil([] { return nextWaveEnabled(); }, 8.0));
    EXPECT_EQ(MonsterWave::currentWave(), 1);
    ASSERT_TRUE(GameBattleMain::mActiveBar);
    EXPECT_TRUE(GameBattleMain::mActiveBar->isVisible());
    runFrames(2.0);
    const double p = MonsterWave::skipPercentage();
    ASSERT_GT(p, 30.0);
    ASSERT_LT(p, 70.0);
    EXPECT_NEAR(GameBattleMain::mActiveBar->getPercentage(), p, 0.01);

    const double fever = Fever::mNumber;
    const long long gold = GameBattleMain::getGold();
    press(hudButton("NextWave"));
    const long long paid = static_cast<long long>(std::floor(200.0 * p / 100.0));
    EXPECT_DOUBLE_EQ(Fever::mNumber, fever) << "the gauge fills once the effect has started";
    runFrames(0.6);
    EXPECT_NEAR(Fever::mNumber - fever, 50.0 * p / 100.0, 1e-9) << "FeverNextWave 50 x p / 100";
    EXPECT_EQ(GameBattleMain::getGold() - gold, paid);
    ASSERT_EQ(Mission::missions.size(), 3u);
    const auto& goldMission = *Mission::missions[2];
    EXPECT_EQ(goldMission.getKind(), 7);
    EXPECT_EQ(goldMission.getShowPercent(), std::to_string(paid) + "/150");
    EXPECT_EQ(goldMission.getFlag(), paid >= 150 ? Mission::Achieved : Mission::UnderWay);
    EXPECT_EQ(GameData::mReq.data.next_wave, 1);

    // Wave 2 is the last: the button goes off and stays off.
    EXPECT_EQ(MonsterWave::currentWave(), 2);
    EXPECT_FALSE(nextWaveEnabled());
    runFrames(10.0);
    EXPECT_FALSE(nextWaveEnabled());
}

TEST_F(WaveHooks, ACallWithNothingLeftToSkipPaysNothing)
{
    enter(2, 20);
    play();
    ASSERT_TRUE(runFramesUntil([] { return nextWaveEnabled(); }, 8.0));
    // Past wave 1's last monster the share is below 0.
    runFrames(4.5);
    ASSERT_LE(MonsterWave::skipPercentage(), 0.0);
    const double fever = Fever::mNumber;
    const long long gold = GameBattleMain::getGold();
    press(hudButton("NextWave"));
    EXPECT_EQ(Fever::mNumber, fever);
    EXPECT_EQ(GameBattleMain::getGold(), gold);
    EXPECT_EQ(Mission::missions[2]->getShowPercent(), "0/150");
    EXPECT_EQ(GameData::mReq.data.next_wave, 0);
    EXPECT_EQ(MonsterWave::currentWave(), 2) << "the wave still comes";
}

TEST_F(WaveHooks, EndlessWavesRollTheirBoxesAsTheyEnd)
{
    // The server's seed: germ 77, first value 12, at most 2 boxes. The host's draws come in turn.
    answers["get_endless_germ"] = linktest::signedAnswer({{"germ", 77}, {"rand_val", 12}, {"count", 2}});
    host->scriptedDraws = {9999, 10000, 0, 0, 0};
    enter(10001);
    ASSERT_EQ(GameScene::WaveDelegate, InfiniteWave::get());
    EXPECT_EQ(InfinityDrop::mRand, 9999);
    play();
    ASSERT_EQ(InfiniteWave::getWaveIndex(), 1);
    EXPECT_EQ(InfinityDrop::dropNumber, 0) << "wave 0 has no chance and draws nothing";
    EXPECT_EQ(InfinityDrop::mRand, 9999);

    // Each wave of 30 ends at the first death after the last has come; every monster dies at once.
    auto finishWave = [&] {
        const auto wave = InfiniteWave::getWaveIndex();
        ASSERT_TRUE(runFramesUntil([wave] { return InfiniteWave::getWaveIndex() == wave + 1; }, 60.0, killAll));
    };
    const std::pair<int, int> expected[] = {
        {1, 10000},  // 9999 < 10000: a box; the next draw is 10000
        {1, 0},      // 10000 is not below 10000: none
        {2, 0},      // 0: the second and last box
        {2, 0},      // the run's boxes are all out: nothing judged, nothing drawn
    };
    for (const auto& [boxes, draw] : expected) {
        finishWave();
        EXPECT_EQ(InfinityDrop::dropNumber, boxes) << "wave " << InfiniteWave::getWaveIndex() - 1;
        EXPECT_EQ(InfinityDrop::mRand, draw);
        EXPECT_EQ(GameBattleMain::label("Box")->getString(), std::to_string(boxes));
    }
    EXPECT_EQ(host->scriptedDraws.size(), 1u) << "three draws taken after the first";
}

}  // namespace
