// TowerMng: the registry's life cycle, the line-up's average level, the voice throttle, power to all
// towers, the monster questions and the strikes on a host's target.
#include "Tower/TowerMng.hpp"

#include "account/TowerCollection.hpp"
#include "core/BattleHelpers.hpp"
#include "tests/support/RecordingTower.hpp"
#include "tests/tower/TowerTestSupport.hpp"

using namespace towertest;
using testsupport::RecordingTower;

namespace {

// Exercises the tower manager's static functions against real towers, recording hosts and a
// registry of test monsters. The manager's list, counters and sound flag are static, and beams,
// bolts and the voice throttle all sit in BulletLayer::bulletList, so several tests count that
// list before and after a call. Strikes are checked through the hits each monster or unit
// recorded, and through callbacks that are handed the survivors. Delayed effects need ticks
// between the call and the check.
class TowerMngTest : public TowerTest {
protected:
    // The line-up test fills the account's static hero data, which has to be emptied so that it
    // does not reach later tests.
    void TearDown() override
    {
        PlayerData::resetTowers();
        TowerTest::TearDown();
    }
    // Monsters are added in map coordinates while many of the manager's functions take world
    // points; this adds the map's offset, so that both can be written with the same numbers.
    static engine::Vec2 world(engine::Vec2 p) { return {p.x + Global::diffX, p.y + Global::diffY}; }
};

}  // namespace

TEST_F(TowerMngTest, TheAverageLevelDividesByFiveHoweverManyHeroesTheLineUpHolds)
{
    // The team entries point at heroes by id. The levels add up to 91, which five does not divide,
    // so the rounding shows: 18.2 becomes 18, whereas dividing by the three heroes would give 30.
    const auto list = engine::Json::parse(R"([{"id": 1, "no": "T0101", "lvl": 30}, {"id": 2, "no": "T0101", "lvl": 30},
                                              {"id": 3, "no": "T0101", "lvl": 31}])");
    const auto team = engine::Json::parse(R"([{"pos": 1, "id": 1}, {"pos": 2, "id": 2}, {"pos": 3, "id": 3}])");
    PlayerData::updateTower(&list, &team);
    ASSERT_EQ(PlayerData::getMainTowerTeam().size(), 3u);
    TowerMng::load();
    EXPECT_EQ(TowerMng::averageTowerLevel, 18) << "91 / 5, rounded down";
}

TEST_F(TowerMngTest, TheLifeCycleEmptiesTheListAndDropsTheLayerOnlyAtTheExit)
{
    auto a = build(2, 3);
    auto b = build(3, 3);
    ASSERT_TRUE(TowerMng::soundFlag);
    // Game over sets the count to 0 and stops the towers but keeps the list, so towerNumber and
    // towers.size() differ from here until the reset.
    TowerMng::gameOverClear();
    EXPECT_EQ(TowerMng::towers.size(), 2u);
    EXPECT_EQ(TowerMng::towerNumber, 0);
    EXPECT_FALSE(a->isUpdating());
    EXPECT_TRUE(a->towerSprite->getParent()) << "game over leaves the towers on screen";

    // The reset also takes each tower's sprite off its parent and frees its build cell. The local
    // pointers keep the towers alive, so both can still be checked.
    TowerMng::reset();
    EXPECT_EQ(TowerMng::towers.size(), 0u);
    EXPECT_FALSE(TowerMng::soundFlag);
    EXPECT_EQ(b->towerSprite->getParent(), nullptr);
    EXPECT_EQ(b->getGrid()->getTower(), nullptr);
    EXPECT_TRUE(TowerMng::mInstance);

    // A tower is built again so that clear has something to empty; unlike reset, it also drops the
    // layer instance.
    build(4, 3);
    TowerMng::clear();
    EXPECT_EQ(TowerMng::towers.size(), 0u);
    EXPECT_EQ(TowerMng::towerNumber, 0);
    EXPECT_EQ(TowerMng::mInstance, nullptr);
    EXPECT_FALSE(TowerMng::soundFlag);
}

