// The obstacle kinds that stay on the map: the beehive and its bee, the boss bites, the chests,
// the sphinx's lasers, the trigger group's cycle and the rail lever's trip.
#include "Block/BlockInteraction.hpp"
#include "Block/InteractionBlock.hpp"
#include "Block/MoveBlock.hpp"
#include "Block/OrganBlock.hpp"
#include "Monster/MonsterManager.hpp"
#include "Tower/Tower.hpp"
#include "battle/BulletLayer.hpp"
#include "battle/GameBattleMain.hpp"
#include "battle/GameScene.hpp"
#include "core/GlobalText.hpp"
#include "engine/ArmatureData.hpp"
#include "tests/block/BlockTestSupport.hpp"

#include <gtest/gtest.h>

#include <set>

using blocktest::BlockTest;

namespace {

// The battle status is static and would carry over into the next test, so the teardown puts it
// back to GS_Over before the shared teardown runs. A test that needs a running battle sets
// GS_Start itself.
class ObstacleKindsTest : public BlockTest {
protected:
    void TearDown() override
    {
        GameScene::setStatus(GameScene::GS_Over);
        BlockTest::TearDown();
    }
    // The cast gives null both for an empty cell and for an obstacle of another kind, so a true
    // pointer proves the kind as well as the presence.
    std::shared_ptr<InteractionBlock> interactive(int cell)
    {
        return std::dynamic_pointer_cast<InteractionBlock>(at(cell));
    }
};

// One blow of the full health in slot 0 brings the hive to 0. It answers down as a destroyed
// obstacle would, but it keeps its place in the registry, refuses strikes and regrows until it can
// be struck again.
TEST_F(ObstacleKindsTest, TheHiveReleasesABeeAndRegrowsOverItsCoolingTime)
{
    layOut({{33, "Level1_2x2ob5"}});
    auto hive = interactive(33);
    ASSERT_TRUE(hive);
    const double full = hive->getHp();
    EXPECT_TRUE(BlockMng::attackBlock(hive, full, 0, "", nullptr)) << "down, though it stays";
    EXPECT_EQ(BlockMng::interactionList.size(), 1u) << "a bee";
    EXPECT_TRUE(BlockMng::getBlock(hive));
    EXPECT_FALSE(hive->getCanBeAttacked());
    EXPECT_TRUE(BlockMng::attackBlock(hive, 10, 0, "", nullptr)) << "no target while it cools";
    // 30.6 of 60 s is 0.51 of the health. The tolerance accepts 0.45 to 0.55, so the summed steps
    // of 0.1 s need not land exactly.
    tick(30.6f, 0.1f);
    EXPECT_NEAR(hive->getHp() / full, 0.5, 0.05) << "half way through the 60 s";
    EXPECT_TRUE(hive->hpBar->isVisible()) << "the bar shows the regrowth";
    EXPECT_FALSE(hive->getCanBeAttacked());
    // The two waits make 61.6 s, past the 60 s, so the exact comparison below also shows that the
    // regrowth stops at the full health and does not run over it.
    tick(31.f, 0.1f);
    EXPECT_TRUE(hive->getCanBeAttacked());
    EXPECT_DOUBLE_EQ(hive->getHp(), full);
}

// The bee's attack waits on its "onEffect" frame, and its beam flies as its effect row says: with
// either missing the bee still hits the monster in its reach, once an attack.
TEST_F(ObstacleKindsTest, ABeeStillHitsWithoutItsAttacksFrameOrItsBeamsRow)
{
    // Each case takes away one of the two pieces and keeps the other, so a failure points at the
    // piece that was absent.
    struct Case {
        const char* what;
        bool frame;    // the art's attack has its "onEffect" frame
        bool beamRow;  // the beam's effect row is there
    } cases[] = {{"no onEffect frame", false, true}, {"no beam row", true, false}};
    for (const auto& c : cases) {
        // The hook gets a table's name with its rows and edits just the effect table. Tables load
        // afresh in each pass, so the first case runs with the beam's row and the second without
        // it.
        loadTables([&c](std::string_view name, nlohmann::json& rows) {
            if (name != "MonsterEffectCsv" || c.beamRow)
                return;
            rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r["ID"] == "Bee_BOSS_01_CastL"; }),
                       rows.end());
        });
        const auto* bee = Global::BlockInteraction.find(std::string("M00103"));
        ASSERT_TRUE(bee);
        // Guards the set-up: the bee's Animation must be found in the effect table exactly when
        // the case keeps the row, or the damage check further down would prove nothing about a
        // missing beam.
        ASSERT_EQ(!!Global::MonsterEffectCsv.find(bee->Animation), c.beamRow) << c.what;
        // The bee's art: its movements of 0.2 s, the attack with or without its frame.
        auto& armatures = engine::ArmatureDataManager::getInstance();
        const std::string file = Global::concatPath(bee->ModelFile, bee->ModelID + ".ExportJson");
        // The armature is built in memory, with one bone and five movements, and registered under
        // the path made from the bee's ModelFile and ModelID. That lets the test decide whether
        // the attack carries its event.
        engine::ArmatureData art;
        art.name = bee->ModelID;
        art.bones = {{"weiba01", "", {0, 0}}};
        for (const auto& movement : {bee->BornArmature, bee->IdleArmature, bee->AttArmature, bee->MoveArmature, std::string("Del")}) {
            std::vector<engine::ArmatureFrameEventData> events;
            // The event sits at frame 6 of 12, half way through the attack, and goes on the attack
            // movement alone. In the case without the frame, no movement carries an event.
            if (movement == bee->AttArmature && c.frame)
                events.push_back({6, "onEffect"});
            art.movements.push_back({movement, 12, false, events});
        }
        armatures.addArmatureData({art}, file);

        // The battle layer and the bullet layer are made and removed within the pass, because the
        // fixture's teardown runs after both cases and not between them.
        GameBattleMain::mInstance = engine::Layer::create();
        scene->addChild(GameBattleMain::mInstance);
        scene->addChild(BulletLayer::create());
        // The path runs along row 2, right under the hive's lower cells 33 and 34, which brings
        // the monster near the bee.
        layOut({{33, "Level1_2x2ob5"}}, {{21, 28}});
        GameScene::setStatus(GameScene::GS_Start);
        auto hive = interactive(33);
        ASSERT_TRUE(hive);
        auto monster = MonsterManager::spawnMonster("M00101", 1, 3, 0, 1);
        ASSERT_TRUE(monster);
        // A monster that walked on could leave the bee's reach before the attack lands, so it is
        // stopped where it appears.
        monster->stopMoving();
        const double full = monster->getHp();
        EXPECT_TRUE(BlockMng::attackBlock(hive, hive->getHp(), 0, "", nullptr));
        ASSERT_EQ(BlockMng::interactionList.size(), 1u) << c.what;
        // 1.5 s is long enough for several movements of 0.2 s, and steps of 1/60 s let the event
        // at frame 6 pass as it would in play.
        tick(1.5f, 1.f / 60);
        EXPECT_LT(monster->getHp(), full) << c.what;

        // The loop walks a copy, so it stays valid if a unit's clear() changes interactionList.
        for (const auto& unit : std::vector(BlockMng::interactionList))
            unit->clear();
        BlockMng::interactionList.clear();
        MonsterManager::removeMonster(monster);
        armatures.removeArmatureFileInfo(file);
        // The layer leaves its parent before reset(), which empties the static pointer that this
        // call goes through.
        GameBattleMain::mInstance->removeFromParent();
        GameBattleMain::mInstance.reset();
        if (BulletLayer::mInstance)
            BulletLayer::mInstance->removeFromParent();
        BulletLayer::resetModule();
        GameScene::setStatus(GameScene::GS_Over);
    }
}

