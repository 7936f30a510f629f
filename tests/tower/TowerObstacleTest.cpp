// Towers against obstacles: the obstacle registry's strike, the focused obstacle as a target, the
// area, line and splash strikes that reach obstacles, and the leap that falls back on an obstacle.
#include "Block/BlockMng.hpp"
#include "Block/BlockMngBattle.hpp"
#include "account/TollgateData.hpp"
#include "Tower/TowerSell.hpp"
#include "battle/Mission.hpp"
#include "battle/SerialKillBonus.hpp"
#include "battle/SkillControl.hpp"
#include "battle/TouchLayer.hpp"
#include "tests/tower/TowerTestSupport.hpp"

#include <algorithm>

using namespace towertest;

namespace {

class TowerObstacleTest : public TowerTest {
protected:
    void SetUp() override
    {
        TowerTest::SetUp();
        BlockMng::create();
    }
    void TearDown() override
    {
        SkillControl::useSkillPoint.reset();
        TouchLayer::clickGrid.reset();
        SerialKillBonus::clear();
        Mission::reset();
        Bonus::reset();
        Fever::speed = 0;
        BlockMng::mHpLevel = 0;
        TollgateData::reset();
        BlockMng::clear();
        GameScene::clickFlag = 0;
        GridTable.clear();
        TowerTest::TearDown();
    }

    // A plain one-cell obstacle (50 hit points, 30 gold) on its own map cell.
    BlockPtr obstacle(int c, int r, const std::string& id = "Level1_1x1ob1")
    {
        auto g = cell(c, r);
        GridTable.insert(g);
        auto b = BlockMng::createOneBlock(static_cast<float>(c - 1) * Global::gridWidth,
                                          static_cast<float>(r - 1) * Global::gridHeight, id, g, 0);
        EXPECT_TRUE(b) << id;
        return b;
    }

    static engine::Vec2 beside(const Tower& t, double cells)
    {
        const auto p = t.getPosition();
        return {p.x + static_cast<float>(cells * Global::gridWidth), p.y};
    }
    static int count(const std::vector<std::string>& calls, const std::string& name)
    {
        return static_cast<int>(std::count(calls.begin(), calls.end(), name));
    }

    static bool listed(const BlockPtr& b)
    {
        for (auto n = BlockMng::blockList.first(); n; n = n->mNext)
            if (n->mValue == b)
                return true;
        return false;
    }

    static long long obstacleKills(const std::string& towerId)
    {
        for (const auto& row : GameData::mReq.data.data_statistics)
            if (row.tower_id == towerId)
                return row.kill_obstacle;
        return 0;
    }
};

}  // namespace

TEST_F(TowerObstacleTest, AStrikeTakesHitPointsAndTheFinalOnePaysCountsAndClearsTheObstacle)
{
    auto t = build(2, 2, 3);
    t->stopUpdate();
    auto b = obstacle(3, 2);
    ASSERT_DOUBLE_EQ(b->getHp(), 50);
    setGold(0);

    // A normal hit (kind 1) takes the fever's 0.2 share once more, in fever or not.
    EXPECT_FALSE(BlockMng::attackBlock(b, 20, 1, "", t.get()));
    EXPECT_DOUBLE_EQ(b->getHp(), 26);
    EXPECT_TRUE(listed(b));
    EXPECT_EQ(t->getNowPower(), 0) << "no kill yet";

    ASSERT_TRUE(BlockMng::clickBlock(b));
    EXPECT_TRUE(BlockMng::attackBlock(b, 30, 1, "", t.get()));
    EXPECT_FALSE(listed(b));
    EXPECT_EQ(GridTable.find(b->containList.front())->getBlock(), nullptr) << "its cell is free again";
    EXPECT_EQ(BlockMng::nowBlock, nullptr) << "the focus goes with it";
    EXPECT_EQ(goldNow(), 30);
    EXPECT_EQ(t->getNowPower(), Global::powerKill);
    EXPECT_EQ(obstacleKills(t->towerID), 1);

    EXPECT_TRUE(BlockMng::attackBlock(b, 30, 1, "", t.get())) << "what is gone counts as down";
    EXPECT_EQ(goldNow(), 30) << "and pays nothing more";

    auto byActive = obstacle(4, 2);
    EXPECT_TRUE(BlockMng::attackBlock(byActive, 500, 3, "", t.get()));
    EXPECT_EQ(t->getNowPower(), Global::powerKill) << "an active skill's kill gives no power";
    auto byNobody = obstacle(5, 2);
    EXPECT_TRUE(BlockMng::attackBlock(byNobody, 500, 1, "", nullptr));
    EXPECT_EQ(goldNow(), 90);
    EXPECT_EQ(obstacleKills(t->towerID), 2);
}