TEST_F(TowerMngTest, TheVoiceThrottleWaitsWhileTheProjectileLayerIsPaused)
{
    TowerMng::musicFlagChange();
    ASSERT_TRUE(TowerMng::soundFlag);
    // The throttle counts the projectile layer's time. The 3 s spent paused do not count, and it
    // ends between 1.9 and 2.1 s of running time.
    BulletLayer::pause();
    tick(3);
    EXPECT_TRUE(TowerMng::soundFlag);
    BulletLayer::resume();
    tick(1.9f);
    EXPECT_TRUE(TowerMng::soundFlag);
    tick(0.2f);
    EXPECT_FALSE(TowerMng::soundFlag);
}

TEST_F(TowerMngTest, PowerForAllGoesByTheBarToLevelThreeTowersOfTheAttackType)
{
    // One tower that qualifies and three that each miss a single condition: the attack type, the
    // level, or still standing.
    auto magic = build(2, 3, 3, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Magic");
    auto physical = build(3, 3, 3);
    auto low = build(4, 3, 2, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Magic");
    auto sold = build(5, 3, 3, {"TestMain", "TestOff", "TestHelm"}, "TestHero_Magic");
    sold->sell();
    TowerMng::addPowerToTowers(50, 2);
    EXPECT_TRUE(magic->energyBarUI) << "through the bar";
    tick(1.5f);
    // The bar fills in steps of 50 / 27, and 28 of them are taken, so the tower ends at about
    // 51.85 and not at 50.
    EXPECT_NEAR(magic->getNowPower(), 50.0 * 28 / 27, 1e-9) << "28 steps of a 27th";
    EXPECT_EQ(physical->getNowPower(), 0);
    EXPECT_EQ(low->getNowPower(), 0);
    EXPECT_EQ(sold->getNowPower(), 0);
    // Without arguments the attack type is not asked for. One tower starts from 0 and the other
    // from about 51.85, yet both end at 100, so power stops there.
    TowerMng::addPowerToTowers();
    tick(1.5f);
    EXPECT_NEAR(physical->getNowPower(), 100, 1e-9);
    EXPECT_NEAR(magic->getNowPower(), 100, 1e-9);
}

TEST_F(TowerMngTest, MonsterQuestionsRefuseHidersAndTheSkyToGroundSkills)
{
    monsters.add(1, {100, 100}).flying = true;
    monsters.add(2, {300, 300}).hidden = true;
    monsters.add(3, {500, 500});
    // The second argument says whether the skill reaches flying monsters, the third is the hero
    // type. Only the flying monster's answer depends on the former here.
    EXPECT_FALSE(TowerMng::judgeMonsterCanAttack(1, 0, 1));
    EXPECT_TRUE(TowerMng::judgeMonsterCanAttack(1, 1, 1));
    EXPECT_FALSE(TowerMng::judgeMonsterCanAttack(2, 1, 1));
    EXPECT_TRUE(TowerMng::judgeMonsterCanAttack(3, 0, 1));
    EXPECT_FALSE(TowerMng::judgeMonsterCanAttack(9, 1, 1)) << "not registered";
    // A hider of class 101: the hero type that counters that class sees it, the others do not.
    monsters.find(2)->hideType = 101;
    EXPECT_TRUE(TowerMng::judgeMonsterCanAttack(2, 1, 2));
    EXPECT_FALSE(TowerMng::judgeMonsterCanAttack(2, 1, 1));
    // Asked at the hider's very own point; the search takes no hero type, so no counter can reveal
    // it.
    EXPECT_FALSE(TowerMng::findAnotherMonsterToAttack(world({300, 300}), 1)) << "the search sees no hider";
    // The monster stays registered with 0 hit points, so this refusal comes from its health and
    // not from a missing entry.
    monsters.find(3)->hp = 0;
    EXPECT_FALSE(TowerMng::monsterCanAttack(3));
}

TEST_F(TowerMngTest, AnotherMonsterMustLieLessThanOneCellFromThePoint)
{
    const float cell = Global::gridWidth;
    // Exactly one cell away, which is already too far: the distance must be strictly smaller.
    monsters.add(1, {100 + cell, 100});
    // Near enough at half a cell, so only its hiding keeps it out. Without it, the next check
    // could not tell hiding from distance.
    monsters.add(2, {100, 100 + 0.5f * cell}).hidden = true;
    EXPECT_EQ(TowerMng::findAnotherMonsterToAttack(world({100, 100}), 1), std::nullopt);
    monsters.add(3, {100, 100 - 0.9f * cell});
    EXPECT_EQ(TowerMng::findAnotherMonsterToAttack(world({100, 100}), 1), 3);
    // The same monster at the same place is lost once it flies, because the last argument is 0.
    monsters.find(3)->flying = true;
    EXPECT_EQ(TowerMng::findAnotherMonsterToAttack(world({100, 100}), 0), std::nullopt);
}

TEST_F(TowerMngTest, AStrikeOnADeadTargetTakesAMonsterNearItsLastPointOrNothing)
{
    auto host = RecordingTower::create();
    monsters.add(5, {200, 200}, 50);   // the host's attack of 100 kills it
    std::vector<int> survivors;
    // The callback gets the monsters that live through a strike, which is how the test tells a
    // kill from a hit.
    auto onMonster = [&](int uuid, int) { survivors.push_back(uuid); };
    // Monster 4 was never added, which counts as dead. The search then starts at the last point,
    // and monster 5 lies far more than a cell from it.
    EXPECT_FALSE(TowerMng::towerAttackTarget(*host, AttackFlagMonster, TowerTarget::ofMonster(4), world({0, 0}), 1, 1,
                                             "", 1, onMonster))
        << "dead, and nothing near its last point";
    // Now the last point is 10 away from monster 5, which takes the blow meant for monster 4.
    EXPECT_TRUE(TowerMng::towerAttackTarget(*host, AttackFlagMonster, TowerTarget::ofMonster(4), world({210, 200}), 1,
                                            1, "", 1, onMonster));
    ASSERT_EQ(monsters.find(5)->hits.size(), 1u);
    EXPECT_FALSE(monsters.find(5)->hits[0].fixed) << "damage mode 1 rolls";
    EXPECT_TRUE(survivors.empty()) << "a kill clears the target instead";
    // The one call is the clearing after the kill; the failed strike before it left the host's
    // target alone.
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "setTarget"), 1);

    monsters.add(6, {400, 400}, 1e6);
    // A living target needs no last point, so none is passed.
    EXPECT_TRUE(TowerMng::towerAttackTarget(*host, AttackFlagMonster, TowerTarget::ofMonster(6), std::nullopt, 2, 1, "",
                                            0, onMonster));
    ASSERT_EQ(monsters.find(6)->hits.size(), 1u);
    EXPECT_TRUE(monsters.find(6)->hits[0].fixed) << "any other mode deals fixed damage";
    EXPECT_EQ(survivors, std::vector<int>{6});
}