// The hive can be brought down by towers or eaten by a boss. Three bites use it up for the whole
// battle: it still regrows and can be felled again, but it gives no bee.
TEST_F(ObstacleKindsTest, ABearsBitesSpendTheHiveAndItReleasesNoMoreBees)
{
    layOut({{33, "Level1_2x2ob5"}});
    auto hive = interactive(33);
    const double full = hive->getHp();
    hive->setBossAttackFlag(true);
    // While the boss flag is set, a strike answers down, as for something that cannot be struck,
    // and takes no health.
    EXPECT_TRUE(BlockMng::attackBlock(hive, 10, 0, "", nullptr)) << "the towers leave it to the boss";
    EXPECT_DOUBLE_EQ(hive->getHp(), full);
    struct Bite {
        double heal;
        bool finished;
        double hpAfter;
    };
    // Each bite heals 5 and takes a third of the full health: a health of 300 would go to 200, 100
    // and 0. The third bite reports finished because it reaches 0.
    const Bite bites[] = {{5, false, full * 2 / 3}, {5, false, full / 3}, {5, true, 0}};
    for (const auto& b : bites) {
        const auto answer = hive->interactionAttack();
        EXPECT_DOUBLE_EQ(answer.heal, b.heal);
        EXPECT_EQ(answer.finished, b.finished);
        // Thirds are not exact in floating point, so the health is compared within 1e-6.
        EXPECT_NEAR(hive->getHp(), b.hpAfter, 1e-6);
    }
    EXPECT_TRUE(hive->spent);
    EXPECT_TRUE(BlockMng::interactionList.empty()) << "a spent hive releases no bee";
    // A fourth bite on the spent hive heals nothing and still answers finished.
    const auto late = hive->interactionAttack();
    EXPECT_EQ(late.heal, 0);
    EXPECT_TRUE(late.finished);
    tick(61.f, 0.1f);
    // This must stop the test on failure: attackBlock also answers true for a hive that is still
    // cooling, and the list would then be empty for the wrong reason.
    ASSERT_TRUE(hive->getCanBeAttacked());
    EXPECT_TRUE(BlockMng::attackBlock(hive, full, 0, "", nullptr));
    EXPECT_TRUE(BlockMng::interactionList.empty()) << "and never again in this battle";
}

