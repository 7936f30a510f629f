// The fight: targeting with the lord rule and the fallback rows, energy, damage with its critical
// rules, the statuses skills lay on units, death, and the report's timing.
#include "tests/pvp/PVPTestSupport.hpp"

#include "Tower/HeroCommon.hpp"
#include "Tower/TowerBuff.hpp"
#include "Tower/TowerBuffSkill.hpp"
#include "Tower/TowerSkill.hpp"
#include "account/Equip.hpp"
#include "account/Formula.hpp"
#include "battle/BulletLayer.hpp"
#include "core/Global.hpp"
#include "engine/Events.hpp"
#include "engine/LayoutReader.hpp"

#include <algorithm>
#include <utility>
#include <vector>

using namespace pvptest;

TEST_F(PVPTest, ALordKeepsToTheAimedLordHoweverNearASoldierStands)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 5), fiveOf("T0101", 10, 5, 5)));
    const auto lord = unit(1, 2, 0);
    // A soldier of the aimed army right beside the lord.
    unit(2, 2, 4)->setPosition(lord->getPosition() + engine::Vec2{5, 0});
    PVPPlayerTestAccess::aim(*lord, 2, -1);
    ASSERT_TRUE(PVPPlayerTestAccess::search(*lord));
    EXPECT_EQ(lord->getTargetArmyID(), 2);
    EXPECT_EQ(lord->getTargetIdNumber(), 0);
    // A soldier takes the nearest.
    const auto soldier = unit(1, 2, 1);
    unit(2, 2, 4)->setPosition(soldier->getPosition() + engine::Vec2{5, 0});
    PVPPlayerTestAccess::aim(*soldier, 2, -1);
    ASSERT_TRUE(PVPPlayerTestAccess::search(*soldier));
    EXPECT_EQ(soldier->getTargetIdNumber(), 4);
    // Once the lord is gone, the lord takes the nearest soldier too.
    pvpRegistry(2).remove(2, 0);
    unit(2, 2, 4)->setPosition(lord->getPosition() + engine::Vec2{5, 0});
    PVPPlayerTestAccess::aim(*lord, 2, -1);
    ASSERT_TRUE(PVPPlayerTestAccess::search(*lord));
    EXPECT_EQ(lord->getTargetIdNumber(), 4);
}

TEST_F(PVPTest, BeginningTheFightAimsAtTheSameArmyAndTheSameSoldier)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 7), fiveOf("T0101", 10, 5, 3)));
    PVPControl::beginFight();
    EXPECT_TRUE(PVPControl::isStart());
    EXPECT_EQ(unit(1, 3, 0)->getTargetArmyID(), 3);
    EXPECT_EQ(unit(1, 3, 0)->getTargetIdNumber(), 0);
    EXPECT_EQ(unit(1, 3, 2)->getTargetIdNumber(), 2);
    EXPECT_EQ(unit(1, 3, 7)->getTargetIdNumber(), 2) << "7 aims at 2";
    EXPECT_EQ(unit(1, 3, 5)->getTargetIdNumber(), 1) << "the opponent's army has no soldier 5";
    EXPECT_TRUE(unit(1, 3, 5)->isTicking());
}

TEST_F(PVPTest, AWipedOutArmyLeadsToTheFirstOfItsFallbackRow)
{
    struct Case {
        int aimed;
        std::vector<int> wiped;
        int expected;
    };
    const Case cases[] = {
        {1, {1}, 2}, {2, {2}, 1}, {3, {3}, 2}, {4, {4}, 3}, {5, {5}, 4},
        {3, {3, 2}, 4}, {4, {4, 3, 5}, 2}, {5, {5, 4, 3, 2}, 1}, {1, {1, 2, 3}, 4},
    };
    for (const auto& c : cases) {
        PVPControl::reset();
        ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 2), fiveOf("T0101", 10, 5, 2)));
        for (int army : c.wiped)
            wipe(2, army);
        const auto lord = unit(1, c.aimed, 0);
        PVPPlayerTestAccess::aim(*lord, c.aimed, -1);
        ASSERT_TRUE(PVPPlayerTestAccess::search(*lord)) << c.aimed;
        EXPECT_EQ(lord->getTargetArmyID(), c.expected) << "aimed " << c.aimed;
    }
}