TEST_F(TowerMngTest, AStrikeOnAUnitTargetGoesToTheUnitItselfAndAGoneUnitIsNoTarget)
{
    auto t = build(2, 3, 3);   // 100 physical attack at level 3
    // Stopped so that the tower attacks only when the test calls for it.
    t->stopUpdate();
    int survived = 0;
    int lastState = -1;
    auto onUnit = [&](TowerHost&, int state) {
        ++survived;
        lastState = state;
    };
    auto unit = RecordingTower::create();
    // The answer the unit gives to a rolled strike: not killed, with state 1, which the callback
    // must then receive.
    unit->strikeAnswer = {false, 1};
    // An arena unit (flag 4), rolled: the unit rolls the strike itself and survives a critical.
    EXPECT_TRUE(TowerMng::towerAttackTarget(*t, AttackFlagArena, TowerTarget::ofTower(unit), std::nullopt, 2, 1,
                                            "hitFx", 1, {}, {}, 0.5, onUnit));
    ASSERT_EQ(unit->struck.size(), 1u);
    EXPECT_EQ(unit->struck[0].attacker, t.get());
    EXPECT_EQ(unit->struck[0].slot, 1);
    EXPECT_EQ(unit->struck[0].hit, 2);
    EXPECT_DOUBLE_EQ(unit->struck[0].rate, 0.5);
    EXPECT_EQ(unit->struck[0].hitEffect, "hitFx");
    EXPECT_EQ(survived, 1);
    EXPECT_EQ(lastState, 1);

    // Fixed damage is the host's own for the hit and slot; a kill clears the host's target.
    t->setTarget(TowerTarget::ofTower(unit));
    unit->killedByHurt = true;
    EXPECT_TRUE(TowerMng::towerAttackTarget(*t, AttackFlagArena, TowerTarget::ofTower(unit), std::nullopt, 1, 1, "",
                                            0, {}, {}, 1, onUnit));
    ASSERT_EQ(unit->struck.size(), 2u);
    // Fixed damage reaches the unit with hit 0, and the amount is already worked out from hit 1
    // and slot 1.
    EXPECT_EQ(unit->struck[1].hit, 0);
    EXPECT_DOUBLE_EQ(unit->struck[1].amount, t->getDamage(1, 1));
    EXPECT_GT(unit->struck[1].amount, 0);
    // Still 1 from the first strike: a killed unit is not handed to the callback.
    EXPECT_EQ(survived, 1);
    EXPECT_TRUE(t->getTarget().empty());

    // A tower of the own line (flag 3) is struck the same way: a battle tower takes nothing.
    auto other = build(4, 3, 1);
    EXPECT_TRUE(TowerMng::towerAttackTarget(*t, AttackFlagTower, TowerTarget::ofTower(other), std::nullopt, 1, 1, "",
                                            0, {}, {}, 1, onUnit));
    EXPECT_EQ(survived, 2);

    // A target does not own its unit. Resetting the test's pointer ends the unit, and the strike
    // then returns false without calling back. A target that kept the unit alive would fail here.
    const auto gone = TowerTarget::ofTower(unit);
    unit.reset();
    EXPECT_FALSE(TowerMng::towerAttackTarget(*t, AttackFlagArena, gone, std::nullopt, 1, 1, "", 0, {}, {}, 1, onUnit));
    EXPECT_EQ(survived, 2);
}

