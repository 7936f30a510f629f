// The built armatures: every hero of the hero table gets a drawn armature by its ModelFile and
// ModelID; every hero and monster model has the movements the battle plays, each striking before
// it ends; every skill row's movement, in each direction it can face, sends the row's frame events.
#include "GamePaths.hpp"
#include "core/Effects.hpp"
#include "data/Tables.hpp"
#include "data/Data.hpp"
#include "engine/Armature.hpp"
#include "engine/Backend.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/SpriteFrameCache.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

    // The skill sheets list each hero type's normal attack, trigger and active skill in turn, the
    // types in the order of the sheets' names; the normal attack's base names the model.
    struct Hero {
        std::string model;
        int type = 0;
    };
    static std::map<std::string, Hero> heroOfBase()
    {
        std::vector<fs::path> sheets;
        for (const auto& e : fs::directory_iterator(fs::path(GAME_SOURCE_ROOT) / "tools" / "sheets"))
            if (e.path().filename().string().rfind("TowerSkillsTypes", 0) == 0)
                sheets.push_back(e.path());
        std::sort(sheets.begin(), sheets.end());
        std::map<std::string, Hero> out;
        int type = 0;
        for (const auto& path : sheets) {
            std::ifstream in(path);
            const auto bases = nlohmann::json::parse(in).at("bases");
            for (size_t i = 0; i + 2 < bases.size(); i += 3) {
                const std::string normal = bases[i].at("base").get<std::string>();
                const Hero hero{normal.substr(0, normal.find("_basicattack")), ++type};
                for (size_t k = i; k < i + 3; ++k)
                    out[bases[k].at("base").get<std::string>()] = hero;
            }
        }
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
            // Trigger skills start with P, active ones with A (sugarcane's is plain "Avatar").
            const bool attack = m.name.rfind(normal, 0) == 0 || m.name.rfind("DoubleAttack", 0) == 0
                                || (m.name.size() > 1 && (m.name[0] == 'P' || m.name[0] == 'A'));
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

// The battle plays a skill row's AttackAnimation with the suffix of the way the hero faces, and
// strikes only at the row's FrameEvent1 and FrameEvent2: a movement missing, or sending other
// names, leaves the hero standing with its skill never landing.
TEST_F(ArmatureArt, EverySkillRowsMovementSendsItsFrameEventsInEveryDirectionItFaces)
{
    const auto status = Data::load();
    ASSERT_TRUE(status.ok()) << status.message;
    const auto heroes = heroOfBase();
    ASSERT_EQ(heroes.size(), 60u);
    std::map<std::string, std::string> modelOfBase;
    for (const auto& [base, hero] : heroes)
        modelOfBase[base] = hero.model;
    std::map<std::string, engine::ArmaturePtr> armatures;
    for (const auto& [file, model] : models("Tower")) {
        std::string why;
        armatures[model] = drawn(file, model, why);
        ASSERT_TRUE(armatures[model]) << why;
    }
    // The suffixes Tower::judgeAnimationDirection gives for each AttackAnimationUpAndDown.
    const std::vector<std::vector<std::string>> faces = {
        {""}, {"_LT", "_LB"}, {"_LT", "", "_LB"}, {"_T", "_LT", "", "_LB", "_B"}};
    ASSERT_GT(Global::TowerSkillCsv.size(), 0u);
    std::set<std::string> wrong;
    for (const auto& entry : Global::TowerSkillCsv) {
        const auto& row = *entry.record;
        const auto base = modelOfBase.find(entry.key.substr(0, entry.key.size() - 4));
        ASSERT_NE(base, modelOfBase.end()) << entry.key;
        const auto& armature = armatures[base->second];
        ASSERT_TRUE(armature) << base->second << " has no armature";
        ASSERT_GE(row.AttackAnimationUpAndDown, 0) << entry.key;
        ASSERT_LT(row.AttackAnimationUpAndDown, 4) << entry.key;
        std::vector<std::string> movements;
        for (const auto& d : faces[static_cast<size_t>(row.AttackAnimationUpAndDown)]) {
            movements.push_back(row.AttackAnimation + d);
            // A hero striking twice plays DoubleAttack with its normal attack's events.
            if (row.SkillType == 1)
                movements.push_back("DoubleAttack" + d);
        }
        for (const auto& name : movements) {
            const engine::ArmatureMovementData* movement = nullptr;
            for (const auto& m : armature->getArmatureData()->movements)
                if (m.name == name)
                    movement = &m;
            auto sends = [&](const std::string& event) {
                return event.empty() || std::any_of(movement->events.begin(), movement->events.end(),
                                                    [&](const auto& e) { return e.name == event; });
            };
            if (!movement)
                wrong.insert(base->second + " has no " + name);
            else if (!sends(row.FrameEvent1) || !sends(row.FrameEvent2))
                wrong.insert(base->second + " " + name + " does not send " + row.FrameEvent1 + " " + row.FrameEvent2);
        }
    }
    EXPECT_EQ(wrong, std::set<std::string>{});
    Data::reset();
}

// The tower menu shows a level-3 hero's skill icon from the sheet of its hero type,
// "tower/" + Prototype + "/icon.plist" (the type's rank-1 id, T0101 for type 1).
TEST_F(ArmatureArt, EverySkillsIconIsAFrameOfItsHeroTypesIconSheet)
{
    const auto status = Data::load();
    ASSERT_TRUE(status.ok()) << status.message;
    const auto heroes = heroOfBase();
    std::map<int, std::set<std::string>> frames;
    for (int type = 1; type <= 20; ++type) {
        char sheet[32];
        std::snprintf(sheet, sizeof sheet, "tower/T%02d01/icon.plist", type);
        std::ifstream in(fs::path(GAME_ART_ROOT) / sheet);
        ASSERT_TRUE(in) << sheet << " is not drawn";
        const auto doc = nlohmann::json::parse(in);
        for (const auto& [name, rect] : doc.at("frames").items())
            frames[type].insert(name);
    }
    std::set<std::string> wrong;
    for (const auto& entry : Global::TowerSkillCsv) {
        const auto hero = heroes.find(entry.key.substr(0, entry.key.size() - 4));
        ASSERT_NE(hero, heroes.end()) << entry.key;
        if (!frames[hero->second.type].count(entry.record->SkillFile))
            wrong.insert(hero->second.model + " " + entry.record->SkillFile);
    }
    EXPECT_EQ(wrong, std::set<std::string>{});
    Data::reset();
}

// A buff cell lays its ground patch playing "lv" + its level for as long as it lasts, dresses the
// tower built on it for as long as the tower stands, and floats its word once, gone when it ends.
TEST_F(ArmatureArt, EveryBuffCellsPatchAuraAndWordPlayAsTheCellUsesThem)
{
    const auto status = Data::load();
    ASSERT_TRUE(status.ok()) << status.message;
    ASSERT_GT(Global::RoadGridConfig.size(), 0u);
    std::set<std::string> wrong;
    for (const auto& entry : Global::RoadGridConfig) {
        const auto& row = *entry.record;
        struct Use {
            const std::string& id;
            std::string movement;   // empty: the first one
            bool loops;
        };
        for (const Use& use : {Use{row.RoadEffect, "lv" + std::to_string(row.TypeLevel), true},
                               Use{row.TowerEffect, "", true}, Use{row.WordEffect, "", false}}) {
            // Where the effect table points, as the battle loads it.
            const auto* effect = Global::MonsterEffectCsv.find(use.id);
            if (!effect) {
                wrong.insert(use.id + " has no effect row");
                continue;
            }
            std::string why;
            auto a = drawn(Global::effectFile(*effect), effect->Name, why);
            if (!a) {
                wrong.insert(why);
                continue;
            }
            const auto& movements = a->getArmatureData()->movements;
            const engine::ArmatureMovementData* m = use.movement.empty() ? &movements.front() : nullptr;
            for (const auto& each : movements)
                if (each.name == use.movement)
                    m = &each;
            if (!m)
                wrong.insert(effect->Name + " has no " + use.movement);
            else if (m->loop != use.loops)
                wrong.insert(effect->Name + " " + m->name + (use.loops ? " ends" : " never ends"));
        }
    }
    EXPECT_EQ(wrong, std::set<std::string>{});
    Data::reset();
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

// Every effect row the battles, the heroes' items and the screens can start is drawn: its armature,
// found where the effect loader looks, shows a picture in the movement it starts with.
TEST_F(ArmatureArt, EveryEffectRowHasADrawnArmature)
{
    const auto status = Data::load();
    ASSERT_TRUE(status.ok()) << status.message;
    ASSERT_GT(Global::MonsterEffectCsv.size(), 100u);
    std::set<std::string> wrong;
    for (const auto& entry : Global::MonsterEffectCsv) {
        const auto& row = *entry.record;
        if (row.Path.empty() || row.Name.empty())
            continue;
        std::string why;
        auto a = drawn(Global::effectFile(row), row.Name, why);
        if (!a)
            wrong.insert(row.ID + ": " + why);
        else if (a->getArmatureData()->movements.empty())
            wrong.insert(row.ID + ": " + row.Name + " has no movement");
    }
    EXPECT_EQ(wrong, std::set<std::string>{});
    Data::reset();
}
