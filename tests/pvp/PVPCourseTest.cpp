// Seeded arena battles follow their recorded course step by step: every unit's hit points, place and
// state, whether anyone watches the fight or not, and the server's own run ends where they end.
#include "tests/pvp/PVPTestSupport.hpp"

#include "GamePaths.hpp"
#include "engine/FileUtils.hpp"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

using namespace pvptest;

namespace {

engine::Json heroes(const std::vector<std::string>& lords, int level, int soldiers)
{
    std::vector<engine::Json> armies;
    for (const auto& l : lords)
        armies.push_back(army(l, level, level, soldiers));
    return side(std::move(armies));
}

// FNV-1a over the values' bytes: one changed bit anywhere in a step changes the whole digest.
struct Digest {
    uint64_t value = 14695981039346656037ull;
    void add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xff;
            value *= 1099511628211ull;
        }
    }
    void add(double v) { add(std::bit_cast<uint64_t>(v)); }
    void add(float v) { add(static_cast<uint64_t>(std::bit_cast<uint32_t>(v))); }
    void add(int v) { add(static_cast<uint64_t>(static_cast<int64_t>(v))); }
};

void addUnits(Digest& d)
{
    for (const auto* registry : {&PVPPlayerMng::mInstance, &PVPEnemyMng::mInstance}) {
        d.add(registry->hp);
        for (const auto& [army, units] : registry->armyData)
            for (const auto& [id, u] : units) {
                d.add(army);
                d.add(id);
                d.add(u->hp);
                d.add(u->energy);
                d.add(u->status);
                const auto at = u->getPosition();
                d.add(at.x);
                d.add(at.y);
                d.add(u->getTargetArmyID());
                d.add(u->getTargetIdNumber());
            }
    }
}

struct Course {
    uint64_t digest = 0;
    long long frames = 0;
    int win = -1;
    double playerHp = 0, enemyHp = 0;
};

// The battle built as the loading builds it, for a player or for nobody, fought step by step to its
// report with every step's units in the digest.
Course fight(const engine::Json& self, const engine::Json& enemy, uint64_t seed, bool watched)
{
    PVPControl::reset();
    PVPData::reset();
    PVPData::offline = true;
    Course out;
    EXPECT_TRUE(PVPData::create(self, enemy, 1, {}, seed));
    startArena(watched ? ArenaAudience::Player : ArenaAudience::Nobody);
    EXPECT_TRUE(PVPControl::buildError.empty()) << PVPControl::buildError;
    auto& director = engine::Director::getInstance();
    Digest d;
    for (int i = 0; i < 60 * 60 && !PVPControl::isStart(); ++i) {
        director.tick(PVPControl::kStep);
        addUnits(d);
    }
    for (; out.frames < 60 * 600 && !PVPData::reported; ++out.frames) {
        director.tick(PVPControl::kStep);
        addUnits(d);
    }
    EXPECT_TRUE(PVPData::reported);
    out.win = PVPData::getReport().value("win", -1);
    out.playerHp = PVPPlayerMng::mInstance.getHp();
    out.enemyHp = PVPEnemyMng::mInstance.getHp();
    d.add(out.win);
    out.digest = d.value;
    return out;
}

// Over the built art, as the game, the server and the bench fight: the armatures' movements time
// the blows.
class ArenaCourse : public PVPTest {
protected:
    void SetUp() override
    {
        PVPTest::SetUp();
        engine::FileUtils::getInstance().addSearchPath(GAME_ART_ROOT);
    }
};

}  // namespace

// Recorded from the fight as it stands; a change that means to alter how the arena fights records
// them anew (the failure prints what it got), any other change must leave them as they are.
TEST_F(ArenaCourse, SeededBattlesFollowTheirRecordedCourseWatchedOrNot)
{
    struct Case {
        const char* name;
        engine::Json self, enemy;
        uint64_t seed;
        uint64_t digest;
        long long frames;
        int win;
    };
    const std::vector<Case> cases = {
        {"the first five against the next five", mixed(10, 5, 4),
         heroes({"T0601", "T0701", "T0801", "T0901", "T1001"}, 10, 4), 11, 0xb4ab3fa8dcfb6afdull, 768, 0},
        {"the last five against a mix", heroes({"T1101", "T1201", "T1301", "T1401", "T1501"}, 10, 4),
         heroes({"T0701", "T0201", "T0901", "T0401", "T0501"}, 10, 4), 9, 0x7331165da0c39cb6ull, 1221, 0},
        {"uneven levels and full corps", heroes({"T1001", "T0401", "T1501", "T0701", "T0601"}, 12, 6),
         heroes({"T0301", "T1201", "T0801", "T1101", "T0101"}, 8, 3), 23, 0x46ca7f7628970b0full, 733, 1},
        {"lords alone", heroes({"T0201", "T0601", "T1401", "T1301", "T0901"}, 15, 0),
         heroes({"T0501", "T1201", "T0701", "T0301", "T1501"}, 15, 0), 5, 0xc64d7a8b4458fff4ull, 1185, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Course got;
        for (const bool watched : {true, false}) {
            SCOPED_TRACE(watched ? "watched" : "nobody watches");
            got = fight(c.self, c.enemy, c.seed, watched);
            char line[160];
            std::snprintf(line, sizeof line, "got 0x%016llxull, %lld, %d", static_cast<unsigned long long>(got.digest),
                          got.frames, got.win);
            EXPECT_EQ(got.digest, c.digest) << line;
            EXPECT_EQ(got.frames, c.frames) << line;
            EXPECT_EQ(got.win, c.win) << line;
        }
        // The server's check fights the same battle unwatched, through its own entry.
        PVPControl::reset();
        PVPData::reset();
        const auto simulated = PVPControl::simulate(c.self, c.enemy, 1, {}, c.seed);
        ASSERT_TRUE(simulated.ok) << simulated.error;
        EXPECT_EQ(simulated.frames, c.frames);
        EXPECT_EQ(simulated.report.value("win", -1), c.win);
        EXPECT_EQ(simulated.playerHp, got.playerHp);
        EXPECT_EQ(simulated.enemyHp, got.enemyHp);
    }
}
