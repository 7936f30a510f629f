// The built armatures: every hero of the hero table gets a drawn armature by its ModelFile and
// ModelID; every hero and monster model has the movements the battle plays, each striking before
// it ends.
#include "data/Tables.hpp"
#include "data/Data.hpp"
#include "engine/Armature.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

class ArmatureArt : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = engine::createNullBackend({});
        auto& director = engine::Director::getInstance();
        director.reset();
        director.setBackend(backend.get());
        engine::SpriteFrameCache::getInstance().reset();
        auto& files = engine::FileUtils::getInstance();
        files.setResourceRoot(GAME_SOURCE_ROOT);
        files.setSearchPaths({"res", GAME_ART_ROOT});
    }
    void TearDown() override
    {
        engine::Director::getInstance().reset();
        engine::Director::getInstance().setBackend(nullptr);
        engine::SpriteFrameCache::getInstance().reset();
    }

    // The armature by the hero table's names; null when it is not there or shows no picture.
    static engine::ArmaturePtr drawn(const std::string& file, const std::string& id, std::string& why)
    {
        if (!engine::ArmatureDataManager::getInstance().addArmatureFileInfo(file)) {
            why = "no armature file " + file;
            return nullptr;
        }
        auto a = engine::Armature::create(id);
        if (!a || !a->getArmatureData()) {
            why = "no armature " + id + " in " + file;
            return nullptr;
        }
        for (const auto& bone : a->getBones())
            if (bone->isShowingDisplay())
                return a;
        why = id + " shows no picture";
        return nullptr;
    }

    // Each model folder the build wrote under armature/KIND, with its one description's name.
    static std::vector<std::pair<std::string, std::string>> models(const std::string& kind)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& dir : fs::directory_iterator(fs::path(GAME_ART_ROOT) / "armature" / kind))
            for (const auto& file : fs::directory_iterator(dir.path()))
                out.emplace_back(kind + "/" + dir.path().filename().string() + "/" + file.path().stem().string()
                                     + ".ExportJson",
                                 file.path().stem().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::unique_ptr<engine::Backend> backend;
};

}  // namespace

TEST_F(ArmatureArt, EveryHeroOfTheTableHasADrawnArmature)
{
    const auto status = Data::load();
    ASSERT_TRUE(status.ok()) << status.message;
    std::set<std::string> models;
    for (const auto& entry : Global::TowerCsv) {
        const auto& row = *entry.record;
        if (!models.insert(row.ModelFile + " " + row.ModelID).second)
            continue;
        std::string why;
        EXPECT_TRUE(drawn(row.ModelFile, row.ModelID, why)) << entry.key << ": " << why;
    }
    EXPECT_FALSE(models.empty());
    Data::reset();
}

TEST_F(ArmatureArt, EveryHeroModelHasTheMovementsTheBattlePlaysAndStrikesBeforeTheirEnd)
{
    int heroes = 0;
    for (const auto& [file, model] : models("Tower")) {
        std::string why;
        auto a = drawn(file, model, why);
        ASSERT_TRUE(a) << why;
        ++heroes;
        const auto names = a->getAnimation().getMovementNames();
        auto has = [&](const std::string& m) { return std::find(names.begin(), names.end(), m) != names.end(); };
        for (const char* m : {"Build", "Idle", "Sell", "FocusOn", "MoveL"})
            EXPECT_TRUE(has(m)) << model << " has no " << m;
        const std::string normal = model == "blueberry" ? "up" : "BasicAttack";
        for (const char* d : {"", "_LT", "_LB", "_T", "_B"})
            EXPECT_TRUE(has(normal + d) && has(std::string("DoubleAttack") + d)) << model << " has no attack " << d;
        // A hero waits for its attack's frame events: one that never comes would never strike.
        int attacks = 0;
        for (const auto& m : a->getArmatureData()->movements) {
            const bool attack = m.name.rfind(normal, 0) == 0 || m.name.rfind("DoubleAttack", 0) == 0
                                || (m.name.size() > 1 && (m.name[0] == 'P' || m.name[0] == 'A') && std::isupper(static_cast<unsigned char>(m.name[1])));
            if (!attack)
                continue;
            ++attacks;
            EXPECT_FALSE(m.loop) << model << " " << m.name;
            ASSERT_FALSE(m.events.empty()) << model << " " << m.name << " has no strike";
            for (const auto& e : m.events)
                EXPECT_TRUE(e.frame > 0 && e.frame < m.duration) << model << " " << m.name << " " << e.name;
        }
        EXPECT_GE(attacks, 4 * 5) << model;
    }
    EXPECT_EQ(heroes, 20);
}

TEST_F(ArmatureArt, EveryMonsterModelWalksCastsAndDiesOnTheEventsTheBattleWaitsFor)
{
    int monsters = 0;
    for (const auto& [file, id] : models("Monster")) {
        std::string why;
        auto a = drawn(file, id, why);
        ASSERT_TRUE(a) << why;
        ++monsters;
        const auto& data = *a->getArmatureData();
        auto find = [&](const std::string& m) -> const engine::ArmatureMovementData* {
            for (const auto& movement : data.movements)
                if (movement.name == m)
                    return &movement;
            return nullptr;
        };
        ASSERT_TRUE(find("MoveL")) << id;
        EXPECT_TRUE(find("MoveL")->loop) << id;
        // A skill's effect, a mummy's successor and a boss's end come at "onEffect" or the end.
        for (const char* m : {"CastL", "ChantL", "Eat_1L", "Del", "DeathL"}) {
            const auto* movement = find(m);
            ASSERT_TRUE(movement) << id << " has no " << m;
            EXPECT_FALSE(movement->loop) << id << " " << m;
            ASSERT_EQ(movement->events.size(), 1u) << id << " " << m;
            EXPECT_EQ(movement->events[0].name, "onEffect");
            EXPECT_LT(movement->events[0].frame, movement->duration) << id << " " << m;
        }
    }
    EXPECT_GT(monsters, 50);
}