TEST_F(PVPTest, AWalkOfAUnitsEnemiesVisitsWhatItsListHoldsInItsOrderAndStopsWhenAsked)
{
    // Twelve soldiers put "10" to "12" between "1" and "2" in a lord's key order.
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 12), fiveOf("T0101", 10, 5, 12)));
    PVPControl::beginFight();
    wipe(2, 4);
    pvpRegistry(2).remove(2, 0);
    pvpRegistry(2).remove(2, 11);
    for (const auto& [army, id] : {std::pair{2, 0}, std::pair{2, 5}, std::pair{4, 3}}) {
        SCOPED_TRACE(testing::Message() << army << "/" << id);
        const auto u = unit(1, army, id);
        std::vector<const TowerHost*> listed, visited;
        for (const auto& e : u->getOtherPlayerUnits())
            listed.push_back(e.get());
        u->visitOtherPlayerUnits([&visited](TowerHost& e) {
            visited.push_back(&e);
            return true;
        });
        EXPECT_EQ(visited, listed);
        if (id == 0) {
            EXPECT_EQ(listed.size(), 4u * 13 - 2);
        }
        size_t seen = 0;
        u->visitOtherPlayerUnits([&seen](TowerHost&) { return ++seen < 3; });
        EXPECT_EQ(seen, std::min<size_t>(3, listed.size()));
    }
}

TEST_F(PVPTest, EnergyGathersAtTheLordAndTheDeveloperFactorFillsItInThreeHitFrames)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 2), fiveOf("T0101", 10, 5, 2)));
    const auto lord = unit(1, 1, 0);
    const auto soldier = unit(1, 1, 1);
    soldier->increasePower(Global::powerHit);
    EXPECT_DOUBLE_EQ(lord->energy, 4);
    EXPECT_DOUBLE_EQ(soldier->energy, 0);
    Control::pvpFac = 10;
    lord->energy = 0;
    lord->increasePower(Global::powerHit);
    lord->increasePower(Global::powerHit);
    EXPECT_DOUBLE_EQ(lord->energy, 80);
    lord->increasePower(Global::powerHit);
    EXPECT_DOUBLE_EQ(lord->energy, 100);
    // A soldier whose lord is gone gathers for itself.
    Control::pvpFac = 1;
    pvpRegistry(1).remove(1, 0);
    soldier->increasePower(Global::powerKill);
    EXPECT_DOUBLE_EQ(soldier->energy, 20);
}

TEST_F(PVPTest, DamageFollowsTheArenaRuleAndNeverTakesMoreThanIsLeft)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    const auto attacker = unit(1, 1, 0);
    const auto target = unit(2, 1, 0);
    attacker->pAttack = attacker->mAttack = 100;
    attacker->crit = 0;
    target->pDefence = target->mDefence = 100;
    const double hp = target->getHp();
    const double side = PVPEnemyMng::mInstance.getHp();
    const auto strike = target->beAttacked(*attacker, "", 1, 1, 1);
    EXPECT_FALSE(strike.killed);
    EXPECT_EQ(strike.state, 0);
    EXPECT_NEAR(hp - target->getHp(), (0.0826 * 100 + 0.0826 * 100) * 2 / 3, 1e-9);
    EXPECT_NEAR(hp - target->getHp(), 11.0133, 1e-4);
    EXPECT_NEAR(side - PVPEnemyMng::mInstance.getHp(), hp - target->getHp(), 1e-9);
    // 500 on 120 left takes 120 from the side.
    target->hp = 120;
    const double before = PVPEnemyMng::mInstance.getHp();
    EXPECT_TRUE(target->beAttackByHurt(*attacker, 3, 500, ""));
    EXPECT_NEAR(before - PVPEnemyMng::mInstance.getHp(), 120, 1e-9);
    EXPECT_TRUE(target->getDieFlag());
    EXPECT_EQ(PVPEnemyMng::mInstance.getBody(1, 0), nullptr);
    // A dead unit answers killed and takes nothing more.
    const auto again = target->beAttacked(*attacker, "", 1, 1, 1);
    EXPECT_TRUE(again.killed);
    EXPECT_EQ(again.state, 0);
}

TEST_F(PVPTest, ANegativeDamageIsCountedAsNothing)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    const auto attacker = unit(1, 1, 0);
    const auto target = unit(2, 1, 0);
    const double hp = target->getHp();
    EXPECT_FALSE(target->beAttackByHurt(*attacker, 1, -40, ""));
    EXPECT_DOUBLE_EQ(target->getHp(), hp);
    attacker->pAttack = attacker->mAttack = 100;
    EXPECT_FALSE(target->beAttacked(*attacker, "", 1, -2, 1).killed) << "a negative rate";
    EXPECT_DOUBLE_EQ(target->getHp(), hp);
}

