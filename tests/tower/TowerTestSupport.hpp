// Test support for the tower tests: the shipped tables with the tower test rows, a running battle
// scene with the tower and projectile layers, the battle gold label, scripted monsters, a hero
// armature whose movements carry the strike events, and towers made from test items.
#pragma once
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "Tower/TowerCharacter.hpp"
#include "Tower/TowerDisplay.hpp"
#include "Tower/TowerMng.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/Fever.hpp"
#include "battle/GameData.hpp"
#include "battle/GameMap.hpp"
#include "battle/GameScene.hpp"
#include "battle/Grid.hpp"
#include "battle/RoadGrid.hpp"
#include "battle/UserInterfaceLayer.hpp"
#include "core/BattleGold.hpp"
#include "core/Global.hpp"
#include "data/Data.hpp"
#include "engine/ArmatureData.hpp"
#include "engine/Audio.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Random.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "guide/GuildHelper.hpp"
#include "tests/support/ScriptedMonster.hpp"
#include "tests/support/TestScene.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "TestPaths.hpp"

namespace towertest {

inline const std::string kFixtures = std::string(GAME_TEST_FIXTURES) + "/tower";

// The tables of `base`, each with the test rows of the file of its name in `folder`, when there is
// one: each row is filled in from the file's "base" row over the first row of its table.
inline Data::TableSource overlayTables(std::string folder, Data::TableSource base)
{
    return [folder = std::move(folder), shipped = std::move(base)](std::string_view name) -> std::optional<std::string> {
        auto text = shipped(name);
        std::ifstream in(folder + "/" + std::string(name) + ".json");
        if (!text || !in)
            return text;
        std::stringstream extra;
        extra << in.rdbuf();
        auto doc = nlohmann::json::parse(*text);
        auto& rows = doc.is_object() ? doc["rows"] : doc;
        const auto added = nlohmann::json::parse(extra.str());
        // A fixture may pin the row its rows are filled in from.
        auto first = rows.at(0);
        if (added.contains("base"))
            first.update(added["base"]);
        // Besides "rows", a fixture may keep rows in named blocks of their own ({"_note", "rows"}).
        std::vector<const nlohmann::json*> lists{&added.at("rows")};
        for (const auto& [key, block] : added.items())
            if (block.is_object() && block.contains("rows") && key != "base")
                lists.push_back(&block["rows"]);
        for (const auto* list : lists)
            for (const auto& r : *list) {
                auto row = first;
                row.update(r);
                rows.push_back(row);
            }
        return doc.dump();
    };
}

// The shipped tables (or those of `base`); the tower, item, skill and effect tables also get the
// test rows of tests/fixtures/tower.
inline Data::TableSource towerTables(Data::TableSource base = Data::defaultSource())
{
    return overlayTables(kFixtures, std::move(base));
}

// The test hero's armature: each attack movement lasts 30 frames (0.5 s) with its strike events at
// frames 10 and 20; "Idle" loops.
inline engine::ArmatureData heroArmature(const std::string& name = "testhero")
{
    engine::ArmatureData a;
    a.name = name;
    a.bones = {{"body", "", {0, 0}}, {"Feet", "body", {0, -30}}, {"Halo", "body", {0, 60}},
               {"MainWeapon", "body", {20, 10}}, {"MainHand", "body", {20, 0}}, {"OffHand", "body", {-20, 0}},
               {"Helmet", "body", {0, 50}}, {"Hand", "body", {-20, 0}}, {"Head", "body", {0, 50}},
               {"OffWeapon", "body", {-20, 10}}};
    auto attack = [](const std::string& movement, std::vector<std::string> events) {
        engine::ArmatureMovementData m{movement, 30, false, {}};
        int frame = 10;
        for (auto& e : events) {
            m.events.push_back({frame, e});
            frame += 10;
        }
        return m;
    };
    a.movements = {{"Build", 12, false, {}},
                   {"Idle", 60, true, {}},
                   {"Sell", 12, false, {}},
                   {"FocusOn", 12, false, {}},
                   attack("Attack", {"onAttackCB", "onAttackCB2"}),
                   attack("DoubleAttack", {"onAttackCB", "onAttackCB2"}),
                   attack("Trigger", {"onTriggerCB"}),
                   attack("Skill", {"onSkillCB", "onSkillCB2"})};
    return a;
}

// A behaviour that records what the tower asks of it, then strikes as the plain one does.
class ScriptedCharacter : public TowerCharacter {
public:
    using TowerCharacter::TowerCharacter;
    std::vector<std::string> calls;
    bool family2Answer = false;
    int normalSkillFlag = 0;