TEST_F(TowerMngTest, ACircleWithNoDamageOnlyHandsTheMonstersInRangeOver)
{
    auto host = RecordingTower::create();
    monsters.add(1, {100, 100});
    monsters.add(2, {150, 100});
    monsters.add(3, {400, 100});
    std::vector<int> handed;
    // This centre is in map coordinates, like the monsters, so it is not passed through world().
    // With a radius of 60, monster 2 at 50 is inside and monster 3 at 300 is not.
    TowerMng::attackAllByPtWithDamage(*host, {100, 100}, 0, 1, "", 60, [&](int uuid, int) { handed.push_back(uuid); });
    EXPECT_EQ(handed, (std::vector<int>{1, 2}));
    EXPECT_EQ(monsters.totalHits(), 0);
    handed.clear();
    // With damage, the callback is only for survivors. 2000 kills both monsters, so the hits are
    // counted on the monsters and nothing is handed over.
    TowerMng::attackAllByPtWithDamage(*host, {100, 100}, 2000, 3, "", 60, [&](int uuid, int) { handed.push_back(uuid); });
    EXPECT_EQ(monsters.totalHits(), 2);
    EXPECT_EQ(monsters.find(1)->hits[0].slot, 3);
    EXPECT_TRUE(handed.empty()) << "both died";
}