TEST_F(PVPTest, CriticalHitsAnswerTheMonsterCodeAndModeOneCritsAtAFifth)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    const auto attacker = unit(1, 1, 0);
    const auto target = unit(2, 1, 0);
    attacker->pAttack = 10;
    attacker->mAttack = 0;
    struct Case {
        double share;   // of the maximum, before the hit
        int mode;
        double chance;  // the attacker's
        int expected;
    };
    const Case cases[] = {
        {0.20, 1, 0, 1},  // exactly a fifth: critical
        {0.21, 1, 0, 0},  // above: it rolls, and a chance of 0 never crits
        {0.21, 1, 1, 1},  // a chance of 1 always does
        {0.10, 0, 0, 0},  // other modes roll
        {0.90, 3, 1, 1},
        {0.90, 3, 0, 0},  // mode 3 without a slow rolls
    };
    for (const auto& c : cases) {
        target->hp = target->getMaxHp() * c.share;
        attacker->crit = c.chance;
        const auto strike = target->beAttacked(*attacker, "", 1, 1, 1, c.mode);
        EXPECT_EQ(strike.state, c.expected) << c.share << " mode " << c.mode << " chance " << c.chance;
    }
    // A critical hit hurts 1.5 times.
    target->hp = target->getMaxHp();
    attacker->crit = 0;
    double hp = target->getHp();
    target->beAttacked(*attacker, "", 1, 1, 1);
    const double plain = hp - target->getHp();
    attacker->crit = 1;
    hp = target->getHp();
    target->beAttacked(*attacker, "", 1, 1, 1);
    EXPECT_NEAR(hp - target->getHp(), plain * 1.5, 1e-9);
}

TEST_F(PVPTest, AHerosSkillLaysEveryKindOfItsBuffRowsOnTheUnitItStrikes)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 3), fiveOf("T0101", 10, 5, 3)));
    PVPControl::beginFight();
    const auto source = unit(1, 1, 0);
    // As a hero behaviour lays its skill's buffs on the unit it struck.
    const auto lay = [&](const std::string& id, PVPPlayer& target) {
        const auto skill = TowerSkill::createSkill(id);
        ASSERT_TRUE(skill) << id;
        Hero::buff(skill.get(), *source, target);
    };

    // A stun halts the unit for its time, under its row's key, and then lets it go.
    const auto stunned = unit(2, 1, 0);
    lay("PSmite0001", *stunned);
    EXPECT_TRUE(stunned->buffExist("Dizzy"));
    EXPECT_NE(stunned->buff->entry("TB00001"), nullptr);
    EXPECT_FALSE(stunned->canMove());
    // A slow; an immune unit shrugs it off.
    const auto slowed = unit(2, 2, 0);
    const auto immune = unit(2, 2, 1);
    immune->propChange("shield", "immunity", 0, 5, 0, "", "");
    lay("summoner_basicattack0001", *slowed);
    lay("summoner_basicattack0001", *immune);
    EXPECT_TRUE(slowed->buffExist("SlowByPercent"));
    EXPECT_FALSE(immune->buffExist("SlowByPercent"));
    // A push sends a unit back towards its own side, three cells.
    const auto pushed = unit(2, 3, 1);
    const auto ownPushed = unit(1, 3, 1);
    const float mid = Global::winSize.width / 2;
    pushed->setPosition({mid, pushed->getPosition().y});
    ownPushed->setPosition({mid, ownPushed->getPosition().y});
    lay("ATeleport0001", *pushed);
    lay("ATeleport0001", *ownPushed);
    EXPECT_NEAR(pushed->getPosition().x, mid + 3 * Global::gridWidth, 1e-3);
    EXPECT_NEAR(ownPushed->getPosition().x, mid - 3 * Global::gridWidth, 1e-3);
    // Never nearer than a cell to the edge.
    lay("ATeleport0001", *pushed);
    lay("ATeleport0001", *pushed);
    EXPECT_NEAR(pushed->getPosition().x, Global::winSize.width - Global::gridWidth, 1e-3);
    // A toss lifts it off its feet until it lands.
    const auto tossed = unit(2, 4, 1);
    lay("PGalePunch0101", *tossed);
    EXPECT_TRUE(tossed->getIsBouncing());
    EXPECT_FALSE(tossed->canMove());

    run(1.7f);
    EXPECT_FALSE(stunned->buffExist("Dizzy"));
    EXPECT_TRUE(stunned->canMove());
    EXPECT_FALSE(tossed->getIsBouncing());
}