TEST_F(ObstacleKindsTest, OnlyTheSmallChestGoesForGoodAndTheOthersCoolAtOnce)
{
    layOut({{33, "Chest_1ob1"}, {35, "Chest_1ob2"}, {53, "Chest_4ob1"}});
    // The pay is read from the table, so a change to the chest's gold does not break the test.
    const long long pay = Global::BlockCsv.find("Chest_1ob1")->GetGold;
    EXPECT_TRUE(BlockMng::attackBlock(at(33), 1e6, 0, "", nullptr));
    EXPECT_FALSE(at(33)) << "its cell is free";
    EXPECT_EQ(Global::battleGold(), pay);
    for (int cell : {35, 53}) {
        auto chest = interactive(cell);
        ASSERT_TRUE(chest) << cell;
        // The strike answers down although the chest stays registered. A true answer says that the
        // target takes no more strikes for now, not that it has left the map.
        EXPECT_TRUE(BlockMng::attackBlock(chest, 1e6, 0, "", nullptr));
        EXPECT_TRUE(BlockMng::getBlock(chest));
        EXPECT_FALSE(chest->getCanBeAttacked());
    }
    EXPECT_EQ(Global::battleGold(), pay) << "the others pay nothing";
    // Without a skill animation to wait for they cool at once; a cooling time of 0 ends at the first tick.
    tick(0.2f, 0.1f);
    for (int cell : {35, 53}) {
        EXPECT_TRUE(interactive(cell)->getCanBeAttacked()) << cell;
        EXPECT_DOUBLE_EQ(interactive(cell)->getHp(), interactive(cell)->maxHp);
    }
}