TEST_F(TowerMngTest, BulletsFlyToEveryMonsterInRangeAndStrikeOnArrival)
{
    auto host = RecordingTower::create();
    monsters.add(1, {100, 100});
    monsters.add(2, {160, 100});
    monsters.add(3, {400, 100});
    std::vector<int> handed;
    // The radius is 100 around the first monster: the second, 60 away, gets a bullet and the
    // third, 300 away, does not.
    TowerMng::attackAllByBulletWithDamage(*host, "TestEffectFront", 0.1f, world({100, 100}), true, 30, 2, "", 100,
                                          [&](int uuid, int) { handed.push_back(uuid); });
    EXPECT_EQ(monsters.totalHits(), 0) << "nothing before the bullets land";
    tick(0.5f);
    ASSERT_EQ(monsters.find(1)->hits.size(), 1u);
    ASSERT_EQ(monsters.find(2)->hits.size(), 1u);
    EXPECT_DOUBLE_EQ(monsters.find(2)->hits[0].amount, 30);
    EXPECT_EQ(monsters.find(2)->hits[0].slot, 2);
    EXPECT_TRUE(monsters.find(3)->hits.empty());
    // Only the number is checked, since the callbacks come as the bullets land and their order is
    // not the point here.
    EXPECT_EQ(handed.size(), 2u);
}

TEST_F(TowerMngTest, ALineStrikesEveryBoxItCrossesAndKeepsTheTarget)
{
    auto host = RecordingTower::create();
    // The line starts at the host's own position, so this is set in world coordinates like the end
    // point.
    host->position = world({100, 100});
    monsters.add(1, {200, 100}, 10);   // on the line, dies
    // Its centre is 10 above the line, so it is hit only because the monster's box counts and not
    // just its centre.
    monsters.add(2, {300, 110});       // its box reaches the line
    monsters.add(3, {300, 200});       // off the line
    std::vector<int> handed;
    TowerMng::attackAllByLine(*host, world({500, 100}), 1, 20, "", [&](int uuid, int) { handed.push_back(uuid); });
    EXPECT_EQ(monsters.find(1)->hits.size(), 1u);
    EXPECT_EQ(monsters.find(2)->hits.size(), 1u);
    EXPECT_TRUE(monsters.find(3)->hits.empty());
    // Monster 1 had 10 hit points against 20 damage and died, so only monster 2 is handed over.
    EXPECT_EQ(handed, std::vector<int>{2});
    // Even the kill leaves the host's target alone, unlike a strike made through
    // towerAttackTarget.
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "setTarget"), 0);
}