TEST_F(PVPTest, ABulletNobodyWatchesFliesOnTheLayerUnlistedAndLandsAsAWatchedOne)
{
    const engine::Vec2 from{100, 100}, to{100 + 3 * Global::gridWidth, 100};
    for (const bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "nobody watches");
        PVPControl::reset();
        PVPData::reset();
        ASSERT_TRUE(build(fiveOf("T0201", 10, 5, 0), fiveOf("T0201", 10, 5, 0), 1, {},
                          watched ? ArenaAudience::Player : ArenaAudience::Nobody));
        const auto source = unit(1, 1, 0);
        const Equip* weapon = source->getEquip(1);
        ASSERT_TRUE(weapon && weapon->hasBulletEffect());
        const float seconds = Hero::flightTime(from, to, weapon->getBulletSpeed());
        const auto listed = BulletLayer::bulletList.size();
        const auto onLayer = BulletLayer::mInstance->getChildren().size();
        int landed = 0;
        Hero::fireWeapon(*source, from, to, [&] { ++landed; });
        // Listed only while someone watches: the registry pauses and clears what shows.
        EXPECT_EQ(BulletLayer::bulletList.size(), listed + (watched ? 1 : 0));
        EXPECT_EQ(BulletLayer::mInstance->getChildren().size(), onLayer + 1);
        run(seconds - 2 * PVPControl::kStep);
        EXPECT_EQ(landed, 0);
        run(4 * PVPControl::kStep);
        EXPECT_EQ(landed, 1);
        EXPECT_EQ(BulletLayer::bulletList.size(), listed);
        EXPECT_EQ(BulletLayer::mInstance->getChildren().size(), onLayer);
    }
}

TEST_F(PVPTest, ABurnThatKillsAUnitInItsOwnTickTakesItOffTheFieldWithNothingElseHoldingIt)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 3), fiveOf("T0101", 10, 5, 3)));
    PVPControl::beginFight();
    auto& enemies = pvpRegistry(2);
    PVPPlayer* burning = enemies.findBody(1, 2);
    ASSERT_TRUE(burning);
    const double sideHp = enemies.getHp();
    const double unitHp = burning->hp;
    // Only the registry holds the unit: its own tick must keep it through the burn's hurt.
    burning->propertyChange("Burn", -10 * unitHp, 5, "testBurn", "", 1, "", 1, 0);
    ASSERT_TRUE(burning->buff && burning->buff->mayHurt());
    burning = nullptr;
    run(1.2f);
    EXPECT_EQ(enemies.findBody(1, 2), nullptr);
    EXPECT_LE(enemies.getHp(), sideHp - unitHp + 1e-9);
}

// Every row of the buff table laid on the units of a running battle: statuses made for towers (a back
// effect, a change of form) find what a unit has, and each ends in its time.
TEST_F(PVPTest, EveryBuffRowOnAUnitRunsItsCourse)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 5), fiveOf("T0101", 10, 5, 5)));
    PVPControl::beginFight();
    const auto source = unit(1, 1, 0);
    size_t laid = 0;
    for (const auto& row : Global::TowerBuff) {
        auto target = unit(laid % 2 ? 1 : 2, 1 + static_cast<int>(laid / 2 % 5), static_cast<int>(laid / 10 % 6));
        ++laid;
        if (!target)
            continue;
        TowerBuffSkill::HostTarget on(*target);
        TowerBuffSkill::create(row.key, 3, *source, on);
        if (laid % 25 == 0)
            run(0.5f);
    }
    EXPECT_GT(laid, 400u);
    // No status holds a unit for good: the fight goes on to its report.
    for (int frame = 0; frame < 60 * 600 && !PVPData::reported; ++frame)
        engine::Director::getInstance().tick(PVPControl::kStep);
    EXPECT_TRUE(PVPData::reported);
}

TEST_F(PVPTest, UnitsStandStillUntilTheFightBegins)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 3), fiveOf("T0101", 10, 5, 3)));
    const auto lord = unit(1, 1, 0);
    const auto at = lord->getPosition();
    run(2);
    EXPECT_EQ(lord->getPosition(), at);
    EXPECT_FALSE(lord->isTicking());
    PVPControl::beginFight();
    run(0.3f);
    EXPECT_TRUE(lord->isMoving()) << "it walks towards the opposing lord";
    EXPECT_GT(lord->getPosition().x, at.x);
}