TEST_F(TowerObstacleTest, AFocusedObstacleBetweenTheBlindRangeAndTheRangeComesFirst)
{
    // Range 3.5 cells (280), blind range 1.5 cells (120), measured to the obstacle's cell centres.
    struct Case {
        int column;
        bool taken;
    };
    for (const Case c : {Case{4, true}, Case{3, false}, Case{6, false}}) {
        SCOPED_TRACE(c.column);
        auto t = build(2, 2, 1, {"TestMainBlind", "TestOff", "TestHelm"});
        t->stopUpdate();
        auto b = obstacle(c.column, 2);
        ASSERT_TRUE(BlockMng::clickBlock(b));
        ASSERT_EQ(GameScene::clickFlag, 2);
        monsters.add(9, beside(*t, 1));
        const auto [trigger, found] = t->findTargetForAttack();
        EXPECT_TRUE(found);
        EXPECT_FALSE(trigger);
        if (c.taken) {
            EXPECT_EQ(t->getAttackFlag(), AttackFlagBlock);
            EXPECT_EQ(t->getTarget().block, b);
            EXPECT_EQ(t->getTargetPt(), b->getPosition());
            EXPECT_EQ(t->getTargetObject().block, b);
        } else {
            EXPECT_EQ(t->getAttackFlag(), AttackFlagMonster) << "the turn passes to the monsters";
            EXPECT_EQ(t->getTarget().monsterUUID, 9);
        }
        monsters.kill(9);
        BlockMng::reset();
        TowerMng::reset();
    }
}

TEST_F(TowerObstacleTest, ATowerStrikesItsFocusedObstacleDownAndLetsGoOfIt)
{
    auto t = build(2, 2, 3);   // 100 attack at level 3
    auto b = obstacle(4, 2);
    setGold(0);
    ASSERT_TRUE(BlockMng::clickBlock(b));
    tick(1.5f);
    EXPECT_FALSE(listed(b));
    EXPECT_EQ(goldNow(), 30);
    EXPECT_TRUE(t->getTarget().empty());
    EXPECT_FALSE(t->judgeTargetExist(1));
    EXPECT_EQ(obstacleKills(t->towerID), 1);
    // powerHit for the strike, then powerKill for the kill.
    EXPECT_EQ(t->getNowPower(), Global::powerHit + Global::powerKill);
}