    void normalSkillAttack(int hit) override
    {
        calls.push_back("normal" + std::to_string(hit));
        TowerCharacter::normalSkillAttack(hit);
    }
    void triggerSkillAttack() override
    {
        calls.push_back("trigger");
        TowerCharacter::triggerSkillAttack();
    }
    void skillAttack(int hit) override
    {
        calls.push_back("skill" + std::to_string(hit));
        TowerCharacter::skillAttack(hit);
    }
    void stopNormalSkill() override
    {
        calls.push_back("stopNormalSkill");
        TowerCharacter::stopNormalSkill();
    }
    void setSkillPosition() override { calls.push_back("setSkillPosition"); }
    bool skillFamily2() override { return family2Answer; }
    void recoverFromSkillFamily2() override { calls.push_back("recoverFromSkillFamily2"); }
    int getNormalSkillFlag() const override { return normalSkillFlag; }
};

class TowerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scene = testscene::start(11);
        const auto status = Data::load(towerTables());
        ASSERT_TRUE(status.ok()) << status.message;
        engine::ArmatureDataManager::getInstance().addArmatureData({heroArmature()},
                                                                    "Tower/testhero/testhero.ExportJson");
        under = engine::Layer::create();
        scene->addChild(under);
        Global::battleLink.underLayer = [this] { return under; };
        under->addChild(TowerMng::create(), Global::UNDER_ZORDER_TOWER);
        scene->addChild(BulletLayer::create(), 500);
        scene->addChild(UserInterfaceLayer::create(), 600);
        gold = engine::Label::create("0", "", 20);
        scene->addChild(gold);
        Global::battleLink.goldLabel = [this] { return gold; };
        GameData::init();
        GameScene::setStatus(GameScene::GS_Start);
    }

    void TearDown() override
    {
        TowerMng::clear();
        TowerMng::freeSkillPower = false;
        GameScene::setStatus(GameScene::GS_Over);
        GameScene::clickFlag = 0;
        MonsterManager::nowMonsterUUID.reset();
        GuildHelper::setUserSkillGrid(0);
        Fever::speed = 0;
        Fever::scale = 1;
        GameData::reset();
        BulletLayer::resetModule();
        UserInterfaceLayer::mInstance.reset();
        Global::battleLink = {};
        testscene::finish();
    }

    void setGold(long long amount) { gold->setString(std::to_string(amount)); }
    long long goldNow() const { return Global::battleGold(); }

    // A free cell of column `c` and row `r`, kept for the test as the map keeps its cells.
    GridPtr cell(int c, int r)
    {
        auto g = Grid::create(c, r);
        g->setGridType(Grid::TYPE_Build);
        cells.push_back(g);
        return g;
    }

    // A tower of `hero` wearing the three items, through the registry.
    TowerPtr build(int c, int r, int level = 1, std::vector<std::string> items = {"TestMain", "TestOff", "TestHelm"},
                   const std::string& hero = "TestHero_Plain")
    {
        OwnedTower::Items equips;
        for (size_t i = 0; i < 3 && i < items.size(); ++i)
            if (!items[i].empty())
                equips[i] = Equip::createLocalWithLevel(items[i], 1);
        auto t = TowerMng::createTower(hero, equips, cell(c, r), level, true);
        // These tests are of the tower itself: its hero strikes as the plain behaviour does, through
        // the scripted monsters' link (the heroes' own behaviours have tests of their own).
        if (t)
            t->setCharacter(std::make_shared<TowerCharacter>(t));
        return t;
    }

    // The tower's behaviour replaced by a recording one.
    static ScriptedCharacter& script(Tower& t);

    // Runs the frame loop for `seconds` at a fixed step.
    static void tick(float seconds, float dt = 1.f / 60.f)
    {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            engine::Director::getInstance().tick(dt);
    }

    engine::ScenePtr scene;
    engine::NodePtr under;
    std::shared_ptr<engine::Label> gold;
    std::vector<GridPtr> cells;
    ScriptedMonsters monsters;
};

}  // namespace towertest

namespace towertest {

inline ScriptedCharacter& TowerTest::script(Tower& t)
{
    auto c = std::make_shared<ScriptedCharacter>(t.shared_from_this());
    t.setCharacter(c);
    return *c;
}

}  // namespace towertest