TEST_F(TowerMngTest, PowerByBeamArrivesAfterTheDelayAndNotBefore)
{
    auto t = build(3, 3, 3);
    t->stopUpdate();
    engine::ArmatureData line;
    line.name = "TestEffectFront";
    line.movements = {{"Beam", 30, true, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({line}, "Eff/Test/TestEffectFront/TestEffectFront.ExportJson");
    const engine::Vec2 start = world({100, 600});
    const size_t before = BulletLayer::bulletList.size();   // the build voice's throttle holder
    // The amount is 30 with no attack type asked for, and the last argument is the delay in
    // seconds before the power is given.
    TowerMng::addPowerToTowers(30, std::nullopt, "TestEffectFront", start, 0.5);
    ASSERT_EQ(BulletLayer::bulletList.size(), before + 1);
    // The beam was added last, so it is the list's last entry, behind the throttle's holder.
    auto beam = BulletLayer::bulletList.last()->mValue->value;
    EXPECT_EQ(beam->getPosition(), BulletLayer::mInstance->convertToNodeSpace(start));
    // The beam is one cell long at scale 1, so its scale is the distance in cells; its turn points
    // it from the start to the tower.
    EXPECT_NEAR(beam->getScaleY(), start.distance(t->getWorldPosition()) / Global::gridWidth, 1e-4);
    EXPECT_NEAR(beam->getRotation(), Global::countAngleForUp(start, t->getWorldPosition()), 1e-4);
    tick(0.4f);
    EXPECT_FALSE(t->energyBarUI) << "the power waits for the beam";
    tick(0.2f);
    // At 0.6 s the delay of 0.5 is over; the bar appears and the beam leaves the list in the same
    // stretch of time.
    EXPECT_TRUE(t->energyBarUI);
    EXPECT_EQ(BulletLayer::bulletList.size(), before) << "the beam goes when it delivers";
    tick(1.5f);
    EXPECT_NEAR(t->getNowPower(), 30.0 * 28 / 27, 1e-9);
}

TEST_F(TowerMngTest, ABoltStrikesAtItsFirstMovementEventUnlessClearedFirst)
{
    engine::ArmatureData bolt;
    bolt.name = "TestEffectFront";
    bolt.movements = {{"Bolt", 12, false, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({bolt}, "Eff/Test/TestEffectFront/TestEffectFront.ExportJson");
    auto host = RecordingTower::create();
    monsters.add(1, {200, 200});
    // Set only for the call and taken back right after it: the bolt must keep the flag it found at
    // the start, since it strikes later.
    host->attackFlag = AttackFlagMonster;
    auto handle = TowerMng::thunderAttack(world({100, 100}), world({200, 200}), "TestEffectFront", *host,
                                          TowerTarget::ofMonster(1), 1, "", 0);
    host->attackFlag = AttackFlagNone;
    EXPECT_TRUE(monsters.find(1)->hits.empty()) << "not before the bolt's movement ends";
    tick(0.5f);
    ASSERT_EQ(monsters.find(1)->hits.size(), 1u) << "the flag noted at the start still counts";
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    // A second wait, because a bolt that stayed connected to its movement events could strike
    // again.
    tick(0.5f);
    EXPECT_EQ(monsters.find(1)->hits.size(), 1u);

    auto cleared = TowerMng::thunderAttack(world({100, 100}), world({200, 200}), "TestEffectFront", *host,
                                           TowerTarget::ofMonster(1), 1, "", 0);
    host->attackFlag = AttackFlagMonster;
    // Clearing takes the bolt off the list at once, without waiting for its movement to end.
    cleared->clear();
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u);
    tick(0.5f);
    EXPECT_EQ(monsters.find(1)->hits.size(), 1u);
    (void)handle;
}

TEST_F(TowerMngTest, AFlyingBodyHitsEachMonsterItPassesOnceAndLeavesTheScreen)
{
    engine::ArmatureData body;
    body.name = "testbody";
    body.movements = {{"Idle", 12, true, {}}, {"MoveL", 12, true, {}}};
    engine::ArmatureDataManager::getInstance().addArmatureData({body}, "Monster/testbody/testbody.ExportJson");
    // The flight ends when the body leaves the screen, so the screen size is fixed here to make
    // the time needed known.
    Global::realSize = {640, 960};
    auto t = build(3, 2, 3);
    t->stopUpdate();
    auto skill = TowerSkill::createSkill("TestFlyOut");   // half the damage a hit, 0.5 s a cell
    ASSERT_TRUE(skill);
    // Straight up from the tower: the body starts 100 above it and passes the monster 60 higher.
    const auto p = t->getPosition();
    monsters.add(1, {p.x, p.y + 160});
    // At the same height but 200 to the side, so it shows that the body hits what it touches and
    // not everything it draws level with.
    monsters.add(2, {p.x + 200, p.y + 160});
    const size_t before = BulletLayer::bulletList.size();
    TowerMng::targetFlyOut(*t, *skill, "Monster/testbody/testbody.ExportJson", "testbody", 80, world({p.x, p.y + 100}),
                           1, 1, "");
    ASSERT_EQ(BulletLayer::bulletList.size(), before + 1);
    tick(3.f);
    ASSERT_EQ(monsters.find(1)->hits.size(), 1u) << "several ticks over it, one hit";
    // The damage passed is 80 and the skill gives half of it a hit: 80 * 0.5 = 40.
    EXPECT_DOUBLE_EQ(monsters.find(1)->hits[0].amount, 40);
    EXPECT_EQ(monsters.find(1)->hits[0].slot, 3);
    EXPECT_TRUE(monsters.find(2)->hits.empty());
    // The time to cross the whole screen height: the number of cells in 960 times the seconds a
    // cell takes. The body starts inside the screen and has already flown for 3 s, so this is more
    // than enough.
    const double seconds = 960.0 / Global::gridWidth * skill->getBulletSpeed();
    tick(static_cast<float>(seconds));
    EXPECT_EQ(BulletLayer::bulletList.size(), 0u) << "gone once off the screen (the voice's throttle is over too)";
}