TEST_F(TowerObstacleTest, TheStrikeOnTheTargetAndAreaAndLineStrikesReachObstacles)
{
    auto t = build(2, 2, 3);
    t->stopUpdate();
    auto b = obstacle(5, 2);
    int survived = 0;
    auto onBlock = [&] { ++survived; };

    // The target strike: 60 (the first of two strikes of a level-3 tower whose off hand strikes too);
    // every strike here is a normal hit, so the obstacle takes 1.2 times the damage.
    b->setHp(130);
    t->setTarget(TowerTarget::ofBlock(b));
    EXPECT_TRUE(TowerMng::towerAttackTarget(*t, AttackFlagBlock, t->getTarget(), std::nullopt, 1, 1, "", 1, {},
                                            onBlock));
    EXPECT_DOUBLE_EQ(b->getHp(), 58);
    EXPECT_EQ(survived, 1);
    EXPECT_FALSE(t->getTarget().empty());

    // The circle: damage 0 leaves obstacles alone; a cell within the range is enough.
    TowerMng::attackAllByPtWithDamage(*t, b->getPosition(), 0, 1, "", 60, {}, onBlock);
    EXPECT_DOUBLE_EQ(b->getHp(), 58);
    TowerMng::attackAllByPtWithDamage(*t, {b->getPosition().x + 70, b->getPosition().y}, 20, 1, "", 60, {}, onBlock);
    EXPECT_DOUBLE_EQ(b->getHp(), 58) << "70 from the cell centre is out of a 60 range";
    TowerMng::attackAllByPtWithDamage(*t, {b->getPosition().x + 50, b->getPosition().y}, 20, 1, "", 60, {}, onBlock);
    EXPECT_DOUBLE_EQ(b->getHp(), 34);
    EXPECT_EQ(survived, 2);

    // The line from the tower: past the obstacle's box, then beside it.
    const auto from = t->getWorldPosition();
    TowerMng::attackAllByLine(*t, {from.x, from.y + 300}, 1, 20, "", {}, onBlock);
    EXPECT_DOUBLE_EQ(b->getHp(), 34);
    TowerMng::attackAllByLine(*t, {from.x + 400, from.y}, 1, 20, "", {}, onBlock);
    EXPECT_DOUBLE_EQ(b->getHp(), 10);
    EXPECT_EQ(survived, 3);

    // The kill clears the target.
    ASSERT_DOUBLE_EQ(t->getDamage(1, 1), 60);
    EXPECT_TRUE(TowerMng::towerAttackTarget(*t, AttackFlagBlock, t->getTarget(), std::nullopt, 1, 1, "", 1, {},
                                            onBlock));
    EXPECT_FALSE(listed(b));
    EXPECT_TRUE(t->getTarget().empty());
    EXPECT_EQ(survived, 3);
}

TEST_F(TowerObstacleTest, SplashOnObstaclesStrikesTheHitOneInFullAndItsNeighboursByShare)
{
    auto t = build(2, 6, 3);
    t->stopUpdate();
    auto hit = obstacle(4, 6);
    auto near = obstacle(5, 6);   // one cell away: on the edge of the one-cell splash
    auto far = obstacle(6, 6);
    auto splash = TowerSkill::createSkill("TestSplash");   // splash share 0.5
    auto plain = TowerSkill::createSkill("TestNormal");
    ASSERT_TRUE(splash && plain);

    plain->suptteringBlockWithTarget(hit->getPosition(), 40, *t, hit, 1);
    EXPECT_DOUBLE_EQ(hit->getHp(), 50) << "a skill without splash does nothing at all";

    splash->suptteringBlockWithTarget(hit->getPosition(), 40, *t, hit, 1);
    EXPECT_DOUBLE_EQ(hit->getHp(), 10);
    EXPECT_DOUBLE_EQ(near->getHp(), 30);
    EXPECT_DOUBLE_EQ(far->getHp(), 50);
}