TEST_F(PVPTest, ASideStepMarkLastsOneSecondFromItsLatestSetting)
{
    ASSERT_TRUE(build(fiveOf("T0101", 10, 5, 3), fiveOf("T0101", 10, 5, 3)));
    const auto soldier = unit(1, 1, 2);
    // Each case: set, run `before`, (lowered by hand when `lowered`) set again, then the mark holds
    // `held` seconds later and is gone `after` more.
    struct Case {
        const char* what;
        float before;
        bool lowered;
        float held, after;
    };
    const Case cases[] = {
        {"set again before its second is up: the second starts over", 0.6f, false, 0.6f, 0.5f},
        {"lowered by hand meanwhile and set again: only the latest second counts", 0.5f, true, 0.6f, 0.5f},
        {"set again just before its second ends", 0.9f, false, 0.9f, 0.2f},
    };
    for (const auto& c : cases) {
        soldier->setDiffFlag(true);
        run(c.before);
        if (c.lowered)
            soldier->setDiffFlag(false);
        soldier->setDiffFlag(true);
        run(c.held);
        EXPECT_TRUE(soldier->getDiffFlag()) << c.what;
        run(c.after);
        EXPECT_FALSE(soldier->getDiffFlag()) << c.what;
    }
}

TEST_F(PVPTest, TheReportLeavesThreeSecondsOfGameTimeAfterTheDecidingDeathAndTheLastResultWins)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    PVPData::offline = true;
    PVPControl::beginFight();
    for (int army = 1; army <= 5; ++army)
        unit(2, army, 0)->beAttackByHurt(*unit(1, 1, 0), 3, 1e9, "");
    EXPECT_FALSE(PVPControl::isStart());
    EXPECT_EQ(PVPData::getReport()["win"], 1);
    run(2.9f);
    EXPECT_FALSE(PVPData::reported);
    // A second result re-arms the delay; its flag is the one sent.
    PVPControl::result(false);
    run(2.9f);
    EXPECT_FALSE(PVPData::reported);
    run(0.15f);
    EXPECT_TRUE(PVPData::reported);
    EXPECT_EQ(PVPData::getReport()["win"], 0);
}

TEST_F(PVPTest, AtDoubleSpeedTheReportLeavesAfterHalfTheRealTime)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    PVPData::offline = true;
    PVPControl::beginFight();
    engine::Director::getInstance().setTimeScale(2);
    for (int army = 1; army <= 5; ++army)
        unit(1, army, 0)->beAttackByHurt(*unit(2, 1, 0), 3, 1e9, "");
    run(1.45f);
    EXPECT_FALSE(PVPData::reported);
    run(0.1f);
    EXPECT_TRUE(PVPData::reported);
    EXPECT_EQ(PVPData::getReport()["win"], 0);
    engine::Director::getInstance().setTimeScale(1);
}

TEST_F(PVPTest, TheArenaEnergySwitchIsOnTheDeveloperPanelOfDebugBuildsOnly)
{
    ASSERT_TRUE(build(fiveOf("T0101"), fiveOf("T0101")));
    ASSERT_TRUE(BulletLayer::mInstance);
    const auto onLayer = BulletLayer::mInstance->getChildren().size();
    // The grave accent on the arena opens the panel where there is one.
    engine::Director::getInstance().getEventDispatcher().dispatchKeyReleased(static_cast<engine::KeyCode>(96));
    const auto lord = unit(1, 1, 0);
    auto threeHitFrames = [&] {
        lord->energy = 0;
        for (int i = 0; i < 3; ++i)
            lord->increasePower(Global::powerHit);
        return lord->energy;
    };
#ifdef DEVELOPER_PANEL
    ASSERT_TRUE(Control::getLayer());
    EXPECT_TRUE(Control::getLayer()->isVisible());
    ASSERT_TRUE(engine::findNodeByTag(Control::getUI(), 155)) << "the switch is a button of the panel";
    Control::pressButton(155);
    EXPECT_EQ(Control::pvpFac, 10);
    EXPECT_DOUBLE_EQ(threeHitFrames(), 100);
    Control::pressButton(155);
    EXPECT_EQ(Control::pvpFac, 1);
    EXPECT_DOUBLE_EQ(threeHitFrames(), 12);
#else
    EXPECT_EQ(BulletLayer::mInstance->getChildren().size(), onLayer) << "no panel to open";
    EXPECT_EQ(Control::pvpFac, 1);
    EXPECT_DOUBLE_EQ(threeHitFrames(), 12);
#endif
    (void)onLayer;
}