// The test gathers the places where the effects appear, keeps those on path cells and counts the
// distinct columns. It therefore does not depend on which three columns are burnt.
TEST_F(ObstacleKindsTest, WithNoMonsterTheSphinxBurnsThreeColumnsOfTheFirstPathThenCools)
{
    // The monster layer is a static pointer. It is released at the end of the test so that no
    // later test finds this layer.
    MonsterManager::mLayer = engine::Layer::create();
    under->addChild(MonsterManager::mLayer, Global::UNDER_ZORDER_MONSTER);
    // Path 1 along the bottom row, 11 to 18.
    layOut({{36, "Level2_Sphinx01_4ob3"}}, {{11, 18}});
    auto sphinx = interactive(36);
    ASSERT_TRUE(sphinx);
    EXPECT_TRUE(BlockMng::attackBlock(sphinx, 1e6, 0, "", nullptr));
    std::set<std::pair<float, float>> burnt;
    // 240 frames of 1/60 s are 4 s. Positions are read after every frame, since an effect that
    // came and went between two samples would be missed, and the set keeps a position once however
    // many frames it lasts.
    for (int frame = 0; frame < 240; ++frame) {
        engine::Director::getInstance().tick(1.f / 60.f);
        for (const auto& child : MonsterManager::mLayer->getChildren())
            for (const auto& fx : child->getChildren())
                burnt.insert({fx->getPositionX(), fx->getPositionY()});
    }
    const std::set<int> path{11, 12, 13, 14, 15, 16, 17, 18};
    std::set<int> columns;
    // The cell is tested for null before its ID is read, and points off the path are dropped.
    // Effects in one column insert the same gridX, so ten points spread over columns 12, 14 and 17
    // would count as 3.
    for (const auto& [x, y] : burnt)
        if (auto cell = GameMap::getGrid(x, y); cell && path.count(cell->getID()))
            columns.insert(cell->gridX);
    EXPECT_EQ(columns.size(), 3u) << "three lasers in three columns";
    EXPECT_FALSE(sphinx->getCanBeAttacked());
    tick(8.f, 0.1f);
    EXPECT_TRUE(MonsterManager::mLayer->getChildren().empty()) << "the lasers are gone";
    // The waits add up to 4 + 8 + 61 = 73 s, which covers both the burning and the cooling.
    tick(61.f, 0.1f);
    EXPECT_TRUE(sphinx->getCanBeAttacked()) << "cooled down";
    MonsterManager::mLayer.reset();
}

// The pair acts as a group. The first to fall waits with waitingTime 0, the fall of the second
// activates both, and then they cool and regrow together. The second round shows that the group's
// shared state is restored and can complete again.
TEST_F(ObstacleKindsTest, ATriggerPairFallsUnpaidThenActivatesCoolsAndStandsAgainEachCycle)
{
    layOut({{33, "Level2_Trigger_2ob1"}, {37, "Level2_Trigger_2ob1"}});
    auto first = std::dynamic_pointer_cast<TriggerBlock>(at(33));
    auto second = std::dynamic_pointer_cast<TriggerBlock>(at(37));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(at(34), first) << "two cells wide";
    EXPECT_EQ(OrganBlock::Index, 2);
    const double full = first->getHp();
    for (int cycle = 1; cycle <= 2; ++cycle) {
        // Focusing the trigger first lets the next strike show that a fall clears the focus even
        // though the obstacle stays registered.
        ASSERT_TRUE(BlockMng::clickBlock(first));
        EXPECT_TRUE(BlockMng::attackBlock(first, full, 0, "", nullptr));
        EXPECT_FALSE(BlockMng::nowBlock) << "the focus goes with it";
        EXPECT_EQ(Global::battleGold(), 0) << "cycle " << cycle;
        EXPECT_TRUE(BlockMng::getBlock(first));
        EXPECT_FALSE(first->getCanBeAttacked());
        EXPECT_DOUBLE_EQ(first->waitingTime, 0) << "it waits for the other";
        EXPECT_TRUE(BlockMng::attackBlock(second, full, 0, "", nullptr));
        for (const auto& b : {first, second})
            EXPECT_DOUBLE_EQ(b->waitingTime, b->activationTime) << "both active, cycle " << cycle;
        // The shared count is back at 2, the value it had after the map was laid out, so the next
        // cycle starts from the same state.
        EXPECT_EQ(OrganBlock::Index, 2);
        // After 5.2 s the activation time has run out and the cooling has begun, which coolCD
        // above 0 shows. The red tint lasts until the trigger stands again.
        tick(5.2f, 0.1f);
        for (const auto& b : {first, second}) {
            EXPECT_GT(b->coolCD, 0) << "cooling, cycle " << cycle;
            EXPECT_EQ(b->armature->getColor(), (engine::Color3B{255, 48, 48}));
        }
        tick(30.f, 0.1f);
        EXPECT_NEAR(first->getHp() / full, 0.5, 0.05);
        tick(31.f, 0.1f);
        for (const auto& b : {first, second}) {
            EXPECT_TRUE(b->getCanBeAttacked()) << "cycle " << cycle;
            EXPECT_DOUBLE_EQ(b->getHp(), full);
            EXPECT_EQ(b->armature->getColor(), (engine::Color3B{255, 255, 255}));
        }
    }
    BlockMng::reset();
    // Index and list are static, so a reset has to empty both, or the triggers of the next map
    // would join this pair's group.
    EXPECT_EQ(OrganBlock::Index, 0);
    EXPECT_EQ(OrganBlock::list.size(), 0u);
}