TEST_F(TowerObstacleTest, ALeapWithNoMonsterAtThePointTakesAnObstacleThere)
{
    auto t = build(3, 4, 3, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Leap");   // damage range 1 cell
    auto& hero = script(*t);
    auto b = obstacle(5, 4);
    t->nowPower = 100;
    ASSERT_TRUE(t->useSkill(0, engine::Vec2{b->getPosition().x + 30, b->getPosition().y}));
    EXPECT_EQ(t->getIsSkilling(), 1);
    EXPECT_EQ(t->getAttackFlag(), AttackFlagBlock);
    EXPECT_EQ(t->getTarget().block, b);
    EXPECT_EQ(t->getTargetPt(), b->getPosition()) << "the leap lands on the obstacle";
    EXPECT_EQ(count(hero.calls, "setSkillPosition"), 1);
    EXPECT_EQ(t->getNowPower(), 0);
}

TEST_F(TowerObstacleTest, AMenuCastAtTheTargetedObstacleKeepsItsCostSpentAndStrikesIt)
{
    auto t = build(2, 2, 3, {"TestMain", "TestOff", "TestHelm60"});   // cost 60, ChangeTarget 1, one play
    auto& hero = script(*t);
    auto b = obstacle(4, 2);
    b->setHp(1e6);
    ASSERT_TRUE(BlockMng::clickBlock(b));
    tick(0.2f);
    ASSERT_EQ(t->getAttackFlag(), AttackFlagBlock) << "the tower took its focused obstacle";

    t->nowPower = 100;
    TouchLayer::clickGrid = t->getGrid();
    TowerSell::onClickSkillBtn();
    ASSERT_EQ(SkillControl::useSkillPoint, GridTable.find(b->containList.front())->getPosition())
        << "the menu aims at the obstacle's cell";
    EXPECT_EQ(t->getIsSkilling(), 1);
    EXPECT_DOUBLE_EQ(t->getNowPower(), 40) << "the cast's own 2 is refused at 100, then 60 goes";

    for (int frame = 0; frame < 120 && t->getIsSkilling() == 1; ++frame)
        tick(1.f / 60.f);
    EXPECT_EQ(t->getIsSkilling(), 0);
    EXPECT_EQ(count(hero.calls, "skill1"), 1);
    EXPECT_LT(b->getHp(), 1e6) << "the skill struck the obstacle";
    EXPECT_DOUBLE_EQ(t->getNowPower(), 40) << "an aimed cast gives nothing back";
    EXPECT_TRUE(t->isUpdating());
}

TEST_F(TowerObstacleTest, ADestroyedObstacleCountsForTheAwardsAndTheLastPlainOneClearsTheMap)
{
    auto t = build(2, 2, 3);
    t->stopUpdate();
    Mission::missions = {std::make_shared<Mission>("TG004", "", ""), std::make_shared<Mission>("TG021", "1", "")};
    Bonus::bonuses = {std::make_shared<Bonus>("Bonus2", "", ""), std::make_shared<Bonus>("Bonus4", "", "")};
    auto& cleanUp = *Mission::missions[0];
    ASSERT_EQ(cleanUp.getKind(), 4);
    SerialKillBonus::init();
    // Obstacle kills of kind 1 count in the obstacle window award (masks 2 and 7), not in those of
    // skill or strike kills.
    auto windowKills = [] {
        int n = 0;
        for (int v : SerialKillBonus::time_limit[{2, 7}].vArray)
            n += v;
        return n;
    };
    auto a = obstacle(3, 2);
    auto b = obstacle(4, 2);

    EXPECT_FALSE(BlockMng::attackBlock(a, 10, 2, "", t.get()));
    EXPECT_EQ(windowKills(), 0) << "a survivor is no kill";
    EXPECT_TRUE(BlockMng::attackBlock(a, 500, 2, "", t.get()));
    EXPECT_EQ(windowKills(), 1);
    EXPECT_EQ((SerialKillBonus::for_ever[{2, 4}].value), 0) << "an obstacle kill is of kind 1";
    EXPECT_EQ((SerialKillBonus::for_ever[{2, 2}].value), 0);
    EXPECT_EQ(cleanUp.getFlag(), Mission::UnderWay) << "one plain obstacle is left";
    EXPECT_FALSE(BlockMng::mClearAllBlock);

    EXPECT_TRUE(BlockMng::attackBlock(b, 500, 3, "", nullptr));
    EXPECT_EQ(windowKills(), 2) << "whoever strikes it";
    EXPECT_EQ(cleanUp.getFlag(), Mission::Achieved);
    EXPECT_EQ(Mission::missions[1]->getFlag(), Mission::UnderWay) << "other kinds are not concerned";
    EXPECT_EQ(Bonus::bonuses[0]->getFlag(), 1);
    EXPECT_EQ(Bonus::bonuses[1]->getFlag(), 0);
    EXPECT_TRUE(BlockMng::mClearAllBlock);

    // After a game over the awards are closed; a new layout looks for the last obstacle again.
    SerialKillBonus::clear();
    BlockMng::reset();
    EXPECT_FALSE(BlockMng::mClearAllBlock);
    auto c = obstacle(5, 2);
    EXPECT_TRUE(BlockMng::attackBlock(c, 500, 1, "", t.get()));
    EXPECT_EQ(windowKills(), 0);
}

TEST_F(TowerObstacleTest, AFeverNormalHitMayChainLightningToTheNeighboursOfItsObstacle)
{
    auto t = build(2, 2, 3);
    t->stopUpdate();
    auto hit = obstacle(3, 2);
    auto near = obstacle(4, 2);     // one cell from the struck one
    auto next = obstacle(6, 2);     // two cells on from its neighbour, three from the struck one
    auto far = obstacle(8, 5);      // out of every bolt's reach
    for (const auto& b : {hit, near, next, far})
        b->setHp(1e6);
    auto lost = [](const BlockPtr& b) { return 1e6 - b->getHp(); };

    // Out of a fever a normal hit never calls lightning.
    for (int i = 0; i < 20; ++i)
        BlockMng::attackBlock(hit, 10, 1, "", t.get());
    EXPECT_DOUBLE_EQ(lost(near), 0);

    Fever::speed = 1;  // a fever runs
    for (int i = 0; i < 40; ++i)
        BlockMng::attackBlock(hit, 10, 1, "", t.get());
    tick(1.f);  // each target is struck when its bolt has played
    const double bolts = lost(near) / 2;   // 10 x ShinyDamge each
    EXPECT_GT(bolts, 3) << "about three in ten hits call it";
    EXPECT_LT(bolts, 25);
    EXPECT_DOUBLE_EQ(bolts, std::round(bolts));
    EXPECT_DOUBLE_EQ(lost(next), lost(near)) << "each bolt jumps on from the neighbour";
    EXPECT_DOUBLE_EQ(lost(far), 0);
    EXPECT_DOUBLE_EQ(lost(hit), 60 * 12) << "the struck obstacle takes no bolt of its own";

    // A trigger-skill hit calls none, and a bolt (of kind 2) starts no further chain.
    const double before = lost(near);
    for (int i = 0; i < 20; ++i)
        BlockMng::attackBlock(hit, 10, 2, "", t.get());
    EXPECT_DOUBLE_EQ(lost(near), before);
}

TEST_F(TowerObstacleTest, InAnEndlessBattleEveryObstacleKindTakesTheEndlessLevel)
{
    // Plain box: (50 + 250 x level) x ObstacleHP; the test interactive one: (100 + 10 x level) x ObstacleHP.
    TollgateData::setTollgate(10001);
    ASSERT_TRUE(GameScene::IsInfinite());
    ASSERT_TRUE(TollgateData::getCurrentCsv());
    const double factor = TollgateData::getCurrentCsv()->ObstacleHP;
    BlockMng::mHpLevel = 2.5;
    auto plain = obstacle(3, 2);
    auto interactive = obstacle(5, 2, "TestInteraction_1ob");
    ASSERT_TRUE(plain && interactive);
    ASSERT_EQ(interactive->getIfCanInteraction(), 1);
    EXPECT_DOUBLE_EQ(plain->getHp(), (50 + 250 * 2.5) * factor);
    EXPECT_DOUBLE_EQ(interactive->getHp(), (100 + 10 * 2.5) * factor);
}