class LeverTest : public ObstacleKindsTest {
protected:
    // Track 1 along row 6 from 61 to 64, the cart on 61, the lever on 56 and, with `tower`, a hero on
    // the cart's cell.
    void layOutTrack(bool tower)
    {
        // The path stays in column 1 from row 12 to row 10, clear of the track and the lever.
        battletest::MapDraft draft{{{121, 101}}};
        draft.tracks[1] = {61, 64};
        draft.levers = {56};
        draft.records[61] = {{"Block", "flag"}};
        if (tower)
            draft.records[61]["Tower"] = battletest::presetTower(1);
        // The lever is looked up after initBlock, once the map's records have become obstacles.
        // The helper returns void because a failed ASSERT returns without a value.
        ASSERT_TRUE(createMap(draft).ok());
        GameMap::initBlock();
        lever = std::dynamic_pointer_cast<LeverBlock>(at(56));
        ASSERT_TRUE(lever);
        GameScene::setStatus(GameScene::GS_Start);
    }
    // Answers whether the lever took the touch, not whether something rolls: without a tower the
    // tap is taken and nothing moves. A refused touch gets no touchEnded.
    bool tap()
    {
        const auto world = lever->armature->convertToWorldSpaceAR({0, 0});
        if (!lever->touchBegan(world))
            return false;
        lever->touchEnded();
        return true;
    }
    std::shared_ptr<LeverBlock> lever;
};

TEST_F(LeverTest, ATapRollsTheTowerToTheTracksEndAndTheNextBringsItBack)
{
    layOutTrack(true);
    auto tower = GridTable.find(61)->getTower();
    ASSERT_TRUE(tower);
    ASSERT_TRUE(tap());
    EXPECT_TRUE(lever->isMoving());
    // The first cell reads as road as soon as the trip begins, yet the tower stays listed under it
    // until it arrives. On the way the cell's type and its tower therefore disagree.
    EXPECT_EQ(GridTable.find(61)->getGridType(), Grid::TYPE_Road);
    EXPECT_FALSE(tap()) << "refused during the trip";
    tick(4.f);
    EXPECT_FALSE(lever->isMoving());
    // Comparing with the pointer taken before the tap shows that the same tower moved and that no
    // new one was made at 64.
    EXPECT_EQ(GridTable.find(64)->getTower(), tower);
    EXPECT_EQ(GridTable.find(64)->getGridType(), Grid::TYPE_Tower);
    EXPECT_FALSE(GridTable.find(61)->getTower()) << "the first cell is empty road";
    EXPECT_EQ(GridTable.find(61)->getGridType(), Grid::TYPE_Road);
    // The sprite and the cart are separate nodes, and each must end exactly on the cell, not just
    // near it.
    EXPECT_EQ(tower->towerSprite->getPosition(), GridTable.find(64)->getPosition());
    EXPECT_EQ(BlockMng::towerPosAll[0].cart->getPosition(), GridTable.find(64)->getPosition());
    // The direction follows from where the cart stands: the first tap goes from 61 to 64, this one
    // from 64 to 61.
    ASSERT_TRUE(tap());
    tick(4.f);
    EXPECT_EQ(GridTable.find(61)->getTower(), tower);
    EXPECT_FALSE(GridTable.find(64)->getTower());
}

TEST_F(LeverTest, WithoutATowerOrAfterGameOverNothingRolls)
{
    layOutTrack(false);
    EXPECT_TRUE(tap()) << "the tap is taken";
    EXPECT_FALSE(lever->isMoving());
    // The second layout replaces the map, and `lever` now points to the new map's lever.
    layOutTrack(true);
    ASSERT_TRUE(tap());
    // After 0.5 s the cart is still on its way, so the stop leaves it in mid-trip and isMoving
    // stays true.
    tick(0.5f);
    const auto where = GridTable.find(61)->getTower()->towerSprite->getPosition();
    GameScene::setStatus(GameScene::GS_Over);
    tick(2.f);
    EXPECT_EQ(GridTable.find(61)->getTower()->towerSprite->getPosition(), where) << "game over stops the cart";
    EXPECT_TRUE(lever->isMoving());
    EXPECT_FALSE(lever->touchBegan(lever->armature->convertToWorldSpaceAR({0, 0})));
}

}  // namespace
